#pragma once
// The history of a campaign run: which kept snapshots make the run of a
// saved game, the course of its scenarios, and the career of every core unit
// that was ever listed, from the rosters of the run's points.
//
// A run is a sequence of snapshots of one campaign in which each continues
// the one before: it has come further (scenarios finished, then turn), none
// of the game's kill and loss totals and none of its tallies is lower, the
// campaign file leads from the earlier snapshot's scenario to the later one's
// through as many outcomes as the tallies grew by (CampaignLeads), and at
// least half of the earlier snapshot's listed units are matched in it by the
// rules of the comparison of two saves. Two games of one campaign file thus
// make two runs even where their totals would let one follow the other. Read back from a saved game, each point's
// predecessor is, of the snapshots it continues, the one with the least
// fighting between them (the kill and loss totals that rose least), then the
// one that has come furthest. So a reload (an older save played on) leaves
// the snapshots of the line given up out of the run, and a second
// playthrough of the same campaign, whose totals start again from nothing,
// makes a run of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/campaign_map.hpp"
#include "report/comparison.hpp"
#include "report/roster.hpp"
#include "platform/translation.hpp"

namespace rostermark {

// The texts the units of points view, each kept once as a number: a long
// run keeps a point for every snapshot until its run is found, and the units
// of its rosters view a few hundred texts of the game's tables and their own
// names, the same from one snapshot to the next.
class PointTexts {
public:
    static constexpr std::uint16_t kNone = 0xFFFF;  // an optional text without one
    static constexpr std::size_t kMost = kNone;     // texts it can keep

    // The number of `text` (the same view: where it starts and its length),
    // kept anew when it is new. Raises std::length_error past kMost texts.
    std::uint16_t Number(std::string_view text);
    std::uint16_t Number(const std::optional<std::string_view>& text) { return text ? Number(*text) : kNone; }
    // Room for `count` texts in all, made at once.
    void Reserve(std::size_t count);
    std::string_view Text(std::uint16_t number) const { return texts_[number]; }
    std::optional<std::string_view> Optional(std::uint16_t number) const {
        if (number == kNone) return std::nullopt;
        return texts_[number];
    }
    std::size_t size() const { return texts_.size(); }

private:
    void Grow(std::size_t size);  // the table made anew with `size` slots, a power of two

