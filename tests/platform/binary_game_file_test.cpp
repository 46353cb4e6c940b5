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
#include <unistd.h>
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

TEST_F(BinaryGameFileTest, FolderRaisesNamingIt) {
    fs::create_directory(dir_ / "SCENARIO");
    const auto path = dir_ / "SCENARIO";
    EXPECT_THAT([&] { BinaryGameFile file(path); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(path)), HasSubstr("cannot open"))));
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
#endif

}  // namespace
}  // namespace rostermark
