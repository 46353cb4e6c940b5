// The history's charts and the charts of the changes: what they show, and
// that whatever the run holds every text stays inside the picture and no two
// texts of one line run into each other.

#include "report/pictures/history_charts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "drawing/font.hpp"
#include "report/writers/document.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"

namespace rostermark::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct SvgText {
    double x = 0, y = 0, size = 0;
    bool bold = false;
    bool rightToLeft = false;  // its start is its right end
    std::string anchor;        // "", "start", "middle" or "end"
    std::string text;
};

std::string Unescaped(std::string s) {
    for (const auto& [from, to] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                   std::pair{"&#39;", "'"}, std::pair{"&amp;", "&"}})
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::string_view(to).size())
            s.replace(at, std::string_view(from).size(), to);
    return s;
}

std::vector<SvgText> TextsOf(const std::string& svg) {
    static const std::regex text(
        R"re(<text x="([-0-9.]+)" y="([-0-9.]+)" font-size="([0-9.]+)"( font-weight="bold")?( direction="rtl")?( text-anchor="(\w+)")?[^>]*>([^<]*)</text>)re");
    std::vector<SvgText> found;
    for (std::sregex_iterator m(svg.begin(), svg.end(), text), end; m != end; ++m)
        found.push_back({std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]), (*m)[4].matched,
                         (*m)[5].matched, (*m)[7], Unescaped((*m)[8])});
    return found;
}

std::pair<int, int> SvgSize(const std::string& svg) {
    std::smatch m;
    static const std::regex size(R"re(<svg [^>]*width="(\d+)" height="(\d+)")re");
    if (!std::regex_search(svg, m, size)) return {0, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

// Where a text runs from and to along its line.
std::pair<double, double> Span(const SvgText& t) {
    const double w = drawing::TextWidth(t.text, t.size, t.bold ? drawing::Weight::Bold : drawing::Weight::Regular);
    const bool atRight = t.rightToLeft ? t.anchor != "end" && t.anchor != "middle" : t.anchor == "end";
    if (atRight) return {t.x - w, t.x};
    if (t.anchor == "middle") return {t.x - w / 2, t.x + w / 2};
    return {t.x, t.x + w};
}

// Every text within the picture, and the texts of each line apart.
void ExpectLegible(const std::string& svg, const std::string& what) {
    const auto [width, height] = SvgSize(svg);
    ASSERT_GT(width, 0) << what;
    EXPECT_LE(height, 10000) << what;
    const std::vector<SvgText> texts = TextsOf(svg);
    ASSERT_FALSE(texts.empty()) << what;
    std::size_t elements = 0;
    for (std::size_t at = 0; (at = svg.find("<text ", at)) != std::string::npos; ++at) ++elements;
    ASSERT_EQ(texts.size(), elements) << what << ": every text read";
    for (const SvgText& t : texts) {
        const auto [from, to] = Span(t);
        EXPECT_GE(from, -0.01) << what << ": " << t.text;
        EXPECT_LE(to, width + 0.01) << what << ": " << t.text;
        EXPECT_GT(t.y - t.size, 0) << what << ": " << t.text;
        EXPECT_LE(t.y, height) << what << ": " << t.text;
    }
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            if (std::abs(texts[a].y - texts[b].y) > 0.5 * std::min(texts[a].size, texts[b].size)) continue;
            const auto [a0, a1] = Span(texts[a]);
            const auto [b0, b1] = Span(texts[b]);
            EXPECT_TRUE(a1 <= b0 + 0.01 || b1 <= a0 + 0.01)
                << what << ": \"" << texts[a].text << "\" and \"" << texts[b].text << "\" at y " << texts[a].y;
        }
}

std::string Svg(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<std::string> Strings(const std::vector<SvgText>& texts) {
    std::vector<std::string> out;
    for (const SvgText& t : texts) out.push_back(t.text);
    return out;
}

HistoryScenario Scenario(std::size_t index, std::string title, int prestige, std::int32_t army, std::size_t units) {
    HistoryScenario s;
    s.index = index;
    s.place = index + 1;  // each record played in turn from the start
    s.title = std::move(title);
    s.prestige = prestige;
    s.armyValue = army;
    s.coreUnits = units;
    return s;
}

History ThreeScenarios() {
    History h;
    h.campaign = "TEST.CAM";
    h.points = 5;
    h.scenarios = {Scenario(0, "Poland", 500, 1000, 6), Scenario(1, "Norway", 800, 1200, 7),
                   Scenario(3, "France", 1100, 1500, 8)};
    h.scenarios[2].place = 3;  // record 3, the third scenario played
    h.scenarios[0].outcome = "BV";
    h.scenarios[1].outcome = "V";
    h.scenarios[0].kills = {1, 2, 0, 5, 0, 3, 0, 0};
    h.scenarios[2].losses = {0, 0, 0, 4, 0, 1, 0, 0};
    return h;
}

TEST(HistoryCharts, DrawEachChartWithTheTableItCameFrom) {
    const History h = ThreeScenarios();
    const std::string svg = Svg(DrawHistoryPicture(h, drawing::Backend::Svg, 800));
    const std::vector<std::string> texts = Strings(TextsOf(svg));
    for (const char* shown : {"CAMPAIGN HISTORY", "TEST.CAM", "3 scenarios, 5 saves", "Prestige and army value",
                              "Core units", "Kills by category", "Losses by category", "Army value", "1. Poland",
                              "3. France", "BV", "current", "1100", "1500", "INF", "Total", "11"})
        EXPECT_THAT(texts, Contains(shown)) << shown;
    // Each chart's title once as the heading; the tables' rows once per table.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "2. Norway"), 4);
    EXPECT_EQ(SvgSize(svg).first, 800);
    const std::vector<std::uint8_t> png = DrawHistoryPicture(h, drawing::Backend::Png, 800);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin() + 1, png.begin() + 4), (std::vector<std::uint8_t>{'P', 'N', 'G'}));
    const int pngHeight = png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23];
    EXPECT_EQ(pngHeight, SvgSize(svg).second);
    EXPECT_EQ(SvgSize(Svg(DrawHistoryPicture(h, drawing::Backend::Svg, 1600))).second, 2 * SvgSize(svg).second);
}

