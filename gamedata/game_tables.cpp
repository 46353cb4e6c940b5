#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "gamedata/game_data.hpp"
#include "platform/codepage.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"

namespace rostermark {

void StoreEquipRecords(const ByteView& records, EquipmentTable& table, std::size_t firstAt,
                       const EquipmentIds* keep) {
    const std::size_t whole = records.size() / kEquipRecordSize * kEquipRecordSize;
    const auto all = records.at(0, whole);
    for (std::size_t at = 0; at < whole; at += kEquipRecordSize) {
        const auto bytes = all.subspan(at, kEquipRecordSize);
        const std::uint16_t id = LoadLE16(bytes.data() + TEquipRecord::kIdAt);
        if (id >= kEquipSlots)
            throw GameError(AtOffset(records.name(), firstAt + at),
                            "equipment id " + std::to_string(id) +
                                " is outside the equipment table (0 to 10000)");
        if (keep == nullptr || (*keep)[id]) std::copy(bytes.begin(), bytes.end(), table[id].raw.begin());
    }
}

void ReadEquipmentFile(GameFile& file, EquipmentTable& table, const EquipmentIds* keep) {
    std::uint8_t head[2];
    file.ReadExact(head);
    const std::size_t n = LoadLE16(head);
    if (n > kEquipSlots)
        throw GameError(AtOffset(file.name(), 0),
                        "holds " + std::to_string(n) + " records, more than the " +
                            std::to_string(kEquipSlots) + " the equipment table has");
    const std::size_t total = kEquipRecordSize * n;
    const auto shortBy = [&](std::size_t got) {
        return GameError(AtOffset(file.name(), 2), "file ends after " + std::to_string(got) +
                                                       " of " + std::to_string(total) + " bytes");
    };
    // A file that its size at opening shows to be short fails before any
    // record is looked at, as a single read of them all would.
    if (file.size() < 2 + total) throw shortBy(static_cast<std::size_t>(file.size() - 2));
    // Room for every record kept at once: growing would leave copies behind.
    table.Reserve(keep == nullptr ? n
                                  : std::min<std::size_t>(n, keep->size() - std::count(keep->begin(), keep->end(), 0)));
    // The records pass through a buffer of whole records, not a copy of the
    // whole file beside the table; its memory serves what follows.
    constexpr std::size_t kChunk = kEquipRecordSize * 897;  // just below 64 KiB
    const auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(kChunk);
    for (std::size_t done = 0; done < total;) {
        const std::size_t want = std::min(kChunk, total - done);
        const std::size_t got = file.ReadAtMost(std::span(chunk.get(), want));
        if (got < want) throw shortBy(done + got);  // it shrank since it was opened
        StoreEquipRecords(ByteView(std::span(chunk.get(), got), file.name()), table, 2 + done, keep);
        done += got;
    }
}

void LoadGameTables(const GameFiles& files, TextList& equipNames, TextList& nationNames,
                    EquipmentTable& equipTable, const EquipmentIds* keep) {
    equipNames.Read(*files.Open({"equip97.txt"}), keep);
    nationNames.Read(*files.Open({"gui97.txt"}));
    ReadEquipmentFile(*files.Open({"equip97.eqp"}), equipTable, keep);
}

EquipmentIds UsedEquipment(const SavedGame& save) {
    EquipmentIds used(kEquipSlots);
    for (const TUnitRecord& u : save.unitTable) {
        if (u.equipId() < kEquipSlots) used[u.equipId()] = true;
        if (u.transportId() < kEquipSlots) used[u.transportId()] = true;
    }
    return used;
}

void LoadGameTables(const std::filesystem::path& gameDir, TextList& equipNames,
                    TextList& nationNames, EquipmentTable& equipTable) {
    LoadGameTables(GameFolder(gameDir), equipNames, nationNames, equipTable);
}

std::unique_ptr<GameData> LoadGame(const GameFiles& files, const TextDecoder* names) {
    // Opened first, so that a mistyped name is what the error names.
    const std::unique_ptr<GameFile> saveIn = files.OpenSave();
    auto game = std::make_unique<GameData>();  // large fixed images: keep them off the stack
    // The saved game is read before the tables, so that of the largest lists
    // only what its units use is kept. Its failure still comes after theirs,
    // as the order of the files says: a saved game that does not decode
    // keeps everything of the tables, which may fail first.
    std::exception_ptr saveFailure;
    try {
        ReadSavedGame(*saveIn, game->Save);
        // Zeros stand in for what a cut-off file lacks; the report would be
        // of a game that was never saved.
        if (game->Save.fileBytes < game->Save.tailEnd)
            throw GameError(game->Save.source, "not a saved game of this game (too short: " +
                                                   std::to_string(game->Save.fileBytes) + " bytes)");
    } catch (const GameError&) {
        saveFailure = std::current_exception();
    }
    // Decoded: its memory serves what follows. (Assigning {} would keep it.)
    std::vector<std::uint8_t>().swap(game->Save.saveImage);
    const EquipmentIds used = saveFailure ? EquipmentIds{} : UsedEquipment(game->Save);
    LoadGameTables(files, game->EquipNames, game->NationNames, game->EquipTable,
                   saveFailure ? nullptr : &used);
    if (saveFailure) std::rethrow_exception(saveFailure);
    std::optional<TextDecoder> usual;
    if (names == nullptr) names = &usual.emplace(kDefaultEncoding);
    ReadCampaign(files, game->Save.campaignState, game->Save.source, game->Campaign, names);
    game->Titles = LoadScenarioTitles(files, game->Campaign, game->Save.campaignState, names);
    return game;
}

std::unique_ptr<GameData> LoadGame(const std::filesystem::path& saveFile, const TextDecoder* names) {
    if (saveFile.empty()) throw GameError("saved game", "no file name given");
    // A relative name would give a folder part of "" and so the root folder.
    // On Windows every "/" becomes "\": the folder-part rule sees only "\" and ":".
    const std::filesystem::path file = std::filesystem::absolute(saveFile).make_preferred();
    return LoadGame(GameFolder(GameDir(file), file), names);
}

}  // namespace rostermark
