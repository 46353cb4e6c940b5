/*
 * Builds the text report in one ReportLines that passes through its writers in a fixed order. The
 * unit list clears it and fills in the class blocks, the summary puts head lines above them by
 * position and totals below, and the changes, when a comparison is given, are appended last. The
 * list has to run first, since its clearing would wipe out what the others wrote. Each unit line
 * comes from one column template, which writes into a stack buffer or onto a string depending on
 * the length of the unit's texts.
 */
#include "report/classic.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "report/report_lines.hpp"
#include "report/table_cells.hpp"

namespace rostermark {

namespace {

// Stands in for an ability, strength or kill cell with nothing to show, so the separators of a
// line depend on the options and not on the unit.
constexpr std::string_view kBlankColumn = "     ; ";

// The decimal digits of n, as std::to_string writes them, without a string of their own.
void AppendNumber(std::string& line, int n) {
    // A 32-bit int takes at most 11 characters, as in -2147483648, so to_chars has room enough and
    // its error code is not looked at.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    line.append(digits, end);
}

struct RowTexts {
    const char* label;
    const char* loss;
    const char* win;
};
// Picked by position in Roster::outcomes, so the order here has to follow the order there.
constexpr std::array<RowTexts, 4> kRowTexts = {{
    {"BV: ", "BV: Loss", "BV: Win"},
    {"V: ", "V: Loss", "V: Win"},
    {"TV: ", "TV: Loss", "TV: Win"},
    {"Ls: ", "Ls: Loss", "Ls: Win"},
}};

std::string CountsLine(const char* title, const std::array<std::int32_t, 8>& v) {
    std::string line = title;
    for (std::size_t i = 0; i < 8; ++i) {
        // Two spaces set the first count off from the title; the separator with the semicolon
        // comes only between counts.
        line += i == 0 ? "  " : "  ;  ";
        line += kCategories[i];
        line += ' ';
        line += std::to_string(v[i]);
    }
    return line;
}

// "bars 2 -> 3"; the equipment without a word before it.
std::string ChangeText(const UnitChange& c, UnitField field) {
    std::string_view word;
    switch (field) {
        case UnitField::Equipment: break;
        case UnitField::Transport: word = "transport "; break;
        case UnitField::Bars: word = "bars "; break;
        case UnitField::Experience: word = "exp. "; break;
        case UnitField::Strength: word = "str. "; break;
        case UnitField::Kills: word = "killed "; break;
        case UnitField::Ability: word = "ability "; break;
    }
    return Concat({word, ChangeCell(c, field)});
}

}  // namespace

namespace {

// Writes a line's pieces through a pointer into room known to be enough: a
// thousand unit lines are the bulk of a report, and appending to a string
// checks its room at every piece.
class PieceWriter {
public:
    // Keeps the next free position but no end, so it cannot notice an overrun: the caller has to
    // work out the room beforehand, as ClassicUnitLine does.
    explicit PieceWriter(char* at) : at_(at) {}
    void Add(std::string_view text) { at_ = std::copy(text.begin(), text.end(), at_); }
    void Add(char c) { *at_++ = c; }
    // The 11 is the length of the longest int, not the room left in the buffer.
    void Number(int n) { at_ = std::to_chars(at_, at_ + 11, n).ptr; }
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
    void Number(int n) { AppendNumber(line_, n); }

private:
    std::string& line_;
};

// One template for both writers keeps short and long lines alike. A piece added here must also be
// covered by kFixedRoom or by the sum of texts in ClassicUnitLine. With no mark, the options off
// and no ability, "Tank" with 2 bars and 250 experience starts "Tank ; 2 bars ; 250 exp. ; " and
// ends with a blank column.
template <class Writer>
void WriteUnitColumns(Writer& line, const RosterUnit& u, const Options& options) {
    if (u.mark != Mark::None) {
        line.Add(MarkText(u.mark));
        line.Add(' ');
    }
    if (options.Name) {
        line.Add(u.NameColumn());
        line.Add(" ; ");
    }
    line.Add(u.equipment);
    // This space is written with or without a transport, giving "Tank ; " or "Tank (Truck) ; ".
    line.Add(' ');
    if (u.transport) {
        line.Add('(');
        line.Add(*u.transport);
        line.Add(") ");
    }
    line.Add("; ");
    line.Number(u.bars);
    line.Add(" bars ; ");
    line.Number(u.experience);
    line.Add(" exp. ; ");
    if (u.ability) {
        line.Add(*u.ability);
        line.Add(" ; ");
    } else {
        line.Add(kBlankColumn);
    }
    if (options.Nation) {
        if (u.nation) line.Add(*u.nation);
        line.Add(" ; ");
    }
    if (options.Overstr) {
        // Only strength above 10 is told: 10 leaves the column blank, 11 gives "11 str. ; ".
        if (u.strength <= 10) {
            line.Add(kBlankColumn);
        } else {
            line.Number(u.strength);
            line.Add(" str. ; ");
        }
    }
    if (options.Killed) {
        if (u.kills == 0) {
            line.Add(kBlankColumn);
        } else {
            line.Number(u.kills);
            line.Add(" killed ; ");
        }
    }
}

// Room for every piece but the texts: the mark, four numbers of at most 11
// characters and the fixed words, with some to spare.
constexpr std::size_t kFixedRoom = 160;

}  // namespace

std::string ClassicUnitLine(const RosterUnit& u, const Options& options) {
    // Counts the name and the nation even when their columns are off, so the sum may come out too
    // large but not too small.
    const std::size_t texts = u.NameColumn().size() + u.equipment.size() +
                              u.transport.value_or("").size() + u.ability.value_or("").size() +
                              u.nation.value_or("").size();
    char room[512];
    // Texts of up to 352 characters fit beside the 160 of fixed room; from 353 on the line is
    // built on the heap.
    if (texts + kFixedRoom <= sizeof room) {
        PieceWriter line(room);
        WriteUnitColumns(line, u, options);
        return std::string(room, line.end());
    }
    std::string line;
    line.reserve(texts + kFixedRoom);
    StringWriter writer(line);
    WriteUnitColumns(writer, u, options);
    return line;
}

void WriteClassicUnitList(const Roster& roster, const Options& options, ReportLines& report) {
    report.Clear();
    for (const ClassBlock& block : roster.classes) {
        report.Add("");
        if (options.Ezboard) report.Add(Concat({"[u]", block.header, "[/u]"}));
        else report.Add(block.header);
        for (const RosterUnit& unit : block.units) report.Add(ClassicUnitLine(unit, options));
    }
}

void WriteClassicSummary(const Roster& r, ReportLines& report) {
    using std::to_string;
    // Replaces the empty line above the first class header; the insert after it puts that gap back
    // below the head lines.
    report.Put(0, "Total army value " + to_string(r.armyValue) + " " + "Current prestige is " +
                      to_string(r.prestige));
    report.Insert(1, "");
    report.Add("");
    report.Add(CountsLine("Total killed:", r.kills));
    report.Add(CountsLine("Total lost:", r.losses));
    report.Add("");
    report.Add("BV " + to_string(r.tally.bv));
    report.Add("V " + to_string(r.tally.v));
    report.Add("TV " + to_string(r.tally.tv));
    report.Add("L " + to_string(r.tally.l));
    report.Insert(0, "Current scenario: " + r.scenarioTitle + "; VH prestige is " +
                         to_string(r.vhPrestige) + "; All hex prestige is " +
                         to_string(r.allHexPrestige));

    for (std::size_t k = 0; k < r.outcomes.size(); ++k) {
        const OutcomeRow& row = r.outcomes[k];
        std::string line;
        switch (row.next.kind) {
            case FollowingScenario::Kind::Loss: line = kRowTexts[k].loss; break;
            case FollowingScenario::Kind::Win: line = kRowTexts[k].win; break;
            case FollowingScenario::Kind::Scenario:
                line = kRowTexts[k].label + to_string(row.figure) + "; " + row.next.title +
                       "; cap " + to_string(row.next.cap);
                break;
        }
        // Each row goes in below the one before it and pushes the empty line and the class blocks
        // further down.
        report.Insert(2 + k, line);
    }
    // Lines 2 to 5 as they stand now: a title holding CR LF has moved them.
    for (std::size_t k = 0; k < r.outcomes.size(); ++k)
        report.Put(2 + k, report.Get(2 + k) + "; turn prestige: " + to_string(r.outcomes[k].turnPrestige));

    report.Add("");
    report.Add("* <- original core or experienced prototype");
    report.Add("*** <- inexperienced core or new prototype");
}

void WriteClassicChanges(const Comparison& c, ReportLines& report) {
    using std::to_string;
    const Standing& was = c.before;
    const Standing& now = c.after;
    report.Add("");
    report.Add("Changes since " + was.scenarioTitle + ", turn " + to_string(was.turn));
    report.Add("Now: " + now.scenarioTitle + ", turn " + to_string(now.turn));
    report.Add("Prestige " + to_string(was.prestige) + " -> " + to_string(now.prestige) + " (" +
               SignedNumber(now.prestige - was.prestige) + ") ; army value " +
               to_string(was.armyValue) + " -> " + to_string(now.armyValue) + " (" +
               SignedNumber(std::int64_t{now.armyValue} - was.armyValue) + ")");
    report.Add(CountsLine("Killed since:", CountDifferences(now.kills, was.kills)));
    report.Add(CountsLine("Lost since:", CountDifferences(now.losses, was.losses)));
    report.Add("Outcomes: " + MovedTalliesText(was.tally, now.tally, " ; "));
    for (const RosterUnit& u : c.joined) report.Add("Joined: " + UnitSummary(u));
    for (const RosterUnit& u : c.gone) report.Add("Gone: " + UnitSummary(u));
    for (const UnitChange& change : c.changed) {
        // The label is that of the later save, so a unit with new equipment appears as it is now.
        // A change of bars and experience reads like "label ; bars 2 -> 3 ; exp. 200 -> 310".
        std::string line(UnitLabel(change.after));
        for (UnitField f : change.fields) line += " ; " + ChangeText(change, f);
        report.Add(line);
    }
    // Units in c.unchanged are not listed, so without this line a period in which no unit changed
    // would end without a word on units.
    if (c.joined.empty() && c.gone.empty() && c.changed.empty()) report.Add("No unit changed.");
}

std::vector<std::string> WriteClassic(const Roster& roster, const Options& options,
                                      const Comparison* since) {
    ReportLines report;
    WriteClassicUnitList(roster, options, report);
    WriteClassicSummary(roster, report);
    if (since != nullptr) WriteClassicChanges(*since, report);
    return report.TakeLines();
}

}  // namespace rostermark
