/*
 * Holds an exclusive lock on an opened file, through LockFileEx on Windows and flock elsewhere.
 * The constructor stores the handle only once locked and otherwise closes it before throwing, so
 * the destructor always has a lock to release. The file itself stays on disk.
 */
#include "platform/file_lock.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace rostermark {

#ifdef _WIN32

namespace {
std::string SystemReason(DWORD error) { return std::system_category().message(static_cast<int>(error)); }
}  // namespace

FileLock::FileLock(const std::filesystem::path& file) {
    // Sharing read and write lets other contenders open the file too and wait at the lock instead
    // of failing here.
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw LockError{file, SystemReason(GetLastError())};
    // Tried without waiting, and again after a pause: Wine's lock that waits
    // inside the system once never woke when four threads of one program
    // asked at once.
    for (DWORD pause = 1;; pause = std::min<DWORD>(pause * 2, 50)) {
        OVERLAPPED at{};
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            CloseHandle(handle);
            throw LockError{file, SystemReason(error)};
        }
        // Pauses run 1, 2, 4, 8, 16, 32, then 50 ms each, without a limit on tries.
        Sleep(pause);
    }
    handle_ = handle;
}

FileLock::~FileLock() {
    // Offset 0 and length 1 must match the range locked.
    OVERLAPPED at{};
    UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &at);
    CloseHandle(static_cast<HANDLE>(handle_));
}

#else

FileLock::FileLock(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) throw LockError{file, std::strerror(errno)};
    int locked;
    // A signal can interrupt the wait, which then starts again.
    while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        throw LockError{file, std::strerror(error)};
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    ::close(fd_);  // which lets the lock go
}

#endif

}  // namespace rostermark
