#include "platform/codepage.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/utf8.hpp"

#include <utf8proc.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace rostermark {

namespace {

enum class Verdict { Suitable, Unknown, Unsuitable };

std::string Problem(Verdict verdict, const std::string& encoding) {
    const std::string name = encoding.empty() ? "\"\"" : encoding;
    switch (verdict) {
    case Verdict::Unknown: return "unknown code page: " + name;
    case Verdict::Unsuitable: return "unsuitable code page: " + name;
    case Verdict::Suitable: break;
    }
    return {};
}

// A code point that NFC keeps as it is whatever stands around it: it is
// composed already, of combining class 0, and no character before it can
// compose with it (Hangul vowels and final consonants compose by rule).
[[maybe_unused]] bool StandsAlone(utf8proc_int32_t c) {
    const utf8proc_property_t* p = utf8proc_get_property(c);
    if (p->combining_class != 0) return false;
    if (p->comb_index != UINT16_MAX && p->comb_index >= 0x8000) return false;  // a second of a pair
    if ((c >= 0x1160 && c <= 0x11FF) || (c >= 0xD7B0 && c <= 0xD7FF)) return false;
    utf8proc_int32_t decomposed[4];
    int last = 0;
    const utf8proc_ssize_t n = utf8proc_decompose_char(c, decomposed, 4, UTF8PROC_COMPOSE, &last);
    return n == 1 && decomposed[0] == c;
}

}  // namespace

std::string ComposedUtf8(std::string_view utf8) {
    std::size_t ascii = 0;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii == utf8.size()) return std::string(utf8);
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t n =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), static_cast<utf8proc_ssize_t>(utf8.size()),
                     &composed, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (n < 0) return std::string(utf8);  // not UTF-8: as it is
    std::string out(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(n));
    std::free(composed);
    return out;
}

#ifdef _WIN32

namespace {

// Windows names code pages by number; accept the usual spellings of them.
UINT CodePageNumber(const std::string& encoding) {
    const std::string lower = AsciiLowered(encoding);
    if (lower == "utf-8" || lower == "utf8") return CP_UTF8;
    std::string digits;
    if (lower.rfind("iso-8859-", 0) == 0) {
        digits = "2859" + lower.substr(9);
    } else {
        for (std::string_view prefix : {"windows-", "cp", "ibm", ""}) {
            if (lower.rfind(prefix, 0) == 0) {
                digits = lower.substr(prefix.size());
                break;
            }
        }
    }
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<UINT>(std::stoul(digits));
}

}  // namespace

// ISO-2022 Japanese (50220 to 50222), Korean (50225) and Chinese (50227,
// 50229), HZ (52936) and UTF-7 (65000) switch their state with escape
// sequences or shifts; they are known by number whether the system has them
// installed or not.
bool TextDecoder::KnownStateful() const {
    switch (CodePageNumber(encoding_)) {
    case 50220: case 50221: case 50222: case 50225: case 50227: case 50229: case 52936:
    case 65000: return true;
    default: return false;
    }
}

bool TextDecoder::Open() {
    codePage_ = CodePageNumber(encoding_);
    if (codePage_ != 0 && !IsValidCodePage(codePage_)) codePage_ = 0;
    return codePage_ != 0;
}

void TextDecoder::Close() {}

TextDecoder::~TextDecoder() = default;

// The system converts whole texts; no table here.
void TextDecoder::BuildTable() {}

bool TextDecoder::UsesOwnTable() { return false; }

namespace {

// The bytes as UTF-16 when every one of them belongs to a character of the
// code page; false when one does not (or the code page takes no such check).
bool WideOf(UINT codePage, DWORD flags, std::string_view bytes, std::wstring& w) {
    const int size = static_cast<int>(bytes.size());
    const int wide = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (wide <= 0) return false;
    w.assign(static_cast<std::size_t>(wide), L'\0');
    return MultiByteToWideChar(codePage, flags, bytes.data(), size, w.data(), wide) == wide;
}

}  // namespace

std::string TextDecoder::Convert(std::string_view bytes) const {
    if (bytes.empty()) return {};
    std::wstring w;
    if (WideOf(codePage_, MB_ERR_INVALID_CHARS, bytes, w)) return Utf8FromWide(w);
    if (GetLastError() == ERROR_INVALID_FLAGS) {
        // A code page that takes no check of its bytes: converted as it comes.
        return WideOf(codePage_, 0, bytes, w) ? Utf8FromWide(w) : std::string();
    }
    // A byte that is no character, or starts none that is complete: U+FFFD
    // for that byte alone, and on with the next, as iconv's conversion goes
    // (the system's would take the byte after it, a separator say, along).
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = 0;
        for (std::size_t n = 1; n <= 4 && at + n <= bytes.size() && length == 0; ++n)
            if (WideOf(codePage_, MB_ERR_INVALID_CHARS, bytes.substr(at, n), w)) length = n;
        if (length == 0) {
            out += kReplacementCharacter;
            ++at;
        } else {
            out += Utf8FromWide(w);
            at += length;
        }
    }
    return out;
}

