#pragma once
// The one font of every picture: DejaVu Sans, regular and bold, embedded in
// the program when it is built, so that no picture depends on the fonts of
// the system it is drawn on. Text is measured here from the font's own
// advance widths, unhinted, so that the SVG and the raster backend, and the
// layout of the campaign map, all agree on how wide a text is.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/canvas.hpp"

namespace rostermark::drawing {

// The font file of a weight, as embedded.
std::span<const std::uint8_t> FontFile(Weight weight);

// Width in pixels of one line of UTF-8 text at `size` pixels per em. A byte
// that starts no well-formed sequence counts as U+FFFD; a character the font
// lacks as its missing-glyph box.
double TextWidth(std::string_view utf8, double size, Weight weight);

// The advance of one character, as TextWidth adds it up.
double CharAdvance(char32_t cp, double size, Weight weight);

// Above and below the baseline, in pixels, at `size`.
double Ascent(double size, Weight weight);
double Descent(double size, Weight weight);

// The characters of the text that no font of the pictures has (each once, in
// the order met), which are drawn as the missing-glyph box; controls and the
// characters that only steer the shaping are not drawn and not counted.
std::vector<char32_t> Undrawable(std::string_view utf8);

// The ellipsis that ends every cut text.
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The text, or as much of it as fits in `maxWidth` followed by "…"; nothing
// when not even "…" fits.
std::string FitText(std::string_view utf8, double maxWidth, double size, Weight weight);

// The text, or its first `maxCharacters` characters followed by "…" when it
// is longer. Invalid bytes count as one character each.
std::string CutText(std::string_view utf8, std::size_t maxCharacters);

// The text in at most `maxLines` lines, each no wider than `maxWidth`: a line
// ends where the text may break (after a space, between the characters of
// Chinese or Japanese), as late as it fits; a word wider than a whole line
// is parted between two of its letters when `partWords` and the lines left
// then hold the whole word; and the line where the text no longer fits is its
// last, cut with "…". The spaces a line ends in are left out. One line of
// nothing when not even "…" fits.
std::vector<std::string> WrapText(std::string_view utf8, double maxWidth, double size, Weight weight,
                                  std::size_t maxLines, bool partWords = true);

// The least width in which WrapText gives the text in two lines at most
// without parting a word or cutting it: its width on one line when it cannot
// break.
double TwoLineWidth(std::string_view utf8, double size, Weight weight);

}  // namespace rostermark::drawing

// For Graphviz's text layout (drawing/graphviz_layout.c): TextWidth of a
// NUL-terminated text, bold when `bold` is not 0.
extern "C" double rostermark_text_width(const char* utf8, double size, int bold);
