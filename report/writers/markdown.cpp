// The markdown format, for sites that render GitHub-flavoured Markdown: a
// heading, the summary as a list, each class a ### heading and a pipe table;
// the history's document in the same syntax. Every game text goes through
// MarkdownText, so it renders as written and cannot end a cell or start
// markup.

#include <string>

#include "report/change_texts.hpp"
#include "report/unit_columns.hpp"
#include "report/writers/document.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

// --- The syntax ------------------------------------------------------------------
// What both the report and the history's document are written with. Every
// piece takes markup: game texts through MarkdownText first.

std::string Heading(int level, std::string_view markup) {
    // The prefix is cut from six marks, so level 3 gives "### " and a level above 6 still gives
    // six: substr stops at the end of the view.
    return Concat({std::string_view("######").substr(0, static_cast<std::size_t>(level)), " ", markup});
}

// "- **label:** value": a fact of a list of them.
std::string Fact(std::string_view label, std::string_view markup) { return Concat({"- **", label, ":** ", markup}); }

// A pipe table's head and its rule, numbers right-aligned.
void TableHead(std::vector<std::string>& lines, std::span<const DocumentColumn> columns) {
    // Head and rule grow in step, one cell per column, because GitHub's syntax takes the two lines
    // for a table only when their cell counts agree. A text column Unit and a numeric column Kills
    // give "| Unit | Kills |" over "| --- | ---: |".
    std::string head = "|", rule = "|";
    for (const DocumentColumn& column : columns) {
        head += Concat({" ", MarkdownText(column.title), " |"});
        rule += column.numeric ? " ---: |" : " --- |";
    }
    lines.push_back(std::move(head));
    lines.push_back(std::move(rule));
}

// A row of a pipe table, its cells added in turn.
class TableRow {
public:
    // A cell writes its right border only; the left one is the cell before it or the "|" that
    // line_ starts with. Cells a and b give "| a | b |". The markup must hold no bare pipe or line
    // break, which would end the cell or the row.
    void Cell(std::string_view markup) {
        line_ += ' ';
        line_ += markup;
        line_ += " |";
    }
    // Moves the line out, so a TableRow serves for one row and must not be added to afterwards.
    std::string Take() { return std::move(line_); }

private:
    std::string line_ = "|";
};

// --- The report --------------------------------------------------------------------

std::string Counts(const std::array<std::int32_t, 8>& counts) {
    // Pairs counts with kCategories by position, so both must keep the same order. Zeros are
    // written too: the text has eight entries whatever the counts.
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) text += ", ";
        text += kCategories[i];
        text += ' ';
        text += std::to_string(counts[i]);
    }
    return text;
}

// A heading of the report after an empty line, and an empty line after it.
void Section(std::vector<std::string>& lines, int level, std::string_view markup) {
    lines.emplace_back();
    lines.push_back(Heading(level, markup));
    lines.emplace_back();
}

// Appends finished lines to the inherited lines_. Its own state is the column list and the
// translated titles, both set in Begin and read by BeginClass and Unit, so Begin has to come
// before them.
class Markdown final : public ReportWriter {
public:
    void Begin(const Roster&, std::span<const TableColumn> columns, bool) override {
        // The span is just a view, so the columns are copied for the later calls. The titles are
        // translated once here, though each class repeats them. head_ is appended to, so one Begin
        // per writer keeps it in step with columns_.
        columns_.assign(columns.begin(), columns.end());
        for (const TableColumn& column : columns_) head_.push_back({Tr(column.title), column.numeric});
    }

    void Summary(const Standing& s, std::span<const SummaryFact> map,
                 std::span<const SummaryFact> army) override {
        lines_.push_back(Heading(1, Fill(Tr("Current scenario: {title}"), {{"title", MarkdownText(s.scenarioTitle)}})));
        lines_.emplace_back();
        lines_.push_back(Fact(Tr("Turn"), std::to_string(s.turn)));
        for (auto facts : {map, army})
            for (const SummaryFact& f : facts) lines_.push_back(Fact(Tr(f.label), std::to_string(f.value)));
    }

    void Outcome(const OutcomeRow& row) override {
        // The figure also where the campaign ends, as the data formats give it.
        std::string text = Concat({std::to_string(row.figure), "; "});
        // Figure 300 with the next scenario Orel at cap 500 and turn prestige 40 reads "300; Orel;
        // cap 500; turn prestige: 40". For another kind of ending, NextText's words stand in place
        // of name and cap.
        if (row.next.kind == FollowingScenario::Kind::Scenario)
            text += Concat({MarkdownText(row.next.name), "; ", Fill(Tr("cap {cap}"), {{"cap", std::to_string(row.next.cap)}})});
        else
            text += Tr(NextText(row.next));
        lines_.push_back(Fact(row.label, Concat({text, "; ", Tr("turn prestige"), ": ", std::to_string(row.turnPrestige)})));
    }

    void BeginUnits() override {
        // Just the empty line before the heading: the Section call in BeginClass brings the one
        // after it.
        lines_.emplace_back();
        lines_.push_back(Heading(2, Tr("Core units")));
    }

    void BeginClass(const ClassBlock& block) override {
        // Translated first, then escaped: the lookup needs the header as it is stored, without
        // added escapes.
        Section(lines_, 3, MarkdownText(Tr(block.header)));
        TableHead(lines_, head_);
    }

