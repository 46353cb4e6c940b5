// The csv format, for spreadsheets and scripts: a header row, then one row
// per listed unit with every column whatever the options say. RFC 4180
// quoting through CsvField; UTF-8 with a byte-order mark in front, which is
// how spreadsheets tell UTF-8 from the local code page.

#include <string>

#include "report/document.hpp"
#include "report/escape.hpp"
#include "report/formats.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

namespace {

constexpr std::string_view kHeader =
    "class,mark,name,equipment,equipment id,transport,transport id,bars,experience,ability,"
    "nation,strength,kills";
constexpr std::string_view kChangeHeader =
    ",change,earlier equipment,earlier bars,earlier experience,earlier strength,earlier kills";

std::string Row(const RosterUnit& u) {
    using std::to_string;
    std::string row = CsvField(u.classHeader);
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

// With changes, the units that are gone come last as rows of their own.
class Csv final : public ReportWriter {
public:
    void Begin(const Roster& roster, std::span<const TableColumn>, bool withChanges) override {
        lines_.reserve(roster.unitCount() + 1);
        lines_.push_back(Concat({kByteOrderMark, kHeader, withChanges ? kChangeHeader : ""}));
    }

    void Unit(const RosterUnit& u, const UnitFate& fate) override {
        std::string row = Row(u);
        switch (fate.kind) {
            case UnitFate::Kind::None: break;
            case UnitFate::Kind::Joined: row += ChangeColumns("joined", nullptr); break;
            case UnitFate::Kind::Changed: row += ChangeColumns("changed", fate.before); break;
            case UnitFate::Kind::Unchanged: row += ChangeColumns("", fate.before); break;
        }
        lines_.push_back(std::move(row));
    }

    void Units(UnitList list, std::string_view, const std::vector<RosterUnit>& units) override {
        if (list != UnitList::Gone) return;  // the joined ones are rows of their own already
        for (const RosterUnit& u : units) lines_.push_back(Row(u) + ChangeColumns("gone", &u));
    }
};

}  // namespace

std::unique_ptr<ReportWriter> CsvWriter(const Options&) { return std::make_unique<Csv>(); }

// A block of rows per section: its title alone, its head, its rows, and an
// empty line between blocks; the title and notes of the document first.
std::vector<std::string> CsvDocument(const Document& d, const Options&) {
    std::vector<std::string> lines;
    lines.push_back(Concat({kByteOrderMark, CsvField(d.title)}));
    for (const std::string& note : d.notes) lines.push_back(CsvField(note));
    const auto row = [](const std::vector<std::string_view>& cells) {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) line += Concat({c > 0 ? "," : "", CsvField(cells[c])});
        return line;
    };
    for (const DocumentSection& section : d.sections) {
        lines.emplace_back();
        lines.push_back(CsvField(section.title));
        for (const std::string& note : section.notes) lines.push_back(CsvField(note));
        if (section.columns.empty()) continue;
        std::vector<std::string_view> head;
        for (const DocumentColumn& column : section.columns) head.push_back(column.title);
        lines.push_back(row(head));
        for (const auto& cells : section.rows) lines.push_back(row(cells));
    }
    return lines;
}

}  // namespace rostermark
