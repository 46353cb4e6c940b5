#include "report/history.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "gamedata/campaign.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/parallel.hpp"
#include "report/comparison.hpp"
#include "report/history_index.hpp"
#include "report/scenario_names.hpp"

namespace rostermark {

namespace {

// The kill and loss totals of `later` less those of `earlier`; none when one
// of them is lower (no run of the game takes a kill back).
std::optional<std::int64_t> FightingBetween(const Standing& earlier, const Standing& later) {
    std::int64_t sum = 0;
    // Both sides are widened before subtracting, so two 32-bit totals can't overflow. One class
    // that fell rejects the pair whatever the rest say: kills of 5 and 3 followed by 9 and 2 give
    // none, not 3.
    for (std::size_t c = 0; c < 8; ++c) {
        const std::int64_t kills = std::int64_t{later.kills[c]} - earlier.kills[c];
        const std::int64_t losses = std::int64_t{later.losses[c]} - earlier.losses[c];
        if (kills < 0 || losses < 0) return std::nullopt;
        sum += kills + losses;
    }
    return sum;
}

// At least half of the earlier point's listed units matched.
bool UnitsContinue(const std::vector<UnitMatch>& matches, std::size_t earlierUnits) {
    return 2 * matches.size() >= earlierUnits;
}

// The campaign file a later point was read with (either point's, as both
// were read against one game folder).
const CampaignImage* CampaignOf(const HistoryPoint& earlier, const HistoryPoint& later) {
    return later.campaign ? later.campaign.get() : earlier.campaign.get();
}

// The campaign leads from `earlier`'s scenario to `later`'s (CampaignLeads);
// a point read without its campaign file has no arrows to follow.
bool LeadsOn(const HistoryPoint& earlier, const HistoryPoint& later) {
    const CampaignImage* campaign = CampaignOf(earlier, later);
    return campaign != nullptr && CampaignLeads(*campaign, earlier.standing.scenarioIndex,
                                                later.standing.scenarioIndex, earlier.standing.tally,
                                                later.standing.tally);
}

std::vector<HistoryPoint> PointsOf(const std::vector<const Roster*>& rosters) {
    std::vector<HistoryPoint> points;
    points.reserve(rosters.size());
    for (const Roster* r : rosters) points.push_back(PointOf(*r));
    return points;
}

}  // namespace

bool CampaignLeads(const CampaignImage& campaign, std::size_t from, std::size_t to, const Tallies& before,
                   const Tallies& after) {
    constexpr std::array<Outcome, 4> kOutcomes = {Outcome::BV, Outcome::V, Outcome::TV, Outcome::Ls};
    const std::array<long, 4> grew = {long{after.bv} - before.bv, long{after.v} - before.v,
                                      long{after.tv} - before.tv, long{after.l} - before.l};
    long steps = 0;
    for (long g : grew) {
        if (g < 0) return false;
        steps += g;
    }
    if (from >= kScenarioSlots || to >= kScenarioSlots) return false;
    // The scenarios reachable in so many steps, as a set of the 50 records.
    using Set = std::uint64_t;
    static_assert(kScenarioSlots <= 64);
    const auto successors = [&](std::size_t index) {
        Set next = 0;
        const TScenarioRecord record = campaign.Record(index);
        for (std::size_t o = 0; o < kOutcomes.size(); ++o) {
            if (grew[o] == 0) continue;
            const TNextChoice choice = record.OutcomeNext(kOutcomes[o]);
            if (KindOfNext(choice.defaultScenario) == NextKind::Scenario) next |= Set{1} << choice.defaultScenario;
            if (choice.condition != 0 && KindOfNext(choice.alternative) == NextKind::Scenario)
                next |= Set{1} << choice.alternative;
        }
        return next;
    };
    std::array<Set, kScenarioSlots> after1{};  // each record's successors, made once
    std::array<bool, kScenarioSlots> made{};
    Set at = Set{1} << from;
    // A set met again repeats what followed it: a loop is walked once (a
    // short walk does not look).
    std::map<Set, long> seen;
    const bool longWalk = steps > static_cast<long>(kScenarioSlots);
    for (long step = 0; step < steps; ++step) {
        if (at == 0) return false;
        if (const auto [it, added] = longWalk ? seen.try_emplace(at, step) : std::pair{seen.end(), true}; !added) {
            const long period = step - it->second;
            step = steps - (steps - step) % period;
            seen.clear();
            if (step == steps) break;
            seen.emplace(at, step);
        }
        Set next = 0;
        for (std::size_t i = 0; i < kScenarioSlots; ++i) {
            if ((at >> i & 1) == 0) continue;
            if (!made[i]) {
                after1[i] = successors(i);
                made[i] = true;
            }
            next |= after1[i];
        }
        at = next;
    }
    return (at >> to & 1) != 0;
}

void PointTexts::Reserve(std::size_t count) {
    count = std::min(count, kMost);
    texts_.reserve(count);
    std::size_t size = 1024;
    while (size < 2 * (count + 1)) size *= 2;
    if (size > table_.size()) Grow(size);
}

void PointTexts::Grow(std::size_t size) {
    table_.assign(size, 0);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t n = 0; n < texts_.size(); ++n) {
        std::size_t at = std::hash<const void*>{}(texts_[n].data()) * 31 + texts_[n].size();
        while (table_[at & mask] != 0) ++at;
        table_[at & mask] = static_cast<std::uint16_t>(n + 1);
    }
}

