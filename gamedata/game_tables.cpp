#include <optional>
#include <vector>

#include "gamedata/game_data.hpp"
#include "platform/codepage.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"

namespace rostermark {

void StoreEquipRecords(const ByteView& records, EquipmentTable& table) {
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

void LoadGameTables(const std::filesystem::path& gameDir, TextList& equipNames,
                    TextList& nationNames, EquipmentTable& equipTable) {
    equipNames.Load(FindGameFile(gameDir, {"equip97.txt"}));
    nationNames.Load(FindGameFile(gameDir, {"gui97.txt"}));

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
    StoreEquipRecords(ByteView(records, file.name()), equipTable);
}

std::unique_ptr<GameData> LoadGame(const std::filesystem::path& saveFile, const TextDecoder* names) {
    if (saveFile.empty()) throw GameError("saved game", "no file name given");
    // A relative name would give a folder part of "" and so the root folder.
    // On Windows every "/" becomes "\": the folder-part rule sees only "\" and ":".
    const std::filesystem::path file = std::filesystem::absolute(saveFile).make_preferred();
    const std::filesystem::path gameDir = GameDir(file);

    // Opened first, so that a mistyped name is what the error names.
    BinaryGameFile saveIn(file);
    auto game = std::make_unique<GameData>();  // large fixed tables: keep them off the stack
    LoadGameTables(gameDir, game->EquipNames, game->NationNames, game->EquipTable);
    ReadSavedGame(saveIn, game->Save);
    std::optional<TextDecoder> usual;
    if (names == nullptr) names = &usual.emplace(kDefaultEncoding);
    ReadCampaign(gameDir, game->Save.campaignState, game->Save.source, game->Campaign, names);
    game->Titles = LoadScenarioTitles(gameDir, game->Campaign, game->Save.campaignState, names);
    return game;
}

}  // namespace rostermark
