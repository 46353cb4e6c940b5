#pragma once
// Turning the game's single-byte text into Unicode for display.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rostermark {

// The game's usual code page.
inline constexpr const char* kDefaultEncoding = "windows-1252";

// Decodes `bytes` from the named code page (an iconv name such as
// "windows-1252", "cp1251" or "ISO-8859-2"; on Windows also "cpNNNN" and
// "windows-NNNN") to UTF-8 in Unicode's composed normal form (NFC), so that
// a letter and its marks come out the same bytes whichever converter of the
// system decoded them. Each text is decoded whole: a converter that holds a
// letter back for a mark that may follow gives it at the text's end. A byte
// the code page does not define becomes U+FFFD. A code page that is unknown
// or unsuitable (see EncodingProblem) raises GameError.
std::string DecodeToUtf8(std::string_view bytes, const std::string& encoding);

// Why the named code page cannot decode the game's texts, or an empty text
// when it can: "unknown code page: NAME", or "unsuitable code page: NAME" for
// one that does not decode each of the bytes 0x20 to 0x7E to itself (UTF-16,
// EBCDIC, ...), which would garble every label of the report, and for a
// stateful one (the ISO-2022 family, HZ, UTF-7), where an escape sequence or
// a shift inside a name changes how the rest of its line decodes, or one
// whose byte takes the character after it (the accents of ISO 6937, written
// before their letter). An empty
// name is unsuitable: it would mean whatever the system's locale says.
std::string EncodingProblem(const std::string& encoding);

// True when DecodeToUtf8 accepts the name: EncodingProblem finds nothing.
bool IsKnownEncoding(const std::string& encoding);

// The UTF-8 text in Unicode's composed normal form (NFC); a text that is not
// UTF-8 as it is.
std::string ComposedUtf8(std::string_view utf8);

// Decodes many texts from one code page, opening the conversion once, as
// DecodeToUtf8 does. A single-byte code page (windows-1252, cp1251,
// ISO-8859-2, ...) is decoded through a table of what iconv gives for each of
// the 256 bytes, built when the decoder is made (the usual windows-1252 has
// that table built in, the same as iconv's); others (multi-byte, or
// holding a character back for the next byte) go through iconv text by text.
class TextDecoder {
public:
    // Raises GameError for a code page that EncodingProblem refuses.
    explicit TextDecoder(const std::string& encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    std::string operator()(std::string_view bytes) const;
    // text = (*this)(text), without a copy where nothing changes (ASCII).
    void DecodeInPlace(std::string& text) const;

    const std::string& encoding() const { return encoding_; }
    // True when texts are decoded through the byte table.
    bool byTable() const { return table_ != nullptr; }

private:
    friend std::string EncodingProblem(const std::string& encoding);
    // Only the checks when `withTable` is false (for EncodingProblem).
    TextDecoder(const std::string& encoding, bool withTable);

    // Opens the conversion; false for an unknown code page.
    bool Open();
    void Close();
    // Each of the bytes 0x20 to 0x7E decodes to itself.
    bool KeepsAscii() const;
    // ASCII still decodes to itself after the escape sequences and shifts of
    // the stateful code pages (ISO-2022, HZ, UTF-7).
    bool DecodesWithoutState() const;
    // A code page known to be stateful by its name alone (Windows' numbers).
    bool KnownStateful() const;
    // The conversion itself, text by text, before NFC.
    std::string Convert(std::string_view bytes) const;
    // Through the byte table, before NFC.
    std::string ByTable(std::string_view bytes) const;
    // The byte table, when every byte decodes alone and at once, and a text
    // of all 256 bytes decodes as the table says.
    void BuildTable();
    // The table of a code page known here, without the system's conversion;
    // false for the others.
    bool UsesOwnTable();

    // UTF-8 of one byte: at most 4 bytes (U+FFFD for a byte the code page
    // does not define).
    struct ByteText {
        std::array<char, 4> utf8{};
        std::uint8_t size = 0;
    };

    std::string encoding_;
    std::unique_ptr<std::array<ByteText, 256>> table_;
    bool keepsAllAscii_ = false;  // the table gives bytes 0x00 to 0x7F as they are
    bool composedByTable_ = false;  // texts by the table are in NFC as they come
#ifdef _WIN32
    unsigned codePage_ = 0;
#else
    void* cd_ = nullptr;
#endif
};

}  // namespace rostermark