std::uint16_t PointTexts::Number(std::string_view text) {
    // Half full at most: made anew twice as large.
    if (2 * (texts_.size() + 1) > table_.size()) Grow(std::max<std::size_t>(1024, 2 * table_.size()));
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = std::hash<const void*>{}(text.data()) * 31 + text.size();; ++at) {
        std::uint16_t& slot = table_[at & mask];
        if (slot == 0) {
            if (texts_.size() >= kMost) throw std::length_error("a point's units view too many texts");
            texts_.push_back(text);
            slot = static_cast<std::uint16_t>(texts_.size());
            return static_cast<std::uint16_t>(texts_.size() - 1);
        }
        const std::string_view kept = texts_[slot - 1u];
        if (kept.data() == text.data() && kept.size() == text.size()) return static_cast<std::uint16_t>(slot - 1u);
    }
}

PointUnit::PointUnit(const RosterUnit& u, PointTexts& texts)
    : slot_(static_cast<std::uint32_t>(u.slot)),
      text_{texts.Number(u.classHeader), texts.Number(u.equipment), texts.Number(u.ownName),
            texts.Number(u.transport),   texts.Number(u.ability),   texts.Number(u.nation)},
      experience_(static_cast<std::uint16_t>(u.experience)),
      kills_(static_cast<std::uint16_t>(u.kills)),
      equipmentId_(u.equipmentId),
      transportId_(u.transportId),
      unitClass_(static_cast<std::uint8_t>(u.unitClass)),
      bars_(static_cast<std::uint8_t>(u.bars)),
      strength_(static_cast<std::uint8_t>(u.strength)),
      mark_(u.mark),
      killCounters_(u.killCounters) {}

MatchUnit PointUnit::Matching(const PointTexts& texts) const {
    return {slot_, unitClass_, equipmentId_, experience_, killCounters_, OwnName(texts)};
}

RosterUnit PointUnit::Unit(const PointTexts& texts) const {
    RosterUnit u;
    u.slot = slot_;
    u.classHeader = texts.Text(text_[0]);
    u.equipment = texts.Text(text_[1]);
    u.ownName = texts.Optional(text_[2]);
    u.transport = texts.Optional(text_[3]);
    u.ability = texts.Optional(text_[4]);
    u.nation = texts.Optional(text_[5]);
    u.unitClass = unitClass_;
    u.bars = bars_;
    u.experience = experience_;
    u.strength = strength_;
    u.kills = kills_;
    u.mark = mark_;
    u.equipmentId = equipmentId_;
    u.transportId = transportId_;
    u.killCounters = killCounters_;
    return u;
}

PointUnit::PointUnit(const RosterUnit& u, const std::array<std::uint16_t, 6>& numbers)
    : slot_(static_cast<std::uint32_t>(u.slot)),
      text_(numbers),
      experience_(static_cast<std::uint16_t>(u.experience)),
      kills_(static_cast<std::uint16_t>(u.kills)),
      equipmentId_(u.equipmentId),
      transportId_(u.transportId),
      unitClass_(static_cast<std::uint8_t>(u.unitClass)),
      bars_(static_cast<std::uint8_t>(u.bars)),
      strength_(static_cast<std::uint8_t>(u.strength)),
      mark_(u.mark),
      killCounters_(u.killCounters) {}

namespace {

std::array<std::optional<std::string_view>, 6> TextsOf(const RosterUnit& u) {
    return {u.classHeader, u.equipment, u.ownName, u.transport, u.ability, u.nation};
}

constexpr std::size_t kOwnName = 2;  // of the texts above

}  // namespace

