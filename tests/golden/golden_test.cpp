// The report of the checked-in sample game in every format, byte for byte,
// and the sample game itself as the builder writes it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "archive/archive.hpp"
#include "platform/codepage.hpp"
#include "report/writers/formats.hpp"
#include "tests/support/classic_run.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/sample_game.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;

// Renders pages from the saves of two checked-in folders and compares the result with golden files
// kept beside those saves. A run goes from a RunRequest through RunPage to the lines of one
// format, which are joined with the line end that format's golden file uses and held against
// ReadBytes; FirstDifference only words a failure. Other tests rebuild both folders from their
// specs, so that inputs and golden files cannot drift apart unnoticed, and check the map and the
// largest game by their content instead of by a file. Both paths come from macros set by the
// build.
const fs::path kSampleGame = ROSTERMARK_SAMPLE_GAME;
const fs::path kPlayedCampaign = ROSTERMARK_PLAYED_CAMPAIGN;

// Files in the sample folders that the builder does not write (and the
// reports and histories, whose names all start with "report" or "history").
const std::set<std::string> kNotBuilt = {".gitattributes", "README.md"};
// rfind with position 0 can match only at the start, so it is a prefix test: "report.md" gives 0
// and is left out, "SAVE/GAME1.SAV" gives npos and stays. Names are relative to the folder's root,
// so the prefixes concern top-level files and folders.
bool IsBuilt(const std::string& file) {
    return !kNotBuilt.contains(file) && file.rfind("report", 0) != 0 && file.rfind("history", 0) != 0;
}

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened records a failure but
// does not stop the test, and an empty string comes back; callers that need content therefore
// assert that it is not empty.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Paths below `root`, relative and with "/", of every regular file.
std::set<std::string> FilesBelow(const fs::path& root) {
    // A set, because directory iteration has no fixed order and the callers compare whole
    // listings. Folders themselves are not listed, so an empty one goes unnoticed.
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).generic_string());
    return files;
}

// The first line (counted from 0, ended by LF) where the two texts differ.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    std::size_t start = 0;
    for (int line = 0;; ++line) {
        const std::size_t endA = actual.find('\n', start);
        const std::size_t endE = expected.find('\n', start);
        // The LF stays in the slice, so a last line with and without its line end counts as
        // different. Without a further LF the count is npos and the slice runs to the end of the
        // text.
        const std::string a = actual.substr(start, endA == std::string::npos ? endA : endA + 1 - start);
        const std::string e = expected.substr(start, endE == std::string::npos ? endE : endE + 1 - start);
        // PrintToString escapes control characters, which makes a stray CR visible in the message.
        if (a != e)
            return "first difference at line " + std::to_string(line) + "\n  actual:   " +
                   testing::PrintToString(a) + "\n  expected: " + testing::PrintToString(e);
        if (endA == std::string::npos) return "texts are equal";
        start = endA + 1;
    }
}

TEST(GoldenReport, SampleGameWithEveryOptionMatchesTheCheckedInReport) {
    const Options all{.Name = true, .Nation = true, .Overstr = true, .Killed = true, .Ezboard = true};
    const test::ClassicRun outcome = test::RunClassic(kSampleGame / "SAVE" / "GAME1.SAV", all);
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    const std::string expected = ReadBytes(kSampleGame / "report-all-options.txt");
    ASSERT_FALSE(expected.empty());
    const std::string actual = outcome.Text();
    // Compared inside EXPECT_TRUE and not with EXPECT_EQ, so that a failure prints one line and
    // not two whole reports. The streamed message is evaluated only on failure.
    EXPECT_TRUE(actual == expected) << FirstDifference(actual, expected);
}

