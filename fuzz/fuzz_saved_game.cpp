// Decoding a saved game: an image built from the input (see SaveFileFrom),
// then every checked accessor the report uses.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_input.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/error.hpp"

using namespace rostermark;

using fuzz::Try;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto save = std::make_unique<SavedGame>();
    const auto file = fuzz::SaveFileFrom({data, size});
    save->source = "fuzz.sav";
    save->saveImage.fill(0);
    std::copy_n(file.begin(), std::min(file.size(), save->saveImage.size()), save->saveImage.begin());
    try {
        DecodeSavedGame(*save);
    } catch (const GameError&) {
        return 0;
    }
    if (save->count1 > kNameSlots || save->count2 > kNameSlots || save->unitCount > kUnitSlots)
        std::abort();

    const TCampaignState& state = save->campaignState;
    Try([&] { (void)state.campaignFile(); });
    Try([&] { (void)state.scenarioNames(state.scenarioIndex()); });
    for (int c = 0; c <= kLastCondition + 1; ++c) Try([&] { (void)state.conditionFlags(c); });
    for (std::size_t k = 0; k < save->unitCount; ++k) {
        const TUnitRecord& u = save->unitTable[k];
        Try([&] { (void)save->Name(save->nameList1, u.nameIndex()); });
        Try([&] { (void)save->Name(save->nameList2, u.nameIndex()); });
        if (u.leader() != 0) Try([&] { (void)save->LeaderAbility(u.leader()); });
    }
    return 0;
}