HistoryPoint PointMaker::PointOf(const Roster& roster) {
    if (!names_) names_ = std::make_shared<TextStore>();
    if (roster.texts) names_->KeepWhatIsKeptBy(*roster.texts);
    const std::size_t count = roster.unitCount();
    if (!texts_ || texts_->size() + 6 * count > PointTexts::kMost) {
        texts_ = std::make_shared<PointTexts>();
        slots_.clear();
    }
    HistoryPoint point;
    point.standing = roster.standing;
    point.texts = names_;
    point.unitTexts = texts_;
    point.units.reserve(count);
    for (const ClassBlock& block : roster.classes)
        for (const RosterUnit& u : block.units) {
            if (u.slot >= slots_.size()) slots_.resize(u.slot + 1);
            SlotTexts& before = slots_[u.slot];
            const auto texts = TextsOf(u);
            std::array<std::uint16_t, 6> numbers{};
            for (std::size_t t = 0; t < texts.size(); ++t) {
                if (!texts[t]) {
                    numbers[t] = PointTexts::kNone;
                    continue;
                }
                const std::string_view text = *texts[t];
                const std::string_view was = before.texts[t];
                // An own name is the same by its letters (the roster's copy
                // goes with it), a table's text by where it is.
                const bool same = before.known && before.present[t] &&
                                  (t == kOwnName ? was == text : was.data() == text.data() && was.size() == text.size());
                if (same) {
                    numbers[t] = before.numbers[t];
                    continue;
                }
                const std::string_view kept = t == kOwnName ? names_->Add(text) : text;
                numbers[t] = texts_->Number(kept);
                before.texts[t] = kept;
                before.present[t] = true;
                before.numbers[t] = numbers[t];
            }
            before.known = true;
            point.units.emplace_back(u, numbers);
        }
    point.campaign = roster.campaign;
    point.campaignMap = roster.campaignMap;
    return point;
}

HistoryPoint PointOf(const Roster& roster) {
    auto texts = std::make_shared<PointTexts>();
    HistoryPoint point;
    point.standing = roster.standing;
    point.texts = roster.texts;
    point.units.reserve(roster.unitCount());
    for (const ClassBlock& block : roster.classes)
        for (const RosterUnit& u : block.units) point.units.emplace_back(u, *texts);
    point.unitTexts = std::move(texts);
    point.campaign = roster.campaign;
    point.campaignMap = roster.campaignMap;
    return point;
}

namespace {

// What matching looks at of a point's units, made when it is matched.
MatchSide SideOf(const HistoryPoint& point) {
    std::vector<MatchUnit> units;
    units.reserve(point.units.size());
    for (const PointUnit& p : point.units) units.push_back(p.Matching(*point.unitTexts));
    return MatchSide(units);
}

}  // namespace

bool Continues(const Roster& earlier, const Roster& later) {
    const HistoryPoint was = PointOf(earlier);
    const HistoryPoint now = PointOf(later);
    if (!(ProgressOf(was.standing) < ProgressOf(now.standing) && FightingBetween(was.standing, now.standing) &&
          LeadsOn(was, now)))
        return false;
    const MatchSide earlierSide = SideOf(was);
    return UnitsContinue(MatchUnits(earlierSide, SideOf(now)), was.units.size());
}

Run RunOf(const Roster& save, const std::vector<const Roster*>& snapshots) {
    const std::vector<HistoryPoint> points = PointsOf(snapshots);
    std::vector<const HistoryPoint*> pointers;
    for (const HistoryPoint& p : points) pointers.push_back(&p);
    return RunOf(PointOf(save), pointers);
}

namespace {

// The kill and loss totals of a standing added up: the fighting between two
// points one of which continues the other is the later's sum less the earlier's.
std::int64_t FightingSum(const Standing& s) {
    std::int64_t sum = 0;
    for (std::size_t c = 0; c < 8; ++c) sum += std::int64_t{s.kills[c]} + s.losses[c];
    return sum;
}

// The snapshots in the order a point tries them: least fighting first (the
// largest sum among those it can continue), then the furthest, then the
// first given. For any point, those it can continue come in this order, so
// each step of the walk scans from the first whose sum is not above its own.
class CandidateOrder {
public:
    explicit CandidateOrder(const std::vector<const HistoryPoint*>& snapshots) : snapshots_(snapshots) {
        entries_.reserve(snapshots.size());
        for (std::size_t k = 0; k < snapshots.size(); ++k) {
            const Standing& s = snapshots[k]->standing;
            entries_.push_back({FightingSum(s), ProgressOf(s), k});
        }
        std::ranges::sort(entries_, [](const Entry& a, const Entry& b) {
            if (a.sum != b.sum) return a.sum > b.sum;
            if (b.progress < a.progress) return true;
            if (a.progress < b.progress) return false;
            return a.index < b.index;
        });
    }

    // Calls `take(k)` for each snapshot `point` can continue by its standing
    // (further back, no total higher, the campaign leading on), in order,
    // until it returns true; gives that k, or none.
    template <typename Take>
    std::optional<std::size_t> First(const HistoryPoint& point, Take&& take) const {
        const std::int64_t sum = FightingSum(point.standing);
        const Progress at = ProgressOf(point.standing);
        auto from = std::ranges::partition_point(entries_, [&](const Entry& e) { return e.sum > sum; });
        for (auto it = from; it != entries_.end(); ++it) {
            if (!(it->progress < at)) continue;
            const HistoryPoint& earlier = *snapshots_[it->index];
            if (!FightingBetween(earlier.standing, point.standing) || !LeadsOn(earlier, point)) continue;
            if (take(it->index)) return it->index;
        }
        return std::nullopt;
    }

private:
    struct Entry {
        std::int64_t sum = 0;
        Progress progress;
        std::size_t index = 0;
    };
    const std::vector<const HistoryPoint*>& snapshots_;
    std::vector<Entry> entries_;
};

}  // namespace

