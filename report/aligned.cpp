// The aligned format: the classic report with each unit column padded to the
// widest cell of the whole report, numbers right-aligned. Padding counts
// bytes, which are the characters of the game's single-byte code page, so the
// columns line up in a monospace font once the lines are decoded. The lines
// keep the classic text-box rules: a CR LF inside a text starts a new line
// there (the lines it makes are not padded anew).

#include <algorithm>
#include <string>

#include "report/classic.hpp"
#include "report/report_lines.hpp"
#include "report/table_cells.hpp"
#include "report/writers.hpp"

namespace rostermark {

namespace {

// The classic report's blank column is four spaces before its " ; ".
constexpr std::size_t kBlankWidth = 4;

// Bytes the text takes on the line where the next column follows it.
std::size_t LastLineWidth(std::string_view text) {
    const std::size_t p = text.rfind("\r\n");
    return p == std::string_view::npos ? text.size() : text.size() - (p + 2);
}

void PadRight(std::string& line, std::string_view text, std::size_t width) {
    line += text;
    line.append(width - std::min(width, LastLineWidth(text)), ' ');
}

void PadLeft(std::string& line, std::string_view text, std::size_t width) {
    line.append(width - std::min(width, text.size()), ' ');
    line += text;
}

// One unit column: a text padded on the right, or a number padded on the
// left and followed by its unit word.
struct Column {
    enum class Kind { Text, Number };
    Kind kind = Kind::Text;
    std::string (*cell)(const RosterUnit&) = nullptr;  // "" for a blank cell
    std::string_view suffix;                           // " bars", " exp.", ...
    std::size_t minWidth = 0;                          // of the whole cell
    std::size_t numberWidth = 0;                       // Number: widest number
    std::size_t width = 0;                             // of the whole cell
};

std::string NameCell(const RosterUnit& u) { return std::string(u.NameColumn()); }
std::string EquipmentCell(const RosterUnit& u) {
    return u.transport ? Concat({u.equipment, " (", *u.transport, ")"}) : std::string(u.equipment);
}
std::string BarsCell(const RosterUnit& u) { return std::to_string(u.bars); }
std::string ExperienceCell(const RosterUnit& u) { return std::to_string(u.experience); }
std::string AbilityCell(const RosterUnit& u) { return std::string(u.ability.value_or("")); }
std::string NationCell(const RosterUnit& u) { return std::string(u.nation.value_or("")); }
std::string StrengthCell(const RosterUnit& u) {
    return u.strength > 10 ? std::to_string(u.strength) : std::string();
}
std::string KillsCell(const RosterUnit& u) { return u.kills != 0 ? std::to_string(u.kills) : ""; }

Column TextColumn(std::string (*cell)(const RosterUnit&), std::size_t minWidth = 0) {
    Column column;
    column.cell = cell;
    column.minWidth = minWidth;
    return column;
}

Column NumberColumn(std::string (*cell)(const RosterUnit&), std::string_view suffix,
                    std::size_t minWidth = 0) {
    Column column = TextColumn(cell, minWidth);
    column.kind = Column::Kind::Number;
    column.suffix = suffix;
    return column;
}

std::vector<Column> ColumnsOf(const Options& options) {
    std::vector<Column> columns;
    if (options.Name) columns.push_back(TextColumn(NameCell));
    columns.push_back(TextColumn(EquipmentCell));
    columns.push_back(NumberColumn(BarsCell, " bars"));
    columns.push_back(NumberColumn(ExperienceCell, " exp."));
    columns.push_back(TextColumn(AbilityCell, kBlankWidth));
    if (options.Nation) columns.push_back(TextColumn(NationCell));
    if (options.Overstr) columns.push_back(NumberColumn(StrengthCell, " str.", kBlankWidth));
    if (options.Killed) columns.push_back(NumberColumn(KillsCell, " killed", kBlankWidth));
    return columns;
}

void MeasureColumns(const Roster& roster, std::vector<Column>& columns) {
    for (Column& column : columns) {
        bool anyNumber = false;
        for (const ClassBlock& block : roster.classes) {
            for (const RosterUnit& unit : block.units) {
                const std::string text = column.cell(unit);
                if (column.kind == Column::Kind::Text) {
                    column.width = std::max(column.width, LastLineWidth(text));
                } else if (!text.empty()) {
                    anyNumber = true;
                    column.numberWidth = std::max(column.numberWidth, text.size());
                }
            }
        }
        if (anyNumber) column.width = column.numberWidth + column.suffix.size();
        column.width = std::max(column.width, column.minWidth);
    }
}

std::string UnitLine(const RosterUnit& unit, const std::vector<Column>& columns,
                     std::size_t markWidth) {
    std::string line;
    if (markWidth > 0) {
        PadRight(line, MarkText(unit.mark), markWidth);
        line += ' ';
    }
    for (const Column& column : columns) {
        const std::string text = column.cell(unit);
        if (column.kind == Column::Kind::Text || text.empty()) {
            PadRight(line, text, column.width);
        } else {
            PadLeft(line, text, column.numberWidth);
            line += column.suffix;
            line.append(column.width - column.numberWidth - column.suffix.size(), ' ');
        }
        line += " ; ";
    }
    return line;
}

}  // namespace

std::vector<std::string> WriteAligned(const Roster& roster, const Options& options,
                                      const Comparison* since) {
    std::vector<Column> columns = ColumnsOf(options);
    MeasureColumns(roster, columns);
    std::size_t markWidth = 0;
    for (const ClassBlock& block : roster.classes)
        for (const RosterUnit& unit : block.units)
            markWidth = std::max(markWidth, MarkText(unit.mark).size());

    ReportLines report;
    for (const ClassBlock& block : roster.classes) {
        report.Add("");
        if (options.Ezboard) report.Add(Concat({"[u]", block.header, "[/u]"}));
        else report.Add(block.header);
        for (const RosterUnit& unit : block.units) report.Add(UnitLine(unit, columns, markWidth));
    }
    WriteClassicSummary(roster, report);
    if (since != nullptr) WriteClassicChanges(*since, report);
    return report.TakeLines();
}

}  // namespace rostermark
