#include "report/roster.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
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
RosterUnit UnitOf(const GameData& game, Columns columns, const TUnitRecord& u, std::size_t slot,
                  TextStore& texts) {
    const TextList& names = game.EquipNames;
    RosterUnit unit;
    unit.slot = slot;
    if (columns.name && u.hasOwnName()) unit.ownName = texts.Add(game.Save.OwnName(u));
    unit.equipment = texts.Add(names.Line(u.equipId()));
    unit.equipmentId = u.equipId();
    if (u.transportId() != 0) {
        Equipment(game, u.transportId(), slot, "transport id");
        unit.transport = texts.Add(names.Line(u.transportId()));
        unit.transportId = u.transportId();
    }
    unit.bars = u.bars();
    unit.experience = u.experience();
    if (u.leader() != 0) unit.ability = Ability(game.Save.LeaderAbility(u.leader()));  // a fixed label
    if (columns.nation)
        unit.nation = texts.Add(NationName(game.NationNames, game.EquipTable[u.equipId()].nationMask()));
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

namespace {

// Above every key (a class rank and an equipment id: below 2^24), and below
// 2^31, so that the keys compare as signed numbers too.
constexpr std::uint32_t kNoKey = 0x7FFFFFFF;

// The exchange sort, pass by pass, through the records of the part not yet
// placed: its keys that are below every key right of them. Pass i carries the
// key at i down from the end and swaps it at each key below the one carried,
// and those are exactly the records below the key at i: the last records of
// the list (their keys fall from right to left). Their keys and slots move
// one record to the right, the key at i to the first of them, and the last
// one's to i. Only a few keys between them can become records then (they
// were above the record to their right, which rose): the least key of the
// gap left of each record tells where to look. A pass costs about as much as
// it swaps, not the length of what is left. When ties make the records come
// and go so often that this costs more than the plain loop would (which
// passes over four keys at a time), the rest goes plainly.
class ExchangeSort {
public:
    explicit ExchangeSort(std::vector<std::uint32_t> keys) : keys_(std::move(keys)), n_(keys_.size()) {
        slots_.resize(n_);
        for (std::size_t k = 0; k < n_; ++k) slots_[k] = static_cast<std::uint32_t>(k);
    }

    std::vector<std::size_t> Order() {
        std::vector<std::size_t> order(n_);
        if (n_ < 2) {
            std::copy(slots_.begin(), slots_.end(), order.begin());
            return order;
        }
        FindRecords();
        std::uint32_t key = keys_[0];
        std::uint32_t slot = slots_[0];
        std::size_t i = 0;
        std::size_t plainCost = 0;  // compares the plain loop would have made so far
        // The plain loop looks at four keys a step: a quarter of its compares.
        for (; i + 1 < n_ && (i < 16 || cost_ <= plainCost / 4); ++i) {
            plainCost += n_ - 1 - i;
            Pass(i, key, slot);
            order[i] = slot;
            // Position i + 1 leaves the part not placed: it is the next one carried.
            if (at_.back() == i + 1) {
                key = key_.back();
                slot = slot_.back();
                PopRecord();
            } else {
                key = keys_[i + 1];
                slot = slots_[i + 1];
                if (key <= least_.back()) least_.back() = 0;  // may have been the least: look again
            }
        }
        if (i + 1 == n_) {
            order[i] = slot;
            return order;
        }
        // The rest plainly, from the keys as they stand.
        for (std::size_t r = 0; r < at_.size(); ++r) {
            keys_[at_[r]] = key_[r];
            slots_[at_[r]] = slot_[r];
        }
        keys_[i] = key;
        slots_[i] = slot;
        // Each pass carries the key at p down from the end, swapping it at
        // each key below it: the loop "for j from the end down to p + 1,
        // swap when key j is below key p", with the keys between two swaps
        // passed over several at a time.
        for (std::size_t p = i; p + 1 < n_; ++p) {
            std::uint32_t carried = keys_[p];
            std::uint32_t carriedSlot = slots_[p];
            for (std::size_t j = LastBelow(n_, p, carried); j > p; j = LastBelow(j, p, carried)) {
                std::swap(keys_[j], carried);
                std::swap(slots_[j], carriedSlot);
            }
            keys_[p] = carried;
            slots_[p] = carriedSlot;
        }
        std::copy(slots_.begin() + static_cast<std::ptrdiff_t>(i), slots_.end(),
                  order.begin() + static_cast<std::ptrdiff_t>(i));
        return order;
    }

private:
    // The records of positions 1 to n - 1.
    void FindRecords() {
        std::uint32_t least = kNoKey;
        for (std::size_t j = n_; j-- > 1;) {
            if (!at_.empty() && keys_[j] >= key_.back()) {
                least = std::min(least, keys_[j]);
                continue;
            }
            if (!at_.empty()) least_.back() = least;
            PushRecord(j);
            least = kNoKey;
        }
        least_.back() = least;
    }

    // Pass i with `key`/`slot` carried from position i; they end as what is
    // placed there.
    void Pass(std::size_t i, std::uint32_t& key, std::uint32_t& slot) {
        const std::size_t count = at_.size();
        // The first record below it (the keys fall along the list), found
        // without a branch to guess wrong at each step.
        std::size_t first = 0;
        for (std::size_t left = count; left > 0;) {
            const std::size_t half = left / 2;
            const bool notBelow = key_[first + half] >= key;
            first = notBelow ? first + half + 1 : first;
            left = notBelow ? left - half - 1 : half;
        }
        if (first == count) return;  // no key below it: nothing moves
        cost_ += (count - first) / 4 + 4;
        const std::uint32_t carried = key;
        const std::uint32_t carriedSlot = slot;
        key = key_[count - 1];
        slot = slot_[count - 1];
        std::copy_backward(key_.begin() + static_cast<std::ptrdiff_t>(first), key_.end() - 1, key_.end());
        std::copy_backward(slot_.begin() + static_cast<std::ptrdiff_t>(first), slot_.end() - 1, slot_.end());
        key_[first] = carried;
        slot_[first] = carriedSlot;

        std::size_t r = first;
        if (first > 0 && key_[first - 1] == carried) {
            // Equal to the record right of it, the carried key is no record.
            r = first - 1;
            r += JoinNext(i, r);
            r += JoinEqualNext(i, r);
            ++r;
        }
        for (;;) {
            r = NextWithLowerGap(r);
            if (r == at_.size()) break;
            r += FindInGap(i, r, at_[r], kNoKey);
            r += JoinEqualNext(i, r);
            ++r;
        }
    }

    // The last position in p + 1 to end - 1 whose key is below `key`, or p
    // when there is none.
    std::size_t LastBelow(std::size_t end, std::size_t p, std::uint32_t key) const {
        std::size_t j = end;
#ifdef __SSE2__
        // Four at a time; keys are below 2^31, so signed compares serve.
        const __m128i carried = _mm_set1_epi32(static_cast<int>(key));
        for (; j >= p + 5; j -= 4) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&keys_[j - 4]));
            const int below = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(four, carried)));
            if (below != 0) return j - 4 + static_cast<std::size_t>(31 - std::countl_zero(static_cast<unsigned>(below)));
        }
