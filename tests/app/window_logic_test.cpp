// What both windows share: the session that follows a saved game through
// formats, options and comparisons, and the remembered settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "app/report_session.hpp"
#include "app/window_settings.hpp"
#include "tests/support/app_game.hpp"
#include "tests/support/classic_run.hpp"
#include "tests/support/temp_dir.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Kind = Shown::Kind;

class SessionTest : public testing::Test {
protected:
    TempDir dir_;
    const fs::path save_ = WriteAppGame(dir_.path());
    ReportSession session_{"windows-1252"};
};

TEST_F(SessionTest, ShowsTheReportAndRedrawsWithoutReading) {
    EXPECT_EQ(session_.SetView({Format::Classic, {}}).kind, Kind::Unchanged);  // nothing loaded yet
    const Shown first = session_.Open(save_);
    ASSERT_EQ(first.kind, Kind::Report) << first.detail;
    EXPECT_TRUE(first.fromFiles);
    EXPECT_THAT(first.text, StartsWith("Current scenario: Caf\xC3\xA9;"));  // decoded to UTF-8
    EXPECT_THAT(first.text, EndsWith("prototype\r\n"));

    const Roster* built = session_.roster();
    ASSERT_NE(built, nullptr);
    fs::remove_all(dir_.path() / "SCENARIO");  // a redraw must not need the files
    const Shown named = session_.SetView({Format::Classic, {.Name = true}});
    ASSERT_EQ(named.kind, Kind::Report) << named.detail;
    EXPECT_FALSE(named.fromFiles);
    // Nor build anything: every format and option is drawn from the one roster.
    for (const FormatInfo& f : kFormats)
        EXPECT_EQ(session_.SetView({f.format, {.Name = true, .Nation = true}}).kind, Kind::Report) << f.name;
    EXPECT_EQ(session_.roster(), built);
    session_.SetView({Format::Classic, {.Name = true}});
    EXPECT_THAT(named.text, HasSubstr("Wittmann ; PzIIIE ; 2 bars"));
    EXPECT_FALSE(named.isHtml);
}

TEST_F(SessionTest, ALookupOnlyNewColumnsNeedFailsAndTheNextRedrawRecovers) {
    writer::GameSpec g = AppGame();
    g.save.units[0].nameIndex = 10001;  // named from a slot past the list
    const fs::path save = writer::WriteGameFolder(dir_.path() / "bad", g);
    ASSERT_EQ(session_.Open(save).kind, Kind::Report);
    const Shown failed = session_.SetView({Format::Classic, {.Name = true}});
    EXPECT_EQ(failed.kind, Kind::Error);
    EXPECT_THAT(failed.detail, HasSubstr("name index 10001"));
    EXPECT_EQ(session_.SetView({Format::Classic, {}}).kind, Kind::Report);
}

TEST_F(SessionTest, ReloadReadsTheSavedGameAgain) {
    EXPECT_EQ(session_.Reload().kind, Kind::Unchanged);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    writer::GameSpec g = AppGame();
    g.save.currentPrestige = 999;
    writer::WriteFile(save_, writer::SaveGameBytes(g.save));
    const Shown again = session_.Reload();
    ASSERT_EQ(again.kind, Kind::Report) << again.detail;
    EXPECT_THAT(again.text, HasSubstr("Current prestige is 999"));
    fs::remove(save_);
    EXPECT_EQ(session_.Reload().kind, Kind::Error);
    EXPECT_EQ(session_.file(), save_);
}

TEST_F(SessionTest, ComparesWithAnEarlierSaveUntilDropped) {
    EXPECT_EQ(session_.SetEarlier(save_).kind, Kind::Unchanged);  // kept for the first report
    const Shown compared = session_.Open(save_);
    ASSERT_EQ(compared.kind, Kind::Report) << compared.detail;
    EXPECT_THAT(compared.text, HasSubstr("Changes since Caf\xC3\xA9, turn 0\r\n"));
    const Shown dropped = session_.DropEarlier();
    EXPECT_THAT(dropped.text, Not(HasSubstr("Changes since")));
    EXPECT_EQ(session_.earlier(), std::nullopt);

    const Shown missing = session_.SetEarlier(dir_.path() / "SAVE" / "NONE.SAV");
    EXPECT_EQ(missing.kind, Kind::Error);
    EXPECT_THAT(missing.detail, HasSubstr("NONE.SAV"));
    EXPECT_EQ(session_.earlier(), std::nullopt);  // not kept
}

