// Code pages for the game's texts: which are accepted, and decoding with them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

#include "platform/codepage.hpp"
#include "platform/error.hpp"

namespace rostermark {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

struct CodePageCase {
    const char* name;
    const char* problem;  // "" for a code page that is accepted
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class CodePageTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, IsAcceptedOnlyWhenItKeepsAscii) {
    const std::string name = GetParam().name;
    const std::string problem = GetParam().problem;
    if (problem.empty()) {
        EXPECT_EQ(EncodingProblem(name), "");
        EXPECT_TRUE(IsKnownEncoding(name));
        const TextDecoder decode(name);
        EXPECT_EQ(decode("Tiger 1 (P) ~ [x]"), "Tiger 1 (P) ~ [x]");
        // What comes after an escape sequence or a shift in a name still
        // decodes as itself: the separators of the line stay.
        for (const std::string shift : {"\x1B$B", "\x1B$)C\x0E", "~{", "+"})
            EXPECT_THAT(decode(shift + " ; 2 bars ;"), testing::EndsWith(" ; 2 bars ;")) << shift;
    } else {
        EXPECT_THAT(EncodingProblem(name), StartsWith(problem));
        EXPECT_FALSE(IsKnownEncoding(name));
        EXPECT_THAT([&] { TextDecoder decode(name); },
                    testing::ThrowsMessage<GameError>(HasSubstr(problem)));
    }
}

// Names each system knows (iconv's, Windows' code page numbers).
INSTANTIATE_TEST_SUITE_P(
    Names, CodePageTest,
    testing::Values(CodePageCase{"windows-1252", ""}, CodePageCase{"cp1251", ""},
                    CodePageCase{"CP1250", ""}, CodePageCase{"UTF-8", ""},
                    CodePageCase{"ISO-8859-5", ""}, CodePageCase{"ibm850", ""},
                    CodePageCase{"no-such-page", "unknown code page: no-such-page"},
                    CodePageCase{"", "unsuitable code page: \"\""},
                    // EBCDIC: every letter is another one
                    CodePageCase{"cp037", "unsuitable code page: cp037"}));

#ifndef _WIN32
// Windows has no names for these; iconv knows them.
INSTANTIATE_TEST_SUITE_P(
    Unicode, CodePageTest,
    testing::Values(CodePageCase{"UTF-16", "unsuitable code page: UTF-16"},
                    CodePageCase{"UTF-32", "unsuitable code page: UTF-32"},
                    CodePageCase{"UCS-4", "unsuitable code page: UCS-4"},
                    CodePageCase{"UTF-7", "unsuitable code page: UTF-7"}));

// Their ASCII decodes to itself only until an escape sequence or a shift
// inside a name changes the state, which then takes the line's separators.
INSTANTIATE_TEST_SUITE_P(
    Stateful, CodePageTest,
    testing::Values(CodePageCase{"ISO-2022-JP", "unsuitable code page: ISO-2022-JP"},
                    CodePageCase{"csISO2022JP", "unsuitable code page: csISO2022JP"},
                    CodePageCase{"ISO-2022-JP-2", "unsuitable code page: ISO-2022-JP-2"},
                    CodePageCase{"ISO-2022-JP-3", "unsuitable code page: ISO-2022-JP-3"},
                    CodePageCase{"ISO-2022-KR", "unsuitable code page: ISO-2022-KR"},
                    CodePageCase{"ISO-2022-CN", "unsuitable code page: ISO-2022-CN"},
                    CodePageCase{"ISO-2022-CN-EXT", "unsuitable code page: ISO-2022-CN-EXT"},
                    CodePageCase{"UTF-7-IMAP", "unsuitable code page: UTF-7-IMAP"},
                    // An accent written before its letter takes what follows it.
                    CodePageCase{"ISO6937", "unsuitable code page: ISO6937"},
                    CodePageCase{"ISO_6937-2", "unsuitable code page: ISO_6937-2"},
                    // Multi-byte, but without a state: accepted.
                    CodePageCase{"EUC-JP", ""}, CodePageCase{"GB18030", ""},
                    CodePageCase{"BIG5-HKSCS", ""}, CodePageCase{"TSCII", ""}));
#else
// Windows' stateful code pages: ISO-2022 Japanese (50220 to 50222), Korean
// (50225) and Chinese (50227, 50229), HZ (52936) and UTF-7 (65000), refused
// whether or not the system has them installed.
INSTANTIATE_TEST_SUITE_P(
    Stateful, CodePageTest,
    testing::Values(CodePageCase{"cp50220", "unsuitable code page: cp50220"},
                    CodePageCase{"cp50221", "unsuitable code page: cp50221"},
                    CodePageCase{"windows-50222", "unsuitable code page: windows-50222"},
                    CodePageCase{"cp50225", "unsuitable code page: cp50225"},
                    CodePageCase{"cp50227", "unsuitable code page: cp50227"},
                    CodePageCase{"cp50229", "unsuitable code page: cp50229"},
                    CodePageCase{"cp52936", "unsuitable code page: cp52936"},
                    CodePageCase{"65000", "unsuitable code page: 65000"},
                    CodePageCase{"cp936", ""}));
#endif

TEST(TextDecoder, DecodesTheGamesBytes) {
    EXPECT_EQ(DecodeToUtf8("K\xF6nig \x8A", "windows-1252"), "K\xC3\xB6nig \xC5\xA0");
    EXPECT_EQ(DecodeToUtf8("\xCA\xC2-1", "cp1251"), "\xD0\x9A\xD0\x92-1");
    EXPECT_EQ(DecodeToUtf8("", "cp1251"), "");
}

TEST(TextDecoder, UndefinedByteBecomesTheReplacementCharacter) {
    // 0xFF alone is no UTF-8; the text goes on after it.
    EXPECT_EQ(DecodeToUtf8("a\xFF" "b", "UTF-8"), "a\xEF\xBF\xBD" "b");
#ifndef _WIN32
    EXPECT_EQ(DecodeToUtf8("a\x81" "b", "windows-1252"), "a\xEF\xBF\xBD" "b");
#endif
}

TEST(TextDecoder, TextLongerThanOneBufferDecodesWhole) {
    // Every byte becomes two: the output crosses the decoder's 4 KiB buffer.
    const TextDecoder latin("ISO-8859-1");
    std::string expected;
    for (int i = 0; i < 6000; ++i) expected += "\xC3\xA9";
    EXPECT_EQ(latin(std::string(6000, '\xE9')), expected);

    // Undefined bytes on both sides of a buffer's end, and at the very end.
    std::string bytes, shown;
    for (int i = 0; i < 3000; ++i) {
        const bool bad = i == 1364 || i == 1365 || i == 2999;
        bytes += bad ? "\xFF" : "\xC3\xA9";
        shown += bad ? "\xEF\xBF\xBD" : "\xC3\xA9";
    }
    const TextDecoder utf8("UTF-8");
    EXPECT_EQ(utf8(bytes), shown);
    EXPECT_EQ(utf8("ok"), "ok");  // nothing of the last text is left over
}

// Hebrew and Vietnamese converters hold a letter back for a point or a tone
// mark that may follow it: the last letter of a text still comes out.
TEST(TextDecoder, LastLetterOfATextIsNotHeldBack) {
    const struct {
        const char* encoding;
        std::string_view bytes, utf8;
    } cases[] = {
        {"cp1255", "\xF9\xEC\xE5\xED", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},  // shalom
        {"cp1255", "\xF9", "\xD7\xA9"},                                      // one letter
        {"cp1258", "Vi\xEAt", "Vi\xC3\xAAt"},
        {"cp1258", "e", "e"},
        {"cp1258", "\xEA", "\xC3\xAA"},
#ifndef _WIN32
        // Before a byte the code page does not define (Windows gives it a
        // private character).
        {"cp1255", "\xF9\xFF\xF9", "\xD7\xA9\xEF\xBF\xBD\xD7\xA9"},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeToUtf8(c.bytes, c.encoding), c.utf8) << c.encoding;
        const TextDecoder decode(c.encoding);
        EXPECT_EQ(decode(c.bytes), c.utf8) << c.encoding;
        EXPECT_EQ(decode("x"), "x") << "nothing of the text before is left over";
    }
}

