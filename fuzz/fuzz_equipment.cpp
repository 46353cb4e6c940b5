// The equipment file and the two text lists, from memory and from files.
// Input: three framed parts, equip97.eqp, equip97.txt, gui97.txt.
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_input.hpp"
#include "gamedata/game_data.hpp"
#include "platform/error.hpp"

using namespace rostermark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes input(data, size);
    // Fresh tables for every input, copied from a blank one: allocating the
    // large tables anew each time costs more than the run itself.
    static const auto blank = std::make_unique<GameData>();
    static auto game = std::make_unique<GameData>();
    *game = *blank;

    try {
        StoreEquipRecords(ByteView(input, "input"), game->EquipTable);
    } catch (const GameError&) {
    }

    const auto parts = fuzz::SplitParts(input, 3);
    const auto& dir = fuzz::FreshScratchDir();
    fuzz::WriteBytes(dir / "equip97.eqp", parts[0]);
    fuzz::WriteBytes(dir / "equip97.txt", parts[1]);
    fuzz::WriteBytes(dir / "gui97.txt", parts[2]);

    *game = *blank;
    try {
        LoadGameTables(dir, game->EquipNames, game->NationNames, game->EquipTable);
    } catch (const GameError&) {
        return 0;
    }
    // Every record of the file landed in its slot; look up each one's nation.
    const std::size_t n = parts[0].size() >= 2 ? (parts[0][0] | parts[0][1] << 8) : 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = 2 + kEquipRecordSize * k;
        const std::uint16_t id = static_cast<std::uint16_t>(parts[0][at] | parts[0][at + 1] << 8);
        if (id >= kEquipSlots) std::abort();  // loading must have refused it
        try {
            (void)NationName(game->NationNames, game->EquipTable[id].nationMask());
            (void)game->EquipNames.Line(id);
        } catch (const GameError&) {
        }
    }
    return 0;
}
