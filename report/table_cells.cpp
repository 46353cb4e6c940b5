#include "report/table_cells.hpp"

namespace rostermark {

std::vector<TableColumn> TableColumns(const Options& options) {
    std::vector<TableColumn> columns;
    if (options.Name) columns.push_back({UnitColumn::Name, "name", "Name", false});
    columns.push_back({UnitColumn::Equipment, "equipment", "Equipment", false});
    columns.push_back({UnitColumn::Transport, "transport", "Transport", false});
    columns.push_back({UnitColumn::Bars, "bars", "Bars", true});
    columns.push_back({UnitColumn::Experience, "experience", "Exp.", true});
    columns.push_back({UnitColumn::Ability, "ability", "Ability", false});
    if (options.Nation) columns.push_back({UnitColumn::Nation, "nation", "Nation", false});
    if (options.Overstr) columns.push_back({UnitColumn::Strength, "strength", "Str.", true});
    if (options.Killed) columns.push_back({UnitColumn::Kills, "kills", "Kills", true});
    return columns;
}

std::string CellText(const RosterUnit& unit, UnitColumn column) {
    switch (column) {
        case UnitColumn::Name: return unit.NameColumn();
        case UnitColumn::Equipment: return unit.equipment;
        case UnitColumn::Transport: return unit.transport.value_or(std::string());
        case UnitColumn::Bars: return std::to_string(unit.bars);
        case UnitColumn::Experience: return std::to_string(unit.experience);
        case UnitColumn::Ability: return unit.ability.value_or(std::string());
        case UnitColumn::Nation: return unit.nation.value_or(std::string());
        case UnitColumn::Strength: return unit.strength > 10 ? std::to_string(unit.strength) : "";
        case UnitColumn::Kills: return unit.kills != 0 ? std::to_string(unit.kills) : "";
    }
    return {};
}

std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text += part;
    return text;
}

std::string_view NextText(const FollowingScenario& next) {
    switch (next.kind) {
        case FollowingScenario::Kind::Scenario: return next.title;
        case FollowingScenario::Kind::Win: return "Win";
        case FollowingScenario::Kind::Loss: break;
    }
    return "Loss";
}

}  // namespace rostermark
