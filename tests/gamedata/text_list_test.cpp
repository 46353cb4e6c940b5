// What a text list keeps of its file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/game_files.hpp"
#include "gamedata/text_list.hpp"
#include "platform/error.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

using testing::AllOf;
using testing::HasSubstr;

TEST(TextList, KeepsAsManyLinesAsTheLargestList) {
    test::TempDir dir;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < kTextListLines + 500; ++i) lines.push_back(std::to_string(i));
    writer::WriteFile(dir / "gui97.txt", writer::TextFileOf(lines));
    TextList list;
    list.Read(*GameFolder(dir.path()).Open({"gui97.txt"}));
    EXPECT_EQ(list.count(), kTextListLines);
    EXPECT_EQ(list.Line(10000), "10000");  // the highest equipment id
    EXPECT_THAT([&] { list.Line(10001); }, testing::ThrowsMessage<GameError>(HasSubstr("line 10001")));
}

// A line longer than any name of the game is refused where it is looked up:
// a thousand units naming it could otherwise fill the memory.
TEST(TextList, LineLongerThanAGameTextIsRefused) {
    test::TempDir dir;
    const std::string longest(kMaxTextLine, 'x');
    writer::WriteFile(dir / "equip97.txt",
                      writer::TextFileOf({"None", longest, longest + "y", std::string(1 << 20, 'z')}));
    TextList list;
    list.Read(*GameFolder(dir.path()).Open({"equip97.txt"}));
    EXPECT_EQ(list.Line(1), longest);
    EXPECT_THAT([&] { list.Line(2); },
                testing::ThrowsMessage<GameError>(AllOf(
                    HasSubstr("equip97.txt"), HasSubstr("line 2 is 1025 bytes, longer than the 1024"))));
    EXPECT_THAT([&] { list.Line(3); }, testing::ThrowsMessage<GameError>(HasSubstr("line 3 is 1048576")));
}

TEST(TextList, FirstLineAloneIsLineZero) {
    test::TempDir dir;
    TextList list;
    writer::WriteFile(dir / "POLAND.txt", std::string("Poland 1939\r\nThe campaign begins\r\n"));
    list.ReadFirstLine(*GameFolder(dir.path()).Open({"POLAND.txt"}));
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.Line(0), "Poland 1939");

    writer::WriteFile(dir / "EMPTY.txt", std::string());
    list.ReadFirstLine(*GameFolder(dir.path()).Open({"EMPTY.txt"}));  // replaces the lines
    EXPECT_EQ(list.count(), 0u);
    EXPECT_THAT([&] { list.Line(0); }, testing::ThrowsMessage<GameError>(HasSubstr("EMPTY.txt")));
}

}  // namespace
}  // namespace rostermark
