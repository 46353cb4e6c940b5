// The command on game folders that a hostile or careless user could make:
// named pipes and devices in place of game files, a huge text file, game
// texts that would drive the terminal. Each run is a child process with a
// bound on its time, so that a run that hangs fails instead of waiting.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/app_game.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/system/child_process.hpp"
#include "tools/game_writer.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

ChildResult Command(std::vector<std::string> args, Output output = Output::Pipe) {
    args.insert(args.begin(), ROSTERMARK_EXE);
    return RunChild({.args = args, .output = output, .seconds = 30});
}

// Every file a run reads, each put in place of the real one.
struct SpecialFileCase {
    const char* name;
    const char* file;    // below the game folder
    const char* target;  // a device to link to; nullptr: a named pipe
    const char* kind;
};

void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.name; }

class SpecialGameFileTest : public ::testing::TestWithParam<SpecialFileCase> {};

TEST_P(SpecialGameFileTest, FailsTheRunNamingTheFile) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path());
    const fs::path file = dir / GetParam().file;
    fs::remove(file);
    if (GetParam().target == nullptr)
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    else
        fs::create_symlink(GetParam().target, file);

    const ChildResult r = Command({"--name", save.string()});
    ASSERT_TRUE(r.finished) << Describe(r);
    EXPECT_EQ(r.exitStatus, 1) << Describe(r);
    EXPECT_THAT(r.err, StartsWith("Error! Check your e-file!\n"));
    EXPECT_THAT(r.err, AllOf(HasSubstr(fs::path(GetParam().file).filename().string() + ": cannot open"),
                             HasSubstr(GetParam().kind)));
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpecialGameFileTest,
    ::testing::Values(
        SpecialFileCase{"EquipmentNamesPipe", "equip97.txt", nullptr, "named pipe"},
        SpecialFileCase{"NationNamesPipe", "gui97.txt", nullptr, "named pipe"},
        SpecialFileCase{"EquipmentPipe", "equip97.eqp", nullptr, "named pipe"},
        SpecialFileCase{"SavedGamePipe", "SAVE/GAME1.SAV", nullptr, "named pipe"},
        SpecialFileCase{"CampaignPipe", "SCENARIO/CAMPAIGN.CAM", nullptr, "named pipe"},
        SpecialFileCase{"ScenarioTextPipe", "SCENARIO/OREL.txt", nullptr, "named pipe"},
        SpecialFileCase{"EquipmentNamesEndless", "equip97.txt", "/dev/zero", "device"},
        SpecialFileCase{"SavedGameTerminalMaker", "SAVE/GAME1.SAV", "/dev/ptmx", "device"},
        SpecialFileCase{"ScenarioTextEmptyDevice", "SCENARIO/OREL.txt", "/dev/null", "device"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HugeTextFile, FailsAtOnceNamingTheFileAndItsSize) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path());
    fs::resize_file(dir / "equip97.txt", std::uint64_t{50} << 30);  // sparse: 50 GiB of nothing
    const ChildResult r = Command({save.string()});
    ASSERT_TRUE(r.finished) << Describe(r);
    EXPECT_EQ(r.exitStatus, 1) << Describe(r);
    EXPECT_THAT(r.err, HasSubstr("equip97.txt: is 53687091200 bytes, more than the 16777216 bytes"));
}

// Files in place of the saved game that hold no saved game of this game: the
// detail names the saved game, not the folder an empty campaign name leads to.
struct NotASaveCase {
    const char* name;
    std::uint64_t size;  // of zeros, sparse
    const char* detail;
};

void PrintTo(const NotASaveCase& c, std::ostream* os) { *os << c.name; }

class NotASavedGameTest : public ::testing::TestWithParam<NotASaveCase> {};

TEST_P(NotASavedGameTest, FailsNamingTheSavedGame) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path());
    fs::resize_file(save, 0);
    fs::resize_file(save, GetParam().size);
    const ChildResult r = Command({save.string()});
    ASSERT_TRUE(r.finished) << Describe(r);
    EXPECT_EQ(r.exitStatus, 1) << Describe(r);
    EXPECT_EQ(r.err, "Error! Check your e-file!\n" + save.string() +
                         ": not a saved game of this game (" + GetParam().detail + ")\n");
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotASavedGameTest,
    ::testing::Values(NotASaveCase{"Empty", 0, "too short: 0 bytes"},
                      NotASaveCase{"ShorterThanItsTail", 23000, "too short: 23000 bytes"},
                      NotASaveCase{"AllZero", 100000, "no campaign file named in it"},
                      NotASaveCase{"TwoGigabytesOfZeros", std::uint64_t{2} << 30,
                                   "no campaign file named in it"}),
    [](const auto& info) { return std::string(info.param.name); });

