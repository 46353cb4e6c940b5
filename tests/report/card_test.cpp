// The report as a picture: the facts of the outline on the card, its width,
// its height kept within 10000 pixels, and game texts that stay text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/codepage.hpp"
#include "platform/utf8.hpp"
#include "report/pictures/picture_table.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"
#include "tests/report/test_game.hpp"
#include "tools/sample_game.hpp"

namespace rostermark::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// Draws rosters through WriteReport and reads the pictures back: SvgSize and PngSize recover the
// dimensions, Texts the drawn strings. TwoClasses supplies one shared roster, which ManyUnits and
// WithTitleAndNames copy and alter to test the height limit and awkward game texts. SVG carries
// most checks because its texts can be searched, while PNG is checked for its size only.
constexpr Options kAllOptions{.Name = true, .Nation = true, .Overstr = true, .Killed = true};

// Built on the first call and shared by the tests after that, hence const: a test that needs
// changes works on a copy. The first unit fills every optional column, the second leaves most of
// them at their defaults.
const Roster& TwoClasses() {
    static const Roster roster = RosterShowing(
        *LoadLayout(GameWithUnits({
             {.flags = 0x04, .nameIndex = 0, .equipId = kTank, .transportId = kTruck, .experience = 250,
              .leader = 5, .bars = 3, .strength = 12, .kills = {1, 2}},
             {.equipId = kInfantry, .experience = 10},
         }))->game,
        Columns::Every());
    return roster;
}

std::string SvgOf(const Roster& r, const Options& options = kAllOptions, const Comparison* changes = nullptr) {
    const ReportOutput out = WriteReport(r, Format::Svg, options, changes);
    return std::string(out.bytes.begin(), out.bytes.end());
}

// The width and height a picture says it has.
std::pair<int, int> SvgSize(const std::string& svg) {
    std::smatch m;
    static const std::regex size(R"re(<svg [^>]*width="(\d+)" height="(\d+)")re");
    // A text without an svg tag gives 0 by 0, which fails the comparisons of width instead of
    // throwing in stoi.
    if (!std::regex_search(svg, m, size)) return {0, 0};
    return {std::stoi(m[1]), std::stoi(m[2])};
}
std::pair<int, int> PngSize(const std::vector<std::uint8_t>& png) {
    const auto be32 = [&](std::size_t at) {
        return static_cast<int>(std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 |
                                std::uint32_t{png[at + 2]} << 8 | png[at + 3]);
    };
    // The length is tested first because be32(20) reads up to byte 23; only the chosen branch is
    // evaluated.
    return png.size() < 24 ? std::pair{0, 0} : std::pair{be32(16), be32(20)};
}

// Every text of the SVG, in order.
std::vector<std::string> Texts(const std::string& svg) {
    static const std::regex text(R"(<text [^>]*>([^<]*)</text>)");
    std::vector<std::string> found;
    // Captured texts are still escaped as in the SVG, so a drawn & appears here as an entity.
    for (std::sregex_iterator m(svg.begin(), svg.end(), text), end; m != end; ++m) found.push_back((*m)[1]);
    return found;
}

TEST(Card, DrawsTheOutlinesParts) {
    const std::string svg = SvgOf(TwoClasses());
    const std::vector<std::string> texts = Texts(svg);
    for (const char* shown : {"CURRENT SCENARIO, TURN 0", "Opening Moves", "VH prestige", "Total army value", "Outcomes",
                              "Core units", "Name", "Nation", "Kills", "Alpha", "PzIIIE", "Opel", "Inf39",
                              "Totals", "Killed", "Lost", "Tally", "original core or experienced prototype"})
        EXPECT_THAT(texts, testing::Contains(shown)) << shown;
    EXPECT_THAT(texts, Not(testing::Contains("Changes since Opening Moves, turn 0")));
    // Without the name and kills options, their columns are not drawn.
    const std::vector<std::string> plain = Texts(SvgOf(TwoClasses(), {}));
    EXPECT_THAT(plain, Not(testing::Contains("Kills")));
    EXPECT_THAT(plain, Not(testing::Contains("Alpha")));
}

