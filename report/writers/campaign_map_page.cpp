/*
 * Writes a campaign map in a requested format. WriteCampaignMap finds the format's entry and calls
 * the map function it holds, which returns text lines, picture bytes or a page. The page path
 * comes back through WriteCampaignMap for the SVG it embeds.
 */
#include "report/writers/campaign_map_page.hpp"

#include <stdexcept>
#include <string>

#include "report/pictures/campaign_map_picture.hpp"
#include "report/writers/formats.hpp"
#include "platform/translation.hpp"

namespace rostermark {

ReportOutput MapAsDot(const CampaignMap& map, const FormatInfo& format, const Options&) {
    ReportOutput output;
    output.mediaType = format.mediaType;
    const std::string dot = MapDot(map);
    std::size_t start = 0;
    // Each line is cut before its newline: "a\nb\n" gives "a" and "b". Text after the last newline
    // is not added, so MapDot must end its last line with one.
    for (std::size_t end = dot.find('\n'); end != std::string::npos; end = dot.find('\n', start)) {
        output.lines.push_back(dot.substr(start, end - start));
        start = end + 1;
    }
    return output;
}

ReportOutput MapAsPicture(const CampaignMap& map, const FormatInfo& format, const Options&) {
    ReportOutput output;
    output.kind = OutputKind::Bytes;
    output.mediaType = format.mediaType;
    output.bytes = DrawCampaignMap(map, format.backend.value());
    return output;
}

ReportOutput MapAsDocument(const CampaignMap& map, const FormatInfo& format, const Options& options) {
    return WriteDocument(MapDocument(map), format.format, options);
}

ReportOutput WriteCampaignMap(const CampaignMap& map, Format format, const Options& options) {
    const FormatInfo& info = FormatOf(format);
    // A null map function marks a format that has no map writer.
    if (info.map == nullptr) throw std::logic_error("a map cannot be written as " + std::string(info.name));
    return info.map(map, info, options);
}

DocumentSection MapSection(const CampaignMap& map) {
    DocumentSection section{Tr("Campaign map"), {}, {}, {}, {}};
    // The Svg entry must fill bytes itself; leading to MapAsDocument, it would recurse without
    // end.
    const std::vector<std::uint8_t> svg = WriteCampaignMap(map, Format::Svg).bytes;
    section.figures.push_back({"", std::string(svg.begin(), svg.end()), false});
    return section;
}

Document MapDocument(const CampaignMap& map) {
    Document d;
    // The campaign's file name stands in when no campaign name is found.
    d.title = Fill(Tr("Campaign map: {campaign}"), {{"campaign", CampaignName(map).value_or(map.campaignFile)}});
    d.sections.push_back(MapSection(map));
    return d;
}

}  // namespace rostermark
