// The lock file shared by programs that write one folder: a second holder
// waits for the first, and a lock that cannot be had says which file and why.

#include "platform/file_lock.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "tests/support/temp_dir.hpp"

namespace rostermark {
namespace {

TEST(FileLock, SecondHolderWaitsForTheFirst) {
    const test::TempDir dir;
    const auto file = dir.path() / ".lock";
    std::optional<FileLock> first(std::in_place, file);
    std::atomic<bool> taken{false};
    std::thread second([&] {
        const FileLock lock(file);
        taken = true;
    });
    // Two opens of one file contend even within one program, as two
    // programs do.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(taken);
    first.reset();
    second.join();
    EXPECT_TRUE(taken);
    // Let go again: a third takes it at once.
    const FileLock third(file);
}

TEST(FileLock, FailureNamesTheFile) {
    const test::TempDir dir;
    const auto file = dir.path() / "no such folder" / ".lock";
    try {
        const FileLock lock(file);
        FAIL() << "a lock in a missing folder was taken";
    } catch (const LockError& e) {
        EXPECT_EQ(e.file, file);
        EXPECT_FALSE(e.reason.empty());
    }
}

}  // namespace
}  // namespace rostermark