#endif
        while (--j > p)
            if (keys_[j] < key) return j;
        return p;
    }

    // The first record from r on whose gap holds a key below its own.
    std::size_t NextWithLowerGap(std::size_t r) const {
        const std::size_t count = at_.size();
#ifdef __SSE2__
        for (; r + 4 <= count; r += 4) {  // four at a time
            const __m128i least = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&least_[r]));
            const __m128i key = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&key_[r]));
            if (_mm_movemask_epi8(_mm_cmpgt_epi32(key, least)) != 0) break;
        }
#endif
        while (r < count && least_[r] >= key_[r]) ++r;
        return r;
    }

    // Where the gap left of record r ends: the next record, or position i.
    std::size_t GapEnd(std::size_t i, std::size_t r) const {
        return r + 1 < at_.size() ? at_[r + 1] : i;
    }

    // The new records in the gap left of record r, looked for from position
    // `from` down (the part right of it holds none, its least key being
    // `least`); returns how many follow r now.
    std::size_t FindInGap(std::size_t i, std::size_t r, std::size_t from, std::uint32_t least) {
        const std::size_t end = GapEnd(i, r);
        cost_ += 2 * (from - end);
        std::uint32_t below = key_[r];
        std::size_t last = r;
        for (std::size_t j = from; j-- > end + 1;) {
            if (keys_[j] >= below) {
                least = std::min(least, keys_[j]);
                continue;
            }
            least_[last] = least;
            InsertRecord(++last, j);
            below = keys_[j];
            least = kNoKey;
        }
        least_[last] = least;
        return last - r;
    }

    // Record r + 1 is no longer below record r: it joins r's gap, which is
    // looked through from where it stood. Returns how many records follow r.
    std::size_t JoinNext(std::size_t i, std::size_t r) {
        const std::size_t from = at_[r + 1];
        const std::uint32_t least = std::min(least_[r], key_[r + 1]);
        EraseRecord(r + 1);
        return FindInGap(i, r, from, least);
    }

    std::size_t JoinEqualNext(std::size_t i, std::size_t r) {
        std::size_t added = 0;
        while (r + added + 1 < at_.size() && key_[r + added + 1] == key_[r + added])
            added += JoinNext(i, r + added);
        return added;
    }

    void PushRecord(std::size_t j) {
        at_.push_back(static_cast<std::uint32_t>(j));
        key_.push_back(keys_[j]);
        slot_.push_back(slots_[j]);
        least_.push_back(kNoKey);
    }
    void PopRecord() {
        at_.pop_back();
        key_.pop_back();
        slot_.pop_back();
        least_.pop_back();
    }
    void InsertRecord(std::size_t r, std::size_t j) {
        cost_ += 2 * (at_.size() - r) + 16;
        const auto at = static_cast<std::ptrdiff_t>(r);
        at_.insert(at_.begin() + at, static_cast<std::uint32_t>(j));
        key_.insert(key_.begin() + at, keys_[j]);
        slot_.insert(slot_.begin() + at, slots_[j]);
        least_.insert(least_.begin() + at, kNoKey);
    }
    // Its key and slot go back to the position arrays.
    void EraseRecord(std::size_t r) {
        cost_ += 2 * (at_.size() - r) + 16;
        keys_[at_[r]] = key_[r];
        slots_[at_[r]] = slot_[r];
        const auto at = static_cast<std::ptrdiff_t>(r);
        at_.erase(at_.begin() + at);
        key_.erase(key_.begin() + at);
        slot_.erase(slot_.begin() + at);
        least_.erase(least_.begin() + at);
    }

    // By position; for the records they are out of date (theirs are below).
    std::vector<std::uint32_t> keys_;
    std::vector<std::uint32_t> slots_;
    const std::size_t n_;
    // The records from the right (at_[0] is position n - 1), with their keys
    // and slots, and the least key between each and the next (or the part's
    // start): never above the true one.
    std::vector<std::uint32_t> at_, key_, slot_, least_;
    std::size_t cost_ = 0;  // in plain compares, roughly
};

