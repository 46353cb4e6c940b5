/*
 * Answers questions about a format from its row in kFormatTable and sends a report or a document
 * to the writer that row names. WriteReport makes the writer, lets WriteOutline drive it over the
 * roster and adds the media type; WriteDocument hands a finished document to the row's layout
 * function. No function here switches on the enum, so a new row is enough for all of them.
 */
#include "report/writers/formats.hpp"

#include <vector>

#include "platform/translation.hpp"

#include "report/pictures/card.hpp"

namespace rostermark {

const FormatInfo& FormatOf(Format format) {
    for (const FormatInfo& f : kFormatTable)
        if (f.format == format) return f;
    // Each enumerator has a row, so this is reached only with a value outside the enum, which is
    // then treated as classic.
    return kFormatTable[0];
}

std::optional<Format> FormatNamed(std::string_view name, Page page) {
    // The name must match exactly and be offered on the page: "dot" gives nothing for
    // Page::Report, since its row has only the map bit.
    for (const FormatInfo& f : kFormatTable)
        if (f.name == name && f.OfferedOn(page)) return f.format;
    return std::nullopt;
}

std::string_view FormatName(Format format) { return FormatOf(format).name; }
std::string_view FormatTitle(Format format) { return FormatOf(format).title; }
bool WritesGameBytes(Format format) { return FormatOf(format).writesGameBytes; }
bool CarriesEveryColumn(Format format) { return FormatOf(format).carriesEveryColumn; }

std::string FormatsHelp() {
    std::vector<const FormatInfo*> listed;
    for (const FormatInfo& f : kFormats) listed.push_back(&f);
    std::string text, last;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        std::string entry(listed[k]->name);
        if (!listed[k]->help.empty()) entry.append(" (").append(Tr(listed[k]->help)).append(")");
        // The last entry is held back so that a translation can place the "or" itself. With a
        // single entry, k > 0 fails, the entry goes to text and last stays empty.
        if (k + 1 == listed.size() && k > 0) {
            last = std::move(entry);
        } else {
            text += (k > 0 ? ", " : "") + entry;
        }
    }
    // TRANSLATORS: the last of a list of formats: "classic, aligned, ... or svg (...)".
    return last.empty() ? text : Fill(Tr("{list} or {last}"), {{"list", text}, {"last", last}});
}

Options OptionsThatApply(Format format, bool history) {
    const FormatInfo& info = FormatOf(format);
    // CSV shows the difference: false for a report, which carries every column, but true for a
    // history, which it lays out as a document. PNG is the reverse.
    const bool columns = history ? info.document != nullptr : !info.carriesEveryColumn;
    return {.Name = columns, .Nation = columns, .Overstr = columns, .Killed = columns, .Ezboard = info.takesEzboard};
}

Columns ColumnsFor(Format format, const Options& options) {
    if (CarriesEveryColumn(format)) return Columns::Every();
    return {options.Name, options.Nation};
}

std::unique_ptr<ReportWriter> CardWriter(const FormatInfo& format, const Options& options) {
    return DrawnCard(options, format.backend.value());
}

ReportOutput WriteReport(const Roster& roster, Format format, const Options& options,
                         const Comparison* changes) {
    const FormatInfo& info = FormatOf(format);
    const std::unique_ptr<ReportWriter> writer = info.report(info, options);
    ReportOutput output = WriteOutline(roster, options, changes, *writer);
    // Set here because TextWriter drops the row, so a text format's writer never sees its media
    // type.
    output.mediaType = info.mediaType;
    return output;
}

ReportOutput WriteDocument(const Document& document, Format format, const Options& options) {
    const FormatInfo& info = FormatOf(format);
    ReportOutput output;
    output.mediaType = info.mediaType;
    // A format without a layout, such as JSON, leaves with its media type and no lines.
    if (info.document != nullptr) output.lines = info.document(document, options);
    return output;
}

}  // namespace rostermark