Run RunOf(const HistoryPoint& save, const std::vector<const HistoryPoint*>& snapshots) {
    const CandidateOrder order(snapshots);
    // The walk as the standings alone would take it: each point's first
    // candidate. Matching the units of those pairs is most of the work, and
    // each pair is matched apart from the others: on a few threads, ahead of
    // the walk, which takes a pair's matches from here when it reaches it.
    std::vector<std::pair<std::size_t, std::size_t>> likely;  // (earlier, later); later == size for the save
    const std::size_t kSave = snapshots.size();
    for (std::size_t at = kSave;;) {
        const HistoryPoint& point = at == kSave ? save : *snapshots[at];
        const auto before = order.First(point, [](std::size_t) { return true; });
        if (!before) break;
        likely.emplace_back(*before, at);
        at = *before;
    }
    const auto pointOf = [&](std::size_t k) -> const HistoryPoint& { return k == kSave ? save : *snapshots[k]; };
    // The pairs are matched a stretch of the chain at a time, each stretch
    // on a thread of its own, a point's side made once within it and let go
    // when its two pairs are matched: only a few sides are held at once,
    // however long the run.
    std::vector<std::vector<UnitMatch>> likelyMatches(likely.size());
    constexpr std::size_t kStretch = 4;
    ParallelFor((likely.size() + kStretch - 1) / kStretch, [&](std::size_t stretch) {
        const std::size_t end = std::min(likely.size(), (stretch + 1) * kStretch);
        std::optional<MatchSide> later;
        for (std::size_t j = stretch * kStretch; j < end; ++j) {
            if (!later) later.emplace(SideOf(pointOf(likely[j].second)));
            MatchSide earlier = SideOf(pointOf(likely[j].first));
            likelyMatches[j] = MatchUnits(earlier, *later);
            later.emplace(std::move(earlier));
        }
    });
    std::unordered_map<std::size_t, std::size_t> likelyOf;  // later -> its pair in `likely`
    for (std::size_t j = 0; j < likely.size(); ++j) likelyOf.try_emplace(likely[j].second, j);

    Run run;
    for (std::size_t at = kSave;;) {
        const HistoryPoint& point = pointOf(at);
        std::optional<MatchSide> pointSide;  // made only where a pair was not foreseen
        std::vector<UnitMatch> matches;
        const auto before = order.First(point, [&](std::size_t k) {
            const auto pair = likelyOf.find(at);
            if (pair != likelyOf.end() && likely[pair->second].first == k) {
                matches = std::move(likelyMatches[pair->second]);
            } else {
                if (!pointSide) pointSide.emplace(SideOf(point));
                matches = MatchUnits(SideOf(*snapshots[k]), *pointSide);
            }
            return UnitsContinue(matches, snapshots[k]->units.size());
        });
        if (!before) break;
        run.points.push_back(*before);
        run.matches.push_back(std::move(matches));
        at = *before;
    }
    std::ranges::reverse(run.points);
    std::ranges::reverse(run.matches);
    return run;
}

Run RunOf(const HistoryPoint& save, const std::vector<const HistoryPoint*>& snapshots, std::size_t last,
          Run lastRun) {
    // The first step of the walk, as RunOf takes it.
    const CandidateOrder order(snapshots);
    std::optional<MatchSide> saveSide;
    std::vector<UnitMatch> matches;
    const auto before = order.First(save, [&](std::size_t k) {
        if (!saveSide) saveSide.emplace(SideOf(save));
        matches = MatchUnits(SideOf(*snapshots[k]), *saveSide);
        return UnitsContinue(matches, snapshots[k]->units.size());
    });
    if (!before || *before != last) return RunOf(save, snapshots);
    lastRun.points.push_back(last);
    lastRun.matches.push_back(std::move(matches));
    return lastRun;
}

std::vector<const HistoryUnit*> History::Memorial() const {
    std::vector<const HistoryUnit*> gone;
    for (const HistoryUnit& u : units)
        if (u.goneIn) gone.push_back(&u);
    // Units lost in the same scenario keep their order in `units`. The pointers returned are into
    // `units`, so they last only while it is unchanged.
    std::ranges::stable_sort(gone, {}, [](const HistoryUnit* u) { return *u->goneIn; });
    return gone;
}

std::vector<const HistoryUnit*> History::Aces() const {
    std::vector<const HistoryUnit*> aces;
    for (const HistoryUnit& u : units)
        if (u.last().kills > 0) aces.push_back(&u);
    // Equal kills keep the order of `units`, which also decides who is cut when the tenth place is
    // tied.
    std::ranges::stable_sort(aces, std::greater<>{}, [](const HistoryUnit* u) { return u->last().kills; });
    if (aces.size() > 10) aces.resize(10);
    return aces;
}

