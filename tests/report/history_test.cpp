// The history of a campaign run: which snapshots make the run, and what it
// tells of the scenarios and the units, on the played campaign.

#include "report/history.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>

#include "gamedata/game_data.hpp"
#include "platform/game_file.hpp"
#include "report/history_reading.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"
#include "tests/report/test_game.hpp"
#include "tools/sample_game.hpp"

namespace rostermark::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
namespace fs = std::filesystem;

// The rosters of every save of the played campaign, by file name.
class PlayedCampaignTest : public testing::Test {
protected:
    // Runs once for the whole suite: it writes the played campaign as a game folder, reads every
    // save back through the loader and keeps the rosters. The tests share them, so they must only
    // read them.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const writer::GameSpec game = sample::PlayedCampaign();
        // Returns the path of the main save; the other saves are looked up beside it in the same
        // folder.
        const auto save = writer::WriteGameFolder(dir_->path(), game);
        const GameFolder folder(dir_->path());
        SaveLoader loader(folder, nullptr);
        rosters_ = new std::map<std::string, Roster>;
        std::vector<std::string> names = {game.saveName};
        for (const auto& [name, written] : game.otherSaves) names.push_back(name);
        for (const std::string& name : names) {
            BinaryGameFile file(save.parent_path() / name);
            rosters_->emplace(name, ReadRoster(loader, file));
        }
    }
    static void TearDownTestSuite() {
        delete rosters_;
        delete dir_;
    }

    // An unknown name throws instead of adding an empty roster, as operator[] would.
    static const Roster& At(const std::string& name) { return rosters_->at(name); }

    // The run of `save` among every other save, by file name.
    static std::vector<std::string> RunNames(const std::string& save, std::vector<std::string> order = {}) {
        if (order.empty())
            for (const auto& [name, roster] : *rosters_)
                if (name != save) order.push_back(name);
        std::vector<const Roster*> snapshots;
        for (const std::string& name : order) snapshots.push_back(&At(name));
        std::vector<std::string> run;
        for (std::size_t k : RunOf(At(save), snapshots).points) run.push_back(order[k]);
        return run;
    }

    // The save goes in last, since RunNames leaves it out and BuildHistory is given the run from
    // the oldest to the newest.
    static History HistoryOf(const std::string& save) {
        std::vector<const Roster*> run;
        for (const std::string& name : RunNames(save)) run.push_back(&At(name));
        run.push_back(&At(save));
        return BuildHistory(run);
    }

    static TempDir* dir_;
    static std::map<std::string, Roster>* rosters_;
};

TempDir* PlayedCampaignTest::dir_ = nullptr;
std::map<std::string, Roster>* PlayedCampaignTest::rosters_ = nullptr;

// The snapshots go in by name, with AGAIN-POLAND first and BARBAROSSA before POLAND, so the order
// expected here can only come from RunOf.
TEST_F(PlayedCampaignTest, RunFollowsTheLinePlayedOnAndLeavesOtherPlaythroughsOut) {
    EXPECT_THAT(RunNames("GAME1.SAV"),
                ElementsAre("POLAND-T03.SAV", "POLAND-T09.SAV", "NORWAY-T05.SAV", "FRANCE-T04.SAV",
                            "FRANCE-T11.SAV", "BARBAROSSA-T05.SAV", "BARBAROSSA-T14.SAV", "MOSCOW-T04.SAV",
                            "MOSCOW-T10.SAV"));
    // The line given up for the reload is a run of its own up to France.
    EXPECT_THAT(RunNames("BARBAROSSA-T12-FIRST.SAV"),
                ElementsAre("POLAND-T03.SAV", "POLAND-T09.SAV", "NORWAY-T05.SAV", "FRANCE-T04.SAV",
                            "FRANCE-T11.SAV", "BARBAROSSA-T06-FIRST.SAV"));
    EXPECT_THAT(RunNames("AGAIN-POLAND-T08.SAV"), ElementsAre("AGAIN-POLAND-T02.SAV"));
    // The first save of a playthrough has nothing before it, so its run is empty although other
    // playthroughs have saves.
    EXPECT_THAT(RunNames("AGAIN-POLAND-T02.SAV"), IsEmpty());
}

