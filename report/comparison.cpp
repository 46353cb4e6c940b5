/*
 * Pairs the units of two rosters and sorts pairs and leftovers into a Comparison. The units are
 * reduced to what the rules look at, packed into one MatchSide per roster and matched in three
 * passes; each pass takes only units still free, so the order of the passes decides the result.
 * Matches are indexes, which mean something only against unit lists in the order the sides were
 * made from. Own names are held as views, so their texts must outlive the sides.
 */
#include "report/comparison.hpp"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

using Unit = MatchSide::Unit;

// Looks at each counter by itself, not at the sum: going from 3 and 1 to 4 and 0 fails, though the
// total is the same. Equal counters pass.
bool NoCounterFell(const Unit& earlier, const Unit& later) {
    for (std::size_t c = 0; c < earlier.kills.size(); ++c)
        if (later.kills[c] < earlier.kills[c]) return false;
    return true;
}

// Asked by the slot and assignment passes only; a pair found by own name stands whatever the class
// and counters say.
bool CanHaveGrownInto(const Unit& earlier, const Unit& later) {
    return earlier.unitClass == later.unitClass && NoCounterFell(earlier, later);
}

// What the matching looks at of each unit.
std::vector<MatchUnit> MatchUnitsOf(const std::vector<const RosterUnit*>& units) {
    // No unit is skipped, so an index into the result is also an index into `units`.
    std::vector<MatchUnit> match;
    match.reserve(units.size());
    for (const RosterUnit* u : units)
        match.push_back({u->slot, u->unitClass, u->equipmentId, u->experience, u->killCounters, u->ownName});
    return match;
}

// Equipment and transport are compared by id, not by their text. The result keeps the order of
// kUnitFields, which is the order the reports tell the changes in.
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

// Subtracting as unsigned makes an overflow wrap, where signed subtraction would be undefined:
// from 2147483647 to -2147483648 the difference is 1.
std::array<std::int32_t, 8> CountDifferences(const std::array<std::int32_t, 8>& after,
                                             const std::array<std::int32_t, 8>& before) {
    std::array<std::int32_t, 8> d{};
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(after[i]) -
                                         static_cast<std::uint32_t>(before[i]));
    return d;
}

}  // namespace

MatchSide::MatchSide(const std::vector<MatchUnit>& matched) {
    units.reserve(matched.size());
    std::vector<Name> names;
    for (std::size_t k = 0; k < matched.size(); ++k) {
        const MatchUnit& u = matched[k];
        // Slots, classes and ids are those of the game's tables, far below these bounds.
        units.push_back({static_cast<std::uint32_t>(u.slot), static_cast<std::int32_t>(u.experience), u.kills,
                         u.equipId, static_cast<std::uint8_t>(u.unitClass)});
        if (u.ownName) names.push_back({*u.ownName, k});
    }
    // Brings equal names together for the loop below and gives uniqueNames the order that the
    // first pass of MatchUnits walks in.
    std::ranges::sort(names, {}, &Name::text);
    uniqueNames.reserve(names.size());
    // i to j spans one run of equal names, and only a run of one is kept. For A, B, B, C, the runs
    // are 0 to 1, 1 to 3 and 3 to 4, so A and C stay and both B are dropped.
    for (std::size_t i = 0; i < names.size();) {
        std::size_t j = i + 1;
        while (j < names.size() && names[j].text == names[i].text) ++j;
        if (j == i + 1) uniqueNames.push_back(names[i]);
        i = j;
    }
}

std::vector<UnitMatch> MatchUnits(const std::vector<MatchUnit>& earlier,
                                  const std::vector<MatchUnit>& later) {
    return MatchUnits(MatchSide(earlier), MatchSide(later));
}

