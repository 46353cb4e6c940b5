/*
 * Turns units, their changed fields and tally differences into short plain texts that a report
 * writer places in its own layout. The functions keep no state and work from their arguments
 * alone, so they can be called in any order. The longer texts build on the shorter ones: a summary
 * starts from the unit's label, a change cell joins the field's text before and after, and the
 * moved tallies use the signed numbers.
 */
#include "report/change_texts.hpp"

#include "report/unit_columns.hpp"

namespace rostermark {

std::string_view UnitLabel(const RosterUnit& u) { return u.NameColumn(); }

std::string_view ReadWithText(const Comparison& changes) {
    if (!changes.earlierWithLaterGame) return "";
    return " (the earlier save is outside a game folder: read with this save's game files)";
}

std::string UnitSummary(const RosterUnit& u) {
    std::string text(UnitLabel(u));
    // Without an own name the label is already the equipment, so adding it again would show it
    // twice. Either way the equipment comes last here, and the transport's brackets follow it
    // directly.
    if (u.ownName) text.append(" ; ").append(u.equipment);
    if (u.transport) text.append(" (").append(*u.transport).append(")");
    return text.append(" ; ")
        .append(std::to_string(u.bars))
        .append(" bars ; ")
        .append(std::to_string(u.experience))
        .append(" exp.");
}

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
    // Ability leaves the switch by its break, so every path ends in a return.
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

std::string ChangeCell(const UnitChange& change, UnitField field) {
    // The change's own field list decides, the two values are not compared.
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

std::string MovedTalliesText(const Comparison& changes, std::string_view separator) {
    std::string text;
    // An empty text marks the first tally that moved, so skipped zeros leave no stray separator:
    // counts 1, 0, -2 give two entries, +1 and -2, with one separator between.
    for (const TallyCount& moved : changes.tallySince)
        if (moved.count != 0)
            text += Concat({text.empty() ? "" : separator, moved.label, " ", SignedNumber(moved.count)});
    return text.empty() ? "no change" : text;
}

}  // namespace rostermark