TEST_F(PlayedCampaignTest, OrderOfTheSnapshotsDoesNotChangeTheRun) {
    std::vector<std::string> order;
    for (const auto& [name, roster] : *rosters_)
        if (name != "GAME1.SAV") order.push_back(name);
    const std::vector<std::string> run = RunNames("GAME1.SAV", order);
    // A fixed seed makes a failing round come back on the next run. Each round shuffles the order
    // left by the one before.
    std::mt19937 shuffle(20261221);
    for (int round = 0; round < 5; ++round) {
        std::ranges::shuffle(order, shuffle);
        EXPECT_EQ(RunNames("GAME1.SAV", order), run) << "round " << round;
    }
}

// A point keeps its units packed: every fact comes back as it was, and a
// text that is there but empty ("" for no single nation) stays apart from
// one that is not there (a nation whose lookup failed, no transport).
TEST(PointUnit, GivesBackTheUnitItWasMadeFrom) {
    static const std::string kTexts = "InfantryPz IVWittmannOpel BlitzStrong";
    const std::string_view all = kTexts;
    RosterUnit full;
    full.slot = 999;
    full.classHeader = all.substr(0, 8);
    full.equipment = all.substr(8, 5);
    full.ownName = all.substr(13, 7);
    full.transport = all.substr(20, 10);
    full.ability = all.substr(30, 6);
    full.nation = all.substr(36, 0);
    full.unitClass = 22;
    full.bars = 5;
    full.experience = 499;
    full.strength = 15;
    full.kills = 2040;
    full.mark = Mark::Inexperienced;
    full.equipmentId = 10000;
    full.transportId = 9999;
    full.killCounters = {255, 1, 2, 3, 4, 5, 6, 7};
    RosterUnit bare;
    bare.equipment = all.substr(8, 5);
    PointTexts texts;
    for (const RosterUnit& u : {full, bare}) {
        const RosterUnit back = PointUnit(u, texts).Unit(texts);
        EXPECT_EQ(back.slot, u.slot);
        for (const auto& [was, now] : {std::pair{std::optional(u.classHeader), std::optional(back.classHeader)},
                                       std::pair{std::optional(u.equipment), std::optional(back.equipment)},
                                       std::pair{u.ownName, back.ownName}, std::pair{u.transport, back.transport},
                                       std::pair{u.ability, back.ability}, std::pair{u.nation, back.nation}}) {
            ASSERT_EQ(was.has_value(), now.has_value());
            if (was) {
                EXPECT_EQ(was->data(), now->data());
                EXPECT_EQ(was->size(), now->size());
            }
        }
        EXPECT_EQ(std::tuple(back.unitClass, back.bars, back.experience, back.strength, back.kills),
                  std::tuple(u.unitClass, u.bars, u.experience, u.strength, u.kills));
        EXPECT_EQ(back.mark, u.mark);
        EXPECT_EQ(back.equipmentId, u.equipmentId);
        EXPECT_EQ(back.transportId, u.transportId);
        EXPECT_EQ(back.killCounters, u.killCounters);
    }
    EXPECT_FALSE(PointUnit(bare, texts).Unit(texts).nation);
    EXPECT_TRUE(PointUnit(full, texts).Unit(texts).nation);
    // Each text kept once: the full unit's six, and of the bare one's only
    // its empty class header, its equipment being the full one's.
    EXPECT_EQ(texts.size(), 7u);
}

// A roster made by hand: one class block, its units' own names in a store of
// the roster's own, as a roster read from a save has them.
Roster HandRoster(std::size_t scenarioIndex, int turn, long finished, const std::vector<RosterUnit>& units,
                  const std::vector<std::string>& ownNames = {}) {
    Roster r;
    auto store = std::make_shared<TextStore>();
    r.standing.campaignFile = "HAND.CAM";
    r.standing.scenarioIndex = scenarioIndex;
    r.standing.scenarioTitle = "Scenario " + std::to_string(scenarioIndex);
    r.standing.turn = turn;
    r.standing.tally.bv = static_cast<std::uint16_t>(finished);
    ClassBlock block{1, "Infantry", {}};
    for (std::size_t k = 0; k < units.size(); ++k) {
        RosterUnit u = units[k];
        u.classHeader = block.header;
        if (k < ownNames.size() && !ownNames[k].empty()) u.ownName = store->Add(ownNames[k]);
        block.units.push_back(u);
    }
    r.classes.push_back(std::move(block));
    r.texts = std::move(store);
    return r;
}

RosterUnit HandUnit(std::size_t slot, int kills) {
    RosterUnit u;
    u.slot = slot;
    u.equipment = "Rifles";
    u.unitClass = 1;
    u.kills = kills;
    u.killCounters[0] = static_cast<std::uint8_t>(kills);
    return u;
}

