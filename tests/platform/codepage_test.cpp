// Code pages for the game's texts: which are accepted, and decoding with them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#ifndef _WIN32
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

#ifndef _WIN32
// iconv's own conversion of a whole text in one go, a byte it refuses as
// U+FFFD: what the decoder gave before it had a byte table.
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
            out += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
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
