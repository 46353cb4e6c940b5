#pragma once
// The embedded font files, generated into the build folder from the fonts
// of Debian's fonts-dejavu-core (drawing/CMakeLists.txt).

#include <cstdint>
#include <span>

namespace rostermark::drawing {

std::span<const std::uint8_t> RegularFontFile();
std::span<const std::uint8_t> BoldFontFile();

}  // namespace rostermark::drawing
