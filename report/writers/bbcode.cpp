// The bbcode format, for forums with BBCode tables: the summary as lines with
// [b] labels, each class a [b] header and a [table]. Each table stands on one
// line, from [table] to [/table]: boards that turn every line end into a
// break put the breaks between the tags above the table, a tall gap. The
// history's document is written in the same syntax.

#include <optional>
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
// piece takes markup: game texts through BBCodeText first.

std::string Bold(std::string_view markup) { return Concat({"[b]", markup, "[/b]"}); }

// "[b]label:[/b] value".
std::string Fact(std::string_view label, std::string_view markup) { return Concat({"[b]", label, ":[/b] ", markup}); }

// A table on its one line: its head, then its rows with their cells added
// in turn.
class Table {
public:
    explicit Table(std::span<const DocumentColumn> columns) {
        line_ = "[table][tr]";
        for (const DocumentColumn& column : columns) line_ += Concat({"[th]", BBCodeText(column.title), "[/th]"});
        line_ += "[/tr]";
    }
    void BeginRow() { line_ += "[tr]"; }
    void Cell(std::string_view markup) {
        line_ += "[td]";
        line_ += markup;
        line_ += "[/td]";
    }
    void EndRow() { line_ += "[/tr]"; }
    // Room for `bytes` more at once: a table of many rows is one line.
    void Reserve(std::size_t bytes) { line_.reserve(line_.size() + bytes); }
    std::string Take() {
        line_ += "[/table]";
        return std::move(line_);
    }

private:
    std::string line_;
};

// --- The report --------------------------------------------------------------------

// "[b]label:[/b] value" for each fact, joined by "; ".
std::string Facts(std::span<const SummaryFact> facts) {
    std::string line;
    for (const SummaryFact& f : facts)
        line += Concat({line.empty() ? "" : "; ", Fact(Tr(f.label), std::to_string(f.value))});
    return line;
}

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

class BBCode final : public ReportWriter {
public:
    void Begin(const Roster&, std::span<const TableColumn> columns, bool) override {
        columns_.assign(columns.begin(), columns.end());
        for (const TableColumn& column : columns_) head_.push_back({Tr(column.title), column.numeric});
    }

    void Summary(const Standing& s, std::span<const SummaryFact> map,
                 std::span<const SummaryFact> army) override {
        lines_.push_back(Concat({Fact(Tr("Current scenario"), BBCodeText(s.scenarioTitle)), "; ",
                                 Fact(Tr("Turn"), std::to_string(s.turn)), "; ", Facts(map)}));
        lines_.push_back(Facts(army));
    }

    void Outcome(const OutcomeRow& row) override {
        // The figure also where the campaign ends, as the data formats give it.
        std::string text = Concat({std::to_string(row.figure), "; "});
        if (row.next.kind == FollowingScenario::Kind::Scenario)
            text += Concat({BBCodeText(row.next.name), "; ", Fill(Tr("cap {cap}"), {{"cap", std::to_string(row.next.cap)}})});
        else
            text += Tr(NextText(row.next));
        text += Concat({"; ", Tr("turn prestige"), ": "});
        text += std::to_string(row.turnPrestige);
        lines_.push_back(Fact(row.label, text));
    }

    void BeginClass(const ClassBlock& block) override {
        lines_.emplace_back();
        lines_.push_back(Bold(BBCodeText(Tr(block.header))));
        table_.emplace(head_);
    }

