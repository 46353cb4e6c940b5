// The folder part of a file name, the game folder, finding game files, and
// the names Windows keeps for devices.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/paths.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;

// Checks how paths are split, joined and looked up, with tables of names for the plain string
// rules and real files in a temporary folder for the lookups. The two folder splitters run on
// every platform, since they work on text alone, while the tests of GameDir and FindGameFile are
// chosen by platform because separators and case handling differ. The functions build on each
// other: GameDir steps up from the folder part of a save's name, and FindGameFile looks for a file
// from there, one name component at a time. The last table needs no files and checks which names
// count as devices.
struct FolderCase {
    std::string name;
    std::string folder;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. The quotes
// keep the empty name visible.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class FolderPartWindowsTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderPartWindowsTest, NarrowName) {
    EXPECT_EQ(FolderPartWindows(GetParam().name), GetParam().folder);
}

// Copying char by char into a wide string is enough because every name in the table is ASCII. A
// row with other letters would need a real conversion.
TEST_P(FolderPartWindowsTest, WideName) {
    const std::string& n = GetParam().name;
    const std::string& f = GetParam().folder;
    EXPECT_EQ(FolderPartWindows(std::wstring(n.begin(), n.end())), std::wstring(f.begin(), f.end()));
}

// The name is cut after its last "\" or ":". A "\" at the cut is dropped unless it starts the name
// or follows another "\" or a ":". In C:\Game\SAVE\GAME1.SAV the last "\" follows "E" and goes; in
// C:\GAME1.SAV it follows ":" and stays.
INSTANTIATE_TEST_SUITE_P(
    Names, FolderPartWindowsTest,
    testing::Values(FolderCase{R"(C:\Game\SAVE\GAME1.SAV)", R"(C:\Game\SAVE)"},
                    FolderCase{R"(C:\SAVE\X)", R"(C:\SAVE)"},
                    FolderCase{R"(C:\GAME1.SAV)", R"(C:\)"},  // a root keeps its backslash
                    FolderCase{R"(C:GAME1.SAV)", R"(C:)"},
                    FolderCase{R"(GAME1.SAV)", ""},
                    FolderCase{R"(\GAME1.SAV)", R"(\)"},
                    FolderCase{R"(\\server\share\GAME1.SAV)", R"(\\server\share)"},
                    FolderCase{R"(\\GAME1.SAV)", R"(\\)"},
                    FolderCase{R"(C:\Game\SAVE\)", R"(C:\Game\SAVE)"},
                    FolderCase{R"(C:\Game\\GAME1.SAV)", R"(C:\Game\\)"},
                    FolderCase{R"(C:\Game\SAVE:GAME1.SAV)", R"(C:\Game\SAVE:)"},
                    FolderCase{R"(C:/Game/SAVE/GAME1.SAV)", R"(C:)"},  // "/" is no separator here
                    FolderCase{"", ""}));

#ifdef _WIN32
// The folder part gets "\..\" appended as text, with nothing normalized. Comparing native() checks
// the exact spelling, since comparing paths would ignore a doubled separator.
TEST(GameDir, WindowsNames) {
    EXPECT_EQ(GameDir(LR"(C:\Game\SAVE\GAME1.SAV)").native(), LR"(C:\Game\SAVE\..\)");
    EXPECT_EQ(GameDir(LR"(C:\SAVE\X)").native(), LR"(C:\SAVE\..\)");
    EXPECT_EQ(GameDir(LR"(C:\GAME1.SAV)").native(), LR"(C:\\..\)");  // root keeps its "\"
    // The folder part is "C:" with no root, so the appended text makes a path that starts at the
    // drive's root.
    EXPECT_EQ(GameDir(LR"(C:GAME1.SAV)").native(), LR"(C:\..\)");
}

