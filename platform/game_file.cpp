#include "platform/game_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.hpp"
#include "platform/utf8.hpp"
#include "platform/translation.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rostermark {

namespace {

// The same words on every system, so that a player reads the same detail.
constexpr const char* kIsAFolder = TrMark("is a folder, not a regular file");

}  // namespace

std::string PathText(const std::filesystem::path& path) {
    auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

#ifdef _WIN32

std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(WideFromUtf8(text));
}

namespace {

// The system's text for an error code, in UTF-8 like every detail.
std::string SystemMessage(DWORD code) {
    wchar_t buffer[256] = {};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, buffer, 256, nullptr);
    std::string text = Utf8FromWide(std::wstring_view(buffer, n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "system error " + std::to_string(code) : text;
}

}  // namespace

BinaryGameFile::BinaryGameFile(const std::filesystem::path& path) : GameFile(PathText(path)) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A folder cannot be opened as a file: Windows says only "Access is denied".
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            throw GameError(name(), Said{TrMark("cannot open: {reason}"), {{"reason", kIsAFolder}}});
        throw GameError(name(), Said{TrMark("cannot open: {reason}"), {{"reason", SystemMessage(error)}}});
    }
    const char* refused = nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
        if (GetFileInformationByHandle(h, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            refused = kIsAFolder;
        else if (!GetFileSizeEx(h, &size))
            refused = TrMark("its size is unknown");
        break;
    case FILE_TYPE_CHAR: refused = TrMark("is a device, not a disk file"); break;
    case FILE_TYPE_PIPE: refused = TrMark("is a pipe, not a disk file"); break;
    default: refused = TrMark("not a disk file"); break;
    }
    if (refused != nullptr) {
        CloseHandle(h);
        throw GameError(name(), Said{TrMark("cannot open: {reason}"), {{"reason", refused}}});
    }
    handle_ = h;
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

BinaryGameFile::~BinaryGameFile() {
    if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

std::size_t BinaryGameFile::ReadSome(std::uint8_t* dst, std::size_t count) {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(handle_), dst, want, &got, nullptr))
        throw GameError(AtOffset(name(), position()),
                        Said{TrMark("read failed: {reason}"), {{"reason", SystemMessage(GetLastError())}}});
    return got;
}

#else

std::filesystem::path PathFromText(std::string_view text) { return std::filesystem::path(text); }

namespace {

const char* NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return kIsAFolder;
    if (S_ISFIFO(mode)) return TrMark("is a named pipe, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return TrMark("is a device, not a regular file");
    if (S_ISSOCK(mode)) return TrMark("is a socket, not a regular file");
    return TrMark("not a regular file");
}

}  // namespace

BinaryGameFile::BinaryGameFile(const std::filesystem::path& path) : GameFile(PathText(path)) {
    // A FIFO would block the open without O_NONBLOCK (a serial line too), and a
    // terminal could become the controlling one without O_NOCTTY.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw GameError(name(), Said{TrMark("cannot open: {reason}"), {{"reason", std::strerror(errno)}}});
    struct stat st{};
    const char* refused = nullptr;
    if (::fstat(fd_, &st) != 0)
        refused = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        refused = NotRegular(st.st_mode);
    if (refused != nullptr) {
        ::close(fd_);
        fd_ = -1;
        throw GameError(name(), Said{TrMark("cannot open: {reason}"), {{"reason", refused}}});
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

BinaryGameFile::~BinaryGameFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t BinaryGameFile::ReadSome(std::uint8_t* dst, std::size_t count) {
    for (;;) {
        ssize_t n = ::read(fd_, dst, count);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw GameError(AtOffset(name(), position()),
                            Said{TrMark("read failed: {reason}"), {{"reason", std::strerror(errno)}}});
    }
}

#endif

MemoryGameFile::MemoryGameFile(std::string name, std::span<const std::uint8_t> bytes)
    : GameFile(std::move(name)), bytes_(bytes) {
    size_ = bytes.size();
}

std::size_t MemoryGameFile::ReadSome(std::uint8_t* dst, std::size_t count) {
    const std::size_t at = std::min<std::size_t>(position(), bytes_.size());
    const std::size_t n = std::min(count, bytes_.size() - at);
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), n, dst);
    return n;
}