namespace {

std::array<std::int32_t, 8> Less(const std::array<std::int32_t, 8>& a, const std::array<std::int32_t, 8>& b) {
    std::array<std::int32_t, 8> d{};
    // Subtracting as unsigned wraps around where a signed overflow would be undefined.
    for (std::size_t c = 0; c < d.size(); ++c)
        d[c] = static_cast<std::int32_t>(static_cast<std::uint32_t>(a[c]) - static_cast<std::uint32_t>(b[c]));
    return d;
}

// The tally that rose from `before` to `after`.
std::optional<std::string_view> OutcomeBetween(const Tallies& before, const Tallies& after) {
    const auto was = TallyCounts(before);
    const auto now = TallyCounts(after);
    // Counts are compared place by place, and the first that rose wins if several did.
    for (std::size_t k = 0; k < now.size(); ++k)
        if (now[k].count > was[k].count) return now[k].label;
    return std::nullopt;
}

}  // namespace

History BuildHistory(const std::vector<const Roster*>& run) {
    std::vector<std::vector<UnitMatch>> matches;
    // One list per pair of neighbours: matches[i - 1] leads from point i - 1 to point i.
    for (std::size_t i = 1; i < run.size(); ++i) matches.push_back(MatchRosters(*run[i - 1], *run[i]));
    return BuildHistory(run, matches);
}

History BuildHistory(const std::vector<const Roster*>& run, const std::vector<std::vector<UnitMatch>>& matches) {
    return BuildHistory(PointsOf(run), matches);
}

