#pragma once
// UTF-8, as the core and the settings hold text, and UTF-16, as Windows does.

#include <string>
#include <string_view>

namespace rostermark {

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace rostermark