// The same report followed by the changes since the save one scenario before.
TEST(GoldenReport, ChangesSinceTheEarlierSaveMatchTheCheckedInReport) {
    const Options all{.Name = true, .Nation = true, .Overstr = true, .Killed = true, .Ezboard = true};
    const ReportView view{Format::Classic, all};
    RunRequest request = test::RequestFor(kSampleGame / "SAVE" / "GAME1.SAV", view);
    // Setting the earlier save is what adds the changes to the report; the rest of the request is
    // as without it.
    request.earlier = SaveInput::OnDisk(kSampleGame / "SAVE" / "EARLIER.SAV");
    const RunOutcome outcome = RunPage(request);
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    // No decoder is passed and the lines are joined with CR LF, so this golden file holds the
    // game's own bytes, unlike those of the other formats below.
    const std::string actual = JoinLines(ShownOutput(outcome, view, nullptr).lines, "\r\n");
    const std::string expected = ReadBytes(kSampleGame / "report-since-earlier.txt");
    EXPECT_TRUE(actual == expected) << FirstDifference(actual, expected);
    // Above the changes, the report without them.
    EXPECT_EQ(actual.rfind(ReadBytes(kSampleGame / "report-all-options.txt"), 0), 0u);
}

// The other formats as the command writes them with every option on: texts
// decoded from windows-1252 to UTF-8, LF after every line.
struct GoldenFormat {
    Format format;
    // A name inside the folder the test chooses: the sample game for reports, the played campaign
    // for histories. For GoldenFormatTest it has to begin with "report", since that prefix is
    // replaced.
    const char* file;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type.
void PrintTo(const GoldenFormat& g, std::ostream* os) { *os << FormatName(g.format); }
// Gives the suffix of each instantiated test. GoogleTest accepts only letters, digits and
// underscores there, and no suffix twice in one instantiation, so a format may be listed once per
// suite.
std::string GoldenName(const testing::TestParamInfo<GoldenFormat>& info) {
    std::string name(FormatName(info.param.format));
    std::ranges::replace(name, '-', '_');  // not in a test's name
    return name;
}

class GoldenFormatTest : public testing::TestWithParam<GoldenFormat> {};

TEST_P(GoldenFormatTest, SampleGameWithEveryOptionMatchesTheCheckedInFile) {
    const ReportView view{GetParam().format, {.Name = true, .Nation = true, .Overstr = true,
                                              .Killed = true, .Ezboard = true}};
    const TextDecoder decode(kDefaultEncoding);
    // Without and with the changes since the earlier save ("report-since-earlier.*").
    for (const bool since : {false, true}) {
        const fs::path save = kSampleGame / "SAVE" / "GAME1.SAV";
        RunRequest request = test::RequestFor(save, view);
        if (since) request.earlier = SaveInput::OnDisk(kSampleGame / "SAVE" / "EARLIER.SAV");
        const RunOutcome outcome = RunPage(request);
        ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
        const std::string actual = JoinLines(ShownOutput(outcome, view, &decode).lines, "\n");
        std::string file = GetParam().file;
        // Only the leading six characters are exchanged, the format's own ending stays:
        // "report.bbcode-code.txt" becomes "report-since-earlier.bbcode-code.txt".
        if (since) file.replace(0, std::string("report").size(), "report-since-earlier");
        const std::string expected = ReadBytes(kSampleGame / file);
        // Leaves the whole test, so a missing plain golden file also skips the round with the
        // earlier save.
        ASSERT_FALSE(expected.empty()) << file;
        EXPECT_TRUE(actual == expected) << file << ": " << FirstDifference(actual, expected);
    }
}

// Classic is not in this list: its report is checked undecoded and with CR LF by the two tests
// above.
INSTANTIATE_TEST_SUITE_P(Formats, GoldenFormatTest,
                         testing::Values(GoldenFormat{Format::Aligned, "report.aligned.txt"},
                                         GoldenFormat{Format::BBCode, "report.bbcode.txt"},
                                         GoldenFormat{Format::BBCodeCode, "report.bbcode-code.txt"},
                                         GoldenFormat{Format::Markdown, "report.md"},
                                         GoldenFormat{Format::Html, "report.html"},
                                         GoldenFormat{Format::Csv, "report.csv"},
                                         GoldenFormat{Format::Json, "report.json"}),
                         GoldenName);

struct BuiltFolder {
    const char* name;
    // A function and not a finished spec, so the game is built when its test runs.
    writer::GameSpec (*game)();
    fs::path checkedIn;
    // Shown in the failure message only; the test does not run it.
    const char* command;
};
void PrintTo(const BuiltFolder& f, std::ostream* os) { *os << f.name; }

class BuiltFolderTest : public testing::TestWithParam<BuiltFolder> {};

TEST_P(BuiltFolderTest, BuilderReproducesTheCheckedInFolder) {
    const test::TempDir dir;
    writer::WriteGameFolder(dir.path(), GetParam().game());

    const std::set<std::string> built = FilesBelow(dir.path());
    std::set<std::string> checkedIn;
    // The golden outputs and hand-written files lie in the same folder, so they are filtered out
    // before the listings are compared.
    std::ranges::copy_if(FilesBelow(GetParam().checkedIn), std::inserter(checkedIn, checkedIn.end()),
                         IsBuilt);
    // Equality of the sets catches both a file the builder no longer writes and a checked-in one
    // it never wrote.
    EXPECT_EQ(built, checkedIn);
    // Two empty listings would be equal too; this makes sure that something was built.
    EXPECT_THAT(built, testing::Contains("SAVE/GAME1.SAV"));
    for (const std::string& file : built)
        EXPECT_TRUE(ReadBytes(dir / file) == ReadBytes(GetParam().checkedIn / file))
            << file << " differs from the checked-in folder; run " << GetParam().command
            << " and check the golden files again";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, BuiltFolderTest,
    testing::Values(BuiltFolder{"SampleGame", sample::SampleGame, kSampleGame,
                                "make-sample-game examples/sample-game"},
                    BuiltFolder{"PlayedCampaign", sample::PlayedCampaign, kPlayedCampaign,
                                "make-sample-game --played examples/played-campaign"}),
    [](const auto& info) { return std::string(info.param.name); });

// The history of the played campaign's latest save in every format, every
// save of its folder kept first, as the command writes it with every option
// on: texts decoded from windows-1252 to UTF-8, LF after every line.
class GoldenHistoryTest : public testing::TestWithParam<GoldenFormat> {};

TEST_P(GoldenHistoryTest, PlayedCampaignMatchesTheCheckedInFile) {
    const test::TempDir archive;
    const Archive kept(archive.path());
    // The archive must be filled before RunPage, which reads the history from it.
    for (const auto& entry : fs::directory_iterator(kPlayedCampaign / "SAVE")) kept.Keep(entry.path());
    const ReportView view{GetParam().format, {.Name = true, .Nation = true, .Overstr = true,
                                              .Killed = true, .Ezboard = true}};
    const TextDecoder decode(kDefaultEncoding);
    RunRequest request;
    request.save = SaveInput::OnDisk(kPlayedCampaign / "SAVE" / "GAME1.SAV");
    request.archive = archive.path();
    request.page = Page::History;
    request.format = view.format;
    request.options = view.options;
    // The request holds a pointer, so the decoder has to outlive the run.
    request.names = &decode;
    const RunOutcome outcome = RunPage(request);
    // Must be an ASSERT: the history is dereferenced below.
    ASSERT_TRUE(outcome.history) << outcome.detail;
    // Each kept save has to be part of the history; one left out would be named here.
    EXPECT_THAT(outcome.leftOut, testing::IsEmpty());
    const std::string actual = JoinLines(ShownHistory(*outcome.history, view, &decode).lines, "\n");
    const std::string expected = ReadBytes(kPlayedCampaign / GetParam().file);
    ASSERT_FALSE(expected.empty()) << GetParam().file;
    EXPECT_TRUE(actual == expected) << GetParam().file << ": " << FirstDifference(actual, expected);
}

// A long archive is read on several threads: the history is the same, and
// what is left out is named in the archive's order.
TEST(GoldenHistory, ALongArchiveGivesTheSameHistory) {
    const test::TempDir archive;
    const Archive kept(archive.path());
    for (const auto& entry : fs::directory_iterator(kPlayedCampaign / "SAVE")) kept.Keep(entry.path());
    // This folder has to exist before the junk is written, since ofstream creates none; the saves
    // kept above come first for that reason.
    const fs::path folder = archive.path() / "GERMAN39.CAM";
    std::vector<std::string> junk;
    for (int k = 0; k < 60; ++k) {
        // Adding 100 gives the numbers 100 to 159, all of three digits, so that sorting by name is
        // sorting by k. With plain numbers "10" would come before "2" and the order checked below
        // would not hold.
        junk.push_back((folder / ("99-junk-" + std::to_string(100 + k) + ".sav")).string());
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the run.
        std::ofstream(junk.back(), std::ios::binary) << "not a save " << k;
    }
    const ReportView view{Format::Classic, {.Name = true, .Nation = true, .Overstr = true, .Killed = true,
                                            .Ezboard = true}};
    const TextDecoder decode(kDefaultEncoding);
    RunRequest request;
    request.save = SaveInput::OnDisk(kPlayedCampaign / "SAVE" / "GAME1.SAV");
    request.archive = archive.path();
    request.page = Page::History;
    request.format = view.format;
    request.options = view.options;
    request.names = &decode;
    const RunOutcome outcome = RunPage(request);
    ASSERT_TRUE(outcome.history) << outcome.detail;
    // The sizes must agree before the loop indexes leftOut by the junk's positions.
    ASSERT_EQ(outcome.leftOut.size(), junk.size());
    for (std::size_t k = 0; k < junk.size(); ++k)
        EXPECT_THAT(outcome.leftOut[k], testing::StartsWith(junk[k] + ": not a saved game")) << k;
    // The same golden file as the Classic case of GoldenHistoryTest: unreadable files in the
    // archive must not change a byte of the history.
    EXPECT_TRUE(JoinLines(ShownHistory(*outcome.history, view, &decode).lines, "\n") ==
                ReadBytes(kPlayedCampaign / "history.txt"));
}

INSTANTIATE_TEST_SUITE_P(Formats, GoldenHistoryTest,
                         testing::Values(GoldenFormat{Format::Classic, "history.txt"},
                                         GoldenFormat{Format::Aligned, "history.aligned.txt"},
                                         GoldenFormat{Format::BBCode, "history.bbcode.txt"},
                                         GoldenFormat{Format::BBCodeCode, "history.bbcode-code.txt"},
                                         GoldenFormat{Format::Markdown, "history.md"},
                                         GoldenFormat{Format::Html, "history.html"},
                                         GoldenFormat{Format::Csv, "history.csv"},
                                         GoldenFormat{Format::Json, "history.json"}),
                         GoldenName);

// The map of the played campaign with its saves kept: the path played, each
// step along the arrow its outcome took; without them, no path.
TEST(PlayedCampaignMap, DrawsThePathPlayedFromTheArchive) {
    const test::TempDir archive;
    const Archive kept(archive.path());
    for (const auto& entry : fs::directory_iterator(kPlayedCampaign / "SAVE")) kept.Keep(entry.path());
    const TextDecoder decode(kDefaultEncoding);
    const SaveInput save = SaveInput::OnDisk(kPlayedCampaign / "SAVE" / "GAME1.SAV");
    const test::WrittenPage played = test::WritePage(save, Page::Map, {Format::Dot, {}}, &decode, archive.path());
    ASSERT_TRUE(played.output) << played.detail;
    EXPECT_THAT(played.outcome.pathFailure, testing::IsEmpty());
    const std::string dot = JoinLines(played.output->lines, "\n");
    // The bytes C2 B7 are the middle dot in UTF-8. A hex escape swallows all hex digits after it,
    // so the space behind \xB7 is needed to end it.
    for (const char* step : {"s0 -> s1 [id=a0, label=\"BV \xC2\xB7 played\"",
                             "s1 -> s2 [id=a3, label=\"BV, V, TV \xC2\xB7 played V\"",
                             "s2 -> s4 [id=a6, label=\"V, TV \xC2\xB7 played V\"",
                             "s5 -> s7 [id=a13, label=\"V, TV \xC2\xB7 played V\""})
        EXPECT_THAT(dot, testing::HasSubstr(step));
    // A scenario on the path has "played" and a number after its cap. The check for record 3 below
    // therefore ends in the label's literal backslash and n directly after the cap, which leaves
    // no room for that part.
    EXPECT_THAT(dot, testing::HasSubstr("record 7 \xC2\xB7 cap 3500 \xC2\xB7 played 6 \xC2\xB7 saved here"));
    // The scenario the path left behind (Marita, record 3) is not on it.
    EXPECT_THAT(dot, testing::HasSubstr("record 3 \xC2\xB7 cap 2200\\n"));

    // The same save with an empty archive: the path comes from the kept saves, so "played" may
    // appear nowhere.
    const test::TempDir none;
    const test::WrittenPage alone = test::WritePage(save, Page::Map, {Format::Dot, {}}, &decode, none.path());
    ASSERT_TRUE(alone.output) << alone.detail;
    EXPECT_THAT(JoinLines(alone.output->lines, "\n"), testing::Not(testing::HasSubstr("played")));
}

TEST(LargestGame, SavedGameFitsTheImageWithEveryOtherTableFull) {
    const writer::GameSpec game = sample::LargestGame();
    // The tables share one image of fixed size, so enlarging one in the sample can push the end of
    // the save past it.
    EXPECT_LE(sample::SaveTailEnd(game.save), sample::kSaveImageSize);
    // Ids 0 to 10000, the highest equipment id.
    EXPECT_EQ(game.equipment.size(), 10001u);
    EXPECT_EQ(game.equipNames.size(), 10001u);
    EXPECT_EQ(game.save.units.size(), 1000u);
    EXPECT_EQ(game.scenarios.size(), 50u);
    EXPECT_EQ(game.scenarioTexts.size(), 50u);
    EXPECT_GT(game.save.names1.size(), 0u);
    EXPECT_GT(game.save.names2.size(), 0u);
}

TEST(LargestGame, ReportListsEveryUnitNotLeftOutAndFourNextScenarios) {
    const test::TempDir dir;
    const writer::GameSpec game = sample::LargestGame();
    const fs::path save = writer::WriteGameFolder(dir.path(), game);
    const Options all{.Name = true, .Nation = true, .Overstr = true, .Killed = true, .Ezboard = true};
    const test::ClassicRun outcome = test::RunClassic(save, all);
    ASSERT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;

    // Counts from the spec what the report should list: a unit with bit 0x04 in its status, or
    // with an exclude mark, is left out. Status 0x05 is left out, 0x01 is listed if its mark is 0.
    const auto listed = std::ranges::count_if(game.save.units, [](const writer::UnitSpec& u) {
        return (u.status & 0x04) == 0 && u.excludeMark == 0;
    });
    // Unit lines are recognised by this column text, so rewording it in the Classic report brings
    // the count to 0.
    const auto unitLines = std::ranges::count_if(outcome.lines, [](const std::string& line) {
        return line.find(" bars ; ") != std::string::npos;
    });
    EXPECT_EQ(unitLines, listed);
    // Guards the indexing below, which reads rows 2 to 5, one for each of the four next scenarios.
    ASSERT_GT(outcome.lines.size(), 6u);
    for (std::size_t row = 2; row < 6; ++row)
        EXPECT_THAT(outcome.lines[row],
                    testing::AllOf(testing::HasSubstr("; Operation "), testing::HasSubstr("; cap "),
                                   testing::HasSubstr("; turn prestige: ")));
}

}  // namespace
}  // namespace rostermark
