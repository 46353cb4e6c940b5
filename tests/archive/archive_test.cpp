// The archive of kept saves: where a snapshot goes, that each content is kept
// once and nothing kept is replaced, and what a listing leaves out.

#include "archive/archive.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>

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

// Each fixture test starts from a new folder holding one written game, passes saves to Keep, and
// checks the returned name, path and already flag against the bytes on disk. Snapshots is then
// asked what the campaign's folder holds and what it left out. Refused or blocked saves must raise
// GameError with a reason in the text. The tests at the end use no archive: they check how a
// campaign's name becomes a folder name and how the environment decides the default folder.
std::string Contents(const fs::path& file) {
    // Binary mode keeps line-end bytes unchanged, so equal strings mean equal files. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ArchiveTest : public testing::Test {
protected:
    // Declared first because the two members below build their paths from it; members are
    // initialised in order of declaration and destroyed in reverse.
    test::TempDir dir_;
    const fs::path save_ = test::WriteAppGame(dir_ / "game");
    // Constructing the archive does not create its folder: the refusal test below finds no such
    // folder after its failed Keep calls.
    const Archive archive_{dir_ / "archive"};
};

TEST_F(ArchiveTest, KeepsEachContentOnceNamedInCampaignOrder) {
    const Archive::Kept first = archive_.Keep(save_);
    EXPECT_FALSE(first.already);
    // Scenarios finished, scenario, turn, hash of the bytes.
    EXPECT_TRUE(std::regex_match(first.name, std::regex(R"(CAMPAIGN\.CAM/00-s00-t00-[0-9a-f]{8}\.sav)"))) << first.name;
    EXPECT_EQ(Contents(first.file), Contents(save_));

    // The same bytes again give back the file already there, and the listing further down confirms
    // that no second copy was added.
    const Archive::Kept again = archive_.Keep(save_);
    EXPECT_TRUE(again.already);
    EXPECT_EQ(again.file, first.file);

    // Turn 12 and a V tally of 3 turn the name's start from 00-s00-t00 into 03-s00-t12. The
    // zero-padded numbers make the order of names the order of the campaign.
    writer::GameSpec later = test::AppGame();
    later.save.currentTurn = 12;
    later.save.vTally = 3;
    writer::WriteFile(save_.parent_path() / "LATER.SAV", writer::SaveGameBytes(later.save));
    const Archive::Kept next = archive_.Keep(save_.parent_path() / "LATER.SAV");
    EXPECT_THAT(next.name, testing::StartsWith("CAMPAIGN.CAM/03-s00-t12-"));
    const Archive::Listing listing = archive_.Snapshots("campaign.cam");  // any letter case
    // ElementsAre checks the order too: the 00 snapshot comes before the 03 one.
    EXPECT_THAT(listing.snapshots, ElementsAre(first.file, next.file));
    EXPECT_THAT(listing.leftOut, IsEmpty());
}

