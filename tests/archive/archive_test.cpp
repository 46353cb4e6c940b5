// The archive of kept saves: where a snapshot goes, that each content is kept
// once and nothing kept is replaced, and what a listing leaves out.

#include "archive/archive.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <latch>
#include <regex>
#include <thread>

#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/new_file.hpp"
#include "tests/support/app_game.hpp"
#include "tests/support/temp_dir.hpp"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

// Drives the archive with saves written into a temporary folder and checks the files and messages
// that come out. Keep takes a path, or bytes with a label, and reports the file, its name under
// the root and whether the content was there already; Snapshots then reads the folders back, so
// most tests keep first and list afterwards. Several tests put links, foreign files or folders of
// other letter cases into the archive by hand between those two steps. Tests that change the
// umask, the current folder or the environment alter state of the whole process and put it back
// themselves.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ArchiveTest : public testing::Test {
protected:
    // Stays the first member: members are initialised in declaration order, and both save_ and
    // archive_ build their paths from it.
    test::TempDir dir_;
    const fs::path save_ = test::WriteAppGame(dir_ / "game");
    const Archive archive_{dir_ / "archive"};
};

TEST_F(ArchiveTest, KeepsEachContentOnceNamedInCampaignOrder) {
    const Archive::Kept first = archive_.Keep(save_);
    EXPECT_FALSE(first.already);
    // Scenarios finished, scenario, turn, hash of the bytes.
    EXPECT_TRUE(std::regex_match(first.name, std::regex(R"(CAMPAIGN\.CAM/00-s00-t00-[0-9a-f]{8}\.sav)"))) << first.name;
    EXPECT_EQ(Contents(first.file), Contents(save_));

    // The same bytes a second time: the path of the first copy comes back and no second file is
    // made.
    const Archive::Kept again = archive_.Keep(save_);
    EXPECT_TRUE(again.already);
    EXPECT_EQ(again.file, first.file);

    writer::GameSpec later = test::AppGame();
    later.save.currentTurn = 12;
    // The tally becomes the leading 03 and the turn becomes t12, while the scenario stays s00. The
    // name therefore sorts after 00-s00-t00, the order the listing is checked for below.
    later.save.vTally = 3;
    writer::WriteFile(save_.parent_path() / "LATER.SAV", writer::SaveGameBytes(later.save));
    const Archive::Kept next = archive_.Keep(save_.parent_path() / "LATER.SAV");
    EXPECT_THAT(next.name, testing::StartsWith("CAMPAIGN.CAM/03-s00-t12-"));
    const Archive::Listing listing = archive_.Snapshots("campaign.cam");  // any letter case
    EXPECT_THAT(listing.snapshots, ElementsAre(first.file, next.file));
    EXPECT_THAT(listing.leftOut, IsEmpty());
}

