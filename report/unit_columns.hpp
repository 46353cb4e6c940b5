#pragma once
// The unit columns of every format, in the classic report's order, and the
// one set of rules for what a unit's cell holds before a format writes and
// escapes it.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "report/roster.hpp"

namespace rostermark {

enum class UnitColumn { Name, Equipment, Transport, Bars, Experience, Ability, Nation, Strength, Kills };

struct TableColumn {
    UnitColumn column;
    std::string_view key;       // "name", "equipment", ...: for style sheets
    std::string_view title;     // "Name", "Equipment", ...
    bool numeric;               // right-aligned
    bool blankable;             // may have no value (IsBlank)
};

inline constexpr std::array<TableColumn, 9> kUnitColumns = {{
    {UnitColumn::Name, "name", "Name", false, false},
    {UnitColumn::Equipment, "equipment", "Equipment", false, false},
    {UnitColumn::Transport, "transport", "Transport", false, true},
    {UnitColumn::Bars, "bars", "Bars", true, false},
    {UnitColumn::Experience, "experience", "Exp.", true, false},
    {UnitColumn::Ability, "ability", "Ability", false, true},
    {UnitColumn::Nation, "nation", "Nation", false, false},
    {UnitColumn::Strength, "strength", "Str.", true, true},
    {UnitColumn::Kills, "kills", "Kills", true, true},
}};

// The columns the options show: Name, Nation, Overstr and Killed add theirs;
// Equipment, Transport, Bars, Experience and Ability are always there.
std::vector<TableColumn> TableColumns(const Options& options);

// A cell without a value: no transport, no leader, strength not above 10, no
// kills. A table leaves it empty; a classic line leaves its column blank.
inline bool IsBlank(const RosterUnit& unit, UnitColumn column) {
    switch (column) {
        case UnitColumn::Transport: return !unit.transport;
        case UnitColumn::Ability: return !unit.ability;
        case UnitColumn::Strength: return unit.strength <= 10;
        case UnitColumn::Kills: return unit.kills == 0;
        default: return false;
    }
}

// The cell's text: game texts as the roster holds them, numbers in decimal,
// nothing for a blank cell. The name column shows the own name, else the
// equipment's name.
std::string CellText(const RosterUnit& unit, UnitColumn column);

// The parts joined. The writers build their lines with it rather than with
// chains that start with a literal, which GCC 12 misreads as overlapping
// copies (-Wrestrict) when it inlines them.
std::string Concat(std::initializer_list<std::string_view> parts);

}  // namespace rostermark