TEST(Card, IsAsWideAsAskedAndTheSameInBothFormats) {
    for (int width : {kMinPictureWidth, kDefaultPictureWidth, 1234, kMaxPictureWidth}) {
        SCOPED_TRACE(width);
        Options options = kAllOptions;
        options.width = width;
        const std::pair<int, int> svg = SvgSize(SvgOf(TwoClasses(), options));
        EXPECT_EQ(svg.first, width);
        // Compares whole pairs, so the two formats must agree on the height as well as the width.
        EXPECT_EQ(PngSize(WriteReport(TwoClasses(), Format::Png, options).bytes), svg);
    }
    // Wider than 800, the card is the same card drawn larger.
    Options wide = kAllOptions;
    wide.width = 1600;
    // The height must double exactly, as 1600 is twice 800: a card 500 high becomes 1000, with
    // nothing laid out anew.
    EXPECT_EQ(SvgSize(SvgOf(TwoClasses(), wide)).second, 2 * SvgSize(SvgOf(TwoClasses())).second);
}

// A roster of `count` units of one class.
Roster ManyUnits(std::size_t count) {
    Roster r = TwoClasses();
    // A copy, not a reference: vector::assign must not be given an element of the vector it
    // refills.
    const RosterUnit unit = r.classes[0].units[0];
    r.classes.resize(1);
    r.classes[0].units.assign(count, unit);
    return r;
}

TEST(Card, StaysWithinTenThousandPixelsAndSaysWhatItLeavesOut) {
    const std::string small = SvgOf(ManyUnits(100));
    EXPECT_LE(SvgSize(small).second, 10000);
    EXPECT_THAT(small, Not(HasSubstr("left out")));

    const std::string large = SvgOf(ManyUnits(1000));
    // The lower bound makes sure the card uses the room it has and does not drop units too early.
    EXPECT_GT(SvgSize(large).second, 9000);
    EXPECT_LE(SvgSize(large).second, 10000);
    std::smatch m;
    // The match points into `large`, so that string has to stay alive and unchanged while m is
    // read.
    ASSERT_TRUE(std::regex_search(large, m, std::regex(R"(pixels: (\d+) units are left out)")));
    const std::vector<std::string> texts = Texts(large);
    // Each drawn unit shows its own name once, so counting "Alpha" counts rows: with 300 drawn,
    // the note must say 700.
    const auto rows = std::count(texts.begin(), texts.end(), "Alpha");
    EXPECT_EQ(static_cast<std::size_t>(rows) + std::stoul(m[1]), 1000u) << "every unit drawn or counted";
    EXPECT_THAT(texts, testing::Contains("Totals")) << "what follows the units is still drawn";

    // Changes that do not fit are counted as well.
    Comparison changes;
    // The joined units are copies whose texts belong to the store of TwoClasses, so the comparison
    // holds that store too.
    changes.texts = {TwoClasses().texts};
    changes.joined.assign(1000, TwoClasses().classes[0].units[0]);
    const std::string both = SvgOf(ManyUnits(300), kAllOptions, &changes);
    EXPECT_LE(SvgSize(both).second, 10000);
    EXPECT_THAT(both, HasSubstr("rows of the changes are left out"));
    EXPECT_LE(PngSize(WriteReport(ManyUnits(1000), Format::Png, kAllOptions).bytes).second, 10000);
}

Roster WithTitleAndNames(const std::string& text) {
    Roster r = TwoClasses();
    // The units keep only views of the text. The store owns the characters, and handing it to
    // r.texts keeps those views valid for as long as the roster lives.
    auto store = std::make_shared<TextStore>();
    const std::string_view kept = store->Add(text);
    r.texts = store;
    r.standing.scenarioTitle = text;
    for (ClassBlock& block : r.classes) {
        block.header = kept;
        for (RosterUnit& u : block.units) {
            u.equipment = kept;
            u.ownName = u.nation = kept;
        }
    }
    return r;
}

// The names of the elements each "<" of the SVG opens or closes.
std::vector<std::string> Tags(const std::string& svg) {
    static const std::regex tag(R"(</?([a-zA-Z]+|\?xml)[ >/])");
    std::vector<std::string> found;
    for (std::sregex_iterator m(svg.begin(), svg.end(), tag), end; m != end; ++m) found.push_back((*m)[1]);
    return found;
}