#else

namespace {

const auto kNoConverter = reinterpret_cast<iconv_t>(-1);

// Writes out what the conversion holds and returns it to its first state.
void Flush(iconv_t cd, std::string& out) {
    char buffer[64];
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// iconv's conversions show their state in what they do (DecodesWithoutState).
bool TextDecoder::KnownStateful() const { return false; }

namespace {

// windows-1252 from 0x80 to 0x9F, as iconv decodes it; 0: a byte it leaves
// undefined. The other bytes are the code points of the same number (ASCII,
// then Latin-1 from 0xA0).
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// The game's usual code page decodes through a table of its own, opening no
// conversion: the system's converter is a library loaded at run time, which
// costs a report more than all its decoding. Each of its characters stands
// alone in NFC and ASCII is kept.
bool TextDecoder::UsesOwnTable() {
    if (AsciiLowered(encoding_) != kDefaultEncoding) return false;
    auto table = std::make_unique<std::array<ByteText, 256>>();
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t c = b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : static_cast<char16_t>(b);
        ByteText& entry = (*table)[b];
        // UTF-8 of a code point below U+10000 (U+FFFD for an undefined byte).
        const char16_t shown = c == 0 && b != 0 ? char16_t{0xFFFD} : c;
        auto& out = entry.utf8;
        if (shown < 0x80) {
            out[0] = static_cast<char>(shown);
            entry.size = 1;
        } else if (shown < 0x800) {
            out[0] = static_cast<char>(0xC0 | shown >> 6);
            out[1] = static_cast<char>(0x80 | (shown & 0x3F));
            entry.size = 2;
        } else {
            out[0] = static_cast<char>(0xE0 | shown >> 12);
            out[1] = static_cast<char>(0x80 | (shown >> 6 & 0x3F));
            out[2] = static_cast<char>(0x80 | (shown & 0x3F));
            entry.size = 3;
        }
    }
    table_ = std::move(table);
    keepsAllAscii_ = true;
    composedByTable_ = true;
    return true;
}

bool TextDecoder::Open() {
    iconv_t cd = iconv_open("UTF-8", encoding_.c_str());
    if (cd == kNoConverter) return false;
    cd_ = cd;
    return true;
}

void TextDecoder::Close() {
    if (cd_ != nullptr) iconv_close(static_cast<iconv_t>(cd_));
    cd_ = nullptr;
}

TextDecoder::~TextDecoder() { Close(); }

void TextDecoder::BuildTable() {
    iconv_t cd = static_cast<iconv_t>(cd_);
    auto table = std::make_unique<std::array<ByteText, 256>>();
    for (int b = 0; b < 256; ++b) {
        ByteText& entry = (*table)[static_cast<std::size_t>(b)];
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // each byte alone, from the start
        char byte = static_cast<char>(b);
        char* in = &byte;
        std::size_t inLeft = 1;
        char buffer[16];
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            if (errno != EILSEQ) return;  // EINVAL: the start of a longer sequence
            std::copy(kReplacementCharacter.begin(), kReplacementCharacter.end(), entry.utf8.begin());
            entry.size = static_cast<std::uint8_t>(kReplacementCharacter.size());
            continue;
        }
        const auto n = static_cast<std::size_t>(dst - buffer);
        // Nothing out yet (a shift, or a letter kept for a mark that may
        // follow): not a code page of one character per byte.
        if (n == 0 || n > entry.utf8.size()) return;
        std::copy(buffer, buffer + n, entry.utf8.begin());
        entry.size = static_cast<std::uint8_t>(n);
    }
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b) all[static_cast<std::size_t>(b)] = static_cast<char>(b);
    std::string byTable;
    for (const ByteText& entry : *table) byTable.append(entry.utf8.data(), entry.size);
    if (Convert(all) != byTable) return;
    // Texts of these bytes are in NFC as the table gives them when each
    // byte's text stands alone (no mark, nothing to compose).
    composedByTable_ = true;
    for (const ByteText& entry : *table) {
        const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(entry.utf8.data());
        for (utf8proc_ssize_t left = entry.size; left > 0 && composedByTable_;) {
            utf8proc_int32_t c = 0;
            const utf8proc_ssize_t n = utf8proc_iterate(at, left, &c);
            composedByTable_ = n > 0 && StandsAlone(c);
            at += n;
            left -= n;
        }
    }
    keepsAllAscii_ = true;
    for (int b = 0; b < 0x80; ++b) {
        const ByteText& entry = (*table)[static_cast<std::size_t>(b)];
        keepsAllAscii_ = keepsAllAscii_ && entry.size == 1 && entry.utf8[0] == static_cast<char>(b);
    }
    table_ = std::move(table);
}

