// The picture formats (png, svg): the report drawn as a card, for a forum
// post that takes an image. The same outline as the text formats, drawn on
// the canvas of drawing/, so that the PNG and the SVG are one drawing: the
// summary and its figures, the outcomes, one table per class with the
// columns the options show, the totals and the tally, the legend, and the
// changes since an earlier save.
//
// The card is `Options::width` pixels wide (800 by default). From 800 up,
// everything grows with the width, so a wider card is the same card drawn
// larger; below it the text keeps its size and the columns get narrower: a
// text that no longer fits its cell goes on in a second line, the row's name
// first given the room for that, and only a longer one is cut with "…";
// where the units' columns do not fit even so, the lesser ones (transport,
// ability, nation; in the changes, transport and ability) go under each
// unit's row as "title: text". A
// card never grows past 10000 pixels: when the
// lists of units and changes would take it further, they stop where the
// room ends and a note says how many rows the picture leaves out (the text
// formats list them all).

#include "report/pictures/card.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "drawing/canvas.hpp"
#include "drawing/font.hpp"
#include "platform/utf8.hpp"
#include "report/change_texts.hpp"
#include "report/labels.hpp"
#include "report/pictures/picture_table.hpp"
#include "report/unit_columns.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

using drawing::Anchor;
using drawing::Canvas;
using drawing::Color;
using drawing::Path;
using drawing::Point;
using drawing::TextStyle;
using drawing::Weight;

using picture::Block;
using picture::Cell;
using picture::Column;
using picture::Metrics;
using picture::kAccent;
using picture::kBox;
using picture::kInk;
using picture::kMuted;
using picture::kPaper;

// Longest text a card measures: a longer one is cut first (a title of 10001
// characters would be cut to the width anyway, but measured whole).
constexpr std::size_t kLongestText = 300;

// A game text as the card draws it: one line, control characters dropped.
std::string Clean(std::string_view text) { return drawing::CutText(OneLineText(text), kLongestText); }

std::string Number(std::int64_t n) { return std::to_string(n); }

// The arrow sign of the changes, kept on a line with the value after it: a
// change that wraps in its cell goes on "→ 356" below "301".
constexpr std::string_view kArrow = " \xE2\x86\x92\xC2\xA0";

class Card final : public ReportWriter {
public:
    Card(const Options& options, drawing::Backend backend)
        : backend_(backend), width_(std::clamp(options.width, kMinPictureWidth, kMaxPictureWidth)) {
        m_.s = std::max(1.0, width_ / 800.0);
        // Large enough to read once a forum shows the card smaller.
        m_.cellText = 13;
        m_.smallText = 12;
    }

    void Begin(const Roster&, std::span<const TableColumn> columns, bool) override {
        columns_.assign(columns.begin(), columns.end());
    }

    void Summary(const Standing& s, std::span<const SummaryFact> map, std::span<const SummaryFact> army) override {
        const std::string title = Clean(s.scenarioTitle);
        const std::string turn = Fill(Tr("CURRENT SCENARIO, TURN {turn}"), {{"turn", Number(s.turn)}});
        const double inner = InnerWidth();
        fixed_.push_back({m_.title() * 2.4, [this, title, turn, inner](Canvas& c, double y) {
                              Text(c, turn, {m_.margin(), y + m_.small() * 1.3}, m_.small(), Weight::Bold, kMuted);
                              Text(c, drawing::FitText(title, inner, m_.title(), Weight::Bold),
                                   {m_.margin(), y + m_.title() * 1.9}, m_.title(), Weight::Bold, kInk);
                          }});
        std::vector<std::pair<std::string, std::string>> facts;
        for (auto list : {map, army})
            for (const SummaryFact& f : list) facts.emplace_back(Tr(f.label), Number(f.value));
        AddFacts(facts);
    }

    void BeginOutcomes() override {
        AddHeading(Tr("Outcomes"));
        outcomeRows_.clear();
    }

