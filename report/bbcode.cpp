// The bbcode format, for forums with BBCode tables: the summary as lines with
// [b] labels, each class a [b] header and a [table]. Each table stands on one
// line, from [table] to [/table]: boards that turn every line end into a
// break put the breaks between the tags above the table, a tall gap.

#include <string>

#include "report/change_texts.hpp"
#include "report/document.hpp"
#include "report/escape.hpp"
#include "report/formats.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

namespace {

// The label goes in as it is, so callers pass texts from the game files through BBCodeText first;
// fixed titles are passed directly.
std::string Bold(std::string_view label) { return Concat({"[b]", label, "[/b]"}); }

// "[b]label:[/b] value" for each fact, joined by "; ".
std::string Facts(std::span<const SummaryFact> facts) {
    // The separator depends on whether anything has been written yet, so the line has no "; " at
    // either end, and an empty span gives an empty string.
    std::string line;
    for (const SummaryFact& f : facts)
        line += Concat({line.empty() ? "" : "; ", "[b]", f.label, ":[/b] ", std::to_string(f.value)});
    return line;
}

// Position i in counts belongs to kCategories[i], so the two must keep the same order and
// kCategories needs at least eight entries. A space follows the title and "; " parts the later
// pairs.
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

// Begin must come first, since it sets the columns and the header row that BeginClass and Unit
// use. One table at a time grows in table_, opened by BeginClass or BeginChanged and moved into
// lines_ by EndClass or EndChanged, so the two kinds of table must not be nested.
class BBCode final : public ReportWriter {
public:
    void Begin(const Roster&, std::span<const TableColumn> columns, bool) override {
        // The span only borrows its elements, so they are copied for the Unit calls that come
        // later.
        columns_.assign(columns.begin(), columns.end());
        // The header row is the same for each class, so it is built once here and BeginClass puts
        // it at the top of each table.
        head_ = "[tr]";
        for (const TableColumn& column : columns_) head_ += Concat({"[th]", column.title, "[/th]"});
        head_ += "[/tr]";
    }

    void Summary(const Standing& s, std::span<const SummaryFact> map,
                 std::span<const SummaryFact> army) override {
        lines_.push_back(Concat({"[b]Current scenario:[/b] ", BBCodeText(s.scenarioTitle), "; [b]Turn:[/b] ",
                                 std::to_string(s.turn), "; ", Facts(map)}));
        lines_.push_back(Facts(army));
    }

    void Outcome(const OutcomeRow& row) override {
        // The figure also where the campaign ends, as the data formats give it.
        std::string line = Concat({"[b]", row.label, ":[/b] ", std::to_string(row.figure), "; "});
        // Only a following scenario has a title and a cap to show; the other kinds are worded by
        // NextText.
        if (row.next.kind == FollowingScenario::Kind::Scenario)
            line += Concat({BBCodeText(row.next.title), "; cap ", std::to_string(row.next.cap)});
        else
            line += NextText(row.next);
        line += "; turn prestige: ";
        line += std::to_string(row.turnPrestige);
        lines_.push_back(std::move(line));
    }

    void BeginClass(const ClassBlock& block) override {
        lines_.emplace_back();
        lines_.push_back(Bold(BBCodeText(block.header)));
        // Assigning replaces whatever the move in EndClass or EndChanged left in the string.
        table_ = "[table]" + head_;
    }

    void Unit(const RosterUnit& unit, const UnitFate&) override {
        std::string row = "[tr]";
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            row += "[td]";
            // The mark has no column of its own. It stands before the text of the first cell,
            // whichever column that is, and a unit without a mark gets no prefix.
            if (i == 0 && unit.mark != Mark::None) {
                row += MarkText(unit.mark);
                row += ' ';
            }
            row += BBCodeText(CellText(unit, columns_[i].column));
            row += "[/td]";
        }
        table_ += row + "[/tr]";
    }

