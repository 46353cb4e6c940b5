// Code pages for the game's texts: which are accepted, and decoding with them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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
        EXPECT_EQ(TextDecoder(name)("Tiger 1 (P) ~ [x]"), "Tiger 1 (P) ~ [x]");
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

}  // namespace
}  // namespace rostermark
