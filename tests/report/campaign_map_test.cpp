// The campaign map: the scenarios reachable from the start, one arrow per way
// an outcome goes, the saved game's place and what its outcomes choose (as
// the report reads them), and what it makes of broken campaigns.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "drawing/graph_layout.hpp"
#include "gamedata/game_files.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/game_file.hpp"
#include "report/campaign_map.hpp"
#include "report/pictures/campaign_map_picture.hpp"
#include "report/roster.hpp"
#include "report/unit_columns.hpp"
#include "report/writers/campaign_map_page.hpp"
#include "tests/report/test_game.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"
#include "tools/sample_game.hpp"

namespace rostermark::test {
namespace {

using testing::HasSubstr;
using testing::Not;
using writer::ChoiceSpec;
using writer::ScenarioSpec;

// Goes through the full writer, so a check on this string covers Graphviz's layout and the drawing
// too, while a check on MapDot covers the text handed to the layout. The bytes become a string so
// that substring matchers can search them.
std::string Svg(const CampaignMap& map) {
    const ReportOutput out = WriteCampaignMap(map, Format::Svg);
    return std::string(out.bytes.begin(), out.bytes.end());
}

// The map of a campaign held in memory, saved in scenario `current` with
// conditions `met`; titles "Title <i>".
CampaignMap MapOf(const std::vector<ScenarioSpec>& scenarios, std::uint16_t current = 0,
                  const std::vector<int>& met = {}) {
    auto campaign = std::make_unique<CampaignImage>();
    const writer::Bytes file = writer::CampaignFile(scenarios);
    // Copies only as many bytes as both buffers have, so neither the file nor the image is overrun
    // when their sizes differ.
    std::copy_n(file.begin(), std::min(file.size(), campaign->bytes.size()), campaign->bytes.begin());
    auto state = std::make_unique<TCampaignState>();
    // The scenario number is stored low byte first: 300, which is 0x012C, would give 0x2C in
    // raw[0] and 0x01 in raw[1].
    state->raw[0] = static_cast<std::uint8_t>(current);
    state->raw[1] = static_cast<std::uint8_t>(current >> 8);
    // A condition's number is itself the offset of its flag byte, with nothing subtracted: {1, 3}
    // sets the bytes at kConditionFlagsAt + 1 and + 3. Numbers must be non-negative and stay
    // within raw.
    for (int c : met) state->raw[TCampaignState::kConditionFlagsAt + static_cast<std::size_t>(c)] = 1;
    return BuildCampaignMap(*campaign, *state, [](std::size_t i) { return Concat({"Title ", std::to_string(i)}); });
}

// Finds the first arrow with this start, end and kind. `alternative` is part of the key because an
// outcome's default and its conditional way are separate arrows. The pointer looks into
// map.arrows, so it is good only while the map lives and its arrows are left alone; null means
// there is no such arrow.
const MapArrow* ArrowTo(const CampaignMap& map, std::uint16_t from, MapEnd to, bool alternative = false) {
    for (const MapArrow& a : map.arrows)
        if (a.from == from && a.to == to && a.alternative == alternative) return &a;
    return nullptr;
}

constexpr MapEnd kWin{MapEnd::Kind::Win, 0};
constexpr MapEnd kLoss{MapEnd::Kind::Loss, 0};
MapEnd To(std::uint16_t index) { return {MapEnd::Kind::Scenario, index}; }

// The sample campaign read from its files: every scenario, the ends, and
// what the Moscow save's outcomes lead to, which is what its report says.
TEST(CampaignMap, OfTheSampleGame) {
    TempDir dir;
    const std::filesystem::path save = writer::WriteGameFolder(dir.path(), sample::SampleGame());
    BinaryGameFile file(save);
    const CampaignMap map = ReadCampaignMap(GameFolder(dir.path()), file, nullptr);

    EXPECT_EQ(map.campaignFile, "GERMAN39.CAM");
    ASSERT_EQ(map.scenarios.size(), 8u);
    EXPECT_EQ(map.scenarios[5].title, "Taifun: Moscow, October 1941");
    EXPECT_EQ(map.scenarios[5].name, "Moscow 1941");
    EXPECT_EQ(CampaignName(map), "Poland 1939");
    EXPECT_EQ(map.scenarios[5].cap, 3000);
    EXPECT_TRUE(map.currentOnMap);
    EXPECT_EQ(map.current, 5u);
    for (const MapArrow& a : map.arrows) EXPECT_EQ(a.fault, ArrowFault::None);

    // Every arrow ahead leaves the current scenario, one per outcome.
    std::vector<MapEnd> ahead(4);
    // An outcome carried by two arrows would merely overwrite its slot in `ahead`; the total shows
    // it up, since each of the four outcomes may be counted once.
    std::size_t aheadOutcomes = 0;
    for (const MapArrow& a : map.arrows) {
        if (!a.ahead) continue;
        EXPECT_EQ(a.from, 5);
        // The outcome's numeric value is its slot, so the order of Outcome must match the order of
        // roster.outcomes, which is compared slot by slot further down.
        for (Outcome o : a.outcomes) ahead[static_cast<std::size_t>(o)] = a.to;
        aheadOutcomes += a.outcomes.size();
    }
    EXPECT_EQ(aheadOutcomes, 4u);
    EXPECT_EQ(ahead[0], kWin);
    EXPECT_EQ(ahead[1], To(6));  // Belgrade fell: the alternative
    EXPECT_EQ(ahead[2], To(7));
    EXPECT_EQ(ahead[3], kLoss);
    // Fatal if null, because the next line dereferences the same lookup.
    ASSERT_NE(ArrowTo(map, 5, To(6), true), nullptr);
    EXPECT_EQ(ArrowTo(map, 5, To(6), true)->condition, 21);
    // Two arrows run from 5 to 7. ArrowTo gives the first, which is not ahead; ahead[2] was filled
    // from another one that is. Arrows with the same ends are therefore not merged when only one
    // of them is taken.
    EXPECT_FALSE(ArrowTo(map, 5, To(7), false)->ahead) << "V's default, not taken";

    // The report of the same save reads the same arrows.
    BinaryGameFile again(save);
    const Roster roster = ReadRoster(GameFolder(dir.path()), again);
    for (std::size_t k = 0; k < 4; ++k) {
        const FollowingScenario& next = roster.outcomes[k].next;
        // The roster and the map describe an end with different types, so the roster's is put in
        // the map's terms first. Whatever is neither a win nor a loss is compared as a scenario by
        // its record number.
        const MapEnd end = next.kind == FollowingScenario::Kind::Win    ? kWin
                           : next.kind == FollowingScenario::Kind::Loss ? kLoss
                                                                        : To(next.index);
        EXPECT_EQ(end, ahead[k]) << roster.outcomes[k].label;
        // One name for a scenario, whichever output tells it.
        if (next.kind == FollowingScenario::Kind::Scenario) {
            ASSERT_NE(map.Scenario(next.index), nullptr);
            EXPECT_EQ(next.name, map.Scenario(next.index)->name) << roster.outcomes[k].label;
        }
    }
    EXPECT_EQ(roster.standing.scenarioTitle, map.scenarios[5].name);

    // The strings expected below are DOT source: \\n is a backslash and an n, Graphviz's own line
    // break inside a label, while a real newline ends a statement. Attribute order is pinned as
    // well, and so is the arrow's id.
    const std::string dot = MapDot(map);
    // Each box headed by the scenario's name, its own title beneath.
    EXPECT_THAT(dot, HasSubstr("s5 [label=\"Moscow 1941\\nrecord 5 \xC2\xB7 cap 3000 \xC2\xB7 saved here\\n"
                               "Taifun: Moscow, October 1941\""));
    EXPECT_THAT(dot, HasSubstr("graph [label=\"Poland 1939\\nGERMAN39.CAM\""));
    EXPECT_THAT(dot, HasSubstr("s5 -> s6 [id=a14, label=\"V if 21\", style=dashed, color=\"#e69f00\", "
                               "fontcolor=\"#8a5200\", penwidth=2.5]"));
    const std::string svg = Svg(map);
    // The leading ">" and the closing tag make each a whole text element, so a longer text that
    // merely contains the words does not pass.
    for (const char* text : {">The campaign from Poland 1939</text>", ">campaign file GERMAN39.CAM</text>",
                             ">Moscow 1941</text>", ">Taifun: Moscow, October 1941</text>", ">V if 21</text>"})
        EXPECT_THAT(svg, HasSubstr(text));
}

// One broken choice and the arrow it should give. `to` and `alternative` are the key by which the
// test finds that arrow again, `fault` what it must be marked with.
struct BrokenCase {
    const char* label;
    ChoiceSpec choice;        // of scenario 1's V
    ArrowFault fault;
    MapEnd to;
    bool alternative;
    // Searched for in both the DOT text and the SVG, so it can hold no character that the two
    // escape differently, such as a quote.
    const char* shown;        // in the arrow's label
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Failures then show the label instead of the struct's raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

class BrokenArrowTest : public testing::TestWithParam<BrokenCase> {};

// Scenario 0 leads to 1, 1 to 2 and the ends; record 3 is empty. One choice
// of scenario 1 is broken: the map still shows every scenario and marks it.
TEST_P(BrokenArrowTest, IsMarkedAndTheRestDrawn) {
    const BrokenCase& c = GetParam();
    // In the choices 255 ends the campaign in a loss and 254 in a win; smaller numbers name a
    // record. A choice of three values reads default, condition, alternative.
    std::vector<ScenarioSpec> s(3);
    s[0] = {.cap = 100, .file = "A.SCN", .bvNext = {1}, .vNext = {1}, .tvNext = {1}, .lossNext = {255}};
    s[1] = {.cap = 200, .file = "B.SCN", .bvNext = {2}, .vNext = c.choice, .tvNext = {2}, .lossNext = {255}};
    s[2] = {.cap = 300, .file = "C.SCN", .bvNext = {254}, .vNext = {254}, .tvNext = {255}, .lossNext = {255}};
    const CampaignMap map = MapOf(s, 1);
    for (std::uint16_t i : {0, 1, 2}) EXPECT_NE(map.Scenario(i), nullptr) << i;
    const MapArrow* broken = ArrowTo(map, 1, c.to, c.alternative);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->fault, c.fault);
    // V must stand alone: if the broken arrow were merged with BV or TV, which lead properly to 2,
    // their good ways would be marked as broken too.
    EXPECT_THAT(broken->outcomes, testing::ElementsAre(Outcome::V));
    std::size_t faults = 0;
    for (const MapArrow& a : map.arrows) {
        faults += a.fault != ArrowFault::None;
        // Only these two faults settle whether an arrow loops. An arrow with another fault may
        // loop as well: {2, 900, 0} sends V from 1 back to 0, yet its fault is UnknownCondition.
        if (a.fault == ArrowFault::Loop || a.fault == ArrowFault::None) {
            EXPECT_EQ(a.loop, a.fault == ArrowFault::Loop);
        }
    }
    EXPECT_EQ(faults, 1u);
    const std::string svg = Svg(map);
    EXPECT_THAT(svg, HasSubstr(c.shown));
    EXPECT_THAT(MapDot(map), HasSubstr(c.shown));
}

// The cases differ only in scenario 1's V. 77 lies beyond the record slots, whereas 3 is a slot
// that the three scenarios leave unfilled. The tests are named by index because GoogleTest allows
// no spaces in such names and the labels have some.
INSTANTIATE_TEST_SUITE_P(
    Campaigns, BrokenArrowTest,
    testing::Values(
        BrokenCase{"loop", {0}, ArrowFault::Loop, To(0), false, "V \xC2\xB7 loops back"},
        BrokenCase{"self", {1}, ArrowFault::Loop, To(1), false, "V \xC2\xB7 loops back"},
        BrokenCase{"outside", {77}, ArrowFault::OutsideRecords, {MapEnd::Kind::Missing, 77}, false,
                   "No record 77"},
        BrokenCase{"empty record", {3}, ArrowFault::EmptyRecord, To(3), false, "Empty record 3"},
        BrokenCase{"unknown condition", {2, 900, 0}, ArrowFault::UnknownCondition, To(0), true,
                   "V if 900 \xC2\xB7 no such condition"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(CampaignMap, CutsLongTitlesAndEscapesThem) {
    std::vector<ScenarioSpec> s(2);
    s[0] = {.cap = 100, .file = "A.SCN", .bvNext = {1}, .vNext = {1}, .tvNext = {1}, .lossNext = {255}};
    s[1] = {.cap = 200, .file = "B.SCN", .bvNext = {254}, .vNext = {254}, .tvNext = {254}, .lossNext = {255}};
    auto campaign = std::make_unique<CampaignImage>();
    const writer::Bytes file = writer::CampaignFile(s);
    std::copy_n(file.begin(), campaign->bytes.size(), campaign->bytes.begin());
    auto state = std::make_unique<TCampaignState>();
    const CampaignMap map = BuildCampaignMap(*campaign, *state, [](std::size_t i) -> std::string {
        // A title that cannot be read must not stop the map: the exception is absorbed, the
        // scenario file's name stands in for the title, and the box says so.
        if (i == 1) throw std::runtime_error("no text file");
        return Concat({"Say \"hi\" \\ ", std::string(10001, 'x')});
    });
    ASSERT_EQ(map.scenarios.size(), 2u);
    EXPECT_FALSE(map.scenarios[1].titleRead);
    EXPECT_EQ(map.scenarios[1].title, "B.SCN");
    const std::string dot = MapDot(map);
    const std::string cut = Concat({"Say \\\"hi\\\" \\\\ ", std::string(kMapTitleLength - 11, 'x'), "\xE2\x80\xA6\\n"});
    EXPECT_THAT(dot, HasSubstr(Concat({"s0 [label=\"", cut})));
    EXPECT_THAT(dot, HasSubstr("s1 [label=\"B.SCN\\nrecord 1 \xC2\xB7 cap 200 \xC2\xB7 no title\""));
    EXPECT_THAT(Svg(map), HasSubstr(Concat({"&quot;hi&quot; \\ ", std::string(kMapTitleLength - 11, 'x'), "\xE2\x80\xA6</text>"})));
}

// Graphviz reads entities and escapes in labels: the titles it lays out, and
// those drawn, are the titles as written.
TEST(CampaignMap, LaysOutAndDrawsTitlesAsWritten) {
    struct TitleCase {
        std::string title, svg;  // as written, as the SVG's text holds it
    };
    // Each title would change if it were decoded once too often. "&#92;N" is the sharpest: 92 is
    // the backslash, so decoding the entity first would leave \N, which Graphviz replaces with the
    // node's name, as it replaces \G with the graph's. In the SVG each "&" of a title must come
    // out as "&amp;".
    const std::vector<TitleCase> cases = {
        {"Rock &amp; Roll &#60;1&#62;", "Rock &amp;amp; Roll &amp;#60;1&amp;#62;"},
        {"Fish & Chips &", "Fish &amp; Chips &amp;"},
        {"&#92;N &#92;G &lt;b&gt;", "&amp;#92;N &amp;#92;G &amp;lt;b&amp;gt;"},
        {"&amp", "&amp;amp"},
    };
    std::vector<ScenarioSpec> s(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Chains the scenarios 0 to 1 to 2 to 3 and then to the win. The map holds only what can
        // be reached from the start, so a title outside the chain would never be laid out.
        const auto next = static_cast<std::uint16_t>(i + 1 < cases.size() ? i + 1 : 254);
        s[i] = {.cap = 100, .file = "A.SCN", .bvNext = {next}, .vNext = {next}, .tvNext = {next}, .lossNext = {255}};
    }
    auto campaign = std::make_unique<CampaignImage>();
    const writer::Bytes file = writer::CampaignFile(s);
    std::copy_n(file.begin(), campaign->bytes.size(), campaign->bytes.begin());
    auto state = std::make_unique<TCampaignState>();
    const CampaignMap map =
        BuildCampaignMap(*campaign, *state, [&](std::size_t i) { return cases.at(i).title; });
    const drawing::GraphLayout layout = drawing::LayOutGraph(MapDot(map));
    const std::string svg = Svg(map);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].title);
        const drawing::PlacedNode* node = layout.Node(Concat({"s", std::to_string(i)}));
        ASSERT_NE(node, nullptr);
        // After layout the label holds real newlines, so its first line is the title. Should there
        // be no newline, find gives npos and substr takes the whole label.
        EXPECT_EQ(node->label.substr(0, node->label.find('\n')), cases[i].title);
        EXPECT_THAT(svg, HasSubstr(Concat({">", cases[i].svg, "</text>"})));
    }
}

TEST(CampaignMap, ShowsASaveOutsideTheRecordsAndWhatWasPlayed) {
    std::vector<ScenarioSpec> s(2);
    s[0] = {.cap = 100, .file = "A.SCN", .bvNext = {1}, .vNext = {1}, .tvNext = {1}, .lossNext = {255}};
    s[1] = {.cap = 200, .file = "B.SCN", .bvNext = {254}, .vNext = {254}, .tvNext = {254}, .lossNext = {255}};
    CampaignMap map = MapOf(s, 60);
    EXPECT_FALSE(map.currentOnMap);
    EXPECT_EQ(map.scenarios.size(), 2u);
    for (const MapArrow& a : map.arrows) EXPECT_FALSE(a.ahead);
    EXPECT_THAT(Svg(map), HasSubstr("the saved game&#39;s scenario 60 is outside the records"));

    // Shows that the colour is absent before anything was played, so that finding it below can
    // only come from `played`, which MapOf does not fill and the test sets by hand.
    EXPECT_THAT(MapDot(map), Not(HasSubstr("#0072b2")));
    map.played = {PlayedScenario{0, std::nullopt}};
    const std::string dot = MapDot(map);
    // The two leading spaces and the bracket pick the statement of the node itself; an arrow's
    // line has " -> " after s0.
    const std::size_t s0 = dot.find("  s0 [");
    ASSERT_NE(s0, std::string::npos);
    EXPECT_THAT(dot.substr(s0, dot.find('\n', s0) - s0), testing::EndsWith("color=\"#0072b2\"];"));
}

// A colour as a reader sees it whose eyes lack one kind of cone (Machado,
// Oliveira and Fernandes' simulation at full severity, in linear RGB), as
// 0-255 sRGB.
using Rgb = std::array<double, 3>;
// `hex` must be "#rrggbb". Channel k is read from position 1 + 2k, so in "#0072b2" green is "72",
// 114 of 255, about 0.17 in linear light. Each row of `sight` mixes the three linear channels into
// one, and the result is encoded back to sRGB.
Rgb AsSeen(std::string_view hex, const std::array<Rgb, 3>& sight) {
    const auto linear = [&](std::size_t at) {
        const double c = std::stoi(std::string(hex.substr(1 + 2 * at, 2)), nullptr, 16) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const Rgb in{linear(0), linear(1), linear(2)};
    Rgb out{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The rows have negative entries, so a mix can leave the range: under the second matrix
        // pure yellow gives a red of about 1.2 and pure blue one of about -0.2. Clamping brings
        // both back to what a screen can show.
        const double c = std::clamp(sight[k][0] * in[0] + sight[k][1] * in[1] + sight[k][2] * in[2], 0.0, 1.0);
        out[k] = 255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
    }
    return out;
}

// The colour a line of the DOT text gives its node or arrow.
std::string ColourOf(const std::string& dot, const std::string& start) {
    const std::size_t line = dot.find(start);
    if (line == std::string::npos) return "";
    // The comma and space keep ", fontcolor=" from matching. They and the quote make the 9
    // characters skipped below, and the 7 taken are "#rrggbb".
    const std::size_t at = dot.find(", color=\"", line);
    // A line without a colour would otherwise lend its name to the colour of a later statement.
    // The empty answer is caught by the check on length 7.
    if (at == std::string::npos || at > dot.find('\n', line)) return "";
    return dot.substr(at + 9, 7);
}

// The saved game's scenario, the path played, a broken arrow, the win and
// the loss each have a colour of their own, far apart also for readers who
// lack one kind of cone.
TEST(CampaignMap, EachMeaningHasAColourOfItsOwn) {
    std::vector<ScenarioSpec> s(2);
    s[0] = {.cap = 100, .file = "A.SCN", .bvNext = {1}, .vNext = {1}, .tvNext = {1}, .lossNext = {255}};
    // V leads to 60, outside the records, which gives the broken arrow to x60 whose colour is
    // compared.
    s[1] = {.cap = 200, .file = "B.SCN", .bvNext = {254}, .vNext = {60}, .tvNext = {254}, .lossNext = {255}};
    CampaignMap map = MapOf(s, 1);
    // Scenario 1 is both the last one played and the one saved in, so its box must show the colour
    // of the saved game rather than that of the path.
    map.played = {PlayedScenario{0, Outcome::BV}, PlayedScenario{1, std::nullopt}};
    const std::string dot = MapDot(map);
    const std::vector<std::pair<const char*, std::string>> colours = {
        {"saved here", ColourOf(dot, "  s1 [")},  {"played", ColourOf(dot, "  s0 -> s1 ")},
        {"broken", ColourOf(dot, "  s1 -> x60 ")}, {"win", ColourOf(dot, "  win [")},
        {"loss", ColourOf(dot, "  loss0 [")}};
    // In the order of kSightNames; the first is the identity, sight unchanged. Each row sums to 1
    // within rounding, so greys stay as they are and only differences of hue shrink.
    const std::array<Rgb, 3> kSights[] = {
        {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}},
        {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}},
        {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}};
    const char* kSightNames[] = {"full colour vision", "protanopia", "deuteranopia", "tritanopia"};
    // Fatal, because AsSeen throws on a string too short to hold three channels.
    for (const auto& [what, colour] : colours) ASSERT_EQ(colour.size(), 7u) << what;
    for (std::size_t a = 0; a < colours.size(); ++a)
        for (std::size_t b = a + 1; b < colours.size(); ++b)
            for (std::size_t k = 0; k < std::size(kSights); ++k) {
                const Rgb x = AsSeen(colours[a].second, kSights[k]), y = AsSeen(colours[b].second, kSights[k]);
                // Straight-line distance in 0-255 RGB, where black and white are about 441 apart.
                // Five colours make 10 pairs, each tried under four kinds of sight.
                EXPECT_GT(std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]), 40)
                    << colours[a].first << " and " << colours[b].first << " with " << kSightNames[k];
            }
    // The legend names them, not by colour words.
    const std::string svg = Svg(map);
    for (const char* text : {">saved here, and where its outcomes lead</text>", ">the path played</text>",
                             ">taken if the condition is met</text>", ">broken</text>"})
        EXPECT_THAT(svg, HasSubstr(text));
}

