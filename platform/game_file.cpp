#include "platform/game_file.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/error.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

BinaryGameFile::BinaryGameFile(const std::filesystem::path& path) : GameFile(PathText(path)) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw GameError(name(), "cannot open: " + SystemMessage(GetLastError()));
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
        throw GameError(name(), std::string("cannot open: ") + refused);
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
        throw GameError(AtOffset(name(), position()), "read failed: " + SystemMessage(GetLastError()));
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

BinaryGameFile::BinaryGameFile(const std::filesystem::path& path) : GameFile(PathText(path)) {
    // A FIFO would block the open without O_NONBLOCK (a serial line too), and a
    // terminal could become the controlling one without O_NOCTTY.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw GameError(name(), std::string("cannot open: ") + std::strerror(errno));
    struct stat st{};
    const char* refused = nullptr;
    if (::fstat(fd_, &st) != 0)
        refused = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        refused = NotRegular(st.st_mode);
    if (refused != nullptr) {
        ::close(fd_);
        fd_ = -1;
        throw GameError(name(), std::string("cannot open: ") + refused);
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
                            std::string("read failed: ") + std::strerror(errno));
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
        throw GameError(AtOffset(name_, start), "file ends after " + std::to_string(got) +
                                                    " of " + std::to_string(dst.size()) +
                                                    " bytes");
}

namespace {

bool IsLineEnd(char c) {
    // Most bytes of a text are above CR: one comparison for them.
    return static_cast<unsigned char>(c) <= '\r' && (c == '\r' || c == '\n');
}

// A line end or the NUL that ends the text.
bool IsLineStop(char c) {
    return static_cast<unsigned char>(c) <= '\r' && (c == '\r' || c == '\n' || c == '\0');
}

// Calls emit(at, size) for each line of `text` as SplitLines splits it, at
// most `maxLines` of them.
template <class Emit>
void ForEachLine(std::string_view text, std::size_t maxLines, Emit&& emit) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    if (maxLines == 0) return;
    std::size_t count = 0;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!IsLineEnd(c)) {
            ++i;
            continue;
        }
        emit(start, i - start);
        if (++count == maxLines) return;
        ++i;
        if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
        start = i;
    }
    if (start < text.size()) emit(start, text.size() - start);
}

// As many lines as the text can hold at most: one per line end, and one more.
std::size_t MostLines(std::string_view text, std::size_t maxLines) {
    std::size_t ends = 0;
    for (char c : text) ends += static_cast<std::size_t>(c == '\r') + static_cast<std::size_t>(c == '\n');
    return std::min(ends + 1, maxLines);
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view text, std::size_t maxLines) {
    std::vector<std::string_view> lines;
    ForEachLine(text, maxLines,
                [&](std::size_t at, std::size_t size) { lines.push_back(text.substr(at, size)); });
    return lines;
}

TextLines::TextLines(std::string text, std::size_t maxLines) : text_(std::move(text)) {
    lines_.reserve(MostLines(text_, maxLines));
    ForEachLine(text_, maxLines, [&](std::size_t at, std::size_t n) {
        lines_.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(n)});
    });
    count_ = lines_.size();
    // A text that holds far more than its lines (past a NUL, or past the
    // lines kept) keeps only what the lines need.
    const std::size_t used = lines_.empty() ? 0 : lines_.back().at + lines_.back().size;
    if (used < text_.size() / 2) {
        text_.resize(used);
        text_.shrink_to_fit();
    }
}

void TextLines::MarkKept(std::size_t n) {
    const std::size_t word = n / 64;
    // Every line kept before n is below it, and so below a word not yet there.
    while (keptBits_.size() <= word) {
        keptBits_.push_back(0);
        keptBefore_.push_back(static_cast<std::uint32_t>(lines_.size() - 1));
    }
    keptBits_[word] |= std::uint64_t{1} << (n % 64);
}

TextLines TextLines::OneLine(std::string_view line) {
    TextLines one;
    one.text_ = line;
    one.lines_.push_back({0, static_cast<std::uint32_t>(line.size())});
    one.count_ = 1;
    return one;
}

LineSplitter::LineSplitter(std::size_t maxLines, const LineChoice* keep)
    : maxLines_(maxLines), keep_(keep), ended_(maxLines == 0) {
    lines_.chosen_ = keep_ != nullptr;
}

