// The campaign file, the scenario that follows an outcome, and scenario titles.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::ThrowsMessage;
using writer::Bytes;
using writer::ChoiceSpec;
using writer::ScenarioSpec;

// Writes campaign and text files into a temporary game folder and reads them back through the
// game's own readers. The campaign file's name comes from the raw campaign state of a save, so a
// test sets it there before it reads. The loaded image then supplies the scenario records, from
// which the next scenario and the titles are worked out. Tests of those later steps copy the
// written bytes straight into the image and skip the file. Failures are recognised by the text of
// a GameError, which has to name the file, index or condition concerned.
class CampaignTest : public testing::Test {
protected:
    void SetCampaignFile(const std::string& name) {
        auto& raw = save_->campaignState.raw;
        // Zeroed first so that a shorter name ends at a NUL and no characters of an earlier name
        // follow it. The copy below does not check the length, so a name must fit in
        // kCampaignFileSize.
        std::fill_n(raw.begin() + TCampaignState::kCampaignFileAt, TCampaignState::kCampaignFileSize, 0);
        std::copy(name.begin(), name.end(), raw.begin() + TCampaignState::kCampaignFileAt);
    }
    void WriteScenarioFile(const fs::path& relative, const Bytes& bytes) {
        // The path is relative to the game's root, so a test can place files outside SCENARIO as
        // well as inside it.
        fs::create_directories((dir_ / relative).parent_path());
        writer::WriteFile(dir_ / relative, bytes);
    }
    // The save's name is passed on for messages: the test of the empty name expects its error to
    // begin with GAME1.SAV.
    void ReadCampaignFile() { ReadCampaign(GameFolder(dir_.path()), save_->campaignState, "GAME1.SAV", *campaign_); }

    test::TempDir dir_;
    std::unique_ptr<SavedGame> save_ = std::make_unique<SavedGame>();
    std::unique_ptr<CampaignImage> campaign_ = std::make_unique<CampaignImage>();
};

TEST_F(CampaignTest, ReadsTheRecordsOfTheNamedFile) {
    // Fills the table: valid indices are 0 to 49.
    std::vector<ScenarioSpec> scenarios(50);
    // The fields hold different numbers so that two of them read in each other's place would show.
    // 621 does not fit in one byte, so a condition read as a single byte would come out wrong.
    scenarios[0] = {.cap = 1200, .file = "POLAND.SCN", .bvValue = 11, .vValue = 22, .tvValue = 33,
                    .lossValue = 44, .bvNext = {1, 0, 0}, .vNext = {2, 5, 3},
                    .tvNext = {254, 6, 4}, .lossNext = {255, 621, 254}};
    scenarios[49].cap = 4900;
    WriteScenarioFile("SCENARIO/CAMP.CAM", writer::CampaignFile(scenarios));
    SetCampaignFile("CAMP.CAM");
    ReadCampaignFile();

    EXPECT_EQ(campaign_->source, PathText(dir_ / "SCENARIO" / "CAMP.CAM"));
    const TScenarioRecord first = campaign_->Record(0);
    EXPECT_EQ(first.cap(), 1200);
    EXPECT_EQ(first.scenarioFile(), "POLAND.SCN");
    EXPECT_EQ(first.OutcomeValue(Outcome::BV), 11);
    EXPECT_EQ(first.OutcomeValue(Outcome::V), 22);
    EXPECT_EQ(first.OutcomeValue(Outcome::TV), 33);
    EXPECT_EQ(first.OutcomeValue(Outcome::Ls), 44);
    // The writer's type and the reader's type are different structs, so their three fields are
    // compared one by one.
    auto same = [](TNextChoice c, ChoiceSpec s) {
        return c.defaultScenario == s.defaultScenario && c.condition == s.condition &&
               c.alternative == s.alternative;
    };
    EXPECT_TRUE(same(first.bvNext(), scenarios[0].bvNext));
    EXPECT_TRUE(same(first.vNext(), scenarios[0].vNext));
    EXPECT_TRUE(same(first.tvNext(), scenarios[0].tvNext));
    EXPECT_TRUE(same(first.lossNext(), scenarios[0].lossNext));
    EXPECT_EQ(campaign_->Record(49).cap(), 4900);
    // 50 is the first index past the table; the error has to name both the campaign file and the
    // index.
    EXPECT_THAT([&] { campaign_->Record(50); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("CAMP.CAM"), HasSubstr("scenario index 50"))));
}