// The slots by ascending key: a counting sort on each of the keys' three
// bytes, the lowest first.
std::vector<std::size_t> AscendingSlots(const std::vector<std::uint32_t>& keys) {
    std::vector<std::size_t> slots(keys.size()), moved(keys.size());
    for (std::size_t k = 0; k < slots.size(); ++k) slots[k] = k;
    for (int shift = 0; shift < 24; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (std::size_t s : slots) ++start[(keys[s] >> shift & 0xFF) + 1];
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (std::size_t s : slots) moved[start[keys[s] >> shift & 0xFF]++] = s;
        slots.swap(moved);
    }
    return slots;
}

}  // namespace

std::vector<std::size_t> ExchangeOrder(std::vector<std::uint32_t> keys) {
    // The procedure leaves the keys in ascending order; only where keys are
    // equal does its own way decide which record ends first. Without equal
    // keys, any sort tells the same order.
    std::vector<std::size_t> order = AscendingSlots(keys);
    for (std::size_t k = 1; k < order.size(); ++k)
        if (keys[order[k]] == keys[order[k - 1]]) return ExchangeSort(std::move(keys)).Order();
    return order;
}

std::vector<std::size_t> SortedUnitOrder(const GameData& game) {
    const std::size_t n = game.Save.unitCount;
    // Ranks are one-to-one with classes, so "rank above, or same class and
    // equipment id above" is exactly "rank:id key above".
    std::vector<std::uint32_t> keys(n);
    for (std::size_t k = 0; k < n; ++k) {
        const TUnitRecord& u = game.Save.unitTable[k];
        std::uint8_t cls = Equipment(game, u.equipId(), k, "equipment id").unitClass();
        if (cls > kLastUnitClass)
            throw GameError(UnitWhere(k), "class " + std::to_string(cls) + " of equipment " +
                                              std::to_string(u.equipId()) +
                                              " is outside the class table (0 to 22)");
        keys[k] = std::uint32_t{ClassOrder[cls]} << 16 | u.equipId();
    }
    return ExchangeOrder(std::move(keys));
}


