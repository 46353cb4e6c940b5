#pragma once
// One program's exclusive hold on a lock file, shared by the programs that
// write one folder at the same time (the window and the command, or two
// commands).

#include <filesystem>
#include <string>

namespace rostermark {

// Takes the lock of `file` (made when missing, never followed as a link) and
// holds it while it lives; another holder waits. Raises LockError when the
// file cannot be opened or locked.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
#ifdef _WIN32
    void* handle_;
#else
    int fd_;
#endif
};

// What failed: the system's reason, in its own words.
struct LockError {
    std::filesystem::path file;
    std::string reason;
};

}  // namespace rostermark
