// The formats beside classic: every one carries the roster's facts (read back
// from what each writer wrote), the options choose the same columns as in the
// classic report, and the aligned format lines its columns up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <regex>

#include "platform/codepage.hpp"
#include "platform/utf8.hpp"
#include "report/change_texts.hpp"
#include "report/history.hpp"
#include "report/roster.hpp"
#include "report/unit_columns.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"
#include "tests/report/format_readers.hpp"
#include "tests/report/test_game.hpp"
#include "tools/sample_game.hpp"

namespace rostermark::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;
using writer::UnitSpec;

// Writes rosters of small games in the report's formats and takes the output apart again, so that
// the facts in it can be compared with the roster it came from. RosterOf builds the roster raw and
// decoded, Write hands a format the one it takes, and readers or regular expressions split the
// result into cells. Later tests add hand-made changes to a comparison to reach the tables, arrows
// and field names of changed units. Several expectations go by a cell's position in its row, so
// they depend on the columns these options switch on.
constexpr Options kAllOptions{.Name = true, .Nation = true, .Overstr = true, .Killed = true};

// The roster as the front ends hand it to the writers: built with every
// column, texts decoded from windows-1252 (classic and aligned take it raw).
struct Written {
    Roster raw;
    Roster shown;
};

// Both rosters come from one load of the layout, so they hold the same units in the same order.
// Tests that compare a format taking game bytes with one taking decoded text depend on that.
Written RosterOf(const writer::GameSpec& layout) {
    Written w;
    // Every column is built here, and the options given to a writer choose among them later. One
    // roster therefore serves all the option sets a test tries.
    w.raw = RosterShowing(*LoadLayout(layout)->game, Columns::Every());
    const TextDecoder decode(kDefaultEncoding);
    w.shown = ConvertTexts(w.raw, [&](std::string_view text) { return decode(text); });
    return w;
}

// Chooses the roster by WritesGameBytes, so a test can go through formats without knowing which of
// them take game bytes. Aligned counts bytes when it pads: given the decoded texts, a letter of
// two bytes would push its column out by one.
std::vector<std::string> Write(const Written& w, Format format, const Options& options = kAllOptions) {
    return ReportOf(WritesGameBytes(format) ? w.raw : w.shown, format, options);
}

// Classic lines as the aligned format writes them: the turn after the title,
// the figure of an outcome that ends the campaign, which classic leaves out,
// and the next scenario by its name.
std::vector<std::string> AsAligned(std::vector<std::string> classic, const Roster& roster) {
    // at() throws on an empty report, and the insert below throws if the title lacks the searched
    // text, since find then gives npos. A changed title line thus ends the test instead of
    // slipping through.
    std::string& title = classic.at(0);
    title.insert(title.find("; VH prestige is "), ", turn " + std::to_string(roster.standing.turn));
    for (const OutcomeRow& row : roster.outcomes) {
        // The colon and the match at the start of the line keep the outcomes apart: "V: " does not
        // match the lines that start with "BV: " or "TV: ".
        const std::string ends = std::string(row.label) + ": ";
        if (row.next.kind == FollowingScenario::Kind::Scenario) {
            // The next scenario by the name every format but classic gives it.
            const std::string was = "; " + row.next.title + "; cap ";
            // Both conditions are needed. V and TV can lead to the same scenario, as they do in
            // EveryKindOfRow, so the title alone would match two lines, and the label alone does
            // not say that the title is there to replace.
            for (std::string& line : classic)
                if (line.starts_with(ends) && line.find(was) != std::string::npos)
                    line.replace(line.find(was), was.size(), "; " + row.next.name + "; cap ");
            continue;
        }
        // With a figure of 500, "BV: Win;" becomes "BV: 500; Win;". The test for Win or Loss
        // straight after the label limits this to lines in which the figure is still missing.
        for (std::string& line : classic)
            if (line.starts_with(ends + "Win;") || line.starts_with(ends + "Loss;"))
                line.insert(ends.size(), std::to_string(row.figure) + "; ");
    }
    return classic;
}

// A campaign whose current scenario leads on to another on V and TV, ends in
// a win on BV and in a loss on Ls; units with and without name, transport,
// leader, mark, a single nation, strength above normal and kills.
writer::GameSpec EveryKindOfRow() {
    // ColumnsLineUpAcrossTheWholeReport spells out the lines of these five units, so a change here
    // needs one there. The kills {1, 2, 3} come out as "6 killed", and the fighter's 255 bars and
    // 65535 experience set the width of those two columns for all the other units.
    writer::GameSpec g = GameWithUnits({
        {.flags = 0x04, .nameIndex = 1, .equipId = kTank, .transportId = kTruck,
         .experience = 250, .leader = 5, .bars = 3, .strength = 13, .kills = {1, 2, 3}},
        {.equipId = kInfantry, .experience = 40, .strength = 10},
        {.flags = 0x10, .equipId = kTank2, .experience = 0, .bars = 0},
        {.flags = 0x10 | 0x02, .nameIndex = 0, .equipId = kGeneric, .experience = 99, .leader = 7,
         .kills = {0, 0, 0, 0, 0, 0, 0, 9}},
        {.equipId = kFighter, .experience = 65535, .bars = 255, .strength = 15},
    });
    // Gives each kind of following scenario a row: BV ends in a win, Ls in a loss, and V and TV
    // both go on to index 1, the second scenario. The four values differ, so a figure put beside
    // the wrong outcome shows.
    g.scenarios = {{.cap = 900, .file = "START.SCN", .bvValue = 500, .vValue = 300,
                    .tvValue = 150, .lossValue = 7, .bvNext = {254}, .vNext = {1},
                    .tvNext = {1}, .lossNext = {255}},
                   {.cap = 1300, .file = "NEXT.SCN"}};
    g.scenarioTexts["NEXT.txt"] = "The Next Step\r\n";
    g.save.currentTurn = 3;
    g.save.currentPrestige = 1234;
    // Kills climb from 1 to 8 while losses fall from 8 to 1, so no category has the same number in
    // both. Swapped categories, or losses written as kills, then fail the JSON test; equal numbers
    // would hide them.
    g.save.kills = {1, 2, 3, 4, 5, 6, 7, 8};
    g.save.losses = {8, 7, 6, 5, 4, 3, 2, 1};
    g.save.bvTally = 1, g.save.vTally = 2, g.save.tvTally = 3, g.save.lTally = 4;
    return g;
}

// Carries the function that makes the layout, not a finished one, so the game is built in SetUp
// when a test runs and not while the parameters are being listed.
struct FactsGame {
    const char* name;
    writer::GameSpec (*layout)();
};
void PrintTo(const FactsGame& g, std::ostream* os) { *os << g.name; }

// Fixture for the facts that must hold whatever the game. A fresh pair of rosters is built for
// each test, and the fixture owns both of them.
class SameFactsTest : public testing::TestWithParam<FactsGame> {
protected:
    void SetUp() override { w_ = RosterOf(GetParam().layout()); }
    const Roster& shown() const { return w_.shown; }
    // Flattens the classes into one list in the order of the report, which is also the order of
    // the rows in the table formats, so row i can be paired with unit i. The pointers lead into
    // w_.shown and last as long as that roster stays unchanged.
    std::vector<const RosterUnit*> Units() const {
        std::vector<const RosterUnit*> units;
        for (const ClassBlock& block : shown().classes)
            for (const RosterUnit& u : block.units) units.push_back(&u);
        return units;
    }
    Written w_;
};