Roster BuildRoster(const GameData& game, Columns columns) {
    Roster roster;
    roster.columns = columns;
    auto texts = std::make_shared<TextStore>();
    roster.texts = texts;
    std::uint32_t armyValue = 0;  // wraps like the game's 32-bit sum
    int previousClass = -1;       // no class byte equals it
    const std::vector<std::size_t> order = SortedUnitOrder(game);
    const auto classOf = [&](std::size_t slot) {
        return game.EquipTable[game.Save.unitTable[slot].equipId()].unitClass();
    };
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t slot = order[k];
        const TUnitRecord& u = game.Save.unitTable[slot];
        if (u.isLeftOut()) continue;
        const int cls = classOf(slot);
        if (cls != previousClass) {
            roster.classes.push_back({cls, ClassHeader(ClassOrder[static_cast<std::size_t>(cls)]), {}});
            previousClass = cls;
            // A class's units follow each other in the order: room for them all at once.
            std::size_t listed = 0;
            for (std::size_t m = k; m < order.size() && classOf(order[m]) == cls; ++m)
                listed += game.Save.unitTable[order[m]].isLeftOut() ? 0 : 1;
            roster.classes.back().units.reserve(listed);
        }
        RosterUnit unit = UnitOf(game, columns, u, slot, *texts);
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

RosterUnit ConvertTexts(const RosterUnit& unit, const TextConverter& convert, TextStore& store) {
    RosterUnit u = unit;
    const auto one = [&](std::string_view text) { return store.Add(convert(text)); };
    auto each = [&](std::optional<std::string_view>& text) {
        if (text) text = one(*text);
    };
    each(u.ownName);
    u.equipment = one(u.equipment);
    each(u.transport);
    each(u.ability);
    each(u.nation);
    return u;
}

Roster ConvertTexts(const Roster& roster, const TextConverter& convert) {
    Roster out = roster;
    auto store = std::make_shared<TextStore>();
    for (ClassBlock& block : out.classes) {
        block.header = store->Add(convert(block.header));
        for (RosterUnit& u : block.units) u = ConvertTexts(u, convert, *store);
    }
    out.texts = std::move(store);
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
