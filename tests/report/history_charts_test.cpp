// The history's charts and the charts of the changes: what they show, and
// that whatever the run holds every text stays inside the picture and no two
// texts of one line run into each other.

#include "report/pictures/history_charts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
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

// The two ends of the 32-bit counters. Huge and the comparison test put them into prestige, army
// value, kills and losses, so that number widths and axis scales are tried at their extremes.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// One text element as its attributes give it. The x is the anchor point, not the left edge, and y
// is the baseline; Span turns x into the stretch the text covers.
struct SvgText {
    double x = 0, y = 0, size = 0;
    bool bold = false;
    bool rightToLeft = false;  // its start is its right end
    std::string anchor;        // "", "start", "middle" or "end"
    std::string text;
};

// Turns the markup's escapes back into characters, so that tests compare and measure the text a
// reader sees: "&quot;" would otherwise count as six characters in place of one.
std::string Unescaped(std::string s) {
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", and with "&amp;" first it would be
    // decoded twice, into "<". Stepping past each replacement likewise keeps "&amp;amp;" at
    // "&amp;".
    for (const auto& [from, to] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                                   std::pair{"&#39;", "'"}, std::pair{"&amp;", "&"}})
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::string_view(to).size())
            s.replace(at, std::string_view(from).size(), to);
    return s;
}

// Reads the texts in the order they are drawn. The pattern needs the attributes in a fixed order
// and no element nested in the text; ExpectLegible counts the elements separately, so one that is
// not matched fails there instead of going unchecked.
std::vector<SvgText> TextsOf(const std::string& svg) {
    // Static, so the pattern is compiled once for the many pictures read. The raw string needs its
    // own delimiter because the pattern itself contains a bracket followed by a quote. Group 6
    // wraps the whole anchor attribute, which is why the anchor's value is group 7 and the content
    // group 8.
    static const std::regex text(
        R"re(<text x="([-0-9.]+)" y="([-0-9.]+)" font-size="([0-9.]+)"( font-weight="bold")?( direction="rtl")?( text-anchor="(\w+)")?[^>]*>([^<]*)</text>)re");
    std::vector<SvgText> found;
    for (std::sregex_iterator m(svg.begin(), svg.end(), text), end; m != end; ++m)
        found.push_back({std::stod((*m)[1]), std::stod((*m)[2]), std::stod((*m)[3]), (*m)[4].matched,
                         (*m)[5].matched, (*m)[7], Unescaped((*m)[8])});
    return found;
}

// Gives the width and height in whole pixels, or zeros if no svg element carries them in that
// order; ExpectLegible fails on a zero width.
std::pair<int, int> SvgSize(const std::string& svg) {
    std::smatch m;
    static const std::regex size(R"re(<svg [^>]*width="(\d+)" height="(\d+)")re");
    if (!std::regex_search(svg, m, size)) return {0, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
}

// Where a text runs from and to along its line.
std::pair<double, double> Span(const SvgText& t) {
    // Measured by the drawing library's own font code at the element's size and weight. Bold must
    // be told apart, since its letters have other widths.
    const double w = drawing::TextWidth(t.text, t.size, t.bold ? drawing::Weight::Bold : drawing::Weight::Regular);
    // Right to left swaps the ends: with no anchor or "start" the text lies left of x, with "end"
    // right of it. At x 100 and 40 wide, a right-to-left text without an anchor covers 60 to 100,
    // and one anchored at "end" covers 100 to 140.
    const bool atRight = t.rightToLeft ? t.anchor != "end" && t.anchor != "middle" : t.anchor == "end";
    if (atRight) return {t.x - w, t.x};
    if (t.anchor == "middle") return {t.x - w / 2, t.x + w / 2};
    return {t.x, t.x + w};
}

// Every text within the picture, and the texts of each line apart.
void ExpectLegible(const std::string& svg, const std::string& what) {
    // An ASSERT here leaves this helper, not the test that called it, so the caller goes on to its
    // next picture. The label in each message tells which picture failed.
    const auto [width, height] = SvgSize(svg);
    ASSERT_GT(width, 0) << what;
    EXPECT_LE(height, 10000) << what;
    const std::vector<SvgText> texts = TextsOf(svg);
    ASSERT_FALSE(texts.empty()) << what;
    // A plain count of the opening tags, held against what the pattern read. Without it a text
    // written in another form would drop out of the checks below unnoticed.
    std::size_t elements = 0;
    for (std::size_t at = 0; (at = svg.find("<text ", at)) != std::string::npos; ++at) ++elements;
    ASSERT_EQ(texts.size(), elements) << what << ": every text read";
    for (const SvgText& t : texts) {
        const auto [from, to] = Span(t);
        // The hundredth of a pixel allows for rounding in coordinates and widths, here and in the
        // overlap check.
        EXPECT_GE(from, -0.01) << what << ": " << t.text;
        EXPECT_LE(to, width + 0.01) << what << ": " << t.text;
        // The baseline less the font size stands for the top of the letters. A text of size 12 at
        // y 12 fails, as its top would be at 0 and must be below that.
        EXPECT_GT(t.y - t.size, 0) << what << ": " << t.text;
        EXPECT_LE(t.y, height) << what << ": " << t.text;
    }
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            // Two texts share a line if their baselines are at most half the smaller size apart.
            // For sizes 12 and 20 the limit is 6: baselines 5 apart are compared, 7 apart are not.
            if (std::abs(texts[a].y - texts[b].y) > 0.5 * std::min(texts[a].size, texts[b].size)) continue;
            const auto [a0, a1] = Span(texts[a]);
            const auto [b0, b1] = Span(texts[b]);
            // Either may come first, and the two may touch: one ending at 50 and the other
            // starting at 50 pass.
            EXPECT_TRUE(a1 <= b0 + 0.01 || b1 <= a0 + 0.01)
                << what << ": \"" << texts[a].text << "\" and \"" << texts[b].text << "\" at y " << texts[a].y;
        }
}