// Keeps a missing text apart from an empty one: no value becomes JSON null, an empty text stays
// "". A present text goes through JsonText, so a name with a line break is expected on one line.
nlohmann::json TextOrNull(const std::optional<std::string_view>& text) {
    return text ? nlohmann::json(JsonText(*text)) : nlohmann::json(nullptr);
}

// Compares parsed values, so spacing and the order of the keys do not matter here;
// EveryFormatNamesEveryField checks the order. Text that is not valid JSON makes the parser throw,
// which fails the test as well.
TEST_P(SameFactsTest, JsonParsesBackToTheRoster) {
    const Roster& r = shown();
    const auto json = nlohmann::json::parse(Joined(Write(w_, Format::Json)));
    EXPECT_EQ(json["format"], "rostermark");
    EXPECT_EQ(json["version"], 1);
    // The object is compared as a whole, so a key too many fails just like a missing one. The same
    // goes for next, the units and the tally below.
    EXPECT_EQ(json["scenario"],
              nlohmann::json({{"index", r.standing.scenarioIndex}, {"title", JsonText(r.standing.scenarioTitle)},
                              {"turn", r.standing.turn}, {"vhPrestige", r.vhPrestige},
                              {"allHexPrestige", r.allHexPrestige}}));
    EXPECT_EQ(json["armyValue"], r.standing.armyValue);
    EXPECT_EQ(json["prestige"], r.standing.prestige);

    // Asserted, because the loop reads four entries by index and would go past the end of a
    // shorter list.
    ASSERT_EQ(json["outcomes"].size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const OutcomeRow& row = r.outcomes[k];
        const auto& o = json["outcomes"][k];
        EXPECT_EQ(o["outcome"], std::string(row.label));
        EXPECT_EQ(o["figure"], row.figure);
        EXPECT_EQ(o["turnPrestige"], row.turnPrestige);
        // The kind decides which keys belong to next: a scenario has index, title and cap, while a
        // win or a loss has the kind alone. The JSON title is checked against row.next.name;
        // row.next.title is the text classic shows.
        switch (row.next.kind) {
            case FollowingScenario::Kind::Scenario:
                EXPECT_EQ(o["next"], nlohmann::json({{"kind", "scenario"}, {"index", row.next.index},
                                                     {"title", row.next.name}, {"cap", row.next.cap}}));
                break;
            case FollowingScenario::Kind::Win: EXPECT_EQ(o["next"], nlohmann::json({{"kind", "win"}})); break;
            case FollowingScenario::Kind::Loss: EXPECT_EQ(o["next"], nlohmann::json({{"kind", "loss"}})); break;
        }
    }

    ASSERT_EQ(json["classes"].size(), r.classes.size());
    for (std::size_t c = 0; c < r.classes.size(); ++c) {
        const ClassBlock& block = r.classes[c];
        const auto& jc = json["classes"][c];
        EXPECT_EQ(jc["class"], block.unitClass);
        EXPECT_EQ(jc["header"], block.header);
        ASSERT_EQ(jc["units"].size(), block.units.size());
        for (std::size_t i = 0; i < block.units.size(); ++i) {
            const RosterUnit& u = block.units[i];
            // The full set of a unit's facts, not narrowed by what the tables show. Strength and
            // kills are numbers even where a table leaves the cell blank, as it does for a
            // strength of 10, and a unit without transport has null as its text but still a
            // transportId.
            const nlohmann::json expected = {
                {"mark", MarkText(u.mark)}, {"name", TextOrNull(u.ownName)},
                {"equipment", u.equipment}, {"equipmentId", u.equipmentId},
                {"transport", TextOrNull(u.transport)}, {"transportId", u.transportId},
                {"bars", u.bars}, {"experience", u.experience},
                {"ability", TextOrNull(u.ability)}, {"nation", TextOrNull(u.nation)},
                {"strength", u.strength}, {"kills", u.kills}};
            EXPECT_EQ(jc["units"][i], expected) << "class " << c << " unit " << i;
        }
    }
    // The position in kCategories is also the index into the standing's kills and losses, so the
    // names and the two arrays have to keep the same order.
    for (std::size_t k = 0; k < kCategories.size(); ++k) {
        const std::string category(kCategories[k]);
        EXPECT_EQ(json["kills"][category], r.standing.kills[k]) << category;
        EXPECT_EQ(json["losses"][category], r.standing.losses[k]) << category;
    }
    const Tallies& t = r.standing.tally;
    EXPECT_EQ(json["tally"], nlohmann::json({{"BV", t.bv}, {"V", t.v}, {"TV", t.tv}, {"L", t.l}}));
}

// Reads the file back as one table for the whole roster: a head, then a row per unit with the
// class repeated in the first cell, where other formats start a new table for each class.
TEST_P(SameFactsTest, CsvParsesBackToTheUnits) {
    const std::string text = Joined(Write(w_, Format::Csv));
    // The byte order mark must be the first three bytes. It is cut off before reading, because it
    // would otherwise stick to the first cell and "class" would not match.
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    const Rows rows = ReadCsv(text.substr(3));
    ASSERT_FALSE(rows.empty());
    EXPECT_THAT(rows[0], ElementsAre("class", "mark", "name", "equipment", "equipment id",
                                     "transport", "transport id", "bars", "experience", "ability",
                                     "nation", "strength", "kills"));
    const auto units = Units();
    ASSERT_EQ(rows.size(), units.size() + 1);
    // Row 0 is the head, so the units start at 1. The count runs on across the classes and is not
    // reset.
    std::size_t row = 1;
    for (const ClassBlock& block : shown().classes) {
        for (const RosterUnit& u : block.units) {
            using std::to_string;
            // The expected cells use OneLineText and not CsvField, since ReadCsv has already taken
            // off the quotes. A missing text reads back as an empty cell, so unlike JSON the CSV
            // does not tell missing from empty.
            EXPECT_THAT(rows[row],
                        ElementsAre(block.header, std::string(MarkText(u.mark)),
                                    OneLineText(u.ownName.value_or("")), OneLineText(u.equipment),
                                    to_string(u.equipmentId), OneLineText(u.transport.value_or("")),
                                    to_string(u.transportId), to_string(u.bars),
                                    to_string(u.experience), OneLineText(u.ability.value_or("")),
                                    OneLineText(u.nation.value_or("")), to_string(u.strength),
                                    to_string(u.kills)))
                << "row " << row;
            ++row;
        }
    }
}

// The table formats: one table per class, one row per unit, and the unit's
// equipment and experience in the cells of its row.
struct TableFormat {
    Format format;
    // Leaves the cells escaped, which is why expected texts have to go through the escape function
    // of the same row.
    Rows (*rows)(const std::vector<std::string>&);
    std::string (*escape)(std::string_view);
    // Text that must occur on one line per class table and on no other, because the tables are
    // counted by it. For Markdown it is part of the rule under the head.
    const char* tableStart;
    const char* armyValue;  // before the figure
};

