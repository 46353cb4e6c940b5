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

namespace {
std::string SystemMessage(DWORD code) {
    char buffer[256] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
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
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(h, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(h);
        throw GameError(name_, "cannot open: is a folder");
    }
    handle_ = h;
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

BinaryGameFile::BinaryGameFile(const std::filesystem::path& path) : name_(PathText(path)) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw GameError(name_, std::string("cannot open: ") + std::strerror(errno));
    struct stat st{};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        throw GameError(name_, "cannot open: not a regular file");
    }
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

std::vector<std::string> SplitLines(std::string_view text) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            ++i;
            if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> LoadLines(const std::filesystem::path& path) {
    BinaryGameFile file(path);
    std::string text;
    std::uint8_t chunk[1 << 16];
    for (;;) {
        std::size_t n = file.ReadAtMost(chunk);
        text.append(reinterpret_cast<const char*>(chunk), n);
        if (n < sizeof chunk) break;
    }
    return SplitLines(text);
}

}  // namespace rostermark
