/*
 * Checks how ReportLines keeps a report as numbered lines and turns it into one text and back.
 * Add, Insert and Put each take a text and split it wherever it holds CR LF, so one call can add
 * several lines and move the later ones. Positions start at 0, and one out of range throws
 * GameError. Text joins the lines, and SetText replaces the whole list with the lines of such a
 * text.
 */
#include "report/writers/report_lines.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/error.hpp"

namespace rostermark {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

TEST(ReportLines, AddInsertGetPut) {
    ReportLines r;
    r.Add("b");
    r.Insert(0, "a");  // front
    r.Insert(2, "d");  // end
    r.Insert(2, "c");  // middle: "d" moves down
    EXPECT_THAT(r.lines(), ElementsAre("a", "b", "c", "d"));
    r.Put(1, "B");
    EXPECT_EQ(r.Get(1), "B");
    r.Add("");
    EXPECT_THAT(r.lines(), ElementsAre("a", "B", "c", "d", ""));
}

// With one line in the list, Get and Put accept only 0, but Insert also accepts 1, the end, so its
// first bad position is 2. A failed call leaves the list as it was.
TEST(ReportLines, PositionsOutsideTheListFail) {
    ReportLines r;
    r.Add("only");
    EXPECT_THAT([&] { r.Get(1); }, ThrowsMessage<GameError>(HasSubstr("line 1 is outside")));
    EXPECT_THAT([&] { r.Put(1, "x"); }, ThrowsMessage<GameError>(HasSubstr("line 1 is outside")));
    EXPECT_THAT([&] { r.Insert(2, "x"); }, ThrowsMessage<GameError>(HasSubstr("line 2 is past")));
    EXPECT_THAT(r.lines(), ElementsAre("only"));
}

// A text holding CR LF becomes several lines; later positions count the lines
// as they then stand.
TEST(ReportLines, CrLfInsideATextMakesSeveralLines) {
    ReportLines r;
    r.Add("a");
    r.Add("b");
    r.Insert(1, "x\r\ny");
    EXPECT_THAT(r.lines(), ElementsAre("a", "x", "y", "b"));
    r.Insert(3, "z");
    EXPECT_THAT(r.lines(), ElementsAre("a", "x", "y", "z", "b"));
    // Put swaps one line for two here, so the rest move down and "b" goes from 4 to 5.
    r.Put(0, "s\r\nt");
    EXPECT_THAT(r.lines(), ElementsAre("s", "t", "x", "y", "z", "b"));
    r.Put(5, r.Get(5) + "\r\n" + r.Get(5));  // a line built from itself
    EXPECT_THAT(r.lines(), ElementsAre("s", "t", "x", "y", "z", "b", "b"));
    // A CR LF at the end of a text leaves an empty line after it.
    r.Add("p\r\n");
    EXPECT_THAT(r.lines(), ElementsAre("s", "t", "x", "y", "z", "b", "b", "p", ""));
}

// Only CR directly followed by LF splits; the reversed pair in this text does not.
TEST(ReportLines, LoneCrOrLfStaysInsideItsLine) {
    ReportLines r;
    r.Add("a\rb\nc\n\rd");
    EXPECT_THAT(r.lines(), ElementsAre("a\rb\nc\n\rd"));
}

TEST(ReportLines, TextEndsEveryLineWithCrLf) {
    ReportLines r;
    EXPECT_EQ(r.Text(), "");
    EXPECT_TRUE(r.empty());
    r.Add("first");
    r.Add("");
    r.Add("last");
    EXPECT_EQ(r.Text(), "first\r\n\r\nlast\r\n");
}

struct SetTextCase {
    const char* text;
    std::vector<std::string> lines;
};
// Printing through std::string shows CR and LF as escapes in a failure message.
void PrintTo(const SetTextCase& c, std::ostream* os) {
    *os << testing::PrintToString(std::string(c.text));
}

class SetTextTest : public testing::TestWithParam<SetTextCase> {};

TEST_P(SetTextTest, SplitsAtCrLfAndReplacesEverything) {
    ReportLines r;
    r.Add("old");
    r.SetText(GetParam().text);
    EXPECT_THAT(r.lines(), testing::ElementsAreArray(GetParam().lines));
}

// CR LF ends a line here: "a\r\nb\r\n" gives two lines, not a third empty one as Add would leave.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetTextTest,
    testing::Values(SetTextCase{"", {}}, SetTextCase{"No core units", {"No core units"}},
                    SetTextCase{"a\r\nb\r\n", {"a", "b"}}, SetTextCase{"a\r\nb", {"a", "b"}},
                    SetTextCase{"a\r\n\r\n", {"a", ""}}, SetTextCase{"\r\n", {""}}));

// The empty middle line must survive the round trip.
TEST(ReportLines, SetTextOfTextGivesTheSameLines) {
    ReportLines r;
    r.Add("x");
    r.Add("");
    r.Add("y");
    ReportLines copy;
    copy.SetText(r.Text());
    EXPECT_EQ(copy.lines(), r.lines());
    copy.Clear();
    EXPECT_THAT(copy.lines(), IsEmpty());
}

}  // namespace
}  // namespace rostermark
