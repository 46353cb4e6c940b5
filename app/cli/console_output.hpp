#pragma once

#include <iosfwd>
#include <string_view>

namespace rostermark {

// Writes the report text (or, to standard error, the error message). `utf8`
// says the bytes are UTF-8 (not raw game bytes), which a Windows console needs
// to know to show them right.
void WriteOutput(std::ostream& out, std::string_view bytes, bool utf8);

}  // namespace rostermark
