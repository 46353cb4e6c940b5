// Standard output that cannot take what the command writes: a full device, a
// closed descriptor, a pipe whose reader has gone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/app_game.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/system/child_process.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

// What the command writes: the report, "No core units", the help, the version.
struct WriteCase {
    const char* name;
    std::vector<std::string> args;  // SAVE and EMPTY stand for the game's saves
    const char* what;               // as the message names it
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

const std::vector<WriteCase> kWrites = {
    {"Report", {"--name", "SAVE"}, "report"},
    {"NoCoreUnits", {"EMPTY"}, "report"},
    {"Help", {"--help"}, "help"},
    {"Version", {"--version"}, "version"},
};

class FailedWriteTest : public ::testing::TestWithParam<WriteCase> {
protected:
    ChildRun CommandRun(Output output) {
        ChildRun run{.args = {ROSTERMARK_EXE}, .output = output, .seconds = 30};
        for (std::string arg : GetParam().args) {
            if (arg == "SAVE") arg = save_.string();
            if (arg == "EMPTY") arg = (save_.parent_path() / "EMPTY.SAV").string();
            run.args.push_back(arg);
        }
        return run;
    }
    TempDir dir_;
    const fs::path save_ = WriteAppGame(dir_.path());
};

TEST_P(FailedWriteTest, FullDeviceIsAFailure) {
    ChildRun run = CommandRun(Output::File);
    run.file = "/dev/full";
    const ChildResult r = RunChild(run);
    ASSERT_TRUE(r.finished) << Describe(r);
    EXPECT_EQ(r.exitStatus, 1) << Describe(r);
    EXPECT_EQ(r.err, std::string("rostermark: cannot write the ") + GetParam().what +
                         ": No space left on device\n");
}

TEST_P(FailedWriteTest, ClosedOutputIsAFailure) {
    const ChildResult r = RunChild(CommandRun(Output::Closed));
    ASSERT_TRUE(r.finished) << Describe(r);
    EXPECT_EQ(r.exitStatus, 1) << Describe(r);
    EXPECT_EQ(r.err, std::string("rostermark: cannot write the ") + GetParam().what +
                         ": Bad file descriptor\n");
}

// `rostermark ... | head`: the usual quiet end, by SIGPIPE or, where that is
// ignored, by the failed write.
TEST_P(FailedWriteTest, ClosedPipeEndsQuietly) {
    const ChildResult killed = RunChild(CommandRun(Output::ClosedPipe));
    ASSERT_TRUE(killed.finished) << Describe(killed);
    EXPECT_EQ(killed.signal, SIGPIPE) << Describe(killed);
    EXPECT_THAT(killed.err, IsEmpty());

    ChildRun run = CommandRun(Output::ClosedPipe);
    run.ignoreSigpipe = true;
    const ChildResult ended = RunChild(run);
    ASSERT_TRUE(ended.finished) << Describe(ended);
    EXPECT_EQ(ended.signal, 0) << Describe(ended);
    EXPECT_EQ(ended.exitStatus, 1) << Describe(ended);
    EXPECT_THAT(ended.err, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Outputs, FailedWriteTest, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

// A PNG picture to a terminal would pour raw bytes on it: refused with a
// word on redirecting it, from the report, the history and the map alike;
// to a pipe it is written as ever.
struct PictureCase {
    const char* name;
    std::vector<std::string> args;  // SAVE and ARCHIVE stand for the game's save and an archive
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureOnTerminalTest : public ::testing::TestWithParam<PictureCase> {
protected:
    ChildRun CommandRun(Output output) {
        ChildRun run{.args = {ROSTERMARK_EXE}, .output = output, .seconds = 30};
        for (std::string arg : GetParam().args) {
            if (arg == "SAVE") arg = save_.string();
            if (arg == "ARCHIVE") arg = (dir_.path() / "archive").string();
            run.args.push_back(arg);
        }
        return run;
    }
    TempDir dir_;
    const fs::path save_ = WriteAppGame(dir_.path());
};

TEST_P(PictureOnTerminalTest, PngIsRefusedOnATerminal) {
    const ChildResult shown = RunChild(CommandRun(Output::Terminal));
    ASSERT_TRUE(shown.finished) << Describe(shown);
    EXPECT_EQ(shown.exitStatus, 2) << Describe(shown);
    EXPECT_EQ(shown.out.find("PNG"), std::string::npos) << Describe(shown);
    EXPECT_THAT(shown.err, ::testing::AllOf(::testing::HasSubstr("not writing a PNG picture to the terminal"),
                                            ::testing::HasSubstr("redirect it")));

    const ChildResult piped = RunChild(CommandRun(Output::Pipe));
    ASSERT_TRUE(piped.finished) << Describe(piped);
    EXPECT_EQ(piped.exitStatus, 0) << Describe(piped);
    EXPECT_EQ(piped.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// The same formats as text (SVG) are shown on a terminal as before.
TEST(PictureOnTerminal, SvgIsWrittenToATerminal) {
    TempDir dir;
    const fs::path save = WriteAppGame(dir.path());
    const ChildResult r =
        RunChild({.args = {ROSTERMARK_EXE, "--format", "svg", save.string()}, .output = Output::Terminal, .seconds = 30});
    ASSERT_TRUE(r.finished) << Describe(r);
    EXPECT_EQ(r.exitStatus, 0) << Describe(r);
    EXPECT_THAT(r.out, ::testing::HasSubstr("<svg"));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureOnTerminalTest,
    ::testing::Values(PictureCase{"Report", {"--format", "png", "SAVE"}},
                      PictureCase{"History", {"history", "--archive", "ARCHIVE", "--format", "png", "SAVE"}},
                      PictureCase{"Map", {"map", "--format", "png", "SAVE"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rostermark::test
