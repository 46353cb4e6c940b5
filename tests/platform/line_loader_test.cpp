// The whole-file line loader of the game's text files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

struct LinesCase {
    const char* label;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.label; }

class LineLoaderTest : public testing::TestWithParam<LinesCase> {};

// Each case goes through a real file, so that reading and splitting are tested together.
TEST_P(LineLoaderTest, SplitsFileIntoLines) {
    test::TempDir dir;
    writer::WriteFile(dir / "equip97.txt", GetParam().text);
    EXPECT_THAT(LoadLines(dir / "equip97.txt"), ElementsAreArray(GetParam().lines));
    EXPECT_THAT(SplitLines(GetParam().text), ElementsAreArray(GetParam().lines));
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Endings, LineLoaderTest,
    testing::Values(
        LinesCase{"empty file", "", {}},
        LinesCase{"CR LF", "Tiger\r\nPanther\r\n", {"Tiger", "Panther"}},
        LinesCase{"CR", "Tiger\rPanther\r", {"Tiger", "Panther"}},
        LinesCase{"LF", "Tiger\nPanther\n", {"Tiger", "Panther"}},
        LinesCase{"mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        LinesCase{"last line without end", "Tiger\r\nPanther", {"Tiger", "Panther"}},
        LinesCase{"single line without end", "Tiger", {"Tiger"}},
        LinesCase{"only a line end", "\r\n", {""}},
        LinesCase{"empty lines kept", "\n\n", {"", ""}},
        LinesCase{"LF then CR is two ends", "a\n\rb", {"a", "", "b"}},
        LinesCase{"LF then CR at the end", "a\n\r", {"a", ""}},
        LinesCase{"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
        LinesCase{"NUL ends the text", "a\r\nb\0c\r\nd"s, {"a", "b"}},
        LinesCase{"NUL right after a line end", "a\r\n\0b"s, {"a"}},
        LinesCase{"NUL first", "\0a\r\nb"s, {}},
        // Single-byte text as it is: no byte-order mark or code page handling.
        LinesCase{"bytes kept", "\xEF\xBB\xBFK\xF6nig\r\n\xFF", {"\xEF\xBB\xBFK\xF6nig", "\xFF"}}));

TEST(LoadLines, ReadsFilesLongerThanOneBuffer) {
    test::TempDir dir;
    // Line ends fall on either side of 64 KiB, the loader's chunk size.
    std::string text(65535, 'x');
    text += "\r\n" + std::string(70000, 'y') + "\n" + "z";
    writer::WriteFile(dir / "gui97.txt", text);

    auto lines = LoadLines(dir / "gui97.txt");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(65535, 'x'));
    EXPECT_EQ(lines[1], std::string(70000, 'y'));
    EXPECT_EQ(lines[2], "z");
}

TEST(LoadLines, MissingFileRaisesNamingIt) {
    test::TempDir dir;
    const auto path = dir / "gui97.txt";
    EXPECT_THAT([&] { LoadLines(path); },
                testing::ThrowsMessage<GameError>(
                    testing::AllOf(HasSubstr(PathText(path)), HasSubstr("cannot open"))));
}

TEST(LoadLines, FolderRaises) {
    test::TempDir dir;
    EXPECT_THAT([&] { LoadLines(dir.path()); },
                testing::ThrowsMessage<GameError>(HasSubstr("cannot open")));
}

}  // namespace
}  // namespace rostermark
