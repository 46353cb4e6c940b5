#include "app/report_run.hpp"
#include "tests/support/classic_run.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/report_text.hpp"
#include "gamedata/game_data.hpp"
#include "platform/codepage.hpp"
#include "platform/game_file.hpp"
#include "tests/support/app_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

RunRequest Request(const fs::path& save, const ReportView& view = {}, const TextDecoder* names = nullptr) {
    RunRequest request;
    request.save = SaveInput::OnDisk(save);
    request.format = view.format;
    request.options = view.options;
    request.names = names;
    return request;
}

TEST(ReportRun, WritesTheWholeReport) {
    TempDir dir;
    const test::ClassicRun outcome = test::RunClassic(WriteAppGame(dir.path()), {.Name = true});
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    EXPECT_THAT(
        outcome.lines,
        ElementsAre("Current scenario: Caf\xE9; VH prestige is 0; All hex prestige is 0",
                    "Total army value 120 Current prestige is 800",
                    "BV: 300; Orel; cap 1500; turn prestige: 0", "V: Loss; turn prestige: 0",
                    "TV: Loss; turn prestige: 0", "Ls: Loss; turn prestige: 0", "", "Tank",
                    "Wittmann ; PzIIIE ; 2 bars ; 120 exp. ;      ; ", "",
                    "Total killed:  AD 0  ;  AT 0  ;  ATY 0  ;  INF 0  ;  REC 0  ;  TK 0  ;  "
                    "FTR 0  ;  TB 0",
                    "Total lost:  AD 0  ;  AT 0  ;  ATY 0  ;  INF 0  ;  REC 0  ;  TK 0  ;  "
                    "FTR 0  ;  TB 0",
                    "", "BV 0", "V 0", "TV 0", "L 0", "",
                    "* <- original core or experienced prototype",
                    "*** <- inexperienced core or new prototype"));
    EXPECT_THAT(outcome.Text(),
                AllOf(StartsWith("Current scenario: Caf\xE9; VH"), HasSubstr("\r\nTank\r\n"),
                      testing::EndsWith("new prototype\r\n")));
}

TEST(ReportRun, NoListedUnitGivesNoCoreUnits) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path());
    writer::GameSpec none = AppGame();
    none.save.units.clear();
    writer::WriteFile(save.parent_path() / "NONE.SAV", writer::SaveGameBytes(none.save));

    for (const char* name : {"EMPTY.SAV", "NONE.SAV"}) {
        const test::ClassicRun outcome = test::RunClassic(save.parent_path() / name, {});
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::NoCoreUnits) << name << ": " << outcome.detail;
        EXPECT_THAT(outcome.lines, ElementsAre("No core units"));
    }
}

// The game folder comes from the saved game's folder, so a relative name must
// be made absolute first.
TEST(ReportRun, RelativeSaveFileName) {
    TempDir dir;
    WriteAppGame(dir.path());
    const fs::path before = fs::current_path();
    fs::current_path(dir.path() / "SAVE");
    const test::ClassicRun outcome = test::RunClassic("GAME1.SAV", {});
    fs::current_path(dir.path());
    const test::ClassicRun fromRoot = test::RunClassic(fs::path("SAVE") / "GAME1.SAV", {});
    fs::current_path(before);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    EXPECT_EQ(fromRoot.kind, RunOutcome::Kind::Report) << fromRoot.detail;
    EXPECT_EQ(outcome.lines, fromRoot.lines);
}

// A run sees only its own files: equipment that one game's file has and the
// next one's lacks is not remembered.
TEST(ReportRun, NothingCarriesOverFromAnEarlierRun) {
    TempDir first, second;
    const fs::path firstSave = WriteAppGame(first.path());
    writer::GameSpec g = AppGame();
    g.equipment.clear();  // the tank is of class 0 and costs nothing here
    const fs::path secondSave = writer::WriteGameFolder(second.path(), g);

    const test::ClassicRun alone = test::RunClassic(secondSave, {});
    ASSERT_EQ(test::RunClassic(firstSave, {}).kind, RunOutcome::Kind::Report);
    const test::ClassicRun after = test::RunClassic(secondSave, {});
    ASSERT_EQ(after.kind, RunOutcome::Kind::Report) << after.detail;
    EXPECT_EQ(after.lines, alone.lines);
    EXPECT_EQ(after.lines[1], "Total army value 0 Current prestige is 800");
    EXPECT_EQ(after.lines[7], "none");
}

