/*
 * Maps each format to its names and column choice, and hands a roster to the writer for it. The
 * names come from one table, searched in both directions: by format for display and by name for
 * parsing. The writing itself is a switch, so a format needs both a table row and a case there.
 */
#include "report/formats.hpp"

#include <stdexcept>

#include "report/classic.hpp"
#include "report/writers.hpp"

namespace rostermark {

namespace {

struct FormatNames {
    Format format;
    std::string_view name;
    std::string_view title;
};
constexpr std::array<FormatNames, 7> kNames = {{
    {Format::Classic, "classic", "Classic"},
    {Format::Aligned, "aligned", "Aligned"},
    {Format::BBCode, "bbcode", "BBCode"},
    {Format::Markdown, "markdown", "Markdown"},
    {Format::Html, "html", "HTML"},
    {Format::Csv, "csv", "CSV"},
    {Format::Json, "json", "JSON"},
}};

// A format without a row gets the first row, Classic, so there is something to refer to in any
// case.
const FormatNames& NamesOf(Format format) {
    for (const FormatNames& n : kNames)
        if (n.format == format) return n;
    return kNames[0];
}

}  // namespace

std::string_view FormatName(Format format) { return NamesOf(format).name; }
std::string_view FormatTitle(Format format) { return NamesOf(format).title; }

// The match is exact and on the short name only: "html" is found, while "HTML", its title, gives
// none.
std::optional<Format> FormatNamed(std::string_view name) {
    for (const FormatNames& n : kNames)
        if (n.name == name) return n.format;
    return std::nullopt;
}

bool WritesGameBytes(Format format) { return format == Format::Classic || format == Format::Aligned; }

bool CarriesEveryColumn(Format format) { return format == Format::Csv || format == Format::Json; }

// For data formats the options are ignored; otherwise just the Name and Nation options decide.
Columns ColumnsFor(Format format, const Options& options) {
    if (CarriesEveryColumn(format)) return Columns::Every();
    return {options.Name, options.Nation};
}

std::vector<std::string> WriteReport(const Roster& roster, Format format, const Options& options,
                                     const Comparison* since) {
    switch (format) {
        case Format::Classic: return WriteClassic(roster, options, since);
        case Format::Aligned: return WriteAligned(roster, options, since);
        case Format::BBCode: return WriteBBCode(roster, options, since);
        case Format::Markdown: return WriteMarkdown(roster, options, since);
        case Format::Html: return WriteHtml(roster, options, since);
        // CSV and JSON take no options, in line with ColumnsFor giving them every column.
        case Format::Csv: return WriteCsv(roster, since);
        case Format::Json: return WriteJson(roster, since);
    }
    // Reached only by a value that has no case above, since each case returns.
    throw std::logic_error("no writer for format " + std::to_string(static_cast<int>(format)));
}

}  // namespace rostermark
