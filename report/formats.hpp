#pragma once
// The formats a roster can be written in: one table that the command's help,
// the windows' lists and the settings read, and the one call that writes.
// Adding a format is a row here and its writer.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "report/comparison.hpp"
#include "report/document.hpp"
#include "report/labels.hpp"
#include "report/outline.hpp"
#include "report/output.hpp"
#include "report/roster.hpp"

namespace rostermark {

enum class Format { Classic, Aligned, BBCode, BBCodeCode, Markdown, Html, Csv, Json, Png, Svg };

struct FormatInfo {
    Format format;
    std::string_view name;       // "classic": for --format and the settings
    std::string_view title;      // "Classic": for the windows' lists
    std::string_view help;       // what the command's help says of it, if anything
    OutputKind kind;             // text lines or a file's bytes
    std::string_view mediaType;  // "text/plain", "text/html", ...
    std::string_view extension;  // of a file of it: "txt", "html", ...
    // Written from the game's bytes, decoded line by line afterwards (or
    // left raw); the others are written from a roster already in UTF-8.
    bool writesGameBytes;
    // Data: every column, whatever the options say.
    bool carriesEveryColumn;
    // Its writer, for the options chosen.
    std::unique_ptr<ReportWriter> (*writer)(const Options& options);
    // How it lays out a document (the history); none for data with a layout
    // of its own.
    std::vector<std::string> (*document)(const Document& document, const Options& options);
};

std::unique_ptr<ReportWriter> ClassicWriter(const Options& options);
std::unique_ptr<ReportWriter> AlignedWriter(const Options& options);
std::unique_ptr<ReportWriter> BBCodeWriter(const Options& options);
std::unique_ptr<ReportWriter> BBCodeCodeWriter(const Options& options);
std::unique_ptr<ReportWriter> MarkdownWriter(const Options& options);
std::unique_ptr<ReportWriter> HtmlWriter(const Options& options);
std::unique_ptr<ReportWriter> CsvWriter(const Options& options);
std::unique_ptr<ReportWriter> JsonWriter(const Options& options);
// The report drawn as a picture (report/card.cpp), Options::width wide.
std::unique_ptr<ReportWriter> PngCardWriter(const Options& options);
std::unique_ptr<ReportWriter> SvgCardWriter(const Options& options);

// In the order the command's help and the windows' choice list them.
inline constexpr std::array<FormatInfo, 10> kFormats = {{
    {Format::Classic, "classic", "Classic", "the default", OutputKind::Text, "text/plain", "txt",
     true, false, ClassicWriter, ClassicDocument},
    {Format::Aligned, "aligned", "Aligned", "columns padded for a monospace font", OutputKind::Text,
     "text/plain", "txt", true, false, AlignedWriter, AlignedDocument},
    {Format::BBCode, "bbcode", "BBCode", "", OutputKind::Text, "text/plain", "txt", false, false,
     BBCodeWriter, BBCodeDocument},
    {Format::BBCodeCode, "bbcode-code", "BBCode [code]", "aligned in a [code] block, for boards without tables",
     OutputKind::Text, "text/plain", "txt", false, false, BBCodeCodeWriter, BBCodeCodeDocument},
    {Format::Markdown, "markdown", "Markdown", "", OutputKind::Text, "text/markdown", "md", false,
     false, MarkdownWriter, MarkdownDocument},
    {Format::Html, "html", "HTML", "", OutputKind::Text, "text/html", "html", false, false,
     HtmlWriter, HtmlDocument},
    {Format::Csv, "csv", "CSV", "", OutputKind::Text, "text/csv", "csv", false, true, CsvWriter,
     CsvDocument},
    {Format::Json, "json", "JSON", "", OutputKind::Text, "application/json", "json", false, true,
     JsonWriter, nullptr},
    {Format::Png, "png", "PNG", "a picture, --width pixels wide", OutputKind::Bytes, "image/png",
     "png", false, false, PngCardWriter, nullptr},
    {Format::Svg, "svg", "SVG", "the same picture as SVG", OutputKind::Bytes, "image/svg+xml",
     "svg", false, false, SvgCardWriter, nullptr},
}};

const FormatInfo& FormatOf(Format format);
std::optional<Format> FormatNamed(std::string_view name);
std::string_view FormatName(Format format);
std::string_view FormatTitle(Format format);
bool WritesGameBytes(Format format);
bool CarriesEveryColumn(Format format);

// What the command's help says of --format: "classic (the default), aligned
// (columns padded for a monospace font), bbcode, ... or json".
std::string FormatsHelp();

// The formats that carry pictures within their text (the HTML page: the
// campaign map of the report, the charts and the map of the history); a run
// for them reads the campaign map too.
bool DrawsCampaignMap(Format format);

// Which of the five options change what `format` writes: of a report, or
// with `history` of a campaign's history. The unit columns are chosen in every
// format but data (CSV and JSON always carry them all; the history's CSV
// follows the options, its JSON has a layout of its own); the Ezboard headers
// are underlined in classic and aligned only, as the other formats have
// headers of their own.
Options OptionsThatApply(Format format, bool history);

// The columns whose lookups a report in `format` with `options` makes.
Columns ColumnsFor(Format format, const Options& options);

// The report of `roster` in `format`, with the changes since an earlier save
// when `changes` is given; for a roster without units, the format's answer
// for that. REQUIRES: the roster's texts are the game's bytes for a format
// that writes them and UTF-8 for the others, and no failure of a column
// ColumnsFor names is kept in it.
ReportOutput WriteReport(const Roster& roster, Format format, const Options& options,
                         const Comparison* changes = nullptr);

}  // namespace rostermark
