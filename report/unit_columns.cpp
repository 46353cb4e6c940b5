/*
 * Turns the rows of kUnitColumns into table columns and cell texts: a row's own fields decide
 * whether it shows, and its cell function supplies the value that ValueText words.
 */
#include "report/unit_columns.hpp"

namespace rostermark {

const TableColumn& ColumnOf(UnitField field) {
    for (const TableColumn& c : kUnitColumns)
        if (c.change == field) return c;
    return ColumnOf(UnitColumn::Ability);  // every field has its row
}

std::vector<TableColumn> TableColumns(const Options& options) {
    std::vector<TableColumn> columns;
    for (const TableColumn& c : kUnitColumns) {
        // Mark, EquipmentId and TransportId are ShownBy::Always, so without this test they would
        // enter every table.
        if (c.title.empty()) continue;
        bool shown = true;
        switch (c.shownBy) {
            case ShownBy::Always: break;
            case ShownBy::Name: shown = options.Name; break;
            case ShownBy::Nation: shown = options.Nation; break;
            case ShownBy::Overstr: shown = options.Overstr; break;
            case ShownBy::Killed: shown = options.Killed; break;
        }
        if (shown) columns.push_back(c);
    }
    return columns;
}

std::string ValueText(const FactValue& value, std::string_view none) {
    switch (value.kind) {
        case FactValue::Kind::Text: return std::string(value.text);
        case FactValue::Kind::Number: return std::to_string(value.number);
        case FactValue::Kind::None: break;
    }
    return std::string(none);
}

// Reads the row's cell, not its value: strength 10 gives an empty text here, 11 gives "11".
std::string CellText(const RosterUnit& unit, UnitColumn column) { return ValueText(ColumnOf(column).cell(unit)); }

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    // Reserving the summed size first keeps the appends below from reallocating.
    text.reserve(size);
    for (std::string_view part : parts) text += part;
    return text;
}

}  // namespace rostermark
