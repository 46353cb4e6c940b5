#pragma once
// The campaign map as a graph: each scenario a box, each outcome an arrow to
// what it leads to, the path played along the arrows it took. Told in the DOT
// language (the dot format, and what Graphviz lays out), and drawn from that
// layout on the canvas of the card.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/canvas.hpp"
#include "report/campaign_map.hpp"

namespace rostermark {

// Longest title a box shows, in characters; a longer one ends in "…".
inline constexpr std::size_t kMapTitleLength = 48;

// The graph in the DOT language, titled with the campaign file's name.
std::string MapDot(const CampaignMap& map);

// The map drawn on `backend`: a heading, the legend, the laid-out graph. A map
// too large for 10000 pixels on a side is drawn smaller. REQUIRES: the map's
// texts in UTF-8.
std::vector<std::uint8_t> DrawCampaignMap(const CampaignMap& map, drawing::Backend backend);

// A DOT quoted string's content: a backslash before each backslash and double
// quote, and "&amp;" for each "&", since Graphviz reads entities ("&lt;",
// "&#60;") in labels; the text made one line first.
std::string DotText(std::string_view text);

}  // namespace rostermark