// A mistyped folder in the saved game's name: the saved game is what the
// detail names, not the first game file looked for beside it.
TEST(ReportRun, MistypedSaveFolderNamesTheSavedGame) {
    TempDir dir;
    WriteAppGame(dir.path());
    const fs::path typo = dir / "SAVES" / "GAME1.SAV";
    const RunOutcome outcome = RunPage(Request(typo));
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Error);
    EXPECT_THAT(outcome.detail, AllOf(HasSubstr(PathText(typo)), HasSubstr("cannot open")));
    EXPECT_THAT(RunPage(Request(fs::path())).detail, HasSubstr("no file name"));
}

// A saved game kept in a folder of its own: the detail says that the game's
// files are not beside it and where they were looked for, not the first
// file that could not be opened; a game folder that lacks only some of its
// files names the file.
TEST(ReportRun, SaveOutsideItsGameFolderSaysWhereTheFilesWereLookedFor) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path() / "game");
    fs::create_directories(dir / "mine" / "saves");
    const fs::path kept = dir / "mine" / "saves" / "GAME1.SAV";
    fs::copy_file(save, kept);

#ifdef _WIN32
    const fs::path where = (dir / "mine").lexically_normal();
#else
    const fs::path where = fs::canonical(dir / "mine");
#endif
    const RunOutcome outcome = RunPage(Request(kept));
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Error);
    EXPECT_EQ(outcome.detail, "the game's files were not found beside the saved game: " + PathText(where) +
                                  " holds no equip97.eqp, equip97.txt, gui97.txt or SCENARIO; a "
                                  "saved game must stay in the SAVE folder of its game's folder");

    fs::remove(dir / "game" / "equip97.txt");
    EXPECT_THAT(RunPage(Request(save)).detail, AllOf(HasSubstr("equip97.txt"), HasSubstr("cannot open")));
}

#ifndef _WIN32
// The game writes file names in its code page; a folder copied to Linux holds
// them in UTF-8. Both spellings are found.
TEST(ReportRun, FindsGameFileNamesSpelledInUtf8OnDisk) {
    TempDir dir;
    writer::GameSpec g = AppGame();
    g.save.campaignFile = "FRAN\xC7" "AIS.CAM";  // windows-1252 C cedilla
    g.campaignFileName = "FRAN\xC3\x87" "AIS.CAM";  // as the copy holds it
    g.scenarios[1].file = "\xC9T\xC9.SCN";
    g.scenarioTexts = {{"\xC3\x89T\xC3\x89.txt", "Orel\r\n"}};
    const fs::path save = writer::WriteGameFolder(dir.path(), g);
    const RunOutcome outcome = RunPage(Request(save));
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    EXPECT_EQ(outcome.roster->outcomes[0].next.title, "Orel");

    const TextDecoder cyrillic("cp1251");  // the same bytes spell other letters there
    EXPECT_EQ(RunPage(Request(save, {}, &cyrillic)).kind, RunOutcome::Kind::Error);
}
#endif

// A save read once gives the outcome for other columns without reading a
// file or building anything; a lookup only the new columns make fails then
// as in a fresh run.
TEST(ReportRun, OtherColumnsNeedNoReadingOrBuilding) {
    TempDir dir;
    writer::GameSpec g = AppGame();
    g.save.units[0].flags = 0x06;
    g.save.units[0].nameIndex = 10001;  // past the name slots: only the name column fails
    const fs::path save = writer::WriteGameFolder(dir.path(), g);
    BuiltRun run;
    run.current = ReadSaveRoster(SaveInput::OnDisk(save), nullptr);
    const RunOutcome first = OutcomeFor(run, {});
    ASSERT_EQ(first.kind, RunOutcome::Kind::Report) << first.detail;
    fs::remove_all(dir.path());

    const RunOutcome nations = OutcomeFor(run, {.name = false, .nation = true});
    ASSERT_EQ(nations.kind, RunOutcome::Kind::Report) << nations.detail;
    EXPECT_EQ(nations.roster, first.roster);  // the same roster, not another built
    EXPECT_EQ(nations.roster->classes[0].units[0].nation, "Germany");
    EXPECT_EQ(nations.roster->outcomes[0].next.title, "Orel");
    const RunOutcome names = OutcomeFor(run, Columns::Every());
    EXPECT_EQ(names.kind, RunOutcome::Kind::Error);
    EXPECT_THAT(names.detail, HasSubstr("name index 10001"));
}

