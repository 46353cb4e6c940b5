// Game bytes made safe to show: the error detail and the report on a terminal.

#include "app/display_text.hpp"

#include <gtest/gtest.h>

#include <bitset>
#include <cctype>
#include <string>

#include "platform/codepage.hpp"

namespace rostermark {
namespace {

struct ShownCase {
    const char* name;
    std::string text;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class DisplayDetailTest : public testing::TestWithParam<ShownCase> {};

TEST_P(DisplayDetailTest, IsUtf8OnOneLineWithControlsEscaped) {
    const TextDecoder windows1252("windows-1252");
    EXPECT_EQ(DisplayDetail(GetParam().text, &windows1252), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Details, DisplayDetailTest,
    testing::Values(
        ShownCase{"Plain", "/games/SAVE/GAME1.SAV: cannot open", "/games/SAVE/GAME1.SAV: cannot open"},
        ShownCase{"Utf8PathKept", "/spiele/\xC3\x9C" "bung/\xE6\x88\xA6.SAV", "/spiele/\xC3\x9C" "bung/\xE6\x88\xA6.SAV"},
        ShownCase{"Escape", "E\x1b[2J.CAM", "E\\x1b[2J.CAM"},
        ShownCase{"LineEnds", "a\r\nb", "a\\x0d\\x0ab"},
        ShownCase{"TabBellDelete", "\t\a\x7f", "\\x09\\x07\\x7f"},
        ShownCase{"C1ControlInUtf8", "x\xC2\x9B" "2J", "x\\x9b2J"},
        ShownCase{"LineSeparator", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a\\u2028b\\u2029"},
        ShownCase{"GameByteDecoded", "FRAN\xC7" "AIS.CAM", "FRAN\xC3\x87" "AIS.CAM"},
        ShownCase{"GameByteNotControl", "\x9B", "\xE2\x80\xBA"},  // windows-1252 has no C1
        ShownCase{"UndefinedByte", "a\x81" "b", "a\\x81b"},
        ShownCase{"OverlongIsNoUtf8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        ShownCase{"SurrogateIsNoUtf8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        ShownCase{"CutSequenceAtTheEnd", "x\xE2\x82", "x\xC3\xA2\xE2\x80\x9A"},
        ShownCase{"Nul", std::string("a\0b", 3), "a\\x00b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayDetail, WithoutCodePageEveryGameByteIsEscaped) {
    EXPECT_EQ(DisplayDetail("FRAN\xC7" "AIS \xC3\xA9\x1b", nullptr), "FRAN\\xc7AIS \xC3\xA9\\x1b");
}

TEST(DisplayDetail, ControlDecodedFromTheCodePageIsEscaped) {
    const TextDecoder latin1("ISO-8859-1");  // 0x9B is CSI here
    EXPECT_EQ(DisplayDetail("x\x9B" "2J\xE9", &latin1), "x\\x9b2J\xC3\xA9");
}

class TerminalLineTest : public testing::TestWithParam<ShownCase> {};

TEST_P(TerminalLineTest, ControlsBecomeQuestionMarks) {
    EXPECT_EQ(TerminalLine(GetParam().text, true), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TerminalLineTest,
    testing::Values(
        ShownCase{"Plain", "Tiger I ; 3 bars ; 120 exp. ;", "Tiger I ; 3 bars ; 120 exp. ;"},
        ShownCase{"EscapeSequence", "Pz\x1b[2JIII", "Pz?[2JIII"},
        ShownCase{"CarriageReturnInside", "hidden\rshown", "hidden?shown"},
        ShownCase{"TabBellDelete", "\t\a\x7f", "???"},
        ShownCase{"C1Controls", "\xC2\x80" "a\xC2\x9B" "b\xC2\x9F", "?a?b?"},
        ShownCase{"LettersKept", "K\xC3\xB6nig \xC2\xA0\xE2\x80\xBA", "K\xC3\xB6nig \xC2\xA0\xE2\x80\xBA"}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts for message boxes and labels: at most so many characters, the start
// and the end kept around an ellipsis, never a character cut in two.
struct ElidedCase {
    const char* name;
    std::string text;
    std::size_t most;
    std::string shown;
};

void PrintTo(const ElidedCase& c, std::ostream* os) { *os << c.name; }

class ElidedTextTest : public testing::TestWithParam<ElidedCase> {};

TEST_P(ElidedTextTest, KeepsStartAndEnd) {
    EXPECT_EQ(ElidedText(GetParam().text, GetParam().most), GetParam().shown);
}

const std::string kEllipsis = "\xE2\x80\xA6";

INSTANTIATE_TEST_SUITE_P(
    Texts, ElidedTextTest,
    testing::Values(ElidedCase{"Short", "GAME1.SAV: cannot open", 100, "GAME1.SAV: cannot open"},
                    ElidedCase{"Exactly", "abcdef", 6, "abcdef"},
                    ElidedCase{"OneTooMany", "abcdefg", 6, "ab" + kEllipsis + "efg"},
                    ElidedCase{"Long", std::string(5000, 'x') + ": No such file", 9,
                               "xxxx" + kEllipsis + "file"},
                    ElidedCase{"CharactersNotBytes", "\xC3\xBC\xC3\xBC\xC3\xBC\xE6\x88\xA6\xE6\x88\xA6", 4,
                               "\xC3\xBC" + kEllipsis + "\xE6\x88\xA6\xE6\x88\xA6"},
                    ElidedCase{"FourByteLettersWhole", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82", 2,
                               kEllipsis + "\xF0\x9F\x98\x82"}),
    [](const auto& info) { return std::string(info.param.name); });

// Which of the bytes 0x80 to 0x9F a terminal of a character set shows as
// characters: where the set decodes them to one that is no control.
struct CharsetCase {
    const char* codeset;
    std::string printable;  // of the bytes 0x80 to 0x9F, "1" for each shown
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.codeset; }

class PrintableHighBytesTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(PrintableHighBytesTest, FollowTheCharacterSet) {
    const std::bitset<32> printable = PrintableHighBytes(GetParam().codeset);
    std::string shown;
    for (std::size_t b = 0; b < 32; ++b) shown += printable[b] ? '1' : '0';
    EXPECT_EQ(shown, GetParam().printable);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, PrintableHighBytesTest,
    testing::Values(
        // 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined in windows-1252.
        CharsetCase{"cp1252", "10111111111110100111111111111011"},
        CharsetCase{"cp866", std::string(32, '1')},  // Cyrillic letters
        CharsetCase{"UTF-8", std::string(32, '0')},  // a lone byte is no character
        CharsetCase{"ISO-8859-1", std::string(32, '0')},  // the C1 controls themselves
        CharsetCase{"no-such-codeset", std::string(32, '0')},
        CharsetCase{"", std::string(32, '0')}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.codeset)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name.empty() ? std::string("Empty") : name;
    });

TEST(TerminalLine, RawBytesShowOnlyWhereTheTerminalsSetHasCharacters) {
    // The game's own bytes: 0x9B is a sign of windows-1252, but CSI to a
    // terminal that takes it for a C1 control.
    EXPECT_EQ(TerminalLine("\xC2\x9B\x1b\x8A\x81\xA0", false, PrintableHighBytes("cp1252")),
              "\xC2\x9B?\x8A?\xA0");
    EXPECT_EQ(TerminalLine("\xC2\x9B\x1b\x8A\x81\xA0", false, PrintableHighBytes("UTF-8")),
              "\xC2????\xA0");
    EXPECT_EQ(TerminalLine("\x80\x9F", false), "??");
}

}  // namespace
}  // namespace rostermark
