#pragma once
// What changed between two saves of one campaign: where each stands, the
// prestige and army value, the kills and losses of the period, and the units
// that joined, are gone or changed.
//
// The saved game gives a unit no id that lasts, so units are matched by
// explicit rules, in this order:
//  1. own name: units with a name of their own (from either name list) and
//     the same name text are the same unit, where that name occurs once on
//     each side;
//  2. slot: the same unit-table slot, when the later record can have grown
//     out of the earlier one: same class and none of the eight kill counters
//     lower (experience and bars may fall: a refilled unit loses experience
//     but keeps its kills);
//  3. assignment: among the rest, one to one within a class, only where no
//     kill counter fell, preferring the same equipment, then the smallest
//     change of experience, then the earlier slots;
//  4. what is left is gone (earlier only) or joined (later only).
// Units the report leaves out are left out here too.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/saved_game.hpp"
#include "report/roster.hpp"

namespace rostermark {

// What the matching looks at of one listed unit.
struct MatchUnit {
    std::size_t slot = 0;
    int unitClass = 0;
    std::uint16_t equipId = 0;
    int experience = 0;
    std::array<std::uint8_t, 8> kills{};
    std::optional<std::string_view> ownName;
};

enum class MatchRule : std::uint8_t { OwnName, Slot, Assignment };

// Small, as the history of a long run keeps a pair for every unit of every
// point: a unit table holds at most 1000 units.
struct UnitMatch {
    std::uint32_t earlier = 0;  // index into the earlier units
    std::uint32_t later = 0;    // index into the later units
    MatchRule rule = MatchRule::OwnName;
};

// One side of a matching, made once and matched against any number of
// others: the units, and the own names that occur once among them, in the
// order of the names, with the unit of each.
struct MatchSide {
    // What the rules but the first look at of a unit, packed: a history keeps
    // a side for every snapshot until its run is found.
    struct Unit {
        std::uint32_t slot = 0;
        std::int32_t experience = 0;
        std::array<std::uint8_t, 8> kills{};
        std::uint16_t equipId = 0;
        std::uint8_t unitClass = 0;
    };
    struct Name {
        std::string_view text;
        std::size_t unit = 0;
    };
    std::vector<Unit> units;
    std::vector<Name> uniqueNames;

    explicit MatchSide(const std::vector<MatchUnit>& units);
};

// Pairs the earlier units with the later ones by the rules above; each unit
// is in at most one pair. Sorted by `later`.
std::vector<UnitMatch> MatchUnits(const MatchSide& earlier, const MatchSide& later);
std::vector<UnitMatch> MatchUnits(const std::vector<MatchUnit>& earlier,
                                  const std::vector<MatchUnit>& later);

// A roster's listed units in report order.
std::vector<const RosterUnit*> ListedUnits(const Roster& roster);
// The side of a roster: its ListedUnits, whose indexes the matches give.
MatchSide MatchSideOf(const Roster& roster);
// The pairs of the units of two rosters, as indexes into their ListedUnits.
std::vector<UnitMatch> MatchRosters(const Roster& earlier, const Roster& later);

// What may change on a unit, in the order a change is told.
enum class UnitField { Equipment, Transport, Bars, Experience, Strength, Kills, Ability };
inline constexpr std::array<UnitField, 7> kUnitFields = {
    UnitField::Equipment, UnitField::Transport, UnitField::Bars,   UnitField::Experience,
    UnitField::Strength,  UnitField::Kills,     UnitField::Ability};

struct UnitChange {
    RosterUnit before;
    RosterUnit after;
    std::vector<UnitField> fields;  // what differs; empty for a unit without change
};

struct Comparison {
    // What its units' texts view: the stores of the two rosters compared, or
    // after ConvertTexts one of its own.
    std::vector<std::shared_ptr<const TextStore>> texts;
    Standing before;
    Standing after;
    // The earlier save lay outside a game folder (no game files beside it)
    // and was read with the later save's game files; the changes say so.
    bool earlierWithLaterGame = false;
    // After minus before, wrapping like the game's own 32-bit counts.
    std::array<std::int32_t, 8> killedSince{};
    std::array<std::int32_t, 8> lostSince{};
    std::array<TallyCount, 4> tallySince{};  // BV, V, TV, L
    std::vector<RosterUnit> joined;   // in the later report's order
    std::vector<RosterUnit> gone;     // in the earlier report's order
    std::vector<UnitChange> changed;    // in the later report's order
    std::vector<UnitChange> unchanged;  // found in both without change, in the later report's order
};

// How far a save has come in its campaign (Progress: the same rule as for
// a saved game read).
Progress ProgressOf(const Standing& standing);

// Compares the rosters of two saves. Raises GameError when they belong to
// different campaigns (their campaign files differ, ignoring the case of
// ASCII letters), or when the title of a save without units could not be
// told (see Roster::titleFailure).
Comparison CompareRosters(const Roster& earlier, const Roster& later);

// The comparison with every game text passed through `convert`.
Comparison ConvertTexts(const Comparison& comparison, const TextConverter& convert);

}  // namespace rostermark