    std::vector<std::string_view> texts_;
    std::vector<std::uint16_t> table_;  // open addressing: 1 + the number, 0 for none
};

// A listed unit as a point keeps it: the roster's unit packed, its figures
// in the widths the saved game gives them, its texts as numbers of the
// point's texts; a RosterUnit again when the history takes it.
class PointUnit {
public:
    PointUnit(const RosterUnit& unit, PointTexts& texts);
    // The same with its texts numbered already, in the order below.
    PointUnit(const RosterUnit& unit, const std::array<std::uint16_t, 6>& numbers);
    RosterUnit Unit(const PointTexts& texts) const;
    std::optional<std::string_view> OwnName(const PointTexts& texts) const { return texts.Optional(text_[2]); }
    // What matching it looks at, as Unit() would give it.
    MatchUnit Matching(const PointTexts& texts) const;

private:
    std::uint32_t slot_ = 0;
    std::array<std::uint16_t, 6> text_{};  // class header, equipment, own name, transport, ability, nation
    std::uint16_t experience_ = 0;
    std::uint16_t kills_ = 0;  // the eight counters added up: at most 8 x 255
    std::uint16_t equipmentId_ = 0;
    std::uint16_t transportId_ = 0;
    std::uint8_t unitClass_ = 0;
    std::uint8_t bars_ = 0;
    std::uint8_t strength_ = 0;
    Mark mark_ = Mark::None;
    std::array<std::uint8_t, 8> killCounters_{};
};

// What the history keeps of one point of a run (a kept snapshot or the saved
// game), made from its roster, which can then go: where it stands, its listed
// units in report order with the texts they view, the campaign file it was
// read with and the saved game's campaign map.
struct HistoryPoint {
    Standing standing;
    std::shared_ptr<const TextStore> texts;  // what the units' texts view
    std::shared_ptr<const PointTexts> unitTexts;
    std::vector<PointUnit> units;  // listed, in report order
    std::shared_ptr<const CampaignImage> campaign;
    std::shared_ptr<const CampaignMap> campaignMap;
};

// Makes the points of rosters one after the other (on one thread), their
// units' texts kept once for all of them: each own name copied once into a
// store of its own while it stays the same, the tables' texts viewed where
// they are. The rosters can go as soon as their points are made.
class PointMaker {
public:
    HistoryPoint PointOf(const Roster& roster);

private:
    // What the unit of a slot last viewed, and the numbers of those texts.
    struct SlotTexts {
        std::array<std::string_view, 6> texts{};
        std::array<bool, 6> present{};
        std::array<std::uint16_t, 6> numbers{};
        bool known = false;
    };
    std::shared_ptr<TextStore> names_;
    std::shared_ptr<PointTexts> texts_;
    std::vector<SlotTexts> slots_;
};

// The point of a roster, its units' texts viewing the roster's; the roster
// can then go.
HistoryPoint PointOf(const Roster& roster);

// The run of a saved game, as found among snapshots.
struct Run {
    // The points, oldest first, as indexes into the snapshots; the saved game
    // itself, the run's last point, is not among them.
    std::vector<std::size_t> points;
    // The matches of each point's units with those of the point after it (the
    // saved game after the last), as MatchRosters gives them.
    std::vector<std::vector<UnitMatch>> matches;
};

// The run of `save` among `snapshots`, which may hold snapshots of other
// runs, in any order.
Run RunOf(const HistoryPoint& save, const std::vector<const HistoryPoint*>& snapshots);
// The same where `snapshots[last]` is a point whose run among the same
// snapshots is `lastRun`: that run taken on, with `last` as its new last
// point, where `save` continues that point first; found whole otherwise.
Run RunOf(const HistoryPoint& save, const std::vector<const HistoryPoint*>& snapshots, std::size_t last,
          Run lastRun);
// The same for rosters.
Run RunOf(const Roster& save, const std::vector<const Roster*>& snapshots);

// True when `later` continues `earlier` (see above).
bool Continues(const Roster& earlier, const Roster& later);

// True when the campaign leads from scenario `from` to scenario `to` along
// exactly as many arrows as the tallies grew by from `before` to `after`,
// each arrow an outcome whose tally grew: an outcome's default next
// scenario, or its alternative where the record names a condition (the
// arrows the campaign map draws). No scenario finished: `from` is `to`. False
// when a tally is lower. A campaign that loops is walked no further than
// that count.
bool CampaignLeads(const CampaignImage& campaign, std::size_t from, std::size_t to, const Tallies& before,
                   const Tallies& after);

// One scenario of the run, from its last point.
struct HistoryScenario {
    std::size_t index = 0;  // in the campaign file
    // In the campaign played, from 1 (CampaignPlace), each past the one before.
    std::size_t place = 1;
    std::string title;      // as the saved game names it (ScenarioName)
    // "BV", "V", "TV" or "L": the tally that rose at the next scenario;
    // none for the current one.
    std::optional<std::string_view> outcome;
    int lastTurn = 0;
    int prestige = 0;
    std::int32_t armyValue = 0;
    std::size_t coreUnits = 0;
    // During the scenario: its last point's totals less the scenario
    // before's (for the first scenario, its totals).
    std::array<std::int32_t, 8> kills{};
    std::array<std::int32_t, 8> losses{};
    std::vector<std::size_t> joined;  // unit ids first seen in it
    std::vector<std::size_t> gone;    // unit ids missing from it on
};

// A unit at the end of a scenario it served in.
struct UnitState {
    std::size_t scenario = 0;  // position in History::scenarios
    RosterUnit unit;
};

struct HistoryUnit {
    std::size_t id = 0;
    std::optional<std::string_view> name;  // its own name, when it has one
    int unitClass = 0;
    std::string_view classHeader;
    std::size_t firstScenario = 0;
    std::optional<std::size_t> goneIn;  // the scenario it was first missing from
    std::vector<UnitState> states;      // one per scenario it served in, in order
    // The scenario it killed most in, and how many; none without kills.
    std::optional<std::size_t> bestScenario;
    int bestKills = 0;

