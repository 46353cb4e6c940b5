// The line loader on any bytes: the whole-text split, the same text arriving
// in pieces with only some lines kept, and the readers over it in memory.
// Input: a byte choosing the piece size, a byte choosing the lines kept, the text.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.hpp"
#include "platform/game_file.hpp"

using namespace rostermark;

namespace {

// The text given in pieces of `cut` bytes, CR LF pairs cut between them too.
TextLines InPieces(std::string_view text, std::size_t cut, std::size_t maxLines,
                   const LineChoice* keep) {
    LineSplitter splitter(maxLines, keep);
    for (std::size_t at = 0; at < text.size(); at += cut) splitter.Add(text.substr(at, cut));
    return splitter.Finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t cut = data[0] % 64 + 1;
    const unsigned pattern = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const auto lines = SplitLines(text);

    std::size_t total = 0;
    std::string joined;
    for (const auto& line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) std::abort();
        total += line.size();
        joined.append(line).append("\r\n");
    }
    if (total > text.size()) std::abort();
    // Lines written back with CR LF read as the same lines.
    if (!std::ranges::equal(SplitLines(joined), lines)) std::abort();

    // In pieces, every line kept: the same lines.
    const TextLines whole = InPieces(text, cut, kAllLines, nullptr);
    if (whole.size() != lines.size()) std::abort();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (whole[i] != lines[i]) std::abort();

    // Only some kept: all counted, the kept ones as they are.
    LineChoice keep(lines.size() / 2 + 1);
    for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = (pattern >> (i % 8)) & 1;
    const TextLines some = InPieces(text, cut, kAllLines, &keep);
    if (some.size() != lines.size()) std::abort();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool chosen = i < keep.size() && keep[i];
        if (some.kept(i) != chosen || (chosen && some[i] != lines[i])) std::abort();
    }

    // The first lines alone.
    const std::size_t first = pattern % (lines.size() + 2);
    const auto few = SplitLines(text, first);
    const TextLines fewInPieces = InPieces(text, cut, first, nullptr);
    if (few.size() != std::min(first, lines.size()) || fewInPieces.size() != few.size()) std::abort();
    for (std::size_t i = 0; i < few.size(); ++i)
        if (few[i] != lines[i] || fewInPieces[i] != lines[i]) std::abort();

    // The readers over the bytes in memory, as over a file.
    const std::span<const std::uint8_t> bytes(data + 2, size - 2);
    MemoryGameFile file("fuzz.txt", bytes);
    const TextLines read = ReadLines(file);
    if (read.size() != lines.size()) std::abort();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (read[i] != lines[i]) std::abort();
    MemoryGameFile firstFile("fuzz.txt", bytes);
    const std::optional<std::string> line0 = ReadFirstLine(firstFile);
    if (line0 != (lines.empty() ? std::nullopt : std::optional<std::string>(lines[0]))) std::abort();
    // The bound, on one input in four: the refusal's throw costs more than all the rest.
    if (!bytes.empty() && pattern % 4 == 0) {
        MemoryGameFile tooLarge("fuzz.txt", bytes);
        try {
            (void)ReadLines(tooLarge, kAllLines, bytes.size() - 1);
            std::abort();  // past the bound: refused
        } catch (const GameError&) {
        }
    }
    return 0;
}
