// Text measured with the embedded font, and texts cut to a width or a length.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "drawing/font.hpp"

namespace rostermark::drawing {
namespace {

using testing::EndsWith;

// Checks that a text's width is the plain sum of its characters' advances, then uses that measure
// to judge what FitText returns. FitText limits the drawn width and counts the ellipsis within it,
// whereas CutText limits the number of characters and adds the ellipsis on top. Both must cut
// between characters, not inside the bytes of one.
TEST(TextWidth, AddsTheAdvancesOfItsCharacters) {
    EXPECT_EQ(TextWidth("", 13, Weight::Regular), 0);
    const double a = TextWidth("A", 13, Weight::Regular);
    // Loose bounds, so the test does not fix the font's exact advance.
    EXPECT_GT(a, 5);
    EXPECT_LT(a, 13);
    // The pair AW is one that fonts often kern; the sum must hold without such a correction.
    EXPECT_DOUBLE_EQ(TextWidth("AAW", 13, Weight::Regular), 2 * a + CharAdvance(U'W', 13, Weight::Regular));
    // Twice the size gives exactly twice the width, so advances are not rounded to whole pixels.
    EXPECT_DOUBLE_EQ(TextWidth("A", 26, Weight::Regular), 2 * a);
    EXPECT_GT(TextWidth("Weserübung", 13, Weight::Bold), TextWidth("Weserübung", 13, Weight::Regular));
    // A stray byte is measured as U+FFFD; a character the font lacks as its missing-glyph box.
    EXPECT_DOUBLE_EQ(TextWidth("\xFF", 13, Weight::Regular), TextWidth("\xEF\xBF\xBD", 13, Weight::Regular));
    EXPECT_GT(TextWidth("\xF0\x9F\x82\xA1", 13, Weight::Regular), 0);  // a playing card: not in the font
    EXPECT_GT(Ascent(13, Weight::Regular), 9);
    EXPECT_GT(Descent(13, Weight::Regular), 2);
}

struct FitCase {
    const char* label;
    std::string text;
    double width;
    bool cut;
};
// GoogleTest finds this by the argument's type and prints the label in place of the text, which in
// one case is 10001 characters long.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.label; }

class FitTextTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitTextTest, KeepsWithinTheWidth) {
    const FitCase& c = GetParam();
    const std::string fitted = FitText(c.text, c.width, 13, Weight::Regular);
    // The small tolerance absorbs rounding from adding advances in a different order.
    EXPECT_LE(TextWidth(fitted, 13, Weight::Regular), c.width + 1e-9);
    // When the ellipsis alone is wider than the limit, nothing is returned, not a part of it.
    if (c.cut && c.width < TextWidth(kEllipsis, 13, Weight::Regular)) {
        EXPECT_EQ(fitted, "");
    } else if (c.cut) {
        EXPECT_THAT(fitted, EndsWith(std::string(kEllipsis)));
        // With the ellipsis taken off, the rest must be the unchanged start of the text.
        EXPECT_EQ(c.text.rfind(fitted.substr(0, fitted.size() - kEllipsis.size()), 0), 0u) << "a prefix";
    } else {
        EXPECT_EQ(fitted, c.text);
    }
}

// The exact case takes its limit from TextWidth itself, so a text as wide as the limit is kept
// whole. Tests are named by index because the labels contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Texts, FitTextTest,
    testing::Values(FitCase{"fits", "Panzer IV F2", 200, false},
                    FitCase{"exactly", "Panzer", TextWidth("Panzer", 13, Weight::Regular), false},
                    FitCase{"cut", "Kampfgruppe Brandt", 60, true},
                    FitCase{"cut between letters of two bytes", "Weserübung Weserübung", 70, true},
                    FitCase{"room for the ellipsis alone", "Panzer", 14, true},
                    FitCase{"no room even for the ellipsis", "Panzer", 9, true},
                    FitCase{"long title", std::string(10001, 'x'), 300, true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(CutText, CutsAtACharacterCountWithAnEllipsis) {
    EXPECT_EQ(CutText("Moscow", 6), "Moscow");
    // Six characters stay and the ellipsis is a seventh: the limit does not include it.
    EXPECT_EQ(CutText("Moscow 1941", 6), "Moscow\xE2\x80\xA6");
    EXPECT_EQ(CutText("Weserübung", 6), "Weserü\xE2\x80\xA6");  // ü is one character
    // Each stray byte counts as one character and is passed on unchanged. The literal is split so
    // that the letter a is not read as part of the hex escape.
    EXPECT_EQ(CutText("\xFF\xFE" "abc", 2), "\xFF\xFE\xE2\x80\xA6");
    const std::string cut = CutText(std::string(10001, 'T'), 48);
    EXPECT_EQ(cut, std::string(48, 'T') + "\xE2\x80\xA6");
}

}  // namespace
}  // namespace rostermark::drawing