TEST(Card, KeepsGameTextsAsText) {
    const std::string plain = SvgOf(WithTitleAndNames("Plain"));
    for (const std::string& hostile :
         {std::string("<script>alert(1)</script>"), std::string("a&b \"q\" 'x' ]]> <!--"),
          std::string("nul\0byte\x1B[31m\r\nnext", 19), std::string("\xFF\xFE\xC3"), std::string(10001, 'W')}) {
        const std::string svg = SvgOf(WithTitleAndNames(hostile));
        EXPECT_THAT(svg, Not(HasSubstr("<script")));
        EXPECT_THAT(svg, Not(HasSubstr("<!--")));
        // Every "<" opens or closes an element of the kinds a plain text's card
        // has: none added, none broken (a long text may take a line more).
        EXPECT_EQ(std::count(svg.begin(), svg.end(), '<'), static_cast<std::ptrdiff_t>(Tags(svg).size()));
        for (const std::string& tag : Tags(svg)) EXPECT_THAT(Tags(plain), testing::Contains(tag));
        for (const std::string& t : Texts(svg)) EXPECT_EQ(OneLineText(t), t);
    }
    // A title of 10001 letters ends in "…" within the card's width.
    const std::vector<std::string> texts = Texts(SvgOf(WithTitleAndNames(std::string(10001, 'W'))));
    ASSERT_GT(texts.size(), 1u);
    EXPECT_EQ(texts[1].substr(texts[1].size() - 3), "\xE2\x80\xA6");
    EXPECT_LT(texts[1].size(), 100u);
}

// The font size and the text of each <text> of the SVG, in order.
std::vector<std::pair<double, std::string>> SizedTexts(const std::string& svg) {
    static const std::regex text(R"re(<text [^>]*font-size="([0-9.]+)"[^>]*>([^<]*)</text>)re");
    std::vector<std::pair<double, std::string>> found;
    for (std::sregex_iterator m(svg.begin(), svg.end(), text), end; m != end; ++m)
        found.emplace_back(std::stod((*m)[1]), (*m)[2]);
    return found;
}

// On a narrow card a long name goes on in a second line of its cell rather
// than being cut, in every script: a Latin one at its spaces, a Chinese one
// between its characters; a longer one is cut with "…" after two lines.
TEST(Card, WrapsALongNameOntoASecondLine) {
    struct NameCase {
        std::string name;
        std::string first;  // its cell's first line; none: any start of the name
        bool cut;           // the second ends in "…"; else the two give the whole name
    };
    for (const NameCase& c : {
             NameCase{"Kampfgruppe von Brandt und Oberst Steiner", "Kampfgruppe von Brandt und", false},
             NameCase{"\xE7\xAC\xAC\xE4\xB8\x83\xE8\xA3\x85\xE7\x94\xB2\xE5\xB8\x88\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA3\x85"
                      "\xE7\x94\xB2\xE6\x8E\xB7\xE5\xBC\xB9\xE5\x85\xB5\xE5\x9B\xA2\xE7\xAC\xAC\xE4\xB8\x89\xE8\x90\xA5"
                      "\xE7\xAC\xAC\xE5\x9B\x9B\xE8\xBF\x9E\xE7\xAC\xAC\xE4\xBA\x94\xE6\x8E\x92",  // 第七装甲师第二装甲掷弹兵团第三营第四连第五排
                      "", false},
             NameCase{"Kampfgruppe von Brandt und Oberst Hans-Joachim Freiherr von Falkenhausen", "Kampfgruppe", true},
         }) {
        SCOPED_TRACE(c.name);
        Roster r = TwoClasses();
        auto store = std::make_shared<TextStore>();  // the other texts stay in TwoClasses' own
        r.classes[0].units[0].ownName = store->Add(c.name);
        r.texts = store;
        Options narrow = kAllOptions;
        narrow.width = 480;
        const std::vector<std::string> texts = Texts(SvgOf(r, narrow));
        const auto first = std::ranges::find_if(texts, [&](const std::string& t) {
            return c.first.empty() ? !t.empty() && t != c.name && c.name.starts_with(t) : t == c.first;
        });
        ASSERT_NE(first, texts.end());
        ASSERT_NE(first + 1, texts.end());
        const std::string& second = first[1];
        if (c.cut) {
            EXPECT_THAT(second, testing::EndsWith("\xE2\x80\xA6"));
            EXPECT_TRUE(c.name.substr(c.first.size() + 1).starts_with(second.substr(0, second.size() - 3))) << second;
        } else {
            std::string whole = c.name, shown = *first + second;
            std::erase(whole, ' ');
            std::erase(shown, ' ');
            EXPECT_EQ(shown, whole) << "every character drawn, none cut";
        }
    }
}

