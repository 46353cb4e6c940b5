#include <vector>

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"

namespace rostermark {

void StoreEquipRecords(const ByteView& records, EquipTable& table) {
    for (std::size_t at = 0; at + kEquipRecordSize <= records.size(); at += kEquipRecordSize) {
        auto bytes = records.at(at, kEquipRecordSize);
        TEquipRecord record;
        std::copy(bytes.begin(), bytes.end(), record.raw.begin());
        if (record.id() >= kEquipSlots)
            throw GameError(AtOffset(records.name(), 2 + at),
                            "equipment id " + std::to_string(record.id()) +
                                " is outside the equipment table (0 to 10000)");
        table[record.id()] = record;
    }
}

void LoadGameTables(const std::filesystem::path& gameDir, GameData& game) {
    game.EquipNames.Load(FindGameFile(gameDir, {"equip97.txt"}));
    game.NationNames.Load(FindGameFile(gameDir, {"gui97.txt"}));

    BinaryGameFile file(FindGameFile(gameDir, {"equip97.eqp"}));
    std::uint8_t head[2];
    file.ReadExact(head);
    std::size_t n = LoadLE16(head);
    if (n > kEquipSlots)
        throw GameError(AtOffset(file.name(), 0),
                        "holds " + std::to_string(n) + " records, more than the " +
                            std::to_string(kEquipSlots) + " the equipment table has");
    std::vector<std::uint8_t> records(kEquipRecordSize * n);
    file.ReadExact(records);
    StoreEquipRecords(ByteView(records, file.name()), game.equipTable);
}

}  // namespace rostermark
