#include "app/report_text.hpp"

#include "platform/codepage.hpp"
#include "report/campaign_map.hpp"
#include "report/writers/campaign_map_page.hpp"
#include "report/writers/classic.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"

namespace rostermark {

bool ReportView::operator==(const ReportView& other) const {
    const Options& a = options;
    const Options& b = other.options;
    return format == other.format && a.Name == b.Name && a.Nation == b.Nation &&
           a.Overstr == b.Overstr && a.Killed == b.Killed && a.Ezboard == b.Ezboard &&
           a.width == b.width;
}

ReportOutput ShownOutput(const RunOutcome& outcome, const ReportView& view, const TextDecoder* decode) {
    const Comparison* changes = outcome.changes.get();
    if (WritesGameBytes(view.format)) {
        ReportOutput output = WriteReport(*outcome.roster, view.format, view.options, changes);
        if (decode != nullptr)
            for (std::string& line : output.lines) decode->DecodeInPlace(line);
        return output;
    }
    const auto convert = [decode](std::string_view text) { return (*decode)(text); };
    const Roster shown = ConvertTexts(*outcome.roster, convert);
    if (changes == nullptr) return WriteReport(shown, view.format, view.options);
    const Comparison shownChanges = ConvertTexts(*changes, convert);
    return WriteReport(shown, view.format, view.options, &shownChanges);
}

std::optional<std::string> ShownText(const RunOutcome& outcome, const ReportView& view, const TextDecoder* decode,
                                     std::string_view eol) {
    if (view.format != Format::Classic) return std::nullopt;
    // Decoded whole, the line ends must stay as they are and every byte
    // decode alone; a conversion with state or several bytes to a letter is
    // left to the lines.
    if (decode != nullptr && (!decode->byTable() || (*decode)(eol) != eol)) return std::nullopt;
    std::string text = ClassicReportText(*outcome.roster, view.options, outcome.changes.get(), eol);
    if (decode != nullptr) decode->DecodeInPlace(text);
    return text;
}

ReportOutput ShownHistory(const History& history, const ReportView& view, const TextDecoder* decode) {
    if (WritesGameBytes(view.format)) {
        ReportOutput output = WriteHistory(history, view.format, view.options);
        if (decode != nullptr)
            for (std::string& line : output.lines) decode->DecodeInPlace(line);
        return output;
    }
    const auto convert = [decode](std::string_view text) { return (*decode)(text); };
    if (FormatOf(view.format).kind == OutputKind::Bytes) {
        // The charts show the scenarios alone: the units' texts, most of a
        // long run's, need no converting.
        History scenarios;
        scenarios.campaign = history.campaign;
        scenarios.scenarios = history.scenarios;
        scenarios.points = history.points;
        return WriteHistory(ConvertTexts(scenarios, convert), view.format, view.options);
    }
    return WriteHistory(ConvertTexts(history, convert), view.format, view.options);
}

ReportOutput PageOutput(const RunOutcome& outcome, Page page, const ReportView& view, const TextDecoder* decode) {
    switch (page) {
    case Page::History:
        return ShownHistory(*outcome.history, view, decode);
    case Page::Map:
        return WriteCampaignMap(*outcome.map, view.format, view.options);
    case Page::Report:
        break;
    }
    return ShownOutput(outcome, view, decode);
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol) {
    std::size_t size = 0;
    for (const auto& line : lines) size += line.size() + eol.size();
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) text.append(line).append(eol);
    return text;
}

}  // namespace rostermark