// A game held in memory: each file's bytes by its path below the game folder
// ("SCENARIO/CAMPAIGN.CAM"), as exact names only.
class FilesInMemory final : public GameFiles {
public:
    std::map<std::string, std::vector<std::uint8_t>> files;

    std::unique_ptr<GameFile> Open(std::initializer_list<std::string_view> components,
                                   std::string_view) const override {
        std::string name;
        for (std::string_view c : components) name.append(name.empty() ? "" : "/").append(c);
        return Opened(name);
    }

private:
    std::unique_ptr<GameFile> Opened(const std::string& name) const {
        const auto found = files.find(name);
        if (found == files.end()) throw GameError(name, "cannot open: no such file");
        return std::make_unique<MemoryGameFile>(name, found->second);
    }
};

// The same readers read a game from memory: the same report, and a failure
// that names the file as the folder's does.
TEST(ReportRun, ReadsAGameHeldInMemoryAsOnDisk) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path());
    FilesInMemory memory;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        memory.files[fs::relative(entry.path(), dir.path()).generic_string()] =
            std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    const ReportView view{Format::Classic, {.Name = true, .Nation = true, .Killed = true}};
    RunRequest inMemory;
    inMemory.save = SaveInput::InMemory(memory, "SAVE/GAME1.SAV", memory.files["SAVE/GAME1.SAV"]);
    inMemory.format = view.format;
    inMemory.options = view.options;
    const RunOutcome fromDisk = RunPage(Request(save, view));
    const RunOutcome fromMemory = RunPage(inMemory);
    ASSERT_EQ(fromMemory.kind, RunOutcome::Kind::Report) << fromMemory.detail;
    EXPECT_EQ(ShownOutput(fromMemory, view, nullptr).lines, ShownOutput(fromDisk, view, nullptr).lines);

    memory.files.erase("SCENARIO/OREL.txt");
    EXPECT_THAT(RunPage(inMemory).detail, StartsWith("SCENARIO/OREL.txt: cannot open"));
}

// Every page of a save held as read is told from those bytes: the file,
// written anew since, is not read again. The history of a game held in
// memory is refused, as it has no archive beside it.
TEST(ReportRun, EveryPageOfAHeldSaveIsReadFromItsBytes) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path());
    const fs::path archive = dir.path() / "archive";
    std::ifstream in(save, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    in.close();
    const TextDecoder decode("windows-1252");
    const struct {
        Page page;
        Format format;
    } pages[] = {{Page::Report, Format::Classic}, {Page::History, Format::Markdown}, {Page::Map, Format::Dot}};
    std::vector<std::vector<std::string>> before;
    for (const auto& p : pages) {
        const WrittenPage page = WritePage(SaveInput::OnDisk(save), p.page, {p.format, {}}, &decode, archive);
        ASSERT_TRUE(page.output) << page.detail;
        before.push_back(page.output->lines);
    }
    writer::GameSpec later = AppGame();
    later.save.scenarioIndex = 1;
    later.save.currentTurn = 5;
    writer::WriteFile(save, writer::SaveGameBytes(later.save));
    for (std::size_t k = 0; k < std::size(pages); ++k) {
        const auto& p = pages[k];
        const WrittenPage held = WritePage(SaveInput::Held(save, bytes), p.page, {p.format, {}}, &decode, archive);
        ASSERT_TRUE(held.output) << held.detail;
        EXPECT_EQ(held.output->lines, before[k]) << int(p.page);
        const WrittenPage disk = WritePage(SaveInput::OnDisk(save), p.page, {p.format, {}}, &decode, archive);
        ASSERT_TRUE(disk.output) << disk.detail;
        EXPECT_NE(disk.output->lines, before[k]) << int(p.page);  // the file read again tells the later save
    }

    FilesInMemory memory;
    memory.files["SAVE/GAME1.SAV"] = bytes;
    const WrittenPage history = WritePage(SaveInput::InMemory(memory, "SAVE/GAME1.SAV", memory.files["SAVE/GAME1.SAV"]),
                                          Page::History, {}, &decode, archive);
    EXPECT_EQ(history.outcome.kind, RunOutcome::Kind::Error);
    EXPECT_THAT(history.detail, HasSubstr("saved game on disk"));
}

// --- An earlier save to compare with ------------------------------------------

// The app game's save one turn and some fighting before GAME1.SAV.
writer::SaveSpec EarlierSave() {
    writer::SaveSpec earlier = AppGame().save;
    earlier.currentTurn = 0;
    earlier.currentPrestige = 700;
    earlier.units[0].kills = {1, 1};
    earlier.units[0].experience = 90;
    return earlier;
}