// Windows file names ignore case: the names are joined as written.
TEST(FindGameFile, WindowsJoinsTheNames) {
    // None of these files has to exist. A folder that ends in a separator gets no second one, and
    // C:\Game below gets the one it lacks.
    EXPECT_EQ(FindGameFile(LR"(C:\Game\SAVE\..\)", {"SCENARIO", "CAMPAIGN.CAM"}).native(),
              LR"(C:\Game\SAVE\..\SCENARIO\CAMPAIGN.CAM)");
    EXPECT_EQ(FindGameFile(LR"(C:\\..\)", {"equip97.eqp"}).native(), LR"(C:\\..\equip97.eqp)");
    EXPECT_EQ(FindGameFile(LR"(C:\Game)", {"gui97.txt"}).native(), LR"(C:\Game\gui97.txt)");
}

// A Russian game names its campaign in windows-1251; the folder holds the
// name in Unicode. On a system whose ANSI code page is another one only the
// decoded spelling finds it.
TEST(FindGameFile, WindowsTriesTheOtherSpellingOfTheName) {
    test::TempDir dir;
    fs::create_directory(dir / "SCENARIO");
    // The wide literal fixes the name on disk whatever the system's ANSI code page is.
    const fs::path onDisk = dir / "SCENARIO" / L"\u041a\u0430\u043c\u043f.CAM";
    writer::WriteFile(onDisk, std::string("x"));
    const char* gameBytes = "\xCA\xE0\xEC\xEF.CAM";
    const char* decoded = "\xD0\x9A\xD0\xB0\xD0\xBC\xD0\xBF.CAM";
    // Which spelling succeeds depends on the ANSI code page, so the test compares the file reached
    // and not the path's text.
    EXPECT_TRUE(fs::equivalent(FindGameFile(dir.path(), {"SCENARIO", gameBytes}, decoded), onDisk));
    // With neither spelling on disk, the second one must leave no trace in the result.
    EXPECT_EQ(FindGameFile(dir.path(), {"SCENARIO", "NONE.CAM"}, "N\xC3\x96NE.CAM"),
              FindGameFile(dir.path(), {"SCENARIO", "NONE.CAM"}));
}
#endif

class FolderPartPosixTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderPartPosixTest, Name) { EXPECT_EQ(FolderPartPosix(GetParam().name), GetParam().folder); }

// The same cut with "/" as the only separator: it is dropped unless it starts the name or follows
// another "/". So /GAME1.SAV gives "/", and /games//GAME1.SAV keeps both slashes.
INSTANTIATE_TEST_SUITE_P(
    Names, FolderPartPosixTest,
    testing::Values(FolderCase{"/games/pg/SAVE/GAME1.SAV", "/games/pg/SAVE"},
                    FolderCase{"/GAME1.SAV", "/"},
                    FolderCase{"SAVE/GAME1.SAV", "SAVE"},
                    FolderCase{"GAME1.SAV", ""},
                    FolderCase{"/games/SAVE/", "/games/SAVE"},
                    FolderCase{"/games//GAME1.SAV", "/games//"},
                    FolderCase{"C:GAME1.SAV", ""},           // ":" is an ordinary character
                    FolderCase{R"(C:\SAVE\GAME1.SAV)", ""},  // so is "\"
                    FolderCase{"", ""}));

#ifndef _WIN32
TEST(GameDir, PosixNames) {
    EXPECT_EQ(GameDir("/games/pg/SAVE/GAME1.SAV").native(), "/games/pg/SAVE/../");
    EXPECT_EQ(GameDir("/GAME1.SAV").native(), "//../");
}

// The result still contains "SAVE/..", which the file system resolves only if SAVE exists, hence
// the real folders and fs::equivalent.
TEST(GameDir, IsTheParentOfTheSaveFolder) {
    test::TempDir root;
    fs::create_directories(root / "pg" / "SAVE");
    writer::WriteFile(root / "pg" / "SAVE" / "GAME1.SAV", std::string("x"));
    EXPECT_TRUE(fs::equivalent(GameDir(root / "pg" / "SAVE" / "GAME1.SAV"), root / "pg"));
}

