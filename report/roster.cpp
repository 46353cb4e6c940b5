#include "report/roster.hpp"

#include <algorithm>
#include <string>

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"
#include "report/labels.hpp"

namespace rostermark {

namespace {

std::string UnitWhere(std::size_t slot) { return "unit " + std::to_string(slot); }

const TEquipRecord& Equipment(const GameData& game, std::uint16_t id, std::size_t slot,
                              const char* what) {
    if (id >= kEquipSlots)
        throw GameError(UnitWhere(slot), std::string(what) + " " + std::to_string(id) +
                                             " is outside the equipment table");
    return game.EquipTable[id];
}

// The lookups of one listed unit, in the order the report has always made
// them, so that the first one to fail is the one its detail names.
RosterUnit UnitOf(const GameData& game, Columns columns, const TUnitRecord& u, std::size_t slot) {
    const TextList& names = game.EquipNames;
    RosterUnit unit;
    unit.slot = slot;
    if (columns.name && u.hasOwnName()) unit.ownName = game.Save.OwnName(u);
    unit.equipment = names.Line(u.equipId());
    unit.equipmentId = u.equipId();
    if (u.transportId() != 0) {
        Equipment(game, u.transportId(), slot, "transport id");
        unit.transport = names.Line(u.transportId());
        unit.transportId = u.transportId();
    }
    unit.bars = u.bars();
    unit.experience = u.experience();
    if (u.leader() != 0) unit.ability = std::string(Ability(game.Save.LeaderAbility(u.leader())));
    if (columns.nation) unit.nation = NationName(game.NationNames, game.EquipTable[u.equipId()].nationMask());
    unit.strength = u.strength();
    unit.kills = u.killSum();
    if (u.isMarked()) unit.mark = u.experience() == 0 ? Mark::Inexperienced : Mark::Original;
    return unit;
}

struct OutcomeLabel {
    Outcome outcome;
    std::string_view label;
};
constexpr std::array<OutcomeLabel, 4> kOutcomeLabels = {
    {{Outcome::BV, "BV"}, {Outcome::V, "V"}, {Outcome::TV, "TV"}, {Outcome::Ls, "Ls"}}};

// The campaign facts around the list: where the campaign stands and what
// each outcome leads to.
void AddCampaignFacts(const GameData& game, Roster& roster) {
    const SavedGame& save = game.Save;
    const TCampaignState& state = save.campaignState;

    const MapPrestige map = ComputeMapPrestige(save);
    roster.prestige = save.currentPrestige;
    roster.kills = save.kills;
    roster.losses = save.losses;
    roster.tally = {save.bvTally, save.vTally, save.tvTally, save.lTally};
    roster.scenarioIndex = state.scenarioIndex();
    roster.scenarioTitle = state.scenarioNames(state.scenarioIndex());
    roster.turn = save.currentTurn;
    roster.vhPrestige = Scaled(map.vhPrestige, save.prestigePercentage);
    roster.allHexPrestige = Scaled(map.allHexPrestige, save.prestigePercentage);

    const TScenarioRecord current = game.Campaign.Record(state.scenarioIndex());
    for (std::size_t k = 0; k < kOutcomeLabels.size(); ++k) {
        OutcomeRow& row = roster.outcomes[k];
        row.outcome = kOutcomeLabels[k].outcome;
        row.label = kOutcomeLabels[k].label;
        row.figure = current.OutcomeValue(row.outcome);
        const std::uint16_t n = NextScenario(game.Campaign, state, row.outcome);
        if (n == kEndAsLoss) {
            row.next.kind = FollowingScenario::Kind::Loss;
        } else if (n == kEndAsWin) {
            row.next.kind = FollowingScenario::Kind::Win;
        } else {
            row.next.kind = FollowingScenario::Kind::Scenario;
            row.next.index = n;
            row.next.cap = game.Campaign.Record(n).cap();
            row.next.title = game.Titles.Title(n);
        }
    }
    // The loss row has no turn limit of its own: it repeats the TV row's figure.
    const std::array<int, 3> limits = {save.bvTurnLimit, save.vTurnLimit, save.tvTurnLimit};
    for (std::size_t k = 0; k < 3; ++k) roster.outcomes[k].turnPrestige = TurnPrestige(save, limits[k]);
    roster.outcomes[3].turnPrestige = roster.outcomes[2].turnPrestige;
}

}  // namespace

std::string_view MarkText(Mark mark) {
    switch (mark) {
        case Mark::Original: return "*";
        case Mark::Inexperienced: return "***";
        case Mark::None: break;
    }
    return "";
}

std::size_t Roster::unitCount() const {
    std::size_t n = 0;
    for (const ClassBlock& block : classes) n += block.units.size();
    return n;
}

std::vector<std::size_t> SortedUnitOrder(const GameData& game) {
    const std::size_t n = game.Save.unitCount;
    // Ranks are one-to-one with classes, so "rank above, or same class and
    // equipment id above" is exactly "rank:id key above".
    std::vector<std::uint32_t> keys(n);
    std::vector<std::uint32_t> slots(n);
    for (std::size_t k = 0; k < n; ++k) {
        const TUnitRecord& u = game.Save.unitTable[k];
        std::uint8_t cls = Equipment(game, u.equipId(), k, "equipment id").unitClass();
        if (cls > kLastUnitClass)
            throw GameError(UnitWhere(k), "class " + std::to_string(cls) + " of equipment " +
                                              std::to_string(u.equipId()) +
                                              " is outside the class table (0 to 22)");
        keys[k] = std::uint32_t{ClassOrder[cls]} << 16 | u.equipId();
        slots[k] = static_cast<std::uint32_t>(k);
    }
    // The game's own exchange sort; its order for equal keys is part of the
    // report. For each i, j runs down from the end and swaps whenever the key at
    // j is below the one now at i. The record at i is held in `key`/`slot`
    // meanwhile, and a block of positions whose smallest key is not below it
    // would swap nothing, so it is passed over whole (a loop the compiler turns
    // into vector code).
    constexpr std::size_t kBlock = 16;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::uint32_t key = keys[i];
        std::uint32_t slot = slots[i];
        std::size_t j = n;  // positions j to n - 1 are done
        while (j > i + 1) {
            std::size_t count = 1;
            if (j - (i + 1) >= kBlock) {
                const std::uint32_t* block = keys.data() + (j - kBlock);
                std::uint32_t least = 0xFFFFFFFF;
                for (std::size_t q = 0; q < kBlock; ++q) least = std::min(least, block[q]);
                if (least >= key) {
                    j -= kBlock;
                    continue;
                }
                count = kBlock;
            }
            for (; count > 0; --count) {
                --j;
                if (keys[j] < key) {
                    std::swap(keys[j], key);
                    std::swap(slots[j], slot);
                }
            }
        }
        keys[i] = key;
        slots[i] = slot;
    }
    std::vector<std::size_t> order(slots.begin(), slots.end());
    return order;
}