RunRequest Comparing(const fs::path& save, const fs::path& earlier) {
    RunRequest request = Request(save);
    request.earlier = SaveInput::OnDisk(earlier);
    return request;
}

// Players keep old saves in folders of their own. One whose folder's parent
// holds no game files is read with the shown save's game folder, and the
// heading of the changes says so; one in a game folder of its own is read
// with that folder's files. The report above the changes stays the report
// of the shown save alone.
TEST(ReportRun, EarlierSaveOutsideAGameFolderIsReadWithTheShownSavesGame) {
    TempDir dir;
    writer::GameSpec g = AppGame();
    g.save.currentTurn = 1;
    const fs::path save = writer::WriteGameFolder(dir / "game", g);
    fs::create_directories(dir / "kept" / "Moscow");
    const fs::path kept = dir / "kept" / "Moscow" / "EARLIER.SAV";
    writer::WriteFile(kept, writer::SaveGameBytes(EarlierSave()));
    writer::GameSpec other = AppGame();
    other.save = EarlierSave();
    other.equipNames[1] = "Tiger";  // another game folder: its own names
    const fs::path inOtherGame = writer::WriteGameFolder(dir / "other", other);

    const ClassicRun alone = RunClassic(save, {});
    struct Case {
        fs::path earlier;
        bool withShownGame;
        const char* equipment;  // of the unit as the earlier save had it
    };
    for (const Case& c : {Case{kept, true, "PzIIIE"}, Case{inOtherGame, false, "Tiger"}}) {
        SCOPED_TRACE(PathText(c.earlier));
        const RunOutcome outcome = RunPage(Comparing(save, c.earlier));
        ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
        ASSERT_NE(outcome.changes, nullptr) << outcome.earlierFailure;
        EXPECT_EQ(outcome.changes->earlierWithLaterGame, c.withShownGame);
        ASSERT_EQ(outcome.changes->changed.size(), 1u);
        EXPECT_EQ(outcome.changes->changed[0].before.equipment, c.equipment);
        const std::vector<std::string> lines = ShownOutput(outcome, {}, nullptr).lines;
        ASSERT_GT(lines.size(), alone.lines.size() + 1);
        EXPECT_TRUE(std::equal(alone.lines.begin(), alone.lines.end(), lines.begin()));
        EXPECT_EQ(lines[alone.lines.size() + 1],
                  c.withShownGame ? "Changes since Caf\xE9, turn 0 (the earlier save is outside a game folder: "
                                    "read with this save's game files)"
                                  : "Changes since Caf\xE9, turn 0");
    }
}

// An "earlier" save that is further on than the shown one (more scenarios
// finished, or a later turn of the same scenario) is compared all the same,
// with a warning beside the report.
struct ProgressCase {
    const char* name;
    int earlierTurn, earlierFinished;
    int shownTurn, shownFinished;
    bool warns;
};
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class EarlierProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(EarlierProgressTest, WarnsWhenTheEarlierSaveIsFurtherOn) {
    const ProgressCase& c = GetParam();
    TempDir dir;
    writer::GameSpec g = AppGame();
    g.save.currentTurn = static_cast<std::uint16_t>(c.shownTurn);
    g.save.vTally = static_cast<std::uint16_t>(c.shownFinished);
    const fs::path save = writer::WriteGameFolder(dir.path(), g);
    writer::SaveSpec earlier = AppGame().save;
    earlier.currentTurn = static_cast<std::uint16_t>(c.earlierTurn);
    earlier.bvTally = static_cast<std::uint16_t>(c.earlierFinished);
    writer::WriteFile(save.parent_path() / "EARLIER.SAV", writer::SaveGameBytes(earlier));

    const RunOutcome outcome = RunPage(Comparing(save, save.parent_path() / "EARLIER.SAV"));
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    ASSERT_NE(outcome.changes, nullptr) << outcome.earlierFailure;
    if (!c.warns) {
        EXPECT_THAT(outcome.warnings, IsEmpty());
        return;
    }
    const auto finished = [](int n) { return std::to_string(n) + (n == 1 ? " scenario" : " scenarios"); };
    EXPECT_THAT(outcome.warnings,
                ElementsAre("the earlier save EARLIER.SAV (Caf\xE9, turn " + std::to_string(c.earlierTurn) + ", " +
                            finished(c.earlierFinished) + " finished) is further on in the campaign than GAME1.SAV (Caf\xE9, turn " +
                            std::to_string(c.shownTurn) + ", " + finished(c.shownFinished) +
                            " finished): the two may be swapped"));
}