    void Outcome(const OutcomeRow& row) override {
        const bool scenario = row.next.kind == FollowingScenario::Kind::Scenario;
        outcomeRows_.push_back({{std::string(row.label), ""},
                                {Number(row.figure), ""},
                                {scenario ? Clean(NextText(row.next)) : Tr(NextText(row.next)), ""},
                                {scenario ? Number(row.next.cap) : "", ""},
                                {Number(row.turnPrestige), ""}});
    }

    void EndOutcomes() override {
        const std::vector<Column> columns = {
            {Tr("Outcome"), false}, {Tr("Figure"), true}, {Tr("Next"), false}, {Tr("Cap"), true},
            {Tr("Turn prestige"), true}};
        AddTable(columns, outcomeRows_, fixed_);
    }

    void BeginUnits() override {
        AddHeading(Tr("Core units"), &units_);
        std::vector<Column> columns;
        for (const TableColumn& c : columns_) columns.push_back({Tr(c.title), c.numeric, IsLesser(c.column)});
        unitColumns_ = columns;
    }

    void BeginClass(const ClassBlock& block) override {
        classes_.push_back({Clean(Tr(block.header)), {}});
    }

    void Unit(const RosterUnit& unit, const UnitFate&) override {
        std::vector<Cell> row;
        for (std::size_t i = 0; i < columns_.size(); ++i)
            row.push_back({Clean(CellText(unit, columns_[i].column)),
                           i == 0 ? std::string(MarkText(unit.mark)) : std::string()});
        classes_.back().rows.push_back(std::move(row));
    }