// Points made one after the other keep each own name once, copied out of
// the roster (which can go), while it stays the same; a name that changes is
// kept anew, and the tables' texts are viewed where they are.
TEST(PointMaker, KeepsOwnNamesOnceOutsideTheRosters) {
    PointMaker maker;
    std::optional<Roster> first(HandRoster(0, 1, 0, {HandUnit(3, 0), HandUnit(4, 0)}, {"Wolff", "Brandt"}));
    const HistoryPoint a = maker.PointOf(*first);
    const char* rosterName = first->classes[0].units[0].ownName->data();
    first.reset();
    const Roster second = HandRoster(0, 2, 0, {HandUnit(3, 1), HandUnit(4, 1)}, {"Wolff", "Reiter"});
    const HistoryPoint b = maker.PointOf(second);
    const RosterUnit a3 = a.units[0].Unit(*a.unitTexts), b3 = b.units[0].Unit(*b.unitTexts);
    const RosterUnit a4 = a.units[1].Unit(*a.unitTexts), b4 = b.units[1].Unit(*b.unitTexts);
    EXPECT_EQ(*a3.ownName, "Wolff");
    EXPECT_NE(a3.ownName->data(), rosterName);
    EXPECT_EQ(a3.ownName->data(), b3.ownName->data());
    EXPECT_EQ(*a4.ownName, "Brandt");
    EXPECT_EQ(*b4.ownName, "Reiter");
    EXPECT_EQ(b3.equipment.data(), second.classes[0].units[0].equipment.data());
    EXPECT_EQ(b3.kills, 1);
    EXPECT_EQ(a.texts, b.texts);
    EXPECT_EQ(a.unitTexts, b.unitTexts);
}

// A unit's state in a scenario is its listing at the last point of that
// scenario listing it: a unit gone before its scenario's last point keeps
// its state from the point before it went, and its name is the last it had.
TEST(BuildHistory, StatesAreTheLastListingOfEachScenario) {
    // Points 0 and 1 in scenario 0, point 2 in scenario 1. Slot 1 serves
    // throughout, slot 2 goes at point 1, slot 3 at point 2.
    const Roster p0 = HandRoster(0, 1, 0, {HandUnit(1, 1), HandUnit(2, 7), HandUnit(3, 4)}, {"Alpha"});
    const Roster p1 = HandRoster(0, 5, 0, {HandUnit(1, 2), HandUnit(3, 5)});
    const Roster p2 = HandRoster(1, 1, 1, {HandUnit(1, 3), HandUnit(9, 0)});
    const std::vector<std::vector<UnitMatch>> matches = {{{0, 0, MatchRule::Slot}, {2, 1, MatchRule::Slot}},
                                                         {{0, 0, MatchRule::Slot}}};
    const History h = BuildHistory({&p0, &p1, &p2}, matches);
    ASSERT_EQ(h.scenarios.size(), 2u);
    ASSERT_EQ(h.units.size(), 4u);
    const auto states = [&](std::size_t id) {
        std::vector<std::pair<std::size_t, int>> out;
        for (const UnitState& s : h.units[id].states) out.emplace_back(s.scenario, s.unit.kills);
        return out;
    };
    using State = std::pair<std::size_t, int>;
    EXPECT_THAT(states(0), ElementsAre(State{0, 2}, State{1, 3}));
    EXPECT_EQ(h.units[0].name, "Alpha");
    EXPECT_FALSE(h.units[0].goneIn);
    EXPECT_THAT(states(1), ElementsAre(State{0, 7}));
    EXPECT_EQ(h.units[1].goneIn, 0u);
    EXPECT_THAT(states(2), ElementsAre(State{0, 5}));
    EXPECT_EQ(h.units[2].goneIn, 1u);
    EXPECT_THAT(states(3), ElementsAre(State{1, 0}));
    EXPECT_EQ(h.units[3].firstScenario, 1u);
    EXPECT_EQ(h.units[0].bestKills, 2);
    EXPECT_EQ(h.units[0].bestScenario, 0u);
}

