/*
 * Turns roster units, campaign outcomes and the differences between two saves into plain text for
 * the table formats. TableColumns chooses the columns and CellText fills them, leaving some values
 * blank, while FieldText spells out every value for the change listings. ChangeCell and
 * MovedTalliesText build on the smaller helpers here, and no function keeps state between calls.
 */
#include "report/table_cells.hpp"

namespace rostermark {

// The order of the pushes is the order of the columns. With all four options off five columns
// remain; with Killed alone, Kills follows Ability as the sixth.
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

// Returns a string of its own, so the cell does not depend on the unit's views afterwards.
// Strength 10 gives an empty cell and 11 gives "11".
std::string CellText(const RosterUnit& unit, UnitColumn column) {
    switch (column) {
        case UnitColumn::Name: return std::string(unit.NameColumn());
        case UnitColumn::Equipment: return std::string(unit.equipment);
        case UnitColumn::Transport: return std::string(unit.transport.value_or(""));
        case UnitColumn::Bars: return std::to_string(unit.bars);
        case UnitColumn::Experience: return std::to_string(unit.experience);
        case UnitColumn::Ability: return std::string(unit.ability.value_or(""));
        case UnitColumn::Nation: return std::string(unit.nation.value_or(""));
        case UnitColumn::Strength: return unit.strength > 10 ? std::to_string(unit.strength) : "";
        case UnitColumn::Kills: return unit.kills != 0 ? std::to_string(unit.kills) : "";
    }
    return {};
}

// Adding up the sizes first lets the text be reserved once instead of growing with each part. The
// parts need to stay valid only during the call.
std::string Concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text += part;
    return text;
}

// Any kind other than Scenario or Win ends at the final return and reads "Loss".
std::string_view NextText(const FollowingScenario& next) {
    switch (next.kind) {
        case FollowingScenario::Kind::Scenario: return next.title;
        case FollowingScenario::Kind::Win: return "Win";
        case FollowingScenario::Kind::Loss: break;
    }
    return "Loss";
}

std::string_view UnitLabel(const RosterUnit& u) { return u.NameColumn(); }

std::string UnitSummary(const RosterUnit& u) {
    std::string text(UnitLabel(u));
    // Without an own name the label is already the equipment's name, so adding it again would show
    // it twice.
    if (u.ownName) text.append(" ; ").append(u.equipment);
    if (u.transport) text.append(" (").append(*u.transport).append(")");
    return text.append(" ; ")
        .append(std::to_string(u.bars))
        .append(" bars ; ")
        .append(std::to_string(u.experience))
        .append(" exp.");
}

// Unlike CellText, this shows strength of 10 or less and zero kills as numbers, so that both sides
// of a change such as "0 -> 3" have text.
std::string FieldText(const RosterUnit& u, UnitField field) {
    switch (field) {
        case UnitField::Equipment: return std::string(u.equipment);
        case UnitField::Transport: return std::string(u.transport.value_or("none"));
        case UnitField::Bars: return std::to_string(u.bars);
        case UnitField::Experience: return std::to_string(u.experience);
        case UnitField::Strength: return std::to_string(u.strength);
        case UnitField::Kills: return std::to_string(u.kills);
        case UnitField::Ability: break;
    }
    return std::string(u.ability.value_or("none"));
}

std::string_view FieldTitle(UnitField field) {
    switch (field) {
        case UnitField::Equipment: return "Equipment";
        case UnitField::Transport: return "Transport";
        case UnitField::Bars: return "Bars";
        case UnitField::Experience: return "Exp.";
        case UnitField::Strength: return "Str.";
        case UnitField::Kills: return "Kills";
        case UnitField::Ability: break;
    }
    return "Ability";
}

// Relies on the field list in the change and does not compare the two units itself. The temporary
// strings from FieldText live until Concat has returned, so the views of them stay valid.
std::string ChangeCell(const UnitChange& change, UnitField field) {
    for (UnitField f : change.fields)
        if (f == field)
            return Concat({FieldText(change.before, field), " -> ", FieldText(change.after, field)});
    return {};
}

std::string SignedNumber(std::int64_t n) {
    std::string text = std::to_string(n);
    // A negative number already has its sign from to_string, and zero stays bare.
    if (n > 0) text.insert(text.begin(), '+');
    return text;
}

std::array<std::int32_t, 8> CountDifferences(const std::array<std::int32_t, 8>& after,
                                             const std::array<std::int32_t, 8>& before) {
    std::array<std::int32_t, 8> d{};
    // Subtracting as unsigned keeps overflow defined: -2147483648 minus 1 wraps to 2147483647.
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(after[i]) -
                                         static_cast<std::uint32_t>(before[i]));
    return d;
}

std::vector<TallyMove> MovedTallies(const Tallies& before, const Tallies& after) {
    std::vector<TallyMove> moved;
    // Tallies going from V 2 and L 5 to V 3 and L 3, with the others equal, leave V with 1 and L
    // with -2.
    const std::array<TallyMove, 4> all = {{{"BV", after.bv - before.bv},
                                           {"V", after.v - before.v},
                                           {"TV", after.tv - before.tv},
                                           {"L", after.l - before.l}}};
    for (const TallyMove& m : all)
        if (m.difference != 0) moved.push_back(m);
    return moved;
}

std::string MovedTalliesText(const Tallies& before, const Tallies& after,
                             std::string_view separator) {
    std::string text;
    // Each piece holds at least a label and a number, so the text is empty only before the first
    // one, which therefore gets no separator. With ", " the moves V 1 and L -2 become "V +1, L
    // -2". Text still empty after the loop means that nothing moved.
    for (const TallyMove& m : MovedTallies(before, after))
        text += Concat({text.empty() ? "" : separator, m.label, " ", SignedNumber(m.difference)});
    return text.empty() ? "no change" : text;
}

}  // namespace rostermark
