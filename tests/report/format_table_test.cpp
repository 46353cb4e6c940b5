// The format table as the whole truth of a format: what each column says is
// what the writers of the report, the history and the map do, and the pages
// a format is offered on are the ones it can be written on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "report/campaign_map.hpp"
#include "report/history.hpp"
#include "report/writers/campaign_map_page.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"

namespace rostermark {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

History TwoScenarios() {
    History h;
    h.campaign = "DEMO.CAM";
    h.points = 2;
    h.scenarios.resize(2);
    h.scenarios[0].title = "Poland";
    h.scenarios[0].prestige = 400;
    h.scenarios[0].coreUnits = 6;
    h.scenarios[1].title = "Norway";
    h.scenarios[1].prestige = 650;
    h.scenarios[1].coreUnits = 8;
    return h;
}

// Two scenarios: a victory leads from the first to the second, which ends
// the campaign.
CampaignMap SmallMap() {
    CampaignMap map;
    map.campaignFile = "DEMO.CAM";
    map.currentOnMap = true;
    map.scenarios = {{0, "Poland", true, 100, false}, {1, "Norway", true, 200, false}};
    MapArrow on;
    on.from = 0;
    on.outcomes = {Outcome::V};
    on.to = {MapEnd::Kind::Scenario, 1};
    on.ahead = true;
    MapArrow end;
    end.from = 1;
    end.outcomes = {Outcome::V};
    end.to = {MapEnd::Kind::Win, 0};
    map.arrows = {on, end};
    return map;
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The picture a backend makes: a PNG file's signature, or an SVG document.
void ExpectPicture(const ReportOutput& output, const FormatInfo& f) {
    ASSERT_TRUE(f.backend);
    EXPECT_EQ(output.kind, OutputKind::Bytes);
    EXPECT_TRUE(output.lines.empty());
    if (*f.backend == drawing::Backend::Png) {
        EXPECT_EQ(Text(output.bytes).substr(1, 3), "PNG");
    } else {
        EXPECT_THAT(Text(output.bytes), HasSubstr("<svg"));
    }
}

TEST(FormatTable, EachRowIsWrittenOnThePagesItIsOfferedOn) {
    const History history = TwoScenarios();
    const CampaignMap map = SmallMap();
    for (const FormatInfo& f : kFormatTable) {
        SCOPED_TRACE(std::string(f.name));
        EXPECT_EQ(&FormatOf(f.format), &f);
        // A picture is drawn on its backend on every page; text has none.
        EXPECT_EQ(f.backend.has_value(), f.kind == OutputKind::Bytes);
        for (Page page : {Page::Report, Page::History, Page::Map})
            EXPECT_EQ(FormatNamed(f.name, page), f.OfferedOn(page) ? std::optional(f.format) : std::nullopt);
        EXPECT_EQ(f.report != nullptr, f.OfferedOn(Page::Report));
        EXPECT_EQ(f.history != nullptr, f.OfferedOn(Page::History));
        if (f.OfferedOn(Page::Map)) {
            EXPECT_NE(f.map, nullptr);
        }

        if (f.history != nullptr) {
            const ReportOutput written = WriteHistory(history, f.format, {});
            EXPECT_EQ(written.mediaType, f.mediaType);
            if (f.backend) {
                ExpectPicture(written, f);
            } else {
                EXPECT_EQ(written.kind, OutputKind::Text);
                EXPECT_FALSE(written.lines.empty());
            }
        } else {
            EXPECT_THROW(WriteHistory(history, f.format, {}), std::logic_error);
        }
        if (f.map != nullptr) {
            const ReportOutput written = WriteCampaignMap(map, f.format);
            EXPECT_EQ(written.mediaType, f.mediaType);
            if (f.backend) {
                ExpectPicture(written, f);
            } else {
                EXPECT_THAT(written.lines, testing::Contains(HasSubstr("Norway")));
            }
        } else {
            EXPECT_THROW(WriteCampaignMap(map, f.format), std::logic_error);
        }
    }
}

TEST(FormatTable, ColumnsSayWhatTheWritersDo) {
    const History history = TwoScenarios();
    for (const FormatInfo& f : kFormatTable) {
        SCOPED_TRACE(std::string(f.name));
        if (f.OfferedOn(Page::Report)) {
            // Ezboard applies exactly where the table says it is taken.
            EXPECT_EQ(OptionsThatApply(f.format, false).Ezboard, f.takesEzboard);
        }
        if (f.history != nullptr && !f.backend && f.document != nullptr) {
            // Only a format that carries figures draws the charts into its history.
            const std::vector<std::string> lines = WriteHistory(history, f.format, {}).lines;
            bool figures = false;
            for (const std::string& line : lines) figures = figures || line.find("<svg") != std::string::npos;
            EXPECT_EQ(figures, f.carriesFigures);
        }
    }
}

// The report's formats, the windows' list, are the table's rows offered on
// the report, in its order; the map's are the pictures and DOT.
TEST(FormatTable, PagesListTheirFormatsInTheTablesOrder) {
    std::vector<std::string_view> report, map;
    for (const FormatInfo& f : kFormats) report.push_back(f.name);
    for (const FormatInfo& f : kFormatsOn<Page::Map>) map.push_back(f.name);
    EXPECT_THAT(report, ElementsAre("classic", "aligned", "bbcode", "bbcode-code", "markdown", "html", "csv", "json",
                                    "png", "svg"));
    EXPECT_THAT(map, ElementsAre("png", "svg", "dot"));
    EXPECT_EQ(FormatNamed("dot"), std::nullopt);  // not a report's format, nor one the settings hold
    EXPECT_EQ(FormatNamed("dot", Page::Map), Format::Dot);
    EXPECT_EQ(FormatNamed("html", Page::Map), std::nullopt);
}

}  // namespace
}  // namespace rostermark