TEST_F(CampaignTest, FindsUpperCaseNamesOnDisk) {
    // Neither name matches exactly: the folder is in mixed case, and the save below asks for the
    // file in lower case. On a file system that respects case, the reader has to search for both.
    WriteScenarioFile("Scenario/CAMP.CAM", writer::CampaignFile({{.cap = 7}}));
    SetCampaignFile("camp.cam");
    ReadCampaignFile();
    EXPECT_EQ(campaign_->Record(0).cap(), 7);
}

TEST_F(CampaignTest, ShortFileIsZeroFilled) {
    // With 0xFF everywhere beforehand, a byte the read fails to clear shows up as something other
    // than 0.
    campaign_->bytes.fill(0xFF);  // what an earlier read left
    Bytes file = writer::CampaignFile({{.cap = 7}, {.cap = 8}});
    // Record 0 is whole and record 1 keeps its first byte, the low byte of its cap. The value 8
    // fits in that byte and the zero fill supplies the high one, so the cap still reads as 8,
    // where a leftover 0xFF would have made it 65288.
    file.resize(kScenarioRecordsAt + kScenarioRecordSize + 1);  // record 1 holds one byte
    WriteScenarioFile("SCENARIO/CAMP.CAM", file);
    SetCampaignFile("CAMP.CAM");
    ReadCampaignFile();
    EXPECT_EQ(campaign_->Record(0).cap(), 7);
    EXPECT_EQ(campaign_->Record(1).cap(), 8);
    EXPECT_EQ(campaign_->Record(2).cap(), 0);
    // The last byte of the image, far past the file's end, must be cleared too, not just the
    // record that was cut.
    EXPECT_EQ(campaign_->bytes.back(), 0);
}

TEST_F(CampaignTest, MissingFileRaisesNamingIt) {
    // The folder exists, so the failure is about the file and the message can be checked for its
    // full path.
    fs::create_directories(dir_ / "SCENARIO");
    SetCampaignFile("CAMP.CAM");
    EXPECT_THAT([&] { ReadCampaignFile(); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(dir_ / "SCENARIO" / "CAMP.CAM")),
                                               HasSubstr("cannot open"))));
}

// An empty name would lead to the SCENARIO folder itself: the saved game is
// what is wrong.
TEST_F(CampaignTest, EmptyNameIsNotOfASavedGame) {
    // A usable campaign file is present, so the error cannot come from an empty folder.
    WriteScenarioFile("SCENARIO/CAMP.CAM", writer::CampaignFile({}));
    SetCampaignFile("");
    // The whole message is compared, including the save's name at its start, because the save is
    // to blame and not a campaign file.
    EXPECT_THAT([&] { ReadCampaignFile(); },
                ThrowsMessage<GameError>(testing::StrEq(
                    "GAME1.SAV: not a saved game of this game (no campaign file named in it)")));
}

// CampaignTest is an ordinary fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class UnsafeCampaignNameTest : public CampaignTest, public testing::WithParamInterface<std::string> {};

TEST_P(UnsafeCampaignNameTest, Refused) {
    // The file exists where the name points, so only the refusal stops the read.
    WriteScenarioFile("SCENARIO/CAMP.CAM", writer::CampaignFile({}));
    // This copy in the game's root is what ../CAMP.CAM would reach from SCENARIO.
    WriteScenarioFile("CAMP.CAM", writer::CampaignFile({}));
    SetCampaignFile(GetParam());
    // The message quotes the name exactly as the save holds it.
    EXPECT_THAT([&] { ReadCampaignFile(); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("campaign file named in"),
                                               HasSubstr("\"" + GetParam() + "\""),
                                               HasSubstr("leads outside the game's SCENARIO folder"))));
}

// Parent steps with either separator, an absolute path, a drive prefix, a subfolder, and a colon
// suffix, which on Windows names a stream of the file. The Windows forms are refused on other
// systems too, although a backslash or colon is an ordinary character there.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeCampaignNameTest,
                         testing::Values("../CAMP.CAM", "..\\CAMP.CAM", "/etc/passwd",
                                         "C:CAMP.CAM", "SUB/CAMP.CAM", "CAMP.CAM:x"));