namespace {

// A scenario as its last point `s` tells it, `before` the last point of the
// scenario before it (none for the first), without its outcome.
HistoryScenario ScenarioOf(const Standing& s, const Standing* before, const HistoryScenario* previous,
                           std::size_t coreUnits) {
    HistoryScenario scenario;
    scenario.index = s.scenarioIndex;
    // Its place as its tallies tell it, and past the scenario before it in
    // any case.
    scenario.place = CampaignPlace(s.tally);
    if (previous != nullptr) scenario.place = std::max(scenario.place, previous->place + 1);
    scenario.title = s.scenarioTitle;
    scenario.lastTurn = s.turn;
    scenario.prestige = s.prestige;
    scenario.armyValue = s.armyValue;
    scenario.coreUnits = coreUnits;
    scenario.kills = before ? Less(s.kills, before->kills) : s.kills;
    scenario.losses = before ? Less(s.losses, before->losses) : s.losses;
    return scenario;
}

// The scenario a unit killed most in, from its states.
void BestOf(HistoryUnit& unit) {
    unit.bestKills = 0;
    unit.bestScenario.reset();
    int before = 0;
    for (const UnitState& state : unit.states) {
        const int gained = state.unit.kills - before;
        if (gained > unit.bestKills) {
            unit.bestKills = gained;
            unit.bestScenario = state.scenario;
        }
        before = state.unit.kills;
    }
}

// The units each scenario saw join and go, and the map of the last point
// with the path played.
void Finish(History& h, const HistoryPoint& last) {
    for (HistoryScenario& scenario : h.scenarios) {
        scenario.joined.clear();
        scenario.gone.clear();
    }
    for (const HistoryUnit& unit : h.units) {
        h.scenarios[unit.firstScenario].joined.push_back(unit.id);
        if (unit.goneIn) h.scenarios[*unit.goneIn].gone.push_back(unit.id);
    }
    h.map.reset();
    if (const auto& map = last.campaignMap) {
        auto played = std::make_shared<CampaignMap>(*map);
        played->played = PlayedPath(h);
        h.map = std::move(played);
    }
}

// The history of the run's points; `done(i)` is called once the walk has
// taken what it needs of point i's units.
// With `lastIds`, the ids of the last point's units are put there.
History Build(const std::vector<const HistoryPoint*>& run, const std::vector<std::vector<UnitMatch>>& matches,
              const std::function<void(std::size_t)>& done, std::vector<std::size_t>* lastIds = nullptr) {
    History h;
    h.points = run.size();
    h.campaign = run.back()->standing.campaignFile;
    for (const HistoryPoint* p : run)
        if (p->texts && std::ranges::find(h.texts, p->texts) == h.texts.end())
            h.texts.push_back(p->texts);

    // The scenario of each point: a new one where the scenarios finished or
    // the scenario's index change.
    std::vector<std::size_t> scenarioOf(run.size());
    std::vector<std::size_t> lastPoint;  // of each scenario
    for (std::size_t i = 0; i < run.size(); ++i) {
        const bool same = i > 0 && ProgressOf(run[i]->standing).SameScenario(ProgressOf(run[i - 1]->standing));
        if (!same) lastPoint.push_back(i);
        lastPoint.back() = i;
        scenarioOf[i] = lastPoint.size() - 1;
    }
    std::vector<std::size_t> coreUnits;  // of each scenario's last point
    for (std::size_t i : lastPoint) coreUnits.push_back(run[i]->units.size());

    // Units by id, matched from point to point. A unit's state in a
    // scenario is its listing at the last point of it that lists it: where
    // the next point is of another scenario, or does not list it. The ids
    // are followed once to count each unit's states, then again to make
    // them, each once, into room made for them; a point's units go as the
    // walk leaves it.
    constexpr std::size_t kNew = static_cast<std::size_t>(-1);
    std::vector<std::size_t> counts;  // of each unit's states
    const auto follow = [&](const auto& atPoint) {
        std::vector<std::size_t> idsBefore, ids;
        std::vector<bool> stayed;
        std::size_t next = 0;
        for (std::size_t i = 0; i < run.size(); ++i) {
            ids.assign(run[i]->units.size(), kNew);
            stayed.assign(idsBefore.size(), false);
            if (i > 0)
                for (const UnitMatch& m : matches[i - 1]) {
                    ids[m.later] = idsBefore[m.earlier];
                    stayed[m.earlier] = true;
                }
            for (std::size_t& id : ids)
                if (id == kNew) id = next++;
            atPoint(i, idsBefore, stayed, ids);
            std::swap(idsBefore, ids);
        }
    };
    follow([&](std::size_t i, const std::vector<std::size_t>& before, const std::vector<bool>& stayed,
               const std::vector<std::size_t>& ids) {
        counts.resize(std::max(counts.size(), ids.empty() ? 0 : *std::ranges::max_element(ids) + 1), 0);
        // A state ends at the point before where its scenario ends or the unit goes.
        const bool newScenario = i > 0 && scenarioOf[i] != scenarioOf[i - 1];
        for (std::size_t k = 0; k < before.size(); ++k)
            if (newScenario || !stayed[k]) ++counts[before[k]];
        if (i + 1 == run.size())
            for (std::size_t id : ids) ++counts[id];
    });
    follow([&](std::size_t i, const std::vector<std::size_t>& before, const std::vector<bool>& stayed,
               const std::vector<std::size_t>& ids) {
        const std::size_t p = scenarioOf[i];
        const bool newScenario = i > 0 && scenarioOf[i] != scenarioOf[i - 1];
        for (std::size_t k = 0; k < before.size(); ++k) {
            HistoryUnit& unit = h.units[before[k]];
            if (newScenario || !stayed[k]) unit.states.push_back({scenarioOf[i - 1], run[i - 1]->units[k].Unit(*run[i - 1]->unitTexts)});
            if (!stayed[k]) unit.goneIn = p;
        }
        if (i > 0) done(i - 1);
        const std::vector<PointUnit>& units = run[i]->units;
        for (std::size_t k = 0; k < units.size(); ++k) {
            if (ids[k] == h.units.size()) {
                const RosterUnit listed = units[k].Unit(*run[i]->unitTexts);
                HistoryUnit unit;
                unit.id = ids[k];
                unit.unitClass = listed.unitClass;
                unit.classHeader = listed.classHeader;
                unit.firstScenario = p;
                unit.states.reserve(counts[ids[k]]);
                h.units.push_back(std::move(unit));
            }
            if (const auto name = units[k].OwnName(*run[i]->unitTexts)) h.units[ids[k]].name = name;
        }
        if (i + 1 == run.size()) {
            for (std::size_t k = 0; k < units.size(); ++k) h.units[ids[k]].states.push_back({p, units[k].Unit(*run[i]->unitTexts)});
            if (lastIds != nullptr) *lastIds = ids;
            done(i);
        }
    });

    for (HistoryUnit& unit : h.units) BestOf(unit);

    for (std::size_t p = 0; p < lastPoint.size(); ++p) {
        const Standing* before = p > 0 ? &run[lastPoint[p - 1]]->standing : nullptr;
        h.scenarios.push_back(
            ScenarioOf(run[lastPoint[p]]->standing, before, p > 0 ? &h.scenarios[p - 1] : nullptr, coreUnits[p]));
        if (p + 1 < lastPoint.size())
            h.scenarios.back().outcome =
                OutcomeBetween(run[lastPoint[p]]->standing.tally, run[lastPoint[p + 1]]->standing.tally);
    }
    Finish(h, *run.back());
    return h;
}

}  // namespace

History BuildHistory(std::vector<HistoryPoint> run, const std::vector<std::vector<UnitMatch>>& matches) {
    std::vector<const HistoryPoint*> points;
    points.reserve(run.size());
    for (const HistoryPoint& p : run) points.push_back(&p);
    // A point's units go as the walk leaves it.
    return Build(points, matches, [&](std::size_t i) { run[i].units = {}; });
}

History BuildHistory(const std::vector<const HistoryPoint*>& run, const std::vector<std::vector<UnitMatch>>& matches) {
    return Build(run, matches, [](std::size_t) {});
}

