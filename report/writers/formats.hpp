#pragma once
// The formats a saved game's report, its campaign's history and map can be
// written in: one table that says everything of a format (the command's
// help, the windows' lists and the settings read it, the writers are its
// columns), and the one call that writes a report. Adding a format is a row
// here and its writers.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/canvas.hpp"
#include "platform/translation.hpp"
#include "report/comparison.hpp"
#include "report/labels.hpp"
#include "report/outline.hpp"
#include "report/output.hpp"
#include "report/roster.hpp"
#include "report/writers/document.hpp"

namespace rostermark {

enum class Format { Classic, Aligned, BBCode, BBCodeCode, Markdown, Html, Csv, Json, Png, Svg, Dot };

// What is written: the report of a saved game, the history of its campaign
// run, the map of its campaign.
enum class Page { Report, History, Map };

struct CampaignMap;
struct FormatInfo;
struct History;

// A format's writers, one per page, each given the format's row (its
// backend, media type, document layout). A format without a writer for a
// page is not written there.
using ReportWriterMaker = std::unique_ptr<ReportWriter> (*)(const FormatInfo& format, const Options& options);
using HistoryWriter = ReportOutput (*)(const History& history, const FormatInfo& format, const Options& options);
using MapWriter = ReportOutput (*)(const CampaignMap& map, const FormatInfo& format, const Options& options);

// The pages a format is offered on, by the command's --format and the
// windows' lists.
enum PageMask : unsigned { kOnReport = 1u << 0, kOnHistory = 1u << 1, kOnMap = 1u << 2 };
constexpr unsigned PageBit(Page page) { return 1u << static_cast<unsigned>(page); }

struct FormatInfo {
    Format format = Format::Classic;
    std::string_view name;       // "classic": for --format and the settings
    std::string_view title;      // "Classic": for the windows' lists
    std::string_view help;       // what the command's help says of it, if anything
    OutputKind kind = OutputKind::Text;  // text lines or a file's bytes
    std::string_view mediaType;  // "text/plain", "text/html", ...
    std::string_view extension;  // of a file of it: "txt", "html", ...
    // Written from the game's bytes, decoded line by line afterwards (or
    // left raw); the others are written from a roster already in UTF-8.
    bool writesGameBytes = false;
    // Data: every column, whatever the options say.
    bool carriesEveryColumn = false;
    // Underlines the Ezboard headers (the other formats have headers of their own).
    bool takesEzboard = false;
    // Carries pictures within its text (the HTML page: the campaign map of the
    // report, the charts and the map of the history); a run for it reads the
    // campaign map too.
    bool carriesFigures = false;
    // A picture: drawn on this backend, on every page.
    std::optional<drawing::Backend> backend;
    unsigned pages = 0;  // PageMask: where it is offered
    // Its writers: of a report for the options chosen, of a history, of a map.
    ReportWriterMaker report = nullptr;
    HistoryWriter history = nullptr;
    MapWriter map = nullptr;
    // How it lays out a document (the history, a map's page); none for data
    // with a layout of its own and for pictures.
    std::vector<std::string> (*document)(const Document& document, const Options& options) = nullptr;

