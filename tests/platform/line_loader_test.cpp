// The line loader of the game's text files: whole lists, line 0 alone, and the
// bound on their size.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

// The file at `path` opened and read as the game's text files are.
TextLines LinesOfFile(const std::filesystem::path& path, std::size_t maxLines = kAllLines) {
    BinaryGameFile file(path);
    return ReadLines(file, maxLines);
}

std::optional<std::string> FirstLineOfFile(const std::filesystem::path& path) {
    BinaryGameFile file(path);
    return ReadFirstLine(file);
}

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::ThrowsMessage;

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
    EXPECT_THAT(LinesOfFile(dir / "equip97.txt"), ElementsAreArray(GetParam().lines));
    EXPECT_THAT(SplitLines(GetParam().text), ElementsAreArray(GetParam().lines));
    // Read through a buffer, keeping every line's text; and given byte by byte.
    BinaryGameFile file(dir / "equip97.txt");
    const LineChoice every(GetParam().lines.size(), true);
    EXPECT_THAT(ReadLines(file, kAllLines, kMaxTextFileSize, &every),
                ElementsAreArray(GetParam().lines));
    LineSplitter pieces;
    for (char c : GetParam().text) pieces.Add(std::string_view(&c, 1));
    EXPECT_THAT(pieces.Finish(), ElementsAreArray(GetParam().lines));
    // Line 0 read alone is the same line 0.
    const auto& lines = GetParam().lines;
    EXPECT_EQ(FirstLineOfFile(dir / "equip97.txt"),
              lines.empty() ? std::nullopt : std::optional<std::string>(lines[0]));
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
    // Line ends fall on either side of 64 KiB, a multiple of the loader's
    // buffer size.
    std::string text(65535, 'x');
    text += "\r\n" + std::string(70000, 'y') + "\n" + "z";
    writer::WriteFile(dir / "gui97.txt", text);

    const std::vector<std::string> expected = {std::string(65535, 'x'), std::string(70000, 'y'), "z"};
    EXPECT_THAT(LinesOfFile(dir / "gui97.txt"), ElementsAreArray(expected));
    // Through the loader's buffer: the CR LF is cut between two reads.
    BinaryGameFile file(dir / "gui97.txt");
    const LineChoice every(3, true);
    EXPECT_THAT(ReadLines(file, kAllLines, kMaxTextFileSize, &every), ElementsAreArray(expected));
}

// Line ends are found 64 bytes at a time: every kind of end, and the NUL,
// at each place around the edges of the first blocks, in a whole text and in
// a text given in two pieces cut elsewhere.
TEST(SplitLines, FindsLineEndsOnEitherSideOfABlockEdge) {
    for (const std::string end : {"\r\n", "\r", "\n"}) {
        for (std::size_t at = 60; at <= 132; ++at) {
            const std::string text = std::string(at, 'x') + end + std::string(70, 'y') + end + "z";
            const std::vector<std::string> expected = {std::string(at, 'x'), std::string(70, 'y'), "z"};
            EXPECT_THAT(SplitLines(text), ElementsAreArray(expected)) << at;
            for (std::size_t cut : {std::size_t{1}, std::size_t{64}, at, at + 1}) {
                LineSplitter pieces;
                pieces.Add(std::string_view(text).substr(0, cut));
                pieces.Add(std::string_view(text).substr(cut));
                EXPECT_THAT(pieces.Finish(), ElementsAreArray(expected)) << at << " cut at " << cut;
            }
        }
    }
    for (std::size_t at = 60; at <= 132; ++at) {
        const std::string text = std::string(at, 'x') + std::string(1, '\0') + "y\n";
        EXPECT_THAT(SplitLines(text), ElementsAreArray({std::string(at, 'x')})) << at;
    }
}

