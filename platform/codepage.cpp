#include "platform/codepage.hpp"

#include "platform/error.hpp"

#ifdef _WIN32
#include <windows.h>

#include <cctype>
#include <vector>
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

}  // namespace

#ifdef _WIN32

namespace {

// Windows names code pages by number; accept the usual spellings of them.
UINT CodePageNumber(const std::string& encoding) {
    std::string lower;
    for (char c : encoding) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
    UINT cp = static_cast<UINT>(std::stoul(digits));
    return IsValidCodePage(cp) ? cp : 0;
}

}  // namespace

bool TextDecoder::Open() {
    codePage_ = CodePageNumber(encoding_);
    return codePage_ != 0;
}

void TextDecoder::Close() {}

TextDecoder::~TextDecoder() = default;

std::string TextDecoder::operator()(std::string_view bytes) const {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    int wide = MultiByteToWideChar(codePage_, 0, bytes.data(), size, nullptr, 0);
    if (wide <= 0) return {};
    std::vector<wchar_t> w(static_cast<std::size_t>(wide));
    MultiByteToWideChar(codePage_, 0, bytes.data(), size, w.data(), wide);
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, out.data(), n, nullptr, nullptr);
    return out;
}

#else

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
const auto kNoConverter = reinterpret_cast<iconv_t>(-1);
}  // namespace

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

std::string TextDecoder::operator()(std::string_view bytes) const {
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
            // EILSEQ or EINVAL: a byte the code page does not define.
            out += kReplacement;
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

#endif

bool TextDecoder::KeepsAscii() const {
    static const std::string kPrintable = [] {
        std::string all;
        for (char c = 0x20; c < 0x7F; ++c) all += c;
        return all;
    }();
    return (*this)(kPrintable) == kPrintable;
}

TextDecoder::TextDecoder(const std::string& encoding) : encoding_(encoding) {
    // The empty name would follow the locale, whatever it is.
    const Verdict verdict = encoding_.empty() ? Verdict::Unsuitable
                            : !Open()         ? Verdict::Unknown
                            : !KeepsAscii()   ? Verdict::Unsuitable
                                              : Verdict::Suitable;
    if (verdict != Verdict::Suitable) {
        Close();  // the destructor does not run for a constructor that throws
        throw GameError("encoding", Problem(verdict, encoding_));
    }
}

std::string EncodingProblem(const std::string& encoding) {
    try {
        TextDecoder decoder(encoding);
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