// At 800 pixels the cells' text is 13 pixels, the heads' and labels' 12.
TEST(Card, BodyTextIsThirteenPixelsAtEightHundred) {
    const std::vector<std::pair<double, std::string>> texts = SizedTexts(SvgOf(TwoClasses()));
    const auto sizeOf = [&](const std::string& text) {
        const auto at = std::ranges::find_if(texts, [&](const auto& t) { return t.second == text; });
        return at == texts.end() ? 0.0 : at->first;
    };
    EXPECT_EQ(sizeOf("PzIIIE"), 13);  // a cell
    EXPECT_EQ(sizeOf("Equipment"), 12);  // a head
    for (const auto& [size, text] : texts) EXPECT_GE(size, 12) << text;
}

// The sample game's roster as the front ends hand it to the card, its texts decoded.
Roster SampleRoster() {
    const Roster raw = RosterShowing(*LoadLayout(sample::SampleGame())->game, Columns::Every());
    const TextDecoder decode(kDefaultEncoding);
    return ConvertTexts(raw, [&](std::string_view text) { return decode(text); });
}

// At 480 pixels with every option the nine columns of the units do not fit
// even on two lines: transport, ability and nation go under each unit's row
// as "title: text", and no text of the card is cut, in Latin or Chinese.
TEST(Card, ANarrowCardWithEveryOptionCutsNoText) {
    const std::string han = "\xE7\xAC\xAC\xE4\xB8\x83\xE8\xA3\x85\xE7\x94\xB2\xE5\xB8\x88";  // 第七装甲师
    const std::string ability = "\xE9\x97\xAA\xE7\x94\xB5\xE7\xAA\x81\xE5\x87\xBB";       // 闪电突击
    Roster chinese = SampleRoster();
    const auto sampleTexts = chinese.texts;  // the other texts stay in the sample's own
    auto store = std::make_shared<TextStore>();
    chinese.classes[0].units[0].ownName = store->Add(han);
    chinese.classes[0].units[0].ability = store->Add(ability);
    chinese.texts = store;
    struct RosterCase {
        std::string name;
        Roster roster;
        std::vector<std::string> below;  // texts drawn under a row
    };
    for (const RosterCase& c : {
             RosterCase{"sample game", SampleRoster(),
                        {"Ability: Mechanized Veteran", "Transport: Opel Blitz", "Nation: Soviet Union"}},
             RosterCase{"Chinese names", chinese, {"Ability:\xC2\xA0" + ability}},
         }) {
        SCOPED_TRACE(c.name);
        Options narrow = kAllOptions;
        narrow.width = 480;
        const std::string svg = SvgOf(c.roster, narrow);
        const std::vector<std::string> texts = Texts(svg);
        std::string all;
        for (const std::string& t : texts) {
            EXPECT_THAT(t, Not(testing::EndsWith("\xE2\x80\xA6"))) << "cut";
            all += t + " ";
        }
        std::ranges::replace(all, '\n', ' ');
        for (std::string want : c.below) {
            for (std::size_t at; (at = want.find(": ")) != std::string::npos;) want.replace(at, 2, ":\xC2\xA0");
            EXPECT_THAT(all, HasSubstr(want));
        }
        EXPECT_THAT(texts, Not(testing::Contains("Transport"))) << "no head of a column under the rows";
        // The same card at 800 pixels keeps every column in its row.
        EXPECT_THAT(Texts(SvgOf(c.roster)), testing::Contains("Nation"));
    }
    // The changes since an earlier save too: the changed transport and
    // ability under the unit's row.
    const Roster later = SampleRoster();
    Roster earlier = later;
    for (ClassBlock& block : earlier.classes)
        for (RosterUnit& u : block.units) {
            u.experience /= 2;
            if (u.transport && *u.transport != "Opel Blitz") {
                u.transport = "Opel Blitz";
                ++u.transportId;
            }
            if (u.ability) u.ability = "Skilled Reconnaissance";
            if (u.equipment.starts_with("Panzer IV")) {
                u.equipment = "Panzer III J";
                ++u.equipmentId;
            }
        }
    const Comparison changes = CompareRosters(earlier, later);
    Options narrow = kAllOptions;
    narrow.width = 480;
    std::string all;
    for (const std::string& t : Texts(SvgOf(later, narrow, &changes))) {
        EXPECT_THAT(t, Not(testing::EndsWith("\xE2\x80\xA6"))) << "cut";
        all += t + " ";
    }
    EXPECT_THAT(all, HasSubstr("Transport:\xC2\xA0Opel Blitz \xE2\x86\x92\xC2\xA0Sd.Kfz. 7 Tractor"));
    EXPECT_THAT(all, HasSubstr("Panzer III J \xE2\x86\x92\xC2\xA0Panzer IV F2"));
}

