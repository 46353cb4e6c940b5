// The csv format, for spreadsheets and scripts: a header row, then one row
// per listed unit with every column whatever the options say. RFC 4180
// quoting through CsvField; UTF-8 with a byte-order mark in front, which is
// how spreadsheets tell UTF-8 from the local code page.

#include <string>

#include "report/escape.hpp"
#include "report/writers.hpp"

namespace rostermark {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader =
    "class,mark,name,equipment,equipment id,transport,transport id,bars,experience,ability,"
    "nation,strength,kills";

}  // namespace

std::vector<std::string> WriteCsv(const Roster& roster) {
    using std::to_string;
    std::vector<std::string> lines;
    lines.reserve(roster.unitCount() + 1);
    lines.push_back(std::string(kByteOrderMark) + std::string(kHeader));
    for (const ClassBlock& block : roster.classes) {
        const std::string unitClass = CsvField(block.header);
        for (const RosterUnit& u : block.units) {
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
            lines.push_back(std::move(row));
        }
    }
    return lines;
}

}  // namespace rostermark