// Read from the files, each snapshot's roster made into a point and let go:
// the same history as from the rosters held whole, every line of its
// document alike; the saved game's own bytes kept again are passed over, a
// file that is no saved game and what the listing could not list are left
// out and named.
TEST_F(PlayedCampaignTest, ReadFromTheFilesTellsWhatTheRostersTell) {
    const fs::path saves = dir_->path() / "SAVE";
    fs::copy_file(saves / "GAME1.SAV", dir_->path() / "GAME1-KEPT.SAV", fs::copy_options::overwrite_existing);
    writer::WriteFile(dir_->path() / "NOT-A-SAVE.SAV", "nothing of a saved game");
    std::vector<std::string> asked;
    const auto snapshotsOf = [&](std::string_view campaignFile) {
        asked.emplace_back(campaignFile);
        SnapshotFiles files;
        for (const auto& [name, roster] : *rosters_)
            if (name != "GAME1.SAV") files.snapshots.push_back(saves / name);
        files.snapshots.push_back(dir_->path() / "GAME1-KEPT.SAV");
        files.snapshots.push_back(dir_->path() / "NOT-A-SAVE.SAV");
        files.leftOut.push_back("GONE.SAV: listed, then gone");
        return files;
    };
    const HistoryReading read = ReadHistory(saves / "GAME1.SAV", snapshotsOf, Columns::Every(), nullptr, false);
    EXPECT_THAT(asked, ElementsAre(At("GAME1.SAV").standing.campaignFile));
    ASSERT_EQ(read.leftOut.size(), 2u);
    EXPECT_EQ(read.leftOut[0], "GONE.SAV: listed, then gone");
    EXPECT_THAT(read.leftOut[1], testing::StartsWith(PathText(dir_->path() / "NOT-A-SAVE.SAV") +
                                                     ": not a saved game of this game"));
    const History held = HistoryOf("GAME1.SAV");
    EXPECT_EQ(read.history.points, held.points);
    EXPECT_EQ(HistoryJsonDocument(read.history), HistoryJsonDocument(held));
    const Options every{true, true, true, true, false};
    EXPECT_EQ(WriteHistory(read.history, Format::Markdown, every).lines,
              WriteHistory(held, Format::Markdown, every).lines);
    EXPECT_FALSE(read.history.map);
}

TEST_F(PlayedCampaignTest, CourseRowsAddUpToTheTotalsOfTheLastSave) {
    const History h = HistoryOf("GAME1.SAV");
    // Must stop the test on failure, because scenarios[5] is read below. The 10 points are the
    // nine snapshots of the run and the save itself.
    ASSERT_EQ(h.scenarios.size(), 6u);
    EXPECT_EQ(h.points, 10u);
    // Summed in 64 bits, so that adding up the 32-bit rows cannot overflow.
    std::array<std::int64_t, 8> kills{}, losses{};
    for (const HistoryScenario& s : h.scenarios)
        for (std::size_t c = 0; c < 8; ++c) {
            // A save's standing counts from the start of the campaign, a row only what its
            // scenario added. The rows must therefore add up to the last standing, with nothing
            // lost or counted twice between scenarios.
            kills[c] += s.kills[c];
            losses[c] += s.losses[c];
        }
    const Standing& last = At("GAME1.SAV").standing;
    for (std::size_t c = 0; c < 8; ++c) {
        EXPECT_EQ(kills[c], last.kills[c]) << kCategories[c];
        EXPECT_EQ(losses[c], last.losses[c]) << kCategories[c];
    }
    std::vector<std::string> titles;
    std::vector<std::optional<std::string_view>> outcomes;
    for (const HistoryScenario& s : h.scenarios) {
        titles.push_back(s.title);
        outcomes.push_back(s.outcome);
    }
    EXPECT_THAT(titles, ElementsAre("Poland 1939", "Norway 1940", "France 1940", "Barbarossa 1941",
                                    "Moscow 1941", "Stalingrad 1942"));
    // The last scenario is still being played and has no outcome yet.
    EXPECT_THAT(outcomes, ElementsAre("BV", "V", "V", "V", "V", std::nullopt));
    EXPECT_EQ(h.scenarios[5].lastTurn, 3);
    EXPECT_EQ(h.scenarios[5].coreUnits, At("GAME1.SAV").unitCount());
}

