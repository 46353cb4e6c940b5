// Reading saved games against their game folder: one save alone, and many
// saves of one folder with its tables read once.

#include "gamedata/game_data.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "tests/support/app_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

std::unique_ptr<GameData> LoadSave(const fs::path& save) {
    BinaryGameFile file(save);
    return LoadGame(GameFolder(save.parent_path().parent_path()), file);
}

// Of the largest lists a run keeps only what its units use: the equipment
// names and records of other ids are counted and checked, but not stored.
TEST(LoadGame, KeepsOnlyTheEquipmentItsUnitsUse) {
    test::TempDir dir;
    const std::unique_ptr<GameData> game = LoadSave(test::WriteAppGame(dir.path()));
    EXPECT_EQ(game->tables->EquipNames.count(), 3u);
    EXPECT_EQ(game->tables->EquipNames.Line(1), "PzIIIE");
    EXPECT_EQ(game->tables->EquipTable[1].cost(), 10);
    EXPECT_EQ(game->tables->EquipTable[2], TEquipRecord{});  // Opel: no unit has it
    EXPECT_THROW(game->tables->EquipNames.Line(2), std::logic_error);
    // Decoded, the saved game's bytes are let go, not merely emptied.
    EXPECT_EQ(game->Save.saveImage.capacity(), 0u);
}

// The game folder's files, counting how often each is opened.
class CountingFolder final : public GameFiles {
public:
    explicit CountingFolder(const fs::path& dir) : folder_(dir) {}
    std::unique_ptr<GameFile> Open(std::initializer_list<std::string_view> components,
                                   std::string_view otherSpelling) const override {
        std::string name;
        for (std::string_view c : components) name.append(name.empty() ? "" : "/").append(c);
        ++opened[name];
        return folder_.Open(components, otherSpelling);
    }
    mutable std::map<std::string, int> opened;

private:
    GameFolder folder_;
};

TEST(SaveLoader, ReadsTheFoldersFilesOnceForManySaves) {
    test::TempDir dir;
    const fs::path save = test::WriteAppGame(dir.path());
    writer::GameSpec later = test::AppGame();
    later.save.currentTurn = 7;
    later.save.units[0].transportId = 2;
    writer::WriteFile(save.parent_path() / "GAME2.SAV", writer::SaveGameBytes(later.save));

    CountingFolder folder(dir.path());
    SaveLoader loader(folder, nullptr);
    std::vector<std::unique_ptr<GameData>> games;
    for (const char* name : {"GAME1.SAV", "GAME2.SAV", "GAME1.SAV"}) {
        BinaryGameFile file(save.parent_path() / name);
        games.push_back(loader.Load(file));
    }
    EXPECT_THAT(folder.opened, ElementsAre(std::pair{std::string("SCENARIO/CAMPAIGN.CAM"), 1},
                                           std::pair{std::string("SCENARIO/OREL.txt"), 1},
                                           std::pair{std::string("equip97.eqp"), 1},
                                           std::pair{std::string("equip97.txt"), 1},
                                           std::pair{std::string("gui97.txt"), 1}));
    // One set of tables and one campaign for all, every equipment kept.
    EXPECT_EQ(games[0]->tables, games[1]->tables);
    EXPECT_EQ(games[0]->Campaign, games[2]->Campaign);
    EXPECT_EQ(games[1]->tables->EquipNames.Line(2), "Opel");
    EXPECT_EQ(games[1]->Save.currentTurn, 7);
    EXPECT_EQ(games[2]->Titles.Title(1), "Orel");

    // The same facts as a save read alone.
    const std::unique_ptr<GameData> alone = LoadSave(save);
    EXPECT_EQ(alone->Save.unitTable, games[0]->Save.unitTable);
    EXPECT_EQ(alone->Campaign->bytes, games[0]->Campaign->bytes);
    EXPECT_EQ(alone->Campaign->source, games[0]->Campaign->source);
    EXPECT_EQ(alone->Titles.Title(1), games[0]->Titles.Title(1));
}

// A save that does not read fails alone, naming itself; a title that cannot
// be read fails each save that asks for it, as it would alone.
TEST(SaveLoader, OneBadSaveLeavesTheOthers) {
    test::TempDir dir;
    const fs::path save = test::WriteAppGame(dir.path());
    writer::GameSpec other = test::AppGame();
    other.save.campaignFile = "../CAMPAIGN.CAM";
    writer::WriteFile(save.parent_path() / "OTHER.SAV", writer::SaveGameBytes(other.save));
    fs::remove(dir / "SCENARIO" / "OREL.txt");

    const GameFolder folder(dir.path());
    SaveLoader loader(folder, nullptr);
    BinaryGameFile bad(save.parent_path() / "OTHER.SAV");
    EXPECT_THAT([&] { loader.Load(bad); },
                ThrowsMessage<GameError>(HasSubstr("campaign file named in " + PathText(save.parent_path() / "OTHER.SAV"))));
    for (int round = 0; round < 2; ++round) {
        BinaryGameFile good(save);
        const std::unique_ptr<GameData> game = loader.Load(good);
        EXPECT_THAT([&] { game->Titles.Title(1); }, ThrowsMessage<GameError>(HasSubstr("OREL.txt")));
    }
}

}  // namespace
}  // namespace rostermark