INSTANTIATE_TEST_SUITE_P(
    Progress, EarlierProgressTest,
    testing::Values(ProgressCase{"LaterTurnOfTheSameScenario", 6, 2, 4, 2, true},
                    ProgressCase{"MoreScenariosFinished", 1, 3, 12, 2, true},
                    ProgressCase{"EarlierTurn", 3, 2, 4, 2, false},
                    ProgressCase{"SameTurn", 4, 2, 4, 2, false},
                    ProgressCase{"FewerScenariosFinishedAtALaterTurn", 12, 1, 1, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An earlier save that cannot be read or compared leaves the shown save's
// report, without changes, and says why.
TEST(ReportRun, FailingEarlierSaveKeepsTheShownReportAndSaysWhy) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path());
    const fs::path folder = save.parent_path();
    writer::SaveSpec other = AppGame().save;
    other.campaignFile = "OTHER.CAM";
    writer::WriteFile(folder / "OTHER.SAV", writer::SaveGameBytes(other));
    fs::copy_file(dir / "SCENARIO" / "CAMPAIGN.CAM", dir / "SCENARIO" / "OTHER.CAM");
    writer::SaveSpec broken = AppGame().save;
    broken.units[0].equipId = 10500;
    writer::WriteFile(folder / "BROKEN.SAV", writer::SaveGameBytes(broken));

    const ClassicRun alone = RunClassic(save, {});
    const std::pair<const char*, const char*> cases[] = {
        {"NONE.SAV", "cannot open"},
        {"OTHER.SAV", "belongs to the campaign \"OTHER.CAM\""},
        {"BROKEN.SAV", "BROKEN.SAV: unit 0: equipment id 10500"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        const RunOutcome outcome = RunPage(Comparing(save, folder / name));
        ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
        EXPECT_EQ(outcome.changes, nullptr);
        EXPECT_THAT(outcome.earlierFailure, AllOf(HasSubstr(name), HasSubstr(why)));
        EXPECT_EQ(ShownOutput(outcome, {}, nullptr).lines, alone.lines);
    }
}

// --- Every failure ends in the error outcome with its detail -------------------

struct FailureCase {
    const char* name;
    std::function<void(writer::GameSpec&)> change;           // before writing
    std::function<void(const fs::path& root)> afterWriting;  // on the written folder
    std::vector<const char*> detail;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ReportRunFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ReportRunFailureTest, GivesTheErrorWithItsDetail) {
    TempDir dir;
    writer::GameSpec g = AppGame();
    if (GetParam().change) GetParam().change(g);
    const fs::path save = writer::WriteGameFolder(dir.path(), g);
    if (GetParam().afterWriting) GetParam().afterWriting(dir.path());

    const test::ClassicRun outcome = test::RunClassic(save, {});
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Error);
    EXPECT_THAT(outcome.lines, IsEmpty());
    for (const char* part : GetParam().detail) EXPECT_THAT(outcome.detail, HasSubstr(part));
}

void Remove(const fs::path& file) { ASSERT_TRUE(fs::remove(file)) << file; }

INSTANTIATE_TEST_SUITE_P(
    Failures, ReportRunFailureTest,
    testing::Values(
        FailureCase{"MissingSaveFile",
                    nullptr,
                    [](const fs::path& root) { Remove(root / "SAVE" / "GAME1.SAV"); },
                    {"GAME1.SAV", "cannot open"}},
        FailureCase{"MissingEquipmentFile",
                    nullptr,
                    [](const fs::path& root) { Remove(root / "equip97.eqp"); },
                    {"equip97.eqp", "cannot open"}},
        // The saved game is read before the tables, but its failure comes after theirs.
        FailureCase{"UndecodableSave",
                    [](writer::GameSpec& g) { g.save.units.resize(1001); },
                    nullptr,
                    {"GAME1.SAV @", "1001 units, more than the 1000"}},
        FailureCase{"UndecodableSaveAndMissingEquipmentFile",
                    [](writer::GameSpec& g) { g.save.units.resize(1001); },
                    [](const fs::path& root) { Remove(root / "equip97.eqp"); },
                    {"equip97.eqp", "cannot open"}},
        FailureCase{"MissingEquipmentNames",
                    nullptr,
                    [](const fs::path& root) { Remove(root / "equip97.txt"); },
                    {"equip97.txt"}},
        FailureCase{"MissingCampaignFile",
                    nullptr,
                    [](const fs::path& root) { Remove(root / "SCENARIO" / "CAMPAIGN.CAM"); },
                    {"CAMPAIGN.CAM", "cannot open"}},
        // A file that is no saved game of this game is named as such, not
        // the folder an empty campaign name would lead to.
        FailureCase{"EmptyCampaignName",
                    [](writer::GameSpec& g) { g.save.campaignFile = ""; },
                    nullptr,
                    {"GAME1.SAV: not a saved game of this game (no campaign file named in it)"}},
        FailureCase{"AllZeroSave",
                    nullptr,
                    [](const fs::path& root) {
                        const fs::path save = root / "SAVE" / "GAME1.SAV";
                        writer::WriteFile(save, writer::Bytes(fs::file_size(save), 0));
                    },
                    {"GAME1.SAV: not a saved game of this game (no campaign file named in it)"}},
        FailureCase{"EmptySave",
                    nullptr,
                    [](const fs::path& root) { fs::resize_file(root / "SAVE" / "GAME1.SAV", 0); },
                    {"GAME1.SAV: not a saved game of this game (too short: 0 bytes)"}},
        // Cut inside its campaign state: the name is there, the rest would be zeros.
        FailureCase{"TruncatedSave",
                    nullptr,
                    [](const fs::path& root) {
                        const fs::path save = root / "SAVE" / "GAME1.SAV";
                        fs::resize_file(save, fs::file_size(save) - 1);
                    },
                    {"GAME1.SAV: not a saved game of this game (too short: "}},
        FailureCase{"TruncatedSaveAndMissingEquipmentFile",
                    nullptr,
                    [](const fs::path& root) {
                        fs::resize_file(root / "SAVE" / "GAME1.SAV", 100);
                        Remove(root / "equip97.eqp");
                    },
                    {"equip97.eqp", "cannot open"}},
        FailureCase{"MissingScenarioText",
                    nullptr,
                    [](const fs::path& root) { Remove(root / "SCENARIO" / "OREL.txt"); },
                    {"OREL.txt"}},
        FailureCase{"EmptyScenarioText",
                    [](writer::GameSpec& g) { g.scenarioTexts["OREL.txt"] = ""; },
                    nullptr,
                    {"OREL.txt", "line 0 is outside"}},
        FailureCase{"NextScenarioPastRecords",
                    [](writer::GameSpec& g) { g.scenarios[0].bvNext = {60}; },
                    nullptr,
                    {"scenario index 60"}},
        FailureCase{"CampaignNameLeavesTheFolder",
                    [](writer::GameSpec& g) { g.save.campaignFile = "../CAMPAIGN.CAM"; },
                    // The file it names is there: only the refusal can fail the run.
                    [](const fs::path& root) {
                        fs::copy_file(root / "SCENARIO" / "CAMPAIGN.CAM", root / "CAMPAIGN.CAM");
                    },
                    {"../CAMPAIGN.CAM", "leads outside"}},
        FailureCase{"CampaignNameWithBackslash",
                    [](writer::GameSpec& g) { g.save.campaignFile = "..\\CAMPAIGN.CAM"; },
                    nullptr,
                    {"leads outside"}},
        FailureCase{"CampaignNameWithDrive",
                    [](writer::GameSpec& g) { g.save.campaignFile = "C:CAMPAIGN.CAM"; },
                    nullptr,
                    {"leads outside"}},
        FailureCase{"ScenarioFileLeavesTheFolder",
                    [](writer::GameSpec& g) { g.scenarios[1].file = "../OREL.SCN"; },
                    [](const fs::path& root) {
                        writer::WriteFile(root / "OREL.txt", std::string("Orel\r\n"));
                    },
                    {"../OREL.SCN", "leads outside"}},
        FailureCase{"UnitLookup",
                    [](writer::GameSpec& g) { g.save.units[0].equipId = 10500; },
                    nullptr,
                    {"unit 0: equipment id 10500"}},
        // A unit that fails and a title that cannot be read: the unit comes
        // first in the report, so it is the one named.
        FailureCase{"UnitLookupBeforeTheTitles",
                    [](writer::GameSpec& g) { g.save.units[0].transportId = 10001; },
                    [](const fs::path& root) { Remove(root / "SCENARIO" / "OREL.txt"); },
                    {"unit 0: transport id 10001"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rostermark::test