    void EndUnits() override {
        // One set of widths for every class, so that their columns line up.
        std::vector<std::vector<Cell>> all;
        for (const ClassRows& c : classes_) all.insert(all.end(), c.rows.begin(), c.rows.end());
        unitColumns_ = picture::Narrowed(Box(), unitColumns_, all);
        unitWidths_ = ColumnWidths(unitColumns_, all);
        for (const ClassRows& c : classes_) {
            List list;
            list.head.push_back(SubheadingBlock(c.header));
            list.head.push_back(HeadRowBlock(unitColumns_, unitWidths_));
            for (std::size_t r = 0; r < c.rows.size(); ++r)
                list.rows.push_back(RowBlock(unitColumns_, unitWidths_, c.rows[r], r));
            list.what = List::What::Units;
            lists_.push_back(std::move(list));
        }
        unitsEnd_ = lists_.size();
    }

    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        AddHeading(Tr("Totals"), &after_);
        AddCounts({Tr("Killed"), kills}, {Tr("Lost"), losses}, after_);
    }

    void Tally(std::span<const TallyCount> tally) override {
        after_.push_back(SubheadingBlock(Tr("Tally")));
        std::vector<std::pair<std::string, std::string>> facts;
        for (const TallyCount& t : tally) facts.emplace_back(std::string(t.label), Number(t.count));
        AddFacts(facts, &after_);
    }

    void Legend(std::span<const LegendEntry> legend) override {
        for (const LegendEntry& e : legend) {
            const std::string mark(MarkText(e.mark));
            const std::string meaning = Tr(e.meaning);
            after_.push_back({m_.row(), [this, mark, meaning](Canvas& c, double y) {
                                  const double base = y + m_.row() * 0.7;
                                  Text(c, mark, {m_.margin(), base}, m_.small(), Weight::Bold, kAccent);
                                  Text(c, meaning, {m_.margin() + 28 * m_.s, base}, m_.small(), Weight::Regular,
                                       kMuted);
                              }});
        }
    }

    void BeginChanges(const ChangesHead& h) override {
        const Standing& was = h.since;
        const Standing& now = h.now;
        AddHeading(Fill(Tr("Changes since {title}, turn {turn}"), {{"title", Clean(was.scenarioTitle)}, {"turn", Number(was.turn)}}),
                   &changesHead_);
        const std::string line =
            Fill(Tr("Now: {title}, turn {turn}"), {{"title", Clean(now.scenarioTitle)}, {"turn", Number(now.turn)}});
        changesHead_.push_back({m_.row(), [this, line](Canvas& c, double y) {
                                    Text(c, drawing::FitText(line, InnerWidth(), m_.body(), Weight::Regular),
                                         {m_.margin(), y + m_.row() * 0.7}, m_.body(), Weight::Regular, kInk);
                                }});
        // Where the earlier save was read, as every format's heading says it.
        if (h.readWithLaterGame) {
            const std::string said = Tr(kReadWithLaterGameNote);
            changesHead_.push_back({m_.row(), [this, said](Canvas& c, double y) {
                                        Text(c, drawing::FitText(said, InnerWidth(), m_.body(), Weight::Regular),
                                             {m_.margin(), y + m_.row() * 0.7}, m_.body(), Weight::Regular,
                                             kMuted);
                                    }});
        }
        std::vector<std::pair<std::string, std::string>> facts;
        for (const ChangeFigure& f : h.figures) facts.emplace_back(Tr(f.label), FigureChangeText(f, kArrow));
        facts.emplace_back(Tr("Outcomes"), MovedTalliesText(h.tally, ", ", Tr("no change")));
        AddFacts(facts, &changesHead_);
        AddCounts({Tr("Killed since"), h.killed}, {Tr("Lost since"), h.lost}, changesHead_);
    }

    void BeginChanged() override {
        changedColumns_ = {{Tr("Unit"), false}};
        for (UnitField f : kUnitFields)
            changedColumns_.push_back(
                {Tr(FieldTitle(f)), false, f == UnitField::Transport || f == UnitField::Ability});
        changedRows_.clear();
    }

    void Changed(const ChangedUnit& unit) override {
        std::vector<Cell> row = {{Clean(unit.label), ""}};
        for (const FieldChange& f : unit.fields) row.push_back({Clean(ChangeCell(f, kArrow)), ""});
        changedRows_.push_back(std::move(row));
    }

    void EndChanged() override { changeTables_.push_back({Tr("Changed"), std::move(changedRows_)}); }

    // The units that joined or went: a table under the changed units' titles.
    void Units(UnitList, std::string_view title, std::span<const ListedUnit> units) override {
        if (changedColumns_.empty()) BeginChanged();
        std::vector<std::vector<Cell>> rows;
        for (const ListedUnit& u : units) {
            std::vector<Cell> row;
            for (const std::string& cell : ListedCells(u.unit)) row.push_back({Clean(cell), ""});
            rows.push_back(std::move(row));
        }
        changeTables_.push_back({Tr(title), std::move(rows)});
    }

    void NoUnitChanged() override {
        List list;
        list.what = List::What::Changes;
        list.head.push_back({m_.row() * 1.5, [this, said = Tr("No unit changed.")](Canvas& c, double y) {
                                 Text(c, said, {m_.margin(), y + m_.row()}, m_.body(), Weight::Regular, kInk);
                             }});
        lists_.push_back(std::move(list));
    }

    void NoCoreUnits() override { noCoreUnits_ = true; }

    void EndChanges() override { AddChangesTables(); }

    ReportOutput Finish() override {
        ReportOutput output;
        output.kind = OutputKind::Bytes;
        output.bytes = picture::DrawBlocks(backend_, width_, Assemble());
        return output;
    }