// Case-insensitive lookup is needed only where file names keep their case.
class FindGameFileTest : public testing::Test {
protected:
    // Makes missing parent folders first, so a test can name a nested file in one call. The
    // argument must be relative, as joining an absolute path would replace dir_.
    void Touch(const fs::path& relative) {
        fs::create_directories((dir_ / relative).parent_path());
        writer::WriteFile(dir_ / relative, std::string("x"));
    }
    // GoogleTest builds a new fixture for each test, so case variants left by one test cannot
    // change another's lookup.
    test::TempDir dir_;
};

TEST_F(FindGameFileTest, ExactNameWinsOverUpperCase) {
    Touch("EQUIP97.EQP");
    Touch("equip97.eqp");
    EXPECT_EQ(FindGameFile(dir_.path(), {"equip97.eqp"}), dir_ / "equip97.eqp");
}

TEST_F(FindGameFileTest, FindsUpperCaseNameOnDisk) {
    Touch("EQUIP97.EQP");
    EXPECT_EQ(FindGameFile(dir_.path(), {"equip97.eqp"}), dir_ / "EQUIP97.EQP");
}

TEST_F(FindGameFileTest, MatchesEveryComponentOnItsOwn) {
    Touch("Scenario/CAMPAIGN.CAM");
    EXPECT_EQ(FindGameFile(dir_.path(), {"SCENARIO", "campaign.cam"}),
              dir_ / "Scenario" / "CAMPAIGN.CAM");
}

// Directory iteration has no specified order, so taking the first match could vary between
// systems. The upper-case name is expected although it is created second.
TEST_F(FindGameFileTest, ChoiceAmongCaseVariantsIsStable) {
    Touch("Equip97.eqp");
    Touch("EQUIP97.EQP");
    EXPECT_EQ(FindGameFile(dir_.path(), {"equip97.eqp"}), dir_ / "EQUIP97.EQP");
}

TEST_F(FindGameFileTest, MissingNameIsKeptAsWritten) {
    Touch("SCENARIO/OTHER.CAM");
    EXPECT_EQ(FindGameFile(dir_.path(), {"SCENARIO", "Campaign.cam"}),
              dir_ / "SCENARIO" / "Campaign.cam");
    // A component that is found takes its spelling from the disk, while the missing one after it
    // stays as asked.
    EXPECT_EQ(FindGameFile(dir_.path(), {"Scenario", "x.cam"}), dir_ / "SCENARIO" / "x.cam");
    // A start folder that does not exist must give the joined name and not an exception.
    EXPECT_EQ(FindGameFile(dir_ / "nowhere", {"SCENARIO", "x.cam"}),
              dir_ / "nowhere" / "SCENARIO" / "x.cam");
}

// "FRAN\xC7AIS.CAM" as the game writes it in windows-1252, and as a folder
// copied to Linux holds it: in UTF-8.
constexpr const char* kGameBytes = "FRAN\xC7" "AIS.CAM";
// The literal is split because a hex escape takes every hex digit after it, and the "A" would
// become part of \x87.
constexpr const char* kDecoded = "FRAN\xC3\x87" "AIS.CAM";

TEST_F(FindGameFileTest, TriesTheOtherSpellingOfTheLastName) {
    Touch(std::string("SCENARIO/") + kDecoded);
    EXPECT_EQ(FindGameFile(dir_.path(), {"scenario", kGameBytes}, kDecoded),
              dir_ / "SCENARIO" / kDecoded);
    // The accented letter has the same bytes as on disk, so the match depends on ASCII case alone.
    EXPECT_EQ(FindGameFile(dir_.path(), {"SCENARIO", "fran\xC7" "ais.cam"}, "fran\xC3\x87" "ais.cam"),
              dir_ / "SCENARIO" / kDecoded);  // ASCII letters in any case, as for any name
}

