// The campaign summary around the unit list: scaling, map and turn prestige,
// and the classic report's lines in their final order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "gamedata/game_data.hpp"
#include "report/roster.hpp"
#include "report/writers/report_lines.hpp"
#include "tests/report/test_game.hpp"

namespace rostermark::test {
namespace {

using testing::ElementsAre;
using writer::ChoiceSpec;

// --- Scaling ------------------------------------------------------------------

struct ScaleCase {
    // pct is a whole percentage: 100 leaves x unchanged, 0 gives 0 and a negative one flips the
    // sign.
    std::int32_t x, pct, expected;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.x << " x " << c.pct << "%"; }

class ScaledTest : public testing::TestWithParam<ScaleCase> {};

// Multiplying first keeps the fraction of the percentage: 3 x 150 = 450, then 450 / 100 = 4, while
// dividing first would give 3 x 1 = 3. Truncation goes toward zero, so -450 / 100 is -4, not -5.
// The product is held to 32 bits, so a large one wraps before the division.
TEST_P(ScaledTest, MultipliesThenTruncatesTowardZero) {
    EXPECT_EQ(Scaled(GetParam().x, GetParam().pct), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Products, ScaledTest,
                         testing::Values(ScaleCase{1234, 100, 1234}, ScaleCase{3, 150, 4},
                                         ScaleCase{-3, 150, -4}, ScaleCase{-1, 50, 0},
                                         ScaleCase{199, 1, 1}, ScaleCase{7, 0, 0},
                                         ScaleCase{5, -100, -5},
                                         // 30000000 x 100 = 3000000000 wraps to -1294967296.
                                         ScaleCase{30000000, 100, -12949672},
                                         // INT_MIN x -1 wraps to INT_MIN.
                                         ScaleCase{INT_MIN, -1, INT_MIN / 100}));

// --- Map prestige -------------------------------------------------------------

struct CellCase {
    const char* name;
    std::uint8_t side;
    // The first three raw bytes of the cell under test; vh and all are the two totals expected
    // when no other cell scores.
    std::uint8_t byte0, byte1, byte2;
    std::int32_t vh, all;
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class MapPrestigeTest : public testing::TestWithParam<CellCase> {};

// The cases pin down this rule: the top three bits of byte0 are a weight, and a cell scores 40
// once it is 2 or more. A low nibble of 2 or more in byte1 doubles that, and a victory cell of the
// player's side doubles it again and also counts toward vhPrestige. DoubledVictory is thus 40 x 2
// x 2 = 160 in both totals, and DoubledOther is 40 x 2 = 80 in the second only.
TEST_P(MapPrestigeTest, ScoresOneCell) {
    const CellCase& c = GetParam();
    auto save = std::make_unique<SavedGame>();
    save->playerSide = c.side;
    // Cells are stored row by row, so this is row 17, column 3. The last three bytes are filled
    // with 0xFF to show that they do not change the score.
    save->map[17 * kMapColumns + 3].raw = {c.byte0, c.byte1, c.byte2, 0xFF, 0xFF, 0xFF};
    const MapPrestige p = ComputeMapPrestige(*save);
    EXPECT_EQ(p.vhPrestige, c.vh);
    EXPECT_EQ(p.allHexPrestige, c.all);
}

// For side 0 the byte2 bits 0x02 and 0x08 mark a victory cell and 0x70 do not; for side 1 it is
// 0x10 that counts and 0x0E that does not; side 2 gets none even from 0x7E. The weight ignores the
// five low bits: 0x5F >> 5 is 2 and scores, 0x3F >> 5 is 1 and does not.
INSTANTIATE_TEST_SUITE_P(Cells, MapPrestigeTest,
                         testing::Values(CellCase{"Side0Victory", 0, 0x40, 0, 0x02, 80, 80},
                                         CellCase{"Side0VictoryHighBit", 0, 0x40, 0, 0x08, 80, 80},
                                         CellCase{"Side0OtherSidesCell", 0, 0x40, 0, 0x70, 0, 40},
                                         CellCase{"Side1Victory", 1, 0x40, 0, 0x10, 80, 80},
                                         CellCase{"Side1OtherSidesCell", 1, 0x40, 0, 0x0E, 0, 40},
                                         CellCase{"Side2NeverVictory", 2, 0x40, 0, 0x7E, 0, 40},
                                         CellCase{"Weight2WithLowBits", 0, 0x5F, 0, 0x02, 80, 80},
                                         CellCase{"Weight7", 0, 0xE0, 0, 0x00, 0, 40},
                                         CellCase{"Weight1", 0, 0x3F, 0, 0x02, 0, 0},
                                         CellCase{"Weight1Only", 0, 0x20, 0, 0x02, 0, 0},
                                         CellCase{"DoubledVictory", 0, 0x40, 0x02, 0x02, 160, 160},
                                         CellCase{"DoubledOther", 1, 0x40, 0x0F, 0x02, 0, 80},
                                         CellCase{"DoublingIsLowNibble", 0, 0x40, 0xF1, 0x02, 80,
                                                  80},
                                         CellCase{"DoublingOfOneIsNone", 2, 0x40, 0x01, 0, 0, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

// Using the first and the last cell means that a loop starting late or stopping early loses part
// of the sum. The totals are 80 + 0 + 160 = 240 and 80 + 80 + 160 = 320.
TEST(MapPrestige, SumsEveryCellOfTheMap) {
    auto save = std::make_unique<SavedGame>();
    save->playerSide = 1;
    save->map.front().raw = {0x40, 0, 0x10};                   // 80 / 80
    save->map.back().raw = {0x40, 0x02, 0x00};                 // 0 / 80
    save->map[20 * kMapColumns + 7].raw = {0x60, 0x03, 0x20};  // 160 / 160
    const MapPrestige p = ComputeMapPrestige(*save);
    EXPECT_EQ(p.vhPrestige, 240);
    EXPECT_EQ(p.allHexPrestige, 320);
}

// --- Turn prestige ------------------------------------------------------------

struct TurnCase {
    const char* name;
    // The current turn itself no longer counts; the sum starts with the turn after it and includes
    // the turn given as limit.
    std::uint16_t currentTurn;
    int limit;
    std::int32_t pct;
    std::int32_t expected;
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class TurnPrestigeTest : public testing::TestWithParam<TurnCase> {};

// Turn t is worth t prestige, turn 185 is worth 1000.
TEST_P(TurnPrestigeTest, SumsTheTurnsStillToCome) {
    auto save = std::make_unique<SavedGame>();
    // The table is indexed by the turn number itself, so the loop starts at 1 and includes the
    // last turn.
    for (int t = 1; t <= kLastPrestigeTurn; ++t)
        save->turnPrestige[t] = static_cast<std::uint16_t>(t);
    // This must come after the loop, which would otherwise overwrite it. The odd value makes it
    // plain whether the last turn was summed.
    save->turnPrestige[185] = 1000;
    save->currentTurn = GetParam().currentTurn;
    save->prestigePercentage = GetParam().pct;
    EXPECT_EQ(TurnPrestige(*save, GetParam().limit), GetParam().expected);
}

// A limit at or before the current turn gives 0, not a negative sum, and a limit beyond the table
// stops at turn 185, so 255 gives the same 1184 as 185. In Scaled, 3 + 4 = 7 at 150 percent is
// 10.5, which becomes 10.
INSTANTIATE_TEST_SUITE_P(Limits, TurnPrestigeTest,
                         testing::Values(TurnCase{"NextTurnsOnly", 2, 4, 100, 3 + 4},
                                         TurnCase{"FromTheFirstTurn", 0, 3, 100, 1 + 2 + 3},
                                         TurnCase{"LimitIsCurrentTurn", 5, 5, 100, 0},
                                         TurnCase{"LimitBeforeCurrentTurn", 9, 4, 100, 0},
                                         TurnCase{"Scaled", 2, 4, 150, 10},
                                         TurnCase{"UpToTheLastTurn", 183, 185, 100, 184 + 1000},
                                         TurnCase{"LimitPastTheTable", 183, 255, 100, 184 + 1000},
                                         TurnCase{"CurrentPastTheTable", 190, 255, 100, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The whole report ---------------------------------------------------------

// Scenario 1 of four is current. BV leads to scenario 2, V ends as a win, TV
// as a loss, and Ls takes its alternative (condition 5 is met).
writer::GameSpec KurskGame() {
    writer::GameSpec g = GameWithUnits({
        {.equipId = kTank, .transportId = kTruck, .experience = 250, .bars = 3},
        {.flags = 0x10, .equipId = kInfantry, .bars = 1},
    });
    // A scenario's place in this list is the index that the next fields refer to, while 254 and
    // 255 stand for a win and a loss. Scenario 0 has figures of 1 throughout, so reading the wrong
    // scenario's values would show in the report.
    g.scenarios = {
        {.cap = 900,
         .file = "START.SCN",
         .bvValue = 1,
         .vValue = 1,
         .tvValue = 1,
         .lossValue = 1,
         .bvNext = {0},
         .vNext = {0},
         .tvNext = {0},
         .lossNext = {0}},
        {.cap = 1,
         .file = "KURSK.SCN",
         .bvValue = 300,
         .vValue = 200,
         .tvValue = 100,
         .lossValue = 50,
         .bvNext = {2},
         .vNext = {254},
         .tvNext = {255},
         .lossNext = {.defaultScenario = 2, .condition = 5, .alternative = 3}},
        {.cap = 1500, .file = "OREL.SCN"},
        {.cap = 700, .file = "RETREAT.SCN"},
    };
    // Only the first line of a text becomes the title, so "second line" must not appear in the
    // report; a text without a line end works too.
    g.scenarioTexts = {{"OREL.txt", "Orel Offensive\r\nsecond line\r\n"},
                       {"RETREAT.txt", "Fighting Retreat"}};
    // This has to be a reference: settings made on a copy would never reach g.
    auto& s = g.save;
    s.scenarioIndex = 1;
    s.scenarioNames = {{0, "Start"}, {1, "Kursk"}};
    s.conditionsMet = {5};
    s.currentPrestige = 1234;
    // The percentage applies to map and turn prestige but not to the current prestige, which is
    // reported as 1234.
    s.prestigePercentage = 120;
    s.playerSide = 0;
    // The victory sum is 80, shown as 96 at 120 percent; the sum of all cells is 80 + 40 + 80 =
    // 200, shown as 240.
    s.cells = {{.row = 0, .column = 0, .byte0 = 0x40, .byte2 = 0x02},   // 80 / 80
               {.row = 39, .column = 44, .byte0 = 0x40},                // 0 / 40
               {.row = 5, .column = 5, .byte0 = 0x40, .byte1 = 0x02}};  // 0 / 80
    s.currentTurn = 3;
    // With turn 3 current, turns 1 and 3 are over and turn 8 lies past every limit, so their large
    // values would stand out if summed. Limit 4 gives 10, limit 6 gives 70 and limit 7 gives 150;
    // at 120 percent these are 12, 84 and 180.
    s.turnPrestige = {{1, 1000}, {3, 500}, {4, 10}, {5, 20}, {6, 40}, {7, 80}, {8, 5000}};
    s.bvTurnLimit = 4;
    s.vTurnLimit = 6;
    s.tvTurnLimit = 7;
    s.kills = {1, 2, 3, 4, 5, 6, 7, 8};
    // A negative count and the largest 32-bit one must both be printed as they are.
    s.losses = {-1, 0, 10, 20, 30, 40, 50, 2147483647};
    s.bvTally = 2;
    s.vTally = 1;
    s.tvTally = 0;
    // The largest 16-bit value, which would turn into -1 if it were read as signed.
    s.lTally = 65535;
    return g;
}

// Builds the roster with the same Name and Nation choices that the writer gets, then collects the
// classic lines in a ReportLines, so that a test can compare the whole text or read one line by
// its position.
ReportLines FullReport(const writer::GameSpec& layout, const Options& options = {}) {
    const Roster roster = RosterShowing(*LoadLayout(layout)->game, {options.Name, options.Nation});
    ReportLines report;
    for (const std::string& line : ReportOf(roster, Format::Classic, options)) report.Add(line);
    return report;
}

TEST(Summary, WholeReportInItsFinalOrder) {
    EXPECT_EQ(
        FullReport(KurskGame()).Text(),
        "Current scenario: Kursk; VH prestige is 96; All hex prestige is 240\r\n"
        "Total army value 156 Current prestige is 1234\r\n"
        "BV: 300; Orel Offensive; cap 1500; turn prestige: 12\r\n"
        "V: Win; turn prestige: 84\r\n"
        "TV: Loss; turn prestige: 180\r\n"
        "Ls: 50; Fighting Retreat; cap 700; turn prestige: 180\r\n"
        "\r\n"
        "Tank\r\n"
        "PzIIIE (Opel) ; 3 bars ; 250 exp. ;      ; \r\n"
        "\r\n"
        "Infantry\r\n"
        "*** Inf39 ; 1 bars ; 0 exp. ;      ; \r\n"
        "\r\n"
        "Total killed:  AD 1  ;  AT 2  ;  ATY 3  ;  INF 4  ;  REC 5  ;  TK 6  ;  FTR 7  ;  TB 8\r\n"
        "Total lost:  AD -1  ;  AT 0  ;  ATY 10  ;  INF 20  ;  REC 30  ;  TK 40  ;  FTR 50  ;  "
        "TB 2147483647\r\n"
        "\r\n"
        "BV 2\r\n"
        "V 1\r\n"
        "TV 0\r\n"
        "L 65535\r\n"
        "\r\n"
        "* <- original core or experienced prototype\r\n"
        "*** <- inexperienced core or new prototype\r\n");
}

// The same facts as numbers and texts, as every format takes them.
TEST(Summary, RosterCarriesTheCampaignFacts) {
    const Roster r = RosterShowing(*LoadLayout(KurskGame())->game);
    EXPECT_EQ(r.standing.scenarioIndex, 1u);
    EXPECT_EQ(r.standing.scenarioTitle, "Kursk");
    EXPECT_EQ(r.standing.turn, 3);
    EXPECT_EQ(r.vhPrestige, 96);
    EXPECT_EQ(r.allHexPrestige, 240);
    EXPECT_EQ(r.standing.armyValue, 156);
    EXPECT_EQ(r.standing.prestige, 1234);
    using Kind = FollowingScenario::Kind;
    // For an outcome that ends the campaign, index, title and cap are expected to stay 0 or empty;
    // only figure and turnPrestige still carry values.
    struct Row {
        std::string_view label;
        int figure;
        Kind kind;
        std::uint16_t index;
        std::string title;
        int cap;
        int turnPrestige;
    };
    // The roster keeps V's 200 and TV's 100 although the classic text leaves them out, so other
    // formats can show them.
    const std::array<Row, 4> expected = {{{"BV", 300, Kind::Scenario, 2, "Orel Offensive", 1500, 12},
                                          {"V", 200, Kind::Win, 0, "", 0, 84},
                                          {"TV", 100, Kind::Loss, 0, "", 0, 180},
                                          {"Ls", 50, Kind::Scenario, 3, "Fighting Retreat", 700, 180}}};
    for (std::size_t k = 0; k < 4; ++k) {
        const OutcomeRow& row = r.outcomes[k];
        SCOPED_TRACE(expected[k].label);
        EXPECT_EQ(row.label, expected[k].label);
        EXPECT_EQ(row.figure, expected[k].figure);
        EXPECT_EQ(row.next.kind, expected[k].kind);
        EXPECT_EQ(row.next.index, expected[k].index);
        EXPECT_EQ(row.next.title, expected[k].title);
        EXPECT_EQ(row.next.cap, expected[k].cap);
        EXPECT_EQ(row.turnPrestige, expected[k].turnPrestige);
    }
    // Index 7 is the last of the eight classes, printed as TB in the report.
    EXPECT_EQ(r.standing.kills[7], 8);
    EXPECT_EQ(r.standing.losses[7], 2147483647);
    EXPECT_EQ(r.standing.tally.l, 65535);
    ASSERT_EQ(r.classes.size(), 2u);
    EXPECT_EQ(r.classes[1].header, "Infantry");
    EXPECT_EQ(r.classes[1].units[0].mark, Mark::Inexperienced);
}

// The parameter is the code that stands in place of a following scenario: 254 for a win, 255 for a
// loss.
class EndOfCampaignTest : public testing::TestWithParam<std::uint16_t> {};

// Every row shows its own text for the two ends, still followed by its turn
// prestige; the Ls row repeats the TV row's figure.
TEST_P(EndOfCampaignTest, RowsShowTheEndWithTurnPrestige) {
    writer::GameSpec g = KurskGame();
    const ChoiceSpec end{GetParam()};
    // Replacing the whole choice also drops the condition of lossNext. Condition 5 is met in this
    // game, so if it stayed, the Ls row would lead to scenario 3 instead of the end.
    g.scenarios[1].bvNext = g.scenarios[1].vNext = g.scenarios[1].tvNext = g.scenarios[1].lossNext =
        end;
    const char* word = GetParam() == 254 ? "Win" : "Loss";
    const ReportLines report = FullReport(g);
    EXPECT_EQ(report.Get(2), std::string("BV: ") + word + "; turn prestige: 12");
    EXPECT_EQ(report.Get(3), std::string("V: ") + word + "; turn prestige: 84");
    EXPECT_EQ(report.Get(4), std::string("TV: ") + word + "; turn prestige: 180");
    EXPECT_EQ(report.Get(5), std::string("Ls: ") + word + "; turn prestige: 180");
}

INSTANTIATE_TEST_SUITE_P(Codes, EndOfCampaignTest,
                         testing::Values(std::uint16_t{254}, std::uint16_t{255}));

// The scenario name's CR LFs make three lines of the first one; the outcome
// rows still go in at lines 2 to 5 as the lines then stand.
TEST(Summary, CrLfInTheScenarioNameShiftsLaterLines) {
    // Key 1 is the current scenario, so this name goes into the report's first line.
    writer::GameSpec g = KurskGame();
    g.save.scenarioNames[1] = "Kursk\r\nNorth\r\nSouth";
    const ReportLines report = FullReport(g);
    EXPECT_THAT(std::vector<std::string>(report.lines().begin(), report.lines().begin() + 9),
                ElementsAre("Current scenario: Kursk", "North",
                            "BV: 300; Orel Offensive; cap 1500; turn prestige: 12",
                            "V: Win; turn prestige: 84", "TV: Loss; turn prestige: 180",
                            "Ls: 50; Fighting Retreat; cap 700; turn prestige: 180",
                            "South; VH prestige is 96; All hex prestige is 240",
                            "Total army value 156 Current prestige is 1234", ""));
    EXPECT_EQ(report.Get(9), "Tank");
}

}  // namespace
}  // namespace rostermark::test