std::vector<UnitMatch> MatchUnits(const MatchSide& earlierSide, const MatchSide& laterSide) {
    const std::vector<Unit>& earlier = earlierSide.units;
    const std::vector<Unit>& later = laterSide.units;
    constexpr std::size_t kFree = static_cast<std::size_t>(-1);
    std::vector<std::size_t> partnerOfEarlier(earlier.size(), kFree);
    std::vector<std::size_t> partnerOfLater(later.size(), kFree);
    std::vector<UnitMatch> matches;
    // Marks both sides at once; the later passes rely on these marks to keep a unit out of a
    // second pair.
    auto pair = [&](std::size_t e, std::size_t l, MatchRule rule) {
        partnerOfEarlier[e] = l;
        partnerOfLater[l] = e;
        matches.push_back({static_cast<std::uint32_t>(e), static_cast<std::uint32_t>(l), rule});
    };

    // 1. Own names that occur once on each side: both lists in name order.
    const auto& earlierNames = earlierSide.uniqueNames;
    const auto& laterNames = laterSide.uniqueNames;
    // The side with the smaller name moves on, as that name can no longer turn up on the other
    // side. With A, C against B, C, first A and then B is passed over, and the two C are paired.
    for (std::size_t i = 0, j = 0; i < earlierNames.size() && j < laterNames.size();) {
        if (earlierNames[i].text < laterNames[j].text) {
            ++i;
        } else if (laterNames[j].text < earlierNames[i].text) {
            ++j;
        } else {
            pair(earlierNames[i].unit, laterNames[j].unit, MatchRule::OwnName);
            ++i;
            ++j;
        }
    }

    // 2. The same slot, where the later record can have grown out of the earlier.
    std::size_t slots = 0;
    // Covers the highest earlier slot, units already paired included; a later unit beyond it has
    // no counterpart and is skipped below.
    for (const Unit& u : earlier) slots = std::max<std::size_t>(slots, u.slot + 1);
    std::vector<std::size_t> earlierAtSlot(slots, kFree);
    for (std::size_t e = earlier.size(); e-- > 0;)  // the first of a slot, should one come twice
        if (partnerOfEarlier[e] == kFree) earlierAtSlot[earlier[e].slot] = e;
    for (std::size_t l = 0; l < later.size(); ++l) {
        if (partnerOfLater[l] != kFree || later[l].slot >= slots) continue;
        const std::size_t e = earlierAtSlot[later[l].slot];
        // The second test matters when two later units share a slot: the first may have taken the
        // earlier unit already.
        if (e == kFree || partnerOfEarlier[e] != kFree) continue;
        // When this fails, both units stay free for the third pass.
        if (CanHaveGrownInto(earlier[e], later[l])) pair(e, l, MatchRule::Slot);
    }

    // 3. The best remaining pairs within a class, best first.
    using Key = std::tuple<bool, int, std::size_t, std::size_t, std::size_t, std::size_t>;
    std::vector<Key> candidates;
    for (std::size_t e = 0; e < earlier.size(); ++e) {
        if (partnerOfEarlier[e] != kFree) continue;
        for (std::size_t l = 0; l < later.size(); ++l) {
            if (partnerOfLater[l] != kFree || !CanHaveGrownInto(earlier[e], later[l])) continue;
            // Tuples compare from the left and false comes before true, so the same equipment with
            // a change of 50 goes ahead of other equipment with a change of 0. The closing indexes
            // leave no two keys equal, so the sorted order is fully determined.
            candidates.emplace_back(earlier[e].equipId != later[l].equipId,
                                    std::abs(later[l].experience - earlier[e].experience),
                                    earlier[e].slot, later[l].slot, e, l);
        }
    }
    std::ranges::sort(candidates);
    // Takes the best single pair first, not the smallest total. With the same equipment,
    // experience 100 and 130 earlier and 120 and 200 later, 130 goes to 120 with a change of 10,
    // and 100 is left with 200.
    for (const auto& [otherEquipment, experienceChange, earlierSlot, laterSlot, e, l] : candidates)
        if (partnerOfEarlier[e] == kFree && partnerOfLater[l] == kFree)
            pair(e, l, MatchRule::Assignment);

    // The passes added their pairs one after another; CompareRosters needs them by later index to
    // list changes in the later report's order.
    std::ranges::sort(matches, {}, &UnitMatch::later);
    return matches;
}

// The pointers lead into the roster's own blocks, so it must outlive them and its unit lists must
// not change meanwhile.
std::vector<const RosterUnit*> ListedUnits(const Roster& roster) {
    std::vector<const RosterUnit*> units;
    units.reserve(roster.unitCount());
    for (const ClassBlock& block : roster.classes)
        for (const RosterUnit& u : block.units) units.push_back(&u);
    return units;
}

MatchSide MatchSideOf(const Roster& roster) { return MatchSide(MatchUnitsOf(ListedUnits(roster))); }

std::vector<UnitMatch> MatchRosters(const Roster& earlier, const Roster& later) {
    return MatchUnits(MatchSideOf(earlier), MatchSideOf(later));
}

Progress ProgressOf(const Standing& s) {
    // Starting from a long makes the whole sum run in long.
    return {long{s.tally.bv} + s.tally.v + s.tally.tv + s.tally.l, s.scenarioIndex, s.turn};
}

Comparison CompareRosters(const Roster& earlier, const Roster& later) {
    const Standing& was = earlier.standing;
    const Standing& now = later.standing;
    if (!EqualIgnoringAsciiCase(was.campaignFile, now.campaignFile))
        throw GameError(was.source, Said{TrMark("belongs to the campaign \"{campaign}\", not to \"{wanted}\" of {file}"),
                                         {{"campaign", was.campaignFile},
                                          {"wanted", now.campaignFile},
                                          {"file", now.source}}});
    // A roster can carry this failure without raising it; the comparison needs both titles, so it
    // is raised here, the earlier save's first.
    for (const Roster* r : {&earlier, &later})
        if (r->titleFailure) throw *r->titleFailure;

    Comparison c;
    // Sharing the stores keeps the texts of the copied units alive after both rosters are gone.
    c.texts = {earlier.texts, later.texts};
    c.before = was;
    c.after = now;
    c.killedSince = CountDifferences(now.kills, was.kills);
    c.lostSince = CountDifferences(now.losses, was.losses);
    // Both arrays hold the tallies in the same order, so the earlier counts are taken off by
    // position.
    const auto tallyBefore = TallyCounts(was.tally);
    c.tallySince = TallyCounts(now.tally);
    for (std::size_t k = 0; k < c.tallySince.size(); ++k) c.tallySince[k].count -= tallyBefore[k].count;

    const std::vector<const RosterUnit*> before = ListedUnits(earlier);
    const std::vector<const RosterUnit*> after = ListedUnits(later);
    std::vector<bool> earlierMatched(before.size(), false);
    std::vector<bool> laterMatched(after.size(), false);
    for (const UnitMatch& m : MatchUnits(MatchUnitsOf(before), MatchUnitsOf(after))) {
        earlierMatched[m.earlier] = laterMatched[m.later] = true;
        // From here to the end of the loop, was and now are units and hide the standings of the
        // same names.
        const RosterUnit& was = *before[m.earlier];
        const RosterUnit& now = *after[m.later];
        // Whether fields is empty picks the list before the move into the new entry empties it.
        std::vector<UnitField> fields = ChangedFields(was, now);
        (fields.empty() ? c.unchanged : c.changed).push_back({was, now, std::move(fields)});
    }
    // Going by index keeps the leftovers in the order of their own report.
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
    // Drops the old stores, so every unit in the four lists must view the new one by now; a list
    // left out above would keep views into texts that `out` no longer holds.
    out.texts = {std::move(store)};
    return out;
}

}  // namespace rostermark