// A letter and its marks come out in Unicode's composed form (NFC), however
// the system's converter composes them: Windows gives letters and marks
// apart, iconv composes Vietnamese and Hebrew letters of its own accord
// (Hebrew into presentation forms, which NFC takes apart again).
TEST(TextDecoder, LettersAndMarksComeOutComposed) {
    const struct {
        const char* encoding;
        std::string_view bytes, utf8;
    } cases[] = {
        {"cp1258", "e\xEC", "\xC3\xA9"},                   // e + acute: U+00E9
        {"cp1258", "Vie\xF2\xECt", "Vi\xE1\xBA\xB9\xCC\x81t"},  // dot below, acute: U+1EB9 U+0301
        {"cp1258", "Vie\xEC\xF2t", "Vi\xE1\xBA\xB9\xCC\x81t"},  // the marks the other way round
        {"cp1258", "\xEA\xEC", "\xE1\xBA\xBF"},             // e circumflex + acute: U+1EBF
        {"cp1255", "\xF9\xD1", "\xD7\xA9\xD7\x81"},          // shin + shin dot, not U+FB2A
        {"cp1255", "\xE1\xCC", "\xD7\x91\xD6\xBC"},          // bet + dagesh, not U+FB31
        {"windows-1252", "Cafe\xCC", "Cafe\xC3\x8C"},      // no marks: as the table gives it
        {"UTF-8", "e\xCC\x81", "\xC3\xA9"},               // UTF-8 itself, composed
        {"UTF-8", "\xEF\xAC\xAA", "\xD7\xA9\xD7\x81"},       // U+FB2A
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeToUtf8(c.bytes, c.encoding), c.utf8) << c.encoding << " " << c.bytes;
}

