#pragma once
// The writers of the formats beside classic. Each one only walks the roster:
// it cannot fail on game data, and the same roster always gives the same
// lines. The lines have no line ends; the front end joins them.
//
// Aligned takes the roster in the game's bytes (it pads by bytes, which are
// the characters of the game's single-byte code page); the others take it
// with its texts in UTF-8 and escape them for their syntax.

#include <string>
#include <vector>

#include "report/comparison.hpp"
#include "report/roster.hpp"

namespace rostermark {

// Each writer adds the changes since an earlier save when `since` is given.

// The classic lines with the unit columns padded to one width across the
// whole report; the changes as in the classic report. REQUIRES (all but
// WriteJson): the roster has units and carries the columns the options show.
std::vector<std::string> WriteAligned(const Roster& roster, const Options& options,
                                      const Comparison* since = nullptr);

// Summary lines with [b] labels, each class a [b] header and a [table]; the
// changes as a section with a table of changed units and lists of the units
// that joined and went.
std::vector<std::string> WriteBBCode(const Roster& roster, const Options& options,
                                     const Comparison* since = nullptr);

// A heading, the summary as a list, each class a ### heading and a pipe
// table; the changes as a section like bbcode's.
std::vector<std::string> WriteMarkdown(const Roster& roster, const Options& options,
                                       const Comparison* since = nullptr);

// One self-contained page: inline CSS, no script, nothing loaded from
// outside; the changes as a section like bbcode's.
std::vector<std::string> WriteHtml(const Roster& roster, const Options& options,
                                   const Comparison* since = nullptr);

// A header row and one row per unit with every column, the first line
// starting with a UTF-8 byte-order mark. With changes, the columns `change`
// ("joined", "changed" or empty) and the earlier equipment, bars, experience,
// strength and kills follow, and the units that are gone come last as rows
// of their own with `change` "gone". REQUIRES: the roster carries every column.
std::vector<std::string> WriteCsv(const Roster& roster, const Comparison* since = nullptr);

// The whole roster as JSON, pretty-printed, with a "changes" object when
// `since` is given; without units the object that says so. REQUIRES: the
// roster carries every column.
std::vector<std::string> WriteJson(const Roster& roster, const Comparison* since = nullptr);

}  // namespace rostermark
