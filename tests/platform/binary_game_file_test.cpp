// Opening and reading the game's binary files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

const writer::Bytes kFiveBytes{1, 2, 3, 4, 5};

class BinaryGameFileTest : public testing::Test {
protected:
    fs::path Write(const writer::Bytes& bytes, const std::string& name = "equip97.eqp") {
        writer::WriteFile(dir_ / name, bytes);
        return dir_ / name;
    }
    test::TempDir dir_;
};

TEST_F(BinaryGameFileTest, MissingFileRaisesNamingIt) {
    const auto path = dir_ / "equip97.eqp";
    EXPECT_THAT([&] { BinaryGameFile file(path); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(path)), HasSubstr("cannot open"))));
}

// In the same words on every system (Windows by itself says only "Access is denied").
TEST_F(BinaryGameFileTest, FolderRaisesNamingIt) {
    fs::create_directory(dir_ / "SCENARIO");
    const auto path = dir_ / "SCENARIO";
    EXPECT_THAT([&] { BinaryGameFile file(path); },
                ThrowsMessage<GameError>(
                    AllOf(HasSubstr(PathText(path)), HasSubstr("cannot open: is a folder, not a regular file"))));
}

TEST_F(BinaryGameFileTest, SizeIsTheFilesSizeAtOpening) {
    const auto path = Write(kFiveBytes);
    fs::resize_file(path, std::uint64_t{5} << 32);  // sparse: nothing is written
    BinaryGameFile file(path);
    EXPECT_EQ(file.size(), std::uint64_t{5} << 32);
}

TEST_F(BinaryGameFileTest, ExactReadsFollowEachOther) {
    BinaryGameFile file(Write(kFiveBytes));
    std::array<std::uint8_t, 2> head{};
    std::array<std::uint8_t, 3> rest{};
    file.ReadExact(head);
    file.ReadExact(rest);
    EXPECT_THAT(head, ElementsAre(1, 2));
    EXPECT_THAT(rest, ElementsAre(3, 4, 5));
    EXPECT_EQ(file.position(), 5u);
}

TEST_F(BinaryGameFileTest, ExactReadOfShortFileRaisesWithPathAndOffset) {
    const auto path = Write(kFiveBytes);
    BinaryGameFile file(path);
    std::array<std::uint8_t, 3> head{};
    file.ReadExact(head);
    std::array<std::uint8_t, 4> records{};
    EXPECT_THAT([&] { file.ReadExact(records); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(path) + " @0x3"),
                                               HasSubstr("file ends after 2 of 4 bytes"))));
}

TEST_F(BinaryGameFileTest, ExactReadOfEmptyFileRaises) {
    BinaryGameFile file(Write({}));
    std::array<std::uint8_t, 2> head{};
    EXPECT_THAT([&] { file.ReadExact(head); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("@0x0"), HasSubstr("after 0 of 2"))));
}

TEST_F(BinaryGameFileTest, AtMostReadOfShortFileReturnsWhatItHolds) {
    BinaryGameFile file(Write(kFiveBytes));
    std::vector<std::uint8_t> image(8, 0xEE);
    EXPECT_EQ(file.ReadAtMost(image), 5u);
    EXPECT_THAT(image, ElementsAre(1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE));
    EXPECT_EQ(file.ReadAtMost(image), 0u);  // at the end: still no error
}

TEST_F(BinaryGameFileTest, AtMostReadOfLongFileStopsAtTheBuffer) {
    BinaryGameFile file(Write(kFiveBytes));
    std::array<std::uint8_t, 3> image{};
    EXPECT_EQ(file.ReadAtMost(image), 3u);
    EXPECT_THAT(image, ElementsAre(1, 2, 3));
}

// Bytes in memory read as a file of them does: the same counts, the same
// detail for a read past their end.
TEST(MemoryGameFile, ReadsAsAFileOfItsBytesDoes) {
    MemoryGameFile file("mem/equip97.eqp", kFiveBytes);
    EXPECT_EQ(file.size(), 5u);
    std::array<std::uint8_t, 3> head{};
    file.ReadExact(head);
    EXPECT_THAT(head, ElementsAre(1, 2, 3));
    std::array<std::uint8_t, 4> records{};
    EXPECT_THAT([&] { file.ReadExact(records); },
                ThrowsMessage<GameError>(HasSubstr("mem/equip97.eqp @0x3: file ends after 2 of 4 bytes")));
    std::vector<std::uint8_t> rest(8, 0xEE);
    EXPECT_EQ(file.ReadAtMost(rest), 0u);  // at the end: still no error
    MemoryGameFile again("mem/equip97.eqp", kFiveBytes);
    EXPECT_EQ(again.ReadAtMost(rest), 5u);
    EXPECT_THAT(rest, ElementsAre(1, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE));
}