namespace {

bool SameMatches(const std::vector<UnitMatch>& a, const std::vector<UnitMatch>& b) {
    return std::ranges::equal(a, b, [](const UnitMatch& x, const UnitMatch& y) {
        return x.earlier == y.earlier && x.later == y.later && x.rule == y.rule;
    });
}

// Points put on before the history is built whole again: each new saved
// game's point brings the texts of the tables it was read with, which the
// history keeps while it is taken on.
constexpr std::size_t kMostTakenOn = 32;

}  // namespace

bool GrowingHistory::Continues(const std::vector<Point>& run, const std::vector<std::vector<UnitMatch>>& matches) const {
    const std::size_t n = points_.size();
    if (!history_ || n == 0 || run.size() != n + 1 || matches.size() != n || takenOnSince_ >= kMostTakenOn) return false;
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (run[i] != points_[i] || !SameMatches(matches[i], matches_[i])) return false;
    // The saved game of then, kept since: the same facts.
    return run[n - 1] == points_[n - 1] || EncodePoint(*run[n - 1]) == lastFacts_;
}

void GrowingHistory::Tell(std::vector<Point> run, std::vector<std::vector<UnitMatch>> matches) {
    takenOn_ = Continues(run, matches);
    if (takenOn_) {
        // The point of then stands as the run has it now (the same facts).
        points_.back() = run[run.size() - 2];
        TakeOn(std::move(run.back()), std::move(matches.back()));
        ++takenOnSince_;
    } else {
        std::vector<const HistoryPoint*> pointers;
        pointers.reserve(run.size());
        for (const Point& p : run) pointers.push_back(p.get());
        std::vector<std::size_t> ids;
        history_ = std::make_shared<History>(Build(pointers, matches, [](std::size_t) {}, &ids));
        lastIds_ = std::move(ids);
        beforeLast_.reset();
        for (std::size_t i = run.size() - 1; i-- > 0;)
            if (!ProgressOf(run[i]->standing).SameScenario(ProgressOf(run.back()->standing))) {
                beforeLast_ = run[i]->standing;
                break;
            }
        points_ = std::move(run);
        matches_ = std::move(matches);
        takenOnSince_ = 0;
    }
    lastFacts_ = EncodePoint(*points_.back());
    shared_ = history_;
}

void GrowingHistory::TakeOn(Point next, std::vector<UnitMatch> matches) {
    // The history shown so far stays as it is for whoever still holds it.
    // (It is held here twice: as it grows and as it is handed out.)
    if (history_.use_count() > 2) history_ = std::make_shared<History>(*history_);
    shared_.reset();
    History& h = *history_;
    const HistoryPoint& last = *points_.back();
    const bool newScenario = !ProgressOf(next->standing).SameScenario(ProgressOf(last.standing));
    const std::size_t p = h.scenarios.size() - (newScenario ? 0 : 1);

    // The ids as the whole walk gives them: matched units keep theirs, the
    // others take the next ones in order.
    constexpr std::size_t kNew = static_cast<std::size_t>(-1);
    std::vector<std::size_t> ids(next->units.size(), kNew);
    std::vector<bool> stayed(lastIds_.size(), false);
    for (const UnitMatch& m : matches) {
        ids[m.later] = lastIds_[m.earlier];
        stayed[m.earlier] = true;
    }
    std::size_t fresh = h.units.size();
    for (std::size_t& id : ids)
        if (id == kNew) id = fresh++;

    // The last point's state of each unit ends there where its scenario
    // ends or the unit goes; else the new point's state takes its place.
    for (std::size_t k = 0; k < lastIds_.size(); ++k) {
        HistoryUnit& unit = h.units[lastIds_[k]];
        if (!newScenario && stayed[k]) unit.states.pop_back();
        if (!stayed[k]) unit.goneIn = p;
    }
    const std::vector<PointUnit>& units = next->units;
    for (std::size_t k = 0; k < units.size(); ++k) {
        if (ids[k] == h.units.size()) {
            const RosterUnit listed = units[k].Unit(*next->unitTexts);
            HistoryUnit unit;
            unit.id = ids[k];
            unit.unitClass = listed.unitClass;
            unit.classHeader = listed.classHeader;
            unit.firstScenario = p;
            h.units.push_back(std::move(unit));
        }
        HistoryUnit& unit = h.units[ids[k]];
        if (const auto name = units[k].OwnName(*next->unitTexts)) unit.name = name;
        unit.states.push_back({p, units[k].Unit(*next->unitTexts)});
    }
    for (std::size_t id : lastIds_) BestOf(h.units[id]);
    for (std::size_t id : ids) BestOf(h.units[id]);

    if (newScenario) {
        h.scenarios.back().outcome = OutcomeBetween(last.standing.tally, next->standing.tally);
        beforeLast_ = last.standing;
        HistoryScenario scenario = ScenarioOf(next->standing, &*beforeLast_, &h.scenarios.back(), units.size());
        h.scenarios.push_back(std::move(scenario));
    } else {
        const HistoryScenario* previous = h.scenarios.size() > 1 ? &h.scenarios[h.scenarios.size() - 2] : nullptr;
        h.scenarios.back() = ScenarioOf(next->standing, beforeLast_ ? &*beforeLast_ : nullptr, previous, units.size());
    }
    h.points = points_.size() + 1;
    h.campaign = next->standing.campaignFile;
    if (next->texts && std::ranges::find(h.texts, next->texts) == h.texts.end()) h.texts.push_back(next->texts);
    Finish(h, *next);

    lastIds_ = std::move(ids);
    points_.push_back(std::move(next));
    matches_.push_back(std::move(matches));
}