TEST(ReadLines, KeepsTheTextOfTheChosenLinesAndCountsAll) {
    test::TempDir dir;
    writer::WriteFile(dir / "equip97.txt", std::string("None\r\nTiger\r\n\r\nPanther\r\nLast"));
    BinaryGameFile file(dir / "equip97.txt");
    const LineChoice keep = {false, true, true};  // and none past them
    const TextLines lines = ReadLines(file, 4, kMaxTextFileSize, &keep);
    ASSERT_EQ(lines.size(), 4u);  // the fifth line is not counted
    EXPECT_FALSE(lines.kept(0));
    EXPECT_EQ(lines[1], "Tiger");
    EXPECT_EQ(lines[2], "");
    EXPECT_FALSE(lines.kept(3));
}

// Kept lines scattered over many 64-line words, at their edges too: each one
// reads as its own text and every other line as not kept.
TEST(ReadLines, FindsEachChosenLineAmongMany) {
    std::string text;
    for (int n = 0; n < 300; ++n) text += "line " + std::to_string(n) + "\n";
    LineChoice keep(300, false);
    for (std::size_t n : {0, 1, 62, 63, 64, 65, 127, 128, 191, 255, 256, 299}) keep[n] = true;
    test::TempDir dir;
    writer::WriteFile(dir / "equip97.txt", text);
    BinaryGameFile file(dir / "equip97.txt");
    const TextLines lines = ReadLines(file, kAllLines, kMaxTextFileSize, &keep);
    ASSERT_EQ(lines.size(), 300u);
    for (std::size_t n = 0; n < 300; ++n) {
        ASSERT_EQ(lines.kept(n), keep[n]) << n;
        if (keep[n]) {
            EXPECT_EQ(lines[n], "line " + std::to_string(n));
        }
    }
}

// A few lines kept among many: with every kind of line end, cut anywhere
// between pieces, each kept line reads as splitting the whole text finds it,
// and every line is counted.
TEST(ReadLines, KeepsLinesAmongManyAsSplittingWholeFindsThem) {
    const char* const ends[] = {"\r\n", "\r", "\n", "\n\r"};
    std::string text;
    for (std::size_t n = 0; n < 3000; ++n) text += std::string(n % 37, 'a' + n % 26) + ends[n % 7 % 4];
    const TextLines whole = SplitLines(text);
    LineChoice keep(whole.size(), false);
    for (std::size_t n = 0; n < keep.size(); n += 97) keep[n] = true;
    for (std::size_t n : {1, 2, 3, 500, 501, 2999}) keep[n] = true;
    for (std::size_t piece : {std::size_t{1000}, std::size_t{4093}, text.size()}) {
        LineSplitter pieces(kAllLines, &keep);
        for (std::size_t at = 0; at < text.size(); at += piece)
            pieces.Add(std::string_view(text).substr(at, piece));
        const TextLines lines = pieces.Finish();
        ASSERT_EQ(lines.size(), whole.size()) << piece;
        for (std::size_t n = 0; n < whole.size(); ++n) {
            ASSERT_EQ(lines.kept(n), keep[n] != 0) << n;
            if (keep[n]) {
                ASSERT_EQ(lines[n], whole[n]) << n;
            }
        }
    }
    // The lines asked for end the reading where they end.
    LineSplitter first(1234, &keep);
    first.Add(text);
    EXPECT_EQ(first.Finish().size(), 1234u);
}

TEST(LoadLines, KeepsTheLinesAskedFor) {
    LineSplitter two(2);
    two.Add("a\r");
    two.Add("\nb\nc");
    EXPECT_THAT(two.Finish(), ElementsAreArray({"a", "b"}));
    test::TempDir dir;
    writer::WriteFile(dir / "gui97.txt", std::string("a\r\nb\nc\rd"));
    EXPECT_THAT(LinesOfFile(dir / "gui97.txt", 2), ElementsAreArray({"a", "b"}));
    EXPECT_THAT(LinesOfFile(dir / "gui97.txt", 4), ElementsAreArray({"a", "b", "c", "d"}));
    EXPECT_THAT(SplitLines("a\r\nb\nc", 1), ElementsAreArray({"a"}));
}

