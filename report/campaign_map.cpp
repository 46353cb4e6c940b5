/*
 * Builds the graph of a campaign: a depth-first walk from record 0, and then from the saved game's
 * scenario, collects one branch for each outcome and condition. The branches that the saved game's
 * conditions choose are then marked, the scenarios met are listed by index with their titles, and
 * branches that agree in all but the outcome are merged into arrows. Broken arrows are kept and
 * marked with a fault instead of stopping the work. The entry points differ only in whether the
 * game is already loaded or is read here first.
 */
#include "report/campaign_map.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "gamedata/game_data.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/codepage.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "report/scenario_names.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

// A linear search, since the list skips records that are not on the map and so a position is not
// an index. The pointer goes into the scenarios vector and lasts only until that vector changes.
const MapScenario* CampaignMap::Scenario(std::uint16_t index) const {
    for (const MapScenario& s : scenarios)
        if (s.index == index) return &s;
    return nullptr;
}

std::optional<std::string> CampaignName(const CampaignMap& map) {
    const MapScenario* first = map.Scenario(0);
    if (first == nullptr || first->empty) return std::nullopt;
    return first->name;
}

std::string_view OutcomeLabel(Outcome o) {
    switch (o) {
        case Outcome::BV: return "BV";
        case Outcome::V: return "V";
        case Outcome::TV: return "TV";
        case Outcome::Ls: break;
    }
    return "Ls";
}


namespace {

// The order the walk follows, and so the order of a scenario's arrows and of the outcomes joined
// in one arrow.
constexpr Outcome kOutcomes[] = {Outcome::BV, Outcome::V, Outcome::TV, Outcome::Ls};

// One outcome's branch before arrows that go the same way are joined.
struct Branch {
    std::uint16_t from;
    Outcome outcome;
    bool alternative;
    std::uint16_t condition;
    std::uint16_t code;  // the next-scenario code
    ArrowFault fault = ArrowFault::None;
    bool ahead = false;
    bool loop = false;  // back to a scenario still being walked, whatever its other fault
};

// A depth-first walk from the start in outcome order: an arrow to a
// scenario still being walked closes a loop.
class Walk {
public:
    Walk(const CampaignImage& campaign, CampaignMap& map) : campaign_(campaign), map_(map) {}

    // Handles each record at most once, which ends the recursion on campaigns with loops. The
    // index must be below kScenarioSlots, as it is used on state_ unchecked.
    void Visit(std::uint16_t index) {
        if (state_[index] != State::Unseen) return;
        if (IsEmptyRecord(campaign_, index)) {
            state_[index] = State::Empty;
            return;
        }
        // Set before any arrow is followed, so that an arrow back here, even from this same
        // scenario, is seen as a loop. With 0 to 3 and 3 to 0, record 0 is still Walking when the
        // second arrow is met.
        state_[index] = State::Walking;
        const TScenarioRecord record = campaign_.Record(index);
        for (Outcome o : kOutcomes) {
            const TNextChoice c = record.OutcomeNext(o);
            Follow({index, o, false, 0, c.defaultScenario});
            // Condition 0 means there is no alternative; otherwise the outcome yields two
            // branches, the default one first.
            if (c.condition != 0) {
                Branch b{index, o, true, c.condition, c.alternative};
                // Set before Follow, which fills in a fault only where there is none, so this one
                // wins over a loop or an empty target.
                if (c.condition > kLastCondition) b.fault = ArrowFault::UnknownCondition;
                Follow(b);
            }
        }
        state_[index] = State::Done;
    }

    bool Reached(std::uint16_t index) const { return state_[index] == State::Done || state_[index] == State::Walking; }
    bool Empty(std::uint16_t index) const { return state_[index] == State::Empty; }
    std::vector<Branch>& branches() { return branches_; }

private:
    enum class State { Unseen, Walking, Done, Empty };

    void Follow(Branch b) {
        if (KindOfNext(b.code) == NextKind::OutsideRecords) {
            if (b.fault == ArrowFault::None) b.fault = ArrowFault::OutsideRecords;
        } else if (KindOfNext(b.code) == NextKind::Scenario) {
            if (state_[b.code] == State::Unseen) {
                // The position is kept, not a reference, because Visit appends to the same vector
                // and may move its elements. Pushing first also puts this branch ahead of those
                // found below it.
                const std::size_t at = branches_.size();
                branches_.push_back(b);
                Visit(b.code);
                // Whether the target is an empty record is known only once it has been visited.
                if (state_[b.code] == State::Empty && branches_[at].fault == ArrowFault::None)
                    branches_[at].fault = ArrowFault::EmptyRecord;
                return;
            }
            if (state_[b.code] == State::Empty && b.fault == ArrowFault::None) b.fault = ArrowFault::EmptyRecord;
            if (state_[b.code] == State::Walking) {
                // Kept apart from the fault, so a branch with an unknown condition that also goes
                // back is still known as a loop.
                b.loop = true;
                if (b.fault == ArrowFault::None) b.fault = ArrowFault::Loop;
            }
        }
        branches_.push_back(b);
    }

