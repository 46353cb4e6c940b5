// The csv format, for spreadsheets and scripts: a header row, then one row
// per listed unit with every column whatever the options say. RFC 4180
// quoting through CsvField; UTF-8 with a byte-order mark in front, which is
// how spreadsheets tell UTF-8 from the local code page.

#include <string>

#include "report/unit_columns.hpp"
#include "report/writers/document.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"

namespace rostermark {

namespace {

// --- The syntax: a row of fields joined by commas, each text through CsvField.

class CsvRow {
public:
    void Text(std::string_view text) {
        Next();
        line_ += CsvField(text);
    }
    // A fact of a unit: a text, a number, or an empty field for nothing.
    void Fact(const FactValue& value) {
        Next();
        if (value.kind == FactValue::Kind::Text) line_ += CsvField(value.text);
        else if (value.kind == FactValue::Kind::Number) line_ += std::to_string(value.number);
    }
    std::string Take() { return std::move(line_); }

private:
    void Next() {
        if (fields_++ > 0) line_ += ',';
    }
    std::string line_;
    std::size_t fields_ = 0;
};

// --- The report ----------------------------------------------------------------------

// The head: the class, then every fact of a unit by its CSV key; with
// changes, what happened and the facts of the unit in the earlier save.
std::string Header(bool withChanges) {
    CsvRow head;
    head.Text("class");
    for (const TableColumn& c : kUnitColumns) head.Text(c.csvKey);
    if (withChanges) {
        head.Text("change");
        for (const TableColumn& c : kUnitColumns)
            if (c.earlierInCsv) head.Text(Concat({"earlier ", c.csvKey}));
    }
    return head.Take();
}

CsvRow Row(const RosterUnit& u) {
    CsvRow row;
    row.Text(u.classHeader);
    for (const TableColumn& c : kUnitColumns) row.Fact(c.value(u));
    return row;
}

// The change columns: what happened, and the unit's values in the earlier save.
void ChangeColumns(CsvRow& row, std::string_view change, const RosterUnit* earlier) {
    row.Text(change);
    for (const TableColumn& c : kUnitColumns)
        if (c.earlierInCsv) row.Fact(earlier != nullptr ? c.value(*earlier) : FactValue{});
}

// With changes, the units that are gone come last as rows of their own.
class Csv final : public ReportWriter {
public:
    void Begin(const Roster& roster, std::span<const TableColumn>, bool withChanges) override {
        lines_.reserve(roster.unitCount() + 1);
        lines_.push_back(Concat({kByteOrderMark, Header(withChanges)}));
    }

    void Unit(const RosterUnit& u, const UnitFate& fate) override {
        CsvRow row = Row(u);
        switch (fate.kind) {
            case UnitFate::Kind::None: break;
            case UnitFate::Kind::Joined: ChangeColumns(row, "joined", nullptr); break;
            case UnitFate::Kind::Changed: ChangeColumns(row, "changed", fate.before); break;
            case UnitFate::Kind::Unchanged: ChangeColumns(row, "", fate.before); break;
        }
        lines_.push_back(row.Take());
    }

    void Units(UnitList list, std::string_view, std::span<const ListedUnit> units) override {
        if (list != UnitList::Gone) return;  // the joined ones are rows of their own already
        for (const ListedUnit& u : units) {
            CsvRow row = Row(u.unit);
            ChangeColumns(row, "gone", &u.unit);
            lines_.push_back(row.Take());
        }
    }
};

}  // namespace

std::unique_ptr<ReportWriter> CsvWriter(const Options&) { return std::make_unique<Csv>(); }

// --- The document ---------------------------------------------------------------------

// A block of rows per section: its title alone, its head, its rows, and an
// empty line between blocks; the title and notes of the document first.
std::vector<std::string> CsvDocument(const Document& d, const Options&) {
    std::vector<std::string> lines;
    lines.push_back(Concat({kByteOrderMark, CsvField(d.title)}));
    for (const std::string& note : d.notes) lines.push_back(CsvField(note));
    const auto row = [](const auto& cells) {
        CsvRow line;
        for (std::string_view cell : cells) line.Text(cell);
        return line.Take();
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
