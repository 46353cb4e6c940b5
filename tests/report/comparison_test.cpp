// Telling which unit of an earlier save is which of a later one, and what
// the comparison of two saves says.

#include "report/comparison.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"
#include <nlohmann/json.hpp>

#include "report/writers/formats.hpp"
#include "report/writers/report_lines.hpp"
#include "tests/report/test_game.hpp"

namespace rostermark::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;
using writer::UnitSpec;

// --- The matching rules ------------------------------------------------------

MatchUnit U(std::size_t slot, int unitClass, std::uint16_t equipId, int experience,
            std::array<std::uint8_t, 8> kills = {}, std::optional<std::string_view> name = {}) {
    return {slot, unitClass, equipId, experience, kills, name};
}

struct MatchCase {
    const char* name;
    std::vector<MatchUnit> earlier, later;
    // (earlier index, later index, rule), sorted by later index.
    std::vector<std::tuple<std::size_t, std::size_t, MatchRule>> expected;
};
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class MatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchTest, EachRuleDecides) {
    std::vector<std::tuple<std::size_t, std::size_t, MatchRule>> actual;
    for (const UnitMatch& m : MatchUnits(GetParam().earlier, GetParam().later))
        actual.emplace_back(m.earlier, m.later, m.rule);
    EXPECT_EQ(actual, GetParam().expected);
}

constexpr int kTankClass = 2;
constexpr int kInfantryClass = 1;
using R = MatchRule;

