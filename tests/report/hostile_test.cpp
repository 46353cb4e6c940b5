// Game texts that try to break out of their place: whatever a name, a title
// or a header holds, each format keeps the structure it has with plain texts
// (the same tags, cells, rows and JSON members), and CSV and JSON give the
// text back as one clean line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <regex>

#include "platform/utf8.hpp"
#include "report/writers/classic.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"
#include "tests/report/format_readers.hpp"
#include "tests/report/test_game.hpp"

namespace rostermark::test {
namespace {

using namespace std::string_literals;

constexpr Options kAllOptions{.Name = true, .Nation = true, .Overstr = true, .Killed = true};

// Two classes, a unit with every column filled, and an outcome that leads to
// a scenario, so that every text of the roster shows somewhere.
const Roster& BaseRoster() {
    static const Roster roster = [] {
        writer::GameSpec g = GameWithUnits({
            {.flags = 0x04, .nameIndex = 0, .equipId = kTank, .transportId = kTruck,
             .experience = 250, .leader = 5, .bars = 3, .strength = 12, .kills = {1}},
            {.equipId = kInfantry, .experience = 10},
        });
        Roster r = RosterShowing(*LoadLayout(g)->game, Columns::Every());
        r.outcomes[1].next = {FollowingScenario::Kind::Scenario, 1, "Next", 1000};
        return r;
    }();
    return roster;
}

// The roster with every text replaced; the roster keeps the text.
Roster WithEveryText(const std::string& hostile) {
    Roster r = BaseRoster();
    auto store = std::make_shared<TextStore>();
    const std::string_view text = store->Add(hostile);
    r.texts = store;
    for (ClassBlock& block : r.classes) {
        block.header = text;
        for (RosterUnit& u : block.units) {
            u.classHeader = text;
            u.equipment = text;
            u.ownName = u.transport = u.ability = u.nation = text;
        }
    }
    r.standing.scenarioTitle = hostile;
    for (OutcomeRow& row : r.outcomes)
        if (row.next.kind == FollowingScenario::Kind::Scenario) row.next.title = row.next.name = hostile;
    return r;
}

// Changes whose every text is `text` too: a changed unit (every field), one
// that joined and one that is gone.
Comparison ChangesWithEveryText(const std::string& text) {
    const Roster r = WithEveryText(text);
    Comparison c;
    c.texts = {r.texts};
    c.before.scenarioTitle = c.after.scenarioTitle = text;
    RosterUnit was = r.classes[0].units[0];
    was.bars = 1;
    was.ability = "Other";
    c.changed.push_back({was, r.classes[0].units[0], {kUnitFields.begin(), kUnitFields.end()}});
    c.joined.push_back(r.classes[1].units[0]);
    c.gone.push_back(r.classes[1].units[0]);
    return c;
}

std::vector<std::string> AllMatches(const std::string& text, const std::regex& re) {
    std::vector<std::string> found;
    for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m)
        found.push_back(m->str());
    return found;
}

// Per line, the Markdown characters that are not escaped.
std::vector<std::string> MarkdownStructure(const std::vector<std::string>& lines) {
    std::vector<std::string> structure;
    for (const std::string& line : lines) {
        std::string special;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\') ++i;
            else if (std::string_view("|*_`[]<~&#").find(line[i]) != std::string_view::npos)
                special += line[i];
        }
        structure.push_back(special);
    }
    return structure;
}

// Every string value emptied: what is left is the JSON's shape.
nlohmann::json JsonShape(nlohmann::json json) {
    if (json.is_string()) return "";
    if (json.is_structured())
        for (auto& value : json) value = JsonShape(value);
    return json;
}

