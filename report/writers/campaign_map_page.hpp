#pragma once
// The campaign map written out: as DOT, as a picture, or as a page of the
// format (the HTML page of the windows' browser), and as a section of another
// document (the history's page).

#include "report/campaign_map.hpp"
#include "report/output.hpp"
#include "report/writers/document.hpp"

namespace rostermark {

enum class Format;

// The map in `format`, one that has a map writer: DOT as text lines, a
// picture as its file's bytes (a map too large for 10000 pixels on a side is
// drawn smaller), a page as the format's document. The options are the
// page's (REQUIRES for a page: the map's texts in UTF-8).
ReportOutput WriteCampaignMap(const CampaignMap& map, Format format, const Options& options = {});

// The map as a section of a document ("Campaign map", the picture as SVG at
// its own size), and as a document of its own, titled by its campaign file.
// REQUIRES: the map's texts in UTF-8.
DocumentSection MapSection(const CampaignMap& map);
Document MapDocument(const CampaignMap& map);

}  // namespace rostermark
