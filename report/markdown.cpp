// The markdown format, for sites that render GitHub-flavoured Markdown: a
// heading, the summary as a list, each class a ### heading and a pipe table.
// Every game text goes through MarkdownText, so it renders as written and
// cannot end a cell or start markup.

#include <string>

#include "report/escape.hpp"
#include "report/table_cells.hpp"
#include "report/writers.hpp"

namespace rostermark {

namespace {

std::string Item(std::string_view label, const std::string& text) {
    return Concat({"- **", label, ":** ", text});
}

std::string Counts(const std::array<std::int32_t, 8>& counts) {
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) text += ", ";
        text += kCategories[i];
        text += ' ';
        text += std::to_string(counts[i]);
    }
    return text;
}

std::string OutcomeItem(const OutcomeRow& row) {
    std::string text;
    if (row.next.kind == FollowingScenario::Kind::Scenario)
        text = Concat({std::to_string(row.figure), "; ", MarkdownText(row.next.title), "; cap ",
                       std::to_string(row.next.cap)});
    else
        text = std::string(NextText(row.next));
    return Item(row.label, Concat({text, "; turn prestige: ", std::to_string(row.turnPrestige)}));
}

std::string UnitRow(const RosterUnit& unit, const std::vector<TableColumn>& columns) {
    std::string row = "|";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        row += ' ';
        if (i == 0 && unit.mark != Mark::None) {
            row += MarkdownText(MarkText(unit.mark));
            row += ' ';
        }
        row += MarkdownText(CellText(unit, columns[i].column));
        row += " |";
    }
    return row;
}

void AddChanges(const Comparison& c, std::vector<std::string>& lines) {
    using std::to_string;
    const Standing& was = c.before;
    const Standing& now = c.after;
    lines.emplace_back();
    lines.push_back(Concat({"## Changes since ", MarkdownText(was.scenarioTitle), ", turn ",
                            to_string(was.turn)}));
    lines.emplace_back();
    lines.push_back(Item("Now", Concat({MarkdownText(now.scenarioTitle), ", turn ", to_string(now.turn)})));
    lines.push_back(Item("Prestige", Concat({to_string(was.prestige), " -> ", to_string(now.prestige), " (",
                                             SignedNumber(now.prestige - was.prestige), ")"})));
    lines.push_back(Item("Army value",
                         Concat({to_string(was.armyValue), " -> ", to_string(now.armyValue), " (",
                                 SignedNumber(std::int64_t{now.armyValue} - was.armyValue), ")"})));
    lines.push_back(Item("Killed since", Counts(CountDifferences(now.kills, was.kills))));
    lines.push_back(Item("Lost since", Counts(CountDifferences(now.losses, was.losses))));
    lines.push_back(Item("Outcomes", MovedTalliesText(was.tally, now.tally, ", ")));

    if (!c.changed.empty()) {
        lines.emplace_back();
        lines.emplace_back("### Changed");
        lines.emplace_back();
        std::string head = "| Unit |", rule = "| --- |";
        for (UnitField f : kUnitFields) {
            head += Concat({" ", FieldTitle(f), " |"});
            rule += " --- |";
        }
        lines.push_back(head);
        lines.push_back(rule);
        for (const UnitChange& change : c.changed) {
            std::string row = Concat({"| ", MarkdownText(UnitLabel(change.after)), " |"});
            for (UnitField f : kUnitFields) row += Concat({" ", MarkdownText(ChangeCell(change, f)), " |"});
            lines.push_back(row);
        }
    }
    for (const auto& [title, units] : {std::pair{"Joined", &c.joined}, std::pair{"Gone", &c.gone}}) {
        if (units->empty()) continue;
        lines.emplace_back();
        lines.push_back(Concat({"### ", title}));
        lines.emplace_back();
        for (const RosterUnit& u : *units) lines.push_back(Concat({"- ", MarkdownText(UnitSummary(u))}));
    }
    if (c.changed.empty() && c.joined.empty() && c.gone.empty()) {
        lines.emplace_back();
        lines.emplace_back("No unit changed.");
    }
}

}  // namespace

std::vector<std::string> WriteMarkdown(const Roster& r, const Options& options,
                                       const Comparison* since) {
    using std::to_string;
    std::vector<std::string> lines;
    lines.push_back(Concat({"# Current scenario: ", MarkdownText(r.scenarioTitle)}));
    lines.emplace_back();
    lines.push_back(Item("VH prestige", to_string(r.vhPrestige)));
    lines.push_back(Item("All hex prestige", to_string(r.allHexPrestige)));
    lines.push_back(Item("Total army value", to_string(r.armyValue)));
    lines.push_back(Item("Current prestige", to_string(r.prestige)));
    for (const OutcomeRow& row : r.outcomes) lines.push_back(OutcomeItem(row));
    lines.emplace_back();
    lines.emplace_back("## Core units");

    const std::vector<TableColumn> columns = TableColumns(options);
    std::string head = "|", rule = "|";
    for (const TableColumn& column : columns) {
        head += Concat({" ", column.title, " |"});
        rule += column.numeric ? " ---: |" : " --- |";
    }
    for (const ClassBlock& block : r.classes) {
        lines.emplace_back();
        lines.push_back(Concat({"### ", MarkdownText(block.header)}));
        lines.emplace_back();
        lines.push_back(head);
        lines.push_back(rule);
        for (const RosterUnit& unit : block.units) lines.push_back(UnitRow(unit, columns));
    }

    lines.emplace_back();
    lines.emplace_back("## Totals");
    lines.emplace_back();
    lines.push_back(Item("Total killed", Counts(r.kills)));
    lines.push_back(Item("Total lost", Counts(r.losses)));
    lines.push_back(Item("Tally", Concat({"BV ", to_string(r.tally.bv), ", V ", to_string(r.tally.v),
                                          ", TV ", to_string(r.tally.tv), ", L ",
                                          to_string(r.tally.l)})));
    lines.emplace_back();
    lines.push_back(Concat({MarkdownText("*"), " ", kOriginalLegend, "; ", MarkdownText("***"), " ",
                            kInexperiencedLegend}));
    if (since != nullptr) AddChanges(*since, lines);
    return lines;
}

}  // namespace rostermark