// What a format's structure is: the parts a game text must not add to or
// take from.
std::vector<std::string> Structure(Format format, const std::vector<std::string>& lines) {
    static const std::regex bbcodeTag(R"(\[/?[A-Za-z*][^\[\]]*\])");
    static const std::regex htmlTag(R"(<[^>]*>)");
    const std::string text = Joined(lines);
    switch (format) {
        case Format::BBCode:
        case Format::BBCodeCode: return AllMatches(text, bbcodeTag);
        case Format::Html: {
            // The inline pictures place their shapes by the texts' widths:
            // where they are is not structure, what they are is.
            static const std::regex place(R"re(="[-0-9.MLCZ ]*")re");
            std::vector<std::string> tags = AllMatches(text, htmlTag);
            for (std::string& tag : tags) tag = std::regex_replace(tag, place, "=\"\"");
            return tags;
        }
        case Format::Markdown: return MarkdownStructure(lines);
        case Format::Csv: {
            std::vector<std::string> shape;
            for (const auto& row : ReadCsv(text.substr(3))) shape.push_back(std::to_string(row.size()));
            return shape;
        }
        case Format::Json: return {JsonShape(nlohmann::json::parse(text)).dump()};
        case Format::Classic:
        case Format::Aligned:
        case Format::Png:
        case Format::Svg:
        case Format::Dot: break;
    }
    return {std::to_string(lines.size())};
}

struct HostileCase {
    const char* name;
    std::string text;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileTextTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileTextTest, KeepsEveryFormatsStructure) {
    const std::string& text = GetParam().text;
    const Roster plain = WithEveryText("Plain");
    const Roster hostile = WithEveryText(text);
    const Comparison plainChanges = ChangesWithEveryText("Plain");
    const Comparison hostileChanges = ChangesWithEveryText(text);
    for (const Format format : AllFormats()) {
        if (WritesGameBytes(format)) continue;  // below: they keep the text box's line rules
        if (FormatOf(format).kind == OutputKind::Bytes) continue;  // pictures: their own tests
        SCOPED_TRACE(std::string(FormatName(format)));
        const std::vector<std::string> lines = ReportOf(hostile, format, kAllOptions);
        EXPECT_EQ(Structure(format, lines), Structure(format, ReportOf(plain, format, kAllOptions)));
        for (const std::string& line : lines)
            EXPECT_EQ(OneLineText(line), line) << "a control character or stray byte got through";
        const std::vector<std::string> withChanges =
            ReportOf(hostile, format, kAllOptions, &hostileChanges);
        EXPECT_EQ(Structure(format, withChanges),
                  Structure(format, ReportOf(plain, format, kAllOptions, &plainChanges)))
            << "with the changes";
        for (const std::string& line : withChanges) EXPECT_EQ(OneLineText(line), line);
    }

    std::string lower = Joined(ReportOf(hostile, Format::Html, kAllOptions));
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_THAT(lower, Not(testing::HasSubstr("<script")));

    const std::string clean = OneLineText(text);
    const Rows csv = ReadCsv(Joined(ReportOf(hostile, Format::Csv, {})).substr(3));
    ASSERT_GT(csv.size(), 1u);
    EXPECT_EQ(csv[1][2], clean);  // the name
    const auto json = nlohmann::json::parse(Joined(ReportOf(hostile, Format::Json, {})));
    EXPECT_EQ(json["classes"][0]["units"][0]["name"], clean);
    EXPECT_EQ(json["scenario"]["title"], clean);
}

TEST_P(HostileTextTest, AlignedKeepsTheClassicLines) {
    const Roster hostile = WithEveryText(GetParam().text);
    const std::size_t plainLines = ReportOf(WithEveryText("Plain"), Format::Classic, kAllOptions).size();
    const std::vector<std::string> classic = ReportOf(hostile, Format::Classic, kAllOptions);
    EXPECT_EQ(ReportOf(hostile, Format::Aligned, kAllOptions).size(), classic.size());
    if (GetParam().text.find("\r\n") == std::string::npos) {
        EXPECT_EQ(classic.size(), plainLines);
    }
}

