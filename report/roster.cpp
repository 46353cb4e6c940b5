/*
 * Turns a loaded game into a Roster: the units grouped in class blocks, the army value, and what
 * the map, the turns and each outcome are worth. BuildRoster runs BuildInto, which takes the order
 * of the units from SortedUnitOrder, fills the blocks in one pass, then adds the campaign facts.
 * Unit texts are views, so the roster's TextStore has to hold both the added texts and the game
 * tables. A name or nation that cannot be read is kept in `failures` until RaiseShownFailure is
 * asked about the shown columns, while other failed lookups end the build. ConvertTexts makes a
 * converted copy of a finished roster.
 */
#include "report/roster.hpp"

#include <string>

#include "gamedata/game_data.hpp"
#include "report/campaign_map.hpp"
#include "platform/error.hpp"
#include "report/exchange_order.hpp"
#include "report/labels.hpp"
#include "report/scenario_names.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

Said UnitWhere(std::size_t slot) { return Said{TrMark("unit {slot}"), {{"slot", std::to_string(slot)}}}; }

// Checks the id before it indexes the table. `what` is a message pattern with an {id} placeholder,
// and `slot` only serves to name the unit in the error.
const TEquipRecord& Equipment(const GameData& game, std::uint16_t id, std::size_t slot,
                              const char* what) {
    if (id >= kEquipSlots)
        throw GameError(UnitWhere(slot), Said{what, {{"id", std::to_string(id)}}});
    return game.tables->EquipTable[id];
}

// The lookups of one listed unit, in the order the report has always made
// them, so that the first one to fail is the one its detail names. A lookup
// of the name or nation column that fails is kept in `failures`.
RosterUnit UnitOf(const GameData& game, const TUnitRecord& u, std::size_t slot, TextStore& texts,
                  std::vector<ColumnFailure>& failures) {
    const TextList& names = game.tables->EquipNames;
    RosterUnit unit;
    unit.slot = slot;
    if (u.hasOwnName()) {
        try {
            unit.ownName = texts.Add(game.Save.OwnName(u));
        } catch (const GameError& e) {
            failures.push_back({ColumnFailure::Column::Name, e});
        }
    }
    // The equipment id is used unchecked here because ExchangeKeys, run earlier through
    // SortedUnitOrder, has already thrown for one outside the table.
    unit.equipment = names.Line(u.equipId());  // the tables live as long as `texts`
    unit.equipmentId = u.equipId();
    // Transport id 0 means no transport, and `transport` then stays unset.
    if (u.transportId() != 0) {
        // Called for its range check alone; the record is not used. BuildInto relies on this check
        // when it later adds the transport's cost.
        Equipment(game, u.transportId(), slot, TrMark("transport id {id} is outside the equipment table"));
        unit.transport = names.Line(u.transportId());
        unit.transportId = u.transportId();
    }
    unit.bars = u.bars();
    unit.experience = u.experience();
    if (u.leader() != 0) unit.ability = Ability(game.Save.LeaderAbility(u.leader()));  // a fixed label
    try {
        unit.nation = NationName(game.tables->NationNames, game.tables->EquipTable[u.equipId()].nationMask());
    } catch (const GameError& e) {
        failures.push_back({ColumnFailure::Column::Nation, e});
    }
    unit.strength = u.strength();
    for (std::size_t c = 0; c < unit.killCounters.size(); ++c) unit.killCounters[c] = u.kills(c);
    unit.kills = u.killSum();
    // Among marked units, experience 0 selects the mark that MarkText shows as "***"; others get
    // "*".
    if (u.isMarked()) unit.mark = u.experience() == 0 ? Mark::Inexperienced : Mark::Original;
    return unit;
}

// Where the saved game stands, but for the title and the army value.
Standing StandingOf(const SavedGame& save) {
    const TCampaignState& state = save.campaignState;
    Standing s;
    s.source = save.source;
    s.campaignFile = state.campaignFile();
    s.scenarioIndex = state.scenarioIndex();
    s.turn = save.currentTurn;
    s.prestige = save.currentPrestige;
    s.kills = save.kills;
    s.losses = save.losses;
    s.tally = {save.bvTally, save.vTally, save.tvTally, save.lTally};
    return s;
}

