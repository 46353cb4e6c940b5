// The markdown format, for sites that render GitHub-flavoured Markdown: a
// heading, the summary as a list, each class a ### heading and a pipe table.
// Every game text goes through MarkdownText, so it renders as written and
// cannot end a cell or start markup.

#include <string>

#include "report/change_texts.hpp"
#include "report/document.hpp"
#include "report/escape.hpp"
#include "report/formats.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

namespace {

// Puts both arguments in as they are, so a caller must pass game text through MarkdownText first.
// Item("Turn", "5") gives "- **Turn:** 5".
std::string Item(std::string_view label, const std::string& text) {
    return Concat({"- **", label, ":** ", text});
}

// Entry i is named by kCategories[i], so the counts must be in that table's order. The result is
// one line, fit for a list item.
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

// Appends finished lines to lines_, which the inherited Finish hands over. Many parts open with an
// empty line: Markdown needs it to end a list before a paragraph or to set a table apart from the
// text above. Parts that should run on in one list, such as the summary and the outcomes, add none
// between them.
class Markdown final : public ReportWriter {
public:
    // Builds the two header lines once, since every class table has the same columns. A text
    // column "A" and a numeric column "B" would give "| A | B |" and "| --- | ---: |", where the
    // colon aligns the numbers to the right.
    void Begin(const Roster&, std::span<const TableColumn> columns, bool) override {
        // Copied, because the span only refers to the caller's columns and Unit needs them later.
        columns_.assign(columns.begin(), columns.end());
        std::string head = "|", rule = "|";
        for (const TableColumn& column : columns_) {
            head += Concat({" ", column.title, " |"});
            rule += column.numeric ? " ---: |" : " --- |";
        }
        head_ = std::move(head);
        rule_ = std::move(rule);
    }

    void Summary(const Standing& s, std::span<const SummaryFact> map,
                 std::span<const SummaryFact> army) override {
        lines_.push_back(Concat({"# Current scenario: ", MarkdownText(s.scenarioTitle)}));
        lines_.emplace_back();
        lines_.push_back(Item("Turn", std::to_string(s.turn)));
        // Both groups go into one list, the map's figures before the army's.
        for (auto facts : {map, army})
            for (const SummaryFact& f : facts) lines_.push_back(Item(f.label, std::to_string(f.value)));
    }

    void Outcome(const OutcomeRow& row) override {
        // The figure also where the campaign ends, as the data formats give it.
        std::string text = Concat({std::to_string(row.figure), "; "});
        if (row.next.kind == FollowingScenario::Kind::Scenario)
            text += Concat({MarkdownText(row.next.title), "; cap ", std::to_string(row.next.cap)});
        else
            text += NextText(row.next);
        // A figure of 120 leading to a scenario X with cap 500 and turn prestige 30 reads "120; X;
        // cap 500; turn prestige: 30" after the label.
        lines_.push_back(Item(row.label, Concat({text, "; turn prestige: ", std::to_string(row.turnPrestige)})));
    }

    void BeginUnits() override {
        lines_.emplace_back();
        lines_.emplace_back("## Core units");
    }

    void BeginClass(const ClassBlock& block) override {
        lines_.emplace_back();
        lines_.push_back(Concat({"### ", MarkdownText(block.header)}));
        lines_.emplace_back();
        // The rule must follow the header directly, or the lines do not render as a table. Both
        // are copied, not moved, because the next class uses them again.
        lines_.push_back(head_);
        lines_.push_back(rule_);
    }

    // Runs over the same columns_ as the header, so each row has as many cells as the header has
    // columns.
    void Unit(const RosterUnit& unit, const UnitFate&) override {
        std::string row = "|";
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            row += ' ';
            // The mark has no column of its own: it goes before the text of whichever column is
            // shown first.
            if (i == 0 && unit.mark != Mark::None) {
                row += MarkdownText(MarkText(unit.mark));
                row += ' ';
            }
            row += MarkdownText(CellText(unit, columns_[i].column));
            row += " |";
        }
        lines_.push_back(std::move(row));
    }

