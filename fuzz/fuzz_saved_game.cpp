// Reading a saved game from memory (see SaveFileFrom), then every checked
// accessor the report uses.
#include <cstdlib>
#include <memory>
#include <utility>

#include "fuzz/fuzz_input.hpp"
#include "gamedata/game_data.hpp"
#include "platform/error.hpp"

using namespace rostermark;

using fuzz::Try;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so one object serves each input in turn and still holds the previous input's data
    // when ReadSavedGame starts.
    static const auto save = std::make_unique<SavedGame>();
    const auto bytes = fuzz::SaveFileFrom({data, size});
    MemoryGameFile file("fuzz.sav", bytes);
    try {
        ReadSavedGame(file, *save);
    } catch (const GameError&) {
        return 0;
    }
    // A read that returned must have kept the counts within the slots and sized the lists to match
    // them. The unit loop below walks unitTable on that footing.
    if (save->count1 > kNameSlots || save->count2 > kNameSlots || save->unitCount > kUnitSlots ||
        save->nameList1.size() != save->count1 || save->unitTable.size() != save->unitCount)
        std::abort();

    const EquipmentIds used = UsedEquipment(*save);
    const TCampaignState& state = save->campaignState;
    Try([&] { (void)state.campaignFile(); });
    Try([&] { (void)state.scenarioNames(state.scenarioIndex()); });
    // kLastCondition and the value after it sit on both sides of the upper bound, where an
    // off-by-one would show.
    for (int c : {0, 1, kLastCondition, kLastCondition + 1}) Try([&] { (void)state.conditionFlags(c); });
    // Each refusal is looked at once: throwing is what an input of many
    // broken units would otherwise spend its time on.
    bool nameRefused = false, leaderRefused = false;
    for (const TUnitRecord& u : save->unitTable) {
        // The bound comes first because `used` is indexed by the id; an id at or past kEquipSlots
        // has no entry to compare.
        if (u.equipId() < kEquipSlots && !used[u.equipId()]) std::abort();
        if (u.transportId() < kEquipSlots && !used[u.transportId()]) std::abort();
        const bool nameOutside = u.nameIndex() >= kNameSlots;
        // exchange returns the old flag, so the first outside index gets through and later ones
        // are skipped, while indexes in range are looked up every time.
        if (!nameOutside || !std::exchange(nameRefused, true)) {
            Try([&] { (void)save->Name(save->nameList1, u.nameIndex()); });
            Try([&] { (void)save->Name(save->nameList2, u.nameIndex()); });
            if (u.hasOwnName()) Try([&] { (void)save->OwnName(u); });
        }
        const bool leaderOutside = u.leader() > kLeaderCount;
        // Leader 0 is passed over, and kLeaderCount itself still counts as inside, hence > here
        // where the name index uses >=.
        if (u.leader() != 0 && (!leaderOutside || !std::exchange(leaderRefused, true)))
            Try([&] { (void)save->LeaderAbility(u.leader()); });
    }
    return 0;
}