// The classic report written as one text is its lines joined, whatever the
// texts hold: a CR LF in a title moves the summary's lines, one in a unit's
// name splits its line, a long one does not fit the room on the stack.
TEST_P(HostileTextTest, ClassicTextIsTheClassicLinesJoined) {
    const Roster hostile = WithEveryText(GetParam().text);
    const Comparison changes = ChangesWithEveryText(GetParam().text);
    const Options ezboard{.Name = true, .Nation = true, .Overstr = true, .Killed = true, .Ezboard = true};
    for (const Options& options : {Options{}, kAllOptions, ezboard})
        for (const Comparison* c : {static_cast<const Comparison*>(nullptr), &changes})
            for (const std::string eol : {"\n", "\r\n"}) {
                std::string joined;
                for (const std::string& line : ReportOf(hostile, Format::Classic, options, c))
                    joined += line + eol;
                EXPECT_EQ(ClassicReportText(hostile, options, c, eol), joined)
                    << "changes " << (c != nullptr) << ", eol " << eol.size() << ", ezboard " << options.Ezboard;
            }
}

TEST(ClassicTextTest, NoCoreUnitsIsItsOneLine) {
    std::string joined;
    for (const std::string& line : ReportOf(Roster{}, Format::Classic)) joined += line + "\n";
    EXPECT_EQ(ClassicReportText(Roster{}, {}, nullptr, "\n"), joined);
    EXPECT_FALSE(joined.empty());
}

// A spreadsheet that trims blanks on import takes what follows them for the
// cell's start: no text cell of any row may start a formula there.
TEST(CsvFormulaTest, NoTextCellStartsAFormulaAfterBlanks) {
    for (const std::string& text : {"\t=1+1"s, " +Germany"s, "  @SUM(1)"s, "\xC2\xA0-1"s}) {
        SCOPED_TRACE(text);
        const Roster hostile = WithEveryText(text);
        const Comparison changes = ChangesWithEveryText(text);
        const Rows rows = ReadCsv(Joined(ReportOf(hostile, Format::Csv, {}, &changes)).substr(3));
        ASSERT_EQ(rows.size(), 4u);  // the header, two units, one gone
        std::size_t guarded = 0;
        for (std::size_t r = 1; r < rows.size(); ++r)
            for (const std::string& cell : rows[r]) {
                std::string_view rest = cell;
                while (rest.starts_with(" ") || rest.starts_with("\xC2\xA0"))
                    rest.remove_prefix(rest[0] == ' ' ? 1 : 2);
                EXPECT_TRUE(rest.empty() || std::string_view("=+-@").find(rest[0]) == std::string_view::npos)
                    << "row " << r << ": " << cell;
                guarded += cell.starts_with("'");
            }
        // Class, name, equipment, transport, ability, nation and, for the
        // changed unit, the earlier equipment.
        EXPECT_GE(guarded, 6 * (rows.size() - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileTextTest,
    testing::Values(HostileCase{"Script", "<script>alert(1)</script>"},
                    HostileCase{"HtmlCommentAndEntity", "<!-- x --> &lt; &#60;"},
                    HostileCase{"BBCodeTags", "[/td][/tr][/table][b]x[url=y]z[*]"},
                    HostileCase{"CodeBlockEnd", "[/code][CODE]x[/Code]"},
                    HostileCase{"Pipes", "a | b || c |"},
                    HostileCase{"Quotes", "say \"hi\", ok; yes"},
                    HostileCase{"LineEnds", "two\r\nlines\rand\nmore"},
                    HostileCase{"NulAndEscape", "nul\0byte\x1B[31mred"s},
                    HostileCase{"MarkdownMarkup", "*b* _i_ `c` [l](x) <b> \\ ~~s~~ &amp; # h"},
                    HostileCase{"StrayBytes", "\xFF\xFE\xC3"},
                    HostileCase{"Empty", ""},
                    HostileCase{"Long", std::string(300, '|')}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rostermark::test