INSTANTIATE_TEST_SUITE_P(
    Rules, MatchTest,
    testing::Values(
        // A name follows its unit to another slot, another class and fewer kills.
        MatchCase{"OwnNameAcrossSlots",
                  {U(0, kTankClass, 1, 300, {0, 0, 0, 0, 0, 9}, "Brandt"), U(1, kTankClass, 1, 10)},
                  {U(0, kTankClass, 1, 20), U(5, kInfantryClass, 3, 10, {}, "Brandt")},
                  {{1, 0, R::Assignment}, {0, 1, R::OwnName}}},
        // A name twice on one side says nothing; the slot rule decides.
        MatchCase{"RepeatedNameFallsThrough",
                  {U(0, kTankClass, 1, 50, {}, "Twin"), U(1, kTankClass, 1, 60, {}, "Twin")},
                  {U(0, kTankClass, 1, 55, {}, "Twin"), U(1, kTankClass, 1, 65, {}, "Twin")},
                  {{0, 0, R::Slot}, {1, 1, R::Slot}}},
        // Upgraded to other equipment of the same class, in the same slot.
        MatchCase{"UpgradeInTheSameSlot",
                  {U(3, kTankClass, 9, 288, {0, 1, 0, 1, 0, 4})},
                  {U(3, kTankClass, 11, 300, {0, 1, 0, 1, 0, 5})},
                  {{0, 0, R::Slot}}},
        // Refilled with green replacements: less experience, the same kills.
        MatchCase{"RefilledLosesExperienceKeepsKills",
                  {U(2, kInfantryClass, 2, 219, {0, 0, 0, 3})},
                  {U(2, kInfantryClass, 2, 142, {0, 0, 0, 3})},
                  {{0, 0, R::Slot}}},
        // A kill counter fell: another unit, in the slot and anywhere else.
        MatchCase{"KillsFellSoNotTheSameUnit",
                  {U(4, kTankClass, 9, 164, {0, 1, 0, 2, 0, 3})},
                  {U(4, kTankClass, 9, 170, {0, 1, 0, 2, 0, 2})},
                  {}},
        // Another class in the same slot is another unit.
        MatchCase{"OtherClassInTheSlot", {U(4, kTankClass, 9, 10)}, {U(4, kInfantryClass, 3, 10)}, {}},
        // Two unnamed units of one equipment swapped slots: their kills tell them apart.
        MatchCase{"SwappedSlots",
                  {U(0, kTankClass, 9, 100, {0, 0, 0, 0, 0, 5}), U(1, kTankClass, 9, 90, {0, 0, 0, 3})},
                  {U(0, kTankClass, 9, 95, {0, 0, 0, 4}), U(1, kTankClass, 9, 120, {0, 0, 0, 0, 0, 6})},
                  {{1, 0, R::Assignment}, {0, 1, R::Assignment}}},
        // The assignment prefers the same equipment over a smaller change of
        // experience, then the smaller change, then the earlier slots.
        MatchCase{"AssignmentPrefersSameEquipment",
                  {U(10, kTankClass, 9, 100)},
                  {U(20, kTankClass, 11, 100), U(21, kTankClass, 9, 400)},
                  {{0, 1, R::Assignment}}},
        MatchCase{"AssignmentPrefersSmallerExperienceChange",
                  {U(10, kTankClass, 9, 100), U(11, kTankClass, 9, 300)},
                  {U(20, kTankClass, 9, 290), U(21, kTankClass, 9, 110)},
                  {{1, 0, R::Assignment}, {0, 1, R::Assignment}}},
        MatchCase{"AssignmentTiesGoBySlot",
                  {U(10, kTankClass, 9, 100), U(11, kTankClass, 9, 100)},
                  {U(20, kTankClass, 9, 100), U(21, kTankClass, 9, 100)},
                  {{0, 0, R::Assignment}, {1, 1, R::Assignment}}},
        MatchCase{"NothingLeftToMatch", {}, {U(0, kTankClass, 9, 0)}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Comparing a roster with itself finds every unit by its own rule and no change;
// a later roster that adds units of a class the earlier lacks lists exactly
// those as joined.
TEST(MatchUnits, SelfAndAddedUnitsOnRandomRosters) {
    std::uint32_t seed = 7;
    auto next = [&seed](std::uint32_t n) { return (seed = seed * 1103515245u + 12345u) >> 16 & 0x7FFF % n; };
    std::array<std::string, 10> names;
    for (std::size_t k = 0; k < names.size(); ++k) names[k] = "Name " + std::to_string(k);
    for (int round = 0; round < 50; ++round) {
        std::vector<MatchUnit> earlier;
        const std::size_t size = next(40);
        for (std::size_t k = 0; k < size; ++k) {
            MatchUnit u = U(k * 2, static_cast<int>(1 + next(3)), static_cast<std::uint16_t>(next(4)),
                            static_cast<int>(next(500)));
            for (auto& c : u.kills) c = static_cast<std::uint8_t>(next(3));
            if (next(4) == 0) u.ownName = names[next(10)];
            earlier.push_back(u);
        }
        const auto self = MatchUnits(earlier, earlier);
        ASSERT_EQ(self.size(), earlier.size());
        for (const UnitMatch& m : self) EXPECT_EQ(m.earlier, m.later);

        std::vector<MatchUnit> later = earlier;
        for (MatchUnit& u : later) u.kills[next(8)] += 1;  // a turn of fighting
        const std::size_t added = 1 + next(5);
        for (std::size_t k = 0; k < added; ++k) later.push_back(U(1000 + k, 9, 77, 0));
        std::vector<std::size_t> matchedLater;
        for (const UnitMatch& m : MatchUnits(earlier, later)) matchedLater.push_back(m.later);
        ASSERT_EQ(matchedLater.size(), earlier.size()) << "round " << round;
        for (std::size_t k = 0; k < matchedLater.size(); ++k) EXPECT_EQ(matchedLater[k], k);
    }
}

// --- Two saves ------------------------------------------------------------------

struct TwoSaves {
    std::unique_ptr<LoadedGame> earlier, later;
    Comparison Compare() const {
        return CompareRosters(RosterShowing(*earlier->game), RosterShowing(*later->game));
    }
};

TwoSaves Saves(const writer::GameSpec& earlier, const writer::GameSpec& later) {
    return {LoadLayout(earlier), LoadLayout(later)};
}

writer::GameSpec Before() {
    writer::GameSpec g = GameWithUnits({
        {.flags = 0x04, .nameIndex = 0, .equipId = kTank, .experience = 100, .bars = 1, .kills = {0, 1}},
        {.equipId = kInfantry, .transportId = kTruck, .experience = 200, .bars = 2, .kills = {0, 0, 0, 4}},
        {.equipId = kAntitank, .experience = 50, .kills = {0, 0, 0, 0, 0, 2}},
        {.status = 0x04, .equipId = kFighter},  // left out of both
    });
    g.save.currentPrestige = 500;
    g.save.currentTurn = 4;
    g.save.kills = {1, 2, 3, 4, 5, 6, 7, 8};
    g.save.vTally = 1;
    return g;
}

TEST(CompareSaves, SameSaveHasNoChanges) {
    const TwoSaves saves = Saves(Before(), Before());
    const Comparison c = saves.Compare();
    EXPECT_THAT(c.joined, IsEmpty());
    EXPECT_THAT(c.gone, IsEmpty());
    EXPECT_THAT(c.changed, IsEmpty());
    EXPECT_EQ(c.before.prestige, c.after.prestige);
    EXPECT_EQ(c.before.armyValue, c.after.armyValue);
    EXPECT_EQ(ChangesOf(ReportOf(RosterShowing(*saves.later->game), Format::Classic, {}, &c)).back(),
              "No unit changed.");
}

TEST(CompareSaves, TellsWhatChangedJoinedAndWent) {
    writer::GameSpec after = Before();
    auto& u = after.save.units;
    u[0].equipId = kTank2;  // Alpha upgraded
    u[0].bars = 2;
    u[0].leader = 5;
    u[1].experience = 150;  // refilled
    u[1].transportId = 0;
    u[2].kills = {};        // another antitank unit in the slot: the old one is gone
    u.push_back({.equipId = kFighter, .experience = 20});
    after.save.currentPrestige = 620;
    after.save.currentTurn = 9;
    after.save.kills = {1, 2, 3, 10, 5, 6, 7, 8};
    after.save.vTally = 2;

    const TwoSaves saves = Saves(Before(), after);
    const Comparison c = saves.Compare();
    EXPECT_EQ(c.before.turn, 4);
    EXPECT_EQ(c.after.turn, 9);
    EXPECT_EQ(c.after.prestige - c.before.prestige, 120);
    ASSERT_EQ(c.changed.size(), 2u);
    EXPECT_EQ(c.changed[0].after.ownName, "Alpha");  // told by name though the column is off
    EXPECT_THAT(c.changed[0].fields,
                ElementsAre(UnitField::Equipment, UnitField::Bars, UnitField::Ability));
    EXPECT_THAT(c.changed[1].fields, ElementsAre(UnitField::Transport, UnitField::Experience));
    ASSERT_EQ(c.joined.size(), 2u);
    EXPECT_EQ(c.joined[0].equipmentId, kAntitank);
    EXPECT_EQ(c.joined[1].equipmentId, kFighter);
    ASSERT_EQ(c.gone.size(), 1u);
    EXPECT_EQ(c.gone[0].equipmentId, kAntitank);

    EXPECT_THAT(ChangesOf(ReportOf(RosterShowing(*saves.later->game), Format::Classic, {}, &c)),
                ElementsAre("", "Changes since Opening Moves, turn 4", "Now: Opening Moves, turn 9",
                            "Prestige 500 -> 620 (+120) ; army value 324 -> 552 (+228)",
                            "Killed since:  AD 0  ;  AT 0  ;  ATY 0  ;  INF 6  ;  REC 0  ;  TK 0  "
                            ";  FTR 0  ;  TB 0",
                            "Lost since:  AD 0  ;  AT 0  ;  ATY 0  ;  INF 0  ;  REC 0  ;  TK 0  ;  "
                            "FTR 0  ;  TB 0",
                            "Outcomes: V +1", "Joined: Pak36 ; 0 bars ; 50 exp.",
                            "Joined: Bf109 ; 0 bars ; 20 exp.", "Gone: Pak36 ; 0 bars ; 50 exp.",
                            "Alpha ; PzIIIE -> PzIVF ; bars 1 -> 2 ; ability none -> Tank Killer",
                            "Inf39 ; transport Opel -> none ; exp. 200 -> 150"));
}

// The JSON of the changes parses, its differences are after minus before,
// and each changed unit lists exactly the fields that differ.
TEST(CompareSaves, JsonDifferencesAddUp) {
    writer::GameSpec after = Before();
    after.save.units[0].bars = 3;
    after.save.units[1].transportId = 0;
    after.save.units[1].kills = {0, 0, 0, 9};
    after.save.units.push_back({.equipId = kFighter});
    after.save.currentPrestige = 420;
    after.save.kills = {2, 2, 3, 4, 5, 6, 7, 300};
    after.save.losses = {0, 0, 0, 1};
    after.save.bvTally = 4;
    const TwoSaves saves = Saves(Before(), after);
    const Roster before = RosterShowing(*saves.earlier->game, Columns::Every());
    const Roster now = RosterShowing(*saves.later->game, Columns::Every());
    const Comparison c = CompareRosters(before, now);
    std::string text;
    for (const std::string& line : ReportOf(now, Format::Json, {}, &c)) text += line + "\n";
    const nlohmann::json changes = nlohmann::json::parse(text).at("changes");

    EXPECT_EQ(changes["since"]["scenario"]["turn"], 4);
    EXPECT_EQ(changes["prestige"]["after"].get<int>() - changes["prestige"]["before"].get<int>(), -80);
    EXPECT_EQ(changes["armyValue"]["after"].get<int>() - changes["armyValue"]["before"].get<int>(),
              now.standing.armyValue - before.standing.armyValue);
    const auto& savedBefore = saves.earlier->game->Save;
    const auto& savedAfter = saves.later->game->Save;
    for (std::size_t k = 0; k < kCategories.size(); ++k) {
        const std::string key(kCategories[k]);
        EXPECT_EQ(changes["kills"][key], savedAfter.kills[k] - savedBefore.kills[k]) << key;
        EXPECT_EQ(changes["losses"][key], savedAfter.losses[k] - savedBefore.losses[k]) << key;
    }
    EXPECT_EQ(changes["tally"], nlohmann::json({{"BV", 4}, {"V", 0}, {"TV", 0}, {"L", 0}}));
    ASSERT_EQ(changes["joined"].size(), 1u);
    EXPECT_EQ(changes["joined"][0]["equipmentId"], kFighter);
    EXPECT_TRUE(changes["gone"].empty());

    // Each field of a change against the keys of the units that carry it.
    const std::map<std::string, std::vector<std::string>> keysOf = {
        {"equipment", {"equipment", "equipmentId"}}, {"transport", {"transport", "transportId"}},
        {"bars", {"bars"}}, {"experience", {"experience"}}, {"strength", {"strength"}},
        {"kills", {"kills"}}, {"ability", {"ability"}}};
    ASSERT_EQ(changes["changed"].size(), 2u);
    for (const auto& change : changes["changed"]) {
        std::set<std::string> differing;
        for (const auto& [field, keys] : keysOf)
            for (const std::string& key : keys)
                if (change["before"][key] != change["after"][key]) differing.insert(field);
        const auto listed = change["fields"].get<std::set<std::string>>();
        EXPECT_EQ(listed, differing);
    }
}

// An earlier save without units still tells where it stood; when even that
// cannot be told, the comparison says why.
TEST(CompareSaves, AnEarlierSaveWithoutUnitsTellsWhereItStood) {
    writer::GameSpec none = Before();
    none.save.units.clear();
    const Comparison c = Saves(none, Before()).Compare();
    EXPECT_EQ(c.before.turn, 4);
    EXPECT_EQ(c.before.scenarioTitle, "Opening Moves");
    EXPECT_EQ(c.before.armyValue, 0);
    EXPECT_EQ(c.joined.size(), 3u);
    EXPECT_THAT(c.gone, IsEmpty());
    none.save.scenarioIndex = 60;  // outside the scenario names
    EXPECT_THAT([&] { Saves(none, Before()).Compare(); },
                ThrowsMessage<GameError>(HasSubstr("scenario index 60 is outside the 50 scenario names")));
}

// An earlier save read with the later save's game files: the heading of the
// changes says so in every format that has one (CSV has rows of units only),
// the JSON as a member that is always there.
TEST(CompareSaves, HeadingTellsAnEarlierSaveReadWithThisSavesGame) {
    const TwoSaves saves = Saves(Before(), Before());
    const Roster now = RosterShowing(*saves.later->game, Columns::Every());
    for (const bool withThisGame : {false, true}) {
        Comparison c = saves.Compare();
        c.earlierWithLaterGame = withThisGame;
        for (const Format format : AllFormats()) {
            if (format == Format::Csv) continue;
            SCOPED_TRACE(std::string(FormatName(format)) + (withThisGame ? " with this game" : ""));
            std::string text;
            for (const std::string& line : ReportOf(now, format, {}, &c)) text += line + "\n";
            if (format == Format::Json) {
                EXPECT_EQ(nlohmann::json::parse(text)["changes"]["since"]["readWithThisSavesGameFiles"], withThisGame);
                continue;
            }
            const std::string heading = "Changes since Opening Moves, turn 4";
            const std::string note = " (the earlier save is outside a game folder: read with this save";
            if (FormatOf(format).kind == OutputKind::Bytes) {
                if (format != Format::Svg) continue;  // the PNG's texts are pixels
                const ReportOutput svg = WriteReport(now, format, {}, &c);
                text.assign(svg.bytes.begin(), svg.bytes.end());
                EXPECT_NE(text.find(heading), std::string::npos);
                EXPECT_EQ(text.find(note.substr(2)) != std::string::npos, withThisGame);
                continue;
            }
            const std::size_t at = text.find(heading);
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(text.compare(at + heading.size(), note.size(), note) == 0, withThisGame);
        }
    }
}

TEST(CompareSaves, RefusesSavesOfAnotherCampaign) {
    writer::GameSpec other = Before();
    other.campaignFileName = other.save.campaignFile = "OTHER.CAM";
    const TwoSaves saves = Saves(other, Before());
    EXPECT_THAT([&] { saves.Compare(); },
                ThrowsMessage<GameError>(HasSubstr("belongs to the campaign \"OTHER.CAM\"")));
    writer::GameSpec sameInOtherCase = Before();
    sameInOtherCase.save.campaignFile = "campaign.cam";
    EXPECT_NO_THROW(Saves(Before(), sameInOtherCase).Compare());
}

}  // namespace
}  // namespace rostermark::test
