// The escaping functions of the formats: what each syntax needs, and the
// one-line cleaning that all of them share.

#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.hpp"
#include "report/pictures/campaign_map_picture.hpp"
#include "report/writers/escape.hpp"

namespace rostermark::test {
namespace {

using namespace std::string_literals;

// Runs the escaping functions through one table: a case holds a function, an input and the exact
// text it must return, and a single parameterized test calls the one on the other and compares.
// The instantiation at the end supplies the cases, whose names become part of the test names and
// are printed on failure. Inputs and expected texts are raw bytes, mostly UTF-8, and some inputs
// are malformed UTF-8. The formats' own cases include line ends, because their output has to stay
// on one line too.
struct EscapeCase {
    const char* name;
    // A plain function pointer of the one signature that OneLineText and the formats' functions
    // share, which lets a single test body serve them all.
    std::string (*escape)(std::string_view);
    // A std::string and not a char pointer, because some inputs hold a NUL: written with the s
    // suffix they keep their full length, where a conversion from a pointer would stop at the
    // first zero byte.
    std::string input;
    std::string expected;
};
// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, GivesTheTextItsSyntaxNeeds) {
    EXPECT_EQ(GetParam().escape(GetParam().input), GetParam().expected);
}

// UTF-8 of U+200B, the zero width space. The BBCode cases expect it after an opening bracket, so
// "[b]" becomes "[", these three bytes, "b]".
const std::string kZwsp = "\xE2\x80\x8B";
// UTF-8 of U+FFFD, the replacement character. The cases expect one per bad byte, not one per
// broken sequence: the cut "\xE2\x82" gives two, "\xF4\x90\x80\x80" gives four.
const std::string kFffd = "\xEF\xBF\xBD";

// Case names must be unique and made of letters, digits or underscores, or GoogleTest rejects
// them. Literals such as "\xC2\x85" "b" are split since a hex escape takes in as many hex digits
// as follow, and "\x85b" would read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTest,
    testing::Values(
        // One line: line ends and tabs become one space each, other controls go.
        EscapeCase{"CrLfPairIsOneSpace", OneLineText, "a\r\nb", "a b"},
        EscapeCase{"LoneCrAndLf", OneLineText, "a\rb\nc\n\rd", "a b c  d"},
        EscapeCase{"Tab", OneLineText, "a\tb", "a b"},
        EscapeCase{"NulAndOtherControls", OneLineText, "a\0b\x01\x1B[2Jc\x7F"s, "ab[2Jc"},
        EscapeCase{"C1Controls", OneLineText, "a\xC2\x85" "b\xC2\x9B" "c\xC2\xA0" "d",
                   "abc\xC2\xA0" "d"},
        EscapeCase{"UnicodeKept", OneLineText, "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x98\x80",
                   "K\xC3\xB6ln \xE2\x82\xAC \xF0\x9F\x98\x80"},
        EscapeCase{"StrayBytesReplaced", OneLineText, "K\xF6ln\x80", "K" + kFffd + "ln" + kFffd},
        EscapeCase{"OverlongAndSurrogate", OneLineText, "\xC0\xAF|\xED\xA0\x80|\xF4\x90\x80\x80",
                   kFffd + kFffd + "|" + kFffd + kFffd + kFffd + "|" + kFffd + kFffd + kFffd + kFffd},
        EscapeCase{"CutSequence", OneLineText, "a\xE2\x82", "a" + kFffd + kFffd},
        // HTML.
        EscapeCase{"HtmlMarkup", HtmlText, "<script>&\"'</script>",
                   "&lt;script&gt;&amp;&quot;&#39;&lt;/script&gt;"},
        EscapeCase{"HtmlOneLine", HtmlText, "a\r\n<b>\0"s, "a &lt;b&gt;"},
        // Markdown.
        EscapeCase{"MarkdownSpecials", MarkdownText, "a|b*c_d[e]f`g<h\\i~j&k#l",
                   "a\\|b\\*c\\_d\\[e\\]f\\`g\\<h\\\\i\\~j\\&k\\#l"},
        EscapeCase{"MarkdownPlain", MarkdownText, "Sd.Kfz. 7 (Tractor) - 8.8cm!", "Sd.Kfz. 7 (Tractor) - 8.8cm!"},
        EscapeCase{"MarkdownOneLine", MarkdownText, "a\r\n| b", "a \\| b"},
        // No link of its own: an escaped dot or colon renders as written.
        EscapeCase{"MarkdownAutolinks", MarkdownText, "see www.x.org, WWW.Y or http://a.b/c",
                   "see www\\.x.org, WWW\\.Y or http\\://a.b/c"},
        EscapeCase{"MarkdownAnySchemeAndPlainDots", MarkdownText, "ftp://f HTTPS://g 8.8cm w.w",
                   "ftp\\://f HTTPS\\://g 8.8cm w.w"},
        // DOT: Graphviz reads entities in labels, then its own escapes.
        EscapeCase{"DotQuotesBackslashesAndEntities", DotText, "\"a\" \\N &amp; &#60; &",
                   "\\\"a\\\" \\\\N &amp;amp; &amp;#60; &amp;"},
        EscapeCase{"DotOneLine", DotText, "a\r\nb", "a b"},
        // BBCode.
        EscapeCase{"BBCodeTags", BBCodeText, "[/td][b]x", "[" + kZwsp + "/td][" + kZwsp + "b]x"},
        EscapeCase{"BBCodeOneLine", BBCodeText, "a\r\nb]", "a b]"},
        // CSV.
        EscapeCase{"CsvPlain", CsvField, "Panzer IV F2", "Panzer IV F2"},
        EscapeCase{"CsvComma", CsvField, "a,b", "\"a,b\""},
        EscapeCase{"CsvSemicolon", CsvField, "a;b", "\"a;b\""},
        EscapeCase{"CsvQuote", CsvField, "say \"hi\"", "\"say \"\"hi\"\"\""},
        EscapeCase{"CsvLineEnd", CsvField, "a\r\nb\nc", "a b c"},
        EscapeCase{"CsvFormula", CsvField, "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        EscapeCase{"CsvFormulaSigns", CsvField, "+1 @a", "'+1 @a"},
        EscapeCase{"CsvMinusInside", CsvField, "Pz.Abt. -65", "Pz.Abt. -65"},
        // A spreadsheet that trims blanks on import sees the sign after them.
        EscapeCase{"CsvFormulaAfterTab", CsvField, "\t=1+1", "' =1+1"},
        EscapeCase{"CsvFormulaAfterSpace", CsvField, " +Germany", "' +Germany"},
        EscapeCase{"CsvFormulaAfterSpaces", CsvField, "  @SUM(1)", "'  @SUM(1)"},
        EscapeCase{"CsvFormulaAfterLineBreaks", CsvField, " \n\r\n-2", "'   -2"},
        EscapeCase{"CsvFormulaAfterNoBreakSpace", CsvField, "\xC2\xA0 \xC2\xA0=1",
                   "'\xC2\xA0 \xC2\xA0=1"},
        EscapeCase{"CsvFormulaAfterDroppedControl", CsvField, "\x01 =1", "' =1"},
        EscapeCase{"CsvStartsWithTab", CsvField, "\tTiger", "' Tiger"},
        EscapeCase{"CsvStartsWithCarriageReturn", CsvField, "\rTiger", "' Tiger"},
        EscapeCase{"CsvSpaceBeforeText", CsvField, " Tiger", " Tiger"},
        EscapeCase{"CsvAllBlank", CsvField, " \xC2\xA0 ", " \xC2\xA0 "},
        // JSON: the library quotes; only the line is cleaned here.
        EscapeCase{"JsonOneLine", JsonText, "\"a\"\r\n\\\0"s, "\"a\" \\"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rostermark::test