    std::string_view Label() const { return name ? *name : states.back().unit.equipment; }
    const RosterUnit& last() const { return states.back().unit; }
};

// Saves of a campaign kept from a folder at once (a window keeps those beside
// the saved game it opens): how many of them the archive holds, and the
// folder's name (UTF-8).
struct KeptFrom {
    std::size_t count = 0;
    std::string folder;
};

struct History {
    std::string campaign;  // the campaign file, as the saves name it
    // What the units' texts view.
    std::vector<std::shared_ptr<const TextStore>> texts;
    std::vector<HistoryScenario> scenarios;
    std::vector<HistoryUnit> units;  // by id
    std::size_t points = 0;          // snapshots in the run, the saved game included
    // The campaign map of the run's saved game with the path played, when
    // its roster was read with the map.
    std::shared_ptr<const CampaignMap> map;
    // The saves of the campaign kept from the saved game's folder, told in
    // the history's note; none when they were not looked for.
    std::optional<KeptFrom> keptFrom;

    // The units gone, in the order they went; the ten with most kills.
    std::vector<const HistoryUnit*> Memorial() const;
    std::vector<const HistoryUnit*> Aces() const;
};

// The history of a run, its points oldest first, with the matches of each
// point with the next, as Run holds them; the points' units are moved into
// it. REQUIRES: at least one point.
History BuildHistory(std::vector<HistoryPoint> run, const std::vector<std::vector<UnitMatch>>& matches);
// The same of points that stay as they are.
History BuildHistory(const std::vector<const HistoryPoint*>& run, const std::vector<std::vector<UnitMatch>>& matches);
// The same from rosters, every one with its campaign facts (listed units or
// none); without matches they are made here.
History BuildHistory(const std::vector<const Roster*>& run);
History BuildHistory(const std::vector<const Roster*>& run, const std::vector<std::vector<UnitMatch>>& matches);

// A history kept to be taken on: built whole from a run's points, then, as
// the saved game goes on, with each new last point put after them where the
// run is the one it was built from with that point more; the same history
// as BuildHistory gives of the whole run.
class GrowingHistory {
public:
    using Point = std::shared_ptr<const HistoryPoint>;

    // The history of `run` (oldest first, the saved game last) with the
    // matches of each point with the next, as Run holds them: `run` less its
    // last point and `matches` less their last are those it holds, the
    // point before the last one with the same facts as its last, and the
    // history is taken on by the last point; else it is built whole.
    // REQUIRES: at least one point.
    void Tell(std::vector<Point> run, std::vector<std::vector<UnitMatch>> matches);
    // The history as last told; none before.
    const std::shared_ptr<const History>& history() const { return shared_; }
    // The last Tell took the history on rather than building it whole.
    bool takenOn() const { return takenOn_; }

private:
    bool Continues(const std::vector<Point>& run, const std::vector<std::vector<UnitMatch>>& matches) const;
    void TakeOn(Point next, std::vector<UnitMatch> matches);

    std::vector<Point> points_;
    std::vector<std::vector<UnitMatch>> matches_;
    std::string lastFacts_;            // of the last point, as the index encodes it
    std::vector<std::size_t> lastIds_;  // the unit ids of the last point's units
    std::optional<Standing> beforeLast_;  // of the last point of the scenario before the last one
    std::size_t takenOnSince_ = 0;    // points put on since the last whole build
    std::shared_ptr<History> history_;
    std::shared_ptr<const History> shared_;
    bool takenOn_ = false;
};

// The scenarios of the history in order, each with the outcome that led on
// from it, as the campaign map draws the path played.
std::vector<PlayedScenario> PlayedPath(const History& history);

// The history with every game text passed through `convert`.
History ConvertTexts(const History& history, const TextConverter& convert);

// A history of one saved game alone says how it grows.
inline constexpr const char* kOneSaveNote =
    TrMark("Only this saved game is known: keep its saves (rostermark keep, or \"Keep every save\" in the "
           "window) and the history grows with each one.");

// The history's note, a line each: how many scenarios and saves it tells
// (or kOneSaveNote), and what was kept from the saved game's folder.
std::vector<std::string> HistoryNotes(const History& history, const Words& tr);

}  // namespace rostermark
