#include "report/comparison.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/ascii.hpp"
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

// What the matching looks at of each unit.
std::vector<MatchUnit> MatchUnitsOf(const std::vector<const RosterUnit*>& units) {
    std::vector<MatchUnit> match;
    match.reserve(units.size());
    for (const RosterUnit* u : units)
        match.push_back({u->slot, u->unitClass, u->equipmentId, u->experience, u->killCounters, u->ownName});
    return match;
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

std::array<std::int32_t, 8> CountDifferences(const std::array<std::int32_t, 8>& after,
                                             const std::array<std::int32_t, 8>& before) {
    std::array<std::int32_t, 8> d{};
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(after[i]) -
                                         static_cast<std::uint32_t>(before[i]));
    return d;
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

std::vector<const RosterUnit*> ListedUnits(const Roster& roster) {
    std::vector<const RosterUnit*> units;
    units.reserve(roster.unitCount());
    for (const ClassBlock& block : roster.classes)
        for (const RosterUnit& u : block.units) units.push_back(&u);
    return units;
}

std::vector<UnitMatch> MatchRosters(const Roster& earlier, const Roster& later) {
    return MatchUnits(MatchUnitsOf(ListedUnits(earlier)), MatchUnitsOf(ListedUnits(later)));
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

CampaignProgress ProgressOf(const Standing& s) {
    return {long{s.tally.bv} + s.tally.v + s.tally.tv + s.tally.l, s.turn};
}

Comparison CompareRosters(const Roster& earlier, const Roster& later) {
    const Standing& was = earlier.standing;
    const Standing& now = later.standing;
    if (!EqualIgnoringAsciiCase(was.campaignFile, now.campaignFile))
        throw GameError(was.source, "belongs to the campaign \"" + was.campaignFile + "\", not to \"" +
                                        now.campaignFile + "\" of " + now.source);
    for (const Roster* r : {&earlier, &later})
        if (r->titleFailure) throw *r->titleFailure;

    Comparison c;
    c.texts = {earlier.texts, later.texts};
    c.before = was;
    c.after = now;
    c.killedSince = CountDifferences(now.kills, was.kills);
    c.lostSince = CountDifferences(now.losses, was.losses);
    const auto tallyBefore = TallyCounts(was.tally);
    c.tallySince = TallyCounts(now.tally);
    for (std::size_t k = 0; k < c.tallySince.size(); ++k) c.tallySince[k].count -= tallyBefore[k].count;

    const std::vector<const RosterUnit*> before = ListedUnits(earlier);
    const std::vector<const RosterUnit*> after = ListedUnits(later);
    std::vector<bool> earlierMatched(before.size(), false);
    std::vector<bool> laterMatched(after.size(), false);
    for (const UnitMatch& m : MatchUnits(MatchUnitsOf(before), MatchUnitsOf(after))) {
        earlierMatched[m.earlier] = laterMatched[m.later] = true;
        const RosterUnit& was = *before[m.earlier];
        const RosterUnit& now = *after[m.later];
        std::vector<UnitField> fields = ChangedFields(was, now);
        (fields.empty() ? c.unchanged : c.changed).push_back({was, now, std::move(fields)});
    }
    for (std::size_t l = 0; l < after.size(); ++l)
        if (!laterMatched[l]) c.joined.push_back(*after[l]);
    for (std::size_t e = 0; e < before.size(); ++e)
        if (!earlierMatched[e]) c.gone.push_back(*before[e]);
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