private:
    // Units or changes: the lists that may stop for want of room.
    struct List {
        enum class What { Units, Changes };
        What what = What::Units;
        std::vector<Block> head;  // shown only with at least one row
        std::vector<Block> rows;
    };

    struct ClassRows {
        std::string header;
        std::vector<std::vector<Cell>> rows;
    };

    struct ChangeTable {
        std::string title;
        std::vector<std::vector<Cell>> rows;
    };

    double InnerWidth() const { return width_ - 2 * m_.margin(); }

    // The columns of a unit that go under its row when the card is too
    // narrow for all of them.
    static bool IsLesser(UnitColumn column) {
        return column == UnitColumn::Transport || column == UnitColumn::Ability || column == UnitColumn::Nation;
    }

    // The tables of the changes (changed, joined, gone), each under its
    // subheading and a list that may stop for want of room, with one set of
    // widths, so that their columns line up.
    void AddChangesTables() {
        std::vector<std::vector<Cell>> all;
        for (const ChangeTable& t : changeTables_) all.insert(all.end(), t.rows.begin(), t.rows.end());
        changedColumns_ = picture::Narrowed(Box(), changedColumns_, all);
        const std::vector<double> widths = ColumnWidths(changedColumns_, all);
        for (const ChangeTable& t : changeTables_) {
            List list;
            list.what = List::What::Changes;
            list.head.push_back(SubheadingBlock(t.title));
            list.head.push_back(HeadRowBlock(changedColumns_, widths));
            for (std::size_t r = 0; r < t.rows.size(); ++r)
                list.rows.push_back(RowBlock(changedColumns_, widths, t.rows[r], r));
            lists_.push_back(std::move(list));
        }
        changeTables_.clear();
    }

    void Text(Canvas& c, std::string_view text, Point at, double size, Weight weight, Color color,
              Anchor anchor = Anchor::Start) const {
        c.Text(text, at, TextStyle{size, weight, color, anchor});
    }

    void AddHeading(const std::string& text, std::vector<Block>* to = nullptr) {
        const std::string title = text;
        (to ? *to : fixed_).push_back({m_.heading() * 2.6, [this, title](Canvas& c, double y) {
                                           const double base = y + m_.heading() * 1.9;
                                           Text(c, drawing::FitText(title, InnerWidth(), m_.heading(), Weight::Bold),
                                                {m_.margin(), base}, m_.heading(), Weight::Bold, kInk);
                                           c.Fill(Path::Rectangle(m_.margin(), base + m_.heading() * 0.35,
                                                                  InnerWidth(), 2 * m_.s),
                                                  kAccent);
                                       }});
    }

    Block SubheadingBlock(const std::string& text) const {
        return {m_.row() * 1.6, [this, text](Canvas& c, double y) {
                    Text(c, drawing::FitText(text, InnerWidth(), m_.body(), Weight::Bold),
                         {m_.margin(), y + m_.row() * 1.2}, m_.body(), Weight::Bold, kAccent);
                }};
    }

    // The size of a figure in its box: smaller for a long one.
    double FigureSize(const std::string& value) const { return value.size() > 12 ? m_.body() : 18 * m_.s; }

    // Boxes of a label and a figure, four to a row (two on a narrow card),
    // fewer where a label or figure would not fit its box.
    void AddFacts(const std::vector<std::pair<std::string, std::string>>& facts, std::vector<Block>* to = nullptr) {
        const double gap = 8 * m_.s;
        std::size_t perRow = InnerWidth() >= 600 * m_.s || facts.size() < 4 ? std::min<std::size_t>(facts.size(), 4) : 2;
        const auto boxOf = [&](std::size_t n) {
            return (InnerWidth() - gap * static_cast<double>(n - 1)) / static_cast<double>(n);
        };
        const auto fits = [&](std::size_t n) {
            const double room = boxOf(n) - 2 * m_.pad() - 4 * m_.s;
            return std::all_of(facts.begin(), facts.end(), [&](const auto& fact) {
                return drawing::TextWidth(fact.first, m_.small(), Weight::Regular) <= room &&
                       drawing::TextWidth(fact.second, FigureSize(fact.second), Weight::Bold) <= room;
            });
        };
        while (perRow > 1 && !fits(perRow)) --perRow;
        const double boxWidth = boxOf(std::max<std::size_t>(perRow, 1));
        const double boxHeight = 50 * m_.s;
        for (std::size_t first = 0; first < facts.size(); first += perRow) {
            std::vector<std::pair<std::string, std::string>> these(
                facts.begin() + static_cast<std::ptrdiff_t>(first),
                facts.begin() + static_cast<std::ptrdiff_t>(std::min(facts.size(), first + perRow)));
            (to ? *to : fixed_).push_back(
                {boxHeight + gap, [this, these, boxWidth, boxHeight, gap](Canvas& c, double y) {
                     double x = m_.margin();
                     for (const auto& [label, value] : these) {
                         c.Fill(Path::RoundedRectangle(x, y, boxWidth, boxHeight, 6 * m_.s), kBox);
                         Text(c, drawing::FitText(label, boxWidth - 2 * m_.pad() - 4 * m_.s, m_.small(), Weight::Regular),
                              {x + m_.pad() + 4 * m_.s, y + 17 * m_.s}, m_.small(), Weight::Regular, kMuted);
                         const double size = FigureSize(value);
                         Text(c, drawing::FitText(value, boxWidth - 2 * m_.pad() - 4 * m_.s, size, Weight::Bold),
                              {x + m_.pad() + 4 * m_.s, y + 40 * m_.s}, size, Weight::Bold, kInk);
                         x += boxWidth + gap;
                     }
                 }});
        }
    }

    struct Counts {
        std::string_view title;
        const std::array<std::int32_t, 8>& counts;
    };

    void AddCounts(const Counts& a, const Counts& b, std::vector<Block>& to) {
        std::vector<Column> columns = {{"", false}};
        for (std::string_view cat : kCategories) columns.push_back({std::string(cat), true});
        std::vector<std::vector<Cell>> rows;
        for (const Counts& c : {a, b}) {
            std::vector<Cell> row = {{std::string(c.title), ""}};
            for (std::int32_t n : c.counts) row.push_back({Number(n), ""});
            rows.push_back(std::move(row));
        }
        AddTable(columns, rows, to);
    }

    void AddTable(const std::vector<Column>& columns, const std::vector<std::vector<Cell>>& rows,
                  std::vector<Block>& to) {
        const std::vector<double> widths = ColumnWidths(columns, rows);
        to.push_back(HeadRowBlock(columns, widths));
        for (std::size_t r = 0; r < rows.size(); ++r) to.push_back(RowBlock(columns, widths, rows[r], r));
        to.push_back({8 * m_.s, [](Canvas&, double) {}});
    }

    // Tables whose texts wrap onto a second line before they are cut.
    picture::TableBox Box() const { return {m_, m_.margin(), InnerWidth(), 2}; }

    std::vector<double> ColumnWidths(const std::vector<Column>& columns,
                                     const std::vector<std::vector<Cell>>& rows) const {
        return picture::ColumnWidths(Box(), columns, rows);
    }

    Block HeadRowBlock(const std::vector<Column>& columns, const std::vector<double>& widths) const {
        return {picture::HeadRowHeight(Box(), columns, widths), [this, columns, widths](Canvas& c, double y) {
                    picture::DrawHeadRow(c, Box(), y, columns, widths);
                }};
    }

    Block RowBlock(const std::vector<Column>& columns, const std::vector<double>& widths, const std::vector<Cell>& row,
                   std::size_t index) const {
        return {picture::RowHeight(Box(), columns, widths, row), [this, columns, widths, row, index](Canvas& c, double y) {
                    picture::DrawRow(c, Box(), y, columns, widths, row, index);
                }};
    }

    Block NoteBlock(std::size_t units, std::size_t changes) const {
        // The English words count "1 unit ... are left out", as the card always has.
        const std::string side = Number(drawing::kMaxPictureSide);
        const Words tr;
        const std::string unitsText = tr.Count("{count} unit", "{count} units", units);
        const std::string rowsText = tr.Count("{count} row of the changes", "{count} rows of the changes", changes);
        std::string text;
        if (units > 0 && changes > 0)
            text = Fill(Tr("The picture stops at {side} pixels: {units} and {rows} are left out; the text formats list "
                           "them all."),
                        {{"side", side}, {"units", unitsText}, {"rows", rowsText}});
        else  // with nothing left out, a note of the same height to measure by
            text = Fill(Tr("The picture stops at {side} pixels: {what} are left out; the text formats list them all."),
                        {{"side", side}, {"what", units > 0 ? unitsText : changes > 0 ? rowsText : ""}});
        return {m_.row() * 2, [this, text](Canvas& c, double y) {
                    c.Fill(Path::RoundedRectangle(m_.margin(), y + 4 * m_.s, InnerWidth(), m_.row() * 2 - 8 * m_.s,
                                                  4 * m_.s),
                           kBox);
                    Text(c, drawing::FitText(text, InnerWidth() - 2 * m_.pad(), m_.small(), Weight::Bold),
                         {m_.margin() + m_.pad(), y + m_.row() + m_.small() * 0.36}, m_.small(), Weight::Bold, kAccent);
                }};
    }

    // The card's blocks in order, the lists cut to the room left by the rest.
    std::vector<Block> Assemble() {
        std::vector<Block> blocks;
        const Block top{m_.margin() * 0.6, [](Canvas&, double) {}};
        const Block bottom{m_.margin(), [](Canvas&, double) {}};
        if (noCoreUnits_) {
            blocks.push_back(top);
            blocks.push_back({m_.title() * 2, [this](Canvas& c, double y) {
                                  Text(c, Tr(kNoCoreUnits), {m_.margin(), y + m_.title() * 1.3}, m_.title(), Weight::Bold,
                                       kInk);
                              }});
            blocks.push_back(bottom);
            return blocks;
        }
        const Block note = NoteBlock(0, 0);
        double fixed = top.height + bottom.height + note.height;
        for (const auto* part : {&fixed_, &units_, &after_, &changesHead_})
            for (const Block& b : *part) fixed += b.height;
        double room = drawing::kMaxPictureSide - fixed;
        std::size_t leftUnits = 0, leftChanges = 0;
        std::vector<std::vector<Block>> shown(lists_.size());
        for (std::size_t k = 0; k < lists_.size(); ++k) {
            const List& list = lists_[k];
            double head = 0;
            for (const Block& b : list.head) head += b.height;
            std::size_t fit = 0;
            double used = head;
            while (fit < list.rows.size() && used + list.rows[fit].height <= room) used += list.rows[fit++].height;
            const bool show = list.rows.empty() ? head <= room : fit > 0;
            if (!show) fit = 0;
            (list.what == List::What::Units ? leftUnits : leftChanges) += list.rows.size() - fit;
            if (!show) continue;
            room -= head;
            shown[k] = list.head;
            for (std::size_t r = 0; r < fit; ++r) {
                shown[k].push_back(list.rows[r]);
                room -= list.rows[r].height;
            }
        }
        const bool cut = leftUnits > 0 || leftChanges > 0;
        blocks.push_back(top);
        blocks.insert(blocks.end(), fixed_.begin(), fixed_.end());
        blocks.insert(blocks.end(), units_.begin(), units_.end());
        for (std::size_t k = 0; k < unitsEnd_ && k < shown.size(); ++k)
            blocks.insert(blocks.end(), shown[k].begin(), shown[k].end());
        if (cut) blocks.push_back(NoteBlock(leftUnits, leftChanges));
        blocks.insert(blocks.end(), after_.begin(), after_.end());
        blocks.insert(blocks.end(), changesHead_.begin(), changesHead_.end());
        for (std::size_t k = unitsEnd_; k < shown.size(); ++k)
            blocks.insert(blocks.end(), shown[k].begin(), shown[k].end());
        blocks.push_back(bottom);
        return blocks;
    }

    drawing::Backend backend_;
    int width_;
    Metrics m_;
    std::vector<TableColumn> columns_;
    std::vector<Column> unitColumns_, changedColumns_;
    std::vector<double> unitWidths_;
    std::vector<std::vector<Cell>> outcomeRows_, changedRows_;
    std::vector<ClassRows> classes_;
    std::vector<ChangeTable> changeTables_;  // drawn once all are known
    // Before the lists, the unit section's heading, after the units, and the changes' head.
    std::vector<Block> fixed_, units_, after_, changesHead_;
    std::vector<List> lists_;
    std::size_t unitsEnd_ = 0;  // lists_ before it are the class tables
    bool noCoreUnits_ = false;
};

}  // namespace

std::unique_ptr<ReportWriter> DrawnCard(const Options& options, drawing::Backend backend) {
    return std::make_unique<Card>(options, backend);
}

}  // namespace rostermark