    void Unit(const RosterUnit& unit, const UnitFate&) override {
        table_->BeginRow();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::string cell = BBCodeText(CellText(unit, columns_[i].column));
            if (i == 0 && unit.mark != Mark::None) table_->Cell(Concat({MarkText(unit.mark), " ", cell}));
            else table_->Cell(cell);
        }
        table_->EndRow();
    }

    void EndClass(const ClassBlock&) override { lines_.push_back(table_->Take()); }

    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        lines_.emplace_back();
        lines_.push_back(CountsLine(Tr("Total killed") + ":", kills));
        lines_.push_back(CountsLine(Tr("Total lost") + ":", losses));
    }

    void Tally(std::span<const TallyCount> tally) override {
        lines_.emplace_back();
        for (const TallyCount& t : tally) lines_.push_back(Concat({Bold(t.label), " ", std::to_string(t.count)}));
    }

    void Legend(std::span<const LegendEntry> legend) override {
        lines_.emplace_back();
        for (const LegendEntry& e : legend) lines_.push_back(Concat({MarkText(e.mark), " <- ", Tr(e.meaning)}));
    }

    void BeginChanges(const ChangesHead& h) override {
        using std::to_string;
        lines_.emplace_back();
        changesAt_ = lines_.size();
        lines_.push_back(Bold(Concat({Fill(Tr("Changes since {title}, turn {turn}"),
                                           {{"title", BBCodeText(h.since.scenarioTitle)}, {"turn", to_string(h.since.turn)}}),
                                      ReadWithWords(h.readWithLaterGame)})));
        lines_.push_back(Fact(Tr("Now"), Fill(Tr("{title}, turn {turn}"), {{"title", BBCodeText(h.now.scenarioTitle)},
                                                                          {"turn", to_string(h.now.turn)}})));
        std::string figures;
        for (const ChangeFigure& f : h.figures)
            figures += Concat({figures.empty() ? "" : "; ", Fact(Tr(f.label), FigureChangeText(f, kArrowSign))});
        lines_.push_back(std::move(figures));
        lines_.push_back(CountsLine(Tr("Killed since") + ":", h.killed));
        lines_.push_back(CountsLine(Tr("Lost since") + ":", h.lost));
        lines_.push_back(Fact(Tr("Outcomes"), MovedTalliesText(h.tally, "; ", Tr("no change"))));
    }

    void BeginChanged() override {
        lines_.emplace_back();
        lines_.push_back(Bold(Tr("Changed")));
        std::vector<DocumentColumn> head = {{Tr("Unit"), false}};
        for (UnitField f : kUnitFields) head.push_back({Tr(FieldTitle(f)), false});
        table_.emplace(head);
    }

    void Changed(const ChangedUnit& unit) override {
        table_->BeginRow();
        table_->Cell(BBCodeText(unit.label));
        for (const FieldChange& f : unit.fields) table_->Cell(BBCodeText(ChangeCell(f, kArrowSign)));
        table_->EndRow();
    }

    void EndChanged() override { lines_.push_back(table_->Take()); }

    // The units that joined or went: a table under the changed units' titles.
    void Units(UnitList, std::string_view title, std::span<const ListedUnit> units) override {
        lines_.emplace_back();
        lines_.push_back(Bold(BBCodeText(Tr(title))));
        std::vector<DocumentColumn> head = {{Tr("Unit"), false}};
        for (UnitField f : kUnitFields) head.push_back({Tr(FieldTitle(f)), ColumnOf(f).numeric});
        Table table(head);
        for (const ListedUnit& u : units) {
            table.BeginRow();
            for (const std::string& cell : ListedCells(u.unit)) table.Cell(BBCodeText(cell));
            table.EndRow();
        }
        lines_.push_back(table.Take());
    }

    void NoUnitChanged() override { lines_.emplace_back(Tr("No unit changed.")); }
    void NoCoreUnits() override { lines_.push_back(Tr(kNoCoreUnits)); }

private:
    std::vector<TableColumn> columns_;
    std::vector<DocumentColumn> head_;
    std::optional<Table> table_;  // the table being written, on its one line
};

}  // namespace

std::unique_ptr<ReportWriter> BBCodeWriter(const Options&) { return std::make_unique<BBCode>(); }

// --- The document ------------------------------------------------------------------

std::vector<std::string> BBCodeDocument(const Document& d, const Options&) {
    std::vector<std::string> lines;
    lines.push_back(Bold(BBCodeText(d.title)));
    for (const std::string& note : d.notes) lines.push_back(BBCodeText(note));
    for (const DocumentSection& section : d.sections) {
        lines.emplace_back();
        lines.push_back(Bold(BBCodeText(section.title)));
        for (const std::string& note : section.notes) lines.push_back(BBCodeText(note));
        if (section.columns.empty()) continue;
        Table table(section.columns);
        // The cells' markup and the tags about them, as most texts need no escaping.
        std::size_t bytes = 8;
        for (const auto& cells : section.rows) {
            bytes += 9;
            for (std::string_view cell : cells) bytes += 9 + cell.size();
        }
        table.Reserve(bytes);
        for (const auto& cells : section.rows) {
            table.BeginRow();
            for (std::string_view cell : cells) table.Cell(BBCodeText(cell));
            table.EndRow();
        }
        lines.push_back(table.Take());
    }
    return lines;
}

}  // namespace rostermark
