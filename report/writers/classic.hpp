#pragma once
// The classic format, the report as the game's players have always pasted
// it, the aligned format, the same lines with the unit columns padded for a
// monospace font, and bbcode-code, the aligned lines in a BBCode [code]
// block. All keep the rules of a multi-line text box: a text holding CR LF
// becomes several lines, and the summary is put in place by line positions
// that count the lines as they then stand.

#include <string>
#include <string_view>

#include "report/roster.hpp"

namespace rostermark {

struct Comparison;

// The classic report as WriteReport writes it, its lines joined in one text,
// each followed by `eol`: the same bytes, without a string for each line.
std::string ClassicReportText(const Roster& roster, const Options& options, const Comparison* changes,
                              std::string_view eol);

// One unit's classic line with the columns the options show, its mark
// included.
std::string ClassicUnitLine(const RosterUnit& unit, const Options& options);

}  // namespace rostermark
