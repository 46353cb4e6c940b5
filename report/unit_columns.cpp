/*
 * Chooses the unit columns from the shared table and gives the text of each cell, with IsBlank
 * deciding first whether there is a value at all.
 */
#include "report/unit_columns.hpp"

namespace rostermark {

std::vector<TableColumn> TableColumns(const Options& options) {
    std::vector<TableColumn> columns;
    for (const TableColumn& c : kUnitColumns) {
        // A column not named here has no option and is shown, so a new optional column needs its
        // own branch.
        const bool shown = c.column == UnitColumn::Name       ? options.Name
                           : c.column == UnitColumn::Nation   ? options.Nation
                           : c.column == UnitColumn::Strength ? options.Overstr
                           : c.column == UnitColumn::Kills    ? options.Killed
                                                              : true;
        if (shown) columns.push_back(c);
    }
    return columns;
}

std::string CellText(const RosterUnit& unit, UnitColumn column) {
    // Must come before the switch: the transport and ability cases dereference their optionals,
    // which is undefined when they are empty.
    if (IsBlank(unit, column)) return {};
    switch (column) {
        case UnitColumn::Name: return std::string(unit.NameColumn());
        case UnitColumn::Equipment: return std::string(unit.equipment);
        case UnitColumn::Transport: return std::string(*unit.transport);
        case UnitColumn::Bars: return std::to_string(unit.bars);
        case UnitColumn::Experience: return std::to_string(unit.experience);
        case UnitColumn::Ability: return std::string(*unit.ability);
        // IsBlank does not cover the nation, so a missing one is turned into empty text here.
        case UnitColumn::Nation: return std::string(unit.nation.value_or(""));
        case UnitColumn::Strength: return std::to_string(unit.strength);
        case UnitColumn::Kills: return std::to_string(unit.kills);
    }
    return {};
}

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    // One reservation for the whole length spares reallocation while the parts are appended.
    text.reserve(size);
    for (std::string_view part : parts) text += part;
    return text;
}

}  // namespace rostermark