    constexpr bool OfferedOn(Page page) const { return (pages & PageBit(page)) != 0; }
};

std::unique_ptr<ReportWriter> ClassicWriter(const Options& options);
std::unique_ptr<ReportWriter> AlignedWriter(const Options& options);
std::unique_ptr<ReportWriter> BBCodeWriter(const Options& options);
std::unique_ptr<ReportWriter> BBCodeCodeWriter(const Options& options);
std::unique_ptr<ReportWriter> MarkdownWriter(const Options& options);
std::unique_ptr<ReportWriter> HtmlWriter(const Options& options);
std::unique_ptr<ReportWriter> CsvWriter(const Options& options);
std::unique_ptr<ReportWriter> JsonWriter(const Options& options);
// A text format's report writer, which needs only the options.
template <std::unique_ptr<ReportWriter> (*Make)(const Options&)>
std::unique_ptr<ReportWriter> TextWriter(const FormatInfo&, const Options& options) {
    return Make(options);
}
// The report drawn as a picture on the format's backend (report/pictures/card.hpp),
// Options::width wide.
std::unique_ptr<ReportWriter> CardWriter(const FormatInfo& format, const Options& options);

// The history laid out as a document in the format's syntax (with its
// figures where the format carries them), as JSON of its own layout, or
// drawn as charts on the format's backend (report/writers/history_report.cpp).
ReportOutput HistoryAsDocument(const History& history, const FormatInfo& format, const Options& options);
ReportOutput HistoryAsJson(const History& history, const FormatInfo& format, const Options& options);
ReportOutput HistoryAsCharts(const History& history, const FormatInfo& format, const Options& options);

// The map drawn on the format's backend, as the graph in the DOT language, or
// as a page of the format (report/writers/campaign_map_page.cpp).
ReportOutput MapAsPicture(const CampaignMap& map, const FormatInfo& format, const Options& options);
ReportOutput MapAsDot(const CampaignMap& map, const FormatInfo& format, const Options& options);
ReportOutput MapAsDocument(const CampaignMap& map, const FormatInfo& format, const Options& options);

// Every format, in the order the command's help and the windows' choice list
// them. Columns: format, name, title, help, kind, media type, extension;
// writes game bytes, carries every column, takes Ezboard, carries figures;
// backend, pages; the writers of the report, the history and the map; the
// document layout.
inline constexpr std::array<FormatInfo, 11> kFormatTable = {{
    {Format::Classic, "classic", TrMark("Classic"), TrMark("the default"), OutputKind::Text, "text/plain", "txt", true, false, true,
     false, std::nullopt, kOnReport | kOnHistory, TextWriter<ClassicWriter>, HistoryAsDocument, nullptr,
     ClassicDocument},
    {Format::Aligned, "aligned", TrMark("Aligned"), TrMark("columns padded for a monospace font"), OutputKind::Text, "text/plain",
     "txt", true, false, true, false, std::nullopt, kOnReport | kOnHistory, TextWriter<AlignedWriter>,
     HistoryAsDocument, nullptr, AlignedDocument},
    {Format::BBCode, "bbcode", "BBCode", "", OutputKind::Text, "text/plain", "txt", false, false, false, false,
     std::nullopt, kOnReport | kOnHistory, TextWriter<BBCodeWriter>, HistoryAsDocument, nullptr, BBCodeDocument},
    {Format::BBCodeCode, "bbcode-code", "BBCode [code]", TrMark("aligned in a [code] block, for boards without tables"),
     OutputKind::Text, "text/plain", "txt", false, false, false, false, std::nullopt, kOnReport | kOnHistory,
     TextWriter<BBCodeCodeWriter>, HistoryAsDocument, nullptr, BBCodeCodeDocument},
    {Format::Markdown, "markdown", "Markdown", "", OutputKind::Text, "text/markdown", "md", false, false, false,
     false, std::nullopt, kOnReport | kOnHistory, TextWriter<MarkdownWriter>, HistoryAsDocument, nullptr,
     MarkdownDocument},
    // Its map is the page of the windows' browser: the command's map is a picture or DOT.
    {Format::Html, "html", "HTML", "", OutputKind::Text, "text/html", "html", false, false, false, true,
     std::nullopt, kOnReport | kOnHistory, TextWriter<HtmlWriter>, HistoryAsDocument, MapAsDocument, HtmlDocument},
    {Format::Csv, "csv", "CSV", "", OutputKind::Text, "text/csv", "csv", false, true, false, false, std::nullopt,
     kOnReport | kOnHistory, TextWriter<CsvWriter>, HistoryAsDocument, nullptr, CsvDocument},
    {Format::Json, "json", "JSON", "", OutputKind::Text, "application/json", "json", false, true, false, false,
     std::nullopt, kOnReport | kOnHistory, TextWriter<JsonWriter>, HistoryAsJson, nullptr, nullptr},
    {Format::Png, "png", "PNG", TrMark("a picture, --width pixels wide"), OutputKind::Bytes, "image/png", "png", false,
     false, false, false, drawing::Backend::Png, kOnReport | kOnHistory | kOnMap, CardWriter, HistoryAsCharts,
     MapAsPicture, nullptr},
    {Format::Svg, "svg", "SVG", TrMark("the same picture as SVG"), OutputKind::Bytes, "image/svg+xml", "svg", false, false,
     false, false, drawing::Backend::Svg, kOnReport | kOnHistory | kOnMap, CardWriter, HistoryAsCharts,
     MapAsPicture, nullptr},
    {Format::Dot, "dot", "DOT", TrMark("the graph for Graphviz"), OutputKind::Text, "text/vnd.graphviz", "dot", false,
     false, false, false, std::nullopt, kOnMap, nullptr, nullptr, MapAsDot, nullptr},
}};

// The rows of the table offered on `page`, in its order.
template <Page page>
inline constexpr auto kFormatsOn = [] {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const FormatInfo& f : kFormatTable) n += f.OfferedOn(page) ? 1 : 0;
        return n;
    }();
    std::array<FormatInfo, count> rows{};
    std::size_t k = 0;
    for (const FormatInfo& f : kFormatTable)
        if (f.OfferedOn(page)) rows[k++] = f;
    return rows;
}();

// The formats of a report, which the windows' lists and the settings offer.
inline constexpr const auto& kFormats = kFormatsOn<Page::Report>;

const FormatInfo& FormatOf(Format format);
// The format of that name among those offered on `page`.
std::optional<Format> FormatNamed(std::string_view name, Page page = Page::Report);
std::string_view FormatName(Format format);
std::string_view FormatTitle(Format format);
bool WritesGameBytes(Format format);
bool CarriesEveryColumn(Format format);

// What the command's help says of --format: "classic (the default), aligned
// (columns padded for a monospace font), bbcode, ... or json".
std::string FormatsHelp();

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