// NextScenario: each case puts its choice in one outcome's slot of scenario 2;
// the other slots and scenarios hold choices that would give other numbers.
struct NextCase {
    const char* label;
    ChoiceSpec choice;
    // Numbers of the conditions whose flags are set; the other flags stay clear.
    std::vector<int> flagsSet;
    std::uint16_t next;
};

void PrintTo(const NextCase& c, std::ostream* os) { *os << c.label; }

// Starts at 1 because 0 in a choice means that it has no condition.
std::vector<int> AllConditions() {
    std::vector<int> all;
    for (int c = 1; c <= kLastCondition; ++c) all.push_back(c);
    return all;
}

// The parameter pairs a case with an outcome. Eight cases times four outcomes give 32 tests, so
// each outcome's slot is tried with each choice.
class NextScenarioTest : public testing::TestWithParam<std::tuple<NextCase, Outcome>> {
protected:
    static void Put(ScenarioSpec& s, Outcome o, ChoiceSpec c) {
        switch (o) {
            case Outcome::BV: s.bvNext = c; break;
            case Outcome::V: s.vNext = c; break;
            case Outcome::TV: s.tvNext = c; break;
            case Outcome::Ls: s.lossNext = c; break;
        }
    }
};

TEST_P(NextScenarioTest, FollowsTheChoice) {
    const auto& [c, outcome] = GetParam();
    std::vector<ScenarioSpec> scenarios(3);
    // Decoys: a lookup in the wrong record or the wrong outcome's slot would give 40 or 41,
    // numbers that no case expects.
    for (auto& s : scenarios)
        for (Outcome o : {Outcome::BV, Outcome::V, Outcome::TV, Outcome::Ls})
            Put(s, o, {.defaultScenario = 40, .condition = 0, .alternative = 41});
    Put(scenarios[2], outcome, c.choice);

    auto campaign = std::make_unique<CampaignImage>();
    Bytes bytes = writer::CampaignFile(scenarios);
    // Copies without a bounds check, so the written file must not be longer than the image.
    std::copy(bytes.begin(), bytes.end(), campaign->bytes.begin());
    TCampaignState state;
    state.raw[0] = 2;  // scenarioIndex
    // One byte for each flag, at the condition's own number: condition 12 is at kConditionFlagsAt
    // + 12.
    for (int flag : c.flagsSet) state.raw[TCampaignState::kConditionFlagsAt + flag] = 1;

    // For the choice {7, 12, 9}, flag 12 set gives the alternative 9. With just 11 and 13 set it
    // gives the default 7, so a lookup that is off by one in either direction fails.
    EXPECT_EQ(NextScenario(*campaign, state, outcome), c.next);
}

// 254 and 255 are campaign ends, not scenario indices, and must come through unchanged whether
// they stand as default or as alternative. Conditions 1 and 621 are the two ends of the flag
// table.
INSTANTIATE_TEST_SUITE_P(
    Choices, NextScenarioTest,
    testing::Combine(
        testing::Values(
            NextCase{"no condition ignores all flags", {7, 0, 9}, AllConditions(), 7},
            NextCase{"no condition, campaign ends", {255, 0, 9}, AllConditions(), 255},
            NextCase{"flag set takes alternative", {7, 12, 9}, {12}, 9},
            NextCase{"flag set takes win end", {7, 12, 254}, {12}, 254},
            NextCase{"flag set takes loss end", {254, 12, 255}, {12}, 255},
            NextCase{"flag clear takes default", {7, 12, 9}, {11, 13}, 7},
            NextCase{"first condition", {7, 1, 9}, {1}, 9},
            NextCase{"last condition", {7, 621, 9}, {621}, 9}),
        testing::Values(Outcome::BV, Outcome::V, Outcome::TV, Outcome::Ls)));