TEST(ComposedUtf8, ComposesAndReordersMarks) {
    EXPECT_EQ(ComposedUtf8(""), "");
    EXPECT_EQ(ComposedUtf8("plain ASCII"), "plain ASCII");
    EXPECT_EQ(ComposedUtf8("A\xCC\x8A"), "\xC3\x85");                  // A + ring: U+00C5
    EXPECT_EQ(ComposedUtf8("\xE2\x84\xAB"), "\xC3\x85");              // the Angstrom sign
    EXPECT_EQ(ComposedUtf8("q\xCC\x81\xCC\xA3"), "q\xCC\xA3\xCC\x81");  // below before above
    EXPECT_EQ(ComposedUtf8("\xE1\x84\x80\xE1\x85\xA1"), "\xEA\xB0\x80");  // Hangul L + V
    EXPECT_EQ(ComposedUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(ComposedUtf8("bad \xFF"), "bad \xFF");  // not UTF-8: as it is
}

// Every code page the command accepts decodes a text alone as it decodes the
// same text inside a line: every byte, and letters followed by each byte
// (where marks combine with the letter before them).
#ifndef _WIN32
std::vector<std::string> SystemCodePages() {
    std::vector<std::string> names;
    FILE* list = ::popen("iconv -l", "r");
    if (list == nullptr) return names;
    std::string all;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, list)) > 0;) all.append(buffer, n);
    ::pclose(list);
    std::string name;
    for (char c : all) {
        if (c == ',' || c == ' ' || c == '\n') {
            if (name.ends_with("//")) names.push_back(name.substr(0, name.size() - 2));
            name.clear();
        } else {
            name += c;
        }
    }
    if (name.ends_with("//")) names.push_back(name.substr(0, name.size() - 2));
    return names;
}
#else
std::vector<std::string> SystemCodePages() {
    std::vector<std::string> names;
    for (unsigned n = 1; n < 65536; ++n)
        if (IsValidCodePage(n)) names.push_back("cp" + std::to_string(n));
    return names;
}
#endif