struct OutcomeLabel {
    Outcome outcome;
    std::string_view label;
};
// The position here is also the index into roster.outcomes. AddCampaignFacts counts on TV being at
// 2 and Ls at 3 when it fills the turn figures, so reordering needs a change there too.
constexpr std::array<OutcomeLabel, 4> kOutcomeLabels = {
    {{Outcome::BV, "BV"}, {Outcome::V, "V"}, {Outcome::TV, "TV"}, {Outcome::Ls, "Ls"}}};

// The campaign facts around the list: what the map and the turns are worth
// and what each outcome leads to.
void AddCampaignFacts(const GameData& game, Roster& roster) {
    const SavedGame& save = game.Save;
    const TCampaignState& state = save.campaignState;

    const MapPrestige map = ComputeMapPrestige(save);
    roster.standing.scenarioTitle = state.scenarioNames(state.scenarioIndex());
    // Scaling is applied to the sum of the map, not to each hex, so the division truncates once.
    roster.vhPrestige = Scaled(map.vhPrestige, save.prestigePercentage);
    roster.allHexPrestige = Scaled(map.allHexPrestige, save.prestigePercentage);

    const TScenarioRecord current = game.Campaign->Record(state.scenarioIndex());
    for (std::size_t k = 0; k < kOutcomeLabels.size(); ++k) {
        OutcomeRow& row = roster.outcomes[k];
        const Outcome outcome = kOutcomeLabels[k].outcome;
        row.label = kOutcomeLabels[k].label;
        row.figure = current.OutcomeValue(outcome);
        // `n` is either a code for a win or a loss or the index of a scenario, so KindOfNext must
        // sort it out before it is used as an index.
        const std::uint16_t n = FollowOutcome(*game.Campaign, state.scenarioIndex(), outcome, state).next;
        const NextKind kind = KindOfNext(n);
        if (kind == NextKind::Loss) {
            row.next.kind = FollowingScenario::Kind::Loss;
        } else if (kind == NextKind::Win) {
            row.next.kind = FollowingScenario::Kind::Win;
        } else {
            // A scenario, or an index outside the records, which Record raises for.
            row.next.kind = FollowingScenario::Kind::Scenario;
            row.next.index = n;
            row.next.cap = game.Campaign->Record(n).cap();
            row.next.title = game.Titles.Title(n);
            // The title has to be set first, since it is passed on to ScenarioName.
            row.next.name = ScenarioName(state.scenarioNames(n), row.next.title);
        }
    }
    // The loss row has no turn limit of its own: it repeats the TV row's figure.
    const std::array<int, 3> limits = {save.bvTurnLimit, save.vTurnLimit, save.tvTurnLimit};
    for (std::size_t k = 0; k < 3; ++k) roster.outcomes[k].turnPrestige = TurnPrestige(save, limits[k]);
    roster.outcomes[3].turnPrestige = roster.outcomes[2].turnPrestige;
}

