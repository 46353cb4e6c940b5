#include "platform/game_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rostermark {

std::string PathText(const std::filesystem::path& path) {
    auto u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

#ifdef _WIN32

std::filesystem::path PathFromText(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return std::filesystem::path(wide);
}

namespace {

// The system's text for an error code, in UTF-8 like every detail.
std::string SystemMessage(DWORD code) {
    wchar_t buffer[256] = {};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, buffer, 256, nullptr);
    std::string text = PathText(std::filesystem::path(std::wstring(buffer, n)));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text.empty() ? "system error " + std::to_string(code) : text;
}

}  // namespace

BinaryGameFile::BinaryGameFile(const std::filesystem::path& path) : name_(PathText(path)) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw GameError(name_, "cannot open: " + SystemMessage(GetLastError()));
    const char* refused = nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
        if (GetFileInformationByHandle(h, &info) &&
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            refused = "is a folder";
        else if (!GetFileSizeEx(h, &size))
            refused = "its size is unknown";
        break;
    case FILE_TYPE_CHAR: refused = "is a device, not a disk file"; break;
    case FILE_TYPE_PIPE: refused = "is a pipe, not a disk file"; break;
    default: refused = "not a disk file"; break;
    }
    if (refused != nullptr) {
        CloseHandle(h);
        throw GameError(name_, std::string("cannot open: ") + refused);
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
        throw GameError(AtOffset(name_, position_), "read failed: " + SystemMessage(GetLastError()));
    return got;
}

#else

std::filesystem::path PathFromText(std::string_view text) { return std::filesystem::path(text); }

namespace {

const char* NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a regular file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "not a regular file";
}

}  // namespace

BinaryGameFile::BinaryGameFile(const std::filesystem::path& path) : name_(PathText(path)) {
    // A FIFO would block the open without O_NONBLOCK (a serial line too), and a
    // terminal could become the controlling one without O_NOCTTY.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw GameError(name_, std::string("cannot open: ") + std::strerror(errno));
    struct stat st{};
    const char* refused = nullptr;
    if (::fstat(fd_, &st) != 0)
        refused = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        refused = NotRegular(st.st_mode);
    if (refused != nullptr) {
        ::close(fd_);
        fd_ = -1;
        throw GameError(name_, std::string("cannot open: ") + refused);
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
            throw GameError(AtOffset(name_, position_),
                            std::string("read failed: ") + std::strerror(errno));
    }
}

#endif

std::size_t BinaryGameFile::ReadAtMost(std::span<std::uint8_t> dst) {
    std::size_t done = 0;
    while (done < dst.size()) {
        std::size_t n = ReadSome(dst.data() + done, dst.size() - done);
        if (n == 0) break;
        done += n;
        position_ += n;
    }
    return done;
}

void BinaryGameFile::ReadExact(std::span<std::uint8_t> dst) {
    std::size_t start = position_;
    std::size_t got = ReadAtMost(dst);
    if (got < dst.size())
        throw GameError(AtOffset(name_, start), "file ends after " + std::to_string(got) +
                                                    " of " + std::to_string(dst.size()) +
                                                    " bytes");
}

std::vector<std::string> SplitLines(std::string_view text, std::size_t maxLines) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::vector<std::string> lines;
    if (maxLines == 0) return lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (lines.size() == maxLines) return lines;
            ++i;
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size() && lines.size() < maxLines) lines.emplace_back(text.substr(start));
    return lines;
}

namespace {

[[noreturn]] void TooLarge(const BinaryGameFile& file, const std::string& what,
                           std::uint64_t maxBytes) {
    throw GameError(file.name(), what + " the " + std::to_string(maxBytes) +
                                     " bytes a game text file may have");
}

void CheckSize(const BinaryGameFile& file, std::uint64_t maxBytes) {
    if (file.size() > maxBytes)
        TooLarge(file, "is " + std::to_string(file.size()) + " bytes, more than", maxBytes);
}

}  // namespace

std::vector<std::string> ReadLines(BinaryGameFile& file, std::size_t maxLines,
                                   std::uint64_t maxBytes) {
    CheckSize(file, maxBytes);
    std::string text;
    std::uint8_t chunk[1 << 16];
    for (;;) {
        // Never more than one byte past the bound: that byte tells a file
        // that grew from one that fits.
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, maxBytes + 1 - text.size()));
        const std::size_t got = file.ReadAtMost(std::span(chunk, want));
        text.append(reinterpret_cast<const char*>(chunk), got);
        if (text.size() > maxBytes) TooLarge(file, "holds more than", maxBytes);
        if (got < want) break;  // the end of the file
    }
    return SplitLines(text, maxLines);
}

std::optional<std::string> ReadFirstLine(BinaryGameFile& file, std::uint64_t maxBytes) {
    CheckSize(file, maxBytes);
    constexpr std::string_view kEnds("\r\n\0", 3);
    std::uint8_t chunk[4096];  // a title line fits many times over
    std::string line;
    std::uint64_t read = 0;
    for (;;) {
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, maxBytes + 1 - read));
        const std::size_t got = file.ReadAtMost(std::span(chunk, want));
        read += got;
        const std::string_view part(reinterpret_cast<const char*>(chunk), got);
        const std::size_t end = part.find_first_of(kEnds);
        if (end != std::string_view::npos) {
            if (line.empty() && end == 0 && part[0] == '\0') return std::nullopt;
            line.append(part.substr(0, end));
            return line;
        }
        line.append(part);
        if (read > maxBytes) TooLarge(file, "holds more than", maxBytes);
        if (got < want) break;  // the end of the file
    }
    if (line.empty()) return std::nullopt;
    return line;
}

std::vector<std::string> LoadLines(const std::filesystem::path& path, std::size_t maxLines) {
    BinaryGameFile file(path);
    return ReadLines(file, maxLines);
}

std::optional<std::string> LoadFirstLine(const std::filesystem::path& path) {
    BinaryGameFile file(path);
    return ReadFirstLine(file);
}

}  // namespace rostermark