// The points of a laid-out arrow's curve, each cubic piece in 16 steps.
std::vector<drawing::Point> PointsOf(const drawing::PlacedEdge& e) {
    std::vector<drawing::Point> points;
    // Neighbouring pieces share an end point, so the index moves by 3: 7 control points are two
    // pieces, starting at 0 and 3. Adding to k rather than subtracting from the size keeps an
    // empty curve from wrapping around. Each joint comes out twice, which Crosses tolerates.
    for (std::size_t k = 0; k + 3 < e.curve.size(); k += 3)
        for (int i = 0; i <= 16; ++i) {
            const double t = i / 16.0, u = 1 - t;
            // The member pointer lets one Bézier formula serve both x and y.
            const auto at = [&](double drawing::Point::*c) {
                return u * u * u * e.curve[k].*c + 3 * u * u * t * e.curve[k + 1].*c +
                       3 * u * t * t * e.curve[k + 2].*c + t * t * t * e.curve[k + 3].*c;
            };
            points.push_back({at(&drawing::Point::x), at(&drawing::Point::y)});
        }
    return points;
}

// Tries each segment of one line against each of the other. Two segments cross when the ends of
// each lie on opposite sides of the other: (0,0)-(2,2) and (0,2)-(2,0) give sides 4 and -4, then
// -4 and 4, so both products are negative.
bool Crosses(const std::vector<drawing::Point>& a, const std::vector<drawing::Point>& b) {
    const auto side = [](drawing::Point p, drawing::Point q, drawing::Point r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            const double d1 = side(a[i], a[i + 1], b[j]), d2 = side(a[i], a[i + 1], b[j + 1]);
            const double d3 = side(b[j], b[j + 1], a[i]), d4 = side(b[j], b[j + 1], a[i + 1]);
            // Strictly less than zero, so lines that only touch do not count; loss arrows meet at
            // their shared end. A segment of no length, as at a repeated joint, gives a zero and
            // is passed over.
            if (d1 * d2 < 0 && d3 * d4 < 0) return true;
        }
    return false;
}

