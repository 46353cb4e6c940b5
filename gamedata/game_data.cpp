/*
 * Reads saved games and joins each to the tables, campaign and scenario titles it needs. The path
 * is the same for every load: ReadSave decodes the save, then Complete attaches what the loader
 * holds and reads what it lacks. LoadGame decodes the save before it builds the loader, since the
 * save's units choose the equipment to keep. Complete is the one place where the cached campaigns
 * and titles are used, and it holds the lock throughout.
 */
#include "gamedata/game_data.hpp"

#include <exception>

#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/translation.hpp"

namespace rostermark {

void LoadGameTables(const GameFiles& files, GameTables& tables, const EquipmentIds* keep) {
    // The opened file is a temporary that lives to the end of its statement, so each is closed
    // before the next is opened.
    tables.EquipNames.Read(*files.Open({"equip97.txt"}), keep);
    tables.NationNames.Read(*files.Open({"gui97.txt"}));
    ReadEquipmentFile(*files.Open({"equip97.eqp"}), tables.EquipTable, keep);
}

EquipmentIds UsedEquipment(const SavedGame& save) {
    EquipmentIds used(kEquipSlots);
    for (const TUnitRecord& u : save.unitTable) {
        if (u.equipId() < kEquipSlots) used[u.equipId()] = true;
        if (u.transportId() < kEquipSlots) used[u.transportId()] = true;
    }
    return used;
}

namespace {

// Reads the saved game into `game`; its image goes once decoded, its memory
// serving what follows. (Assigning {} would keep it.)
void ReadSave(GameFile& file, GameData& game) {
    struct LetGo {
        SavedGame& save;
        // Runs on a throw as well as on a return, so a save that fails to decode also gives up its
        // image before LoadGame reads the tables.
        ~LetGo() { SaveImage().swap(save.saveImage); }
    } letGo{game.Save};
    ReadSaveOfThisGame(file, game.Save);
}

}  // namespace

std::unique_ptr<GameData> LoadGame(const GameFiles& folder, GameFile& save, const TextDecoder* names) {
    auto game = std::make_unique<GameData>();  // large fixed images: keep them off the stack
    std::exception_ptr saveFailure;
    try {
        ReadSave(save, *game);
    } catch (const GameError&) {
        saveFailure = std::current_exception();
    }
    const EquipmentIds used = saveFailure ? EquipmentIds{} : UsedEquipment(game->Save);
    // A failed save passes null, which keeps every id, and not its empty mask: StoreEquipRecords
    // indexes the mask by id without a length check.
    SaveLoader loader(folder, names, saveFailure ? nullptr : &used);
    if (saveFailure) std::rethrow_exception(saveFailure);
    loader.Complete(*game);
    return game;
}

SaveLoader::SaveLoader(const GameFiles& folder, const TextDecoder* names, const EquipmentIds* keep)
    : folder_(folder), names_(names) {
    auto tables = std::make_shared<GameTables>();
    LoadGameTables(folder_, *tables, keep);
    tables_ = std::move(tables);
    // names_ then points into this object's own usual_. The mutex member rules out copying and
    // moving the loader, so the pointer stays good.
    if (names_ == nullptr) names_ = &usual_.emplace(kDefaultEncoding);
}

std::unique_ptr<GameData> SaveLoader::Load(GameFile& save) {
    auto game = std::make_unique<GameData>();
    ReadSave(save, *game);
    Complete(*game);
    return game;
}

std::unique_ptr<GameData> SaveLoader::Load(GameFile& save, std::string_view campaignFile) {
    auto game = std::make_unique<GameData>();
    ReadSave(save, *game);
    const std::string named = game->Save.campaignState.campaignFile();
    if (!EqualIgnoringAsciiCase(named, campaignFile))
        throw GameError(save.name(), Said{TrMark("belongs to the campaign \"{campaign}\", not to \"{wanted}\""),
                                          {{"campaign", named}, {"wanted", std::string(campaignFile)}}});
    Complete(*game);
    return game;
}

std::shared_ptr<const CampaignImage> SaveLoader::CampaignOf(const SavedGame& save) {
    const std::string name = save.campaignState.campaignFile();
    // Checked for each save, so that the detail names the save that names it.
    CheckPlainFileName(name, "campaign file named in " + save.source);
    // The match is by exact spelling: saves that write one name in different letter case get an
    // image each.
    if (const auto found = campaigns_.find(name); found != campaigns_.end()) return found->second;
    auto campaign = std::make_shared<CampaignImage>();
    ReadCampaign(folder_, save.campaignState, save.source, *campaign, names_);
    // Stored only once read, so a campaign that fails leaves no entry and the next save tries it
    // again.
    return campaigns_[name] = std::move(campaign);
}

void SaveLoader::Complete(GameData& game) {
    // CampaignOf and the title callback take no lock themselves and rely on this one; locking
    // again inside them would deadlock.
    const std::lock_guard lock(shared_);
    game.tables = tables_;
    game.Campaign = CampaignOf(game.Save);
    const CampaignImage& campaign = *game.Campaign;
    game.Titles = LoadScenarioTitles(campaign, game.Save.campaignState, [&](std::size_t index) {
        Title& title = titles_[{campaign.source, index}];
        if (!title.read) {
            // Set before the attempt, so a failure counts as read too: the kept error is raised
            // again for each save that asks, without another look at the file.
            title.read = true;
            try {
                title.text = ScenarioTitle(folder_, campaign, index, names_);
            } catch (...) {
                title.error = std::current_exception();
            }
        }
        if (title.error) std::rethrow_exception(title.error);
        return title.text;
    });
}

}  // namespace rostermark