// A game whose unit name (from the saved game) holds an escape sequence, a
// carriage return and byte 0x9B (a sign in windows-1252, the terminal's CSI
// in ISO-8859-1 and on an 8-bit terminal).
struct TerminalCase {
    const char* name;
    std::vector<std::string> flags;
    Output output;
    const char* locale;  // LC_ALL of the run
    std::string line;
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

class ReportOnTerminalTest : public ::testing::TestWithParam<TerminalCase> {
protected:
    // Single-byte locales made for these tests: whether a terminal shows the
    // bytes 0x80 to 0x9F as characters follows the locale's character set.
    static void SetUpTestSuite() {
        locales_ = std::make_unique<TempDir>();
        for (const char* charset : {"CP1252", "ISO-8859-1"}) {
            const ChildResult made =
                RunChild({.args = {"/usr/bin/localedef", "-i", "en_US", "-f", charset,
                                   (locales_->path() / (std::string("en_US.") + charset)).string()},
                          .seconds = 60});
            ASSERT_TRUE(made.finished && made.exitStatus == 0) << Describe(made);
        }
    }
    static void TearDownTestSuite() { locales_.reset(); }
    static inline std::unique_ptr<TempDir> locales_;
};

TEST_P(ReportOnTerminalTest, ShowsControlCharactersOnlyOffTheTerminal) {
    TempDir dir;
    writer::GameSpec game = AppGame();
    game.save.names2 = {{"Pz\x1b[2J\x9b\rIII"}};
    const fs::path save = writer::WriteGameFolder(dir.path(), game);
    std::vector<std::string> args = GetParam().flags;
    args.push_back("--name");
    args.push_back(save.string());
    ChildRun run{.args = args, .output = GetParam().output, .seconds = 30};
    run.args.insert(run.args.begin(), ROSTERMARK_EXE);
    run.environment = {"LOCPATH=" + locales_->path().string(),
                       std::string("LC_ALL=") + GetParam().locale};
    const ChildResult r = RunChild(run);
    ASSERT_TRUE(r.finished) << Describe(r);
    ASSERT_EQ(r.exitStatus, 0) << Describe(r);
    EXPECT_THAT(r.out, HasSubstr("\n" + GetParam().line + " ; PzIIIE ; 2 bars ;"));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ReportOnTerminalTest,
    ::testing::Values(
        TerminalCase{"Pipe", {}, Output::Pipe, "C.UTF-8", "Pz\x1b[2J\xE2\x80\xBA\rIII"},
        TerminalCase{"PipeRaw", {"--encoding", "raw"}, Output::Pipe, "C", "Pz\x1b[2J\x9b\rIII"},
        TerminalCase{"Terminal", {}, Output::Terminal, "C.UTF-8", "Pz?[2J\xE2\x80\xBA?III"},
        TerminalCase{"TerminalLatin1", {"--encoding", "ISO-8859-1"}, Output::Terminal, "C.UTF-8",
                     "Pz?[2J??III"},
        // Raw bytes: a C1 byte shows only where the terminal's character set
        // has a character for it.
        TerminalCase{"TerminalRawAscii", {"--encoding", "raw"}, Output::Terminal, "C", "Pz?[2J??III"},
        TerminalCase{"TerminalRawUtf8", {"--encoding", "raw"}, Output::Terminal, "C.UTF-8",
                     "Pz?[2J??III"},
        TerminalCase{"TerminalRawLatin1", {"--encoding", "raw"}, Output::Terminal, "en_US.ISO-8859-1",
                     "Pz?[2J??III"},
        TerminalCase{"TerminalRawCp1252", {"--encoding", "raw"}, Output::Terminal, "en_US.CP1252",
                     "Pz?[2J\x9b?III"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the terminal's character set leaves a byte undefined, it is no
// character of the set's either.
TEST_F(ReportOnTerminalTest, RawByteUndefinedInTheTerminalsSetShowsAsQuestionMark) {
    TempDir dir;
    writer::GameSpec game = AppGame();
    game.save.names2 = {{"Tiger\x81\x80"}};
    const fs::path save = writer::WriteGameFolder(dir.path(), game);
    ChildRun run{.args = {ROSTERMARK_EXE, "--encoding", "raw", "--name", save.string()},
                 .output = Output::Terminal,
                 .seconds = 30};
    run.environment = {"LOCPATH=" + locales_->path().string(), "LC_ALL=en_US.CP1252"};
    const ChildResult r = RunChild(run);
    ASSERT_TRUE(r.finished) << Describe(r);
    ASSERT_EQ(r.exitStatus, 0) << Describe(r);
    EXPECT_THAT(r.out, HasSubstr("\nTiger?\x80 ; PzIIIE ; 2 bars ;"));
}

// Dense but legal campaign files (all 50 records, every outcome to another
// record, conditions and alternatives): the map is drawn, as PNG and SVG
// (the PNG of seeds 5 and 9 has dashed pieces that fall on one point).
TEST(DenseCampaign, MapIsDrawnAsEveryPicture) {
    for (std::uint32_t seed : {0u, 5u, 9u}) {
        SCOPED_TRACE(seed);
        TempDir dir;
        writer::GameSpec game = AppGame();
        game.scenarios = writer::DenseCampaign(seed);
        const fs::path save = writer::WriteGameFolder(dir.path(), game);
        for (const char* format : {"png", "svg"}) {
            const ChildResult r = Command({"map", "--format", format, save.string()});
            ASSERT_TRUE(r.finished) << Describe(r);
            EXPECT_EQ(r.signal, 0) << format << ": " << Describe(r);
            EXPECT_EQ(r.exitStatus, 0) << format << ": " << Describe(r);
            EXPECT_THAT(r.out, StartsWith(std::string(format) == "png" ? "\x89PNG" : "<?xml")) << format;
        }
    }
}

}  // namespace
}  // namespace rostermark::test

namespace rostermark::test {
namespace {

// Everything of a folder: each file's path below it, its kind and bytes.
// What the archive holds, but for the history's index of it.
std::map<std::string, std::string> StateOf(const fs::path& root) {
    std::map<std::string, std::string> state;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == ".index") {
            it.disable_recursion_pending();
            continue;
        }
        const fs::file_status s = fs::symlink_status(it->path());
        std::string what = std::to_string(static_cast<int>(s.type()));
        if (fs::is_regular_file(s)) {
            std::ifstream in(it->path(), std::ios::binary);
            what += std::string(std::istreambuf_iterator<char>(in), {});
        }
        state[fs::relative(it->path(), root).string()] = what;
    }
    return state;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// An archive a careless or hostile user could make: files that are no saves,
// cut off or of another campaign, ten thousand of them, a named pipe, a link
// out of the folder. Each is named once and left out, the history of the
// good ones is written, nothing hangs and nothing in the archive changes.
TEST(HostileArchive, EachBadFileIsNamedOnceAndTheHistoryStillWritten) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir / "game");
    writer::GameSpec later = AppGame();
    later.save.currentTurn = 6;
    later.save.kills = {0, 0, 0, 3, 0, 2, 0, 0};
    later.save.units[0].kills = {1, 2, 0, 0, 0, 2, 0, 0};
    writer::WriteFile(save.parent_path() / "LATER.SAV", writer::SaveGameBytes(later.save));
    const fs::path archive = dir / "archive";
    ASSERT_EQ(Command({"keep", "--archive", archive.string(), save.string()}).exitStatus, 0);
    const fs::path folder = archive / "CAMPAIGN.CAM";

    std::vector<std::uint8_t> junk(3000);
    for (std::size_t k = 0; k < junk.size(); ++k) junk[k] = static_cast<std::uint8_t>(k * 7919 % 251);
    writer::WriteFile(folder / "junk.sav", junk);
    std::vector<std::uint8_t> cut = writer::SaveGameBytes(later.save);
    cut.resize(cut.size() / 2);
    writer::WriteFile(folder / "cut.sav", cut);
    writer::GameSpec other = AppGame();
    other.save.campaignFile = "OTHER.CAM";
    writer::WriteFile(folder / "other.sav", writer::SaveGameBytes(other.save));
    ASSERT_EQ(::mkfifo((folder / "pipe.sav").c_str(), 0600), 0);
    fs::create_symlink(save, folder / "link.sav");
    for (int k = 0; k < 10000; ++k) writer::WriteFile(folder / ("note" + std::to_string(k) + ".txt"), std::string("x"));
    const auto before = StateOf(archive);

    const ChildResult r = Command({"history", "--archive", archive.string(), (save.parent_path() / "LATER.SAV").string()});
    ASSERT_TRUE(r.finished) << Describe(r);
    // What the bad files were said to be, without the ten thousand notes.
    std::string said;
    for (std::size_t at = 0, end; at < r.err.size(); at = end + 1) {
        end = std::min(r.err.find('\n', at), r.err.size());
        if (r.err.compare(at, end - at, "note") != 0 && r.err.find("/note", at) > end) said += r.err.substr(at, end + 1 - at);
    }
    EXPECT_EQ(r.exitStatus, 0) << said;
    EXPECT_THAT(r.out, HasSubstr("1 scenario, 2 saves"));
    for (const char* name : {"junk.sav", "cut.sav", "other.sav", "pipe.sav", "link.sav", "note0.txt", "note9999.txt"})
        EXPECT_EQ(Occurrences(r.err, "/" + std::string(name) + ":"), 1u) << name << " in\n" << said;
    EXPECT_EQ(Occurrences(r.err, "rostermark history: left out "), 10005u) << said;
    EXPECT_THAT(said, HasSubstr("other.sav: belongs to the campaign \"OTHER.CAM\""));
    EXPECT_THAT(said, HasSubstr("cut.sav: not a saved game of this game"));
    EXPECT_EQ(StateOf(archive), before);
}

}  // namespace
}  // namespace rostermark::test
