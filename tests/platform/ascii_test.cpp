// ASCII letters and hexadecimal numbers, whatever the locale.

#include "platform/ascii.hpp"

#include <gtest/gtest.h>

namespace rostermark {
namespace {

TEST(Ascii, LettersCompareWithoutCaseAndOtherBytesAsTheyAre) {
    EXPECT_TRUE(EqualIgnoringAsciiCase("Campaign.CAM", "cAMPAIGN.cam"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("CAMPAIGN.CAM", "CAMPAIGN.CA"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("\xC9T\xC9", "\xE9t\xE9"));  // windows-1252 E acute is no ASCII letter
    EXPECT_FALSE(EqualIgnoringAsciiCase("[", "{"));                  // 0x5B and 0x7B differ by the case bit only
    EXPECT_EQ(AsciiLowered("ISO-8859-2 \xC9"), "iso-8859-2 \xC9");
}

TEST(Ascii, HexadecimalDigits) {
    EXPECT_EQ(HexDigits(0x1B, 2), "1b");
    EXPECT_EQ(HexDigits(0x2028, 4), "2028");
    EXPECT_EQ(HexDigits(7, 3), "007");
    EXPECT_EQ(ToHex(0), "0x0");
    EXPECT_EQ(ToHex(0x5B18), "0x5b18");
    EXPECT_EQ(ToHex(0xFFFFFFFFFFFFFFFF), "0xffffffffffffffff");
}

}  // namespace
}  // namespace rostermark