// A file of the snapshot's name with other bytes stays as it is; the
// snapshot takes the next name.
TEST_F(ArchiveTest, NeverReplacesAKeptFile) {
    const Archive::Kept first = archive_.Keep(save_);
    // The name carries a hash of the save's bytes, so putting other bytes under that same name
    // imitates two contents that claim one name. Keep has to compare contents; finding the name is
    // not enough.
    fs::remove(first.file);
    writer::WriteFile(first.file, std::string("someone else's"));
    const Archive::Kept kept = archive_.Keep(save_);
    EXPECT_FALSE(kept.already);
    // The suffix goes between the stem and the extension, so 00-s00-t00-HASH.sav is followed by
    // 00-s00-t00-HASH-2.sav.
    EXPECT_EQ(kept.file.filename().string(), first.file.stem().string() + "-2.sav");
    EXPECT_EQ(Contents(first.file), "someone else's");
    EXPECT_EQ(Contents(kept.file), Contents(save_));
    // WriteNewFile reports an existing target by returning false, not by throwing, and leaves its
    // bytes alone.
    EXPECT_FALSE(WriteNewFile(first.file, std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(Contents(first.file), "someone else's");
}

TEST_F(ArchiveTest, RefusesWhatIsNotASavedGame) {
    writer::GameSpec nameless = test::AppGame();
    // This save is complete apart from the campaign's name, which Keep needs for the folder the
    // snapshot goes into.
    nameless.save.campaignFile.clear();
    writer::WriteFile(dir_ / "NAMELESS.SAV", writer::SaveGameBytes(nameless.save));
    writer::WriteFile(dir_ / "EMPTY.SAV", std::string());
    writer::GameSpec crowded = test::AppGame();
    crowded.save.units.resize(1001);
    writer::WriteFile(dir_ / "CROWDED.SAV", writer::SaveGameBytes(crowded.save));
    std::vector<std::uint8_t> cut = writer::SaveGameBytes(test::AppGame().save);
    // A single byte missing from the end is enough for a refusal.
    cut.resize(cut.size() - 1);
    writer::WriteFile(dir_ / "CUT.SAV", cut);
    // The message has to carry the file's name, the general refusal and the particular reason
    // together.
    for (const auto& [name, why] : {std::pair{"NAMELESS.SAV", "no campaign file named in it"},
                                    std::pair{"EMPTY.SAV", "too short: 0 bytes"},
                                    std::pair{"CUT.SAV", "too short"}})
        EXPECT_THAT([&] { archive_.Keep(dir_ / name); },
                    ThrowsMessage<GameError>(AllOf(HasSubstr(name), HasSubstr("not a saved game of this game"),
                                                   HasSubstr(why))));
    EXPECT_THAT([&] { archive_.Keep(dir_ / "CROWDED.SAV"); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("not a saved game"), HasSubstr("1001 units"))));
    // A file that is not there is reported as a failure to open, before any question of its
    // contents.
    EXPECT_THAT([&] { archive_.Keep(dir_ / "MISSING.SAV"); }, ThrowsMessage<GameError>(HasSubstr("cannot open")));
    EXPECT_FALSE(fs::exists(dir_ / "archive"));  // nothing written for them
}

TEST_F(ArchiveTest, AFolderThatCannotBeWrittenIsAnError) {
    writer::WriteFile(dir_ / "file", std::string("a file where the archive's folder would be"));
    // The parent of this path is a regular file, so creating the folder fails whatever rights the
    // user running the tests has.
    const Archive blocked(dir_ / "file" / "archive");
    EXPECT_THAT([&] { blocked.Keep(save_); }, ThrowsMessage<GameError>(HasSubstr("cannot write")));
}

#ifndef _WIN32
TEST_F(ArchiveTest, ListingNamesWhatIsNoSnapshot) {
    const Archive::Kept kept = archive_.Keep(save_);
    const fs::path folder = kept.file.parent_path();
    fs::create_directory(folder / "folder.sav");
    // Opening a pipe for reading can block until a writer appears, so the listing has to look at
    // the file's type before it opens anything. ASSERT, because the count of four below depends on
    // this entry.
    ASSERT_EQ(::mkfifo((folder / "pipe.sav").c_str(), 0600), 0);
    // The link points to a real save and is still left out: what counts is the entry itself, not
    // what it leads to.
    fs::create_symlink(save_, folder / "outside.sav");
    writer::WriteFile(folder / "notes.txt", std::string("my notes"));
    // A half-written file, named as a snapshot plus a .writing suffix. It appears in neither list,
    // which is why five extra entries give four left out.
    writer::WriteFile(fs::path(kept.file.string() + ".writing-1-0"), std::string("half"));
    const Archive::Listing listing = archive_.Snapshots("CAMPAIGN.CAM");
    EXPECT_THAT(listing.snapshots, ElementsAre(kept.file));
    ASSERT_EQ(listing.leftOut.size(), 4u);
    // Printed as one string so that the checks do not depend on the order of the entries.
    const std::string all = testing::PrintToString(listing.leftOut);
    for (const char* part : {"folder.sav: not a regular file", "pipe.sav: not a regular file",
                             "outside.sav: is a link", "notes.txt: not a kept save"})
        EXPECT_THAT(all, HasSubstr(part));
}
#endif

struct FolderNameCase {
    const char* campaign;
    const char* folder;
};
class CampaignFolderNameTest : public testing::TestWithParam<FolderNameCase> {};

TEST_P(CampaignFolderNameTest, IsSafeForAFileName) {
    EXPECT_EQ(CampaignFolderName(GetParam().campaign), GetParam().folder);
}

// Letters, digits, dot, hyphen and underscore stay; another byte becomes one underscore. A leading
// dot or a Windows device name such as NUL gets an underscore in front: ..\..\X.CAM first becomes
// .._.._X.CAM, then _.._.._X.CAM. The literal after \xC7 is split because the A that follows would
// be read as one more hex digit.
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
    // Copied before the first setenv, which may invalidate the pointers getenv returned.
    // Afterwards the pointers serve just to tell whether a variable was set.
    const std::string savedData = data != nullptr ? data : "", savedHome = home != nullptr ? home : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(DefaultArchiveFolder(), fs::path("/data/home/rostermark/archive"));
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not a path from the root: ignored
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(DefaultArchiveFolder(), fs::path("/home/player/.local/share/rostermark/archive"));
    // A variable that was unset is unset again, not left empty, so later tests in this process see
    // the environment they would have had. The checks above are EXPECT, so a failed one still
    // reaches this restoring.
    if (data != nullptr) ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (home != nullptr) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}
#endif

}  // namespace
}  // namespace rostermark
