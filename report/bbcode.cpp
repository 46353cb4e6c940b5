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

void AddChanges(const Comparison& c, std::vector<std::string>& lines) {
    using std::to_string;
    const Standing& was = c.before;
    const Standing& now = c.after;
    lines.emplace_back();
    lines.push_back(Bold(Concat({"Changes since ", BBCodeText(was.scenarioTitle), ", turn ",
                                 to_string(was.turn)})));
    lines.push_back(Concat({"[b]Now:[/b] ", BBCodeText(now.scenarioTitle), ", turn ", to_string(now.turn)}));
    lines.push_back(Concat({"[b]Prestige:[/b] ", to_string(was.prestige), " -> ", to_string(now.prestige),
                            " (", SignedNumber(now.prestige - was.prestige), "); [b]Army value:[/b] ",
                            to_string(was.armyValue), " -> ", to_string(now.armyValue), " (",
                            SignedNumber(std::int64_t{now.armyValue} - was.armyValue), ")"}));
    lines.push_back(CountsLine("Killed since:", CountDifferences(now.kills, was.kills)));
    lines.push_back(CountsLine("Lost since:", CountDifferences(now.losses, was.losses)));
    lines.push_back(Concat({"[b]Outcomes:[/b] ", MovedTalliesText(was.tally, now.tally, "; ")}));

    if (!c.changed.empty()) {
        lines.emplace_back();
        lines.emplace_back("[b]Changed[/b]");
        lines.emplace_back("[table]");
        std::string head = "[tr][th]Unit[/th]";
        for (UnitField f : kUnitFields) head += Concat({"[th]", FieldTitle(f), "[/th]"});
        lines.push_back(head + "[/tr]");
        for (const UnitChange& change : c.changed) {
            std::string row = Concat({"[tr][td]", BBCodeText(UnitLabel(change.after)), "[/td]"});
            for (UnitField f : kUnitFields)
                row += Concat({"[td]", BBCodeText(ChangeCell(change, f)), "[/td]"});
            lines.push_back(row + "[/tr]");
        }
        lines.emplace_back("[/table]");
    }
    for (const auto& [title, units] : {std::pair{"Joined", &c.joined}, std::pair{"Gone", &c.gone}}) {
        if (units->empty()) continue;
        lines.emplace_back();
        lines.push_back(Bold(title));
        lines.emplace_back("[list]");
        for (const RosterUnit& u : *units) lines.push_back(Concat({"[*]", BBCodeText(UnitSummary(u))}));
        lines.emplace_back("[/list]");
    }
    if (c.changed.empty() && c.joined.empty() && c.gone.empty()) lines.emplace_back("No unit changed.");
}

}  // namespace

std::vector<std::string> WriteBBCode(const Roster& r, const Options& options,
                                     const Comparison* since) {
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
    if (since != nullptr) AddChanges(*since, lines);
    return lines;
}

}  // namespace rostermark
