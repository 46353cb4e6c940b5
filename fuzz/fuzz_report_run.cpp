// A whole report run over a game held in memory, every format written from
// it, and the changes since an earlier save (a second saved game beside the
// same files, or the same one again) in every format. A run may refuse its
// input, but only with a detail that names a file or a lookup; a writer never
// fails on game data. Input: framed parts equip97.txt, gui97.txt,
// equip97.eqp, the saved game (see SaveFileFrom), the campaign file, one
// scenario text, an options byte and the earlier saved game.
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "fuzz/fuzz_input.hpp"
#include "platform/codepage.hpp"

using namespace rostermark;

namespace {

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// "WORD N" then `after`, N a number.
bool NumberedLookup(std::string_view text, std::string_view word, std::string_view after) {
    if (!StartsWith(text, word)) return false;
    std::size_t i = word.size();
    const std::size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i > digits && StartsWith(text.substr(i), after);
}

// A refusal names what it refused: a file of the game, the campaign state, a
// unit, or a name from a game file. "out of memory", "unexpected failure" or
// the text of some other exception is a fault of the program.
bool NamesAFileOrALookup(std::string_view detail) {
    return StartsWith(detail, fuzz::kFolder) || StartsWith(detail, "campaign state: ") ||
           StartsWith(detail, "campaign file named in fuzz/") ||
           NumberedLookup(detail, "unit ", ": ") || NumberedLookup(detail, "scenario ", " of fuzz/");
}

bool ValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += n;
    }
    return true;
}

void Check(const RunOutcome& outcome) {
    switch (outcome.kind) {
        case RunOutcome::Kind::Error:
            if (!NamesAFileOrALookup(outcome.detail) || outcome.game) {
                std::fprintf(stderr, "not a refusal: %s\n", outcome.detail.c_str());
                std::abort();
            }
            break;
        case RunOutcome::Kind::NoCoreUnits:
            if (!outcome.roster.noCoreUnits() || !outcome.game) std::abort();
            break;
        case RunOutcome::Kind::Report:
            if (outcome.roster.noCoreUnits() || !outcome.game) std::abort();
            break;
    }
}

// Every format of the game loaded in `loaded` (and its changes since the
// earlier save it carries), each from a roster of the columns it needs.
void WriteEveryFormat(const RunOutcome& loaded, const Options& options, const TextDecoder& decode) {
    for (Format format : kFormats) {
        const ReportView view{format, options};
        const RunOutcome outcome = loaded.earlierGame
                                       ? ReportRun(loaded.game, view.columns(), loaded.earlierGame)
                                       : ReportRun(loaded.game, view.columns());
        Check(outcome);
        if (outcome.kind == RunOutcome::Kind::Error) continue;
        if (outcome.kind == RunOutcome::Kind::NoCoreUnits && format != Format::Json) continue;
        const std::vector<std::string> lines = ShownLines(outcome, view, &decode);
        if (lines.empty()) std::abort();
        for (const std::string& line : lines) {
            if (!ValidUtf8(line)) std::abort();
            if (WritesGameBytes(format) ? line.find("\r\n") != std::string::npos
                                        : line.find_first_of("\r\n") != std::string::npos)
                std::abort();
        }
        if (format == Format::Classic && outcome.kind == RunOutcome::Kind::Report &&
            lines.size() < 20)  // the head, the outcome rows, a class block and the tail
            std::abort();
        if (format == Format::Json &&
            nlohmann::json::parse(JoinLines(lines, "\n")).value("format", "") != "rostermark")
            std::abort();
        if (WritesGameBytes(format)) (void)ShownLines(outcome, view, nullptr);  // raw bytes
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TextDecoder decode(kDefaultEncoding);
    const auto parts = fuzz::SplitParts({data, size}, 8);
    const std::vector<std::uint8_t> save = fuzz::SaveFileFrom(parts[3]);
    const std::vector<std::uint8_t> earlierSave =
        parts[7].empty() ? save : fuzz::SaveFileFrom(parts[7]);
    fuzz::MemoryGame game;
    game.equipNames = parts[0];
    game.nationNames = parts[1];
    game.equipment = parts[2];
    game.save = save;
    game.campaign = parts[4];
    game.scenarioText = parts[5];
    fuzz::MemoryGame earlier = game;
    earlier.save = earlierSave;

    const std::uint8_t bits = parts[6].empty() ? 0xFF : parts[6][0];
    Options options;
    options.Name = bits & 1;
    options.Nation = bits & 2;
    options.Overstr = bits & 4;
    options.Killed = bits & 8;
    options.Ezboard = bits & 16;

    const RunOutcome outcome = ReportRun(game, Columns::Every(), &decode);
    Check(outcome);
    if (outcome.kind == RunOutcome::Kind::Error) return 0;
    WriteEveryFormat(outcome, options, decode);

    const RunOutcome since = ReportRun(game, Columns::Every(), earlier, &decode);
    Check(since);
    if (since.kind == RunOutcome::Kind::Report) {
        if (!since.changes || !since.earlierGame) std::abort();
        WriteEveryFormat(since, options, decode);
    }
    return 0;
}