struct EdgeCase {
    const char* name;
    History (*history)();
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

History Empty() { return History{}; }
History One() {
    History h = ThreeScenarios();
    h.scenarios.resize(1);
    h.points = 1;
    return h;
}
History Huge() {
    History h = ThreeScenarios();
    h.scenarios[0].prestige = kMin;
    h.scenarios[1].prestige = kMax;
    h.scenarios[1].armyValue = kMax;
    h.scenarios[2].coreUnits = 1000;
    h.scenarios[0].kills.fill(kMax);
    h.scenarios[1].losses.fill(kMin);  // a counter that wrapped
    h.campaign = std::string(300, 'W');
    h.scenarios[2].title = std::string(300, 'M');
    return h;
}
History Long() {
    History h;
    h.campaign = "LONG.CAM";
    for (std::size_t k = 0; k < 400; ++k) {
        h.scenarios.push_back(Scenario(k % 50, "Operation " + std::to_string(k), 100 * static_cast<int>(k),
                                       5000 + static_cast<std::int32_t>(k), k % 30));
        h.scenarios.back().kills = {static_cast<std::int32_t>(k % 7), 1, 2, 3, 4, 5, 6, 7};
    }
    h.points = 400;
    return h;
}

class HistoryChartsEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(HistoryChartsEdgeTest, DrawLegiblyAtEveryWidth) {
    const History h = GetParam().history();
    for (int width : {kMinPictureWidth, 800, kMaxPictureWidth}) {
        const std::string what = std::string(GetParam().name) + " at " + std::to_string(width);
        ExpectLegible(Svg(DrawHistoryPicture(h, drawing::Backend::Svg, width)), what);
        EXPECT_FALSE(DrawHistoryPicture(h, drawing::Backend::Png, width).empty()) << what;
        for (HistoryChart chart : kHistoryCharts)
            ExpectLegible(Svg(DrawHistoryChart(h, chart, drawing::Backend::Svg, width)),
                          what + ", " + std::string(ChartTitle(chart)));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, HistoryChartsEdgeTest,
                         testing::Values(EdgeCase{"Empty", Empty}, EdgeCase{"One", One}, EdgeCase{"Huge", Huge},
                                         EdgeCase{"Long", Long}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scenario titles of six scripts: shown, legible as measured (Chinese and
// Japanese in the fallback font, Hebrew and Arabic right to left), and two
// Chinese titles of as many characters give two pictures.
TEST(HistoryCharts, DrawTitlesOfEveryScript) {
    const std::vector<std::string> titles = {
        "\xE8\x8E\xAB\xE6\x96\xAF\xE7\xA7\x91",                                 // 莫斯科
        "\xE3\x83\xA2\xE3\x82\xB9\xE3\x82\xAF\xE3\x83\xAF",                      // モスクワ
        "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",                      // Москва
        "\xCE\x9C\xCF\x8C\xCF\x83\xCF\x87\xCE\xB1",                              // Μόσχα
        "\xD7\x9E\xD7\x95\xD7\xA1\xD7\xA7\xD7\x91\xD7\x94 1941",                 // מוסקבה 1941
        "\xD9\x85\xD9\x88\xD8\xB3\xD9\x83\xD9\x88"};                             // موسكو
    History h;
    h.campaign = "SCRIPTS.CAM";
    for (std::size_t k = 0; k < titles.size(); ++k)
        h.scenarios.push_back(Scenario(k, titles[k], 500 + 100 * static_cast<int>(k), 1000, 5));
    h.points = titles.size();
    const std::string svg = Svg(DrawHistoryPicture(h, drawing::Backend::Svg, 800));
    ExpectLegible(svg, "six scripts");
    const std::vector<std::string> texts = Strings(TextsOf(svg));
    for (std::size_t k = 0; k < titles.size(); ++k)
        EXPECT_THAT(texts, Contains(std::to_string(k + 1) + ". " + titles[k])) << titles[k];
    EXPECT_THAT(svg, HasSubstr("'Droid Sans Fallback'"));
    EXPECT_THAT(svg, HasSubstr("direction=\"rtl\""));
    History other = h;
    other.scenarios[0].title = "\xE5\x9D\xA6\xE5\x85\x8B\xE8\x90\xA5";  // 坦克营
    EXPECT_NE(DrawHistoryPicture(h, drawing::Backend::Png, 800), DrawHistoryPicture(other, drawing::Backend::Png, 800));
}

// A run too long for the tables within 10000 pixels: the charts show it all,
// the tables what fits, and say how many they leave out.
TEST(HistoryCharts, ALongRunStopsTheTablesAndSaysSo) {
    const std::string svg = Svg(DrawHistoryPicture(Long(), drawing::Backend::Svg, 800));
    EXPECT_GT(SvgSize(svg).second, 9000);
    const std::vector<std::string> texts = Strings(TextsOf(svg));
    EXPECT_THAT(texts, Contains(testing::StartsWith("1. Operation 0")));
    EXPECT_THAT(texts, Not(Contains("400. Operation 399")));
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("more scenarios left out") != std::string::npos; }),
              4);
}

Comparison Changes() {
    Comparison c;
    c.before.scenarioTitle = "Barbarossa";
    c.before.turn = 9;
    c.before.prestige = 1432;
    c.before.armyValue = 3852;
    c.after.scenarioTitle = "Moscow";
    c.after.turn = 7;
    c.after.prestige = 1874;
    c.after.armyValue = 3708;
    c.killedSince = {1, 8, 5, 27, 3, 22, 6, 2};
    c.lostSince = {0, 1, 0, 3, 1, 2, 0, kMin};
    c.joined.resize(2);
    c.gone.resize(1);
    c.changed.resize(4);
    return c;
}

TEST(ChangesCharts, DrawThenAndNowAndWhatHappenedSince) {
    const Comparison c = Changes();
    const std::vector<std::string> money =
        Strings(TextsOf(Svg(DrawChangesChart(c, ChangesChart::PrestigeAndArmy, drawing::Backend::Svg, 480))));
    for (const char* shown : {"Then: Barbarossa, turn 9", "Now: Moscow, turn 7", "Prestige", "Army value", "1432",
                              "1874", "3852", "3708"})
        EXPECT_THAT(money, Contains(shown)) << shown;
    const std::vector<std::string> units =
        Strings(TextsOf(Svg(DrawChangesChart(c, ChangesChart::Units, drawing::Backend::Svg, 480))));
    for (const char* shown : {"Joined", "Gone", "Changed", "2", "1", "4"}) EXPECT_THAT(units, Contains(shown));
    const std::vector<std::string> since =
        Strings(TextsOf(Svg(DrawChangesChart(c, ChangesChart::KillsAndLosses, drawing::Backend::Svg, 480))));
    for (const char* shown : {"Killed since", "Lost since", "AD", "TB", "27"}) EXPECT_THAT(since, Contains(shown));

    const Comparison huge = [&] {
        Comparison h = c;
        h.before.prestige = kMin;
        h.after.armyValue = kMax;
        h.before.scenarioTitle = std::string(500, 'W');
        return h;
    }();
    for (const Comparison* each : {&c, &huge})
        for (ChangesChart chart : kChangesCharts)
            for (int width : {kMinPictureWidth, kMaxPictureWidth}) {
                ExpectLegible(Svg(DrawChangesChart(*each, chart, drawing::Backend::Svg, width)),
                              std::string(ChartTitle(chart)) + " at " + std::to_string(width));
                EXPECT_FALSE(DrawChangesChart(*each, chart, drawing::Backend::Png, width).empty());
            }
}

// The page carries the charts in the sections they come from; the other
// text formats none.
TEST(HistoryCharts, StandInTheSectionsOfThePage) {
    const History h = ThreeScenarios();
    const Document plain = HistoryDocument(h, {}, false);
    for (const DocumentSection& s : plain.sections) EXPECT_TRUE(s.figures.empty()) << s.title;
    const Document page = HistoryDocument(h, {}, true);
    ASSERT_EQ(page.sections.size(), plain.sections.size());  // no map without one
    std::vector<std::string> captions;
    for (const DocumentSection& s : page.sections)
        for (const DocumentFigure& f : s.figures) {
            captions.push_back(s.title + ": " + f.caption);
            EXPECT_THAT(f.svg, testing::StartsWith("<?xml"));
            EXPECT_EQ(SvgSize(f.svg).first, kPageChartWidth);
        }
    EXPECT_THAT(captions, testing::ElementsAre("Course of the campaign: Prestige and army value",
                                               "Course of the campaign: Core units",
                                               "Kills by category: Kills by category",
                                               "Losses by category: Losses by category"));
    const ReportOutput md = WriteHistory(h, Format::Markdown, {});
    for (const std::string& line : md.lines) EXPECT_THAT(line, Not(HasSubstr("<svg")));
}

}  // namespace
}  // namespace rostermark::test