namespace {

// The first byte of `text` from `i` on that is a line end or a NUL, or its
// size. Sixteen bytes at a time where the machine has the instructions for
// it, eight elsewhere: a word with a byte below 0x0E shows where the first
// such byte is, which may be a tab or another control character.
std::size_t NextLineStop(std::string_view text, std::size_t i) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                           _mm_cmpeq_epi8(bytes, nul));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    while (i + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // Byte k of the text as byte k of the word, whatever the machine.
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        const std::uint64_t low = (word - kOnes * 0x0E) & ~word & kHighs;
        if (low == 0) {
            i += 8;
            continue;
        }
        // The lowest flagged byte is the first below 0x0E (only higher ones can be false).
        i += static_cast<std::size_t>(std::countr_zero(low)) / 8;
        if (IsLineStop(text[i])) return i;
        ++i;
    }
    while (i < text.size() && !IsLineStop(text[i])) ++i;
    return i;
}

}  // namespace

void LineSplitter::Add(std::string_view piece) {
    if (ended_ || piece.empty()) return;
    std::size_t i = 0;
    if (afterCr_) {
        afterCr_ = false;
        if (piece[0] == '\n') i = 1;  // the rest of a CR LF
    }
    while (i < piece.size()) {
        const std::size_t stop = NextLineStop(piece, i);
        if (stop == piece.size()) {
            Append(piece.substr(i));  // the line goes on in the next piece
            return;
        }
        const char c = piece[stop];
        if (open_ || Keeps(lines_.count_)) {
            Append(piece.substr(i, stop - i));
            if (c == '\0' || EndLine()) {
                ended_ = true;
                return;
            }
        } else if (c == '\0') {
            // A line not kept, ended by the text's end: counted when it has bytes.
            if (stop > i) Open();
            ended_ = true;
            return;
        } else if (++lines_.count_ == maxLines_) {  // a line not kept: only counted
            ended_ = true;
            return;
        }
        i = stop + 1;
        if (c == '\r') {
            if (i == piece.size()) afterCr_ = true;
            else if (piece[i] == '\n') ++i;
        }
    }
}

TextLines LineSplitter::Finish() {
    if (open_) EndLine();  // a last line without an end
    return std::move(lines_);
}

bool LineSplitter::Keeps(std::size_t line) const {
    return keep_ == nullptr || (line < keep_->size() && (*keep_)[line]);
}

void LineSplitter::Open() {
    open_ = true;
    keepCurrent_ = Keeps(lines_.count_);
    currentAt_ = lines_.text_.size();
}

void LineSplitter::Append(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!open_) Open();
    if (keepCurrent_) lines_.text_.append(bytes);
}

bool LineSplitter::EndLine() {
    if (!open_) Open();
    if (keepCurrent_) {
        lines_.lines_.push_back({static_cast<std::uint32_t>(currentAt_),
                                 static_cast<std::uint32_t>(lines_.text_.size() - currentAt_)});
        if (keep_ != nullptr) lines_.MarkKept(lines_.count_);
    }
    open_ = false;
    return ++lines_.count_ == maxLines_;
}

namespace {

[[noreturn]] void TooLarge(const GameFile& file, const std::string& what,
                           std::uint64_t maxBytes) {
    throw GameError(file.name(), what + " the " + std::to_string(maxBytes) +
                                     " bytes a game text file may have");
}

void CheckSize(const GameFile& file, std::uint64_t maxBytes) {
    if (file.size() > maxBytes)
        TooLarge(file, "is " + std::to_string(file.size()) + " bytes, more than", maxBytes);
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
        if (used > maxBytes) TooLarge(file, "holds more than", maxBytes);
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
        if (read > maxBytes) TooLarge(file, "holds more than", maxBytes);
        lines.Add(std::string_view(reinterpret_cast<const char*>(chunk), got));
        if (got < want) break;  // the end of the file
    }
    return lines.Finish();
}

std::optional<std::string> ReadFirstLine(GameFile& file, std::uint64_t maxBytes) {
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

TextLines LoadLines(const std::filesystem::path& path, std::size_t maxLines) {
    BinaryGameFile file(path);
    return ReadLines(file, maxLines);
}

std::optional<std::string> LoadFirstLine(const std::filesystem::path& path) {
    BinaryGameFile file(path);
    return ReadFirstLine(file);
}

}  // namespace rostermark
