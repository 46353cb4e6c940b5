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

TextDecoder::TextDecoder(const std::string& encoding)
    : encoding_(encoding), codePage_(CodePageNumber(encoding)) {
    if (codePage_ == 0) throw GameError("encoding " + encoding, "unknown code page");
}

TextDecoder::~TextDecoder() = default;

std::string TextDecoder::operator()(std::string_view bytes) const {
    if (bytes.empty()) return {};
    const int size = static_cast<int>(bytes.size());
    int wide = MultiByteToWideChar(codePage_, 0, bytes.data(), size, nullptr, 0);
    std::vector<wchar_t> w(static_cast<std::size_t>(wide));
    MultiByteToWideChar(codePage_, 0, bytes.data(), size, w.data(), wide);
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, out.data(), n, nullptr, nullptr);
    return out;
}

bool IsKnownEncoding(const std::string& encoding) { return CodePageNumber(encoding) != 0; }

#else

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
const auto kNoConverter = reinterpret_cast<iconv_t>(-1);
}  // namespace

TextDecoder::TextDecoder(const std::string& encoding) : encoding_(encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == kNoConverter) throw GameError("encoding " + encoding, "unknown code page");
    cd_ = cd;
}

TextDecoder::~TextDecoder() { iconv_close(static_cast<iconv_t>(cd_)); }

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

bool IsKnownEncoding(const std::string& encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == kNoConverter) return false;
    iconv_close(cd);
    return true;
}

#endif

std::string DecodeToUtf8(std::string_view bytes, const std::string& encoding) {
    return TextDecoder(encoding)(bytes);
}

}  // namespace rostermark