    const CampaignImage& campaign_;
    CampaignMap& map_;
    std::array<State, kScenarioSlots> state_{};
    std::vector<Branch> branches_;
};

MapEnd EndOf(std::uint16_t code) {
    switch (KindOfNext(code)) {
        case NextKind::Win: return {MapEnd::Kind::Win, 0};
        case NextKind::Loss: return {MapEnd::Kind::Loss, 0};
        case NextKind::Scenario: return {MapEnd::Kind::Scenario, code};
        case NextKind::OutsideRecords: break;
    }
    // The code is kept, so arrows to different missing records stay separate.
    return {MapEnd::Kind::Missing, code};
}

}  // namespace

CampaignMap BuildCampaignMap(const CampaignImage& campaign, const TCampaignState& state,
                             const std::function<std::string(std::size_t index)>& title) {
    CampaignMap map;
    map.campaignFile = state.campaignFile();
    map.current = state.scenarioIndex();
    // Guards the casts to 16 bits below as well as the walk's state array.
    map.currentOnMap = map.current < kScenarioSlots;
    Walk walk(campaign, map);
    walk.Visit(0);
    // Does nothing when the first walk already came here; otherwise it adds the current scenario
    // and what can only be reached through it.
    if (map.currentOnMap) walk.Visit(static_cast<std::uint16_t>(map.current));

    // What the saved game's conditions choose for the current scenario, as the report reads it.
    std::vector<Branch>& branches = walk.branches();
    if (map.currentOnMap && walk.Reached(static_cast<std::uint16_t>(map.current))) {
        for (Outcome o : kOutcomes) {
            // Inside the loop, so that a condition that raises for one outcome leaves the others
            // to be marked.
            try {
                const OutcomeNext next = FollowOutcome(campaign, map.current, o, state);
                for (Branch& b : branches)
                    if (b.from == map.current && b.outcome == o && b.alternative == next.alternativeTaken)
                        b.ahead = true;
            } catch (const GameError&) {
                // A condition the saved game cannot have: that branch is marked already.
            }
        }
    }

    for (std::uint16_t i = 0; i < kScenarioSlots; ++i) {
        // An empty record is listed only when an arrow leads to it or the saved game stands on it.
        // An empty record 0 that is neither is left out, which is why CampaignName checks for both
        // a missing and an empty scenario.
        if (walk.Empty(i)) {
            bool reachedByArrow = false;
            for (const Branch& b : branches) reachedByArrow |= b.code == i;
            if (reachedByArrow || i == map.current) map.scenarios.push_back({i, "", false, 0, true, ""});
            continue;
        }
        if (!walk.Reached(i)) continue;
        MapScenario s;
        s.index = i;
        s.cap = campaign.Record(i).cap();
        // A title that cannot be read costs only the title: the scenario stays on the map under
        // its file name.
        try {
            s.title = title(i);
        } catch (const std::exception&) {
            s.titleRead = false;
            s.title = campaign.Record(i).scenarioFile();
        }
        s.name = ScenarioName(state.scenarioNames(i), s.title);
        map.scenarios.push_back(std::move(s));
    }

    // Outcomes that go the same way are one arrow, in the order first met,
    // each scenario's arrows by outcome.
    std::stable_sort(branches.begin(), branches.end(),
                     [](const Branch& a, const Branch& b) { return a.from < b.from; });
    for (const Branch& b : branches) {
        const MapEnd to = EndOf(b.code);
        // Everything but the outcome must agree. If BV and V both go to 4 by default they share
        // one arrow, but a V that reaches 4 by a condition gets its own.
        auto same = std::find_if(map.arrows.begin(), map.arrows.end(), [&](const MapArrow& a) {
            return a.from == b.from && a.to == to && a.alternative == b.alternative &&
                   a.condition == b.condition && a.fault == b.fault && a.ahead == b.ahead && a.loop == b.loop;
        });
        if (same == map.arrows.end()) {
            map.arrows.push_back({b.from, {b.outcome}, b.alternative, b.condition, to, b.fault, b.ahead, b.loop});
        } else if (std::find(same->outcomes.begin(), same->outcomes.end(), b.outcome) == same->outcomes.end()) {
            same->outcomes.push_back(b.outcome);
        }
    }
    return map;
}

CampaignMap MapOfGame(const GameFiles& folder, const GameData& game, const TextDecoder* names) {
    return BuildCampaignMap(*game.Campaign, game.Save.campaignState, [&](std::size_t index) {
        return ScenarioTitle(folder, *game.Campaign, index, names);
    });
}

CampaignMap ReadCampaignMap(const GameFiles& folder, GameFile& save, const TextDecoder* names) {
    auto saved = std::make_unique<SavedGame>();
    ReadSavedGame(save, *saved);
    auto campaign = std::make_unique<CampaignImage>();
    // Needs the saved game read first, since its campaign state and source are passed on to find
    // the campaign file.
    ReadCampaign(folder, saved->campaignState, saved->source, *campaign, names);
    return BuildCampaignMap(*campaign, saved->campaignState, [&](std::size_t index) {
        return ScenarioTitle(folder, *campaign, index, names);
    });
}

CampaignMap ConvertTexts(const CampaignMap& map, const TextConverter& convert) {
    CampaignMap out = map;
    out.campaignFile = convert(map.campaignFile);
    for (MapScenario& s : out.scenarios) {
        s.title = convert(s.title);
        s.name = convert(s.name);
    }
    return out;
}

}  // namespace rostermark
