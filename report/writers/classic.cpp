#include "report/writers/classic.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <utility>

#include "report/change_texts.hpp"
#include "report/outline.hpp"
#include "report/unit_columns.hpp"
#include "report/writers/document.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/report_lines.hpp"

namespace rostermark {

namespace {

// What a blank column shows on a classic line, before its " ; ".
constexpr std::string_view kBlankCell = "    ";
constexpr std::string_view kBlankColumn = "     ; ";

// --- A unit's classic line ------------------------------------------------------

// Writes a line's pieces through a pointer into room known to be enough: a
// thousand unit lines are the bulk of a report, and appending to a string
// checks its room at every piece.
class PieceWriter {
public:
    explicit PieceWriter(char* at) : at_(at) {}
    void Add(std::string_view text) { at_ = std::copy(text.begin(), text.end(), at_); }
    void Add(char c) { *at_++ = c; }
    void Number(std::int64_t n) { at_ = std::to_chars(at_, at_ + 20, n).ptr; }
    char* end() const { return at_; }

private:
    char* at_;
};

// The same onto a string, for a line too long for the room on the stack.
class StringWriter {
public:
    explicit StringWriter(std::string& line) : line_(line) {}
    void Add(std::string_view text) { line_ += text; }
    void Add(char c) { line_ += c; }
    void Number(std::int64_t n) {
        char digits[20];
        line_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    }

private:
    std::string& line_;
};

// Which columns of the unit list a classic line shows: the options'
// columns but the transport, which goes in brackets beside the equipment.
using LineColumns = std::array<bool, kUnitColumns.size()>;

LineColumns LineColumnsOf(std::span<const TableColumn> shown) {
    LineColumns columns{};
    for (const TableColumn& c : shown)
        if (c.column != UnitColumn::Transport) columns[static_cast<std::size_t>(c.column)] = true;
    return columns;
}

// Column `I`'s cell and " ; ": a text as it is, a number followed by its
// unit word, a blank cell left blank, and the equipment with its transport
// in brackets. (The column is known when this is compiled, so its value is
// read in place: a thousand unit lines are the bulk of a report.)
template <std::size_t I, class Writer>
void WriteCell(Writer& line, const RosterUnit& u, const LineColumns& shown) {
    constexpr const TableColumn& column = kUnitColumns[I];
    if constexpr (column.title.empty()) {
        return;  // not a column of the tables
    } else {
        if (!shown[I]) return;
        const FactValue cell = column.cell(u);
        switch (cell.kind) {
            case FactValue::Kind::None: line.Add(kBlankColumn); return;
            case FactValue::Kind::Text: line.Add(cell.text); break;
            case FactValue::Kind::Number:
                line.Number(cell.number);
                line.Add(column.unitWord);
                break;
        }
        if (column.column == UnitColumn::Equipment && u.transport) {
            line.Add(" (");
            line.Add(*u.transport);
            line.Add(')');
        }
        line.Add(" ; ");
    }
}

// The mark, then each shown column's cell in the list's order.
template <class Writer, std::size_t... I>
void WriteUnitCells(Writer& line, const RosterUnit& u, const LineColumns& shown, std::index_sequence<I...>) {
    if (u.mark != Mark::None) {
        line.Add(MarkText(u.mark));
        line.Add(' ');
    }
    (WriteCell<I>(line, u, shown), ...);
}

template <class Writer>
void WriteUnitCells(Writer& line, const RosterUnit& u, const LineColumns& shown) {
    WriteUnitCells(line, u, shown, std::make_index_sequence<kUnitColumns.size()>());
}

// Room for every piece but the texts: the mark, four numbers of at most 20
// characters and the fixed words, with some to spare.
constexpr std::size_t kFixedRoom = 160;

std::size_t UnitTexts(const RosterUnit& u) {
    return u.NameColumn().size() + u.equipment.size() + u.transport.value_or("").size() +
           u.ability.value_or("").size() + u.nation.value_or("").size();
}

std::string UnitLine(const RosterUnit& u, const LineColumns& columns) {
    const std::size_t texts = UnitTexts(u);
    char room[512];
    if (texts + kFixedRoom <= sizeof room) {
        PieceWriter line(room);
        WriteUnitCells(line, u, columns);
        return std::string(room, line.end());
    }
    std::string line;
    line.reserve(texts + kFixedRoom);
    StringWriter writer(line);
    WriteUnitCells(writer, u, columns);
    return line;
}

// The same line handed to `take` as a view, written on the stack where it
// fits: no string of its own.
// The same line written on the stack where it fits, with room for `after`
// more bytes behind it, and handed to `take` as (its start, its size,
// whether that room is there): no string of its own.
template <class Take>
void WithUnitLine(const RosterUnit& u, const LineColumns& columns, std::size_t after, Take take) {
    char room[512];
    if (UnitTexts(u) + kFixedRoom + after <= sizeof room) {
        PieceWriter line(room);
        WriteUnitCells(line, u, columns);
        take(room, static_cast<std::size_t>(line.end() - room), true);
        return;
    }
    std::string line = UnitLine(u, columns);
    take(line.data(), line.size(), false);
}

// --- The aligned unit lines -------------------------------------------------------

// What the texts of an aligned report are: the game's bytes, one character
// each, or UTF-8, where a character is a byte that does not continue another.
enum class Text { GameBytes, Utf8 };

std::size_t Width(std::string_view text, Text kind) {
    if (kind == Text::GameBytes) return text.size();
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Characters the text takes on the line where the next column follows it.
std::size_t LastLineWidth(std::string_view text, Text kind) {
    const std::size_t p = text.rfind("\r\n");
    return Width(p == std::string_view::npos ? text : text.substr(p + 2), kind);
}

void PadRight(std::string& line, std::string_view text, std::size_t width, Text kind) {
    line += text;
    line.append(width - std::min(width, LastLineWidth(text, kind)), ' ');
}

void PadLeft(std::string& line, std::string_view text, std::size_t width, Text kind) {
    line.append(width - std::min(width, Width(text, kind)), ' ');
    line += text;
}

// Lines of an aligned report in a BBCode [code] block, for boards without
// tables. Every "[" in it is a game text's, so BBCodeText's zero-width space
// after each keeps a name from closing the block, and the columns still
// line up.
std::vector<std::string> InCodeBlock(std::vector<std::string> lines) {
    // Each line escaped where it is: the block is the lines themselves, not a copy beside them.
    for (std::string& line : lines) line = BBCodeText(line);
    lines.reserve(lines.size() + 2);
    lines.insert(lines.begin(), "[code]");
    lines.emplace_back("[/code]");
    return lines;
}

// The text of a unit's cell on an aligned line: the transport in brackets
// beside the equipment, a blank cell empty.
std::string AlignedCell(const RosterUnit& u, UnitColumn column) {
    if (column == UnitColumn::Equipment && u.transport)
        return Concat({u.equipment, " (", *u.transport, ")"});
    return CellText(u, column);
}

// One aligned column: a text padded on the right, or a number padded on the
// left and followed by its unit word. A column that can be blank is at least
// as wide as the classic line's blank cell.
struct AlignedColumn {
    TableColumn column;
    std::size_t numberWidth = 0;  // numbers: the widest
    std::size_t width = 0;        // of the whole cell
};

std::vector<AlignedColumn> MeasureColumns(const Roster& roster, std::span<const TableColumn> shown,
                                          Text kind) {
    std::vector<AlignedColumn> columns;
    for (const TableColumn& c : shown) {
        if (c.column == UnitColumn::Transport) continue;
        AlignedColumn a{c};
        bool anyNumber = false;
        for (const ClassBlock& block : roster.classes)
            for (const RosterUnit& unit : block.units) {
                const std::string text = AlignedCell(unit, c.column);
                if (!c.numeric) {
                    a.width = std::max(a.width, LastLineWidth(text, kind));
                } else if (!text.empty()) {
                    anyNumber = true;
                    a.numberWidth = std::max(a.numberWidth, text.size());
                }
            }
        if (anyNumber) a.width = a.numberWidth + c.unitWord.size();
        a.width = std::max(a.width, c.blankable ? kBlankCell.size() : 0);
        columns.push_back(a);
    }
    return columns;
}

std::string AlignedLine(const RosterUnit& unit, const std::vector<AlignedColumn>& columns,
                        std::size_t markWidth, Text kind) {
    std::string line;
    if (markWidth > 0) {
        PadRight(line, MarkText(unit.mark), markWidth, kind);
        line += ' ';
    }
    for (const AlignedColumn& a : columns) {
        const std::string text = AlignedCell(unit, a.column.column);
        if (!a.column.numeric || text.empty()) {
            PadRight(line, text, a.width, kind);
        } else {
            const std::string_view word = a.column.unitWord;
            PadLeft(line, text, a.numberWidth, kind);
            line += word;
            line.append(a.width - a.numberWidth - word.size(), ' ');
        }
        line += " ; ";
    }
    return line;
}

// --- The syntax shared by the report and the document ------------------------------
// The padding above, the cells joined by " ; ", and a heading on a line of
// its own, underlined for Ezboard.

std::string Heading(std::string_view title, const Options& options) {
    return options.Ezboard ? Concat({"[u]", title, "[/u]"}) : std::string(title);
}

// --- The report ----------------------------------------------------------------

std::string CountsLine(std::string_view title, const std::array<std::int32_t, 8>& v) {
    std::string line(title);
    for (std::size_t i = 0; i < 8; ++i) {
        line += i == 0 ? "  " : "  ;  ";
        line += kCategories[i];
        line += ' ';
        line += std::to_string(v[i]);
    }
    return line;
}

// "bars 2 -> 3"; the equipment without a word before it.
std::string ChangeText(const FieldChange& field) {
    return Concat({field.field.changeWord, ChangeCell(field, kAsciiArrow)});
}

// "Prestige 1200 -> 1500 (+300) ; army value 900 -> 950 (+50)": the
// figures after the first go on in lower case.
std::string FiguresLine(std::span<const ChangeFigure> figures) {
    std::string line;
    for (const ChangeFigure& f : figures) {
        std::string label(f.label);
        if (!line.empty()) {
            line += " ; ";
            if (!label.empty() && label[0] >= 'A' && label[0] <= 'Z') label[0] = static_cast<char>(label[0] - 'A' + 'a');
        }
        line += Concat({label, " ", FigureChangeText(f, kAsciiArrow)});
    }
    return line;
}

// How the classic lines are laid out.
enum class Layout {
    Classic,
    Aligned,      // unit columns padded; the game's bytes
    CodeBlock,    // aligned, in UTF-8, inside a BBCode [code] block, without Ezboard
};

// The classic lines. The unit list comes first; the summary is then put in
// front of it as a text box takes lines put at positions: the army value in
// place of the list's first empty line, an empty line after it, the title
// line before everything, and each outcome's line at lines 2 to 5 as they
// then stand (a title holding CR LF has moved them), the turn prestige added
// to those lines afterwards.
class Classic final : public ReportWriter {
public:
    Classic(const Options& options, Layout layout)
        : options_(options), aligned_(layout != Layout::Classic), codeBlock_(layout == Layout::CodeBlock),
          text_(codeBlock_ ? Text::Utf8 : Text::GameBytes) {
        // Its markup would show as written inside a code block.
        if (codeBlock_) options_.Ezboard = false;
    }

    // The same lines as one text, each followed by `eol` (classic layout
    // only): TakeText gives it after Finish. The lines from the first
    // class's heading on, a thousand unit lines among them, go straight onto
    // the text; those before, the summary put in place by positions, stay
    // lines until then. Every position the summary is put at lies before
    // the heading, so the lines come out as the list would give them.
    Classic(const Options& options, std::string_view eol) : Classic(options, Layout::Classic) {
        joined_ = true;
        eol_ = eol;
    }

    std::string TakeText() { return std::move(body_); }

    void Begin(const Roster& roster, std::span<const TableColumn> columns, bool) override {
        begun_ = true;
        columns_ = LineColumnsOf(columns);
        // Room for the whole report, the summary's lines put in front at the end included.
        if (joined_) body_.reserve(4096 + roster.unitCount() * (kFixedRoom / 2 + 32));
        if (!aligned_) return;
        alignedColumns_ = MeasureColumns(roster, columns, text_);
        for (const ClassBlock& block : roster.classes)
            for (const RosterUnit& unit : block.units)
                markWidth_ = std::max(markWidth_, MarkText(unit.mark).size());
    }

    void Summary(const Standing& s, std::span<const SummaryFact> map,
                 std::span<const SummaryFact> army) override {
        using std::to_string;
        // Only the classic line stays as players have always pasted it.
        const std::string turn = aligned_ ? ", turn " + to_string(s.turn) : "";
        titleLine_ = "Current scenario: " + s.scenarioTitle + turn + "; VH prestige is " +
                     to_string(map[0].value) + "; All hex prestige is " + to_string(map[1].value);
        armyLine_ = "Total army value " + to_string(army[0].value) + " " + "Current prestige is " +
                    to_string(army[1].value);
    }

    void Outcome(const OutcomeRow& row) override {
        std::string line(row.label);
        // The classic line gives no figure for an outcome that ends the
        // campaign; the aligned one gives every figure, as the other formats do.
        const std::string ends = aligned_ ? ": " + std::to_string(row.figure) + "; " : ": ";
        switch (row.next.kind) {
            case FollowingScenario::Kind::Loss: line += ends + "Loss"; break;
            case FollowingScenario::Kind::Win: line += ends + "Win"; break;
            case FollowingScenario::Kind::Scenario:
                line += ": " + std::to_string(row.figure) + "; " + (aligned_ ? row.next.name : row.next.title) + "; cap " +
                        std::to_string(row.next.cap);
                break;
        }
        outcomes_.push_back({std::move(line), row.turnPrestige});
    }

    void BeginClass(const ClassBlock& block) override {
        Add("");
        inBody_ = joined_;
        Add(Heading(block.header, options_));
    }

    void Unit(const RosterUnit& unit, const UnitFate&) override {
        if (inBody_)
            return WithUnitLine(unit, columns_, eol_.size(), [this](char* line, std::size_t size, bool room) {
                // Most lines hold no CR LF: the line and its end go on at once.
                if (!room || std::string_view(line, size).find("\r\n") != std::string_view::npos)
                    return AddToBody(std::string_view(line, size));
                std::copy(eol_.begin(), eol_.end(), line + size);
                body_.append(line, size + eol_.size());
                ++bodyLines_;
            });
        report_.Add(aligned_ ? AlignedLine(unit, alignedColumns_, markWidth_, text_) : UnitLine(unit, columns_));
    }

    void EndUnits() override {
        report_.Put(0, armyLine_);
        report_.Insert(1, "");
        report_.Insert(0, titleLine_);
        for (std::size_t k = 0; k < outcomes_.size(); ++k) report_.Insert(2 + k, outcomes_[k].line);
        for (std::size_t k = 0; k < outcomes_.size(); ++k)
            report_.Put(2 + k, report_.Get(2 + k) + "; turn prestige: " +
                                   std::to_string(outcomes_[k].turnPrestige));
    }

    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        Add("");
        Add(CountsLine("Total killed:", kills));
        Add(CountsLine("Total lost:", losses));
    }

    void Tally(std::span<const TallyCount> tally) override {
        Add("");
        for (const TallyCount& t : tally) Add(Concat({t.label, " ", std::to_string(t.count)}));
    }

    void Legend(std::span<const LegendEntry> legend) override {
        Add("");
        for (const LegendEntry& e : legend) Add(Concat({MarkText(e.mark), " <- ", e.meaning}));
    }

    void BeginChanges(const ChangesHead& h) override {
        using std::to_string;
        Add("");
        changesAt_ = report_.count() + bodyLines_;
        Add(Concat({"Changes since ", h.since.scenarioTitle, ", turn ", to_string(h.since.turn),
                            ReadWithText(h.readWithLaterGame)}));
        Add(Concat({"Now: ", h.now.scenarioTitle, ", turn ", to_string(h.now.turn)}));
        Add(FiguresLine(h.figures));
        Add(CountsLine("Killed since:", h.killed));
        Add(CountsLine("Lost since:", h.lost));
        Add("Outcomes: " + MovedTalliesText(h.tally, " ; "));
    }

    // The changed units come after those that joined and went.
    void Changed(const ChangedUnit& unit) override {
        std::string line(unit.label);
        for (const FieldChange& f : unit.fields)
            if (f.changed) line += " ; " + ChangeText(f);
        changed_.push_back(std::move(line));
    }

    void Units(UnitList, std::string_view title, std::span<const ListedUnit> units) override {
        for (const ListedUnit& u : units) Add(Concat({title, ": ", u.summary}));
    }

    void NoUnitChanged() override { Add("No unit changed."); }

    void EndChanges() override {
        for (std::string& line : changed_) Add(std::move(line));
    }

    ReportOutput Finish() override {
        if (joined_) {
            std::string front;
            for (const std::string& line : lines_) front.append(line).append(eol_);
            for (const std::string& line : report_.lines()) front.append(line).append(eol_);
            body_.insert(0, front);
            if (changesAt_) *changesAt_ += lines_.size();
            lines_.clear();
            report_.Clear();
            return ReportWriter::Finish();
        }
        if (changesAt_) *changesAt_ += lines_.size();
        if (lines_.empty()) lines_ = report_.TakeLines();
        else for (std::string& line : report_.TakeLines()) lines_.push_back(std::move(line));
        if (codeBlock_ && begun_) {  // not the answer without units
            lines_ = InCodeBlock(std::move(lines_));
            if (changesAt_) ++*changesAt_;  // below "[code]"
        }
        return ReportWriter::Finish();
    }

private:
    struct OutcomeLine {
        std::string line;
        std::int32_t turnPrestige;
    };

    // A line added below everything so far: onto the text once it has begun.
    void Add(std::string_view line) {
        if (inBody_) AddToBody(line);
        else report_.Add(line);
    }
    void Add(std::string&& line) {
        if (inBody_) AddToBody(line);
        else report_.Add(std::move(line));
    }
    void Add(const char* line) { Add(std::string_view(line)); }
    // Each CR LF in `text` ends a line there, as in a text box.
    void AddToBody(std::string_view text) {
        for (std::size_t p; (p = text.find("\r\n")) != std::string_view::npos; text.remove_prefix(p + 2)) {
            body_.append(text.substr(0, p)).append(eol_);
            ++bodyLines_;
        }
        body_.append(text).append(eol_);
        ++bodyLines_;
    }

    bool joined_ = false;
    bool inBody_ = false;
    std::string_view eol_;
    std::string body_;
    std::size_t bodyLines_ = 0;

    Options options_;
    bool aligned_;
    bool codeBlock_;
    Text text_;
    bool begun_ = false;
    LineColumns columns_{};
    std::vector<AlignedColumn> alignedColumns_;
    std::size_t markWidth_ = 0;
    ReportLines report_;
    std::string titleLine_, armyLine_;
    std::vector<OutcomeLine> outcomes_;
    std::vector<std::string> changed_;
};

}  // namespace

// --- Documents ------------------------------------------------------------------

namespace {

// Plain sections: the title, each section's title (underlined with Ezboard)
// after an empty line, its notes, then its head and rows with their cells
// joined by " ; ", padded to the widest of each column when `aligned`.
std::vector<std::string> PlainDocument(const Document& d, const Options& options, bool aligned,
                                       Text kind = Text::GameBytes) {
    std::vector<std::string> lines;
    std::size_t count = 1 + d.notes.size();
    for (const DocumentSection& section : d.sections)
        count += 2 + section.notes.size() + (section.columns.empty() ? 0 : 1 + section.rows.size());
    lines.reserve(count);
    lines.push_back(d.title);
    for (const std::string& note : d.notes) lines.push_back(note);
    // Each line is made in one buffer, kept from line to line, and copied
    // out at its own length.
    std::string text;
    for (const DocumentSection& section : d.sections) {
        lines.emplace_back();
        lines.push_back(Heading(section.title, options));
        for (const std::string& note : section.notes) lines.push_back(note);
        if (section.columns.empty()) continue;
        std::vector<std::size_t> widths(section.columns.size(), 0);
        if (aligned) {
            for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = Width(section.columns[c].title, kind);
            for (const auto& row : section.rows)
                for (std::size_t c = 0; c < widths.size() && c < row.size(); ++c)
                    widths[c] = std::max(widths[c], LastLineWidth(row[c], kind));
        }
        std::size_t lineSize = 0;  // room for a line: the widths, or a guess
        for (std::size_t width : widths) lineSize += 3 + std::max<std::size_t>(width, 12);
        text.reserve(lineSize);
        const auto line = [&](const std::vector<std::string_view>& cells) {
            text.clear();
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (c > 0) text += " ; ";
                const bool last = c + 1 == cells.size();
                if (section.columns[c].numeric) PadLeft(text, cells[c], widths[c], kind);
                else if (!last) PadRight(text, cells[c], widths[c], kind);
                else text += cells[c];
            }
            return std::string(text);
        };
        std::vector<std::string_view> head;
        for (const DocumentColumn& column : section.columns) head.push_back(column.title);
        lines.push_back(line(head));
        for (const auto& row : section.rows) lines.push_back(line(row));
    }
    return lines;
}

}  // namespace

