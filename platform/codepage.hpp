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
// U+FFFD. A code page that is unknown or unsuitable (see EncodingProblem)
// raises GameError.
std::string DecodeToUtf8(std::string_view bytes, const std::string& encoding);

// Why the named code page cannot decode the game's texts, or an empty text
// when it can: "unknown code page: NAME", or "unsuitable code page: NAME" for
// one that does not decode each of the bytes 0x20 to 0x7E to itself (UTF-16,
// EBCDIC, ...), which would garble every label of the report. An empty name
// is unsuitable: it would mean whatever the system's locale says.
std::string EncodingProblem(const std::string& encoding);

// True when DecodeToUtf8 accepts the name: EncodingProblem finds nothing.
bool IsKnownEncoding(const std::string& encoding);

// Decodes many texts from one code page, opening the conversion once.
class TextDecoder {
public:
    // Raises GameError for a code page that EncodingProblem refuses.
    explicit TextDecoder(const std::string& encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    std::string operator()(std::string_view bytes) const;

    const std::string& encoding() const { return encoding_; }

private:
    // Opens the conversion; false for an unknown code page.
    bool Open();
    void Close();
    // Each of the bytes 0x20 to 0x7E decodes to itself.
    bool KeepsAscii() const;

    std::string encoding_;
#ifdef _WIN32
    unsigned codePage_ = 0;
#else
    void* cd_ = nullptr;
#endif
};

}  // namespace rostermark