TEST_F(PlayedCampaignTest, CareersTellJoiningUpgradesPromotionsAndLosses) {
    const History h = HistoryOf("GAME1.SAV");
    // The reference points into h.units and is good as long as h lives. A missing name throws,
    // which GoogleTest reports as a failure of this test.
    const auto named = [&](std::string_view name) -> const HistoryUnit& {
        for (const HistoryUnit& u : h.units)
            if (u.name == name) return u;
        throw std::logic_error("no unit named " + std::string(name));
    };
    const HistoryUnit& brandt = named("Kampfgruppe Brandt");
    EXPECT_EQ(brandt.firstScenario, 0u);
    EXPECT_FALSE(brandt.goneIn);
    std::vector<std::string> equipment;
    std::vector<int> bars;
    // One state for each scenario the unit was in: six for Brandt, who is there from the first.
    // Upgrades show as a change between neighbours, here at the third and the fifth state.
    for (const UnitState& state : brandt.states) {
        equipment.emplace_back(state.unit.equipment);
        bars.push_back(state.unit.bars);
    }
    EXPECT_THAT(equipment, ElementsAre("Panzer III E", "Panzer III E", "Panzer III J", "Panzer III J",
                                       "Panzer IV F2", "Panzer IV F2"));
    EXPECT_THAT(bars, ElementsAre(0, 1, 2, 3, 4, 4));
    EXPECT_EQ(brandt.bestScenario, 4u);  // Moscow: 7 kills

    std::vector<std::string> gone, joinedLater;
    for (const HistoryUnit& u : h.units) {
        // goneIn is an optional position in h.scenarios and may be read only when set. A
        // firstScenario above 0 means that the unit was not in the starting core.
        if (u.goneIn) gone.push_back(std::string(u.Label()) + " in " + h.scenarios[*u.goneIn].title);
        if (u.firstScenario > 0) joinedLater.push_back(std::string(u.Label()) + " in " + h.scenarios[u.firstScenario].title);
    }
    EXPECT_THAT(gone, ElementsAre("Sd.Kfz. 221 in France 1940", "Infantry 1939 in Moscow 1941"));
    EXPECT_THAT(joinedLater, ElementsAre("Mountain Infantry in Norway 1940", "Sd.Kfz. 231 8-Rad in France 1940",
                                         "KV-1 (captured) in Moscow 1941"));
    // The same two units as in `gone`; the size is asserted because the first entry is read next.
    ASSERT_EQ(h.Memorial().size(), 2u);
    EXPECT_EQ(h.Memorial()[0]->Label(), "Sd.Kfz. 221");
    ASSERT_FALSE(h.Aces().empty());
    EXPECT_EQ(h.Aces()[0]->Label(), "Kampfgruppe Brandt");
}

// A saved game alone: the history of its one scenario, agreeing with its report.
TEST_F(PlayedCampaignTest, OneSaveAloneAgreesWithItsReport) {
    const Roster& save = At("MOSCOW-T10.SAV");
    // With no earlier snapshot to subtract, the only row must carry the save's kills and losses in
    // full.
    const History h = BuildHistory({&save});
    ASSERT_EQ(h.scenarios.size(), 1u);
    const HistoryScenario& s = h.scenarios[0];
    EXPECT_EQ(s.title, save.standing.scenarioTitle);
    EXPECT_EQ(s.lastTurn, save.standing.turn);
    EXPECT_EQ(s.prestige, save.standing.prestige);
    EXPECT_EQ(s.armyValue, save.standing.armyValue);
    EXPECT_EQ(s.coreUnits, save.unitCount());
    EXPECT_EQ(s.kills, save.standing.kills);
    EXPECT_EQ(s.losses, save.standing.losses);
    EXPECT_FALSE(s.outcome);
    EXPECT_EQ(h.units.size(), save.unitCount());
    const std::vector<std::string> lines = WriteHistory(h, Format::Classic, {}).lines;
    // The report must also say in words that it rests on a single save.
    EXPECT_THAT(lines, testing::Contains(std::string(kOneSaveNote)));
}

// A history taken on point by point, as a window's is while the game goes
// on (the saved game of then read back as a kept snapshot, the same facts in
// a point of its own), is the history built whole of every run so far: in
// scenarios begun and in one played on, with units joining, renamed and
// gone. A history handed out before stays as it was.
// Texts converted as the document is written give the document of the
// history converted first, for converters that lengthen, empty, and give
// texts that must be escaped.
TEST_F(PlayedCampaignTest, JsonWithConvertedTextsIsTheJsonOfTheConvertedHistory) {
    const History h = HistoryOf("GAME1.SAV");
    ASSERT_FALSE(h.units.empty());
    const std::vector<std::string> plain = HistoryJsonDocument(h);
    const std::vector<std::pair<const char*, TextConverter>> converters = {
        {"marked", [](std::string_view t) { return "<" + std::string(t) + ">"; }},
        {"emptied", [](std::string_view) { return std::string(); }},
        {"escaped", [](std::string_view t) { return "\"\\\n" + std::string(t.rbegin(), t.rend()); }},
    };
    for (const auto& [what, convert] : converters) {
        const std::vector<std::string> written = HistoryJsonDocument(h, &convert);
        EXPECT_EQ(written, HistoryJsonDocument(ConvertTexts(h, convert))) << what;
        EXPECT_NE(written, plain) << what;
    }
}

