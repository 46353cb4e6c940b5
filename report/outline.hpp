#pragma once
// The report's outline: its parts in the order every format tells them, and
// the one walk over a roster (and the changes since an earlier save) that
// hands each part to a format's writer. A writer supplies only how a part
// looks in its syntax, escaping the game's texts as that syntax needs; it is
// handed every fact it writes and looks nothing up, so every format tells the
// same facts in the same order.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "report/comparison.hpp"
#include "report/output.hpp"
#include "report/roster.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

// A figure of the summary: its label in the reports and its key in data.
struct SummaryFact {
    std::string_view label;  // "VH prestige"
    std::string_view key;    // "vhPrestige"
    std::int64_t value = 0;
};

// What became of a unit of the later save since the earlier one.
struct UnitFate {
    enum class Kind { None, Joined, Changed, Unchanged };
    Kind kind = Kind::None;            // None: no earlier save compared
    const RosterUnit* before = nullptr;  // Changed and Unchanged: the unit then
};

enum class UnitList { Joined, Gone };

// A figure of the changes: what it was in the earlier save and is now.
struct ChangeFigure {
    std::string_view label;  // "Army value"
    std::string_view key;    // "armyValue"
    std::int64_t before = 0;
    std::int64_t after = 0;
};

// The head of the changes: where the two saves stand, and what moved
// between them.
struct ChangesHead {
    const Standing& since;  // the earlier save
    const Standing& now;
    // The earlier save lay outside a game folder and was read with this
    // save's game files; the heading says so.
    bool readWithLaterGame = false;
    std::span<const ChangeFigure> figures;  // prestige, army value
    const std::array<std::int32_t, 8>& killed;
    const std::array<std::int32_t, 8>& lost;
    std::span<const TallyCount> tally;  // every tally's count since, moved or not
    // What the charts of the changes are drawn from, in the formats that
    // carry them.
    const Comparison& comparison;
};

// One field of a changed unit, in the order the changes tell them.
struct FieldChange {
    const TableColumn& field;
    bool changed = false;
    std::string before;  // its text in the earlier save ("none" for no transport), when changed
    std::string after;
};

// A unit that changed: how the changes name it, each field the changes tell
// (changed or not) and the unit in both saves, for data.
struct ChangedUnit {
    std::string_view label;
    std::span<const FieldChange> fields;
    const UnitChange& change;
};

// A unit that joined or is gone: the unit, and its line in the lists.
struct ListedUnit {
    const RosterUnit& unit;
    std::string summary;  // "KV-1 (captured) ; 0 bars ; 0 exp."
};

// A format's side of the walk. Every part has a default that writes nothing,
// so that a format writes only the parts it tells.
class ReportWriter {
public:
    virtual ~ReportWriter() = default;

    // Before any part, what a format must know first: the roster (the title
    // of a page, the widths of columns padded across the whole report), the
    // unit columns the options show, and whether the changes follow.
    virtual void Begin(const Roster& roster, std::span<const TableColumn> columns, bool withChanges);
    // The current scenario, the figures of its map (VH prestige, All hex
    // prestige) and those of the army (Total army value, Current prestige).
    virtual void Summary(const Standing& standing, std::span<const SummaryFact> map,
                         std::span<const SummaryFact> army);
    virtual void BeginOutcomes();
    virtual void Outcome(const OutcomeRow& row);
    virtual void EndOutcomes();
    virtual void BeginUnits();
    virtual void BeginClass(const ClassBlock& block);
    virtual void Unit(const RosterUnit& unit, const UnitFate& fate);
    virtual void EndClass(const ClassBlock& block);
    virtual void EndUnits();
    virtual void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses);
    virtual void Tally(std::span<const TallyCount> tally);
    virtual void Legend(std::span<const LegendEntry> legend);
    // The changes: where the saves stood, the figures and counts since, and
    // then the changed units, those that joined and those that are gone
    // (each only when there are some), or that no unit changed.
    virtual void BeginChanges(const ChangesHead& head);
    virtual void BeginChanged();
    virtual void Changed(const ChangedUnit& unit);
    virtual void EndChanged();
    virtual void Units(UnitList list, std::string_view title, std::span<const ListedUnit> units);
    virtual void NoUnitChanged();
    virtual void EndChanges();
    // A roster without units: the whole report in place of every part
    // (by default the line "No core units").
    virtual void NoCoreUnits();

    // After the last part: what was written (by default the lines, as text).
    virtual ReportOutput Finish();

protected:
    std::vector<std::string> lines_;
    // The line of lines_ that heads the changes, once written.
    std::optional<std::size_t> changesAt_;
};

// Walks the parts in order over `roster` (with the changes since an earlier
// save when `changes` is given), calling `writer` for each, and returns what
// it wrote.
ReportOutput WriteOutline(const Roster& roster, const Options& options, const Comparison* changes,
                          ReportWriter& writer);

}  // namespace rostermark
