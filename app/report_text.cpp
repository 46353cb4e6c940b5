#include "app/report_text.hpp"

#include "platform/codepage.hpp"

namespace rostermark {

std::vector<std::string> ShownLines(const RunOutcome& outcome, const ReportView& view,
                                    const TextDecoder* decode) {
    const Comparison* since = outcome.changes ? &*outcome.changes : nullptr;
    if (WritesGameBytes(view.format)) {
        std::vector<std::string> lines = WriteReport(outcome.roster, view.format, view.options, since);
        if (decode != nullptr)
            for (std::string& line : lines) decode->DecodeInPlace(line);
        return lines;
    }
    const auto convert = [decode](std::string_view text) { return (*decode)(text); };
    const Roster shown = ConvertTexts(outcome.roster, convert);
    if (since == nullptr) return WriteReport(shown, view.format, view.options);
    const Comparison shownChanges = ConvertTexts(*since, convert);
    return WriteReport(shown, view.format, view.options, &shownChanges);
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