// The table's own account of a row: with the lesser columns under it, every
// cell in the row gives its whole text and the lesser ones theirs below it,
// blank ones left out; where the columns fit, nothing goes below.
TEST(PictureTable, PutsTheLesserColumnsBelowOnlyWhereTheRowIsTooNarrow) {
    const std::vector<picture::Column> columns = {
        {"Name", false},       {"Equipment", false}, {"Transport", false, true}, {"Bars", true},
        {"Experience", true},  {"Ability", false, true}, {"Nation", false, true}, {"Strength", true},
        {"Kills", true}};
    const std::vector<std::vector<picture::Cell>> rows = {
        {{"Schwere Abteilung 50", "*"}, {"15cm sFH 18", ""}, {"Sd.Kfz. 7 Tractor", ""}, {"1", ""}, {"120", ""},
         {"Skilled Reconnaissance", ""}, {"Germany", ""}, {"12", ""}, {"3", ""}},
        {{"Bf 109 E", ""}, {"Bf 109 E", ""}, {"", ""}, {"2", ""}, {"211", ""}, {"", ""}, {"Germany", ""}, {"", ""},
         {"7", ""}}};
    struct WidthCase {
        double width;
        bool below;  // the lesser columns go under the rows
    };
    for (const WidthCase& w : {WidthCase{1000, false}, WidthCase{752, false}, WidthCase{432, true}}) {
        SCOPED_TRACE(w.width);
        picture::Metrics m;
        m.cellText = 13;
        m.smallText = 12;
        const picture::TableBox box{m, 24, w.width, 2};
        const std::vector<picture::Column> laid = picture::Narrowed(box, columns, rows);
        const std::vector<double> widths = picture::ColumnWidths(box, laid, rows);
        double sum = 0;
        for (std::size_t i = 0; i < laid.size(); ++i) {
            EXPECT_EQ(laid[i].below, w.below && columns[i].lesser) << columns[i].title;
            EXPECT_EQ(widths[i] == 0, laid[i].below) << columns[i].title;
            sum += widths[i];
        }
        EXPECT_NEAR(sum, w.width, 1e-6);
        const picture::RowText first = picture::LaidOutRow(box, laid, widths, rows[0]);
        for (std::size_t i = 0; i < laid.size(); ++i) {
            if (laid[i].below) continue;
            std::string shown;
            for (const std::string& line : first.cells[i]) shown += line + " ";
            EXPECT_EQ(shown, rows[0][i].text + " ") << "whole, in order";
        }
        if (!w.below) {
            EXPECT_TRUE(first.below.empty());
            continue;
        }
        std::string below;
        for (const std::string& line : first.below) below += line + " ";
        constexpr std::string_view nbsp = "\xC2\xA0";
        EXPECT_EQ(below, Concat({"Transport:", nbsp, "Sd.Kfz. 7 Tractor", nbsp, "\xC2\xB7 Ability:", nbsp,
                                 "Skilled Reconnaissance", nbsp, "\xC2\xB7 Nation:", nbsp, "Germany "}));
        const picture::RowText second = picture::LaidOutRow(box, laid, widths, rows[1]);
        ASSERT_EQ(second.below.size(), 1u);
        EXPECT_EQ(second.below[0], Concat({"Nation:", nbsp, "Germany"})) << "blank cells left out";
    }
}

TEST(Card, AnswersARosterWithoutUnits) {
    const std::string svg = SvgOf(Roster{});
    // ElementsAre allows exactly this one text, so no headings, totals or outcomes may be drawn
    // around it.
    EXPECT_THAT(Texts(svg), testing::ElementsAre("No core units"));
}

}  // namespace
}  // namespace rostermark::test