TEST(NextScenario, RefusesIndicesOutsideTheTables) {
    auto campaign = std::make_unique<CampaignImage>();
    campaign->source = "CAMP.CAM";
    // Condition 622 is one past the last. It sits in the BV slot alone, so the calls for V do not
    // meet it.
    Bytes bytes = writer::CampaignFile({{.bvNext = {3, 622, 4}}});
    std::copy(bytes.begin(), bytes.end(), campaign->bytes.begin());
    // The last record is 49; its choices are all 0.
    TCampaignState state;
    state.raw[0] = 49;
    // Index 49 is valid though the file describes a single scenario. Its choice has condition 0,
    // so the default, 0, is returned.
    EXPECT_EQ(NextScenario(*campaign, state, Outcome::V), 0);

    // One past the last record: refused before any choice is read.
    state.raw[0] = 50;
    EXPECT_THAT([&] { NextScenario(*campaign, state, Outcome::V); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("CAMP.CAM"),
                                               HasSubstr("scenario index 50 is outside"))));
    // Back to the record with the bad condition. It has to be refused, since looking up flag 622
    // would read past the table of flags.
    state.raw[0] = 0;
    EXPECT_THAT([&] { NextScenario(*campaign, state, Outcome::BV); },
                ThrowsMessage<GameError>(HasSubstr("condition 622 is outside")));
}

// ScenarioTitle: the record's file name with its last three characters
// replaced by "txt", in the SCENARIO folder.
struct TitleCase {
    std::string scenarioFile;
    std::string textFile;  // as it is on disk
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << '"' << c.scenarioFile << '"'; }

class ScenarioTitleTest : public CampaignTest {
protected:
    void SetScenarios(const std::vector<ScenarioSpec>& scenarios) {
        Bytes bytes = writer::CampaignFile(scenarios);
        std::copy(bytes.begin(), bytes.end(), campaign_->bytes.begin());
        // Set by hand because no file was read; errors about a record take the campaign's name
        // from here.
        campaign_->source = "CAMP.CAM";
    }
    // The text goes out as exact bytes, so the tests decide the line ends themselves.
    void WriteText(const std::string& name, const std::string& text) {
        WriteScenarioFile("SCENARIO/" + name, Bytes(text.begin(), text.end()));
    }
    std::string Title(std::size_t index) { return ScenarioTitle(GameFolder(dir_.path()), *campaign_, index); }
};

class TitleFileTest : public ScenarioTitleTest, public testing::WithParamInterface<TitleCase> {};

TEST_P(TitleFileTest, IsLineZeroOfTheTextFile) {
    // The title is asked of record 1. Record 0 has a text file of its own, with another title, to
    // catch a lookup that ignores the index.
    SetScenarios({{.file = "OTHER.SCN"}, {.file = GetParam().scenarioFile}});
    // A 20-character name has no NUL: the next byte of the record must not join it.
    campaign_->bytes[kScenarioRecordsAt + kScenarioRecordSize + 8 + 20] = 'Q';
    // The title must come without the carriage return as well as the line feed.
    WriteText(GetParam().textFile, "The Title\r\nsecond line\r\n");
    WriteText("OTHER.txt", "Wrong\r\n");
    EXPECT_EQ(Title(1), "The Title");
}

// POLAND.SCN loses SCN, keeps its dot and becomes POLAND.txt. ABC loses all three characters and
// becomes txt. A name shorter than three keeps what it has, so AB becomes ABtxt. The last case
// finds the text file in another letter case.
INSTANTIATE_TEST_SUITE_P(Names, TitleFileTest,
                         testing::Values(TitleCase{"POLAND.SCN", "POLAND.txt"},
                                         TitleCase{"ABCDEFGHIJKLMNOP.SCN", "ABCDEFGHIJKLMNOP.txt"},
                                         TitleCase{"AB", "ABtxt"},
                                         TitleCase{"A", "Atxt"},
                                         TitleCase{"ABC", "txt"},
                                         TitleCase{"", "txt"},
                                         TitleCase{"poland.scn", "POLAND.TXT"}));

TEST_F(ScenarioTitleTest, EmptyTextFileHasNoTitle) {
    SetScenarios({{.file = "POLAND.SCN"}});
    WriteText("POLAND.txt", "");
    // A file without lines is an error, not an empty title, and the message gives its full path.
    EXPECT_THAT([&] { Title(0); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(dir_ / "SCENARIO" / "POLAND.txt")),
                                               HasSubstr("line 0 is outside the list of 0 lines"))));
}