std::string TextDecoder::Convert(std::string_view bytes) const {
    iconv_t cd = static_cast<iconv_t>(cd_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    char* in = const_cast<char*>(bytes.data());  // iconv's interface is not const-correct
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL: a byte the code page does not define. What
            // the conversion held back before it comes out first.
            Flush(cd, out);
            out += kReplacementCharacter;
            ++in;
            --inLeft;
        }
    }
    // A converter that keeps a character back for a mark that may follow
    // (Hebrew, Vietnamese) gives it at the end of the text.
    Flush(cd, out);
    return out;
}

#endif

namespace {

// Where the first byte outside ASCII is, or the end: many bytes at a time.
std::size_t AsciiPrefix(std::string_view bytes) {
    std::size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= bytes.size(); i += 16)
        if (_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i))) != 0)
            break;
#endif
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        if ((word & 0x8080808080808080) != 0) break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

}  // namespace

std::string TextDecoder::operator()(std::string_view bytes) const {
    if (table_ == nullptr) return ComposedUtf8(Convert(bytes));
    if (!composedByTable_) return ComposedUtf8(ByTable(bytes));
    return ByTable(bytes);
}

std::string TextDecoder::ByTable(std::string_view bytes) const {
    const std::size_t ascii = keepsAllAscii_ ? AsciiPrefix(bytes) : 0;
    if (ascii == bytes.size()) return std::string(bytes);
    const std::array<ByteText, 256>& table = *table_;
    std::size_t size = ascii;
    for (std::size_t i = ascii; i < bytes.size(); ++i)
        size += table[static_cast<unsigned char>(bytes[i])].size;
    // Each byte's text is copied as four bytes, its size then counting: room
    // for three more at the end.
    std::string out(size + 3, '\0');
    char* dst = std::copy_n(bytes.data(), ascii, out.data());
    for (std::size_t i = ascii; i < bytes.size(); ++i) {
        const ByteText& entry = table[static_cast<unsigned char>(bytes[i])];
        std::copy_n(entry.utf8.data(), 4, dst);
        dst += entry.size;
    }
    out.resize(size);
    return out;
}

void TextDecoder::DecodeInPlace(std::string& text) const {
    if (table_ != nullptr && keepsAllAscii_ && AsciiPrefix(text) == text.size()) return;
    text = (*this)(text);
}

bool TextDecoder::KeepsAscii() const {
    static const std::string kPrintable = [] {
        std::string all;
        for (char c = 0x20; c < 0x7F; ++c) all += c;
        return all;
    }();
    return Convert(kPrintable) == kPrintable;
}

bool TextDecoder::DecodesWithoutState() const {
    // The shifts of the ISO-2022 family (to JIS X 0208; designating KS C 5601
    // or GB 2312, then SO), of HZ and of UTF-7. A name holding one would
    // change how the rest of its line decodes: ASCII after it must still be
    // itself.
    static constexpr std::string_view kShifts[] = {"\x1B$B", "\x1B$)C\x0E", "\x1B$)A\x0E", "~{",
                                                   "+"};
    static const std::string kAfter = " ; 2 bars ; 10 exp. ;";
    for (std::string_view shift : kShifts) {
        const std::string decoded = Convert(std::string(shift) + kAfter);
        if (!decoded.ends_with(kAfter)) return false;
    }
    // Nor may a byte take what follows it: the accents of ISO 6937 come
    // before their letter, and one at the end of a name would eat the space
    // of the separator after it.
    // Each of the bytes 0x80 to 0xFF before the ASCII, in one text: the ASCII
    // is still there after every one of them.
    std::string each;
    for (int b = 0x80; b < 0x100; ++b) each.append(1, static_cast<char>(b)).append(kAfter);
    const std::string decoded = Convert(each);
    std::size_t found = 0;
    for (std::size_t at = decoded.find(kAfter); at != std::string::npos; at = decoded.find(kAfter, at + kAfter.size()))
        ++found;
    return found == 0x80 && decoded.ends_with(kAfter);
}

TextDecoder::TextDecoder(const std::string& encoding) : TextDecoder(encoding, true) {}

TextDecoder::TextDecoder(const std::string& encoding, bool withTable) : encoding_(encoding) {
    if (UsesOwnTable()) return;
    // The empty name would follow the locale, whatever it is.
    const Verdict verdict = encoding_.empty() || KnownStateful()     ? Verdict::Unsuitable
                            : !Open()                                 ? Verdict::Unknown
                            : !KeepsAscii() || !DecodesWithoutState() ? Verdict::Unsuitable
                                                                      : Verdict::Suitable;
    if (verdict != Verdict::Suitable) {
        Close();  // the destructor does not run for a constructor that throws
        throw GameError("encoding", Problem(verdict, encoding_));
    }
    if (withTable) BuildTable();
}

std::string EncodingProblem(const std::string& encoding) {
    try {
        TextDecoder decoder(encoding, false);
        return {};
    } catch (const GameError& e) {
        return e.problem();
    }
}

bool IsKnownEncoding(const std::string& encoding) { return EncodingProblem(encoding).empty(); }

std::string DecodeToUtf8(std::string_view bytes, const std::string& encoding) {
    return TextDecoder(encoding)(bytes);
}

}  // namespace rostermark