TEST_F(PlayedCampaignTest, HistoryTakenOnIsTheHistoryBuiltWhole) {
    std::vector<std::string> names = RunNames("GAME1.SAV");
    names.push_back("GAME1.SAV");
    ASSERT_GE(names.size(), 8u);
    const Options every{true, true, true, true, false};
    GrowingHistory growing;
    std::shared_ptr<const History> before;
    std::vector<std::string> beforeJson;
    std::vector<GrowingHistory::Point> run;
    std::vector<std::vector<UnitMatch>> matches;
    for (std::size_t n = 1; n <= names.size(); ++n) {
        SCOPED_TRACE(names[n - 1]);
        const Roster& next = At(names[n - 1]);
        if (n > 1) {
            // The saved game of then, now a kept snapshot: read again.
            run.back() = std::make_shared<const HistoryPoint>(PointOf(At(names[n - 2])));
            matches.push_back(MatchRosters(At(names[n - 2]), next));
        }
        run.push_back(std::make_shared<const HistoryPoint>(PointOf(next)));
        growing.Tell(run, matches);
        EXPECT_EQ(growing.takenOn(), n > 1);
        std::vector<const Roster*> rosters;
        for (std::size_t k = 0; k < n; ++k) rosters.push_back(&At(names[k]));
        const History whole = BuildHistory(rosters, matches);
        const History& grown = *growing.history();
        EXPECT_EQ(grown.points, whole.points);
        EXPECT_EQ(HistoryJsonDocument(grown), HistoryJsonDocument(whole));
        for (const Format format : {Format::Markdown, Format::Classic})
            EXPECT_EQ(WriteHistory(grown, format, every).lines, WriteHistory(whole, format, every).lines);
        if (before) {
            EXPECT_EQ(HistoryJsonDocument(*before), beforeJson);
        }
        before = growing.history();
        beforeJson = HistoryJsonDocument(*before);
    }
    // Another run (the last point's predecessor left out): built whole.
    const std::vector<GrowingHistory::Point> other = {run[0], run[2]};
    const std::vector<std::vector<UnitMatch>> otherMatches = {MatchRosters(At(names[0]), At(names[2]))};
    growing.Tell(other, otherMatches);
    EXPECT_FALSE(growing.takenOn());
    EXPECT_EQ(HistoryJsonDocument(*growing.history()),
              HistoryJsonDocument(BuildHistory(std::vector<const Roster*>{&At(names[0]), &At(names[2])}, otherMatches)));
}

// A scenario is numbered by its place in the campaign played, however few of
// the saves before it are kept: the last save alone is the sixth scenario,
// and with every save kept each scenario's place is its position.
TEST_F(PlayedCampaignTest, ScenariosAreNumberedByTheirPlaceInTheCampaignPlayed) {
    const Roster& last = At("GAME1.SAV");
    const History alone = BuildHistory({&last});
    ASSERT_EQ(alone.scenarios.size(), 1u);
    EXPECT_EQ(alone.scenarios[0].place, 6u);
    const std::string numbered = "6. " + last.standing.scenarioTitle;
    for (Format format : {Format::Markdown, Format::Csv})
        EXPECT_THAT(WriteHistory(alone, format, {}).lines, testing::Contains(testing::HasSubstr(numbered)))
            << FormatName(format);

    const History whole = HistoryOf("GAME1.SAV");
    ASSERT_EQ(whole.scenarios.size(), 6u);
    for (std::size_t p = 0; p < whole.scenarios.size(); ++p) EXPECT_EQ(whole.scenarios[p].place, p + 1) << p;
    // Its first scenario's saves left out: the rest keep their places.
    std::vector<const Roster*> later;
    for (const std::string& name : RunNames("GAME1.SAV"))
        if (At(name).standing.scenarioIndex != whole.scenarios[0].index) later.push_back(&At(name));
    later.push_back(&last);
    const History part = BuildHistory(later);
    ASSERT_EQ(part.scenarios.size(), 5u);
    for (std::size_t p = 0; p < part.scenarios.size(); ++p) EXPECT_EQ(part.scenarios[p].place, p + 2) << p;
    EXPECT_EQ(PlayedPath(part).front().place, 2u);
}

