/*
 * Turns what a run read into the output of a page in the chosen format, and joins output lines
 * into one text. PageOutput picks the page; ShownOutput and ShownHistory settle when the game's
 * bytes are decoded: line by line after writing for formats that write game bytes, before or
 * during writing for the others. ShownText is a shorter way for the classic report, made as one
 * string. Reports and maps drawn through a backend also get notices naming the characters that
 * cannot be drawn.
 */
#include "app/report_text.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "drawing/font.hpp"
#include "platform/codepage.hpp"
#include "platform/translation.hpp"
#include "report/campaign_map.hpp"
#include "report/writers/campaign_map_page.hpp"
#include "report/writers/classic.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"

namespace rostermark {

// Options are compared one by one, so an option added later has to be added here too, or two views
// that differ in it would count as equal.
bool ReportView::operator==(const ReportView& other) const {
    const Options& a = options;
    const Options& b = other.options;
    return format == other.format && a.Name == b.Name && a.Nation == b.Nation &&
           a.Overstr == b.Overstr && a.Killed == b.Killed && a.Ezboard == b.Ezboard &&
           a.width == b.width;
}

std::string UndrawableNotice(std::string_view what, const std::vector<std::string_view>& texts) {
    // Holds each character once, in the order first met, so the count in the notice is of
    // different characters, not of places where they stand.
    std::vector<char32_t> missing;
    for (std::string_view text : texts)
        for (char32_t c : drawing::Undrawable(text))
            if (std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
    if (missing.empty()) return {};
    constexpr std::size_t kNamed = 12;  // the rest are counted
    std::string codes;
    // With 14 missing characters, the first 12 codes are listed, a mark for the rest follows, and
    // the count still says 14.
    for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i) {
        char code[16];
        // At least four hex digits: 0xE9 gives "U+00E9" and 0x1F600 gives "U+1F600". Even eight
        // digits would fit the buffer with the prefix and the ending null.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing[i]));
        codes.append(i > 0 ? ", " : "").append(code);
    }
    if (missing.size() > kNamed) codes.append(", \xE2\x80\xA6");
    const std::string count = std::to_string(missing.size());
    return Fill(TrN("{count} character of {what} cannot be drawn: {codes}",
                    "{count} characters of {what} cannot be drawn: {codes}", missing.size()),
                {{"count", count}, {"what", what}, {"codes", codes}});
}

// Gathers views into `shown`, not copies, so it must stay alive and unchanged until the notices
// are made. Unit and nation names count only when the options show them; equipment, transports and
// abilities are checked whatever the options say.
std::vector<std::string> UndrawableNotices(const Roster& shown, const Options& options) {
    std::vector<std::string_view> units, equipment, nations, abilities, titles;
    for (const ClassBlock& block : shown.classes) {
        for (const RosterUnit& u : block.units) {
            if (u.ownName && options.Name) units.push_back(*u.ownName);
            equipment.push_back(u.equipment);
            if (u.transport) equipment.push_back(*u.transport);
            if (u.nation && options.Nation) nations.push_back(*u.nation);
            if (u.ability) abilities.push_back(*u.ability);
        }
    }
    titles.push_back(shown.standing.scenarioTitle);
    for (const OutcomeRow& row : shown.outcomes) titles.push_back(row.next.name);
    std::vector<std::string> notices;
    // TRANSLATORS: the kinds of text whose characters cannot be drawn, as they
    // stand in "{count} characters of {what} cannot be drawn".
    for (const auto& [what, texts] : {std::pair{TrC("characters of", "unit names"), &units},
                                      std::pair{TrC("characters of", "equipment names"), &equipment},
                                      std::pair{TrC("characters of", "nation names"), &nations},
                                      std::pair{TrC("characters of", "abilities"), &abilities},
                                      std::pair{TrC("characters of", "scenario titles"), &titles}}) {
        std::string notice = UndrawableNotice(what, *texts);
        if (!notice.empty()) notices.push_back(std::move(notice));
    }
    return notices;
}

std::vector<std::string> UndrawableNotices(const CampaignMap& map) {
    std::vector<std::string_view> titles;
    for (const MapScenario& s : map.scenarios) {
        // A title and a name that share a missing character do not count it twice, as
        // UndrawableNotice drops repeats.
        titles.push_back(s.title);
        titles.push_back(s.name);
    }
    std::string notice = UndrawableNotice(TrC("characters of", "scenario titles"), titles);
    if (notice.empty()) return {};
    return {std::move(notice)};
}

ReportOutput ShownOutput(const RunOutcome& outcome, const ReportView& view, const TextDecoder* decode) {
    const Comparison* changes = outcome.changes.get();
    // These writers take the roster undecoded, and their finished lines are decoded. With no
    // decoder the lines stay the game's bytes.
    if (WritesGameBytes(view.format)) {
        ReportOutput output = WriteReport(*outcome.roster, view.format, view.options, changes);
        if (decode != nullptr)
            for (std::string& line : output.lines) decode->DecodeInPlace(line);
        return output;
    }
    // From here on `decode` is dereferenced, so it may be null only for formats that write game
    // bytes.
    const auto convert = [decode](std::string_view text) { return (*decode)(text); };
    const Roster shown = ConvertTexts(*outcome.roster, convert);
    ReportOutput output;
    if (changes == nullptr) {
        output = WriteReport(shown, view.format, view.options);
    } else {
        const Comparison shownChanges = ConvertTexts(*changes, convert);
        output = WriteReport(shown, view.format, view.options, &shownChanges);
    }
    // Checked on the decoded roster, the same texts that the writer was given.
    if (FormatOf(view.format).backend) output.notices = UndrawableNotices(shown, view.options);
    return output;
}

// Gives nothing when the short way does not fit: another format, or a decoder that could not be
// run over the whole text at once.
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
        if (decode != nullptr) {
            // The history's note lines are the writer's own words and the
            // name of a folder, UTF-8 already: the game's code page is not
            // theirs.
            const std::vector<std::string> notes = HistoryNotes(history, Words(true));
            // A note is known by being equal to a whole line, so HistoryNotes must give the notes
            // just as the writer puts them out.
            for (std::string& line : output.lines)
                if (std::find(notes.begin(), notes.end(), line) == notes.end()) decode->DecodeInPlace(line);
        }
        return output;
    }
    const auto convert = [decode](std::string_view text) { return (*decode)(text); };
    if (FormatOf(view.format).kind == OutputKind::Bytes) {
        // The charts show the scenarios and the aces alone: the other units'
        // texts, most of a long run's, need no converting.
        History scenarios;
        // A reduced history is built beside the original, which stays untouched; a field the
        // charts come to need must be copied here as well.
        scenarios.campaign = history.campaign;
        scenarios.texts = history.texts;
        scenarios.scenarios = history.scenarios;
        scenarios.points = history.points;
        for (const HistoryUnit* ace : history.Aces()) {
            HistoryUnit& unit = scenarios.units.emplace_back(*ace);
            // An ace with three states keeps the third alone. The list must not be empty, since
            // back() needs an element.
            unit.states = {ace->states.back()};  // as it is now
        }
        scenarios.keptFrom = history.keptFrom;
        return WriteHistory(ConvertTexts(scenarios, convert), view.format, view.options);
    }
    if (view.format == Format::Json) {
        // Converted as it is written: a long run's history is not copied.
        const TextConverter converter = convert;
        ReportOutput output;
        // WriteHistory is not called on this path, so the media type is filled in by hand.
        output.mediaType = FormatOf(view.format).mediaType;
        output.lines = HistoryJsonDocument(history, &converter);
        return output;
    }
    return WriteHistory(ConvertTexts(history, convert), view.format, view.options);
}

// The page must be the one the outcome was made for: its history, map or roster is dereferenced
// unchecked, so an Error outcome has to be dealt with before.
ReportOutput PageOutput(const RunOutcome& outcome, Page page, const ReportView& view, const TextDecoder* decode) {
    switch (page) {
    case Page::History:
        return ShownHistory(*outcome.history, view, decode);
    case Page::Map: {
        // No decoding here: ReadMap was given the decoder and has already converted the map's
        // texts.
        ReportOutput output = WriteCampaignMap(*outcome.map, view.format, view.options);
        if (FormatOf(view.format).backend) output.notices = UndrawableNotices(*outcome.map);
        return output;
    }
    case Page::Report:
        break;
    }
    return ShownOutput(outcome, view, decode);
}

std::string JoinLines(const std::vector<std::string>& lines, const std::string& eol) {
    // Sized first so that the text is allocated once. The line end follows the last line too: "a"
    // and "b" with CR LF make 6 bytes, and no lines make an empty text.
    std::size_t size = 0;
    for (const auto& line : lines) size += line.size() + eol.size();
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) text.append(line).append(eol);
    return text;
}

}  // namespace rostermark
