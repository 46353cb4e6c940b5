// The command only reads: traced with strace, it opens no file for writing
// and creates, renames or deletes nothing; and on a copy of the game folder
// without write permission, run by a user that cannot write there, it gives
// the same full report.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.hpp"
#include "tools/sample_game.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const char* const kAllOptions = " --name --nation --overstr --killed ";

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command; returns its exit status (-1 when it did not exit).
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game folder to run on: the sample game of examples/, or, in a tree
// without it, the same game written by the sample-game builder.
struct Game {
    fs::path folder;
    fs::path save;
};

Game GameToRun(const TempDir& scratch) {
    const fs::path sample = ROSTERMARK_SAMPLE_GAME;
    if (fs::exists(sample / "SAVE" / "GAME1.SAV")) return {sample, sample / "SAVE" / "GAME1.SAV"};
    const fs::path folder = scratch / "written-game";
    return {folder, writer::WriteGameFolder(folder, sample::SampleGame())};
}

// System calls of an strace log that change the file system, or opens that
// ask for write access; failed attempts count too.
std::vector<std::string> WritingCalls(const std::string& log) {
    static const std::set<std::string> kChanging = {
        "creat",    "mkdir",     "mkdirat",  "rename",    "renameat", "renameat2", "unlink",
        "unlinkat", "rmdir",     "truncate", "ftruncate", "link",     "linkat",    "symlink",
        "symlinkat", "mknod",    "mknodat",  "chmod",     "fchmodat", "chown",     "lchown",
        "fchownat", "utime",     "utimes",   "utimensat", "futimesat", "setxattr", "lsetxattr",
        "removexattr", "lremovexattr"};
    static const std::set<std::string> kOpens = {"open", "openat", "openat2"};
    static const std::vector<std::string> kWriteFlags = {"O_WRONLY", "O_RDWR", "O_CREAT",
                                                         "O_TRUNC", "O_APPEND", "O_TMPFILE"};
    std::vector<std::string> found;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of("0123456789 ");  // after the pid
        if (start == std::string::npos) continue;
        std::string rest = line.substr(start);
        if (rest.rfind("<... ", 0) == 0) rest.erase(0, 5);  // "<... openat resumed>"
        const std::string name = rest.substr(0, rest.find_first_of("( "));
        bool writes = kChanging.count(name) > 0;
        if (kOpens.count(name) > 0)
            for (const auto& flag : kWriteFlags) writes = writes || rest.find(flag) != std::string::npos;
        if (writes) found.push_back(line);
    }
    return found;
}

// The command line that traces `command` into `log`. LeakSanitizer cannot run
// under a tracer, so a sanitized build leaves its leak check out here.
std::string Traced(const fs::path& log, const std::string& command) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS='" + std::string(asan ? asan : "") + ":detect_leaks=0' " +
           "strace -f -qq -e trace=%file,ftruncate -o " + Quoted(log) + " " + command;
}

class ReadOnlyRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (Shell("strace -f -qq -o /dev/null true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "strace cannot trace processes here (not installed, or ptrace is "
                            "not permitted)";
    }
    TempDir scratch_;
};

TEST_F(ReadOnlyRun, TheTraceSeesWritesWhenThereAreSome) {
    const fs::path log = scratch_ / "trace.log";
    const fs::path dir = scratch_ / "w";
    fs::create_directory(dir);
    ASSERT_EQ(Shell(Traced(log, "sh -c \"cd " + Quoted(dir) +
                                    " && echo x > a && mv a b && rm b && mkdir d && "
                                    "touch e && truncate -s 0 e\"")),
              0);
    const auto calls = WritingCalls(ReadText(log));
    EXPECT_THAT(calls, Contains(HasSubstr("O_CREAT")));
    EXPECT_THAT(calls, Contains(HasSubstr("rename")));
    EXPECT_THAT(calls, Contains(HasSubstr("unlink")));
    EXPECT_THAT(calls, Contains(HasSubstr("mkdir")));
    EXPECT_THAT(calls, Contains(HasSubstr("truncate(")));
}

TEST_F(ReadOnlyRun, ACommandRunWritesNothing) {
    const Game game = GameToRun(scratch_);
    const fs::path log = scratch_ / "trace.log";
    const fs::path out = scratch_ / "report.txt";
    const int status = Shell(Traced(log, std::string(ROSTERMARK_EXE) + kAllOptions +
                                             Quoted(game.save) + " >" + Quoted(out) + " 2>&1"));
    ASSERT_EQ(status, 0) << ReadText(out);
    EXPECT_THAT(ReadText(out), StartsWith("Current scenario: "));

    const std::string trace = ReadText(log);
    // The trace covered the run: every kind of game file was opened.
    for (const char* file : {"equip97.txt", "gui97.txt", "equip97.eqp", "GAME1.SAV", "SCENARIO/"})
        EXPECT_THAT(trace, HasSubstr(file));
    EXPECT_THAT(WritingCalls(trace), IsEmpty());
}

// Gives `root` and everything below it read (and folder search) permission
// for everyone and write permission for no one.
void MakeReadOnly(const fs::path& root) {
    using fs::perms;
    const perms readable = perms::owner_read | perms::group_read | perms::others_read;
    const perms searchable = perms::owner_exec | perms::group_exec | perms::others_exec;
    std::vector<fs::path> all = {root};
    for (const auto& e : fs::recursive_directory_iterator(root)) all.push_back(e.path());
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        fs::permissions(*it, fs::is_directory(*it) ? readable | searchable : readable);
}

TEST(UnwritableGame, AFolderThatCannotBeWrittenGivesTheFullReport) {
    TempDir scratch;
    const Game game = GameToRun(scratch);
    const fs::path expected = scratch / "expected.txt";
    ASSERT_EQ(Shell(std::string(ROSTERMARK_EXE) + kAllOptions + Quoted(game.save) + " >" +
                    Quoted(expected)),
              0);

    // The copy, and the command itself, where the other user can reach them.
    const fs::path shared = scratch / "shared";
    fs::create_directory(shared);
    fs::permissions(scratch.path(), fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::add);
    fs::copy(game.folder, shared / "game", fs::copy_options::recursive);
    fs::copy_file(ROSTERMARK_EXE, shared / "rostermark");
    fs::permissions(shared / "rostermark", fs::perms::all, fs::perm_options::add);
    const fs::path save = shared / "game" / fs::relative(game.save, game.folder);
    MakeReadOnly(shared / "game");

    // As root every permission is granted, so run as the unprivileged user.
    std::string as;
    if (::geteuid() == 0) {
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (Shell(as + "true") != 0) GTEST_SKIP() << "setpriv cannot change to user 65534 here";
        if (Shell(as + "test -r " + Quoted(save)) != 0)
            GTEST_SKIP() << "user 65534 cannot reach the temporary folder " << scratch.path();
    }
    // The setting is real: that user cannot write anywhere in the copy.
    EXPECT_NE(Shell(as + "touch " + Quoted(shared / "game" / "new") + " 2>/dev/null"), 0);
    EXPECT_NE(Shell(as + "sh -c ': >> " + Quoted(save) + "' 2>/dev/null"), 0);

    const fs::path out = scratch / "report.txt";
    const fs::path err = scratch / "error.txt";
    ASSERT_EQ(Shell(as + Quoted(shared / "rostermark") + kAllOptions + Quoted(save) + " >" +
                    Quoted(out) + " 2>" + Quoted(err)),
              0)
        << ReadText(err);
    EXPECT_THAT(ReadText(out), StartsWith("Current scenario: "));
    EXPECT_EQ(ReadText(out), ReadText(expected));
    EXPECT_THAT(ReadText(err), IsEmpty());
}

}  // namespace
}  // namespace rostermark::test