TEST_F(ScenarioTitleTest, MissingTextFileRaisesNamingIt) {
    SetScenarios({{.file = "POLAND.SCN"}});
    // Puts a file under the record's own name, which must not be read in place of the missing text
    // file. It also makes sure that the SCENARIO folder exists.
    WriteText("POLAND.SCN", "not the text file\r\n");
    EXPECT_THAT([&] { Title(0); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(dir_ / "SCENARIO" / "POLAND.txt")),
                                               HasSubstr("cannot open"))));
}

TEST_F(ScenarioTitleTest, RefusesNamesLeavingTheFolder) {
    SetScenarios({{.file = "../equip97.eqp"}, {.file = "C:\\X.SCN"}});
    // The first name becomes ../equip97.txt, and that file is really there, so just the check on
    // the name can stop the read.
    WriteText("../equip97.txt", "secret\r\n");
    // The error points to the record and the campaign file that hold the bad name.
    EXPECT_THAT([&] { Title(0); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("scenario 0 of CAMP.CAM"),
                                               HasSubstr("leads outside the game's SCENARIO folder"))));
    EXPECT_THAT([&] { Title(1); }, ThrowsMessage<GameError>(HasSubstr("leads outside")));
}

TEST_F(ScenarioTitleTest, RefusesAnIndexOutsideTheRecords) {
    // With no scenarios written, the image still has its full table, so 50 is the index to refuse.
    SetScenarios({});
    EXPECT_THAT([&] { Title(50); }, ThrowsMessage<GameError>(HasSubstr("scenario index 50")));
}

// The titles of the next scenarios are read with the game; a title that
// cannot be read fails only when it is asked for.
TEST_F(ScenarioTitleTest, NextTitlesAreReadAndFailuresKeptUntilAsked) {
    // The save's state is at scenario 0, whose outcomes lead to 1, the end 254, 2 and 1 again. The
    // end has no title to read, and the repeated 1 must do no harm.
    SetScenarios({{.file = "NOW.SCN",
                   .bvNext = {1},
                   .vNext = {254},
                   .tvNext = {2},
                   .lossNext = {1}},
                  {.file = "ONE.SCN"},
                  {.file = "TWO.SCN"}});
    WriteText("ONE.txt", "One\r\n");  // TWO.txt is missing
    // Must not throw although TWO.txt is missing: that failure belongs to scenario 2 alone.
    const ScenarioTitles titles =
        LoadScenarioTitles(GameFolder(dir_.path()), *campaign_, save_->campaignState);
    EXPECT_EQ(titles.Title(1), "One");
    // The stored failure is the original one, with the file's name and the reason, not a general
    // note.
    EXPECT_THAT([&] { titles.Title(2); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("TWO.txt"), HasSubstr("cannot open"))));
    // Scenario 0 is the current one and follows from none of its outcomes, so its title was not
    // loaded. That gives a message of its own, distinct from a failed read.
    EXPECT_THAT([&] { titles.Title(0); }, ThrowsMessage<GameError>(HasSubstr("not read")));
}

TEST_F(ScenarioTitleTest, NextTitlesStopWhereTheNextScenarioCannotBeTold) {
    // The V choice tests condition 622, outside the flags, so its next scenario cannot be worked
    // out. The BV choice before it is fine and leads to scenario 1.
    SetScenarios({{.bvNext = {1}, .vNext = {1, 622, 0}, .tvNext = {2}}, {.file = "ONE.SCN"},
                  {.file = "TWO.SCN"}});
    WriteText("ONE.txt", "One\r\n");
    // This file exists, so a missing title for scenario 2 cannot be put down to a failed read.
    WriteText("TWO.txt", "Two\r\n");
    const ScenarioTitles titles =
        LoadScenarioTitles(GameFolder(dir_.path()), *campaign_, save_->campaignState);
    EXPECT_EQ(titles.Title(1), "One");
    // Loading stopped at the V choice, so the TV choice after it was not followed. The title read
    // before the stop is kept.
    EXPECT_THAT([&] { titles.Title(2); }, ThrowsMessage<GameError>(HasSubstr("not read")));
}

}  // namespace
}  // namespace rostermark
