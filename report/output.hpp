#pragma once
// What a writer gives: text as lines, or the bytes of a file such as a
// picture, each with its media type. The front ends write, show and copy
// either kind.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rostermark {

enum class OutputKind { Text, Bytes };

// UTF-8's byte-order mark, at the start of a CSV file so that spreadsheets
// take it for UTF-8.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct ReportOutput {
    OutputKind kind = OutputKind::Text;
    std::string_view mediaType = "text/plain";  // "text/html", "application/json", ...
    // Text: the lines without their ends, in the game's bytes for the formats
    // that write them, else UTF-8.
    std::vector<std::string> lines;
    // Bytes: the whole file.
    std::vector<std::uint8_t> bytes;
    // Text with the changes since an earlier save: the line that heads them
    // (in CSV, whose changes are columns of every row, none).
    std::optional<std::size_t> changesLine;
    // A picture: what its reader should know of it, a line each, UTF-8 (the
    // characters of its texts that no font can draw, each kind of text once).
    std::vector<std::string> notices;

    bool isText() const { return kind == OutputKind::Text; }
};

}  // namespace rostermark