// Each rank of scenarios that can lose the campaign has a Loss end of its
// own, which its loss arrows share: in the sample campaign those arrows are
// short and cross no other arrow (one end for the whole map had them cross
// it).
TEST(CampaignMap, LossArrowsEndBesideTheirRank) {
    // Scenario 0 is alone in its rank, 1 and 2 share the next, and 3 follows them: three ranks
    // that can lose, hence loss0 to loss2. Scenario 2 loses by TV as well as by a loss, and both
    // go to loss1.
    std::vector<ScenarioSpec> s(4);
    s[0] = {.cap = 100, .file = "A.SCN", .bvNext = {1}, .vNext = {2}, .tvNext = {2}, .lossNext = {255}};
    s[1] = {.cap = 200, .file = "B.SCN", .bvNext = {3}, .vNext = {3}, .tvNext = {3}, .lossNext = {255}};
    s[2] = {.cap = 300, .file = "C.SCN", .bvNext = {3}, .vNext = {3}, .tvNext = {255}, .lossNext = {255}};
    s[3] = {.cap = 400, .file = "D.SCN", .bvNext = {254}, .vNext = {254}, .tvNext = {254}, .lossNext = {255}};
    const std::string dot = MapDot(MapOf(s, 3));
    for (const char* arrow : {"s0 -> loss0 ", "s1 -> loss1 ", "s2 -> loss1 ", "s3 -> loss2 "})
        EXPECT_THAT(dot, HasSubstr(arrow));
    std::size_t ends = 0;
    // Counts statements that begin with the node's name. Arrow lines begin with their scenario, so
    // an arrow to a loss end is not counted.
    for (std::size_t at = dot.find("\n  loss"); at != std::string::npos; at = dot.find("\n  loss", at + 1)) ++ends;
    EXPECT_EQ(ends, 3u);

    TempDir dir;
    const std::filesystem::path save = writer::WriteGameFolder(dir.path(), sample::SampleGame());
    BinaryGameFile file(save);
    const std::string sample = MapDot(ReadCampaignMap(GameFolder(dir.path()), file, nullptr));
    const drawing::GraphLayout layout = drawing::LayOutGraph(sample);
    std::size_t losses = 0;
    for (const drawing::PlacedEdge& e : layout.edges) {
        // The laid-out edge is traced back to its DOT statement by id; the comma keeps a1 from
        // matching a14. The text between the preceding newline and the id then tells whether the
        // arrow goes to a loss end.
        const std::size_t at = sample.find(Concat({"[id=", e.id, ","}));
        ASSERT_NE(at, std::string::npos) << e.id;
        const std::size_t start = sample.rfind('\n', at);
        if (sample.substr(start, at - start).find(" -> loss") == std::string::npos) continue;
        ++losses;
        for (const drawing::PlacedEdge& other : layout.edges) {
            if (other.id == e.id) continue;
            EXPECT_FALSE(Crosses(PointsOf(e), PointsOf(other))) << e.id << " and " << other.id;
        }
    }
    // Without this count the loop would also pass if no loss arrow had been recognised.
    EXPECT_EQ(losses, 8u);
}