// Fills the caller's roster rather than returning one, so that the failures gathered so far are
// still at hand in BuildRoster when a later lookup throws.
void BuildInto(const GameData& game, Roster& roster) {
    auto texts = std::make_shared<TextStore>();
    // Equipment names are views into the tables, so the store holds on to them for as long as the
    // roster lives.
    texts->Keep(game.tables);
    roster.texts = texts;
    roster.standing = StandingOf(game.Save);
    roster.campaign = game.Campaign;
    std::uint32_t armyValue = 0;  // wraps like the game's 32-bit sum
    int previousClass = -1;       // no class byte equals it
    const std::vector<std::size_t> order = SortedUnitOrder(game);
    const EquipmentTable& equipment = game.tables->EquipTable;
    const auto classOf = [&](std::size_t slot) {
        return equipment[game.Save.unitTable[slot].equipId()].unitClass();
    };
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t slot = order[k];
        const TUnitRecord& u = game.Save.unitTable[slot];
        // Skipped before a class block is opened, so a class whose units are all left out gets no
        // block.
        if (u.isLeftOut()) continue;
        const int cls = classOf(slot);
        if (cls != previousClass) {
            roster.classes.push_back({cls, ClassHeader(ClassOrder[static_cast<std::size_t>(cls)]), {}});
            previousClass = cls;
            // A class's units follow each other in the order: room for them all at once.
            std::size_t listed = 0;
            // Counts from the class's first listed unit to the end of its run; left-out units do
            // not end the run. With classes 3, 3, 3, 5 and the second unit left out, room is made
            // for 2.
            for (std::size_t m = k; m < order.size() && classOf(order[m]) == cls; ++m)
                listed += game.Save.unitTable[order[m]].isLeftOut() ? 0 : 1;
            roster.classes.back().units.reserve(listed);
        }
        RosterUnit unit = UnitOf(game, u, slot, *texts, roster.failures);
        unit.unitClass = cls;
        unit.classHeader = roster.classes.back().header;
        // Marked units add nothing to the army value. An unmarked one with equipment cost 10 and
        // transport cost 4 adds 14 * 12 = 168.
        if (!u.isMarked()) {
            std::uint32_t cost = equipment[u.equipId()].cost();
            if (u.transportId() != 0) cost += equipment[u.transportId()].cost();
            armyValue += cost * 12u;
        }
        roster.classes.back().units.push_back(std::move(unit));
    }
    // The wrapped sum is read as signed, so a total of 0xFFFFFFFF becomes -1.
    roster.standing.armyValue = static_cast<std::int32_t>(armyValue);
    if (!roster.noCoreUnits()) {
        AddCampaignFacts(game, roster);
        return;
    }
    // No report needs the title; a comparison with this save does.
    const TCampaignState& state = game.Save.campaignState;
    // A failure here is kept in the roster instead of ending the build.
    try {
        roster.standing.scenarioTitle = state.scenarioNames(state.scenarioIndex());
    } catch (const GameError& e) {
        roster.titleFailure = e;
    }
}

}  // namespace

// Throws the first kept failure whose column is shown, and returns normally if there is none.
// Failures stand in list order, a unit's name before its nation.
void RaiseShownFailure(const std::vector<ColumnFailure>& failures, Columns shown) {
    for (const ColumnFailure& f : failures)
        if (f.ShownIn(shown)) throw f.error;
}

std::string_view MarkText(Mark mark) {
    switch (mark) {
        case Mark::Original: return "*";
        case Mark::Inexperienced: return "***";
        case Mark::None: break;
    }
    return "";
}

std::string_view NextText(const FollowingScenario& next) {
    switch (next.kind) {
        case FollowingScenario::Kind::Scenario: return next.name;
        case FollowingScenario::Kind::Win: return TrMark("Win");
        case FollowingScenario::Kind::Loss: break;
    }
    return TrMark("Loss");
}

// The fourth label is "L" here, unlike the "Ls" of the outcome rows.
std::array<TallyCount, 4> TallyCounts(const Tallies& t) {
    return {{{"BV", t.bv}, {"V", t.v}, {"TV", t.tv}, {"L", t.l}}};
}

std::size_t Roster::unitCount() const {
    std::size_t n = 0;
    for (const ClassBlock& block : classes) n += block.units.size();
    return n;
}

// One key per unit, at the index of its slot. Each equipment id and class is checked here, before
// any other code of the build indexes a table with them.
std::vector<std::uint32_t> ExchangeKeys(const GameData& game) {
    const std::size_t n = game.Save.unitCount;
    // Ranks are one-to-one with classes, so "rank above, or same class and
    // equipment id above" is exactly "rank:id key above".
    std::vector<std::uint32_t> keys(n);
    for (std::size_t k = 0; k < n; ++k) {
        const TUnitRecord& u = game.Save.unitTable[k];
        std::uint8_t cls =
            Equipment(game, u.equipId(), k, TrMark("equipment id {id} is outside the equipment table")).unitClass();
        // Must come before ClassOrder is indexed with the class.
        if (cls > kLastUnitClass)
            throw GameError(UnitWhere(k),
                            Said{TrMark("class {class} of equipment {id} is outside the class table (0 to 22)"),
                                 {{"class", std::to_string(cls)}, {"id", std::to_string(u.equipId())}}});
        // The rank fills the high 16 bits and the id the low 16: rank 2 with id 5 gives 131077.
        // Even rank 2 with id 65535 (196607) stays below rank 3 with id 0 (196608).
        keys[k] = std::uint32_t{ClassOrder[cls]} << 16 | u.equipId();
    }
    return keys;
}