std::vector<std::string> ClassicDocument(const Document& document, const Options& options) {
    return PlainDocument(document, options, false);
}

std::vector<std::string> AlignedDocument(const Document& document, const Options& options) {
    return PlainDocument(document, options, true);
}

std::vector<std::string> BBCodeCodeDocument(const Document& document, const Options& options) {
    Options plain = options;
    plain.Ezboard = false;
    return InCodeBlock(PlainDocument(document, plain, true, Text::Utf8));
}

std::string ClassicUnitLine(const RosterUnit& unit, const Options& options) {
    return UnitLine(unit, LineColumnsOf(TableColumns(options)));
}

std::string ClassicReportText(const Roster& roster, const Options& options, const Comparison* changes,
                              std::string_view eol) {
    Classic writer(options, eol);
    WriteOutline(roster, options, changes, writer);
    return writer.TakeText();
}

std::unique_ptr<ReportWriter> ClassicWriter(const Options& options) {
    return std::make_unique<Classic>(options, Layout::Classic);
}

std::unique_ptr<ReportWriter> AlignedWriter(const Options& options) {
    return std::make_unique<Classic>(options, Layout::Aligned);
}

std::unique_ptr<ReportWriter> BBCodeCodeWriter(const Options& options) {
    return std::make_unique<Classic>(options, Layout::CodeBlock);
}

}  // namespace rostermark