Roster BuildRoster(const GameData& game, Columns columns) {
    Roster roster;
    roster.columns = columns;
    std::uint32_t armyValue = 0;  // wraps like the game's 32-bit sum
    int previousClass = -1;       // no class byte equals it
    for (std::size_t slot : SortedUnitOrder(game)) {
        const TUnitRecord& u = game.Save.unitTable[slot];
        if (u.isLeftOut()) continue;
        const int cls = game.EquipTable[u.equipId()].unitClass();
        if (cls != previousClass) {
            roster.classes.push_back(
                {cls, std::string(ClassHeader(ClassOrder[static_cast<std::size_t>(cls)])), {}});
            previousClass = cls;
        }
        RosterUnit unit = UnitOf(game, columns, u, slot);
        unit.unitClass = cls;
        if (!u.isMarked()) {
            std::uint32_t cost = game.EquipTable[u.equipId()].cost();
            if (u.transportId() != 0) cost += game.EquipTable[u.transportId()].cost();
            armyValue += cost * 12u;
        }
        roster.classes.back().units.push_back(std::move(unit));
    }
    roster.armyValue = static_cast<std::int32_t>(armyValue);
    if (!roster.noCoreUnits()) AddCampaignFacts(game, roster);
    return roster;
}

RosterUnit ConvertTexts(const RosterUnit& unit,
                        const std::function<std::string(std::string_view)>& convert) {
    RosterUnit u = unit;
    auto each = [&](std::optional<std::string>& text) {
        if (text) *text = convert(*text);
    };
    each(u.ownName);
    u.equipment = convert(u.equipment);
    each(u.transport);
    each(u.ability);
    each(u.nation);
    return u;
}

Roster ConvertTexts(const Roster& roster,
                    const std::function<std::string(std::string_view)>& convert) {
    Roster out = roster;
    for (ClassBlock& block : out.classes) {
        block.header = convert(block.header);
        for (RosterUnit& u : block.units) u = ConvertTexts(u, convert);
    }
    out.scenarioTitle = convert(out.scenarioTitle);
    for (OutcomeRow& row : out.outcomes) row.next.title = convert(row.next.title);
    return out;
}

std::int32_t Scaled(std::int32_t x, std::int32_t pct) {
    auto product = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(pct));
    // INT32_MIN / 100 cannot overflow; truncation toward zero is C++'s own.
    return product / 100;
}

MapPrestige ComputeMapPrestige(const SavedGame& save) {
    std::uint32_t vh = 0, all = 0;
    for (const TMapCell& cell : save.map) {
        if (cell.weight() <= 1) continue;
        std::uint32_t m = 0;
        if (save.playerSide == 0 && cell.victoryForSide0()) m = 80;
        if (save.playerSide == 1 && cell.victoryForSide1()) m = 80;
        std::uint32_t a = m > 0 ? m : 40;
        if (cell.doubling() > 1) {
            m *= 2;
            a *= 2;
        }
        vh += m;
        all += a;
    }
    return {static_cast<std::int32_t>(vh), static_cast<std::int32_t>(all)};
}

std::int32_t TurnPrestige(const SavedGame& save, int limit) {
    std::uint32_t sum = 0;
    const int last = limit < kLastPrestigeTurn ? limit : kLastPrestigeTurn;
    for (int t = save.currentTurn + 1; t <= last; ++t)
        sum += save.turnPrestige[static_cast<std::size_t>(t)];
    return Scaled(static_cast<std::int32_t>(sum), save.prestigePercentage);
}

}  // namespace rostermark