// The windows compare as the command does: a save kept away from the game
// folder is read with the shown save's, and one further on is compared with
// a warning the window can show.
TEST_F(SessionTest, ComparesWithASaveKeptElsewhereAndWarnsWhenItIsFurtherOn) {
    writer::SaveSpec later = AppGame().save;
    later.currentTurn = 5;
    fs::create_directories(dir_.path() / "kept" / "old");
    const fs::path kept = dir_.path() / "kept" / "old" / "LATER.SAV";
    writer::WriteFile(kept, writer::SaveGameBytes(later));
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const Shown compared = session_.SetEarlier(kept);
    ASSERT_EQ(compared.kind, Kind::Report) << compared.detail;
    EXPECT_THAT(compared.text, HasSubstr("Changes since Caf\xC3\xA9, turn 5 (the earlier save is outside a game folder"));
    ASSERT_EQ(compared.warnings.size(), 1u);
    EXPECT_THAT(compared.warnings[0], StartsWith("the earlier save LATER.SAV (Caf\xC3\xA9, turn 5, "));
    EXPECT_THAT(session_.DropEarlier().warnings, testing::IsEmpty());
}

TEST_F(SessionTest, NoCoreUnitsAndErrorsFromFiles) {
    const Shown empty = session_.Open(save_.parent_path() / "EMPTY.SAV");
    EXPECT_EQ(empty.kind, Kind::NoCoreUnits);
    EXPECT_EQ(empty.text, "No core units");
    // JSON says it in JSON, in the windows as in the command.
    const Shown json = session_.SetView({Format::Json, {}});
    EXPECT_EQ(json.kind, Kind::NoCoreUnits);
    EXPECT_EQ(json.text, "{\r\n  \"format\": \"rostermark\",\r\n  \"version\": 1,\r\n  \"noCoreUnits\": true\r\n}");
    EXPECT_EQ(json.mediaType, "application/json");
    session_.SetView({Format::Classic, {}});
    const Shown missing = session_.Open(save_.parent_path() / "MISSING.SAV");
    EXPECT_EQ(missing.kind, Kind::Error);
    EXPECT_TRUE(missing.fromFiles);
    EXPECT_THAT(missing.detail, HasSubstr("MISSING.SAV"));
    EXPECT_EQ(session_.SetView({Format::Classic, {.Name = true}}).kind, Kind::Unchanged);
}

// Each version read whole that builds is kept, once; the status line says
// how many of the campaign are kept, or why none could be.
TEST_F(SessionTest, KeepsEachVersionThatBuilds) {
    const fs::path archive = dir_.path() / "archive";
    const auto kept = [&] {
        std::size_t n = 0;
        if (fs::exists(archive / "CAMPAIGN.CAM"))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(archive / "CAMPAIGN.CAM")) ++n;
        return n;
    };
    session_.SetArchive(archive, true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    EXPECT_EQ(session_.keepStatus(), "1 save of CAMPAIGN.CAM kept");
    ASSERT_EQ(session_.Reload().kind, Kind::Report);
    EXPECT_EQ(kept(), 1u);

    writer::GameSpec broken = AppGame();
    broken.save.units[0].equipId = 10500;  // outside the equipment table: no roster
    writer::WriteFile(save_, writer::SaveGameBytes(broken.save));
    EXPECT_EQ(session_.Reload().kind, Kind::Error);
    EXPECT_EQ(kept(), 1u);

    session_.SetArchive(archive, false);
    writer::GameSpec later = AppGame();
    later.save.currentTurn = 4;
    writer::WriteFile(save_, writer::SaveGameBytes(later.save));
    ASSERT_EQ(session_.Reload().kind, Kind::Report);
    EXPECT_EQ(kept(), 1u);
    EXPECT_EQ(session_.keepStatus(), "");

    session_.SetArchive({}, true);  // no home folder to keep them in
    ASSERT_EQ(session_.Reload().kind, Kind::Report);
    EXPECT_THAT(session_.keepStatus(), HasSubstr("not kept"));
}