// The sample game is another game of the played campaign's campaign file,
// whose army is the played one's up to France (its Barbarossa follows France
// through a BV and a TV), then went on another way. With the played saves
// beside it, its run takes the played saves up to France and its own after:
// none of the played game's later saves, which the campaign does not lead
// from or to (the played Moscow is no step before the sample's Barbarossa,
// the played Stalingrad none before the sample's Moscow).
TEST_F(PlayedCampaignTest, AnotherGameOfTheSameCampaignFileIsARunOfItsOwn) {
    TempDir other;
    const writer::GameSpec sampleGame = sample::SampleGame();
    ASSERT_EQ(sampleGame.campaignFileName, sample::PlayedCampaign().campaignFileName);
    const auto save = writer::WriteGameFolder(other.path(), sampleGame);
    const GameFolder folder(other.path());
    SaveLoader loader(folder, nullptr);
    BinaryGameFile gameFile(save), earlierFile(save.parent_path() / "EARLIER.SAV");
    const Roster sampleSave = ReadRoster(loader, gameFile);
    const Roster sampleEarlier = ReadRoster(loader, earlierFile);

    std::vector<const Roster*> snapshots;
    std::vector<std::string> names;
    for (const auto& [name, roster] : *rosters_) {
        snapshots.push_back(&roster);
        names.push_back(name);
    }
    snapshots.push_back(&sampleEarlier);
    names.push_back("sample EARLIER.SAV");
    std::vector<std::string> run;
    for (std::size_t k : RunOf(sampleSave, snapshots).points) run.push_back(names[k]);
    EXPECT_THAT(run, ElementsAre("POLAND-T03.SAV", "POLAND-T09.SAV", "NORWAY-T05.SAV", "FRANCE-T04.SAV",
                                 "FRANCE-T11.SAV", "sample EARLIER.SAV"));

    // And the played game's run takes nothing of the sample game's.
    snapshots.push_back(&sampleSave);
    names.push_back("sample GAME1.SAV");
    std::vector<const Roster*> withoutLast;
    std::vector<std::string> namesWithout;
    for (std::size_t k = 0; k < snapshots.size(); ++k)
        if (names[k] != "GAME1.SAV") {
            withoutLast.push_back(snapshots[k]);
            namesWithout.push_back(names[k]);
        }
    std::vector<std::string> played;
    for (std::size_t k : RunOf(At("GAME1.SAV"), withoutLast).points) played.push_back(namesWithout[k]);
    EXPECT_EQ(played, RunNames("GAME1.SAV"));
    EXPECT_FALSE(Continues(At("MOSCOW-T04.SAV"), sampleEarlier));
    EXPECT_TRUE(Continues(At("FRANCE-T11.SAV"), sampleEarlier));
    EXPECT_TRUE(Continues(sampleEarlier, sampleSave));
}

// A campaign of a few records written by hand: `arrows` holds, for each
// record, its outcomes' next scenarios (default, condition, alternative).
CampaignImage CampaignOf(const std::vector<std::array<TNextChoice, 4>>& arrows) {
    CampaignImage campaign;
    for (std::size_t i = 0; i < arrows.size(); ++i) {
        std::uint8_t* record = campaign.bytes.data() + kScenarioRecordsAt + i * kScenarioRecordSize;
        record[TScenarioRecord::kScenarioFileAt] = 'S';
        const std::array<std::size_t, 4> at = {TScenarioRecord::kBvNextAt, TScenarioRecord::kVNextAt,
                                               TScenarioRecord::kTvNextAt, TScenarioRecord::kLossNextAt};
        for (std::size_t o = 0; o < 4; ++o) {
            const TNextChoice& c = arrows[i][o];
            for (std::size_t f = 0; f < 3; ++f) {
                const std::uint16_t v = f == 0 ? c.defaultScenario : f == 1 ? c.condition : c.alternative;
                record[at[o] + 2 * f] = static_cast<std::uint8_t>(v & 0xFF);
                record[at[o] + 2 * f + 1] = static_cast<std::uint8_t>(v >> 8);
            }
        }
    }
    return campaign;
}