// A file of the snapshot's name with other bytes stays as it is; the
// snapshot takes the next name.
TEST_F(ArchiveTest, NeverReplacesAKeptFile) {
    const Archive::Kept first = archive_.Keep(save_);
    // The name still carries the hash of the save while the bytes behind it now differ. A keep
    // that went by the name alone would report the save as already kept.
    fs::remove(first.file);
    writer::WriteFile(first.file, std::string("someone else's"));
    const Archive::Kept kept = archive_.Keep(save_);
    EXPECT_FALSE(kept.already);
    // The number goes between the hash and the extension: 00-s00-t00-<hash>.sav is taken, so the
    // copy becomes 00-s00-t00-<hash>-2.sav.
    EXPECT_EQ(kept.file.filename().string(), first.file.stem().string() + "-2.sav");
    EXPECT_EQ(Contents(first.file), "someone else's");
    EXPECT_EQ(Contents(kept.file), Contents(save_));
    // The same rule one level down: the write itself returns false when the name is taken and
    // leaves the bytes there alone.
    EXPECT_FALSE(WriteNewFile(first.file, std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(Contents(first.file), "someone else's");
}

TEST_F(ArchiveTest, RefusesWhatIsNotASavedGame) {
    writer::GameSpec nameless = test::AppGame();
    // The campaign's name decides the folder a snapshot goes to, so a save without one is refused
    // although the rest of it is well formed.
    nameless.save.campaignFile.clear();
    writer::WriteFile(dir_ / "NAMELESS.SAV", writer::SaveGameBytes(nameless.save));
    writer::WriteFile(dir_ / "EMPTY.SAV", std::string());
    writer::GameSpec crowded = test::AppGame();
    crowded.save.units.resize(1001);
    writer::WriteFile(dir_ / "CROWDED.SAV", writer::SaveGameBytes(crowded.save));
    std::vector<std::uint8_t> cut = writer::SaveGameBytes(test::AppGame().save);
    // A single missing byte at the end has to be enough for a refusal.
    cut.resize(cut.size() - 1);
    writer::WriteFile(dir_ / "CUT.SAV", cut);
    writer::WriteFile(dir_ / "HUGE.SAV", std::string());
    // One byte past the limit. The message expected below spells this size out as 16777217, so a
    // change of the constant needs a change there too.
    fs::resize_file(dir_ / "HUGE.SAV", kMaxSaveFileSize + 1);  // sparse
    for (const auto& [name, why] : {std::pair{"NAMELESS.SAV", "no campaign file named in it"},
                                    std::pair{"EMPTY.SAV", "too short: 0 bytes"},
                                    std::pair{"HUGE.SAV", "(16777217 bytes, far more than a saved game has)"},
                                    std::pair{"CUT.SAV", "too short"}})
        EXPECT_THAT([&] { archive_.Keep(dir_ / name); },
                    ThrowsMessage<GameError>(AllOf(HasSubstr(name), HasSubstr("not a saved game of this game"),
                                                   HasSubstr(why))));
    EXPECT_THAT([&] { archive_.Keep(dir_ / "CROWDED.SAV"); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("not a saved game"), HasSubstr("1001 units"))));
    // A file that is not there is reported as a failure to open, not as something that is no saved
    // game.
    EXPECT_THAT([&] { archive_.Keep(dir_ / "MISSING.SAV"); }, ThrowsMessage<GameError>(HasSubstr("cannot open")));
    // Holds only while no keep in this test succeeds: neither constructing the archive nor a
    // refused keep may create the root.
    EXPECT_FALSE(fs::exists(dir_ / "archive"));  // nothing written for them
}

TEST_F(ArchiveTest, AFolderThatCannotBeWrittenIsAnError) {
    // A plain file as the parent makes creating the folder fail for every user; taking away write
    // permission would not stop root.
    writer::WriteFile(dir_ / "file", std::string("a file where the archive's folder would be"));
    const Archive blocked(dir_ / "file" / "archive");
    EXPECT_THAT([&] { blocked.Keep(save_); }, ThrowsMessage<GameError>(HasSubstr("cannot write")));
}

#ifndef _WIN32
TEST_F(ArchiveTest, ListingNamesWhatIsNoSnapshot) {
    const Archive::Kept kept = archive_.Keep(save_);
    const fs::path folder = kept.file.parent_path();
    fs::create_directory(folder / "folder.sav");
    // Opening a pipe for reading waits until somebody writes to it, so a listing that opened
    // entries before checking their type would hang here.
    ASSERT_EQ(::mkfifo((folder / "pipe.sav").c_str(), 0600), 0);
    // The target is a valid save, so being a link is the one reason to leave it out.
    fs::create_symlink(save_, folder / "outside.sav");
    writer::WriteFile(folder / "notes.txt", std::string("my notes"));
    writer::WriteFile(fs::path(kept.file.string() + ".writing-1-0"), std::string("half"));
    const Archive::Listing listing = archive_.Snapshots("CAMPAIGN.CAM");
    EXPECT_THAT(listing.snapshots, ElementsAre(kept.file));
    // Five entries were added beside the snapshot but four are named: the half-written one ending
    // in .writing-1-0 appears in neither list.
    ASSERT_EQ(listing.leftOut.size(), 4u);
    // Joined into one string so that the checks do not depend on the order of the entries left
    // out.
    const std::string all = testing::PrintToString(listing.leftOut);
    for (const char* part : {"folder.sav: not a regular file", "pipe.sav: not a regular file",
                             "outside.sav: is a link", "notes.txt: not a kept save"})
        EXPECT_THAT(all, HasSubstr(part));
}
#endif

#ifndef _WIN32
// A link of the snapshot's name to the same bytes elsewhere (as a tool that
// merges copies leaves) is not the copy kept: the copy takes the next name,
// and the listing names the link and keeps the copy.
TEST_F(ArchiveTest, ALinkOfTheSnapshotsNameIsNotTheKeptCopy) {
    const Archive::Kept first = archive_.Keep(save_);
    const fs::path outside = dir_ / "elsewhere.sav";
    fs::copy_file(first.file, outside);
    fs::remove(first.file);
    // Reading through this link gives exactly the save's bytes, so comparing contents alone would
    // take it for the kept copy.
    fs::create_symlink(outside, first.file);

    const Archive::Kept kept = archive_.Keep(save_);
    EXPECT_FALSE(kept.already);
    EXPECT_EQ(kept.file.filename().string(), first.file.stem().string() + "-2.sav");
    // symlink_status does not follow links, so this is true only if the new entry is itself a
    // regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kept.file)));
    EXPECT_EQ(Contents(kept.file), Contents(save_));
    EXPECT_TRUE(archive_.Keep(save_).already);  // now it is kept, under the next name
    const Archive::Listing listing = archive_.Snapshots("CAMPAIGN.CAM");
    EXPECT_THAT(listing.snapshots, ElementsAre(kept.file));
    EXPECT_THAT(listing.leftOut, ElementsAre(HasSubstr("is a link")));
    EXPECT_EQ(fs::read_symlink(first.file), outside);  // left as it was
}

// Masks off the file type and keeps the permission, set-id and sticky bits. A folder that cannot
// be read gives 0, which matches none of the modes expected below.
mode_t ModeOf(const fs::path& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The folders the archive makes are its owner's alone, whatever the umask;
// a folder that is there already keeps its mode.
TEST_F(ArchiveTest, FoldersItMakesAreTheOwnersAlone) {
    // With this mask a folder made with the usual 0777 would end up 0755, so finding 0700 below
    // shows that the archive sets the mode itself.
    const mode_t umask = ::umask(022);
    fs::create_directory(dir_ / "shared");
    ::chmod((dir_ / "shared").c_str(), 0755);
    // Only "shared" exists, so the keep has to make three levels down to the root and then the
    // campaign's folder; all four are checked.
    const Archive fresh(dir_ / "shared" / "data" / "rostermark" / "archive");
    const Archive::Kept kept = fresh.Keep(save_);
    ::umask(umask);
    EXPECT_EQ(ModeOf(dir_ / "shared"), 0755u);
    for (const fs::path& made : {dir_ / "shared" / "data", dir_ / "shared" / "data" / "rostermark",
                                 fresh.root(), kept.file.parent_path()})
        EXPECT_EQ(ModeOf(made), 0700u) << made;

    ::chmod(kept.file.parent_path().c_str(), 0750);  // the player's choice
    writer::GameSpec later = test::AppGame();
    // Another turn gives other bytes, so the second keep really writes into the existing folder
    // instead of finding its content already kept.
    later.save.currentTurn = 4;
    writer::WriteFile(dir_ / "LATER.SAV", writer::SaveGameBytes(later.save));
    fresh.Keep(dir_ / "LATER.SAV");
    EXPECT_EQ(ModeOf(kept.file.parent_path()), 0750u);
}

// Snapshots of one campaign in folders of other letter cases (as two keeps
// at once made them before the archive's lock): the listing reads them all.
TEST_F(ArchiveTest, ListingReadsEveryFolderThatNamesTheCampaign) {
    const Archive::Kept upper = archive_.Keep(save_);
    writer::GameSpec other = test::AppGame();
    other.save.campaignFile = "campaign.cam";
    other.save.currentTurn = 6;
    const std::vector<std::uint8_t> bytes = writer::SaveGameBytes(other.save);
    fs::create_directory(archive_.root() / "campaign.cam");
    // Placed by hand, because a keep would go to the CAMPAIGN.CAM folder that already exists.
    writer::WriteFile(archive_.root() / "campaign.cam" / "00-s00-t06-00000000.sav", bytes);
    fs::create_directory(archive_.root() / "OTHER.CAM");
    // The same bytes, which name campaign.cam inside, must not be listed from here: the folder's
    // name decides, not the save's content.
    writer::WriteFile(archive_.root() / "OTHER.CAM" / "00-s00-t01-00000000.sav", bytes);
    for (const char* name : {"CAMPAIGN.CAM", "campaign.cam", "Campaign.Cam"})
        EXPECT_THAT(archive_.Snapshots(name).snapshots,
                    testing::UnorderedElementsAre(upper.file, archive_.root() / "campaign.cam" / "00-s00-t06-00000000.sav"))
            << name;
    // A new snapshot goes to the first folder by name.
    EXPECT_EQ(archive_.CampaignFolder("campaign.CAM"), archive_.root() / "CAMPAIGN.CAM");
}
#endif

// Keeps started at once, of saves naming the campaign in other letter cases,
// agree on one folder for it.
TEST_F(ArchiveTest, KeepsAtOnceMakeOneFolderForACampaign) {
    std::vector<std::vector<std::uint8_t>> saves;
    for (const char* campaign : {"GERMAN39.CAM", "german39.cam", "German39.cam", "GERMAN39.cam"}) {
        writer::GameSpec game = test::AppGame();
        game.save.campaignFile = campaign;
        // The spelling of the campaign is part of the bytes, so the four saves differ and four
        // snapshots are expected, none merged with another.
        saves.push_back(writer::SaveGameBytes(game.save));
    }
    // Each round starts from a root that does not exist yet, since the folder is contested only
    // while it is first being made.
    for (int round = 0; round < 40; ++round) {
        const Archive archive(dir_ / ("race-" + std::to_string(round)));
        std::latch start(static_cast<std::ptrdiff_t>(saves.size()));
        std::vector<std::string> failures(saves.size());
        {
            // The inner block ends the life of these threads, and a jthread joins when destroyed,
            // so the failures and folders are read after all keeps are done.
            std::vector<std::jthread> keeps;
            for (std::size_t k = 0; k < saves.size(); ++k)
                keeps.emplace_back([&, k] {
                    // Holds each thread until all four have arrived, so that the keeps overlap as
                    // closely as possible.
                    start.arrive_and_wait();
                    try {
                        archive.Keep(saves[k], "save " + std::to_string(k));
                    } catch (const std::exception& e) {
                        // An exception leaving a thread would end the whole program. Each thread
                        // writes only its own slot, so no lock is needed.
                        failures[k] = e.what();
                    }
                });
        }
        EXPECT_THAT(failures, testing::Each(IsEmpty())) << "round " << round;
        std::vector<std::string> folders;
        for (const auto& entry : fs::directory_iterator(archive.root()))
            if (entry.is_directory()) folders.push_back(entry.path().filename().string());
        ASSERT_EQ(folders.size(), 1u) << "round " << round << ": " << testing::PrintToString(folders);
        EXPECT_EQ(archive.Snapshots("GERMAN39.CAM").snapshots.size(), saves.size()) << "round " << round;
    }
}

// Without a folder (no home folder in the environment) nothing is kept and
// nothing is read, least of all in the current folder.
TEST_F(ArchiveTest, AnArchiveWithoutAFolderKeepsAndListsNothing) {
    const fs::path was = fs::current_path();
    fs::current_path(dir_.path());
    fs::create_directory(dir_ / "CAMPAIGN.CAM");
    // An empty root joined with the campaign's name is the relative path CAMPAIGN.CAM, which from
    // the current folder leads right here. A listing that did not check for an empty root would
    // find this save.
    fs::copy_file(save_, dir_ / "CAMPAIGN.CAM" / "00-s00-t00-00000000.sav");
    const Archive none{fs::path()};
    EXPECT_THAT(none.Snapshots("CAMPAIGN.CAM").snapshots, IsEmpty());
    EXPECT_THAT([&] { none.Keep(save_); }, ThrowsMessage<GameError>(HasSubstr("no folder for the archive")));
    fs::current_path(was);
    // Still only the file copied in above: the refused keep added nothing beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "CAMPAIGN.CAM"), fs::directory_iterator()), 1);
}

struct FolderNameCase {
    const char* campaign;
    const char* folder;
};
class CampaignFolderNameTest : public testing::TestWithParam<FolderNameCase> {};

TEST_P(CampaignFolderNameTest, IsSafeForAFileName) {
    EXPECT_EQ(CampaignFolderName(GetParam().campaign), GetParam().folder);
}

// Bytes unfit for a file name each become one underscore, and a leading dot or a Windows device
// name such as NUL gets one in front. In "..\..\X.CAM" the first underscore is that prefix and the
// other two replace the backslashes. The literal with \xC7 is split because the A after it would
// be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Names, CampaignFolderNameTest,
                         testing::Values(FolderNameCase{"GERMAN39.CAM", "GERMAN39.CAM"},
                                         FolderNameCase{"my-camp_1.cam", "my-camp_1.cam"},
                                         FolderNameCase{"FRAN\xC7" "AIS.CAM", "FRAN_AIS.CAM"},
                                         FolderNameCase{"..\\..\\X.CAM", "_.._.._X.CAM"},
                                         FolderNameCase{"a/b:c*?.CAM", "a_b_c__.CAM"},
                                         FolderNameCase{"NUL.CAM", "_NUL.CAM"},
                                         FolderNameCase{".hidden", "_.hidden"},
                                         FolderNameCase{"", "_"}));

#ifndef _WIN32
TEST(DefaultArchiveFolder, FollowsTheDataHome) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned. Afterwards the
    // two pointers are only compared with null, to tell an unset variable from an empty one.
    const std::string savedData = data != nullptr ? data : "", savedHome = home != nullptr ? home : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(DefaultArchiveFolder(), fs::path("/data/home/rostermark/archive"));
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not a path from the root: ignored
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DefaultArchiveFolder(), fs::path("/home/player/.local/share/rostermark/archive"));
    // No home, or one that is no path from the root: no archive at all.
    ::setenv("HOME", "player", 1);
    // Both variables are now relative, so neither is used, and the empty path returned is the root
    // with which an archive keeps and lists nothing.
    EXPECT_EQ(DefaultArchiveFolder(), fs::path());
    ::unsetenv("HOME");
    EXPECT_EQ(DefaultArchiveFolder(), fs::path());
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultArchiveFolder(), fs::path());
    // A variable that was unset is unset again rather than left as an empty string, so later tests
    // in the process see the environment as it was.
    if (data != nullptr) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (home != nullptr) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}
#endif

}  // namespace
}  // namespace rostermark