std::vector<std::size_t> SortedUnitOrder(const GameData& game) { return ExchangeOrder(ExchangeKeys(game)); }

Roster BuildRoster(const GameData& game) {
    Roster roster;
    try {
        BuildInto(game, roster);
    } catch (const RosterError&) {
        // Passed on as it is, so that it is not wrapped a second time by the handler below.
        throw;
    } catch (const GameError& e) {
        throw RosterError(e, std::move(roster.failures));
    }
    return roster;
}

// The loaded game is gone once this returns; the roster keeps the tables and the campaign it needs
// itself.
Roster ReadRoster(const GameFiles& folder, GameFile& save, const TextDecoder* names) {
    return BuildRoster(*LoadGame(folder, save, names));
}

Roster ReadRoster(SaveLoader& loader, GameFile& save) { return BuildRoster(*loader.Load(save)); }

Roster ReadRoster(SaveLoader& loader, GameFile& save, std::string_view campaignFile) {
    return BuildRoster(*loader.Load(save, campaignFile));
}

// `map` returns views, so the texts behind them must outlive the result. It is not called for an
// absent text, which stays absent.
RosterUnit MapTexts(const RosterUnit& unit, const std::function<std::string_view(std::string_view)>& map) {
    RosterUnit u = unit;
    auto each = [&](std::optional<std::string_view>& text) {
        if (text) text = map(*text);
    };
    each(u.ownName);
    u.equipment = map(u.equipment);
    each(u.transport);
    each(u.ability);
    each(u.nation);
    return u;
}

// The result is valid only as long as `store`, which owns the converted texts.
RosterUnit ConvertTexts(const RosterUnit& unit, const TextConverter& convert, TextStore& store) {
    return MapTexts(unit, [&](std::string_view text) { return store.Add(convert(text)); });
}

// Works on a copy and leaves `roster` as it was. Converted headers and unit texts live in a fresh
// store, which has to become out.texts because the views point into it.
Roster ConvertTexts(const Roster& roster, const TextConverter& convert) {
    Roster out = roster;
    auto store = std::make_shared<TextStore>();
    for (ClassBlock& block : out.classes) {
        block.header = store->Add(convert(block.header));
        for (RosterUnit& u : block.units) u = ConvertTexts(u, convert, *store);
    }
    out.texts = std::move(store);
    out.standing.scenarioTitle = convert(out.standing.scenarioTitle);
    for (OutcomeRow& row : out.outcomes) {
        row.next.title = convert(row.next.title);
        row.next.name = convert(row.next.name);
    }
    if (roster.campaignMap) out.campaignMap = std::make_shared<CampaignMap>(ConvertTexts(*roster.campaignMap, convert));
    return out;
}

// Multiplies unsigned, so that overflow wraps instead of being undefined. 250 at 75 gives 18750 /
// 100 = 187, and -250 gives -187; 30000000 at 100 wraps to -1294967296 and gives -12949672.
std::int32_t Scaled(std::int32_t x, std::int32_t pct) {
    auto product = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(pct));
    // INT32_MIN / 100 cannot overflow; truncation toward zero is C++'s own.
    return product / 100;
}

// Cells of weight 1 or less count for nothing. A victory hex of the player's side adds 80 to both
// sums, any other cell 40 to `all` only, and a doubling above 1 doubles either. One doubled
// victory hex and one plain cell give 160 and 200.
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

// Adds up the turns after the current one through `limit`: at turn 5 with limit 8, turns 6, 7 and
// 8. A limit already reached gives 0.
std::int32_t TurnPrestige(const SavedGame& save, int limit) {
    std::uint32_t sum = 0;
    // Keeps the index into turnPrestige from going past kLastPrestigeTurn when the limit is later.
    const int last = limit < kLastPrestigeTurn ? limit : kLastPrestigeTurn;
    for (int t = save.currentTurn + 1; t <= last; ++t)
        sum += save.turnPrestige[static_cast<std::size_t>(t)];
    // Scaled once, on the sum: three turns of 5 at 50 percent give 7, where scaling each would
    // give 6.
    return Scaled(static_cast<std::int32_t>(sum), save.prestigePercentage);
}

}  // namespace rostermark