// Whether the arrows that do not loop back form a cycle (Graphviz lays out
// only those).
bool HasCycle(const CampaignMap& map) {
    std::vector<int> state(kScenarioSlots, 0);  // 0 unseen, 1 on the path, 2 done
    // A depth-first search; std::function lets the lambda call itself. Meeting a scenario still on
    // the path closes a cycle: with 0 to 1 and 1 to 0, visiting 1 finds 0 in state 1. One in state
    // 2 was searched already and is not entered again.
    std::function<bool(std::uint16_t)> visit = [&](std::uint16_t i) {
        state[i] = 1;
        for (const MapArrow& a : map.arrows) {
            if (a.from != i || a.loop || a.to.kind != MapEnd::Kind::Scenario) continue;
            if (state[a.to.index] == 1 || (state[a.to.index] == 0 && visit(a.to.index))) return true;
        }
        state[i] = 2;
        return false;
    };
    // Starts from each scenario not yet seen, since one search covers only what follows its own
    // start.
    for (const MapScenario& s : map.scenarios)
        if (state[s.index] == 0 && visit(s.index)) return true;
    return false;
}

TEST(CampaignMap, AnArrowWithAnotherFaultThatLoopsBackIsALoopToo) {
    std::vector<ScenarioSpec> s(2);
    s[0] = {.cap = 100, .file = "A.SCN", .bvNext = {1}, .vNext = {1}, .tvNext = {1}, .lossNext = {255}};
    s[1] = {.cap = 200, .file = "B.SCN", .bvNext = {254, 900, 0}, .vNext = {254}, .tvNext = {254}, .lossNext = {255}};
    const CampaignMap map = MapOf(s);
    const MapArrow* back = ArrowTo(map, 1, To(0), true);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->fault, ArrowFault::UnknownCondition);
    // An arrow has a single `fault`, taken here by the unknown condition, so the loop is told by a
    // flag of its own. Without it the layout would treat this arrow as a forward one and meet a
    // cycle.
    EXPECT_TRUE(back->loop);
    EXPECT_FALSE(HasCycle(map));
    EXPECT_THAT(Svg(map), HasSubstr("BV if 900 \xC2\xB7 no such condition"));
}

