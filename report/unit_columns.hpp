#pragma once
// A unit's facts, listed once: every column a unit has in some format, in
// the order the formats write them, with its keys in data, its title in the
// tables, whether it is a number, when its cell is left blank, and its
// value. The tables of every format, the classic line, CSV, both JSON
// documents (the report's and the history's) and the texts of the changes
// iterate this list; adding a fact to the unit is a row here.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/comparison.hpp"
#include "report/roster.hpp"
#include "platform/translation.hpp"

namespace rostermark {

enum class UnitColumn {
    Mark,
    Name,
    Equipment,
    EquipmentId,
    Transport,
    TransportId,
    Bars,
    Experience,
    Ability,
    Nation,
    Strength,
    Kills
};

// One fact of a unit: a number, a text (the roster's, which it views), or
// nothing (no own name, no transport, no leader, a failed lookup).
struct FactValue {
    enum class Kind : std::uint8_t { None, Text, Number };
    Kind kind = Kind::None;
    std::string_view text;
    std::int64_t number = 0;

    static constexpr FactValue Text(std::string_view text) { return {Kind::Text, text, 0}; }
    static constexpr FactValue Number(std::int64_t n) { return {Kind::Number, {}, n}; }
    static constexpr FactValue TextOrNone(const std::optional<std::string_view>& text) {
        return text ? Text(*text) : FactValue{};
    }
    bool isNone() const { return kind == Kind::None; }
};

// Which option shows a column of the tables; the others always show.
enum class ShownBy : std::uint8_t { Always, Name, Nation, Overstr, Killed };

struct TableColumn {
    UnitColumn column;
    std::string_view key;         // in the report's JSON, and the tables' style class: "equipmentId"
    std::string_view csvKey;      // in the head of CSV: "equipment id"
    std::string_view historyKey;  // in each state of the history's JSON; none: not there
    std::string_view title;       // in the head of a table: "Exp."; none: not a column of the tables
    bool numeric;                 // a number: right-aligned in a table
    bool blankable;               // the tables may leave its cell blank
    ShownBy shownBy;
    std::optional<UnitField> change;  // what a change of it is told as; none: not compared
    std::string_view unitWord;        // after the number on a classic line: " bars"
    std::string_view changeWord;      // before "2 -> 3" on a classic change line: "bars "
    bool earlierInCsv;                // CSV gives its value in the earlier save ("earlier bars")
    // Its value, as data gives it.
    FactValue (*value)(const RosterUnit& unit);
    // What its cell in a table shows: none for a blank cell (no transport, no
    // leader, strength not above 10, no kills). The name column shows the
    // own name, else the equipment's name.
    FactValue (*cell)(const RosterUnit& unit);
};

namespace unit_facts {

using V = FactValue;
inline V Mark(const RosterUnit& u) { return V::Text(MarkText(u.mark)); }
inline V OwnName(const RosterUnit& u) { return V::TextOrNone(u.ownName); }
inline V NameCell(const RosterUnit& u) { return V::Text(u.NameColumn()); }
inline V Equipment(const RosterUnit& u) { return V::Text(u.equipment); }
inline V EquipmentId(const RosterUnit& u) { return V::Number(u.equipmentId); }
inline V Transport(const RosterUnit& u) { return V::TextOrNone(u.transport); }
inline V TransportId(const RosterUnit& u) { return V::Number(u.transportId); }
inline V Bars(const RosterUnit& u) { return V::Number(u.bars); }
inline V Experience(const RosterUnit& u) { return V::Number(u.experience); }
inline V Ability(const RosterUnit& u) { return V::TextOrNone(u.ability); }
inline V Nation(const RosterUnit& u) { return V::TextOrNone(u.nation); }
inline V NationCell(const RosterUnit& u) { return V::Text(u.nation.value_or("")); }
inline V Strength(const RosterUnit& u) { return V::Number(u.strength); }
inline V StrengthCell(const RosterUnit& u) { return u.strength <= 10 ? V{} : V::Number(u.strength); }
inline V Kills(const RosterUnit& u) { return V::Number(u.kills); }
inline V KillsCell(const RosterUnit& u) { return u.kills == 0 ? V{} : V::Number(u.kills); }
inline V NoCell(const RosterUnit&) { return {}; }

}  // namespace unit_facts

inline constexpr std::array<TableColumn, 12> kUnitColumns = {{
    // column, key, csvKey, historyKey, title, numeric, blankable, shownBy, change, unitWord, changeWord,
    // earlierInCsv, value, cell
    {UnitColumn::Mark, "mark", "mark", "", "", false, false, ShownBy::Always, std::nullopt, "", "", false,
     unit_facts::Mark, unit_facts::NoCell},
    {UnitColumn::Name, "name", "name", "", TrMark("Name"), false, false, ShownBy::Name, std::nullopt, "", "", false,
     unit_facts::OwnName, unit_facts::NameCell},
    {UnitColumn::Equipment, "equipment", "equipment", "equipment", TrMark("Equipment"), false, false, ShownBy::Always,
     UnitField::Equipment, "", "", true, unit_facts::Equipment, unit_facts::Equipment},
    {UnitColumn::EquipmentId, "equipmentId", "equipment id", "equipmentId", "", true, false, ShownBy::Always,
     std::nullopt, "", "", false, unit_facts::EquipmentId, unit_facts::NoCell},
    {UnitColumn::Transport, "transport", "transport", "", TrMark("Transport"), false, true, ShownBy::Always,
     UnitField::Transport, "", "transport ", false, unit_facts::Transport, unit_facts::Transport},
    {UnitColumn::TransportId, "transportId", "transport id", "", "", true, false, ShownBy::Always, std::nullopt, "",
     "", false, unit_facts::TransportId, unit_facts::NoCell},
    {UnitColumn::Bars, "bars", "bars", "bars", TrMark("Bars"), true, false, ShownBy::Always, UnitField::Bars, " bars",
     "bars ", true, unit_facts::Bars, unit_facts::Bars},
    {UnitColumn::Experience, "experience", "experience", "experience", TrMark("Exp."), true, false, ShownBy::Always,
     UnitField::Experience, " exp.", "exp. ", true, unit_facts::Experience, unit_facts::Experience},
    {UnitColumn::Ability, "ability", "ability", "", TrMark("Ability"), false, true, ShownBy::Always, UnitField::Ability, "",
     "ability ", false, unit_facts::Ability, unit_facts::Ability},
    {UnitColumn::Nation, "nation", "nation", "", TrMark("Nation"), false, false, ShownBy::Nation, std::nullopt, "", "", false,
     unit_facts::Nation, unit_facts::NationCell},
    {UnitColumn::Strength, "strength", "strength", "strength", TrMark("Str."), true, true, ShownBy::Overstr,
     UnitField::Strength, " str.", "str. ", true, unit_facts::Strength, unit_facts::StrengthCell},
    {UnitColumn::Kills, "kills", "kills", "kills", TrMark("Kills"), true, true, ShownBy::Killed, UnitField::Kills,
     " killed", "killed ", true, unit_facts::Kills, unit_facts::KillsCell},
}};

static_assert([] {
    for (std::size_t i = 0; i < kUnitColumns.size(); ++i)
        if (static_cast<std::size_t>(kUnitColumns[i].column) != i) return false;
    return true;
}(), "the rows are in the order of UnitColumn");

// The row of a column, and of a field the changes tell.
constexpr const TableColumn& ColumnOf(UnitColumn column) { return kUnitColumns[static_cast<std::size_t>(column)]; }
const TableColumn& ColumnOf(UnitField field);

// The columns of the tables the options show: Name, Nation, Overstr and
// Killed add theirs; Equipment, Transport, Bars, Experience and Ability are
// always there.
std::vector<TableColumn> TableColumns(const Options& options);

// A cell without a value. A table leaves it empty; a classic line leaves its
// column blank.
inline bool IsBlank(const RosterUnit& unit, UnitColumn column) { return ColumnOf(column).cell(unit).isNone(); }

// A value's text: a text as the roster holds it, a number in decimal,
// `none` for nothing.
std::string ValueText(const FactValue& value, std::string_view none = {});

// The cell's text: game texts as the roster holds them, numbers in decimal,
// nothing for a blank cell.
std::string CellText(const RosterUnit& unit, UnitColumn column);

// The parts joined. The writers build their lines with it rather than with
// chains that start with a literal, which GCC 12 misreads as overlapping
// copies (-Wrestrict) when it inlines them.
std::string Concat(std::initializer_list<std::string_view> parts);

}  // namespace rostermark
