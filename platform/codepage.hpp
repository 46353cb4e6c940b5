#pragma once
// Turning the game's single-byte text into Unicode for display.

#include <string>
#include <string_view>

namespace rostermark {

// The game's usual code page.
inline constexpr const char* kDefaultEncoding = "windows-1252";

// Decodes `bytes` from the named code page (an iconv name such as
// "windows-1252", "cp1251" or "ISO-8859-2"; on Windows also "cpNNNN" and
// "windows-NNNN") to UTF-8. A byte the code page does not define becomes
// U+FFFD. An unknown code page raises GameError.
std::string DecodeToUtf8(std::string_view bytes, const std::string& encoding);

// True when DecodeToUtf8 accepts the name.
bool IsKnownEncoding(const std::string& encoding);

// Decodes many texts from one code page, opening the conversion once.
class TextDecoder {
public:
    // Raises GameError for an unknown code page.
    explicit TextDecoder(const std::string& encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    std::string operator()(std::string_view bytes) const;

private:
    std::string encoding_;
#ifdef _WIN32
    unsigned codePage_ = 0;
#else
    void* cd_ = nullptr;
#endif
};

}  // namespace rostermark
