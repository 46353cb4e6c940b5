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

// The head: the class, then every fact of a unit by its CSV key; with
// changes, what happened and the facts of the unit in the earlier save.
std::string Header(bool withChanges) {
    std::string head = "class";
    for (const TableColumn& c : kUnitColumns) head += Concat({",", c.csvKey});
    if (!withChanges) return head;
    head += ",change";
    for (const TableColumn& c : kUnitColumns)
        if (c.earlierInCsv) head += Concat({",earlier ", c.csvKey});
    return head;
}

std::string Field(const FactValue& value) {
    switch (value.kind) {
        case FactValue::Kind::Text: return CsvField(value.text);
        case FactValue::Kind::Number: return std::to_string(value.number);
        case FactValue::Kind::None: break;
    }
    return {};
}

std::string Row(const RosterUnit& u) {
    std::string row = CsvField(u.classHeader);
    for (const TableColumn& c : kUnitColumns) {
        row += ',';
        row += Field(c.value(u));
    }
    return row;
}

// The change columns: what happened, and the unit's values in the earlier save.
std::string ChangeColumns(std::string_view change, const RosterUnit* earlier) {
    std::string columns = Concat({",", change});
    for (const TableColumn& c : kUnitColumns)
        if (c.earlierInCsv) {
            columns += ',';
            if (earlier != nullptr) columns += Field(c.value(*earlier));
        }
    return columns;
}

// With changes, the units that are gone come last as rows of their own.
class Csv final : public ReportWriter {
public:
    void Begin(const Roster& roster, std::span<const TableColumn>, bool withChanges) override {
        lines_.reserve(roster.unitCount() + 1);
        lines_.push_back(Concat({kByteOrderMark, Header(withChanges)}));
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

    void Units(UnitList list, std::string_view, std::span<const ListedUnit> units) override {
        if (list != UnitList::Gone) return;  // the joined ones are rows of their own already
        for (const ListedUnit& u : units) lines_.push_back(Row(u.unit) + ChangeColumns("gone", &u.unit));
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
