/*
 * Turns units and their changes into plain strings that the report formats can then escape and lay
 * out. Fields are taken in the order of kUnitFields throughout, so rows built by different
 * functions line up under the same titles. The arrow and separators come from the caller, as
 * formats differ in them.
 */
#include "report/change_texts.hpp"

#include "report/unit_columns.hpp"

namespace rostermark {

std::string_view UnitLabel(const RosterUnit& u) { return u.NameColumn(); }

std::string ReadWithText(bool readWithLaterGame) {
    if (!readWithLaterGame) return {};
    return Concat({" (", kReadWithLaterGameNote, ")"});
}

std::string ReadWithWords(bool readWithLaterGame) {
    if (!readWithLaterGame) return {};
    return Concat({" (", Tr(kReadWithLaterGameNote), ")"});
}

// The equipment is added only after an own name, because without one the label already is the
// equipment.
std::string UnitSummary(const RosterUnit& u) {
    std::string text(UnitLabel(u));
    if (u.ownName) text.append(" ; ").append(u.equipment);
    if (u.transport) text.append(" (").append(*u.transport).append(")");
    return text.append(" ; ")
        .append(std::to_string(u.bars))
        .append(" bars ; ")
        .append(std::to_string(u.experience))
        .append(" exp.");
}

std::string FieldText(const RosterUnit& u, UnitField field) { return ValueText(ColumnOf(field).value(u), "none"); }

std::string_view FieldTitle(UnitField field) { return ColumnOf(field).title; }

// Gives one entry per field, changed or not, so an entry's position matches its column. Unchanged
// fields keep empty texts, which ChangeCell turns into an empty cell.
std::vector<FieldChange> FieldChanges(const UnitChange& change) {
    std::vector<FieldChange> fields;
    fields.reserve(kUnitFields.size());
    for (UnitField f : kUnitFields) {
        FieldChange field{ColumnOf(f), false, {}, {}};
        for (UnitField changed : change.fields)
            if (changed == f) {
                field.changed = true;
                field.before = FieldText(change.before, f);
                field.after = FieldText(change.after, f);
            }
        fields.push_back(std::move(field));
    }
    return fields;
}

std::string ChangeCell(const FieldChange& field, std::string_view arrow) {
    if (!field.changed) return {};
    return Concat({field.before, arrow, field.after});
}

std::vector<std::string> ListedCells(const RosterUnit& u) {
    std::vector<std::string> cells = {std::string(UnitLabel(u))};
    // Uses CellText, not FieldText, so a missing value is blank here where FieldText would say
    // "none".
    for (UnitField f : kUnitFields) cells.push_back(CellText(u, ColumnOf(f).column));
    return cells;
}

std::string FigureChangeText(const ChangeFigure& f, std::string_view arrow) {
    return Concat({std::to_string(f.before), arrow, std::to_string(f.after), " (", SignedNumber(f.after - f.before),
                   ")"});
}

std::string SignedNumber(std::int64_t n) {
    std::string text = std::to_string(n);
    // Negative numbers already carry their sign from to_string, and zero gets none.
    if (n > 0) text.insert(text.begin(), '+');
    return text;
}

std::string MovedTalliesText(std::span<const TallyCount> tally, std::string_view separator,
                             std::string_view none) {
    std::string text;
    for (const TallyCount& moved : tally)
        if (moved.count != 0)
            text += Concat({text.empty() ? "" : separator, moved.label, " ", SignedNumber(moved.count)});
    return text.empty() ? std::string(none) : text;
}

}  // namespace rostermark