    void Unit(const RosterUnit& unit, const UnitFate&) override {
        TableRow row;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            // The loop runs over columns_, from which head_ was made, so a row has as many cells
            // as its table's head.
            const std::string cell = MarkdownText(CellText(unit, columns_[i].column));
            // The mark has no column in the head, so it shares the first cell; a cell of its own
            // would shift the rest of the row by one.
            if (i == 0 && unit.mark != Mark::None) row.Cell(Concat({MarkdownText(MarkText(unit.mark)), " ", cell}));
            else row.Cell(cell);
        }
        lines_.push_back(row.Take());
    }

    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        Section(lines_, 2, Tr("Totals"));
        lines_.push_back(Fact(Tr("Total killed"), Counts(kills)));
        lines_.push_back(Fact(Tr("Total lost"), Counts(losses)));
    }

    void Tally(std::span<const TallyCount> tally) override {
        std::string text;
        // text is empty just before the first entry, which keeps the separator between entries. An
        // empty tally leaves the label with nothing after it.
        for (const TallyCount& t : tally)
            text += Concat({text.empty() ? "" : ", ", t.label, " ", std::to_string(t.count)});
        lines_.push_back(Fact(Tr("Tally"), text));
    }

    void Legend(std::span<const LegendEntry> legend) override {
        std::string line;
        for (const LegendEntry& e : legend)
            line += Concat({line.empty() ? "" : "; ", MarkdownText(MarkText(e.mark)), " ", Tr(e.meaning)});
        // The empty line ends the table above; without it, the legend would be read as one more
        // row.
        lines_.emplace_back();
        lines_.push_back(std::move(line));
    }

    void BeginChanges(const ChangesHead& h) override {
        using std::to_string;
        lines_.emplace_back();
        // Taken after the empty line is added, so it is the heading's own index: with 40 lines
        // before this call, the empty line is 40 and changesAt_ is 41.
        changesAt_ = lines_.size();
        lines_.push_back(Heading(2, Concat({Fill(Tr("Changes since {title}, turn {turn}"),
                                                 {{"title", MarkdownText(h.since.scenarioTitle)},
                                                  {"turn", to_string(h.since.turn)}}),
                                            ReadWithWords(h.readWithLaterGame)})));
        lines_.emplace_back();
        lines_.push_back(Fact(Tr("Now"), Fill(Tr("{title}, turn {turn}"), {{"title", MarkdownText(h.now.scenarioTitle)},
                                                                          {"turn", to_string(h.now.turn)}})));
        for (const ChangeFigure& f : h.figures) lines_.push_back(Fact(Tr(f.label), FigureChangeText(f, kArrowSign)));
        lines_.push_back(Fact(Tr("Killed since"), Counts(h.killed)));
        lines_.push_back(Fact(Tr("Lost since"), Counts(h.lost)));
        lines_.push_back(Fact(Tr("Outcomes"), MovedTalliesText(h.tally, ", ", Tr("no change"))));
    }

    void BeginChanged() override {
        Section(lines_, 3, Tr("Changed"));
        // One column for the unit and one per kUnitFields entry, left-aligned since the cells hold
        // change texts and not bare numbers. The rows from Changed must bring their fields in this
        // order.
        std::vector<DocumentColumn> head = {{Tr("Unit"), false}};
        for (UnitField f : kUnitFields) head.push_back({Tr(FieldTitle(f)), false});
        TableHead(lines_, head);
    }

    void Changed(const ChangedUnit& unit) override {
        TableRow row;
        row.Cell(MarkdownText(unit.label));
        for (const FieldChange& f : unit.fields) row.Cell(MarkdownText(ChangeCell(f, kArrowSign)));
        lines_.push_back(row.Take());
    }

    // The units that joined or went: a table under the changed units' titles.
    void Units(UnitList, std::string_view title, std::span<const ListedUnit> units) override {
        Section(lines_, 3, MarkdownText(Tr(title)));
        std::vector<DocumentColumn> head = {{Tr("Unit"), false}};
        for (UnitField f : kUnitFields) head.push_back({Tr(FieldTitle(f)), ColumnOf(f).numeric});
        TableHead(lines_, head);
        for (const ListedUnit& u : units) {
            TableRow row;
            // ListedCells has to give the unit first and then the kUnitFields values, to fall
            // under the head built above.
            for (const std::string& cell : ListedCells(u.unit)) row.Cell(MarkdownText(cell));
            lines_.push_back(row.Take());
        }
    }

    void NoUnitChanged() override {
        // Without the empty line, Markdown would take the sentence as a continuation of the last
        // list item.
        lines_.emplace_back();
        lines_.emplace_back(Tr("No unit changed."));
    }

    void NoCoreUnits() override { lines_.push_back(Tr(kNoCoreUnits)); }

private:
    std::vector<TableColumn> columns_;
    std::vector<DocumentColumn> head_;
};

}  // namespace

std::unique_ptr<ReportWriter> MarkdownWriter(const Options&) { return std::make_unique<Markdown>(); }

// --- The document ------------------------------------------------------------------

std::vector<std::string> MarkdownDocument(const Document& d, const Options&) {
    std::vector<std::string> lines;
    lines.push_back(Heading(1, MarkdownText(d.title)));
    // The empty line makes each note a paragraph; notes on adjoining lines would run together when
    // rendered.
    const auto notes = [&](const std::vector<std::string>& notes) {
        for (const std::string& note : notes) {
            lines.emplace_back();
            lines.push_back(MarkdownText(note));
        }
    };
    notes(d.notes);
    for (const DocumentSection& section : d.sections) {
        lines.emplace_back();
        lines.push_back(Heading(2, MarkdownText(section.title)));
        notes(section.notes);
        // A section without columns is a heading with notes, and its rows, if it has some, are not
        // written.
        if (section.columns.empty()) continue;
        lines.emplace_back();
        TableHead(lines, section.columns);
        for (const auto& cells : section.rows) {
            TableRow row;
            for (std::string_view cell : cells) row.Cell(MarkdownText(cell));
            lines.push_back(row.Take());
        }
    }
    return lines;
}

}  // namespace rostermark
