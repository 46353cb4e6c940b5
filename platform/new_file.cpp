/*
 * Puts bytes on the disk in two steps, so that the final name never stands for a half-written
 * file. Both public functions take a name from TemporaryBeside, fill that file through WriteWhole
 * and then part ways: NameIfFree refuses a name already taken, NameOver takes it over. The helpers
 * report failure as false with a text in `why`, which the public functions raise through
 * CannotWrite once the temporary file is removed. Windows and POSIX have their own helpers under
 * one contract, and the counter of temporary names is the only state shared between calls.
 */
#include "platform/new_file.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/translation.hpp"

#ifdef _WIN32
#include <windows.h>
// The system names its own ReplaceFileW so; ours keeps its name for every caller.
#undef ReplaceFile
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rostermark {

namespace {

// A name beside `path` that no other writer of this process or another picks.
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    // Atomic, so that two threads writing the same path draw different numbers; the process id
    // keeps two programs apart. Process 4120 first writes roster.txt as roster.txt.writing-4120-0.
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const long process = static_cast<long>(::getpid());
#endif
    // Extending the full path keeps the temporary file in the target's folder, since a hard link
    // or a plain rename cannot cross file systems.
    std::filesystem::path temporary = path;
    temporary += ".writing-" + std::to_string(process) + "-" + std::to_string(counter++);
    return temporary;
}

[[noreturn]] void CannotWrite(const std::filesystem::path& path, const std::string& why) {
    throw GameError(PathText(path), Said{TrMark("cannot write: {reason}"), {{"reason", why}}});
}

#ifdef _WIN32

// Reads the calling thread's last error, so call it before another system call can overwrite that.
// The line end and full stop of the system's message are cut, as the text goes inside a longer
// one.
std::string LastError() {
    wchar_t buffer[256] = {};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                   GetLastError(), 0, buffer, 256, nullptr);
    std::string text = PathText(std::filesystem::path(std::wstring(buffer, n)));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) text.pop_back();
    return text;
}

// Writes the temporary file; false with the reason in `why` when it fails.
bool WriteWhole(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& why) {
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = LastError();
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so large data goes out in steps of at most 1 GiB: 2.5
        // GiB takes three.
        const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        ok = WriteFile(h, bytes.data() + done, want, &written, nullptr) != 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(h) != 0;
    // Taken before CloseHandle, which may set an error of its own.
    if (!ok) why = LastError();
    CloseHandle(h);
    return ok;
}

bool NameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    why = LastError();
    return false;
}

// Gives `from` the name `to` unless that exists; false then.
bool NameIfFree(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    const DWORD error = GetLastError();
    // A taken name leaves `why` empty, which is how WriteNewFile tells it from a real failure.
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) why = LastError();
    return false;
}

#else

bool WriteWhole(const std::filesystem::path& file, std::span<const std::uint8_t> bytes, std::string& why) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and would loop for ever, so it counts as an I/O error.
        if (n <= 0) {
            why = std::strerror(n < 0 ? errno : EIO);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

bool NameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    why = std::strerror(errno);
    return false;
}

// A second name that fails when it exists: the file is never replaced.
bool NameIfFree(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) {
    // rename would silently replace an existing file; link fails with EEXIST instead, in one step.
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EEXIST) why = std::strerror(errno);
    return false;
}

#endif

}  // namespace

bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) CannotWrite(path.parent_path(), ec.message());
    // Only spares the writing: another program may still create the name after this, and
    // NameIfFree decides then. symlink_status makes a dangling link count as existing too.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;
    const std::filesystem::path temporary = TemporaryBeside(path);
    std::string why;
    if (!WriteWhole(temporary, bytes, why)) {
        std::filesystem::remove(temporary, ec);
        CannotWrite(path, why);
    }
    const bool named = NameIfFree(temporary, path, why);
    std::filesystem::remove(temporary, ec);  // after a link its other name; after a failure the copy
    if (!why.empty()) CannotWrite(path, why);
    return named;
}

void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path temporary = TemporaryBeside(path);
    std::string why;
    std::error_code ec;
    // The order matters: the old file is touched only once the new bytes are whole, so a failed
    // write leaves it as it was. A missing folder is not made here.
    if (!WriteWhole(temporary, bytes, why) || !NameOver(temporary, path, why)) {
        std::filesystem::remove(temporary, ec);
        CannotWrite(path, why);
    }
}

}  // namespace rostermark