std::string Svg(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A filled path whose first edge is straight along its top: a bar (a plain
// rectangle) or a box (a rounded one, its corners' radius short of each end).
struct SvgBox {
    double left = 0, right = 0, top = 0;
    bool rounded = false;
    std::string fill;
};

// The command after the path's second point tells the shapes apart: another line means a square
// corner, a curve a rounded one. The first point gives left and top, the second gives right. Paths
// without a six-digit lower-case fill are passed over.
std::vector<SvgBox> BoxesOf(const std::string& svg) {
    static const std::regex box(
        R"re(<path d="M([-0-9.]+) ([-0-9.]+)L([-0-9.]+) [-0-9.]+([LC])[^"]*" fill="(#[0-9a-f]{6})")re");
    std::vector<SvgBox> found;
    for (std::sregex_iterator m(svg.begin(), svg.end(), box), end; m != end; ++m)
        found.push_back({std::stod((*m)[1]), std::stod((*m)[3]), std::stod((*m)[2]), (*m)[4] == "C", (*m)[5]});
    return found;
}

// The colours a chart draws its data in, in the order first drawn: every
// fill and stroke but the paper's, the ink's, the lines' and the boxes'.
std::vector<std::string> DataColors(const std::string& svg) {
    // Fills and strokes are searched together, so a line chart's strokes count as data colours
    // just as a bar's fill does. A colour is kept at its first use: A, B, A gives A, B.
    static const std::regex color(R"re((?:fill|stroke)="(#[0-9a-f]{6})")re");
    // These must match the colours the charts use for paper, ink, lines and boxes. If one of those
    // changes and this list does not, it is counted as a series and the colour test's numbers no
    // longer fit.
    const std::vector<std::string> neutral = {"#ffffff", "#1f252d", "#5d6672", "#d8dde3", "#f4f5f7"};
    std::vector<std::string> found;
    for (std::sregex_iterator m(svg.begin(), svg.end(), color), end; m != end; ++m)
        if (std::ranges::find(neutral, (*m)[1]) == neutral.end() && std::ranges::find(found, (*m)[1]) == found.end())
            found.push_back((*m)[1]);
    return found;
}

std::vector<std::string> Strings(const std::vector<SvgText>& texts) {
    std::vector<std::string> out;
    for (const SvgText& t : texts) out.push_back(t.text);
    return out;
}

// Outcome, kills and losses stay at their defaults, and callers set what they need. A scenario
// left without an outcome is the one the charts mark "current".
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

// A unit with a single state, which carries the kills the ranking reads. The own name goes both on
// the unit and into that state. Without goneIn the unit is still serving.
HistoryUnit Ace(std::size_t id, std::string_view equipment, std::optional<std::string_view> name, int kills,
                std::optional<std::size_t> goneIn = std::nullopt) {
    HistoryUnit u;
    u.id = id;
    u.name = name;
    u.classHeader = "Tank";
    u.goneIn = goneIn;
    UnitState state;
    state.unit.equipment = equipment;
    state.unit.ownName = name;
    state.unit.kills = kills;
    u.states.push_back(state);
    return u;
}

// The common example, whose numbers the tests look for. Poland's kills add up to 1 + 2 + 5 + 3 =
// 11, France has no outcome and so is current, and the units stand in the order 12, 3, 6, 0 kills,
// so a ranking that did not sort would show.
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
    h.units = {Ace(0, "Pz IIIE", "Kampfgruppe Brandt", 12), Ace(1, "Bf 109E", std::nullopt, 3),
               Ace(2, "Pz 38(t)", "Abteilung Nord", 6, 1), Ace(3, "Opel Blitz", std::nullopt, 0)};
    return h;
}

TEST(HistoryCharts, DrawEachChartWithTheTableItCameFrom) {
    const History h = ThreeScenarios();
    const std::string svg = Svg(DrawHistoryPicture(h, drawing::Backend::Svg, 800));
    const std::vector<std::string> texts = Strings(TextsOf(svg));
    for (const char* shown : {"CAMPAIGN HISTORY", "TEST.CAM", "3 scenarios, 5 saves", "Outcomes along the course",
                              "Prestige and army value", "Aces: units by kills", "Kills per scenario, by category",
                              "Losses per scenario, by category", "Course of the campaign", "Core units",
                              "Kills by category", "Losses by category", "Army value", "1. Poland", "3. France", "BV",
                              "current", "1100", "1500", "INF", "Total", "11", "Pz IIIE", "12"})
        EXPECT_THAT(texts, Contains(shown)) << shown;
    // The tables' rows once per table: the course, the kills, the losses.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "2. Norway"), 3);
    // Every chart above every table.
    const std::vector<SvgText> all = TextsOf(svg);
    // The baseline of the first text that reads exactly so, or -1 if there is none. A missing
    // table heading thus fails the comparisons below, since -1 is not under any chart.
    const auto top = [&](const std::string& text) {
        const auto at = std::ranges::find(all, text, &SvgText::text);
        return at == all.end() ? -1.0 : at->y;
    };
    double lowestChart = 0;
    // The largest y among the chart titles, so that one comparison with the first table's heading
    // covers each chart.
    for (HistoryChart chart : kHistoryCharts) lowestChart = std::max(lowestChart, top(std::string(ChartTitle(chart))));
    EXPECT_LT(top("Outcomes along the course"), top("Prestige and army value"));
    EXPECT_LT(lowestChart, top("Course of the campaign"));
    EXPECT_EQ(SvgSize(svg).first, 800);
    const std::vector<std::uint8_t> png = DrawHistoryPicture(h, drawing::Backend::Png, 800);
    // The height is read from bytes 20 to 23, so the size is checked before any indexing.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin() + 1, png.begin() + 4), (std::vector<std::uint8_t>{'P', 'N', 'G'}));
    // A PNG starts with an 8-byte signature, then the header chunk's length and type, then width
    // and height, each four bytes with the highest first. Bytes 0, 0, 4, 176 give 4 * 256 + 176 =
    // 1200.
    const int pngHeight = png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23];
    EXPECT_EQ(pngHeight, SvgSize(svg).second);
    // Twice the width must give exactly twice the height: the picture is scaled as a whole and not
    // laid out anew.
    EXPECT_EQ(SvgSize(Svg(DrawHistoryPicture(h, drawing::Backend::Svg, 1600))).second, 2 * SvgSize(svg).second);
}

struct EdgeCase {
    // The history is held as a function, so it is built when the test runs and not while the tests
    // are being registered.
    const char* name;
    History (*history)();
};
// GoogleTest finds this by the argument's namespace and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

History Empty() { return History{}; }
History One() {
    // Cuts the example to its first scenario but leaves its units, so the one whose goneIn is 1
    // stays although a single scenario is left.
    History h = ThreeScenarios();
    h.scenarios.resize(1);
    h.points = 1;
    return h;
}
// Values at the limits of their types along with very long texts. Prestige runs from kMin to kMax,
// a span of 4294967295, and eight kill counts of kMax add up to 17179869176; neither fits in 32
// bits, so scales and totals need wider arithmetic.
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
    // Static, so the characters behind the views passed to Ace outlive this function, whatever the
    // unit keeps of them.
    static const std::string kLongName(300, 'N');
    h.units.push_back(Ace(4, kLongName, kLongName, kMax, 2));
    return h;
}
History Long() {
    History h;
    h.campaign = "LONG.CAM";
    // Indexes start again after 50, so the same record comes up eight times in the run. Core units
    // fall back to 0 every 30 scenarios, and the first kill category is 0 every seventh, which
    // gives stacks with an empty part.
    for (std::size_t k = 0; k < 400; ++k) {
        h.scenarios.push_back(Scenario(k % 50, "Operation " + std::to_string(k), 100 * static_cast<int>(k),
                                       5000 + static_cast<std::int32_t>(k), k % 30));
        h.scenarios.back().kills = {static_cast<std::int32_t>(k % 7), 1, 2, 3, 4, 5, 6, 7};
    }
    h.points = 400;
    return h;
}

// Adds nothing of its own; it ties the test to its parameter type.
class HistoryChartsEdgeTest : public testing::TestWithParam<EdgeCase> {};

// Draws each history as the whole picture, as single charts and as page charts. Legibility is
// checked on the SVG, whose texts can be read back; for the PNG it is enough here that bytes come
// out.
TEST_P(HistoryChartsEdgeTest, DrawLegiblyAtEveryWidth) {
    const History h = GetParam().history();
    for (int width : {kMinPictureWidth, 800, kMaxPictureWidth}) {
        const std::string what = std::string(GetParam().name) + " at " + std::to_string(width);
        ExpectLegible(Svg(DrawHistoryPicture(h, drawing::Backend::Svg, width)), what);
        EXPECT_FALSE(DrawHistoryPicture(h, drawing::Backend::Png, width).empty()) << what;
        for (HistoryChart chart : kHistoryCharts) {
            // ExpectLegible fails a picture without texts, so this combination has to be left out,
            // here and in the page loop below.
            if (h.scenarios.empty() && chart == HistoryChart::Outcomes) continue;  // no box to draw, nor text
            ExpectLegible(Svg(DrawHistoryChart(h, chart, drawing::Backend::Svg, width)),
                          what + ", " + std::string(ChartTitle(chart)));
        }
    }
    // The narrowest page chart allowed, then the phone's and the desktop's widths. The tablet's
    // lies in kPageChartWidths[1] and is drawn in TellEveryTitleWhole.
    for (int width : {kNarrowestPageChart, kPageChartWidths[2], kPageChartWidths[0]})
        for (HistoryChart chart : kHistoryCharts) {
            if (h.scenarios.empty() && chart == HistoryChart::Outcomes) continue;
            ExpectLegible(Svg(DrawPageChart(h, chart, drawing::Backend::Svg, width)),
                          std::string(GetParam().name) + " on a page " + std::to_string(width) + " wide, " +
                              std::string(ChartTitle(chart)));
    }
}

// The last argument names the runs, as in Runs/HistoryChartsEdgeTest.DrawLegiblyAtEveryWidth/Huge.
// GoogleTest takes letters, digits and underscores there and needs each name once, which a new
// case must respect.
INSTANTIATE_TEST_SUITE_P(Runs, HistoryChartsEdgeTest,
                         testing::Values(EdgeCase{"Empty", Empty}, EdgeCase{"One", One}, EdgeCase{"Huge", Huge},
                                         EdgeCase{"Long", Long}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scenario titles of six scripts: shown, legible as measured (Chinese and
// Japanese in the fallback font, Hebrew and Arabic right to left), and two
// Chinese titles of as many characters give two pictures.
TEST(HistoryCharts, DrawTitlesOfEveryScript) {
    // Written as UTF-8 bytes, so the titles do not depend on the encoding the compiler assumes for
    // the source. A hex escape takes in every hex digit after it; the space before 1941 is what
    // ends the last one.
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
    // Both titles have three characters. If the font lacked them, each would be drawn as the same
    // placeholder and the two PNGs would be equal, which a look at the SVG's text could not show.
    History other = h;
    other.scenarios[0].title = "\xE5\x9D\xA6\xE5\x85\x8B\xE8\x90\xA5";  // 坦克营
    EXPECT_NE(DrawHistoryPicture(h, drawing::Backend::Png, 800), DrawHistoryPicture(other, drawing::Backend::Png, 800));
}

// A run too long for the tables within 10000 pixels: the charts show it all,
// the tables what fits, and say how many they leave out.
TEST(HistoryCharts, ALongRunStopsTheTablesAndSaysSo) {
    const std::string svg = Svg(DrawHistoryPicture(Long(), drawing::Backend::Svg, 800));
    // The tables must use most of the room: stopping far too early would also keep the picture
    // under the 10000 pixels that ExpectLegible allows.
    EXPECT_GT(SvgSize(svg).second, 9000);
    const std::vector<std::string> texts = Strings(TextsOf(svg));
    EXPECT_THAT(texts, Contains(testing::StartsWith("1. Operation 0")));
    EXPECT_THAT(texts, Not(Contains("400. Operation 399")));
    // One notice for each table with a row per scenario: the course, the kills and the losses.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("more scenarios left out") != std::string::npos; }),
              3);
}

// The aces: the units with most kills, most first, each told as the text
// formats tell it, its bar as long as its kills are to the first's, in the
// colour of its fate; without a kill, a line that says so.
TEST(HistoryCharts, RankTheAcesByKills) {
    // The expected labels with and without own names. The Bf 109E has no name of its own, so it
    // goes by its equipment in both.
    struct Case {
        bool ownNames;
        std::vector<std::string> labels;
    };
    for (const Case& c : {Case{false, {"Pz IIIE", "Pz 38(t)", "Bf 109E"}},
                          Case{true, {"Kampfgruppe Brandt", "Abteilung Nord", "Bf 109E"}}}) {
        const std::string svg = Svg(DrawHistoryChart(ThreeScenarios(), HistoryChart::Aces, drawing::Backend::Svg, 800,
                                                     c.ownNames));
        std::vector<SvgText> rows;
        // Keeps the three labels in the order drawn; the checks below then ask for the same order
        // down the page, by y.
        for (const SvgText& t : TextsOf(svg))
            if (std::ranges::find(c.labels, t.text) != c.labels.end()) rows.push_back(t);
        ASSERT_EQ(rows.size(), 3u) << c.ownNames;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(rows[k].text, c.labels[k]) << "row " << k;
        EXPECT_LT(rows[0].y, rows[1].y);
        EXPECT_LT(rows[1].y, rows[2].y);
        EXPECT_THAT(Strings(TextsOf(svg)), testing::IsSupersetOf({"serving", "gone", "12", "6", "3"}));
        EXPECT_THAT(Strings(TextsOf(svg)), Not(Contains("Opel Blitz")));  // no kill
        std::vector<SvgBox> bars;
        // Rounded boxes and paths whose first edge has no length are not bars and would upset the
        // count of three.
        for (const SvgBox& b : BoxesOf(svg))
            if (!b.rounded && b.right > b.left) bars.push_back(b);
        ASSERT_EQ(bars.size(), 3u);
        // Lengths are compared as ratios, so the test does not depend on the plot's width: 6 of 12
        // kills is half the first bar, 3 of 12 a quarter.
        const auto length = [](const SvgBox& b) { return b.right - b.left; };
        EXPECT_NEAR(length(bars[1]) / length(bars[0]), 6.0 / 12, 0.01);
        EXPECT_NEAR(length(bars[2]) / length(bars[0]), 3.0 / 12, 0.01);
        // The colour follows goneIn: of the three ranked units the second, the Pz 38(t), has one.
        EXPECT_EQ(bars[0].fill, "#0072b2");  // serving
        EXPECT_EQ(bars[1].fill, "#6f6f6f");  // gone
        EXPECT_EQ(bars[2].fill, "#0072b2");
    }
    History none = ThreeScenarios();
    // One unit is left and its kills are set to 0, so there are units but nobody to rank.
    none.units.resize(1);
    none.units[0].states[0].unit.kills = 0;
    EXPECT_THAT(Strings(TextsOf(Svg(DrawHistoryChart(none, HistoryChart::Aces, drawing::Backend::Svg, 800)))),
                Contains("No unit has a kill yet."));
}

// Each outcome in a box of its colour with its mark in it, the current
// scenario's box plain.
TEST(HistoryCharts, ShowEachOutcomeInItsColour) {
    // BV and V come from the example; the third scenario gets TV, the fourth L, and the fifth has
    // no outcome. So each mark appears exactly once and the search by text finds the right one.
    History h = ThreeScenarios();
    h.scenarios.push_back(Scenario(4, "Britain", 1200, 1600, 8));
    h.scenarios.push_back(Scenario(5, "Africa", 1300, 1700, 8));
    h.scenarios[2].outcome = "TV";
    h.scenarios[3].outcome = "L";
    const std::string svg = Svg(DrawHistoryChart(h, HistoryChart::Outcomes, drawing::Backend::Svg, 800));
    const std::vector<SvgText> texts = TextsOf(svg);
    const std::vector<SvgBox> boxes = BoxesOf(svg);
    for (const auto& [mark, fill] : {std::pair{"BV", "#009e73"}, std::pair{"V", "#56b4e9"}, std::pair{"TV", "#e69f00"},
                                     std::pair{"L", "#d55e00"}, std::pair{"current", "#f4f5f7"}}) {
        const auto text = std::ranges::find(texts, std::string(mark), &SvgText::text);
        ASSERT_NE(text, texts.end()) << mark;
        // Finds the box around the mark by position: the text's x lies between the ends of the top
        // edge and its baseline less than 26 pixels below that edge. Bars are ruled out by their
        // square corners.
        const auto box = std::ranges::find_if(boxes, [&](const SvgBox& b) {
            return b.rounded && b.left < text->x && text->x < b.right && b.top < text->y && text->y < b.top + 26;
        });
        ASSERT_NE(box, boxes.end()) << mark;
        EXPECT_EQ(box->fill, fill) << mark;
    }
}

// The Machado, Oliveira and Fernandes matrices of full protanopia,
// deuteranopia and tritanopia, on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
// The first matrix changes nothing and stands for full colour vision, so the same loop covers it
// too. The entries of each row add up to 1 within rounding, which leaves greys as they are.
constexpr Matrix kSeeing[] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
    {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
    {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}};

// Takes a colour such as "#0072b2" to what a reader sees, in sRGB from 0 to 255: decode to linear
// light, apply the matrix, encode again. The matrices hold for linear values, so using them on the
// hex numbers directly would give wrong colours.
std::array<double, 3> SeenAs(const std::string& hex, const Matrix& m) {
    std::array<double, 3> linear{}, seen{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Skips the "#" and reads two hex digits per channel: "#0072b2" gives 0, 114 and 178, each
        // then divided by 255.
        const double c = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        linear[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // Some entries are negative or above 1, so a result can leave the range: pure blue through
        // the second matrix gives a red of -0.204868, held at 0.
        const double v = std::clamp(m[i][0] * linear[0] + m[i][1] * linear[1] + m[i][2] * linear[2], 0.0, 1.0);
        seen[i] = 255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
    }
    return seen;
}

// The colours of each chart's series stay apart as readers with each kind
// of colour blindness see them.
TEST(HistoryCharts, KeepTheirColoursApartForColourBlindReaders) {
    History h = ThreeScenarios();
    // A kill in each category, so that each has a visible part and its colour is drawn; the
    // example alone leaves some at 0.
    h.scenarios[0].kills = {1, 1, 1, 1, 1, 1, 1, 1};
    h.scenarios[2].outcome = "TV";
    h.scenarios.push_back(Scenario(4, "Britain", 1200, 1600, 8));
    h.scenarios[3].outcome = "L";
    for (const auto& [chart, colors] : {std::pair{HistoryChart::Kills, 8u}, std::pair{HistoryChart::Outcomes, 4u},
                                        std::pair{HistoryChart::PrestigeAndArmy, 2u}, std::pair{HistoryChart::Aces, 2u}}) {
        const std::vector<std::string> drawn = DataColors(Svg(DrawHistoryChart(h, chart, drawing::Backend::Svg, 800)));
        // The exact count matters: a missing colour would leave pairs untested, and a stray one
        // would be tested as if it were a series. The current scenario's box is neutral and does
        // not count among the four outcomes.
        ASSERT_EQ(drawn.size(), colors) << ChartTitle(chart);
        for (const Matrix& seeing : kSeeing)
            for (std::size_t a = 0; a < drawn.size(); ++a)
                for (std::size_t b = a + 1; b < drawn.size(); ++b) {
                    const auto x = SeenAs(drawn[a], seeing), y = SeenAs(drawn[b], seeing);
                    // The straight distance between the two colours on the 0 to 255 scale. With
                    // full colour vision "#0072b2" and "#6f6f6f" differ by 111, 3 and 67, about
                    // 130 apart, well over the 25 asked for.
                    const double apart = std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
                    EXPECT_GE(apart, 25) << ChartTitle(chart) << ": " << drawn[a] << " and " << drawn[b]
                                         << " seen through matrix " << (&seeing - kSeeing);
                }
    }
}

// Titles of two words and unequal length, from "Poland 1939" to "Barbarossa 1941", so that the
// same slots suit some and are tight for others. The last scenario has its outcome taken away and
// is the current one.
History SixScenarios() {
    History h;
    h.campaign = "GERMAN.CAM";
    const char* titles[] = {"Poland 1939", "Norway 1940", "France 1940", "Barbarossa 1941", "Moscow 1941",
                            "Stalingrad 1942"};
    for (std::size_t k = 0; k < 6; ++k) {
        h.scenarios.push_back(Scenario(k, titles[k], 500 + 250 * static_cast<int>(k), 1000, 7));
        h.scenarios.back().outcome = k == 0 ? "BV" : "V";
        h.scenarios.back().losses = {0, 1, 0, 3, 1, 1, 0, 0};
    }
    h.scenarios.back().outcome.reset();
    h.points = 10;
    return h;
}

// A scenario's title is never cut under its slot: it takes a second line,
// or, where its words do not fit, the chart numbers the slots and lists the
// titles in a key below; on a page every text is at least 11 pixels.
TEST(HistoryCharts, TellEveryTitleWhole) {
    const History h = SixScenarios();
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and each writes out
        // its own width.
        std::vector<std::uint8_t> (*draw)(const History&);
        std::vector<std::string> shown;
        double smallest;
    };
    // The three ways a title can appear: its words on separate lines, the numbered entry of the
    // key, or the whole title on one line. Each text is matched in full, so these lists also fix
    // which layout is chosen at which width.
    const std::vector<std::string> words = {"Poland", "1939", "Barbarossa", "1941", "Stalingrad", "1942"};
    const std::vector<std::string> key = {"1. Poland 1939", "4. Barbarossa 1941", "6. Stalingrad 1942"};
    const std::vector<std::string> lines = {"Poland 1939", "Barbarossa 1941", "Stalingrad 1942"};
    for (const Case& c : {
             Case{"the smallest picture", [](const History& h) {
                      return DrawHistoryChart(h, HistoryChart::Losses, drawing::Backend::Svg, 480); }, words, 10.9},
             Case{"a phone's page", [](const History& h) {
                      return DrawPageChart(h, HistoryChart::Losses, drawing::Backend::Svg, kPageChartWidths[2]); },
                  key, 11},
             Case{"a tablet's page", [](const History& h) {
                      return DrawPageChart(h, HistoryChart::Losses, drawing::Backend::Svg, kPageChartWidths[1]); },
                  lines, 11},
             Case{"a desktop's page", [](const History& h) {
                      return DrawPageChart(h, HistoryChart::Losses, drawing::Backend::Svg, kPageChartWidths[0]); },
                  lines, 11}}) {
        const std::string svg = Svg(c.draw(h));
        ExpectLegible(svg, c.what);
        const std::vector<SvgText> texts = TextsOf(svg);
        for (const std::string& shown : c.shown) EXPECT_THAT(Strings(texts), Contains(shown)) << c.what;
        for (const SvgText& t : texts) {
            // The ellipsis is the sign of a shortened text, so none may appear anywhere in the
            // chart.
            EXPECT_THAT(t.text, Not(HasSubstr("\u2026"))) << c.what;
            EXPECT_GE(t.size, c.smallest) << c.what << ": " << t.text;
        }
    }
    EXPECT_EQ(SvgSize(Svg(DrawPageChart(h, HistoryChart::Losses, drawing::Backend::Svg, kPageChartWidths[2]))).first,
              kPageChartWidths[2]);
}

// A comparison across two scenarios, which is why the turn can go down from 9 to 7. Joined, gone
// and changed hold empty entries, as the chart shows how many there are: 2, 1 and 4. The last loss
// is kMin, so even the ordinary case has a negative counter.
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

    // Built by a lambda called on the spot, so the copy can be altered and still end up const.
    const Comparison huge = [&] {
        Comparison h = c;
        h.before.prestige = kMin;
        h.after.armyValue = kMax;
        h.before.scenarioTitle = std::string(500, 'W');
        return h;
    }();
    // Pointers, so that both comparisons go through one loop without being copied.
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
    // Without the flag the sections come without figures; the text formats rely on that.
    for (const DocumentSection& s : plain.sections) EXPECT_TRUE(s.figures.empty()) << s.title;
    const Document page = HistoryDocument(h, {}, true);
    ASSERT_EQ(page.sections.size(), plain.sections.size());  // no map without one
    std::vector<std::string> captions;
    for (const DocumentSection& s : page.sections)
        for (const DocumentFigure& f : s.figures) {
            captions.push_back(s.title + ": " + f.caption);
            EXPECT_THAT(f.svg, testing::StartsWith("<?xml"));
            EXPECT_FALSE(f.description.empty()) << f.caption;
            // An ASSERT, because the loop below uses k + 1 as an index into the page widths: the
            // figure's main picture has the first width, and the narrower ones the rest in the
            // same order.
            ASSERT_EQ(f.narrower.size(), std::size(kPageChartWidths) - 1) << f.caption;
            EXPECT_EQ(SvgSize(f.svg).first, kPageChartWidths[0]);
            for (std::size_t k = 0; k < f.narrower.size(); ++k)
                EXPECT_EQ(SvgSize(f.narrower[k]).first, kPageChartWidths[k + 1]) << f.caption;
        }
    // The exact list, in page order. "Aces" stands twice in the last entry because the section's
    // title is put before a caption that itself begins with "Aces".
    EXPECT_THAT(captions, testing::ElementsAre("Course of the campaign: Outcomes along the course",
                                               "Course of the campaign: Prestige and army value",
                                               "Kills by category: Kills per scenario, by category",
                                               "Losses by category: Losses per scenario, by category",
                                               "Aces: Aces: units by kills"));
    const ReportOutput md = WriteHistory(h, Format::Markdown, {});
    for (const std::string& line : md.lines) EXPECT_THAT(line, Not(HasSubstr("<svg")));
}

// In the page each chart is one figure of its three pictures, each an image
// named by what it shows, and its table follows it before the next section.
TEST(HistoryCharts, StandInThePageAsImagesBeforeTheirTables) {
    const ReportOutput page = WriteHistory(ThreeScenarios(), Format::Html, {});
    std::string html;
    // Joined into one string because a figure spans several lines and is searched as a whole.
    for (const std::string& line : page.lines) html += line + "\n";
    std::size_t charts = 0;
    for (std::size_t at = 0; (at = html.find("<figure class=\"chart\">", at)) != std::string::npos; ++at) {
        ++charts;
        const std::size_t end = html.find("</figure>", at);
        const std::string figure = html.substr(at, end - at);
        for (const char* layout : {"wide", "medium", "narrow"})
            EXPECT_THAT(figure, HasSubstr(Concat({"<svg class=\"", layout, "\" role=\"img\" xmlns="}))) << charts;
        std::size_t titles = 0;
        for (std::size_t t = 0; (t = figure.find("<title>", t)) != std::string::npos; ++t) ++titles;
        EXPECT_EQ(titles, 3u) << charts;
        // Both searches start after the figure. A missing table gives npos, the largest value, and
        // fails; a missing later heading also gives npos and passes, as the last section has none
        // after it.
        const std::size_t table = html.find("<table", end), section = html.find("<h2>", end);
        EXPECT_LT(table, section) << "the table of chart " << charts << " follows it";
    }
    EXPECT_EQ(charts, std::size(kHistoryCharts));
    // The last rule finds the paper by the literal fill in the SVG, so it works only while the
    // charts write exactly "#ffffff"; a changed paper colour would keep its fixed value in the
    // dark scheme.
    for (const char* shown : {"<title>The ten units with most kills, most first</title>",
                              "<title>Losses in each scenario, stacked by category</title>",
                              "@media (max-width: 599.98px)", "prefers-color-scheme: dark",
                              ".chart [fill=\"#ffffff\"] { fill: var(--bg); }"})
        EXPECT_THAT(html, HasSubstr(shown));
}

}  // namespace
}  // namespace rostermark::test
