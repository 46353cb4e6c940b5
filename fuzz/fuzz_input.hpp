#pragma once
// Helpers shared by the fuzz targets: cutting one input into several files,
// and a private scratch folder per fuzzing process.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/error.hpp"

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

// Scratch folder of this process, removed at exit.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rostermark-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        static std::filesystem::path made = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        return made;
    }();
    return dir;
}

inline void WriteBytes(const std::filesystem::path& path, Bytes bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

// Empties the scratch folder and returns it.
inline const std::filesystem::path& FreshScratchDir() {
    const auto& dir = ScratchDir();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove_all(entry.path());
    return dir;
}

}  // namespace rostermark::fuzz