TEST(TextDecoder, EveryAcceptedCodePageDecodesATextAloneAsInsideALine) {
    const std::vector<std::string> names = SystemCodePages();
    ASSERT_GT(names.size(), 20u);
    std::vector<std::string> texts;
    for (int b = 0x80; b < 0x100; ++b) texts.emplace_back(1, static_cast<char>(b));
    for (int a = 0x80; a < 0x100; a += 3)
        for (int b = 0x80; b < 0x100; b += 2) texts.push_back({static_cast<char>(a), static_cast<char>(b)});
    texts.push_back("Tiger \xC0\xE0");
    std::size_t accepted = 0;
    for (const std::string& name : names) {
        if (!EncodingProblem(name).empty()) continue;
        ++accepted;
        const TextDecoder decode(name);
        int failures = 0;
        for (const std::string& text : texts) {
            const std::string alone = decode(text);
            const std::string inLine = decode("A ; " + text + " ; B");
            if (inLine != "A ; " + alone + " ; B" && ++failures <= 3)
                ADD_FAILURE() << name << ": " << testing::PrintToString(text) << " alone is "
                              << testing::PrintToString(alone) << ", inside a line "
                              << testing::PrintToString(inLine);
        }
    }
    EXPECT_GT(accepted, 20u);
}

#ifndef _WIN32
// iconv's own conversion of a whole text in one go, a byte it refuses as
// U+FFFD: what the decoder gave before it had a byte table.
// What a conversion still holds, out, and its state reset.
void Flush(iconv_t cd, std::string& out) {
    char buffer[64];
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
}

// The text converted whole by iconv, in NFC.
std::string IconvWhole(std::string_view bytes, const char* encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding);
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char buffer[256];
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            Flush(cd, out);
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
        }
    }
    Flush(cd, out);
    iconv_close(cd);
    return ComposedUtf8(out);
}

struct TableCase {
    const char* name;
    bool byTable;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ByteTableTest : public testing::TestWithParam<TableCase> {};

// Every byte, then every pair of bytes around the upper half (where letters
// and the marks that combine with them are), decode as iconv decodes the text.
TEST_P(ByteTableTest, DecodesAsIconvDecodesTheWholeText) {
    const TextDecoder decode(GetParam().name);
    EXPECT_EQ(decode.byTable(), GetParam().byTable);
    std::string text;
    for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
    for (int a = 0x41; a < 0x100; a += 7)
        for (int b = 0x80; b < 0x100; ++b) text += {static_cast<char>(a), static_cast<char>(b), ' '};
    EXPECT_EQ(decode(text), IconvWhole(text, GetParam().name));
    EXPECT_EQ(decode(""), "");
    for (std::string inPlace : {text, std::string("Tiger 1 (P)")}) {
        const std::string whole = IconvWhole(inPlace, GetParam().name);
        decode.DecodeInPlace(inPlace);
        EXPECT_EQ(inPlace, whole);
    }
}

// Multi-byte code pages, and those that hold a letter back for a mark that
// may follow it (Hebrew), keep the conversion text by text.
INSTANTIATE_TEST_SUITE_P(
    CodePages, ByteTableTest,
    testing::Values(TableCase{"windows-1252", true}, TableCase{"cp1251", true},
                    TableCase{"ISO-8859-2", true}, TableCase{"KOI8-R", true},
                    TableCase{"ibm850", true}, TableCase{"UTF-8", false},
                    TableCase{"CP932", false}, TableCase{"GBK", false},
                    TableCase{"EUC-KR", false}, TableCase{"CP1255", false}));
#endif

}  // namespace
}  // namespace rostermark