std::size_t GameFile::ReadAtMost(std::span<std::uint8_t> dst) {
    std::size_t done = 0;
    while (done < dst.size()) {
        std::size_t n = ReadSome(dst.data() + done, dst.size() - done);
        if (n == 0) break;
        done += n;
        position_ += n;
    }
    return done;
}

void GameFile::ReadExact(std::span<std::uint8_t> dst) {
    std::size_t start = position_;
    std::size_t got = ReadAtMost(dst);
    if (got < dst.size())
        throw GameError(AtOffset(name_, start),
                        Said{TrMark("file ends after {got} of {wanted} bytes"),
                             {{"got", std::to_string(got)}, {"wanted", std::to_string(dst.size())}}});
}

namespace {

// What a text file too large to read says: `what` names its size as {size},
// the most as {most}.
constexpr const char* kHoldsMore = TrMark("holds more than the {most} bytes a game text file may have");

[[noreturn]] void TooLarge(const GameFile& file, const char* what, std::uint64_t maxBytes) {
    throw GameError(file.name(),
                    Said{what, {{"size", std::to_string(file.size())}, {"most", std::to_string(maxBytes)}}});
}

void CheckSize(const GameFile& file, std::uint64_t maxBytes) {
    if (file.size() > maxBytes)
        TooLarge(file, TrMark("is {size} bytes, more than the {most} bytes a game text file may have"), maxBytes);
}

// The whole text at once, in one buffer of the file's size, split in place.
TextLines ReadWholeLines(GameFile& file, std::size_t maxLines, std::uint64_t maxBytes) {
    // Room for what the size at opening says is left, and one byte more: the
    // reading stops at the first read that does not fill the buffer, and a
    // file that grew meanwhile is read on, never more than one byte past the
    // bound (that byte tells a file that grew past it from one that fits).
    const std::uint64_t left = file.size() > file.position() ? file.size() - file.position() : 0;
    std::string text(static_cast<std::size_t>(left + 1), '\0');
    std::size_t used = 0;
    for (;;) {
        const std::size_t got = file.ReadAtMost(
            std::span(reinterpret_cast<std::uint8_t*>(text.data()) + used, text.size() - used));
        used += got;
        if (used > maxBytes) TooLarge(file, kHoldsMore, maxBytes);
        if (used < text.size()) break;  // the end of the file
        text.resize(static_cast<std::size_t>(
            std::min<std::uint64_t>(std::uint64_t{text.size()} * 2, maxBytes + 1)));
    }
    text.resize(used);
    return TextLines(std::move(text), maxLines);
}

}  // namespace

TextLines ReadLines(GameFile& file, std::size_t maxLines, std::uint64_t maxBytes,
                    const LineChoice* keep) {
    CheckSize(file, maxBytes);
    if (keep == nullptr) return ReadWholeLines(file, maxLines, maxBytes);
    // Through one buffer, read to the end whatever is kept, so that the bound
    // holds as it does for a whole reading.
    LineSplitter lines(maxLines, keep);
    // 16 KiB: a larger buffer saves a few reads of the largest list but
    // costs more fresh pages than they do.
    std::uint8_t chunk[16 * 1024];
    std::uint64_t read = 0;
    for (;;) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, maxBytes + 1 - read));
        const std::size_t got = file.ReadAtMost(std::span(chunk, want));
        read += got;
        if (read > maxBytes) TooLarge(file, kHoldsMore, maxBytes);
        lines.Add(std::string_view(reinterpret_cast<const char*>(chunk), got));
        if (got < want) break;  // the end of the file
    }
    return lines.Finish();
}

std::optional<std::string> ReadFirstLine(GameFile& file, std::uint64_t maxBytes) {
    CheckSize(file, maxBytes);
    LineSplitter line0(1);
    std::uint8_t chunk[4096];  // a title line fits many times over
    std::uint64_t read = 0;
    for (;;) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, maxBytes + 1 - read));
        const std::size_t got = file.ReadAtMost(std::span(chunk, want));
        read += got;
        line0.Add(std::string_view(reinterpret_cast<const char*>(chunk), got));
        if (line0.done()) break;
        if (read > maxBytes) TooLarge(file, kHoldsMore, maxBytes);
        if (got < want) break;  // the end of the file
    }
    const TextLines lines = line0.Finish();
    if (lines.empty()) return std::nullopt;
    return std::string(lines[0]);
}

}  // namespace rostermark
