#pragma once
// The `rostermark` command: options, the run, output and exit status.

#include <iosfwd>

namespace rostermark {

// Exit statuses of the command.
inline constexpr int kExitReport = 0;     // a report or "No core units"
inline constexpr int kExitError = 1;      // the run failed
inline constexpr int kExitUsage = 2;      // bad command line

// Runs the command with its arguments; writes the report (or "No core units")
// to `out` and errors to `err`. Returns the exit status.
int RunCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace rostermark
