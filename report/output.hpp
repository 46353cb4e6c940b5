#pragma once
// What a writer gives: text as lines, or the bytes of a file such as a
// picture, each with its media type. The front ends write, show and copy
// either kind.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rostermark {

enum class OutputKind { Text, Bytes };

struct ReportOutput {
    OutputKind kind = OutputKind::Text;
    std::string_view mediaType = "text/plain";  // "text/html", "application/json", ...
    // Text: the lines without their ends, in the game's bytes for the formats
    // that write them, else UTF-8.
    std::vector<std::string> lines;
    // Bytes: the whole file.
    std::vector<std::uint8_t> bytes;

    bool isText() const { return kind == OutputKind::Text; }
};

}  // namespace rostermark
