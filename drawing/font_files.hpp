#pragma once
// The font files: the embedded ones, generated into the build folder from
// the fonts of Debian's fonts-dejavu-core (drawing/CMakeLists.txt), and the
// fallback font for the characters they lack (Droid Sans Fallback, of
// Debian's fonts-droid-fallback), a file beside the programs.

#include <cstdint>
#include <span>

namespace rostermark::drawing {

std::span<const std::uint8_t> RegularFontFile();
std::span<const std::uint8_t> BoldFontFile();

// The fallback font's file name, and its family's name.
inline constexpr const char* kFallbackFontFile = "DroidSansFallbackFull.ttf";
inline constexpr const char* kFallbackFontFamily = "Droid Sans Fallback";

// The fallback font's bytes, read the first time they are asked for; empty
// when the file is not found or cannot be read.
std::span<const std::uint8_t> FallbackFontFile();

}  // namespace rostermark::drawing