    // The closing tag is added before the push, which keeps the whole table one entry of lines_.
    // The moved table_ must be assigned again before it is used.
    void EndClass(const ClassBlock&) override { lines_.push_back(std::move(table_) + "[/table]"); }

    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        lines_.emplace_back();
        lines_.push_back(CountsLine("Total killed:", kills));
        lines_.push_back(CountsLine("Total lost:", losses));
    }

    void Tally(std::span<const TallyCount> tally) override {
        lines_.emplace_back();
        for (const TallyCount& t : tally) lines_.push_back(Concat({Bold(t.label), " ", std::to_string(t.count)}));
    }

    void Legend(std::span<const LegendEntry> legend) override {
        lines_.emplace_back();
        for (const LegendEntry& e : legend) lines_.push_back(Concat({MarkText(e.mark), " <- ", e.meaning}));
    }

    void BeginChanges(const Comparison& c) override {
        using std::to_string;
        const Standing& was = c.before;
        const Standing& now = c.after;
        lines_.emplace_back();
        // Taken after the blank line is added, so it is the index of the heading pushed next and
        // not of the blank line.
        changesAt_ = lines_.size();
        lines_.push_back(Bold(Concat({"Changes since ", BBCodeText(was.scenarioTitle), ", turn ",
                                      to_string(was.turn), ReadWithText(c)})));
        lines_.push_back(Concat({"[b]Now:[/b] ", BBCodeText(now.scenarioTitle), ", turn ", to_string(now.turn)}));
        // The army value is widened to 64 bits before the subtraction, so the difference of two
        // large values of opposite sign cannot overflow.
        lines_.push_back(Concat({"[b]Prestige:[/b] ", to_string(was.prestige), " -> ", to_string(now.prestige),
                                 " (", SignedNumber(now.prestige - was.prestige), "); [b]Army value:[/b] ",
                                 to_string(was.armyValue), " -> ", to_string(now.armyValue), " (",
                                 SignedNumber(std::int64_t{now.armyValue} - was.armyValue), ")"}));
        lines_.push_back(CountsLine("Killed since:", c.killedSince));
        lines_.push_back(CountsLine("Lost since:", c.lostSince));
        lines_.push_back(Concat({"[b]Outcomes:[/b] ", MovedTalliesText(c, "; ")}));
    }

    void BeginChanged() override {
        lines_.emplace_back();
        lines_.emplace_back("[b]Changed[/b]");
        // The same table_ as for the classes is used here. The first column is the unit, followed
        // by one column for each entry of kUnitFields; Changed goes through the same array, which
        // keeps cells under their titles.
        table_ = "[table][tr][th]Unit[/th]";
        for (UnitField f : kUnitFields) table_ += Concat({"[th]", FieldTitle(f), "[/th]"});
        table_ += "[/tr]";
    }

    void Changed(const UnitChange& change) override {
        table_ += Concat({"[tr][td]", BBCodeText(UnitLabel(change.after)), "[/td]"});
        for (UnitField f : kUnitFields) table_ += Concat({"[td]", BBCodeText(ChangeCell(change, f)), "[/td]"});
        table_ += "[/tr]";
    }

    void EndChanged() override { lines_.push_back(std::move(table_) + "[/table]"); }

    // Unlike a table, the list takes several entries of lines_: the opening tag, one per unit and
    // the closing tag. With no units the two tags still appear.
    void Units(UnitList, std::string_view title, const std::vector<RosterUnit>& units) override {
        lines_.emplace_back();
        lines_.push_back(Bold(title));
        lines_.emplace_back("[list]");
        for (const RosterUnit& u : units) lines_.push_back(Concat({"[*]", BBCodeText(UnitSummary(u))}));
        lines_.emplace_back("[/list]");
    }

    void NoUnitChanged() override { lines_.emplace_back("No unit changed."); }

private:
    std::vector<TableColumn> columns_;
    std::string head_;
    std::string table_;  // the table being written, on its one line
};

}  // namespace

std::unique_ptr<ReportWriter> BBCodeWriter(const Options&) { return std::make_unique<BBCode>(); }

// Writes titles, notes and tables; a section's figures are left out, so a section that has nothing
// but a figure comes out as its bold title alone.
std::vector<std::string> BBCodeDocument(const Document& d, const Options&) {
    std::vector<std::string> lines;
    lines.push_back(Bold(BBCodeText(d.title)));
    for (const std::string& note : d.notes) lines.push_back(BBCodeText(note));
    for (const DocumentSection& section : d.sections) {
        lines.emplace_back();
        lines.push_back(Bold(BBCodeText(section.title)));
        for (const std::string& note : section.notes) lines.push_back(BBCodeText(note));
        // A section without columns ends after its notes, even if it has rows.
        if (section.columns.empty()) continue;
        std::string table = "[table][tr]";
        for (const DocumentColumn& column : section.columns) table += Concat({"[th]", BBCodeText(column.title), "[/th]"});
        table += "[/tr]";
        for (const auto& row : section.rows) {
            table += "[tr]";
            // Cells are written as the row holds them, so a row needs as many cells as the section
            // has columns for the table to stay even.
            for (std::string_view cell : row) table += Concat({"[td]", BBCodeText(cell), "[/td]"});
            table += "[/tr]";
        }
        lines.push_back(std::move(table) + "[/table]");
    }
    return lines;
}

}  // namespace rostermark
