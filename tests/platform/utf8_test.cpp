// UTF-8 as the core tells it apart from stray bytes, and its UTF-16 form.

#include "platform/utf8.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace rostermark {
namespace {

using namespace std::string_literals;

// Checks the reading of one UTF-8 sequence, the validity test for whole strings, and the
// conversions to and from UTF-16. One table feeds the first two, so that they must agree on what
// is well-formed. The conversions are tested on their own, both on a round trip and on input they
// have to repair.
struct SequenceCase {
    const char* name;
    std::string bytes;
    std::size_t length;  // 0: no well-formed sequence starts there
    // Compared only when length is above 0; in the refused rows the 0 is a filler.
    char32_t cp;
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class Utf8SequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(Utf8SequenceTest, TellsTheSequenceAtTheStart) {
    char32_t cp = 0;
    EXPECT_EQ(Utf8SequenceAt(GetParam().bytes, cp), GetParam().length);
    if (GetParam().length > 0) {
        EXPECT_EQ(cp, GetParam().cp);
    }
    // This holds because no row has bytes after a well-formed sequence: "AB" would be valid with
    // length 1 and size 2. The empty string counts as valid, 0 being equal to 0.
    EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().length == GetParam().bytes.size());
}

// The refused rows sit at the limits: F4 90 80 80 would be U+110000, C0 AF and E0 80 AF are longer
// forms of "/", and ED A0 80 would be U+D800. The s suffix on "\0" keeps the NUL, which a plain
// literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8SequenceTest,
    testing::Values(SequenceCase{"Ascii", "A", 1, U'A'}, SequenceCase{"Nul", "\0"s, 1, 0},
                    SequenceCase{"TwoBytes", "\xC3\xA9", 2, U'\u00E9'},
                    SequenceCase{"ThreeBytes", "\xE2\x80\x8B", 3, U'\u200B'},
                    SequenceCase{"FourBytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
                    SequenceCase{"Last", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
                    SequenceCase{"AboveTheLast", "\xF4\x90\x80\x80", 0, 0},
                    SequenceCase{"Overlong", "\xC0\xAF", 0, 0},
                    SequenceCase{"OverlongThree", "\xE0\x80\xAF", 0, 0},
                    SequenceCase{"Surrogate", "\xED\xA0\x80", 0, 0},
                    SequenceCase{"Continuation", "\x80", 0, 0},
                    SequenceCase{"CutShort", "\xE2\x80", 0, 0},
                    SequenceCase{"Latin1", "\xE9t\xE9", 0, 0}, SequenceCase{"Empty", "", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16, RoundTripsEveryPlaneAndReplacesWhatIsNotUtf8) {
    const std::string text = "K\xC3\xB6nig \xE2\x80\x94 \xF0\x9F\x98\x80";
    const std::u16string utf16 = Utf16FromUtf8(text);
    EXPECT_EQ(utf16, u"K\u00F6nig \u2014 \U0001F600");
    EXPECT_EQ(Utf8FromUtf16(utf16), text);
    // A stray byte is one U+FFFD; an unpaired surrogate too.
    EXPECT_EQ(Utf16FromUtf8("a\xFF" "b"), u"a\uFFFDb");
    // The unpaired high surrogate must not swallow the "b" after it.
    EXPECT_EQ(Utf8FromUtf16(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(Utf8FromUtf16(std::u16string{char16_t(0xDC00)}), std::string(kReplacementCharacter));
    EXPECT_EQ(Utf16FromUtf8(""), u"");
}

}  // namespace
}  // namespace rostermark
