#pragma once
// The command's output: the report to standard output, errors to standard error.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "report/output.hpp"

namespace rostermark {

// How a write went.
struct WriteStatus {
    enum class Kind { Written, ClosedPipe, Failed };
    Kind kind = Kind::Written;
    std::string cause;  // the system's reason for a failure ("No space left on device")
};

// Writes the bytes and flushes them. `utf8` says the bytes are UTF-8 (not raw
// game bytes), which a Windows console needs to know to show them right. A
// write to a pipe whose reader has gone is ClosedPipe (where SIGPIPE is not
// ignored, the process ends on it as usual before this returns).
WriteStatus WriteOutput(std::ostream& out, std::string_view bytes, bool utf8);

// Writes as WriteOutput does. When the write fails, says so on `err` as
// "rostermark: cannot write the WHAT: CAUSE"; a closed pipe ends quietly.
// True when everything was written.
bool WriteAll(std::ostream& out, std::ostream& err, std::string_view bytes, bool utf8,
              const char* what);

// Writes the lines, each followed by `eol`, as WriteAll does: in pieces of
// whole lines of about 64 KiB, so that a long report needs no second copy of
// itself. Stops at the first piece that fails.
bool WriteAllLines(std::ostream& out, std::ostream& err, const std::vector<std::string>& lines,
                   std::string_view eol, bool utf8, const char* what);

// True when `out` is the process's standard output (or standard error) and
// that is a terminal (on Windows, a console).
bool IsTerminal(const std::ostream& out);

// The character set in which the terminal shows bytes: the codeset of the
// locale the environment chooses (LC_ALL, LC_CTYPE, LANG), as a terminal is
// set up to match it; on Windows the console's output code page ("cp850").
std::string TerminalCodeset();

// Writes a report as WriteAll does: text as its lines, each followed by
// `eol` (on a terminal with control characters shown as '?', and raw bytes
// 0x80 to 0x9F too unless the terminal's character set has characters
// there; `utf8` says the lines are UTF-8 rather than the game's bytes),
// other output as its bytes, unchanged.
bool WriteReportOutput(std::ostream& out, std::ostream& err, ReportOutput output,
                       std::string_view eol, bool utf8);

}  // namespace rostermark
