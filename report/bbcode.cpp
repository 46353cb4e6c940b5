// The bbcode format, for forums with BBCode tables: the summary as lines with
// [b] labels, each class a [b] header and a [table] whose rows stand on one
// line each (some boards turn a line end inside a table into a break).

#include <string>

#include "report/escape.hpp"
#include "report/table_cells.hpp"
#include "report/writers.hpp"

namespace rostermark {

namespace {

std::string Bold(std::string_view label) { return Concat({"[b]", label, "[/b]"}); }

std::string CountsLine(std::string_view title, const std::array<std::int32_t, 8>& counts) {
    std::string line = Bold(title);
    for (std::size_t i = 0; i < counts.size(); ++i) {
        line += i == 0 ? " " : "; ";
        line += kCategories[i];
        line += ' ';
        line += std::to_string(counts[i]);
    }
    return line;
}

std::string OutcomeLine(const OutcomeRow& row) {
    std::string line = Concat({"[b]", row.label, ":[/b] "});
    if (row.next.kind == FollowingScenario::Kind::Scenario)
        line += Concat({std::to_string(row.figure), "; ", BBCodeText(row.next.title), "; cap ",
                        std::to_string(row.next.cap)});
    else
        line += NextText(row.next);
    line += "; turn prestige: ";
    line += std::to_string(row.turnPrestige);
    return line;
}

std::string UnitRow(const RosterUnit& unit, const std::vector<TableColumn>& columns) {
    std::string row = "[tr]";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        row += "[td]";
        if (i == 0 && unit.mark != Mark::None) {
            row += MarkText(unit.mark);
            row += ' ';
        }
        row += BBCodeText(CellText(unit, columns[i].column));
        row += "[/td]";
    }
    return row + "[/tr]";
}

}  // namespace

std::vector<std::string> WriteBBCode(const Roster& r, const Options& options) {
    using std::to_string;
    std::vector<std::string> lines;
    lines.push_back(Concat({"[b]Current scenario:[/b] ", BBCodeText(r.scenarioTitle),
                            "; [b]VH prestige:[/b] ", to_string(r.vhPrestige),
                            "; [b]All hex prestige:[/b] ", to_string(r.allHexPrestige)}));
    lines.push_back(Concat({"[b]Total army value:[/b] ", to_string(r.armyValue),
                            "; [b]Current prestige:[/b] ", to_string(r.prestige)}));
    for (const OutcomeRow& row : r.outcomes) lines.push_back(OutcomeLine(row));

    const std::vector<TableColumn> columns = TableColumns(options);
    std::string head = "[tr]";
    for (const TableColumn& column : columns) head += Concat({"[th]", column.title, "[/th]"});
    head += "[/tr]";
    for (const ClassBlock& block : r.classes) {
        lines.emplace_back();
        lines.push_back(Bold(BBCodeText(block.header)));
        lines.emplace_back("[table]");
        lines.push_back(head);
        for (const RosterUnit& unit : block.units) lines.push_back(UnitRow(unit, columns));
        lines.emplace_back("[/table]");
    }

    lines.emplace_back();
    lines.push_back(CountsLine("Total killed:", r.kills));
    lines.push_back(CountsLine("Total lost:", r.losses));
    lines.emplace_back();
    lines.push_back(Concat({"[b]BV[/b] ", to_string(r.tally.bv)}));
    lines.push_back(Concat({"[b]V[/b] ", to_string(r.tally.v)}));
    lines.push_back(Concat({"[b]TV[/b] ", to_string(r.tally.tv)}));
    lines.push_back(Concat({"[b]L[/b] ", to_string(r.tally.l)}));
    lines.emplace_back();
    lines.push_back(Concat({"* <- ", kOriginalLegend}));
    lines.push_back(Concat({"*** <- ", kInexperiencedLegend}));
    return lines;
}

}  // namespace rostermark