// Every record used, each outcome and its alternative leading somewhere
// else: the most arrows a campaign can have, laid out and drawn within
// the size limit.
TEST(CampaignMap, DrawsTheLargestCampaignWithinTheLimits) {
    std::vector<ScenarioSpec> s(kScenarioSlots);
    for (std::uint16_t i = 0; i < kScenarioSlots; ++i) {
        // Wraps past the last record, so that record 49 leads back to 0 and on. The offsets 1 to 8
        // give each record eight different targets, so no arrows merge: 50 records with 8 each
        // make the 400 expected below.
        const auto at = [&](int k) { return static_cast<std::uint16_t>((i + k) % kScenarioSlots); };
        s[i] = {.cap = static_cast<std::uint16_t>(100 * i), .file = Concat({"S", std::to_string(i), ".SCN"}),
                .bvNext = {at(1), 1, at(2)}, .vNext = {at(3), 2, at(4)}, .tvNext = {at(5), 3, at(6)},
                .lossNext = {at(7), 4, at(8)}};
    }
    // Saved in the last record with conditions 1 and 3 met, so BV and TV take their alternatives,
    // records 1 and 5, while V and the loss keep their defaults, 2 and 6.
    const CampaignMap map = MapOf(s, 49, {1, 3});
    EXPECT_EQ(map.scenarios.size(), kScenarioSlots);
    EXPECT_EQ(map.arrows.size(), 400u);
    EXPECT_FALSE(HasCycle(map));
    for (Format f : {Format::Svg, Format::Png}) {
        const ReportOutput out = WriteCampaignMap(map, f);
        ASSERT_FALSE(out.bytes.empty());
        if (f == Format::Png) {
            // PNG stores numbers high byte first. The width starts at byte 16, after the 8-byte
            // signature and the header chunk's length and type, and the height at 20. Widening to
            // 32 bits before the shift keeps a byte of 128 or more out of an int's sign bit.
            const auto be32 = [&](std::size_t at) {
                return std::uint32_t{out.bytes[at]} << 24 | std::uint32_t{out.bytes[at + 1]} << 16 |
                       std::uint32_t{out.bytes[at + 2]} << 8 | out.bytes[at + 3];
            };
            EXPECT_LE(be32(16), 10000u);
            EXPECT_LE(be32(20), 10000u);
        }
    }
}

// Dense campaigns (every outcome to another record, conditions and
// alternatives everywhere) draw as PNG and SVG alike: their dashed arrows
// are cut into pieces some of which are shorter than the rasteriser's unit.
TEST(CampaignMap, DrawsDenseCampaigns) {
    for (std::uint32_t seed = 0; seed < 15; ++seed) {
        SCOPED_TRACE(seed);
        const CampaignMap map = MapOf(writer::DenseCampaign(seed), static_cast<std::uint16_t>(seed % kScenarioSlots),
                                      {static_cast<int>(seed) + 1});
        // Makes sure that the generated campaign really is dense; a sparse one would draw without
        // testing anything.
        ASSERT_GT(map.arrows.size(), 50u);
        const ReportOutput png = WriteCampaignMap(map, Format::Png);
        const std::string bytes(png.bytes.begin(), png.bytes.end());
        EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
        // The closing chunk's type and checksum, which show that the picture was written to its
        // end and not broken off after a good signature.
        EXPECT_TRUE(bytes.ends_with("IEND\xAE\x42\x60\x82"));
        EXPECT_THAT(Svg(map), HasSubstr(">Title 0</text>"));
    }
}

}  // namespace
}  // namespace rostermark::test
