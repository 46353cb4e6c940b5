#pragma once
// Inside the drawing library: a line of text shaped into the glyphs that draw
// it, for both backends and the measuring alike. FriBidi orders it (Hebrew
// and Arabic right to left, numbers in them left to right) and HarfBuzz
// shapes it (joined letters, marks placed over their letters), with kerning
// and the ligatures of Latin, Greek and Cyrillic left out: the pictures'
// layout was made for plain advances, and a text of Latin letters comes out
// exactly as the sum of its characters' advances.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "drawing/canvas.hpp"

namespace rostermark::drawing {

// The faces a text is drawn with: the built-in font's two weights, and the
// fallback font for the characters they lack (bold drawn as regular).
inline constexpr int kRegularFace = 0;
inline constexpr int kBoldFace = 1;
inline constexpr int kFallbackFace = 2;
inline constexpr int kFaces = 3;

// The font file of a face; the fallback's is empty when it is not found.
std::span<const std::uint8_t> FaceFile(int face);

// Whether a text has characters that the built-in font of the weight lacks
// and the fallback font is there to draw.
bool NeedsFallback(std::string_view utf8, Weight weight);

// One glyph of a shaped line, in the order it is drawn from left to right
// (right-to-left runs already turned around).
struct PlacedGlyph {
    int face = kRegularFace;
    std::uint32_t glyph = 0;  // the face's glyph index; 0 is its missing-glyph box
    double advance = 0;       // how far the pen moves after it, in pixels
    double dx = 0, dy = 0;    // where it sits from the pen, in pixels (dy upwards)
    // Bold text drawn with a face of no bold weight: thickened, as browsers
    // thicken a font that has no bold (its advance stays).
    bool emboldened = false;
};

struct ShapedLine {
    std::vector<PlacedGlyph> glyphs;
    double width = 0;  // the advances added up, in pixels
};

// One line of UTF-8 text at `size` pixels per em. A byte that starts no
// well-formed sequence is a U+FFFD; a character the font lacks its box.
ShapedLine ShapeLine(std::string_view utf8, double size, Weight weight);

// The same, always through HarfBuzz: ShapeLine takes a quicker way for texts
// of characters that HarfBuzz gives their plain advances (Latin letters,
// digits and signs), and must agree with this for them.
ShapedLine ShapeLineWithHarfBuzz(std::string_view utf8, double size, Weight weight);

// Whether the text's line runs right to left: its first letter is one of a
// script written so (Hebrew, Arabic).
bool RightToLeft(std::string_view utf8);

// Whether ShapeLine takes its quicker way for the text.
bool PlainText(std::string_view utf8);

// The byte offsets at which the text may be cut without parting a letter
// from its marks, in order, each after the first character.
std::vector<std::size_t> CutPoints(std::string_view utf8);

// The byte offsets at which a line of the text may end, in order, each after
// the first character and before the end: after a space (which stays at the
// end of the line before), after a hyphen between letters, and on either side
// of a character of a script written without spaces between its words
// (Chinese, Japanese, Yi), but never before a closing bracket, quote or stop,
// nor after an opening one. Words of the alphabets part at spaces only.
std::vector<std::size_t> LineBreaks(std::string_view utf8);

}  // namespace rostermark::drawing