std::vector<PlayedScenario> PlayedPath(const History& history) {
    std::vector<PlayedScenario> path;
    for (const HistoryScenario& s : history.scenarios) {
        PlayedScenario step;
        step.index = static_cast<std::uint16_t>(s.index);  // the campaign state's u16
        step.place = s.place;
        if (s.outcome) {
            for (Outcome o : {Outcome::BV, Outcome::V, Outcome::TV, Outcome::Ls})
                // The tally "L" counts the outcome "Ls".
                if (OutcomeLabel(o) == *s.outcome || (o == Outcome::Ls && *s.outcome == "L")) step.outcome = o;
        }
        path.push_back(step);
    }
    return path;
}

History ConvertTexts(const History& history, const TextConverter& convert) {
    History out = history;
    auto store = std::make_shared<TextStore>();
    // A unit's states view the same texts scenario after scenario: each text,
    // known by where it is, is converted once.
    struct Where {
        std::size_t operator()(std::string_view t) const {
            return std::hash<const void*>{}(t.data()) ^ std::hash<std::size_t>{}(t.size());
        }
    };
    struct Same {
        bool operator()(std::string_view a, std::string_view b) const {
            return a.data() == b.data() && a.size() == b.size();
        }
    };
    std::unordered_map<std::string_view, std::string_view, Where, Same> converted;
    const auto once = [&](std::string_view text) {
        auto [at, added] = converted.try_emplace(text);
        if (added) at->second = store->Add(convert(text));
        return at->second;
    };
    for (HistoryScenario& s : out.scenarios) s.title = convert(s.title);
    // A text a unit's state views where its state before viewed it is
    // converted as it was there, without looking it up.
    const auto same = [](std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); };
    for (std::size_t i = 0; i < out.units.size(); ++i) {
        HistoryUnit& u = out.units[i];
        if (u.name) u.name = once(*u.name);
        const std::vector<UnitState>& was = history.units[i].states;
        for (std::size_t k = 0; k < u.states.size(); ++k) {
            const RosterUnit& from = was[k].unit;
            RosterUnit& to = u.states[k].unit;
            const RosterUnit* fromBefore = k > 0 ? &was[k - 1].unit : nullptr;
            const RosterUnit* toBefore = k > 0 ? &u.states[k - 1].unit : nullptr;
            const auto each = [&](std::optional<std::string_view> RosterUnit::* text) {
                const std::optional<std::string_view>& original = from.*text;
                if (!original) return;
                if (fromBefore != nullptr && fromBefore->*text && same(*(fromBefore->*text), *original))
                    to.*text = toBefore->*text;
                else
                    to.*text = once(*original);
            };
            to.equipment = fromBefore != nullptr && same(fromBefore->equipment, from.equipment) ? toBefore->equipment
                                                                                                : once(from.equipment);
            each(&RosterUnit::ownName);
            each(&RosterUnit::transport);
            each(&RosterUnit::ability);
            each(&RosterUnit::nation);
        }
    }
    out.texts = {std::move(store)};
    if (history.map) out.map = std::make_shared<CampaignMap>(ConvertTexts(*history.map, convert));
    return out;
}

}  // namespace rostermark

namespace rostermark {

std::vector<std::string> HistoryNotes(const History& history, const Words& tr) {
    std::vector<std::string> notes;
    if (history.points == 1 && !history.keptFrom)
        notes.push_back(tr(kOneSaveNote));
    else
        notes.push_back(tr.Count("{count} scenario", "{count} scenarios", history.scenarios.size()) + ", " +
                        tr.Count("{count} save", "{count} saves", history.points));
    if (const std::optional<KeptFrom>& kept = history.keptFrom) {
        if (kept->count == 0)
            notes.push_back(Fill(tr("no other save of this campaign in {folder}"), {{"folder", kept->folder}}));
        else
            notes.push_back(Fill(tr.Count("{count} save kept from {folder}", "{count} saves kept from {folder}", kept->count),
                                 {{"folder", kept->folder}}));
    }
    return notes;
}

}  // namespace rostermark
