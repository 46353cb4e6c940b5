// The csv format, for spreadsheets and scripts: a header row, then one row
// per listed unit with every column whatever the options say. RFC 4180
// quoting through CsvField; UTF-8 with a byte-order mark in front, which is
// how spreadsheets tell UTF-8 from the local code page.

#include <string>

#include "report/escape.hpp"
#include "report/labels.hpp"
#include "report/table_cells.hpp"
#include "report/writers.hpp"

namespace rostermark {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader =
    "class,mark,name,equipment,equipment id,transport,transport id,bars,experience,ability,"
    "nation,strength,kills";
constexpr std::string_view kChangeHeader =
    ",change,earlier equipment,earlier bars,earlier experience,earlier strength,earlier kills";

std::string Row(const std::string& unitClass, const RosterUnit& u) {
    using std::to_string;
    std::string row = unitClass;
    row += ',';
    row += MarkText(u.mark);
    row += ',' + CsvField(u.ownName.value_or(std::string()));
    row += ',' + CsvField(u.equipment);
    row += ',' + to_string(u.equipmentId);
    row += ',' + CsvField(u.transport.value_or(std::string()));
    row += ',' + to_string(u.transportId);
    row += ',' + to_string(u.bars);
    row += ',' + to_string(u.experience);
    row += ',' + CsvField(u.ability.value_or(std::string()));
    row += ',' + CsvField(u.nation.value_or(std::string()));
    row += ',' + to_string(u.strength);
    row += ',' + to_string(u.kills);
    return row;
}

// The change columns: what happened, and the unit's values in the earlier save.
std::string ChangeColumns(std::string_view change, const RosterUnit* earlier) {
    using std::to_string;
    std::string columns = Concat({",", change});
    if (earlier == nullptr) return columns + ",,,,,";
    columns += ',' + CsvField(earlier->equipment);
    columns += ',' + to_string(earlier->bars);
    columns += ',' + to_string(earlier->experience);
    columns += ',' + to_string(earlier->strength);
    columns += ',' + to_string(earlier->kills);
    return columns;
}

// What became of the later save's unit in `slot`, and what it was before.
std::pair<std::string_view, const RosterUnit*> ChangeOf(const Comparison& c, std::size_t slot) {
    for (const UnitChange& change : c.changed)
        if (change.after.slot == slot) return {"changed", &change.before};
    for (const UnitChange& same : c.unchanged)
        if (same.after.slot == slot) return {"", &same.before};
    return {"joined", nullptr};
}

}  // namespace

std::vector<std::string> WriteCsv(const Roster& roster, const Comparison* since) {
    std::vector<std::string> lines;
    lines.reserve(roster.unitCount() + 1 + (since != nullptr ? since->gone.size() : 0));
    lines.push_back(Concat({kByteOrderMark, kHeader, since != nullptr ? kChangeHeader : ""}));
    for (const ClassBlock& block : roster.classes) {
        const std::string unitClass = CsvField(block.header);
        for (const RosterUnit& u : block.units) {
            std::string row = Row(unitClass, u);
            if (since != nullptr) {
                const auto [change, earlier] = ChangeOf(*since, u.slot);
                row += ChangeColumns(change, earlier);
            }
            lines.push_back(std::move(row));
        }
    }
    if (since != nullptr)
        for (const RosterUnit& u : since->gone) {
            const std::string unitClass =
                CsvField(ClassHeader(ClassOrder[static_cast<std::size_t>(u.unitClass)]));
            lines.push_back(Row(unitClass, u) + ChangeColumns("gone", &u));
        }
    return lines;
}

}  // namespace rostermark