// The snapshot with the least fighting before a point is passed over when
// too few of its units match; the walk takes the next one, and goes on
// from there.
TEST(RunOf, PassesOverTheNearestSnapshotWhoseUnitsDoNotMatch) {
    const auto campaign = std::make_shared<CampaignImage>(CampaignOf({{}}));
    const auto roster = [&](int turn, std::int32_t killed, std::size_t firstSlot, int unitKills) {
        std::vector<RosterUnit> units;
        for (std::size_t k = 0; k < 4; ++k) units.push_back(HandUnit(firstSlot + k, unitKills));
        Roster r = HandRoster(0, turn, 0, units);
        r.standing.kills[0] = killed;
        r.campaign = campaign;
        return r;
    };
    const Roster save = roster(10, 100, 1, 5);
    const Roster nearest = roster(9, 100, 11, 9);  // no fighting since, but kill counters that fell
    const Roster earlier = roster(8, 90, 1, 4);
    const Roster first = roster(2, 10, 1, 1);
    EXPECT_THAT(RunOf(save, {&nearest, &earlier, &first}).points, ElementsAre(2, 1));
    EXPECT_THAT(RunOf(save, {&first, &nearest}).points, ElementsAre(0));
    EXPECT_THAT(RunOf(save, {&nearest}).points, IsEmpty());
}

TEST(CampaignLeads, FollowsTheArrowsOfTheOutcomesTheTalliesGrewBy) {
    constexpr std::uint16_t Win = kEndAsWin, Loss = kEndAsLoss;
    // 0 -BV-> 1, 0 -V-> 2, 0 -TV-> 2 or (condition 7) 3, 0 -L-> Loss;
    // 1 -any win-> 3, 1 -L-> 0; 2 -any-> 3; 3 -BV/V/TV-> Win, 3 -L-> 4;
    // 4 -BV-> 5, 4 -V/TV/L-> 4; 5 -BV-> 4 (a loop of two), else Win.
    const CampaignImage campaign = CampaignOf({
        {{{1, 0, 0}, {2, 0, 0}, {2, 7, 3}, {Loss, 0, 0}}},
        {{{3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {0, 0, 0}}},
        {{{3, 0, 0}, {3, 0, 0}, {3, 0, 0}, {3, 0, 0}}},
        {{{Win, 0, 0}, {Win, 0, 0}, {Win, 0, 0}, {4, 0, 0}}},
        {{{5, 0, 0}, {4, 0, 0}, {4, 0, 0}, {4, 0, 0}}},
        {{{4, 0, 0}, {Win, 0, 0}, {Win, 0, 0}, {Win, 0, 0}}},
    });
    struct Case {
        std::size_t from, to;
        Tallies before, after;
        bool leads;
    };
    const Case cases[] = {
        {0, 0, {}, {}, true},                       // the same scenario, nothing finished
        {0, 1, {}, {}, false},                      // another scenario, nothing finished
        {0, 1, {}, {1, 0, 0, 0}, true},             // BV
        {0, 1, {}, {0, 1, 0, 0}, false},            // V leads to 2, not 1
        {0, 2, {}, {0, 1, 0, 0}, true},
        {0, 3, {}, {0, 0, 1, 0}, true},             // TV's alternative under a condition
        {0, 3, {}, {0, 1, 0, 0}, false},            // no condition on V
        {0, 3, {}, {1, 0, 0, 0}, false},            // one arrow short
        {0, 3, {}, {1, 1, 0, 0}, true},             // two arrows, one of each
        {0, 3, {}, {2, 0, 0, 0}, true},             // 0 -BV-> 1 -BV-> 3
        {0, 3, {}, {0, 0, 0, 2}, false},            // L ends the campaign
        {1, 3, {1, 0, 0, 0}, {1, 0, 0, 1}, false},  // 1 -L-> 0, not 3
        {1, 0, {1, 0, 0, 0}, {1, 0, 0, 1}, true},
        {0, 1, {3, 0, 0, 0}, {2, 1, 0, 0}, false},  // a tally lower
        {3, 4, {}, {0, 0, 0, 1}, true},
        {4, 5, {}, {1001, 0, 0, 0}, true},          // around the loop of two, far
        {4, 4, {}, {1000, 0, 0, 0}, true},
        {4, 5, {}, {1000, 0, 0, 0}, false},
        {4, 4, {}, {400, 300, 200, 100}, true},
        {4, 5, {}, {400, 300, 200, 100}, true},     // 4 -V/TV/L-> 4 stays: both
        {4, 3, {}, {400, 300, 200, 100}, false},
        {0, 60, {}, {1, 0, 0, 0}, false},           // outside the records
    };
    for (const Case& c : cases)
        EXPECT_EQ(CampaignLeads(campaign, c.from, c.to, c.before, c.after), c.leads)
            << c.from << " -> " << c.to << " with " << c.after.bv - c.before.bv << " BV, "
            << c.after.v - c.before.v << " V, " << c.after.tv - c.before.tv << " TV, " << c.after.l - c.before.l
            << " L";
}

}  // namespace
}  // namespace rostermark::test