// The decoded name matches the disk exactly and the written one only after ignoring case, yet the
// written one wins: its case variants come before the other spelling.
TEST_F(FindGameFileTest, NameAsWrittenWinsOverTheOtherSpelling) {
    Touch(std::string("SCENARIO/") + kDecoded);
    Touch(std::string("SCENARIO/fran\xC7") + "ais.cam");
    EXPECT_EQ(FindGameFile(dir_.path(), {"SCENARIO", kGameBytes}, kDecoded),
              dir_ / "SCENARIO" / ("fran\xC7" "ais.cam"));
}

TEST_F(FindGameFileTest, NeitherSpellingFoundKeepsTheNameAsWritten) {
    Touch("SCENARIO/OTHER.CAM");
    EXPECT_EQ(FindGameFile(dir_.path(), {"SCENARIO", kGameBytes}, kDecoded),
              dir_ / "SCENARIO" / kGameBytes);
    EXPECT_EQ(FindGameFile(dir_ / "nowhere", {"SCENARIO", kGameBytes}, kDecoded),
              dir_ / "nowhere" / "SCENARIO" / kGameBytes);
}

TEST_F(FindGameFileTest, WorksFromTheGameDirOfTheSave) {
    Touch("SAVE/GAME1.SAV");
    Touch("EQUIP97.EQP");
    // The path found runs through "SAVE/..", so it would not equal dir_ / "EQUIP97.EQP" as text.
    // Its last name and the file it reaches are checked instead.
    const fs::path found = FindGameFile(GameDir(dir_ / "SAVE" / "GAME1.SAV"), {"equip97.eqp"});
    EXPECT_EQ(found.filename(), "EQUIP97.EQP");
    EXPECT_TRUE(fs::equivalent(found, dir_ / "EQUIP97.EQP"));
}
#endif

struct DeviceNameCase {
    const char* name;
    bool device;
};

void PrintTo(const DeviceNameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class ReservedDeviceNameTest : public testing::TestWithParam<DeviceNameCase> {};

TEST_P(ReservedDeviceNameTest, Name) {
    EXPECT_EQ(IsReservedDeviceName(GetParam().name), GetParam().device);
}

// What counts is the part before the first dot, without trailing spaces: "LPT9 . ." gives "LPT9".
// COM and LPT need exactly one digit after them, so "COM" and "COM10" are ordinary, and a leading
// space is not removed.
INSTANTIATE_TEST_SUITE_P(
    Names, ReservedDeviceNameTest,
    testing::Values(DeviceNameCase{"CON", true}, DeviceNameCase{"PRN", true},
                    DeviceNameCase{"AUX", true}, DeviceNameCase{"NUL", true},
                    DeviceNameCase{"COM0", true}, DeviceNameCase{"COM9", true},
                    DeviceNameCase{"LPT1", true}, DeviceNameCase{"CONIN$", true},
                    DeviceNameCase{"CONOUT$", true},
                    // any case, any extension, trailing dots and spaces
                    DeviceNameCase{"nul", true}, DeviceNameCase{"Com1.cam", true},
                    DeviceNameCase{"NUL.SCN", true}, DeviceNameCase{"AUX.tar.gz", true},
                    DeviceNameCase{"CON.", true}, DeviceNameCase{"CON .txt", true},
                    DeviceNameCase{"LPT9 . .", true}, DeviceNameCase{"conout$.txt", true},
                    // ordinary names
                    DeviceNameCase{"CONSOLE.CAM", false}, DeviceNameCase{"COM10", false},
                    DeviceNameCase{"COM", false}, DeviceNameCase{"LPTX.SCN", false},
                    DeviceNameCase{"NULL.txt", false}, DeviceNameCase{"XNUL", false},
                    DeviceNameCase{" CON", false}, DeviceNameCase{"CONtxt", false},
                    DeviceNameCase{"AUXILIAR.CAM", false}, DeviceNameCase{"...", false},
                    DeviceNameCase{"", false}));

}  // namespace
}  // namespace rostermark