TEST_P(SameFactsTest, TableFormatsHaveARowPerUnitAndTheFigures) {
    const TableFormat formats[] = {
        {Format::BBCode, BBCodeTableRows, BBCodeText, "[table]", "[b]Total army value:[/b] "},
        {Format::Markdown, MarkdownTableRows, MarkdownText, "| --- |", "- **Total army value:** "},
        {Format::Html, HtmlTableRows, HtmlText, "<table class=\"units\">", "<span>Total army value</span><b>"},
    };
    const auto units = Units();
    for (const TableFormat& f : formats) {
        SCOPED_TRACE(std::string(FormatName(f.format)));
        const std::vector<std::string> lines = Write(w_, f.format);
        const std::string text = Joined(lines);
        std::size_t tables = 0;
        // The comparison adds 0 or 1, so this counts the lines that hold the marker.
        for (const std::string& line : lines) tables += line.find(f.tableStart) != std::string::npos;
        EXPECT_EQ(tables, shown().classes.size());
        EXPECT_THAT(text, HasSubstr(f.armyValue + std::to_string(shown().standing.armyValue)));
        EXPECT_THAT(text, HasSubstr(std::to_string(shown().standing.prestige)));

        const Rows rows = f.rows(lines);
        ASSERT_EQ(rows.size(), units.size());
        for (std::size_t i = 0; i < units.size(); ++i) {
            // The nine cells are name, equipment, transport, bars, experience, ability, nation,
            // strength and kills. That puts equipment at index 1 and experience at index 4 below;
            // with Name switched off both would move down by one. Asserted, because those indexes
            // need the cells to exist.
            ASSERT_EQ(rows[i].size(), 9u) << "row " << i;  // every column of kAllOptions
            EXPECT_EQ(rows[i][1], f.escape(units[i]->equipment)) << "row " << i;
            EXPECT_EQ(rows[i][4], std::to_string(units[i]->experience)) << "row " << i;
        }
    }
}

// Goes through both reports side by side after AsAligned has evened out the known differences.
// Headers and summary must then be identical. Unit lines differ by their padding, so here they
// need only stand at the same places; the tests of the aligned format check the padding itself.
TEST_P(SameFactsTest, AlignedHasALinePerUnitAndTheClassicSummaryWithEveryFigure) {
    const std::vector<std::string> aligned = Write(w_, Format::Aligned);
    const std::vector<std::string> classic = AsAligned(Write(w_, Format::Classic), shown());
    // Equal lengths come first, since the loop uses one index for both reports.
    ASSERT_EQ(aligned.size(), classic.size());
    std::size_t unitLines = 0;
    for (std::size_t i = 0; i < aligned.size(); ++i) {
        if (classic[i].find(" bars ; ") != std::string::npos) {
            ++unitLines;
            EXPECT_THAT(aligned[i], HasSubstr(" bars ; ")) << "line " << i;
        } else {
            EXPECT_EQ(aligned[i], classic[i]) << "line " << i;  // headers and summary
        }
    }
    EXPECT_EQ(unitLines, Units().size());
}

// The summaries beside classic tell the current turn, and every outcome's
// figure is the one the JSON gives, also where the campaign ends on it.
TEST_P(SameFactsTest, SummariesTellTheTurnAndEveryOutcomesFigure) {
    const std::string turn = std::to_string(shown().standing.turn);
    EXPECT_THAT(Write(w_, Format::Aligned)[0], HasSubstr(", turn " + turn + "; VH prestige is "));
    EXPECT_THAT(Joined(Write(w_, Format::BBCode)), HasSubstr("[b]Turn:[/b] " + turn + ";"));
    EXPECT_THAT(Joined(Write(w_, Format::Markdown)), HasSubstr("\n- **Turn:** " + turn + "\n"));
    EXPECT_THAT(Joined(Write(w_, Format::Html)), HasSubstr("<li><span>Turn</span><b>" + turn + "</b></li>"));

    // The reference list, with entries such as "BV 500", in the order of the JSON's outcomes.
    // Whole lists are compared, so an outcome out of place fails as well as a wrong figure.
    std::vector<std::string> figures;
    const auto json = nlohmann::json::parse(Joined(Write(w_, Format::Json)));
    for (const auto& o : json["outcomes"])
        figures.push_back(o["outcome"].get<std::string>() + " " + std::to_string(o["figure"].get<int>()));
    ASSERT_EQ(figures.size(), 4u);
    // The first group of each pattern is the label and the second whatever stands in the figure's
    // place, up to the next delimiter. A line such as "BV: Win;" would therefore give "BV Win" and
    // show up as a wrong figure, not as a missing row.
    const std::pair<Format, const char*> outcomeRows[] = {
        {Format::Html, R"(<tr><th>(BV|V|TV|Ls)</th><td class="num">([^<]*)</td>)"},
        {Format::Markdown, R"(\n- \*\*(BV|V|TV|Ls):\*\* ([^;]*);)"},
        {Format::BBCode, R"(\n\[b\](BV|V|TV|Ls):\[/b\] ([^;]*);)"},
        {Format::Aligned, R"((?:^|\n)(BV|V|TV|Ls): ([^;]*);)"},
        {Format::BBCodeCode, R"(\n(BV|V|TV|Ls): ([^;]*);)"},
        // The card's table: each outcome's label, then its figure.
        {Format::Svg, R"(>(BV|V|TV|Ls)</text>[^>]*>([^<]*)</text>)"},
    };
    for (const auto& [format, pattern] : outcomeRows) {
        SCOPED_TRACE(std::string(FormatName(format)));
        // Tells text from picture and supplies the picture's bytes. Text is written again through
        // Write, because this call passes the decoded roster and aligned needs the raw one.
        const ReportOutput out = WriteReport(w_.shown, format, kAllOptions);
        std::string text = out.isText() ? Joined(Write(w_, format)) : std::string(out.bytes.begin(), out.bytes.end());
        // The tally's labels would match the pattern too and make the list longer than four. If
        // the heading is not found, find gives npos and the whole text is kept.
        if (!out.isText())  // the card's outcomes, before the tally's table of the same labels
            text = text.substr(0, text.find(">Core units</text>"));
        std::vector<std::string> shownFigures;
        const std::regex row(pattern);
        // The iterator keeps a pointer to the regex and positions in the text, so both have to be
        // named variables that outlive the loop.
        for (std::sregex_iterator m(text.begin(), text.end(), row), end; m != end; ++m)
            shownFigures.push_back((*m)[1].str() + " " + (*m)[2].str());
        EXPECT_EQ(shownFigures, figures);
    }
}