    // Leaves the list open, so the item that Tally adds next joins it.
    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        lines_.emplace_back();
        lines_.emplace_back("## Totals");
        lines_.emplace_back();
        lines_.push_back(Item("Total killed", Counts(kills)));
        lines_.push_back(Item("Total lost", Counts(losses)));
    }

    void Tally(std::span<const TallyCount> tally) override {
        std::string text;
        // The text is empty only before the first entry, which therefore gets no comma.
        for (const TallyCount& t : tally)
            text += Concat({text.empty() ? "" : ", ", t.label, " ", std::to_string(t.count)});
        lines_.push_back(Item("Tally", text));
    }

    void Legend(std::span<const LegendEntry> legend) override {
        std::string line;
        for (const LegendEntry& e : legend)
            line += Concat({line.empty() ? "" : "; ", MarkdownText(MarkText(e.mark)), " ", e.meaning});
        // Ends the list above; without it the legend would be read as part of the last item.
        lines_.emplace_back();
        lines_.push_back(std::move(line));
    }

    void BeginChanges(const Comparison& c) override {
        using std::to_string;
        const Standing& was = c.before;
        const Standing& now = c.after;
        lines_.emplace_back();
        // Taken after the empty line and before the heading, so it is the heading's zero-based
        // index: with 40 lines so far, the empty line makes 41 and the heading is at index 41.
        changesAt_ = lines_.size();
        lines_.push_back(Concat({"## Changes since ", MarkdownText(was.scenarioTitle), ", turn ",
                                 to_string(was.turn), ReadWithText(c)}));
        lines_.emplace_back();
        lines_.push_back(Item("Now", Concat({MarkdownText(now.scenarioTitle), ", turn ", to_string(now.turn)})));
        lines_.push_back(Item("Prestige", Concat({to_string(was.prestige), " -> ", to_string(now.prestige), " (",
                                                  SignedNumber(now.prestige - was.prestige), ")"})));
        // The later value is widened before the subtraction, so the difference is worked out in 64
        // bits and cannot overflow where 32 bits could.
        lines_.push_back(Item("Army value",
                              Concat({to_string(was.armyValue), " -> ", to_string(now.armyValue), " (",
                                      SignedNumber(std::int64_t{now.armyValue} - was.armyValue), ")"})));
        lines_.push_back(Item("Killed since", Counts(c.killedSince)));
        lines_.push_back(Item("Lost since", Counts(c.lostSince)));
        lines_.push_back(Item("Outcomes", MovedTalliesText(c, ", ")));
    }

    // These columns come from kUnitFields and not from the options, so a change shows even in a
    // field the class tables leave out. Changed must go through the same list in the same order
    // for its cells to fit.
    void BeginChanged() override {
        lines_.emplace_back();
        lines_.emplace_back("### Changed");
        lines_.emplace_back();
        std::string head = "| Unit |", rule = "| --- |";
        for (UnitField f : kUnitFields) {
            head += Concat({" ", FieldTitle(f), " |"});
            rule += " --- |";
        }
        lines_.push_back(head);
        lines_.push_back(rule);
    }

    // The row is labelled with the unit as it is now. Every field gets a cell, not just those in
    // change.fields, since a skipped one would shift the rest to the left.
    void Changed(const UnitChange& change) override {
        std::string row = Concat({"| ", MarkdownText(UnitLabel(change.after)), " |"});
        for (UnitField f : kUnitFields) row += Concat({" ", MarkdownText(ChangeCell(change, f)), " |"});
        lines_.push_back(std::move(row));
    }

    // Serves the joined and the gone alike; the title alone tells them apart, so the list kind is
    // not used.
    void Units(UnitList, std::string_view title, const std::vector<RosterUnit>& units) override {
        lines_.emplace_back();
        lines_.push_back(Concat({"### ", title}));
        lines_.emplace_back();
        for (const RosterUnit& u : units) lines_.push_back(Concat({"- ", MarkdownText(UnitSummary(u))}));
    }

    void NoUnitChanged() override {
        lines_.emplace_back();
        lines_.emplace_back("No unit changed.");
    }

private:
    std::vector<TableColumn> columns_;
    std::string head_, rule_;
};

}  // namespace

std::unique_ptr<ReportWriter> MarkdownWriter(const Options&) { return std::make_unique<Markdown>(); }

// Writes a general document of titles, notes and tables without the walk or the Markdown class.
// Titles, notes and cells are all escaped here, so the caller passes them plain.
std::vector<std::string> MarkdownDocument(const Document& d, const Options&) {
    std::vector<std::string> lines;
    lines.push_back(Concat({"# ", MarkdownText(d.title)}));
    for (const std::string& note : d.notes) {
        lines.emplace_back();
        lines.push_back(MarkdownText(note));
    }
    for (const DocumentSection& section : d.sections) {
        lines.emplace_back();
        lines.push_back(Concat({"## ", MarkdownText(section.title)}));
        for (const std::string& note : section.notes) {
            lines.emplace_back();
            lines.push_back(MarkdownText(note));
        }
        // A section without columns is notes only, and its rows, if it had some, would not be
        // written.
        if (section.columns.empty()) continue;
        lines.emplace_back();
        std::string head = "|", rule = "|";
        for (const DocumentColumn& column : section.columns) {
            head += Concat({" ", MarkdownText(column.title), " |"});
            rule += column.numeric ? " ---: |" : " --- |";
        }
        lines.push_back(std::move(head));
        lines.push_back(std::move(rule));
        // A row gets exactly the cells it holds, so its cells must match section.columns in number
        // and order.
        for (const auto& row : section.rows) {
            std::string line = "|";
            for (std::string_view cell : row) line += Concat({" ", MarkdownText(cell), " |"});
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

}  // namespace rostermark
