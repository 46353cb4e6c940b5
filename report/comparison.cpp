#include "report/comparison.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"

namespace rostermark {

namespace {

bool NoCounterFell(const MatchUnit& earlier, const MatchUnit& later) {
    for (std::size_t c = 0; c < earlier.kills.size(); ++c)
        if (later.kills[c] < earlier.kills[c]) return false;
    return true;
}

bool CanHaveGrownInto(const MatchUnit& earlier, const MatchUnit& later) {
    return earlier.unitClass == later.unitClass && NoCounterFell(earlier, later);
}

// Own names that occur exactly once among `units`, with where they occur.
std::map<std::string_view, std::size_t> UniqueNames(const std::vector<MatchUnit>& units) {
    std::map<std::string_view, std::size_t> at;
    std::map<std::string_view, int> count;
    for (std::size_t k = 0; k < units.size(); ++k) {
        if (!units[k].ownName) continue;
        at[*units[k].ownName] = k;
        ++count[*units[k].ownName];
    }
    std::erase_if(at, [&](const auto& entry) { return count[entry.first] != 1; });
    return at;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameCampaignFile(const std::string& a, const std::string& b) {
    return std::ranges::equal(a, b, [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

struct ListedUnit {
    const RosterUnit* unit;
    MatchUnit match;
};

// The roster's units in report order, with what the matching needs of each.
// Own names the roster does not carry are kept in `names`.
std::vector<ListedUnit> ListedUnits(const GameData& game, const Roster& roster, TextStore& names) {
    std::vector<ListedUnit> units;
    for (const ClassBlock& block : roster.classes)
        for (const RosterUnit& u : block.units) {
            const TUnitRecord& record = game.Save.unitTable[u.slot];
            MatchUnit m{u.slot, block.unitClass, u.equipmentId, u.experience, {}, u.ownName};
            for (std::size_t c = 0; c < m.kills.size(); ++c) m.kills[c] = record.kills(c);
            // The name column may not have been asked for; the matching wants
            // the name anyway. A name outside its list matches nothing.
            if (!m.ownName && record.hasOwnName()) {
                try {
                    m.ownName = names.Add(game.Save.OwnName(record));
                } catch (const GameError&) {
                }
            }
            units.push_back({&u, std::move(m)});
        }
    return units;
}

Standing StandingOf(const GameData& game, const Roster& roster) {
    const SavedGame& save = game.Save;
    const TCampaignState& state = save.campaignState;
    Standing s;
    s.scenarioIndex = state.scenarioIndex();
    s.scenarioTitle = state.scenarioNames(state.scenarioIndex());
    s.turn = save.currentTurn;
    s.prestige = save.currentPrestige;
    s.armyValue = roster.armyValue;
    s.kills = save.kills;
    s.losses = save.losses;
    s.tally = {save.bvTally, save.vTally, save.tvTally, save.lTally};
    return s;
}

std::vector<UnitField> ChangedFields(const RosterUnit& a, const RosterUnit& b) {
    std::vector<UnitField> fields;
    for (UnitField f : kUnitFields) {
        bool differs = false;
        switch (f) {
            case UnitField::Equipment: differs = a.equipmentId != b.equipmentId; break;
            case UnitField::Transport: differs = a.transportId != b.transportId; break;
            case UnitField::Bars: differs = a.bars != b.bars; break;
            case UnitField::Experience: differs = a.experience != b.experience; break;
            case UnitField::Strength: differs = a.strength != b.strength; break;
            case UnitField::Kills: differs = a.kills != b.kills; break;
            case UnitField::Ability: differs = a.ability != b.ability; break;
        }
        if (differs) fields.push_back(f);
    }
    return fields;
}

// The unit as the changes tell it: with its own name whether or not the
// report's name column is on.
RosterUnit Told(const ListedUnit& listed) {
    RosterUnit u = *listed.unit;
    u.ownName = listed.match.ownName;
    return u;
}

}  // namespace

std::vector<UnitMatch> MatchUnits(const std::vector<MatchUnit>& earlier,
                                  const std::vector<MatchUnit>& later) {
    constexpr std::size_t kFree = static_cast<std::size_t>(-1);
    std::vector<std::size_t> partnerOfEarlier(earlier.size(), kFree);
    std::vector<std::size_t> partnerOfLater(later.size(), kFree);
    std::vector<UnitMatch> matches;
    auto pair = [&](std::size_t e, std::size_t l, MatchRule rule) {
        partnerOfEarlier[e] = l;
        partnerOfLater[l] = e;
        matches.push_back({e, l, rule});
    };

    // 1. Own names that occur once on each side.
    const auto earlierNames = UniqueNames(earlier);
    for (const auto& [name, l] : UniqueNames(later)) {
        const auto found = earlierNames.find(name);
        if (found != earlierNames.end()) pair(found->second, l, MatchRule::OwnName);
    }

    // 2. The same slot, where the later record can have grown out of the earlier.
    std::map<std::size_t, std::size_t> earlierAtSlot;
    for (std::size_t e = 0; e < earlier.size(); ++e)
        if (partnerOfEarlier[e] == kFree) earlierAtSlot.emplace(earlier[e].slot, e);
    for (std::size_t l = 0; l < later.size(); ++l) {
        if (partnerOfLater[l] != kFree) continue;
        const auto found = earlierAtSlot.find(later[l].slot);
        if (found == earlierAtSlot.end() || partnerOfEarlier[found->second] != kFree) continue;
        if (CanHaveGrownInto(earlier[found->second], later[l])) pair(found->second, l, MatchRule::Slot);
    }

    // 3. The best remaining pairs within a class, best first.
    using Key = std::tuple<bool, int, std::size_t, std::size_t, std::size_t, std::size_t>;
    std::vector<Key> candidates;
    for (std::size_t e = 0; e < earlier.size(); ++e) {
        if (partnerOfEarlier[e] != kFree) continue;
        for (std::size_t l = 0; l < later.size(); ++l) {
            if (partnerOfLater[l] != kFree || !CanHaveGrownInto(earlier[e], later[l])) continue;
            candidates.emplace_back(earlier[e].equipId != later[l].equipId,
                                    std::abs(later[l].experience - earlier[e].experience),
                                    earlier[e].slot, later[l].slot, e, l);
        }
    }
    std::ranges::sort(candidates);
    for (const auto& [otherEquipment, experienceChange, earlierSlot, laterSlot, e, l] : candidates)
        if (partnerOfEarlier[e] == kFree && partnerOfLater[l] == kFree)
            pair(e, l, MatchRule::Assignment);

    std::ranges::sort(matches, {}, &UnitMatch::later);
    return matches;
}

std::string_view FieldName(UnitField field) {
    switch (field) {
        case UnitField::Equipment: return "equipment";
        case UnitField::Transport: return "transport";
        case UnitField::Bars: return "bars";
        case UnitField::Experience: return "experience";
        case UnitField::Strength: return "strength";
        case UnitField::Kills: return "kills";
        case UnitField::Ability: break;
    }
    return "ability";
}

Comparison CompareSaves(const GameData& earlier, const Roster& earlierRoster,
                        const GameData& later, const Roster& laterRoster) {
    const std::string earlierCampaign = earlier.Save.campaignState.campaignFile();
    const std::string laterCampaign = later.Save.campaignState.campaignFile();
    if (!SameCampaignFile(earlierCampaign, laterCampaign))
        throw GameError(earlier.Save.source,
                        "belongs to the campaign \"" + earlierCampaign + "\", not to \"" +
                            laterCampaign + "\" of " + later.Save.source);

    Comparison c;
    auto names = std::make_shared<TextStore>();
    c.texts = {earlierRoster.texts, laterRoster.texts, names};
    c.before = StandingOf(earlier, earlierRoster);
    c.after = StandingOf(later, laterRoster);

    const std::vector<ListedUnit> before = ListedUnits(earlier, earlierRoster, *names);
    const std::vector<ListedUnit> after = ListedUnits(later, laterRoster, *names);
    std::vector<MatchUnit> beforeMatch, afterMatch;
    for (const ListedUnit& u : before) beforeMatch.push_back(u.match);
    for (const ListedUnit& u : after) afterMatch.push_back(u.match);

    std::vector<bool> earlierMatched(before.size(), false);
    std::vector<bool> laterMatched(after.size(), false);
    for (const UnitMatch& m : MatchUnits(beforeMatch, afterMatch)) {
        earlierMatched[m.earlier] = laterMatched[m.later] = true;
        RosterUnit was = Told(before[m.earlier]);
        RosterUnit now = Told(after[m.later]);
        std::vector<UnitField> fields = ChangedFields(was, now);
        (fields.empty() ? c.unchanged : c.changed)
            .push_back({std::move(was), std::move(now), std::move(fields)});
    }
    for (std::size_t l = 0; l < after.size(); ++l)
        if (!laterMatched[l]) c.joined.push_back(Told(after[l]));
    for (std::size_t e = 0; e < before.size(); ++e)
        if (!earlierMatched[e]) c.gone.push_back(Told(before[e]));
    return c;
}

Comparison ConvertTexts(const Comparison& comparison, const TextConverter& convert) {
    Comparison out = comparison;
    auto store = std::make_shared<TextStore>();
    out.before.scenarioTitle = convert(out.before.scenarioTitle);
    out.after.scenarioTitle = convert(out.after.scenarioTitle);
    for (RosterUnit& u : out.joined) u = ConvertTexts(u, convert, *store);
    for (RosterUnit& u : out.gone) u = ConvertTexts(u, convert, *store);
    for (auto* list : {&out.changed, &out.unchanged})
        for (UnitChange& change : *list) {
            change.before = ConvertTexts(change.before, convert, *store);
            change.after = ConvertTexts(change.after, convert, *store);
        }
    out.texts = {std::move(store)};
    return out;
}

}  // namespace rostermark