// The aligned lines as they are shown, in a [code] block; Ezboard would show
// its markup there, so it changes nothing. The sample game's names hold
// letters beyond ASCII, whose UTF-8 takes more bytes than characters: the
// padding counts characters, as aligned counts the game's bytes.
TEST_P(SameFactsTest, BBCodeCodeIsTheShownAlignedReportInACodeBlock) {
    // Decoding comes after the padding: aligned has already lined up the columns at one byte per
    // character, and turning a byte into a longer UTF-8 sequence then leaves the widths in
    // characters as they were.
    const TextDecoder decode(kDefaultEncoding);
    std::vector<std::string> expected = {"[code]"};
    for (std::string line : Write(w_, Format::Aligned)) {
        decode.DecodeInPlace(line);
        expected.push_back(std::move(line));
    }
    expected.emplace_back("[/code]");
    // Ezboard is set for the code block alone. The expected lines were written without it, so
    // equality shows that the option has no effect there.
    Options ezboard = kAllOptions;
    ezboard.Ezboard = true;
    EXPECT_EQ(Write(w_, Format::BBCodeCode, ezboard), expected);
}

// Both games run through every test of the fixture: the sample game brings names beyond ASCII, the
// other one the rare kinds of rows.
INSTANTIATE_TEST_SUITE_P(Games, SameFactsTest,
                         testing::Values(FactsGame{"SampleGame", sample::SampleGame},
                                         FactsGame{"EveryKindOfRow", EveryKindOfRow}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each row of the format table writes its kind of output with its media
// type, and answers a roster without units; the names are the command's.
TEST(FormatTable, EveryRowWritesWithItsWriter) {
    // Goes through the table of the report's formats, so a format added there is tested here
    // without further work: its name must lead back to it, and its output must have the kind and
    // media type its row states.
    const Written w = RosterOf(EveryKindOfRow());
    for (const FormatInfo& f : kFormats) {
        SCOPED_TRACE(std::string(f.name));
        EXPECT_EQ(FormatNamed(f.name), f.format);
        EXPECT_EQ(FormatOf(f.format).title, f.title);
        const ReportOutput output = WriteReport(f.writesGameBytes ? w.raw : w.shown, f.format, kAllOptions);
        EXPECT_EQ(output.kind, f.kind);
        EXPECT_EQ(output.mediaType, f.mediaType);
        if (f.kind == OutputKind::Bytes) {
            // A picture: its file's bytes and no lines, with or without units.
            EXPECT_TRUE(output.lines.empty());
            // Loose lower bounds, 1000 bytes with units and 100 without. They catch an empty or
            // broken-off picture without tying the test to an exact file size.
            EXPECT_GT(output.bytes.size(), 1000u);
            EXPECT_GT(WriteReport(Roster{}, f.format, kAllOptions).bytes.size(), 100u);
        } else {
            EXPECT_GT(output.lines.size(), 1u);
            EXPECT_TRUE(output.bytes.empty());
        }
        // JSON is left out because it answers an empty roster with a flag of its own, which
        // NoCoreUnitsSaysSo covers, and a picture has no lines to compare.
        if (f.format != Format::Json && f.kind == OutputKind::Text) {
            EXPECT_THAT(ReportOf(Roster{}, f.format), ElementsAre("No core units"));
        }
    }
    // An unknown name gives no format at all; it does not fall back to the default.
    EXPECT_EQ(FormatNamed("wiki"), std::nullopt);
    // Compared word for word, so a new format, or a new description of one, has to be entered here
    // too.
    EXPECT_EQ(FormatsHelp(), "classic (the default), aligned (columns padded for a monospace font), "
                             "bbcode, bbcode-code (aligned in a [code] block, for boards without "
                             "tables), markdown, html, csv, json, png (a picture, --width pixels "
                             "wide) or svg (the same picture as SVG)");
}

// Boards that turn every line end into a break would put the breaks between
// a table's tags above the table: each BBCode table, of the units, of the
// changed units and of a document, stands on one line.
TEST(BBCode, EachTableStandsOnOneLine) {
    const Written w = RosterOf(EveryKindOfRow());
    // A roster compared with itself has no differences. The changed entry below is therefore added
    // by hand, with the same unit before and after, and it is what makes the writer add one table
    // for changed units.
    Comparison changes = CompareRosters(w.shown, w.shown);
    ASSERT_FALSE(changes.unchanged.empty());
    changes.changed.push_back({changes.unchanged[0].before, changes.unchanged[0].after, {UnitField::Bars}});
    const Document document{"History", {}, {{"Course", {}, {{"Scenario"}, {"Turn", true}}, {{"One", "3"}, {"Two", "5"}}}}};
    struct Case {
        std::vector<std::string> lines;
        // How many lines with a table the text must have: one per class and one for the changed
        // units in the report, and one for the single section of the document.
        std::size_t tables;
    };
    for (const Case& written : {Case{ReportOf(w.shown, Format::BBCode, kAllOptions, &changes),
                                     w.shown.classes.size() + 1},
                                Case{WriteDocument(document, Format::BBCode, {}).lines, 1}}) {
        std::size_t tables = 0;
        for (const std::string& line : written.lines) {
            // A line with just one of the two tags is not passed over. It goes on to the check
            // below and fails there, which is how a table spread over several lines is found.
            if (line.find("[table]") == std::string::npos && line.find("[/table]") == std::string::npos) continue;
            ++tables;
            EXPECT_TRUE(line.starts_with("[table][tr]") && line.ends_with("[/tr][/table]")) << line;
            // Searches from position 1, past the tag that opens the line, so a second table on the
            // same line is found.
            EXPECT_EQ(line.find("[table]", 1), std::string::npos) << line;
        }
        EXPECT_EQ(tables, written.tables);
    }
    // The rows must still be readable when a whole table shares one line. Without changes there is
    // one row per unit.
    EXPECT_EQ(BBCodeTableRows(ReportOf(w.shown, Format::BBCode, kAllOptions)).size(), w.shown.unitCount());
}

TEST(BBCodeCode, DocumentIsTheAlignedDocumentInACodeBlock) {
    // Makes the same document twice with the name in different encodings: windows-1252 for
    // aligned, which pads by bytes, and UTF-8 for the code block.
    const auto document = [](const std::string& name) {
        return Document{"History", {"note"}, {{"Careers", {}, {{"Unit"}, {"Kills", true}},
                                               {{name, "12"}, {"Brandt", "3"}}}}};
    };
    const Options ezboard{.Ezboard = true};
    std::vector<std::string> expected = {"[code]"};
    const TextDecoder decode(kDefaultEncoding);
    for (std::string line : WriteDocument(document("K\xF6lln"), Format::Aligned, {}).lines) {
        decode.DecodeInPlace(line);
        expected.push_back(std::move(line));
    }
    expected.emplace_back("[/code]");
    EXPECT_EQ(WriteDocument(document("K\xC3\xB6lln"), Format::BBCodeCode, ezboard).lines, expected);
    // The name has five characters, or six bytes in UTF-8. Padded by characters to the six of
    // Brandt it gets one blank, and the blank before the semicolon makes two; counted in bytes it
    // would get none. The number is set to the right within the five characters of "Kills", so
    // three blanks of padding follow the separating one.
    EXPECT_THAT(expected, testing::Contains("K\xC3\xB6lln  ;    12"));  // as wide as Brandt
}

// Compares the lines as written, so the indent and the order of the keys are fixed here, while the
// other JSON tests parse the text. Format and version come first even without units, which lets a
// reader recognise the file before it looks for anything else.
TEST(Json, NoCoreUnitsSaysSo) {
    EXPECT_THAT(ReportOf(Roster{}, Format::Json, {}),
                ElementsAre("{", "  \"format\": \"rostermark\",", "  \"version\": 1,",
                            "  \"noCoreUnits\": true", "}"));
}

// --- The options choose the columns ---------------------------------------------

struct ColumnCase {
    const char* name;
    Options options;
    // The heads expected from left to right. One list serves BBCode, HTML and Markdown, so the
    // three must agree on titles and order.
    std::vector<std::string> titles;
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class ColumnChoiceTest : public testing::TestWithParam<ColumnCase> {};

// Gives the first group of each match in the order of the text, and an empty list if nothing
// matches. A pattern needs at least one group, or the results are empty strings.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    std::vector<std::string> found;
    for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m)
        found.push_back((*m)[1]);
    return found;
}

// Reads the head of the first unit table in three formats and compares it with the expected
// titles, then checks that the unit rows have as many cells as there are titles. The roster is the
// same for every case; the options alone differ.
TEST_P(ColumnChoiceTest, TableFormatsShowTheChosenColumns) {
    const Written w = RosterOf(EveryKindOfRow());
    const Options& options = GetParam().options;
    const std::vector<std::string> bbcode = ReportOf(w.shown, Format::BBCode, options);
    const auto table = std::ranges::find_if(bbcode, [](const std::string& line) { return line.starts_with("[table]"); });
    ASSERT_NE(table, bbcode.end());
    // The lazy match matters because the whole table is on one line: a greedy one would run from
    // the first [th] to the last [/th] and give a single title.
    EXPECT_THAT(Matches(*table, R"(\[th\](.*?)\[/th\])"), ElementsAreArray(GetParam().titles));
    const std::string html = Joined(ReportOf(w.shown, Format::Html, options));
    // Cuts out the head of the first unit table. The outcomes' table labels its rows with <th> as
    // well, and a search through the whole page would pick those up.
    const auto head = html.find("<table class=\"units\">\n<thead>");
    ASSERT_NE(head, std::string::npos);
    EXPECT_THAT(Matches(html.substr(head, html.find("</thead>", head) - head), R"(<th(?: [^>]*)?>(.*?)</th>)"),
                ElementsAreArray(GetParam().titles));
    std::string markdownHead;
    // The first line that starts with "| " is the head of the first table. Later rows start the
    // same way, so the test for an empty string keeps them from replacing it.
    for (const std::string& line : ReportOf(w.shown, Format::Markdown, options))
        if (line.rfind("| ", 0) == 0 && markdownHead.empty()) markdownHead = line;
    // The closing pipe is looked at but not taken, because it also opens the next cell. In "| Name
    // | Equipment |" a pattern that took it would skip every second title.
    EXPECT_THAT(Matches(markdownHead, R"(\| ([^|]+?) (?=\|))"), ElementsAreArray(GetParam().titles));

    // Each cell of a unit row is there for a column, so the rows are as wide as the head.
    for (const Rows& rows : {BBCodeTableRows(ReportOf(w.shown, Format::BBCode, options)),
                             MarkdownTableRows(ReportOf(w.shown, Format::Markdown, options)),
                             HtmlTableRows(ReportOf(w.shown, Format::Html, options))})
        for (const auto& row : rows) EXPECT_EQ(row.size(), GetParam().titles.size());
}

// On a phone a unit is a card whose cells are labelled by the style sheet
// from each cell's data-label: the column's title, whatever the options; so
// is a changed unit, by the fields' titles.
TEST(Html, EachUnitCellIsLabelledWithItsColumnForThePhonesCards) {
    // Checks both halves of the phone layout: the labels that the cells carry, and the style sheet
    // that shows them on a narrow screen. It runs with no options and with all columns, since the
    // labels must follow the chosen columns.
    const Written w = RosterOf(EveryKindOfRow());
    Comparison changes = CompareRosters(w.shown, w.shown);
    ASSERT_FALSE(changes.unchanged.empty());
    changes.changed.push_back({changes.unchanged[0].before, changes.unchanged[0].after, {UnitField::Bars}});
    std::vector<std::string> fields;
    for (const UnitField f : kUnitFields) fields.emplace_back(FieldTitle(f));
    for (const Options& options : {Options{}, kAllOptions}) {
        const std::vector<std::string> lines = ReportOf(w.shown, Format::Html, options, &changes);
        std::vector<std::string> titles;
        for (const TableColumn& column : TableColumns(options)) titles.emplace_back(column.title);
        std::size_t rows = 0, changedRows = 0;
        for (const std::string& line : lines) {
            // A unit's row opens with a <td>. A changed unit's row opens with a <th> that holds
            // its name, followed by labelled cells. Heads and the rows of other tables fit neither
            // and are skipped.
            const bool unit = line.starts_with("<tr><td"), changed = line.find("</th><td data-label") != std::string::npos;
            if (!unit && !changed) continue;
            (unit ? rows : changedRows) += 1;
            // The labels are compared with the whole list of titles, so a cell that is missing,
            // added or in the wrong place fails.
            EXPECT_THAT(Matches(line, R"re(<td[^>]* data-label="([^"]*)">)re"),
                        ElementsAreArray(unit ? titles : fields)) << line;
        }
        EXPECT_EQ(rows, w.shown.unitCount());
        EXPECT_EQ(changedRows, 1u);
        const std::string page = Joined(lines);
        std::smatch narrow;
        // The first group is the width, the second the rules: all following lines that start with
        // a blank. The rules must therefore be indented, and the block ends at the first line that
        // is not.
        std::regex_search(page, narrow, std::regex(R"(@media screen and \(max-width: (\d+)px\) \{\n(( .*\n)*))"));
        ASSERT_FALSE(narrow.empty()) << "no style for a narrow screen";
        // Limits the cards to narrow screens: a width above 640 pixels would fail. The assertion
        // before it is needed, because an empty match would make stoi throw.
        EXPECT_LE(std::stoi(narrow[1]), 640);
        EXPECT_THAT(narrow[2].str(), AllOf(HasSubstr("table.units"), HasSubstr("table.changed"),
                                           HasSubstr("content: attr(data-label)")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, ColumnChoiceTest,
    testing::Values(
        ColumnCase{"None", {}, {"Equipment", "Transport", "Bars", "Exp.", "Ability"}},
        ColumnCase{"Name", {.Name = true}, {"Name", "Equipment", "Transport", "Bars", "Exp.", "Ability"}},
        ColumnCase{"Nation", {.Nation = true}, {"Equipment", "Transport", "Bars", "Exp.", "Ability", "Nation"}},
        ColumnCase{"OverstrAndKilled", {.Overstr = true, .Killed = true},
                   {"Equipment", "Transport", "Bars", "Exp.", "Ability", "Str.", "Kills"}},
        ColumnCase{"All", kAllOptions,
                   {"Name", "Equipment", "Transport", "Bars", "Exp.", "Ability", "Nation", "Str.", "Kills"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Writes each format with and without the option. Where game bytes are written, the class header
// must stand underlined on a line of its own; in the other formats the two outputs must be
// identical.
TEST(Formats, EzboardUnderlinesOnlyClassicAndAligned) {
    const Written w = RosterOf(EveryKindOfRow());
    Options ezboard = kAllOptions;
    ezboard.Ezboard = true;
    for (const Format format : AllFormats()) {
        SCOPED_TRACE(std::string(FormatName(format)));
        const std::string plain = Joined(Write(w, format, kAllOptions));
        const std::string underlined = Joined(Write(w, format, ezboard));
        if (WritesGameBytes(format)) {
            EXPECT_THAT(underlined, HasSubstr("\n[u]Tank[/u]\n"));
            EXPECT_THAT(plain, Not(HasSubstr("[u]")));
        } else {
            EXPECT_EQ(underlined, plain);
        }
    }
}

// --- Aligned ---------------------------------------------------------------------

std::vector<std::string> UnitLines(const std::vector<std::string>& lines) {
    // Recognises a unit by " bars ; ", with the blank before the semicolon. Lines of the summary
    // are left out because they do not hold this text.
    std::vector<std::string> units;
    for (const std::string& line : lines)
        if (line.find(" bars ; ") != std::string::npos) units.push_back(line);
    return units;
}

// With one unit, each column is as wide as its only cell, so there is nothing to pad, and aligned
// must equal classic apart from the differences AsAligned evens out. The three units range from
// one with nearly every fact to one with hardly any, under four sets of options.
TEST(Aligned, OneUnitGivesTheClassicLine) {
    const UnitSpec units[] = {
        {.equipId = kTank, .experience = 250, .bars = 3},
        {.flags = 0x04 | 0x10, .nameIndex = 1, .equipId = kInfantry, .transportId = kTruck,
         .experience = 7, .leader = 5, .strength = 12, .kills = {4}},
        {.flags = 0x10, .equipId = kGeneric},
    };
    const Options optionSets[] = {{}, kAllOptions, {.Name = true, .Killed = true}, {.Nation = true, .Overstr = true}};
    for (const UnitSpec& unit : units) {
        const Written w = RosterOf(GameWithUnits({unit}));
        for (const Options& options : optionSets)
            EXPECT_EQ(ReportOf(w.raw, Format::Aligned, options),
                      AsAligned(ReportOf(w.raw, Format::Classic, options), w.raw));
    }
}

TEST(Aligned, ColumnsLineUpAcrossTheWholeReport) {
    writer::GameSpec g = EveryKindOfRow();
    const std::vector<std::string> lines = UnitLines(ReportOf(RosterOf(g).raw, Format::Aligned, kAllOptions));
    // Widths are shared by all classes. Wittmann sets eight characters for the names, and "PzIIIE
    // (Opel)" thirteen for the equipment with its transport. Texts are padded on the right and
    // numbers on the left, so 3 bars lines up under 255. A blank cell keeps its width and its
    // semicolon, which holds the columns after it in place. A unit without a name of its own shows
    // its equipment in the name column.
    EXPECT_THAT(lines, ElementsAre(
        "    Bravo    ; PzIIIE (Opel) ;   3 bars ;   250 exp. ; Tank Killer ; Germany ; 13 str. ; 6 killed ; ",
        "*** PzIVF    ; PzIVF         ;   0 bars ;     0 exp. ;             ; Italy   ;         ;          ; ",
        "    Inf39    ; Inf39         ;   0 bars ;    40 exp. ;             ; Italy   ;         ;          ; ",
        "*   Wittmann ; Generic       ;   0 bars ;    99 exp. ;             ;         ;         ; 9 killed ; ",
        "    Bf109    ; Bf109         ; 255 bars ; 65535 exp. ;             ; Germany ; 15 str. ;          ; "));
}

TEST(Aligned, CrLfInANameStartsANewLineAsInClassic) {
    writer::GameSpec g = GameWithUnits({{.flags = 0x04, .nameIndex = 0, .equipId = kTank},
                                        {.equipId = kInfantry}});
    // Replaces the name that index 0 refers to with one that holds a line break. The second unit
    // has no name and shows its equipment instead, which gives the column a second cell to line up
    // with.
    g.save.names1 = {{"Old\r\nGuard"}};
    const Roster roster = RosterOf(g).raw;
    const std::vector<std::string> aligned = ReportOf(roster, Format::Aligned, kAllOptions);
    const std::vector<std::string> classic = ReportOf(roster, Format::Classic, kAllOptions);
    ASSERT_EQ(aligned.size(), classic.size());
    // The text after the break is what the next column follows, so it sets the width.
    EXPECT_THAT(aligned, testing::Contains("Old"));
    // The name counts as the five characters of "Guard", just as wide as "Inf39", so neither is
    // padded. Counted whole it would be ten, and "Inf39" would get five blanks more. No unit has a
    // mark here, and the lines start without room for one.
    EXPECT_THAT(aligned, testing::Contains(testing::StartsWith("Guard ; PzIIIE ; ")));
    EXPECT_THAT(aligned, testing::Contains(testing::StartsWith("Inf39 ; Inf39  ; ")));
}

// --- The unit's facts, listed once ---------------------------------------------

// The list's own rules, which every format leans on: one row per fact and
// per changed field, keys that do not repeat, numbers that are numbers, and
// cells blank only in the columns that may be blank.
TEST(FieldTable, EachFactHasOneRowWhoseValuesKeepItsKind) {
    std::vector<std::string_view> keys, csvKeys;
    for (const TableColumn& c : kUnitColumns) {
        keys.push_back(c.key);
        csvKeys.push_back(c.csvKey);
        // Compares addresses, so the lookup must lead to this very row of the table and not to
        // another one with the same contents.
        EXPECT_EQ(&ColumnOf(c.column), &c) << c.key;
        if (c.change) { EXPECT_EQ(&ColumnOf(*c.change), &c) << c.key; }
        if (!c.unitWord.empty()) { EXPECT_TRUE(c.numeric) << c.key; }
        // A blank cell makes sense only in a column that the tables show, and a column without a
        // title is not shown.
        if (c.blankable) { EXPECT_FALSE(c.title.empty()) << c.key; }
    }
    // Both lists of keys must be free of repeats, since two facts under one key could not be told
    // apart. The copies are sorted, which puts equal keys side by side for adjacent_find.
    for (const auto* list : {&keys, &csvKeys}) {
        std::vector<std::string_view> sorted = *list;
        std::ranges::sort(sorted);
        EXPECT_EQ(std::ranges::adjacent_find(sorted), sorted.end());
    }
    // The opposite direction of the check above: every field that can change has its own column.
    // It needs a title too, because the tables of changed units use it as a head.
    for (UnitField f : kUnitFields) {
        ASSERT_TRUE(ColumnOf(f).change.has_value());
        EXPECT_EQ(*ColumnOf(f).change, f);
        EXPECT_FALSE(ColumnOf(f).title.empty());
    }

    const Written w = RosterOf(EveryKindOfRow());
    // Counts for each column how often its cell was blank (first) and filled (second). A column
    // starts at zero for both when it is first looked up.
    std::map<UnitColumn, std::pair<int, int>> blankAndNot;
    for (const ClassBlock& block : w.shown.classes)
        for (const RosterUnit& u : block.units)
            for (const TableColumn& c : kUnitColumns) {
                // The value is the bare fact and the cell what a table shows of it. A numeric
                // column must give a number as its value for every unit, also for one whose cell
                // is blank.
                const FactValue value = c.value(u);
                EXPECT_EQ(value.kind == FactValue::Kind::Number, c.numeric) << c.key;
                if (c.title.empty()) continue;
                const FactValue cell = c.cell(u);
                if (!cell.isNone()) { EXPECT_EQ(cell.kind == FactValue::Kind::Number, c.numeric) << c.key; }
                if (!c.blankable) { EXPECT_FALSE(cell.isNone()) << c.key << " of " << u.equipment; }
                (cell.isNone() ? blankAndNot[c.column].first : blankAndNot[c.column].second) += 1;
                // IsBlank and CellText are other ways to the same cell and must agree with it, or
                // two formats could show different contents for one unit.
                EXPECT_EQ(IsBlank(u, c.column), cell.isNone());
                EXPECT_EQ(CellText(u, c.column), ValueText(cell));
            }
    // The game has a unit without transport, leader, strength above normal
    // and kills, and one with all of them.
    for (const TableColumn& c : kUnitColumns)
        if (c.blankable) {
            // Makes sure the game really tests the blank cells: if a column were blank for all
            // units or for none, the rules above would pass without having met the other case.
            EXPECT_GT(blankAndNot[c.column].first, 0) << c.key;
            EXPECT_GT(blankAndNot[c.column].second, 0) << c.key;
        }
}

// Every format that names a unit's facts names each of the list's: JSON by
// its keys, CSV by its head, the history's JSON by its keys in each state,
// the tables by their titles, and each field that changed by its title (the
// tables of changed units) or its word (the classic line).
TEST(FieldTable, EveryFormatNamesEveryField) {
    const Written w = RosterOf(EveryKindOfRow());
    Comparison changes = CompareRosters(w.shown, w.shown);
    ASSERT_FALSE(changes.unchanged.empty());
    // Makes an earlier state of a real unit that differs in every field, so each format has a
    // change to name for each of them. Losing the transport also covers a change from no value to
    // one.
    RosterUnit before = changes.unchanged[0].before;
    before.equipment = "Earlier Gun";
    before.transport = std::nullopt;
    before.ability = "Earlier Leader";
    before.bars += 1, before.experience += 1, before.strength += 20, before.kills += 1;
    changes.changed.push_back({before, changes.unchanged[0].after, {kUnitFields.begin(), kUnitFields.end()}});

    // The ordered kind of JSON keeps the keys as they stand in the text. The plain one sorts them,
    // and the comparison with the list's order would mean nothing.
    const auto json = nlohmann::ordered_json::parse(Joined(ReportOf(w.shown, Format::Json, kAllOptions, &changes)));
    // The lists start with the heads that are not facts of a unit, such as "class" or "Unit". The
    // loops add the rest from the column table, so a new column is expected in every format at
    // once.
    std::vector<std::string> keys, csvHead = {"class"}, historyKeys = {"scenario"}, titles, fieldTitles = {"Unit"};
    for (const TableColumn& c : kUnitColumns) {
        keys.emplace_back(c.key);
        csvHead.emplace_back(c.csvKey);
        if (!c.historyKey.empty()) historyKeys.emplace_back(c.historyKey);
        if (!c.title.empty()) titles.emplace_back(c.title);
    }
    // In a CSV with changes, the kind of change follows the unit's facts, and the earlier values
    // come after it. That order makes the head below.
    csvHead.emplace_back("change");
    for (const TableColumn& c : kUnitColumns)
        if (c.earlierInCsv) csvHead.push_back("earlier " + std::string(c.csvKey));
    for (UnitField f : kUnitFields) fieldTitles.emplace_back(ColumnOf(f).title);

    const auto keysOf = [](const nlohmann::ordered_json& object) {
        std::vector<std::string> names;
        for (const auto& item : object.items()) names.push_back(item.key());
        return names;
    };
    EXPECT_EQ(keysOf(json["classes"][0]["units"][0]), keys);
    const auto& changed = json["changes"]["changed"][0];
    EXPECT_EQ(keysOf(changed["before"]), keys);
    std::vector<std::string> fieldKeys;
    for (UnitField f : kUnitFields) fieldKeys.emplace_back(ColumnOf(f).key);
    EXPECT_EQ(changed["fields"].get<std::vector<std::string>>(), fieldKeys);

    const std::string csv = Joined(ReportOf(w.shown, Format::Csv, kAllOptions, &changes));
    const Rows rows = ReadCsv(csv.substr(kByteOrderMark.size()));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], csvHead);
    // Rows of units that did not change must also have all the cells, those for the change and the
    // earlier values included, or the columns of the file would not line up.
    for (const auto& row : rows) EXPECT_EQ(row.size(), csvHead.size());

    // A history of a single roster is enough: each unit then has a state, and the first one shows
    // which keys a state is written with.
    const History h = BuildHistory({&w.shown});
    const auto history = nlohmann::ordered_json::parse(Joined(WriteHistory(h, Format::Json, kAllOptions).lines));
    ASSERT_FALSE(history["units"].empty());
    EXPECT_EQ(keysOf(history["units"][0]["states"][0]), historyKeys);

    // The heads of the tables, as each table format writes its cells.
    const auto heads = [](const std::vector<std::string>& lines, const std::string& cell) {
        // Gives one entry per line that holds head cells and leaves out the others, so each entry
        // is the head of one table and can be compared as a whole.
        std::vector<std::vector<std::string>> found;
        for (const std::string& line : lines) {
            std::vector<std::string> head = Matches(line, cell);
            if (!head.empty()) found.push_back(std::move(head));
        }
        return found;
    };
    struct TableFormat {
        Format format;
        std::string headCell;
    };
    for (const TableFormat& t : {TableFormat{Format::Markdown, R"(\| ([^|]+?) (?=\|))"},
                                 TableFormat{Format::BBCode, R"(\[th\]([^[]*)\[/th\])"},
                                 TableFormat{Format::Html, R"(<th[^>]*>([^<]*)</th>)"}}) {
        std::vector<std::string> lines = ReportOf(w.shown, t.format, kAllOptions, &changes);
        // Other lines are emptied and not removed, so the line after k is still its neighbour.
        // Going forwards, that neighbour has not been emptied yet when it is looked at.
        if (t.format == Format::Markdown)  // a head is the line above its rule
            for (std::size_t k = 0; k + 1 < lines.size(); ++k)
                if (!lines[k + 1].starts_with("| ---")) lines[k].clear();
        // Cuts each line after its first row, because a BBCode table has all its rows on one line.
        // A line without the tag stays whole.
        if (t.format == Format::BBCode)  // the head row of each table alone
            for (std::string& line : lines) line = line.substr(0, line.find("[/tr]"));
        if (t.format == Format::Html)
            for (std::string& line : lines)
                if (!line.starts_with("<thead>")) line.clear();
        const auto found = heads(lines, t.headCell);
        // It is enough that one table has exactly this head. The unit tables and the table of
        // changed units are looked for in the same output.
        EXPECT_THAT(found, testing::Contains(titles)) << FormatName(t.format);
        EXPECT_THAT(found, testing::Contains(fieldTitles)) << FormatName(t.format);
    }

    const std::vector<std::string> classic = ReportOf(w.shown, Format::Classic, kAllOptions, &changes);
    // Finds the line by the unit's present label, followed by the made-up earlier equipment. The
    // label alone could also fit the unit's ordinary line further up.
    const auto line = std::ranges::find_if(classic, [&](const std::string& l) {
        return l.starts_with(std::string(UnitLabel(changes.unchanged[0].after)) + " ; Earlier Gun -> ");
    });
    ASSERT_NE(line, classic.end());
    // Each field must show its earlier value straight after its word and before the arrow, so a
    // value beside the wrong word fails.
    for (UnitField f : kUnitFields)
        EXPECT_THAT(*line, HasSubstr(Concat({" ; ", ColumnOf(f).changeWord, FieldText(before, f), " -> "})))
            << FieldTitle(f);
}

// Between a value before and after, the changes put one arrow in each
// format: ASCII where the text may be in a code page or a plain forum, the
// arrow sign where it is Unicode; the formats with tables list the units
// that joined and went in tables like the changed ones.
TEST(Changes, OneArrowPerFormatAndTablesOfTheUnitsThatJoinedAndWent) {
    const Written w = RosterOf(EveryKindOfRow());
    Comparison changes = CompareRosters(w.shown, w.shown);
    // The first unchanged unit serves as the changed and the gone one, the second as the one that
    // joined, so two are needed.
    ASSERT_GE(changes.unchanged.size(), 2u);
    RosterUnit before = changes.unchanged[0].before;
    before.bars += 1;
    changes.changed.push_back({before, changes.unchanged[0].after, {UnitField::Bars}});
    changes.joined.push_back(changes.unchanged[1].after);
    changes.gone.push_back(before);
    // Raises the prestige after the change, so the figures above the tables have a difference to
    // show and with it an arrow.
    changes.after.prestige += 100;

    const std::string ascii = "->", sign = "\xE2\x86\x92";
    struct ArrowCase {
        Format format;
        // The arrow that must occur and the one that must not. For HTML and SVG the unwanted one
        // is written "-&gt;", because a plain ">" would be escaped there and a search for "->"
        // would miss it.
        std::string arrow, other;
    };
    for (const ArrowCase& c : {ArrowCase{Format::Classic, ascii, sign}, ArrowCase{Format::Aligned, ascii, sign},
                               ArrowCase{Format::BBCodeCode, ascii, sign}, ArrowCase{Format::BBCode, sign, ascii},
                               ArrowCase{Format::Markdown, sign, ascii}, ArrowCase{Format::Html, sign, "-&gt;"},
                               ArrowCase{Format::Svg, sign, "-&gt;"}}) {
        SCOPED_TRACE(FormatName(c.format));
        // All formats get the decoded roster here, also classic and aligned, since the test looks
        // at arrows and figures and not at letters or padding.
        const ReportOutput out = WriteReport(w.shown, c.format, kAllOptions, &changes);
        const std::string text = out.kind == OutputKind::Bytes ? std::string(out.bytes.begin(), out.bytes.end())
                                                               : Joined(out.lines);
        // Looks at the part on changes alone, so nothing earlier in the report can satisfy or
        // break the checks. Without that heading find gives npos and substr throws, which fails
        // the test.
        const std::string tail = text.substr(text.find("Changes since"));
        // The figures and each changed field: "1000 -> 1100 (+100)", "bars 3 -> 2".
        EXPECT_THAT(tail, HasSubstr(Concat({std::to_string(changes.before.prestige), " ", c.arrow})));
        EXPECT_THAT(tail, HasSubstr(Concat({std::to_string(before.bars), " ", c.arrow})));
        EXPECT_THAT(tail, Not(HasSubstr(c.other)));
    }

    const std::vector<std::string> joined = ListedCells(changes.joined[0]), gone = ListedCells(changes.gone[0]);
    // The cells of a listed unit are its label and then one per field. Index 3 below is therefore
    // bars, after the label, equipment and transport.
    ASSERT_EQ(joined.size(), kUnitFields.size() + 1);
    EXPECT_EQ(gone[3], std::to_string(before.bars));
    const auto escaped = [](const std::vector<std::string>& cells, std::string (*escape)(std::string_view)) {
        std::vector<std::string> out;
        for (const std::string& cell : cells) out.push_back(escape(cell));
        return out;
    };
    // The unit tables, the changed units' and then the joined and the gone.
    const Rows bbcode = BBCodeTableRows(ReportOf(w.shown, Format::BBCode, kAllOptions, &changes));
    // Three more rows than units: one changed, one joined, one gone. They follow the unit tables
    // in that order, so the joined unit is second to last and the gone one last.
    ASSERT_EQ(bbcode.size(), w.shown.unitCount() + 3);
    EXPECT_EQ(bbcode[bbcode.size() - 2], escaped(joined, BBCodeText));
    EXPECT_EQ(bbcode.back(), escaped(gone, BBCodeText));
    const Rows markdown = MarkdownTableRows(ReportOf(w.shown, Format::Markdown, kAllOptions, &changes));
    ASSERT_EQ(markdown.size(), w.shown.unitCount() + 3);
    EXPECT_EQ(markdown[markdown.size() - 2], escaped(joined, MarkdownText));
    EXPECT_EQ(markdown.back(), escaped(gone, MarkdownText));
    // HTML: each a table whose rows are labelled cards on a phone, as the changed units' are.
    const std::vector<std::string> html = ReportOf(w.shown, Format::Html, kAllOptions, &changes);
    // HTML is checked on its lines, because the first cell of these rows is a <th>, and
    // HtmlTableRows keeps only rows that start with a <td>.
    for (const auto& [table, cells] : {std::pair{"changed joined", joined}, std::pair{"changed gone", gone}}) {
        const auto at = std::ranges::find(html, Concat({"<div class=\"scroll\"><table class=\"", table, "\">"}));
        ASSERT_NE(at, html.end()) << table;
        // The unit's row is the fourth line counted from the one that opens the table, so there
        // must be more than three left before it is read.
        ASSERT_GT(html.end() - at, 3);
        const std::string& row = at[3];
        EXPECT_THAT(row, testing::StartsWith(Concat({"<tr><th>", HtmlText(cells[0]), "</th>"})));
        // The pattern takes the contents of the labelled cells. The unit's own name is not among
        // them, as it stands in the <th> checked above, so the comparison starts at the second
        // cell.
        EXPECT_THAT(Matches(row, R"re(<td[^>]* data-label="[^"]*">([^<]*)</td>)re"),
                    ElementsAreArray(escaped({cells.begin() + 1, cells.end()}, HtmlText)));
    }
}

}  // namespace
}  // namespace rostermark::test
