#pragma once
// The formats a roster can be written in, and the one call that writes it.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/comparison.hpp"
#include "report/roster.hpp"

namespace rostermark {

enum class Format { Classic, Aligned, BBCode, Markdown, Html, Csv, Json };

// In the order the command's help and the windows' choice list them.
inline constexpr std::array<Format, 7> kFormats = {Format::Classic, Format::Aligned,
                                                   Format::BBCode,  Format::Markdown,
                                                   Format::Html,    Format::Csv,
                                                   Format::Json};

// "classic", "aligned", "bbcode", "markdown", "html", "csv", "json".
std::string_view FormatName(Format format);
std::optional<Format> FormatNamed(std::string_view name);
// For a choice list: "Classic", "Aligned", "BBCode", "Markdown", "HTML", "CSV", "JSON".
std::string_view FormatTitle(Format format);

// Classic and aligned are written from the game's bytes and decoded line by
// line afterwards (or left raw); the others are written from a roster whose
// texts are already UTF-8.
bool WritesGameBytes(Format format);

// CSV and JSON are data: they carry every column whatever the options say.
bool CarriesEveryColumn(Format format);
// The columns a roster needs for writing `format` with `options`.
Columns ColumnsFor(Format format, const Options& options);

// The report in `format`, as lines without line ends, with the changes since
// an earlier save when `since` is given. REQUIRES: the roster carries
// ColumnsFor(format, options) and has units, except that JSON also writes a
// roster without units.
std::vector<std::string> WriteReport(const Roster& roster, Format format, const Options& options,
                                     const Comparison* since = nullptr);

}  // namespace rostermark