TEST(LoadFirstLine, ReadsOnlyAsFarAsLineZeroNeeds) {
    test::TempDir dir;
    const auto path = dir / "POLAND.txt";
    // A long first line runs over several reads; the rest of the file is never read.
    const std::string title(10000, 't');
    writer::WriteFile(path, title + "\r\n" + std::string(1 << 20, 'x'));
    BinaryGameFile file(path);
    EXPECT_EQ(ReadFirstLine(file), title);
    EXPECT_LT(file.position(), title.size() + 8192);
}

// Text files larger than the bound, made sparse so that nothing is written.
class TextFileBoundTest : public testing::Test {
protected:
    fs::path Sized(std::uint64_t size, const std::string& start = {}) {
        const auto path = dir_ / "equip97.txt";
        writer::WriteFile(path, start);
        fs::resize_file(path, size);
        return path;
    }
    test::TempDir dir_;
};

TEST_F(TextFileBoundTest, LargerFileFailsBeforeAnyReadNamingItsSize) {
    const auto path = Sized(kMaxTextFileSize + 1, "Tiger\r\n");
    const auto tooLarge = ThrowsMessage<GameError>(
        AllOf(HasSubstr(PathText(path)), HasSubstr("is 16777217 bytes, more than the 16777216")));
    BinaryGameFile whole(path);
    EXPECT_THAT([&] { ReadLines(whole); }, tooLarge);
    EXPECT_EQ(whole.position(), 0u);
    BinaryGameFile first(path);
    EXPECT_THAT([&] { ReadFirstLine(first); }, tooLarge);
    EXPECT_EQ(first.position(), 0u);

    // Far larger (beyond 32 bits and most of the memory; Wine's files take
    // disk space for their size): still at once, and no memory is taken for it.
    EXPECT_THAT([&] { LinesOfFile(Sized(std::uint64_t{20} << 30)); },
                ThrowsMessage<GameError>(HasSubstr("is 21474836480 bytes")));
}

TEST_F(TextFileBoundTest, FileAtTheBoundIsRead) {
    const auto path = Sized(kMaxTextFileSize, "Tiger\r\nPanther\r\n");
    EXPECT_THAT(LinesOfFile(path), ElementsAreArray({"Tiger", "Panther"}));  // then NULs
    EXPECT_EQ(FirstLineOfFile(path), "Tiger");
}

TEST_F(TextFileBoundTest, FileThatGrowsWhileReadFailsAtTheBound) {
    // The size at opening fits the bound; what the reading finds does not.
    const auto path = dir_ / "gui97.txt";
    writer::WriteFile(path, std::string("Germ"));
    BinaryGameFile whole(path);
    BinaryGameFile first(path);
    BinaryGameFile some(path);  // keeping only some lines, through a buffer
    writer::WriteFile(path, std::string(40, 'x') + "\r\n");
    const auto grew = ThrowsMessage<GameError>(
        AllOf(HasSubstr(PathText(path)), HasSubstr("holds more than the 16 bytes")));
    EXPECT_THAT([&] { ReadLines(whole, kAllLines, 16); }, grew);
    EXPECT_THAT([&] { ReadFirstLine(first, 16); }, grew);
    const LineChoice none;
    EXPECT_THAT([&] { ReadLines(some, kAllLines, 16, &none); }, grew);
}

TEST(LoadLines, MissingFileRaisesNamingIt) {
    test::TempDir dir;
    const auto path = dir / "gui97.txt";
    EXPECT_THAT([&] { LinesOfFile(path); },
                testing::ThrowsMessage<GameError>(
                    testing::AllOf(HasSubstr(PathText(path)), HasSubstr("cannot open"))));
}

TEST(LoadLines, FolderRaises) {
    test::TempDir dir;
    EXPECT_THAT([&] { LinesOfFile(dir.path()); },
                testing::ThrowsMessage<GameError>(HasSubstr("cannot open")));
}

}  // namespace
}  // namespace rostermark
