#include "app/report_text.hpp"

#include "platform/codepage.hpp"

namespace rostermark {

std::vector<std::string> ShownLines(const RunOutcome& outcome, const ReportView& view,
                                    const TextDecoder* decode) {
    if (WritesGameBytes(view.format)) {
        std::vector<std::string> lines = WriteReport(outcome.roster, view.format, view.options);
        if (decode != nullptr)
            for (std::string& line : lines) line = (*decode)(line);
        return lines;
    }
    const Roster shown =
        ConvertTexts(outcome.roster, [decode](std::string_view text) { return (*decode)(text); });
    return WriteReport(shown, view.format, view.options);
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