TEST_F(BinaryGameFileTest, ReadOnlyFileOpensAndReads) {
    // Tests run as root here, and root ignores the permission bits: this shows that
    // a file with its write bits off loads, but not that a user without write
    // permission could open it. The immutable file below closes that gap for root.
    const auto path = Write(kFiveBytes);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    ASSERT_EQ(fs::status(path).permissions() & writeBits, fs::perms::none);

    BinaryGameFile file(path);
    std::array<std::uint8_t, 5> all{};
    file.ReadExact(all);
    EXPECT_THAT(all, ElementsAre(1, 2, 3, 4, 5));
}

#ifdef __linux__
// Sets or clears the immutable attribute, which refuses any opening for
// writing, to root as well. False when the file system or the process does not
// allow it, with errno telling why.
bool SetImmutable(const fs::path& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

TEST_F(BinaryGameFileTest, FileThatCannotBeOpenedForWritingStillReads) {
    const auto path = Write(kFiveBytes);
    if (!SetImmutable(path, true))
        GTEST_SKIP() << "cannot set the immutable attribute here: " << std::strerror(errno);
    struct Restore {
        fs::path path;
        ~Restore() { SetImmutable(path, false); }  // or the folder cannot be removed
    } restore{path};
    int writable = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (writable >= 0) ::close(writable);
    ASSERT_LT(writable, 0) << "the file must refuse opening for writing";

    BinaryGameFile file(path);
    std::array<std::uint8_t, 5> all{};
    file.ReadExact(all);
    EXPECT_THAT(all, ElementsAre(1, 2, 3, 4, 5));
}

// Anything but a regular file is refused when it is opened, before a read.
// Without a non-blocking open a named pipe with no writer blocks the open for
// ever (the suite's CTest timeout then fails the test).
struct SpecialCase {
    const char* name;
    void (*make)(const fs::path& at);
    const char* kind;
};

void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }

class SpecialFileTest : public BinaryGameFileTest, public testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialFileTest, IsRefusedAtOpening) {
    const fs::path path = dir_ / "equip97.eqp";
    GetParam().make(path);
    EXPECT_THAT([&] { BinaryGameFile file(path); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(path)), HasSubstr("cannot open"),
                                               HasSubstr(GetParam().kind))));
    EXPECT_THAT([&] {
        BinaryGameFile file(path);
        ReadLines(file);
    },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(path)), HasSubstr(GetParam().kind))));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFileTest,
    testing::Values(
        SpecialCase{"NamedPipe",
                    [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
                    "is a named pipe, not a regular file"},
        SpecialCase{"EndlessDevice",
                    [](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
                    "is a device, not a regular file"},
        SpecialCase{"EmptyDevice",
                    [](const fs::path& at) { fs::create_symlink("/dev/null", at); },
                    "is a device, not a regular file"},
        SpecialCase{"TerminalMaker",
                    [](const fs::path& at) { fs::create_symlink("/dev/ptmx", at); },
                    "is a device, not a regular file"},
        SpecialCase{"Socket",
                    [](const fs::path& at) {
                        // Opening a socket fails by itself; it must not be read either.
                        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
                        sockaddr_un addr{};
                        addr.sun_family = AF_UNIX;
                        std::strncpy(addr.sun_path, at.c_str(), sizeof addr.sun_path - 1);
                        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
                        ::close(s);
                    },
                    "cannot open"},
        SpecialCase{"Folder", [](const fs::path& at) { fs::create_directory(at); },
                    "is a folder, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

// A session without a controlling terminal takes the first terminal it opens
// as its own unless the open says O_NOCTTY; a game file must not do that.
TEST_F(BinaryGameFileTest, TerminalDoesNotBecomeTheControllingOne) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminals here";
    const fs::path path = dir_ / "gui97.txt";
    fs::create_symlink(::ptsname(master), path);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setsid();  // a new session: no controlling terminal
        bool refused = false;
        try {
            BinaryGameFile file(path);
        } catch (const GameError&) {
            refused = true;
        }
        const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY);  // opens only with one
        ::_exit(!refused ? 2 : tty >= 0 ? 3 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "the terminal was not refused";
    EXPECT_NE(WEXITSTATUS(status), 3) << "the terminal became the controlling terminal";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

#ifdef _WIN32
// Only disk files are read: the null device reads as an empty file and a pipe
// blocks the first read until a writer sends something.
TEST_F(BinaryGameFileTest, DeviceIsRefusedAtOpening) {
    EXPECT_THAT([&] { BinaryGameFile file("NUL"); },
                ThrowsMessage<GameError>(HasSubstr("is a device, not a disk file")));
}

TEST_F(BinaryGameFileTest, PipeIsRefusedAtOpening) {
    const std::wstring name =
        L"\\\\.\\pipe\\rostermark-test-" + std::to_wstring(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                     4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_THAT([&] { BinaryGameFile file{fs::path(name)}; },
                ThrowsMessage<GameError>(HasSubstr("is a pipe, not a disk file")));
    CloseHandle(server);
}
#endif

}  // namespace
}  // namespace rostermark