// The history page tells the run from the kept saves in the view's format,
// and fails where the report would for the columns shown.
TEST_F(SessionTest, HistoryPage) {
    session_.SetArchive(dir_.path() / "archive", true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const Shown history = session_.SetPage(Page::History);
    ASSERT_EQ(history.kind, Kind::Report) << history.detail;
    EXPECT_THAT(history.text, StartsWith("Campaign history: CAMPAIGN.CAM\r\n"));
    EXPECT_THAT(history.text, HasSubstr("Caf\xC3\xA9"));
    EXPECT_EQ(session_.SetView({Format::Json, {}}).text.substr(0, 1), "{");
    EXPECT_THAT(session_.SetView({Format::Png, {}}).text, StartsWith("The history is written in the text formats"));
    EXPECT_EQ(session_.SetView({Format::Json, {}}).text.substr(0, 1), "{");
    EXPECT_EQ(session_.SetPage(Page::Report).text.substr(0, 1), "{");  // the report, in JSON
    EXPECT_EQ(session_.SetPage(Page::Report).kind, Kind::Unchanged);
}

TEST(ReportSession, RefusesAnUnknownCodePage) {
    EXPECT_THROW(ReportSession("no-such-code-page"), std::exception);
}

// --- Remembered settings --------------------------------------------------------

TEST(WindowSettings, SurviveTheirEntriesAndIgnoreBrokenOnes) {
    WindowSettings s;
    s.lastFile = "/games/SAVE/GAME1.SAV";
    s.earlierFile = "/games/SAVE/GAME0.SAV";
    s.options = {.Name = true, .Killed = true, .Ezboard = true};
    s.format = Format::Markdown;
    s.keepSaves = false;
    s.archiveFolder = "/archive";
    s.showHistory = true;
    std::map<std::string, std::string> store;
    for (const auto& [name, text] : SettingsEntries(s)) store[name] = text;
    auto from = [&store](const std::string& name) -> std::optional<std::string> {
        const auto found = store.find(name);
        if (found == store.end()) return std::nullopt;
        return found->second;
    };
    EXPECT_EQ(SettingsFrom(from), s);

    store["Format"] = "wiki";
    store["Name"] = "yes";
    store.erase("Killed");
    store["KeepEverySave"] = "no";
    const WindowSettings broken = SettingsFrom(from);
    EXPECT_TRUE(broken.keepSaves);  // kept unless turned off
    EXPECT_EQ(broken.format, Format::Classic);
    EXPECT_FALSE(broken.options.Name);
    EXPECT_FALSE(broken.options.Killed);
    EXPECT_TRUE(broken.options.Ezboard);
    EXPECT_EQ(broken.lastFile, s.lastFile);
    EXPECT_EQ(SettingsFrom([](const std::string&) { return std::nullopt; }), WindowSettings{});
}

// A path longer than the system takes was not saved by the window: a huge one
// would hold the window up in every step that shows or opens it.
TEST(WindowSettings, PathsLongerThanTheSystemTakesAreIgnored) {
#ifdef _WIN32
    // 32767 UTF-16 units; a letter outside the BMP takes two.
    const std::string longest = std::string(32765, 'a') + "\xF0\x9F\x98\x80";
    const std::string tooLong = std::string(32766, 'a') + "\xF0\x9F\x98\x80";
#else
    // PATH_MAX (4096) bytes with the NUL that ends it.
    const std::string longest = "/" + std::string(4094, 'a');
    const std::string tooLong = "/" + std::string(4095, 'a');
#endif
    const std::string huge(1'000'000, 'a');
    for (const std::string* path : {&longest, &tooLong, &huge}) {
        const WindowSettings s = SettingsFrom([path](const std::string& name) -> std::optional<std::string> {
            if (name == "LastFile" || name == "EarlierFile" || name == "ArchiveFolder") return *path;
            return std::nullopt;
        });
        const std::string expected = path == &longest ? longest : "";
        EXPECT_EQ(s.lastFile, expected) << path->size() << " bytes";
        EXPECT_EQ(s.earlierFile, expected) << path->size() << " bytes";
        EXPECT_EQ(s.archiveFolder, expected) << path->size() << " bytes";
    }
}

}  // namespace
}  // namespace rostermark::test
