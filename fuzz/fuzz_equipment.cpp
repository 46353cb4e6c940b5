// The equipment file and the two text lists, read from memory: whole, and
// keeping only some ids' names and records, which must refuse the same files
// with the same detail and keep the same names and records.
// Input: four framed parts, equip97.eqp, equip97.txt, gui97.txt, and bytes
// choosing the ids kept.
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.hpp"
#include "gamedata/game_data.hpp"
#include "platform/error.hpp"

using namespace rostermark;

namespace {

struct Tables {
    GameTables tables;
    std::string failure;  // the detail when the reading refused
};

std::unique_ptr<Tables> Load(const fuzz::MemoryGame& game, const EquipmentIds* keep) {
    auto t = std::make_unique<Tables>();
    try {
        LoadGameTables(game, t->tables, keep);
    } catch (const GameError& e) {
        t->failure = e.what();
    }
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes input(data, size);
    {
        EquipmentTable direct;
        try {
            StoreEquipRecords(ByteView(input, "input"), direct);
        } catch (const GameError&) {
        }
    }

    const auto parts = fuzz::SplitParts(input, 4);
    fuzz::MemoryGame game;
    game.equipment = parts[0];
    game.equipNames = parts[1];
    game.nationNames = parts[2];
    EquipmentIds keep(kEquipSlots);
    std::vector<std::size_t> kept;
    for (std::size_t k = 0; k + 1 < parts[3].size(); k += 2) {
        kept.push_back((parts[3][k] | parts[3][k + 1] << 8) % kEquipSlots);
        keep[kept.back()] = true;
    }

    const auto loadedAll = Load(game, nullptr);
    const auto loadedSome = Load(game, &keep);
    if (loadedAll->failure != loadedSome->failure) std::abort();
    if (!loadedAll->failure.empty()) return 0;
    const GameTables& all = loadedAll->tables;
    const GameTables& some = loadedSome->tables;
    if (all.EquipNames.count() != some.EquipNames.count() || all.EquipNames.count() > kTextListLines)
        std::abort();

    // Every record of the file landed in its slot, the last of an id winning;
    // keeping some, those and no others.
    const fuzz::Bytes eqp = parts[0];
    const std::size_t n = eqp[0] | eqp[1] << 8;
    std::vector<bool> seen(kEquipSlots);
    for (std::size_t k = n; k-- > 0;) {
        const auto record = eqp.subspan(2 + kEquipRecordSize * k, kEquipRecordSize);
        const std::size_t id = record[0] | record[1] << 8;
        if (id >= kEquipSlots) std::abort();  // loading must have refused it
        if (seen[id]) continue;
        seen[id] = true;
        if (!std::equal(record.begin(), record.end(), all.EquipTable[id].raw.begin())) std::abort();
        if (some.EquipTable[id] != (keep[id] ? all.EquipTable[id] : TEquipRecord{})) std::abort();
        fuzz::Try([&] { (void)NationName(all.NationNames, all.EquipTable[id].nationMask()); });
    }
    for (std::size_t id : kept)
        if (id < all.EquipNames.count() && some.EquipNames.Line(static_cast<std::int64_t>(id)) !=
                                               all.EquipNames.Line(static_cast<std::int64_t>(id)))
            std::abort();
    return 0;
}
