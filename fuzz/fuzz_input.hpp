#pragma once
// Helpers shared by the fuzz targets: cutting one input into several files,
// and a game whose files are parts of the input, read from memory as a
// folder on disk is read, so that no target touches the disk.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_files.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/utf8.hpp"

namespace rostermark::fuzz {

// Runs a lookup that may rightly refuse the input; only a refusal is expected.
template <class F>
void Try(F&& f) {
    try {
        f();
    } catch (const GameError&) {
    }
}

using Bytes = std::span<const std::uint8_t>;

// Input framing: each part is a u32 little-endian length and that many bytes.
// A length past the end takes the rest; parts the input does not reach are
// empty. The seed maker writes the same framing (JoinParts).
inline std::vector<Bytes> SplitParts(Bytes input, std::size_t count) {
    std::vector<Bytes> parts(count);
    for (std::size_t i = 0; i < count && input.size() >= 4; ++i) {
        std::size_t n = std::size_t{input[0]} | std::size_t{input[1]} << 8 |
                        std::size_t{input[2]} << 16 | std::size_t{input[3]} << 24;
        input = input.subspan(4);
        n = n < input.size() ? n : input.size();
        parts[i] = input.first(n);
        input = input.subspan(n);
    }
    return parts;
}

inline std::vector<std::uint8_t> JoinParts(const std::vector<std::vector<std::uint8_t>>& parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) {
        const auto n = static_cast<std::uint32_t>(p.size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// A saved game from fuzz bytes. The first byte chooses the form: odd puts the
// rest at the start of the tail (after an all-zero head), so that small inputs
// reach the name lists and units; even takes the rest as the whole file.
inline constexpr std::size_t kTailAt = 23304;
inline std::vector<std::uint8_t> SaveFileFrom(Bytes input) {
    std::vector<std::uint8_t> file;
    if (input.empty()) return file;
    if (input[0] & 1) file.assign(kTailAt, 0);
    file.insert(file.end(), input.begin() + 1, input.end());
    return file;
}

// Where the names of the files of a MemoryGame start; every file detail does.
inline constexpr std::string_view kFolder = "fuzz/";

// The name of the saved game of a MemoryGame.
inline constexpr std::string_view kSaveName = "fuzz/SAVE/GAME1.SAV";

// A game folder held in memory, with a saved game beside it. The three
// tables are found by their names; in SCENARIO, a name ending in "txt" is the
// scenario text and any other the campaign file, so that the fuzzer spends
// its time on contents, not names (the names themselves are still checked
// before they are looked up).
class MemoryGame final : public GameFiles {
public:
    Bytes equipNames, nationNames, equipment, save, campaign, scenarioText;

    std::unique_ptr<GameFile> Open(std::initializer_list<std::string_view> components,
                                   std::string_view) const override {
        std::string name(kFolder);
        for (std::string_view c : components) name.append(c).append("/");
        name.pop_back();
        const std::string_view last = *(components.end() - 1);
        Bytes bytes;
        if (components.size() == 1 && last == "equip97.txt") bytes = equipNames;
        else if (components.size() == 1 && last == "gui97.txt") bytes = nationNames;
        else if (components.size() == 1 && last == "equip97.eqp") bytes = equipment;
        else if (components.size() == 2 && last.size() >= 3 && last.substr(last.size() - 3) == "txt")
            bytes = scenarioText;
        else if (components.size() == 2) bytes = campaign;
        else throw GameError(name, "cannot open: no such file");
        return std::make_unique<MemoryGameFile>(std::move(name), bytes);
    }
};

// "WORD N" then `after`, N a number.
inline bool NumberedLookup(std::string_view text, std::string_view word, std::string_view after) {
    if (!text.starts_with(word)) return false;
    std::size_t i = word.size();
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > digits && text.substr(i).starts_with(after);
}

// A refusal names what it refused: a file of the game, the campaign state, a
// unit, or a name from a game file. "out of memory", "unexpected failure" or
// the text of some other exception is a fault of the program.
inline bool NamesAFileOrALookup(std::string_view detail) {
    return detail.starts_with(kFolder) || detail.starts_with("campaign state: ") ||
           detail.starts_with("campaign file named in fuzz/") || NumberedLookup(detail, "unit ", ": ") ||
           NumberedLookup(detail, "scenario ", " of fuzz/");
}

// A whole PNG file, or a whole SVG document in UTF-8.
inline bool IsPicture(const std::vector<std::uint8_t>& bytes, std::string_view mediaType) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (mediaType == "image/png") return text.substr(0, 8) == "\x89PNG\r\n\x1A\n" && text.ends_with("IEND\xAE\x42\x60\x82");
    return text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ") && text.ends_with("</svg>\n") &&
           IsValidUtf8(text);
}

// The game of a whole-run input: its parts 0 to 2 the tables, 4 the
// campaign file, 5 the scenarios' text, beside `save`.
inline MemoryGame GameOfParts(const std::vector<Bytes>& parts, Bytes save) {
    MemoryGame game;
    game.equipNames = parts[0];
    game.nationNames = parts[1];
    game.equipment = parts[2];
    game.save = save;
    game.campaign = parts[4];
    game.scenarioText = parts[5];
    return game;
}

}  // namespace rostermark::fuzz
