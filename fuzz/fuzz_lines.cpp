// The whole-file line loader's splitting, on any bytes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/game_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = rostermark::SplitLines(text);

    std::size_t total = 0;
    std::string joined;
    for (const auto& line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) std::abort();
        total += line.size();
        joined += line;
        joined += "\r\n";
    }
    if (total > size) std::abort();
    // Lines written back with CR LF read as the same lines.
    if (rostermark::SplitLines(joined) != lines) std::abort();
    return 0;
}
