// Text shaped into glyphs: Latin letters keep their plain advances (so the
// pictures' layout and bytes stay), other scripts are joined and marked.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "drawing/font.hpp"
#include "drawing/shaping.hpp"

namespace rostermark::drawing {
namespace {

std::string Utf8Of(char32_t cp) {  // below U+10000
    if (cp < 0x80) return std::string(1, static_cast<char>(cp));
    if (cp < 0x800) return {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    return {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
            static_cast<char>(0x80 | (cp & 0x3F))};
}

// The quick way for plain text gives what HarfBuzz gives: every character of
// the plain range, and the pairs that kerning and ligatures would change.
TEST(ShapeLine, PlainTextIsShapedAsHarfBuzzShapesIt) {
    std::string every;
    for (char32_t cp = 0x20; cp < 0x300; ++cp)
        if (cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && cp != 0xAD && !(cp >= 0x2E5 && cp <= 0x2E9))
            every += Utf8Of(cp);
    for (char32_t cp = 0x2010; cp <= 0x2027; ++cp) every += Utf8Of(cp);
    for (const std::string& text : {every, std::string("office fl ffi AV To Wa Ty LT 1st"), std::string("\xFF")}) {
        for (Weight weight : {Weight::Regular, Weight::Bold}) {
            ASSERT_TRUE(PlainText(text) || text == "\xFF");
            const ShapedLine quick = ShapeLine(text, 13, weight);
            const ShapedLine shaped = ShapeLineWithHarfBuzz(text, 13, weight);
            ASSERT_EQ(quick.glyphs.size(), shaped.glyphs.size());
            for (std::size_t i = 0; i < quick.glyphs.size(); ++i) {
                EXPECT_EQ(quick.glyphs[i].face, shaped.glyphs[i].face) << i;
                EXPECT_EQ(quick.glyphs[i].glyph, shaped.glyphs[i].glyph) << i;
                EXPECT_DOUBLE_EQ(quick.glyphs[i].advance, shaped.glyphs[i].advance) << i;
                EXPECT_EQ(shaped.glyphs[i].dx, 0) << i;
                EXPECT_EQ(shaped.glyphs[i].dy, 0) << i;
            }
            EXPECT_DOUBLE_EQ(quick.width, shaped.width);
            EXPECT_DOUBLE_EQ(TextWidth(text, 13, weight), quick.width);
        }
    }
    EXPECT_FALSE(PlainText("a\xCC\x81"));     // a combining mark
    EXPECT_FALSE(PlainText("\xD7\xA9"));      // Hebrew
    EXPECT_FALSE(PlainText("x\xC2\xAD" "y"));  // the soft hyphen
    EXPECT_FALSE(PlainText("\xCB\xA5\xCB\xA9"));  // tone letters, which the font joins
    const ShapedLine tones = ShapeLine("\xCB\xA5\xCB\xA9", 13, Weight::Regular);
    EXPECT_NE(tones.width, 2 * TextWidth("\xCB\xA5", 13, Weight::Regular));
}

// Arabic letters take their joined forms, lam and alef become one glyph; a
// Hebrew point and an acute over a Latin letter sit on their letters.
TEST(ShapeLine, JoinsArabicAndPlacesMarks) {
    const std::string beh = "\xD8\xA8", yeh = "\xD9\x8A", teh = "\xD8\xAA";
    const ShapedLine word = ShapeLine(beh + yeh + teh, 13, Weight::Regular);
    ASSERT_EQ(word.glyphs.size(), 3u);
    const std::vector<std::uint32_t> alone = {ShapeLine(beh, 13, Weight::Regular).glyphs[0].glyph,
                                              ShapeLine(yeh, 13, Weight::Regular).glyphs[0].glyph,
                                              ShapeLine(teh, 13, Weight::Regular).glyphs[0].glyph};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(word.glyphs[i].glyph, 0u);
        EXPECT_NE(word.glyphs[i].glyph, alone[i]) << "letter " << i << " is not in a joined form";
    }

    EXPECT_EQ(ShapeLine("\xD9\x84\xD8\xA7", 13, Weight::Regular).glyphs.size(), 1u);  // lam-alef

    // q with an acute has no letter of its own: two glyphs, the mark on the q.
    const ShapedLine acute = ShapeLine("q\xCC\x81", 13, Weight::Regular);
    ASSERT_EQ(acute.glyphs.size(), 2u);
    EXPECT_DOUBLE_EQ(acute.width, TextWidth("q", 13, Weight::Regular)) << "the mark takes no room of its own";
    const ShapedLine pointed = ShapeLine("\xD7\xA9\xD7\x81", 13, Weight::Regular);  // shin with its dot
    EXPECT_DOUBLE_EQ(pointed.width, TextWidth("\xD7\xA9", 13, Weight::Regular));
}

std::vector<std::uint32_t> GlyphsOf(const std::string& text) {
    std::vector<std::uint32_t> glyphs;
    for (const PlacedGlyph& g : ShapeLine(text, 13, Weight::Regular).glyphs) glyphs.push_back(g.glyph);
    return glyphs;
}
std::uint32_t GlyphOf(const std::string& letter) { return GlyphsOf(letter).at(0); }

// Hebrew runs right to left, and a number in it left to right; a Hebrew word
// in a Latin line runs right to left within it. The line's direction is that
// of its first letter.
TEST(ShapeLine, OrdersRightToLeftText) {
    const std::string tet = "\xD7\x98", nun = "\xD7\xA0", qof = "\xD7\xA7";  // טנק
    EXPECT_EQ(GlyphsOf(tet + nun + qof), (std::vector<std::uint32_t>{GlyphOf(qof), GlyphOf(nun), GlyphOf(tet)}));
    EXPECT_EQ(GlyphsOf(tet + nun + qof + " 12"),
              (std::vector<std::uint32_t>{GlyphOf("1"), GlyphOf("2"), GlyphOf(" "), GlyphOf(qof), GlyphOf(nun),
                                          GlyphOf(tet)}));
    EXPECT_EQ(GlyphsOf("IV " + tet + nun),
              (std::vector<std::uint32_t>{GlyphOf("I"), GlyphOf("V"), GlyphOf(" "), GlyphOf(nun), GlyphOf(tet)}));
    EXPECT_TRUE(RightToLeft(tet + nun + qof + " 12"));
    EXPECT_TRUE(RightToLeft("12 \xD8\xAF\xD8\xA8"));  // Arabic after a number
    EXPECT_FALSE(RightToLeft("IV " + tet + nun));
    EXPECT_FALSE(RightToLeft("Panzer IV"));
    EXPECT_DOUBLE_EQ(ShapeLine(tet + nun + qof + " 12", 13, Weight::Regular).width,
                     TextWidth(tet + nun + qof, 13, Weight::Regular) + TextWidth(" 12", 13, Weight::Regular));
}

// A text that shaping changes is cut between letters, never between a letter
// and its marks, and what is kept fits with its ellipsis.
TEST(FitText, CutsShapedTextsBetweenLetters) {
    const std::string arabic = "\xD9\x83\xD8\xAA\xD9\x8A\xD8\xA8\xD8\xA9 \xD8\xAF\xD8\xA8\xD8\xA7\xD8\xA8\xD8\xA7\xD8\xAA";
    const std::string marked = "q\xCC\x81" "q\xCC\x81" "q\xCC\x81" "q\xCC\x81" "q\xCC\x81" "q\xCC\x81";
    for (const std::string& text : {arabic, marked}) {
        const double full = TextWidth(text, 13, Weight::Regular);
        EXPECT_EQ(FitText(text, full, 13, Weight::Regular), text);
        const std::string fitted = FitText(text, full * 0.6, 13, Weight::Regular);
        EXPECT_LE(TextWidth(fitted, 13, Weight::Regular), full * 0.6);
        ASSERT_THAT(fitted, testing::EndsWith(std::string(kEllipsis)));
        const std::string kept = fitted.substr(0, fitted.size() - kEllipsis.size());
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(text.rfind(kept, 0), 0u) << "a start of the text";
        EXPECT_NE(text.substr(kept.size(), 2), "\xCC\x81") << "a mark parted from its letter";
    }
    EXPECT_EQ(FitText(arabic, 2, 13, Weight::Regular), "");
}

// Where a line may end: after spaces and hyphens in words of the alphabets,
// between the characters of Chinese and Japanese, never before a closing
// stop or bracket nor after an opening one.
TEST(LineBreaks, AtSpacesOrBetweenCharactersWrittenWithoutSpaces) {
    EXPECT_THAT(LineBreaks("Kampfgruppe von Brandt"), testing::ElementsAre(12, 16));
    EXPECT_THAT(LineBreaks("Panzer-Abteilung 2"), testing::ElementsAre(7, 17));
    EXPECT_THAT(LineBreaks("Pz.Abt. 65-"), testing::ElementsAre(8));
    // 坦克营。 and 「坦克」: three bytes a character.
    EXPECT_THAT(LineBreaks("\xE5\x9D\xA6\xE5\x85\x8B\xE8\x90\xA5\xE3\x80\x82"), testing::ElementsAre(3, 6));
    EXPECT_THAT(LineBreaks("\xE3\x80\x8C\xE5\x9D\xA6\xE5\x85\x8B\xE3\x80\x8D"), testing::ElementsAre(6));
    EXPECT_THAT(LineBreaks("\xD0\x9F\xD0\xB0\xD0\xBD\xD1\x82\xD0\xB5\xD1\x80\xD0\xB0"), testing::IsEmpty());
}

struct WrapCase {
    const char* label;
    std::string text;
    std::string widthOf;  // the lines are as wide as this text
    std::vector<std::string> lines;  // expected; the last may end in "…"
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.label; }

class WrapTextTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTest, BreaksWhereALineMayEndWithinTheWidthInTwoLinesAtMost) {
    const WrapCase& c = GetParam();
    const double width = TextWidth(c.widthOf, 13, Weight::Regular);
    const std::vector<std::string> lines = WrapText(c.text, width, 13, Weight::Regular, 2);
    EXPECT_EQ(lines, c.lines);
    for (const std::string& line : lines) EXPECT_LE(TextWidth(line, 13, Weight::Regular), width + 1e-6) << line;
    // The least width for two lines gives two lines without a cut.
    const std::vector<std::string> two = WrapText(c.text, TwoLineWidth(c.text, 13, Weight::Regular), 13, Weight::Regular, 2);
    EXPECT_LE(two.size(), 2u);
    EXPECT_THAT(two.back(), testing::Not(testing::EndsWith(std::string(kEllipsis))));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTextTest,
    testing::Values(
        WrapCase{"fits", "Panzer IV", "Panzer IV F2", {"Panzer IV"}},
        WrapCase{"at the last space that fits", "Kampfgruppe von Brandt", "Kampfgruppe vo", {"Kampfgruppe", "von Brandt"}},
        WrapCase{"cut after two lines", "Schwere Abteilung 503 Tiger", "Abteilung 5", {"Schwere", "Abteilun\xE2\x80\xA6"}},
        WrapCase{"a word wider than a line parted", "Panzerjägerabteilung", "Panzerjäger", {"Panzerjäger", "abteilung"}},
        WrapCase{"a word too wide for two lines cut", "Reconnaissance", "Recon", {"Rec\xE2\x80\xA6"}},
        WrapCase{"Chinese between characters", "\xE7\xAC\xAC\xE4\xB8\x83\xE8\xA3\x85\xE7\x94\xB2\xE5\xB8\x88",
                 "\xE7\xAC\xAC\xE4\xB8\x83\xE8\xA3\x85",
                 {"\xE7\xAC\xAC\xE4\xB8\x83\xE8\xA3\x85", "\xE7\x94\xB2\xE5\xB8\x88"}}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace rostermark::drawing
