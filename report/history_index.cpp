/*
 * Keeps saved-game history points on disk and in memory, so that a later reading need not decode
 * snapshots whose bytes it already knows, and stores finished pages in files of their own. A
 * reading calls Through, then Begin, then Find or Add for its snapshots and KnownRun or RunFound
 * for its run, and closes with End, which writes the index when that is worth it. `Out` and `In`
 * define the byte layout of both kinds of file, and ReplaceWhole puts either in place. Entries,
 * run and counters are shared under one mutex. A file that fails its length, hash or range checks
 * is not used.
 */
#include "report/history_index.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <functional>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "gamedata/game_files.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/error.hpp"
#include "platform/file_lock.hpp"
#include "platform/game_file.hpp"
#include "platform/parallel.hpp"
#include "platform/paths.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rostermark {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[8] = {'R', 'M', 'H', 'I', 'N', 'D', 'E', 'X'};
// A kept page starts with a name and version of the same sizes, and DecodeKeptPage counts with
// this constant too, so changing it moves the fields of both files.
constexpr std::size_t kHeadSize = 8 + 4;  // the name, the version
constexpr std::size_t kTailSize = 8 + 8;  // the body's length, its hash

// Taken from the steady clock, so a reading has meaning only as a difference from another one, as
// Add uses it to pace the progress reports.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Appends the fields of the file layout.
class Out {
public:
    void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    // Lowest byte first on every platform: 300 in two bytes is 2C 01. Bits above `size` bytes are
    // dropped without an error, so the caller must know that the value fits.
    void Fixed(std::uint64_t v, int size) {
        for (int k = 0; k < size; ++k) U8(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    // Seven bits to a byte, lowest first, the top bit set while more follow: 300 becomes AC 02,
    // and anything below 128 is one byte. The cast in the loop cuts off the bits that the next
    // rounds write.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    // The sign is folded into the lowest bit, so that small negative numbers stay short: 0, -1, 1,
    // -2 are written as 0, 1, 2, 3.
    void Signed(std::int64_t v) { Var((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void Text(std::string_view text) {
        Var(text.size());
        bytes_.append(text);
    }
    // Takes 32 bytes; the least sizes that Load and DecodeKeptPage give to Count include that
    // number.
    void Stamp(const DiskStamp& s) {
        Fixed(s.size, 8);
        Fixed(s.modified, 8);
        Fixed(s.device, 8);
        Fixed(s.identity, 8);
    }
    // Given by reference so that callers can reserve room, empty the buffer between pieces, or
    // move the finished bytes out.
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
};

// Reads them back, refusing anything past the end or out of its range.
class In {
public:
    // Holds a view and owns nothing: what Text and Bytes return points into the same bytes and
    // lives no longer than they do.
    explicit In(std::string_view bytes) : rest_(bytes) {}

    std::uint8_t U8() { return static_cast<std::uint8_t>(Take(1)[0]); }
    std::uint64_t Fixed(int size) {
        const std::string_view b = Take(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        // The cast to an unsigned byte comes before the widening; a plain char from 0x80 up may be
        // negative and would fill the upper bits with ones.
        for (int k = 0; k < size; ++k) v |= std::uint64_t{static_cast<std::uint8_t>(b[k])} << (8 * k);
        return v;
    }
    // Throws IndexError for a value above `max`, so a caller that passes a bound can cast the
    // result or use it as an index without a check of its own.
    std::uint64_t Var(std::uint64_t max = std::numeric_limits<std::uint64_t>::max()) {
        // Most numbers take one byte.
        if (!rest_.empty() && static_cast<std::uint8_t>(rest_[0]) < 0x80) {
            const std::uint64_t v = static_cast<std::uint8_t>(rest_[0]);
            if (v > max) throw IndexError("a number out of its range");
            rest_.remove_prefix(1);
            return v;
        }
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 63) throw IndexError("a number runs too long");
            const std::uint8_t b = U8();
            const std::uint64_t part = std::uint64_t{b & 0x7Fu};
            // The tenth byte starts at bit 63 and has room for a single bit; a larger part would
            // be shifted out and lost, and a damaged number would read as a smaller one.
            if (shift == 63 && part > 1) throw IndexError("a number runs too long");
            v |= part << shift;
            if ((b & 0x80) == 0) break;
        }
        if (v > max) throw IndexError("a number out of its range");
        return v;
    }
    // Undoes the folding of Out::Signed: 3 gives 1 ^ -1, which is -2. The bounds are inclusive.
    std::int64_t Signed(std::int64_t min, std::int64_t max) {
        const std::uint64_t z = Var();
        const std::int64_t v = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
        if (v < min || v > max) throw IndexError("a number out of its range");
        return v;
    }
    int Int() {
        return static_cast<int>(Signed(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
    // The bound is taken before the length itself is consumed, so it can be slightly too wide, and
    // Take checks again. With the bytes 03 61 62 left, the length 3 passes the bound of 3, then
    // Take finds only two bytes and throws.
    std::string_view Text() { return Take(Var(rest_.size())); }
    std::string_view Bytes(std::size_t n) { return Take(n); }
    DiskStamp Stamp() {
        DiskStamp s;
        s.size = Fixed(8);
        s.modified = Fixed(8);
        s.device = Fixed(8);
        s.identity = Fixed(8);
        return s;
    }
    // A count of items that take at least `each` bytes.
    std::size_t Count(std::size_t each) { return static_cast<std::size_t>(Var(rest_.size() / each)); }
    bool empty() const { return rest_.empty(); }

private:
    // Apart from the one-byte shortcut in Var, everything read goes through here, so this one
    // comparison keeps the reader within its bytes. Nothing is consumed when it throws.
    std::string_view Take(std::size_t n) {
        if (n > rest_.size()) throw IndexError("cut off");
        const std::string_view b = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return b;
    }

    std::string_view rest_;
};

// The path a game folder's lookup finds for what was seen, as GameFolder
// finds it; empty for what no lookup asks.
fs::path FoundPath(const fs::path& dir, const HistoryIndex::GameFileSeen& seen) {
    const std::vector<std::string>& c = seen.components;
    const std::string_view other = seen.otherSpelling;
    // FindGameFile is given a braced list, whose length is fixed where it is written, so each
    // number of components needs a case. Paths of none or more than three give an empty path,
    // which StillSo counts as changed.
    switch (c.size()) {
    case 1:
        return other.empty() ? FindGameFile(dir, {c[0]}) : FindGameFile(dir, {c[0]}, other);
    case 2:
        return other.empty() ? FindGameFile(dir, {c[0], c[1]}) : FindGameFile(dir, {c[0], c[1]}, other);
    case 3:
        return other.empty() ? FindGameFile(dir, {c[0], c[1], c[2]}) : FindGameFile(dir, {c[0], c[1], c[2]}, other);
    default:
        return {};
    }
}

// Both the path found and its stamp must agree. The stamps are compared as optionals, so a file
// that could not be stamped when it was seen still agrees as long as it cannot be stamped now.
bool StillSo(const fs::path& dir, const HistoryIndex::GameFileSeen& seen) {
    const fs::path found = FoundPath(dir, seen);
    if (found.empty()) return false;
    return PathText(found) == seen.found && DiskStampOf(found) == seen.stamp;
}

constexpr std::uint64_t kNoText = 0;
constexpr std::size_t kMatchSize = 5;  // u16 earlier, u16 later, u8 rule
constexpr std::size_t kNewPointsWorthWriting = 8;

// A file that must not exist yet (never made through a link), written in
// pieces; removed again when it is not closed whole.
class FreshFile {
public:
    explicit FreshFile(fs::path file) : file_(std::move(file)) {
#ifdef _WIN32
        // CREATE_NEW fails when the name is taken, and a share mode of 0 keeps others from opening
        // the file while it is being written.
        handle_ = CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) throw IndexError("cannot write " + PathText(file_));
#else
        // O_EXCL with O_CREAT refuses a name that exists, a link included, and mode 0600 leaves
        // the file to its owner alone. When this throws, the destructor does not run, so a file
        // that was already there is not removed.
        fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ < 0) throw IndexError("cannot write " + PathText(file_) + ": " + std::strerror(errno));
#endif
    }
    ~FreshFile() {
        // After an explicit Close this only returns the earlier result, so a file closed whole
        // stays and one with a failed write is removed.
        if (!Close()) {
            std::error_code ec;
            fs::remove(file_, ec);
        }
    }
    FreshFile(const FreshFile&) = delete;
    FreshFile& operator=(const FreshFile&) = delete;

    // The system may take fewer bytes than it is offered, so the loop goes on with the rest. A
    // write of zero bytes counts as a failure, since it would otherwise repeat without end.
    void Write(std::string_view bytes) {
        while (!bytes.empty()) {
#ifdef _WIN32
            DWORD wrote = 0;
            // WriteFile takes a 32-bit count, so a larger piece goes out in chunks of at most 1
            // GiB.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            if (!WriteFile(handle_, bytes.data(), chunk, &wrote, nullptr) || wrote == 0) Fail();
#else
            const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) Fail();
#endif
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
        }
    }
    // True when every byte was written and the file closed.
    bool Close() {
        // A second call must not close the handle again: the system may have given the same number
        // to another file by then.
        if (closed_) return whole_;
        closed_ = true;
#ifdef _WIN32
        whole_ = CloseHandle(handle_) != 0 && whole_;
#else
        // The close comes first in the condition, so it runs even after a failed write; an error
        // it reports makes the file count as not whole.
        whole_ = ::close(fd_) == 0 && whole_;
#endif
        return whole_;
    }

private:
    [[noreturn]] void Fail() {
        whole_ = false;
        throw IndexError("cannot write " + PathText(file_));
    }

    fs::path file_;
    bool closed_ = false, whole_ = true;
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

// Writes `file` whole: `write` fills a new file beside it, which is renamed
// into place, under the writers' lock `lockFile`. Not flushed to the disk: a
// file cut off by a crash is refused by its length and hash, and made again.
void ReplaceWhole(const fs::path& file, const fs::path& lockFile, const std::function<void(FreshFile&)>& write) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Held until the function returns, so two writers using the same lock file cannot both work on
    // the one ".writing" name.
    std::optional<FileLock> lock;
    try {
        lock.emplace(lockFile);
    } catch (const LockError& e) {
        throw IndexError("cannot lock " + PathText(lockFile) + ": " + e.reason);
    }
    // Not flushed to the disk: a file cut off by a crash is refused by its
    // length and hash, and made again.
    fs::path temporary = file;
    temporary += ".writing";
    // A leftover from a writer that was stopped would make the exclusive creation below fail.
    // Removing it is for the holder of the lock only, as it could otherwise be another writer's
    // file.
    fs::remove(temporary, ec);
    {
        FreshFile out(temporary);
        write(out);
        // Closed here and not left to the destructor, which cannot report an error. The file must
        // be closed before the rename, as Windows refuses to rename one held open without sharing.
        if (!out.Close()) throw IndexError("cannot write " + PathText(temporary));
    }
    // Both names are in the same folder, so this replaces the old file in one step: a reader finds
    // the old content or the new, not a mixture.
    fs::rename(temporary, file, ec);
    if (ec) {
        fs::remove(temporary, ec);
        throw IndexError("cannot name " + PathText(file));
    }
}

}  // namespace

// How the bytes are split between calls does not change the result. Five bytes and then seven:
// three of the seven complete the first word, and the other four wait in `tail_` for the next call
// or for Finish.
void Digest::Add(std::span<const std::uint8_t> bytes) {
    size_ += bytes.size();
    std::size_t at = 0;
    while (pending_ > 0 && at < bytes.size()) {
        tail_[pending_++] = bytes[at++];
        if (pending_ == 8) {
            Word(tail_.data());
            pending_ = 0;
        }
    }
    for (; at + 8 <= bytes.size(); at += 8) Word(bytes.data() + at);
    for (; at < bytes.size(); ++at) tail_[pending_++] = bytes[at];
}

// The word is taken lowest byte first on either kind of machine, so a hash stored in a file can be
// checked on another one. The product wraps around at 64 bits, which unsigned arithmetic defines.
void Digest::Word(const std::uint8_t* p) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, p, 8);
    } else {
        for (int k = 0; k < 8; ++k) word |= std::uint64_t{p[k]} << (8 * k);
    }
    hash_ = (hash_ ^ word) * 0xFF51AFD7ED558CCDu;
    hash_ ^= hash_ >> 32;
}

// Changes no member, so more bytes can be added afterwards. The bytes still waiting are mixed in
// one at a time, then the total length.
std::uint64_t Digest::Finish() const {
    std::uint64_t hash = hash_;
    for (std::size_t k = 0; k < pending_; ++k) hash = (hash ^ tail_[k]) * 0x100000001B3u;
    hash ^= size_;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53u;
    return hash ^ (hash >> 33);
}

std::uint64_t ContentDigest(std::span<const std::uint8_t> bytes) {
    Digest digest;
    digest.Add(bytes);
    return digest.Finish();
}

// Empty for what is missing, cannot be asked about, or is no regular file. Callers compare stamps
// for equality only, as the modified time counts from a different start on each platform.
std::optional<DiskStamp> DiskStampOf(const fs::path& file) {
#ifdef _WIN32
    // An access of 0 asks only for the file's attributes, and sharing everything lets other
    // programs go on reading, writing or deleting it.
    HANDLE h = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool told = GetFileInformationByHandle(h, &info) != 0;
    CloseHandle(h);
    if (!told || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    DiskStamp s;
    s.size = std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    // Windows counts file times in steps of 100 nanoseconds; the factor makes them nanoseconds, as
    // in the other branch.
    s.modified = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32 | info.ftLastWriteTime.dwLowDateTime) * 100;
    s.device = info.dwVolumeSerialNumber;
    s.identity = std::uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    return s;
#else
    struct stat st{};
    // `stat` follows links, so the stamp is that of the file a link leads to.
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    DiskStamp s;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.identity = static_cast<std::uint64_t>(st.st_ino);
    return s;
#endif
}

// A point: its texts once each, then where it stands, then its units.
//   varint texts, each a text
//   text campaign file, varint scenario index, text scenario title,
//   signed turn, prestige, army value, 8 kills, 8 losses, 4 varint tallies
//   varint units, each: varint slot, 6 text numbers (0: none, else the
//     text's place + 1) for class header, equipment, own name, transport,
//     ability, nation; signed class, bars, experience, strength, kills;
//     u8 mark; varint equipment id, transport id; 8 bytes kill counters
std::string EncodePoint(const HistoryPoint& point) {
    // The units first, into a list of their own, their texts numbered as
    // they come; then the texts, the standing and that list.
    std::unordered_map<std::string_view, std::uint64_t> numbers;
    numbers.reserve(point.units.size() * 2);
    // The list and the map hold views that are used after the loop's `u` is gone, so the texts
    // they point to must belong to the point and not to the unpacked unit.
    std::vector<std::string_view> texts;
    const auto number = [&](std::optional<std::string_view> text) -> std::uint64_t {
        if (!text) return kNoText;
        // The number is the text's place plus one, since 0 stands for no text. With two units of
        // the same nation, the second finds the number of the first and adds nothing to the list.
        const auto [at, added] = numbers.try_emplace(*text, texts.size() + 1);
        if (added) texts.push_back(*text);
        return at->second;
    };
    Out units;
    units.bytes().reserve(point.units.size() * 32 + 16);
    units.Var(point.units.size());
    for (const PointUnit& packed : point.units) {
        const RosterUnit u = packed.Unit(*point.unitTexts);
        units.Var(u.slot);
        // The order of these six is part of the layout: DecodePoint takes the first two as class
        // header and equipment and refuses a unit that lacks either.
        for (const std::optional<std::string_view>& t :
             {std::optional<std::string_view>(u.classHeader), std::optional<std::string_view>(u.equipment), u.ownName,
              u.transport, u.ability, u.nation})
            units.Var(number(t));
        for (int n : {u.unitClass, u.bars, u.experience, u.strength, u.kills}) units.Signed(n);
        units.U8(static_cast<std::uint8_t>(u.mark));
        units.Var(u.equipmentId);
        units.Var(u.transportId);
        for (std::uint8_t c : u.killCounters) units.U8(c);
    }

    Out out;
    std::size_t textBytes = 0;
    for (std::string_view t : texts) textBytes += t.size() + 2;
    out.bytes().reserve(textBytes + units.bytes().size() + 256);
    out.Var(texts.size());
    for (std::string_view t : texts) out.Text(t);
    const Standing& s = point.standing;
    out.Text(s.campaignFile);
    out.Var(s.scenarioIndex);
    out.Text(s.scenarioTitle);
    out.Signed(s.turn);
    out.Signed(s.prestige);
    out.Signed(s.armyValue);
    for (std::int32_t k : s.kills) out.Signed(k);
    for (std::int32_t l : s.losses) out.Signed(l);
    for (std::uint16_t t : {s.tally.bv, s.tally.v, s.tally.tv, s.tally.l}) out.Var(t);
    // The units were encoded first because only that settles the numbers of the texts, but they
    // are written last, so that a reader knows every text before a unit refers to it.
    out.bytes().append(units.bytes());
    return std::move(out.bytes());
}

HistoryPoint DecodePoint(std::string_view bytes, const std::string& source,
                         std::shared_ptr<const CampaignImage> campaign) {
    In in(bytes);
    // The point's texts are kept in a store of its own and numbered as they
    // come; its units are packed as they are read, no roster made.
    auto store = std::make_shared<TextStore>();
    auto texts = std::make_shared<PointTexts>();
    // A text takes at least its length byte, so a count above the bytes left is refused here,
    // before any memory is set aside for it.
    const std::size_t count = in.Count(1);
    if (count > PointTexts::kMost) throw IndexError("too many texts");
    texts->Reserve(count);
    // Kept for each thread, so decoding many points does not allocate it anew. Old values may
    // remain after the resize, but the loop below overwrites all `count` of them.
    thread_local std::vector<std::uint16_t> numberOf;  // of each text as written
    numberOf.resize(count);
    for (std::uint16_t& n : numberOf) n = texts->Number(store->Add(in.Text()));
    const auto number = [&]() -> std::uint16_t {
        // The bound is `count` itself, not one less, because numbers start at 1: with three texts
        // 0 to 3 are valid, and 3 reads `numberOf[2]`.
        const std::uint64_t n = in.Var(count);
        return n == kNoText ? PointTexts::kNone : numberOf[n - 1];
    };

    HistoryPoint point;
    Standing& s = point.standing;
    s.source = source;
    s.campaignFile = std::string(in.Text());
    s.scenarioIndex = static_cast<std::size_t>(in.Var(std::numeric_limits<std::uint32_t>::max()));
    s.scenarioTitle = std::string(in.Text());
    s.turn = in.Int();
    s.prestige = in.Int();
    s.armyValue = in.Int();
    for (std::int32_t& k : s.kills) k = in.Int();
    for (std::int32_t& l : s.losses) l = in.Int();
    for (std::uint16_t* t : {&s.tally.bv, &s.tally.v, &s.tally.tv, &s.tally.l})
        *t = static_cast<std::uint16_t>(in.Var(0xFFFF));

    // A unit takes at least 21 bytes.
    const std::size_t units = in.Count(21);
    point.units.reserve(units);
    // One unit serves for the whole loop, so every field read below must be set anew each time.
    // Its texts stay unset; they go to the packed unit through `numbers`.
    RosterUnit u;
    for (std::size_t k = 0; k < units; ++k) {
        u.slot = static_cast<std::size_t>(in.Var(std::numeric_limits<std::uint32_t>::max()));
        std::array<std::uint16_t, 6> numbers{};
        for (std::uint16_t& n : numbers) n = number();
        if (numbers[0] == PointTexts::kNone || numbers[1] == PointTexts::kNone)
            throw IndexError("a unit without its class header or equipment");
        for (int* n : {&u.unitClass, &u.bars, &u.experience, &u.strength, &u.kills}) *n = in.Int();
        const std::uint8_t mark = in.U8();
        // Checked before the cast, with Inexperienced as the highest mark accepted. A mark added
        // with a higher value would be refused until this bound is raised.
        if (mark > static_cast<std::uint8_t>(Mark::Inexperienced)) throw IndexError("no such mark");
        u.mark = static_cast<Mark>(mark);
        u.equipmentId = static_cast<std::uint16_t>(in.Var(0xFFFF));
        u.transportId = static_cast<std::uint16_t>(in.Var(0xFFFF));
        for (std::uint8_t& c : u.killCounters) c = in.U8();
        point.units.emplace_back(u, numbers);
    }
    // Bytes left over mean that the layout was misread somewhere, so the whole point is refused
    // even though every field passed.
    if (!in.empty()) throw IndexError("bytes after the point");
    point.texts = std::move(store);
    point.unitTexts = std::move(texts);
    point.campaign = std::move(campaign);
    return point;
}

// The game folder as the reading reads it, noting each file it opens.
class HistoryIndex::Watched final : public GameFiles {
public:
    // Keeps a reference only: the folder must outlive this object.
    explicit Watched(const GameFolder& folder) : folder_(folder) {}

    std::unique_ptr<GameFile> Open(std::initializer_list<std::string_view> components,
                                   std::string_view otherSpelling) const override {
        GameFileSeen seen;
        for (std::string_view c : components) seen.components.emplace_back(c);
        seen.otherSpelling = otherSpelling;
        // Told before the file is read: a file that changes meanwhile is
        // found changed next time.
        const fs::path found = FoundPath(folder_.gameDir(), seen);
        seen.found = PathText(found);
        seen.stamp = DiskStampOf(found);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // The comparison includes the stamp, so a file that changed between two openings is
            // noted twice. End goes through the list in order, and the later record replaces the
            // earlier.
            if (std::ranges::find(seen_, seen) == seen_.end()) seen_.push_back(seen);
        }
        return folder_.Open(components, otherSpelling);
    }

    const fs::path& gameDir() const { return folder_.gameDir(); }
    std::vector<GameFileSeen> Seen() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    const GameFolder& folder_;
    mutable std::mutex mutex_;
    mutable std::vector<GameFileSeen> seen_;
};

HistoryIndex::HistoryIndex(Settings settings) : settings_(std::move(settings)) {}
HistoryIndex::~HistoryIndex() = default;

// The returned reference lasts until the next call, which replaces the object. Call it before
// Begin, which drops all entries when there is no watched folder.
const GameFiles& HistoryIndex::Through(const GameFolder& folder) {
    watched_ = std::make_unique<Watched>(folder);
    return *watched_;
}

// Takes no lock itself: Begin calls it with the mutex held. Marking the state as changed makes End
// consider writing the file again.
void HistoryIndex::Clear() {
    entries_.clear();
    run_.reset();
    runFrom_.reset();
    runFound_.reset();
    seen_.clear();
    changed_ = true;
}

// Starts a reading: decides whether what is held in memory still applies, loads the file if not,
// and resets the counts and the marks that Find, Add and End work with.
void HistoryIndex::Begin(const HistoryPoint& save, std::size_t snapshots) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::string gameDir = watched_ ? PathText(watched_->gameDir()) : std::string();
    const fs::path file = settings_.fileOf ? settings_.fileOf(save.standing.campaignFile) : fs::path();
    problem_.clear();
    // Entries hold only for one index file, game folder and campaign; a difference in any of them
    // starts over. End unsets `loaded_` when it lets the entries go, which makes this load them
    // from the file again.
    if (!loaded_ || file != file_ || gameDir != gameDir_ || save.standing.campaignFile != campaignFile_) {
        Clear();
        fileGood_ = false;
        file_ = file;
        gameDir_ = gameDir;
        campaignFile_ = save.standing.campaignFile;
        if (!file_.empty()) Load(file_);
        loaded_ = true;
    }
    campaign_ = save.campaign;
    // Every file of the game folder the points were read with is the one it was.
    const fs::path dir = watched_ ? watched_->gameDir() : fs::path();
    // Points depend on the game's files as well as on the snapshots, so one changed game file
    // discards them all. An empty `seen_` passes this check.
    if (!watched_ || !std::ranges::all_of(seen_, [&](const GameFileSeen& s) { return StillSo(dir, s); })) {
        if (!seen_.empty() || !entries_.empty()) problem_ = "the game's files changed";
        Clear();
        fileGood_ = false;
    }
    // Find and Add set the mark again for what this reading meets; End removes the entries left
    // without it.
    for (auto& [path, entry] : entries_) entry.used = false;
    known_ = read_ = 0;
    listed_ = snapshots;
    startedNs_ = NowNs();
    toldNs_ = 0;
}

// A missing file is no problem and leaves the index empty. Anything wrong with an existing one
// ends in `problem_` and an empty index, so the snapshots are simply read again.
void HistoryIndex::Load(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    try {
        BinaryGameFile in(file);
        // The size is checked before memory is set aside for it, and the lower bound keeps the
        // `substr` calls and the subtraction below within the file.
        if (in.size() > kMaxIndexFileSize) throw IndexError("larger than an index can be");
        if (in.size() < kHeadSize + kTailSize) throw IndexError("cut off");
        auto read = std::make_shared<std::string>(static_cast<std::size_t>(in.size()), '\0');
        in.ReadExact({reinterpret_cast<std::uint8_t*>(read->data()), read->size()});
        // The entries' points are views into this string, and each entry holds a share of it, so
        // it stays in memory as long as any of them does.
        const std::shared_ptr<const std::string> file = read;
        const std::string_view bytes = *file;
        if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) throw IndexError("not an index");
        if (In(bytes.substr(8, 4)).Fixed(4) != kIndexVersion) throw IndexError("another version");
        const std::string_view body = bytes.substr(kHeadSize, bytes.size() - kHeadSize - kTailSize);
        In tail(bytes.substr(bytes.size() - kTailSize));
        if (tail.Fixed(8) != body.size()) throw IndexError("cut off or too long");
        if (tail.Fixed(8) != ContentDigest({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()}))
            throw IndexError("damaged");

        In r(body);
        // Read in the order Write put them; `||` works from left to right, so all three are
        // consumed when they match and the list of game files comes next.
        if (r.Text() != gameDir_ || r.Text() != settings_.encoding || r.Text() != campaignFile_) {
            problem_ = "made for another game folder, code page or campaign";
            changed_ = true;
            return;
        }
        // Four bytes at the least: the number of components, the lengths of the two texts, and the
        // byte that tells whether a stamp follows.
        std::vector<GameFileSeen> seen(r.Count(4));
        for (GameFileSeen& s : seen) {
            s.components.resize(r.Count(1));
            for (std::string& c : s.components) c = std::string(r.Text());
            s.otherSpelling = std::string(r.Text());
            s.found = std::string(r.Text());
            if (r.U8() != 0) s.stamp = r.Stamp();
        }
        std::map<std::string, Entry> entries;
        // The least an entry takes is 51 bytes: 1 for the path's length, 32 for the stamp, 1 for
        // the size, 16 for the two hashes and 1 for the point's length. A new field in Write
        // should be added here too.
        const std::size_t count = r.Count(1 + 32 + 1 + 16 + 1);
        for (std::size_t k = 0; k < count; ++k) {
            std::string path(r.Text());
            Entry e;
            e.stamp = r.Stamp();
            e.size = r.Var();
            e.hash = r.Fixed(8);
            e.content = r.Fixed(8);
            // Only the bytes are noted; Find decodes a point when its snapshot is asked for, so
            // loading stays cheap however many there are.
            e.point = r.Text();
            e.owner = file;
            entries.insert_or_assign(std::move(path), std::move(e));
        }
        std::optional<RunFrom> from;
        Run run;
        if (r.U8() != 0) {
            from.emplace();
            from->saveSize = r.Var();
            from->saveDigest = r.Fixed(8);
            from->snapshots.resize(r.Count(1));
            for (std::string& path : from->snapshots) path = std::string(r.Text());
            const std::size_t points = r.Count(2);
            run.points.resize(points);
            run.matches.resize(points);
            for (std::size_t k = 0; k < points; ++k) {
                // The bound is inclusive: with three snapshots, the places 0 to 3 are accepted.
                run.points[k] = static_cast<std::size_t>(r.Var(from->snapshots.size()));
                run.matches[k].resize(r.Count(kMatchSize));
                // All matches of the point are taken at once, so the length is checked once and
                // the loop below can step through the raw bytes.
                const std::string_view bytes = r.Bytes(run.matches[k].size() * kMatchSize);
                const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
                for (UnitMatch& m : run.matches[k]) {
                    // Two bytes each, the lower first: 2C 01 05 00 gives 300 for the earlier unit
                    // and 5 for the later.
                    m.earlier = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8;
                    m.later = std::uint32_t{b[2]} | std::uint32_t{b[3]} << 8;
                    if (b[4] > static_cast<std::uint8_t>(MatchRule::Assignment)) throw IndexError("no such match");
                    m.rule = static_cast<MatchRule>(b[4]);
                    b += kMatchSize;
                }
            }
        }
        if (!r.empty()) throw IndexError("bytes after the run");
        // The members are set only after the whole body has been read, so an error halfway leaves
        // none of the file's entries behind.
        seen_ = std::move(seen);
        entries_ = std::move(entries);
        runFrom_ = std::move(from);
        // Moving from an optional leaves it engaged, so `from` still tells here whether the file
        // held a run. `runFrom_` and `runFound_` must be set or empty together, as Write uses the
        // second wherever the first is set.
        runFound_ = from ? std::make_shared<const Run>(std::move(run)) : nullptr;
        changed_ = false;
        fileGood_ = true;
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the file, so it is passed on instead of being
        // reported as damage.
        throw;
    } catch (const std::exception& e) {
        problem_ = PathText(file) + ": " + e.what();
        entries_.clear();
        seen_.clear();
        changed_ = true;
    }
}

// Works in three steps: copy the entry under the lock, check and decode it without the lock so
// that other threads can go on, then lock again to note the result. An empty result leaves the
// entry unused, and End drops it unless Add replaces it.
std::optional<KnownPoints::Known> HistoryIndex::Find(const fs::path& snapshot) {
    const std::string key = PathText(snapshot);
    const std::optional<DiskStamp> stamp = DiskStampOf(snapshot);
    if (!stamp) return std::nullopt;
    Entry entry;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto at = entries_.find(key);
        if (at == entries_.end()) return std::nullopt;
        entry = at->second;  // its point shared, not copied
    }
    bool restamped = false;
    if (entry.stamp != *stamp) {
        // Another file, or the same one touched: its bytes decide.
        try {
            BinaryGameFile in(snapshot);
            const std::vector<std::uint8_t> bytes = SaveFileBytes(in);
            // The cheap size comparison comes first. When both agree, the point is still right
            // although the stamp differs, for instance after the file was copied back.
            if (bytes.size() != entry.size || ContentDigest(bytes) != entry.content) return std::nullopt;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        restamped = true;
    }
    Known known;
    known.size = entry.size;
    known.hash = entry.hash;
    if (entry.decoded) {
        known.shared = entry.decoded;
    } else {
        try {
            HistoryPoint point = DecodePoint(entry.point, key, campaign_);
            // Read with the saved game's campaign file only where it names it alike.
            if (point.standing.campaignFile != campaignFile_) return std::nullopt;
            // With `keepPoints` the decoded point is shared with the entry and serves the next
            // reading too; otherwise the caller alone gets it and the index holds only the encoded
            // bytes.
            if (settings_.keepPoints) known.shared = std::make_shared<const HistoryPoint>(std::move(point));
            else known.own = std::move(point);
        } catch (const IndexError&) {
            return std::nullopt;
        }
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto at = entries_.find(key);
    // Unless another reading of the same name replaced it meanwhile.
    if (at == entries_.end() || at->second.point.data() != entry.point.data() ||
        (!entry.owner && at->second.decoded != entry.decoded))
        return std::nullopt;
    if (restamped) {
        // The stamp was taken before the bytes were read, so a change made after that shows as a
        // different stamp at the next reading.
        at->second.stamp = *stamp;
        changed_ = true;
    }
    if (known.shared) at->second.decoded = known.shared;
    at->second.used = true;
    ++known_;
    return std::optional<Known>(std::move(known));
}

// Stores a point just read from a snapshot, replacing an entry of the same path. `hash` is the
// caller's and comes back from Find as given; the content digest is computed here, for Find to
// compare when a stamp differs.
KnownPoints::Added HistoryIndex::Add(const fs::path& snapshot, std::span<const std::uint8_t> bytes, std::uint64_t hash,
                                     std::shared_ptr<const HistoryPoint> point) {
    const std::optional<DiskStamp> stamp = DiskStampOf(snapshot);
    // Without a stamp the entry could not be matched later, so nothing is stored.
    if (!stamp) return {};
    // The point is held as it is, shared with the reading, and encoded only
    // as the file is written: no second copy of every point read.
    Entry e;
    e.stamp = *stamp;
    e.size = bytes.size();
    e.hash = hash;
    e.content = ContentDigest(bytes);
    e.decoded = std::move(point);
    e.used = true;
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_.insert_or_assign(PathText(snapshot), std::move(e));
    changed_ = true;
    ++read_;
    if (settings_.progress) {
        const std::int64_t now = NowNs();
        // Milliseconds are turned into nanoseconds: a setting of 500 means no report in the first
        // 500,000,000. After that, reports are at least a tenth of a second apart.
        if (now - startedNs_ >= settings_.progressAfterMs * 1'000'000 && now - toldNs_ >= 100'000'000) {
            toldNs_ = now;
            // Called with the mutex held, so the callback must not call a method of this index
            // that locks it: the mutex is not recursive and the thread would wait for itself.
            settings_.progress(read_ + known_, listed_);
        }
    }
    return {true, settings_.keepPoints};
}

// The run is given only when everything it was made from is equal; there is no partial match.
// Empty also when no run is held.
std::shared_ptr<const Run> HistoryIndex::KnownRun(const RunFrom& from) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!runFrom_ || !(*runFrom_ == from)) return nullptr;
    return runFound_;
}

// Sets or clears both halves of the run together. Without `from` or `run`, any run held before is
// dropped, and the file counts as changed if there was one.
void HistoryIndex::RunFound(const RunFrom* from, std::shared_ptr<const Run> run) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Kept in memory, the run is taken on there (TakeRun); the file keeps none.
    if (from == nullptr || run == nullptr || settings_.keepPoints) {
        if (runFrom_) changed_ = true;
        runFrom_.reset();
        runFound_.reset();
        return;
    }
    changed_ = true;
    // A match's units are kept in 16 bits; a run past them is not kept.
    for (const std::vector<UnitMatch>& matches : run->matches)
        for (const UnitMatch& m : matches)
            if (m.earlier > 0xFFFF || m.later > 0xFFFF) {
                runFrom_.reset();
                runFound_.reset();
                return;
            }
    runFrom_ = *from;
    runFound_ = std::move(run);
}

std::optional<KnownPoints::FoundRun> HistoryIndex::TakeRun() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::optional<FoundRun> run = std::move(run_);
    // A moved-from optional still counts as holding a value, so without the reset a second call
    // would hand out an emptied run.
    run_.reset();
    return run;
}

// Held in memory only, until TakeRun takes it or Clear drops it; Write does not put it in the
// file.
void HistoryIndex::KeepRun(FoundRun run) {
    if (!settings_.keepPoints) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    run_ = std::move(run);
}

// Closes a reading: takes over the game files it opened, drops the entries it did not use, and
// writes the file when enough has changed. A failed write is noted in `problem_` and not thrown,
// unless memory ran out.
void HistoryIndex::End() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (watched_) {
        for (GameFileSeen& s : watched_->Seen()) {
            // Found by what was asked for, not by the path or stamp, so the newer observation of
            // the same lookup takes the place of the older one.
            const auto same = std::ranges::find_if(seen_, [&](const GameFileSeen& t) {
                return t.components == s.components && t.otherSpelling == s.otherSpelling;
            });
            if (same == seen_.end()) {
                seen_.push_back(std::move(s));
                changed_ = true;
            } else if (!(*same == s)) {
                *same = std::move(s);
                changed_ = true;
            }
        }
    }
    // Snapshots no longer listed, or no longer readable, go.
    std::erase_if(entries_, [&](const auto& item) {
        if (item.second.used) return false;
        changed_ = true;
        return true;
    });
    // An index file gone meanwhile is written again.
    std::error_code ec;
    if (!file_.empty() && !fs::exists(file_, ec)) {
        changed_ = true;
        fileGood_ = false;
    }
    // Kept in memory, a few new points wait for more before the file is
    // written again: a reading that misses them reads them.
    pending_ += read_;
    // With `keepPoints` and a good file, three new points wait; five more at a later reading make
    // eight, and the file is written. Without `keepPoints` every change is written at once, as
    // memory will not hold the points.
    const bool worth = !settings_.keepPoints || !fileGood_ || pending_ >= kNewPointsWorthWriting;
    // The file holds the entries: as they were read from it, or written.
    bool held = !changed_ && fileGood_ && !file_.empty();
    if (changed_ && worth && !file_.empty()) {
        try {
            Write();
            fileGood_ = true;
            held = true;
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            problem_ = e.what();
        }
    }
    // When the write is put off, `changed_` and the count of new points stay, so the next End
    // still knows about them.
    if (worth) {
        changed_ = false;
        pending_ = 0;
    }
    // Not kept in memory, the entries go once the file holds them: a reading
    // again reads the file again.
    if (!settings_.keepPoints && held) {
        entries_.clear();
        loaded_ = false;
    }
}

// End calls this with the mutex held, so the members stay as they are while the file is written.
// Fields must go out in the order in which Load reads them, and a change to the layout needs a new
// `kIndexVersion`.
void HistoryIndex::Write() {
    fs::path lockFile = file_;
    lockFile += ".lock";
    ReplaceWhole(file_, lockFile, [&](FreshFile& out) {
        out.Write(std::string_view(kMagic, sizeof kMagic));
        Out head;
        head.Fixed(kIndexVersion, 4);
        out.Write(head.bytes());

        // The body in pieces of about a MiB, hashed as they go.
        Out body;
        Digest digest;
        std::uint64_t length = 0;
        const auto pass = [&](bool last) {
            // Pieces go out once they reach a MiB, so the buffer stays small however long the body
            // is. The hash does not depend on where the cuts fall, so Load can check the body in
            // one go.
            if (!last && body.bytes().size() < (std::size_t{1} << 20)) return;
            const std::string& piece = body.bytes();
            digest.Add({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()});
            length += piece.size();
            out.Write(piece);
            body.bytes().clear();
        };
        body.Text(gameDir_);
        body.Text(settings_.encoding);
        body.Text(campaignFile_);
        body.Var(seen_.size());
        for (const GameFileSeen& s : seen_) {
            body.Var(s.components.size());
            for (const std::string& c : s.components) body.Text(c);
            body.Text(s.otherSpelling);
            body.Text(s.found);
            body.U8(s.stamp ? 1 : 0);
            if (s.stamp) body.Stamp(*s.stamp);
        }
        body.Var(entries_.size());
        // The points read now are encoded a batch at a time, on a few
        // threads, and let go once written: never all of them at once.
        constexpr std::size_t kBatch = 64;
        // Pointers to the map's items stay valid, as nothing is added to or removed from the map
        // while writing.
        std::vector<const std::pair<const std::string, Entry>*> batch;
        batch.reserve(kBatch);
        std::vector<std::string> encoded(kBatch);
        const auto flush = [&] {
            ParallelShare share;
            share.perThread = 8;
            ParallelFor(batch.size(), [&](std::size_t k) {
                const Entry& e = batch[k]->second;
                // An entry loaded from a file keeps its encoded bytes, and those are written again
                // as they are. Each task writes only its own place in `encoded`, so the threads
                // need no lock.
                encoded[k] = e.owner ? std::string() : EncodePoint(*e.decoded);
            }, share);
            for (std::size_t k = 0; k < batch.size(); ++k) {
                const auto& [path, e] = *batch[k];
                body.Text(path);
                body.Stamp(e.stamp);
                body.Var(e.size);
                body.Fixed(e.hash, 8);
                body.Fixed(e.content, 8);
                body.Text(e.owner ? e.point : std::string_view(encoded[k]));
                // Swapping with an empty string gives the memory back at once; `clear` would
                // usually keep it reserved for the rest of the writing.
                std::string().swap(encoded[k]);
                pass(false);
            }
            batch.clear();
        };
        for (const auto& item : entries_) {
            batch.push_back(&item);
            if (batch.size() == kBatch) flush();
        }
        // For the last batch, which is rarely full: 150 entries make two batches of 64 in the loop
        // and leave 22 for this call.
        flush();
        body.U8(runFrom_ ? 1 : 0);
        if (runFrom_) {
            body.Var(runFrom_->saveSize);
            body.Fixed(runFrom_->saveDigest, 8);
            body.Var(runFrom_->snapshots.size());
            for (const std::string& path : runFrom_->snapshots) body.Text(path);
            const Run& run = *runFound_;
            body.Var(run.points.size());
            for (std::size_t k = 0; k < run.points.size(); ++k) {
                body.Var(run.points[k]);
                body.Var(run.matches[k].size());
                for (const UnitMatch& m : run.matches[k]) {
                    body.Fixed(m.earlier, 2);
                    body.Fixed(m.later, 2);
                    body.U8(static_cast<std::uint8_t>(m.rule));
                }
                pass(false);
            }
        }
        // The rest must go out before the tail is made, or the length and hash would not cover it.
        pass(true);
        Out tail;
        tail.Fixed(length, 8);
        tail.Fixed(digest.Finish(), 8);
        out.Write(tail.bytes());
    });
}

// Returns a copy, so the caller can use the list without the lock. It is complete for a reading
// once End has merged what was opened.
std::vector<HistoryIndex::GameFileSeen> HistoryIndex::GameFilesSeen() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

// The same test that Begin makes, for a list held elsewhere, such as the game files of a kept
// page. An empty list passes.
bool GameFilesStillSo(const fs::path& dir, const std::vector<HistoryIndex::GameFileSeen>& files) {
    return std::ranges::all_of(files, [&](const HistoryIndex::GameFileSeen& s) { return StillSo(dir, s); });
}

namespace {

constexpr char kPageMagic[8] = {'R', 'M', 'H', 'P', 'A', 'G', 'E', '1'};

void PutTexts(Out& out, const std::vector<std::string>& texts) {
    out.Var(texts.size());
    for (const std::string& t : texts) out.Text(t);
}

// The count is limited by the bytes left, so a damaged one is refused before the vector is made.
std::vector<std::string> GetTexts(In& in) {
    std::vector<std::string> texts(in.Count(1));
    for (std::string& t : texts) t = std::string(in.Text());
    return texts;
}

}  // namespace

// All or nothing: one snapshot that cannot be stamped leaves the listing empty, since it could not
// be compared later. The order of the paths is kept.
std::optional<std::vector<KeptPage::Listed>> StampedListing(const std::vector<fs::path>& snapshots) {
    std::vector<KeptPage::Listed> listed;
    listed.reserve(snapshots.size());
    for (const fs::path& path : snapshots) {
        const std::optional<DiskStamp> stamp = DiskStampOf(path);
        if (!stamp) return std::nullopt;
        listed.push_back({PathText(path), *stamp});
    }
    return listed;
}

namespace {

constexpr std::uint64_t kBulkTimes = 0xFF51AFD7ED558CCDu;

std::uint64_t Word64(const std::uint8_t* p) {
    std::uint64_t w = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&w, p, 8);
    } else {
        for (int k = 0; k < 8; ++k) w |= std::uint64_t{p[k]} << (8 * k);
    }
    return w;
}

}  // namespace

// Takes 64 bytes, eight to each lane. No lane depends on another, so the processor can work on
// them side by side, unlike the single chain in Digest.
void BulkDigest::Block(const std::uint8_t* p) {
    for (std::size_t l = 0; l < 8; ++l) {
        lane_[l] = (lane_[l] ^ Word64(p + 8 * l)) * kBulkTimes;
        lane_[l] ^= lane_[l] >> 32;
    }
}

// As with Digest, the split between calls does not matter. Ten bytes and then sixty: 54 fill the
// waiting block, which is mixed in, and the last six wait in `tail_`.
void BulkDigest::Add(std::span<const std::uint8_t> bytes) {
    size_ += bytes.size();
    std::size_t at = 0;
    if (pending_ > 0) {
        const std::size_t take = std::min(bytes.size(), tail_.size() - pending_);
        std::memcpy(tail_.data() + pending_, bytes.data(), take);
        pending_ += take;
        at = take;
        // The block is still not full, so all of the input has been taken in and the lanes stay as
        // they are.
        if (pending_ < tail_.size()) return;
        Block(tail_.data());
        pending_ = 0;
    }
    for (; at + 64 <= bytes.size(); at += 64) Block(bytes.data() + at);
    if (at < bytes.size()) {
        std::memcpy(tail_.data(), bytes.data() + at, bytes.size() - at);
        pending_ = bytes.size() - at;
    }
}

// The waiting bytes, fewer than 64, go through a plain Digest; then the total length and the lanes
// are folded in by order. The object is left unchanged.
std::uint64_t BulkDigest::Finish() const {
    Digest rest;
    rest.Add(std::span(tail_).first(pending_));
    std::uint64_t hash = rest.Finish() ^ size_;
    for (std::uint64_t l : lane_) {
        hash = (hash ^ l) * kBulkTimes;
        hash ^= hash >> 33;
    }
    return hash;
}

std::uint64_t BulkDigestOf(std::span<const std::uint8_t> bytes) {
    BulkDigest digest;
    digest.Add(bytes);
    return digest.Finish();
}

namespace {

// The facts of a page, encoded.
std::string PageFacts(const KeptPage& page) {
    // DecodeKeptPage reads these fields in the same order. A field added, removed or moved here
    // must change there as well, together with `kPageVersion`.
    Out facts;
    facts.Text(page.request);
    facts.Text(page.saveFile);
    facts.Var(page.saveSize);
    facts.Fixed(page.saveDigest, 8);
    facts.Text(page.campaignFile);
    facts.Text(page.gameDir);
    PutTexts(facts, page.listingLeftOut);
    facts.Var(page.snapshots.size());
    for (const KeptPage::Listed& l : page.snapshots) {
        facts.Text(l.path);
        facts.Stamp(l.stamp);
    }
    facts.Var(page.gameFiles.size());
    for (const HistoryIndex::GameFileSeen& s : page.gameFiles) {
        PutTexts(facts, s.components);
        facts.Text(s.otherSpelling);
        facts.Text(s.found);
        facts.U8(s.stamp ? 1 : 0);
        if (s.stamp) facts.Stamp(*s.stamp);
    }
    PutTexts(facts, page.leftOut);
    return std::move(facts.bytes());
}

// A page's file given to `put` in pieces: its head and facts, the page's
// bytes as `pieces` gives them (hashed as they go), its tail.
void PageFile(const KeptPage& page, const PagePieces& pieces, const std::function<void(std::string_view)>& put) {
    // Encoded whole before anything is put out, because the head states its size. The page's bytes
    // may come in pieces of unknown total, so their length and hash go to the tail.
    const std::string facts = PageFacts(page);
    Out head;
    head.bytes().append(kPageMagic, sizeof kPageMagic);
    head.Fixed(kPageVersion, 4);
    head.Fixed(facts.size(), 8);
    put(head.bytes());
    put(facts);
    BulkDigest digest;
    std::uint64_t length = 0;
    pieces([&](std::string_view piece) {
        digest.Add({reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()});
        length += piece.size();
        put(piece);
    });
    Out tail;
    tail.Fixed(length, 8);
    tail.Fixed(ContentDigest({reinterpret_cast<const std::uint8_t*>(facts.data()), facts.size()}), 8);
    tail.Fixed(digest.Finish(), 8);
    put(tail.bytes());
}

}  // namespace

// Gives the same bytes as WriteKeptPage for the same page, as both go through PageFile, but
// gathers them in memory.
std::string EncodeKeptPage(const KeptPage& page) {
    std::string file;
    PageFile(page, [&](const std::function<void(std::string_view)>& put) { put(page.written); },
             [&](std::string_view piece) { file.append(piece); });
    return file;
}

// Checks the name, version, lengths and both hashes before it reads a single fact. Throws
// IndexError for anything that does not fit.
KeptPage DecodeKeptPage(std::string_view bytes) {
    constexpr std::size_t kPageTail = 24;
    // The least is 44 bytes: 12 for name and version, 8 for the size of the facts, 24 for the
    // tail. Below that, the subtraction for `room` would wrap around.
    if (bytes.size() < kHeadSize + 8 + kPageTail) throw IndexError("cut off");
    if (std::memcmp(bytes.data(), kPageMagic, sizeof kPageMagic) != 0) throw IndexError("not a kept page");
    if (In(bytes.substr(8, 4)).Fixed(4) != kPageVersion) throw IndexError("another version");
    const std::uint64_t factsSize = In(bytes.substr(kHeadSize, 8)).Fixed(8);
    const std::size_t room = bytes.size() - kHeadSize - 8 - kPageTail;
    In tail(bytes.substr(bytes.size() - kPageTail));
    const std::uint64_t writtenSize = tail.Fixed(8);
    // In a file of 100 bytes `room` is 56, so facts of 20 bytes leave exactly 36 for the page. The
    // first comparison must come first: larger facts would make the subtraction wrap around.
    if (factsSize > room || writtenSize != room - factsSize) throw IndexError("cut off or too long");
    const std::string_view facts = bytes.substr(kHeadSize + 8, static_cast<std::size_t>(factsSize));
    const std::string_view written = bytes.substr(kHeadSize + 8 + facts.size(), static_cast<std::size_t>(writtenSize));
    // The two hashes are read from the tail in the order PageFile wrote them, which `||` ensures
    // by working from left to right.
    if (tail.Fixed(8) != ContentDigest({reinterpret_cast<const std::uint8_t*>(facts.data()), facts.size()}) ||
        tail.Fixed(8) != BulkDigestOf({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()}))
        throw IndexError("damaged");

    In r(facts);
    KeptPage page;
    page.request = std::string(r.Text());
    page.saveFile = std::string(r.Text());
    page.saveSize = r.Var();
    page.saveDigest = r.Fixed(8);
    page.campaignFile = std::string(r.Text());
    page.gameDir = std::string(r.Text());
    page.listingLeftOut = GetTexts(r);
    // At least 33 bytes for each: one for the path's length and 32 for the stamp.
    page.snapshots.resize(r.Count(1 + 32));
    for (KeptPage::Listed& l : page.snapshots) {
        l.path = std::string(r.Text());
        l.stamp = r.Stamp();
    }
    page.gameFiles.resize(r.Count(4));
    for (HistoryIndex::GameFileSeen& s : page.gameFiles) {
        s.components = GetTexts(r);
        s.otherSpelling = std::string(r.Text());
        s.found = std::string(r.Text());
        if (r.U8() != 0) s.stamp = r.Stamp();
    }
    page.leftOut = GetTexts(r);
    if (!r.empty()) throw IndexError("bytes after the facts");
    page.written = written;
    return page;
}

namespace {

// The bytes of a kept page, read: a file mapped instead would end the
// program with a bus error if another program cut it short meanwhile.
std::shared_ptr<const char[]> PageBytes(const fs::path& file, std::size_t& size) {
    BinaryGameFile in(file);
    // Refused before the size is cast and the memory set aside.
    if (in.size() > kMaxIndexFileSize) throw IndexError("larger than a kept page can be");
    size = static_cast<std::size_t>(in.size());
    // Not filled first: every byte is read into it.
    std::shared_ptr<char[]> bytes(new char[size]);
    in.ReadExact({reinterpret_cast<std::uint8_t*>(bytes.get()), size});
    return bytes;
}

}  // namespace

// A missing file gives an empty result and leaves `problem` untouched; one that cannot be read or
// decoded gives an empty result and the reason, if the caller asked for it.
std::optional<KeptPage> ReadKeptPage(const fs::path& file, std::string* problem) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    try {
        std::size_t size = 0;
        std::shared_ptr<const char[]> bytes = PageBytes(file, size);
        KeptPage page = DecodeKeptPage({bytes.get(), size});
        // The page takes over the buffer it was decoded from, so whatever in it still points into
        // those bytes stays valid as long as the page holds its owner.
        page.owner = std::move(bytes);
        return page;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        if (problem != nullptr) *problem = PathText(file) + ": " + e.what();
        return std::nullopt;
    }
}

void WriteKeptPage(const fs::path& file, const KeptPage& page, const PagePieces& pieces) {
    // One lock file serves all pages of the folder, so writers of different pages there wait for
    // each other too.
    ReplaceWhole(file, file.parent_path() / "pages.lock", [&](FreshFile& out) {
        // Written a MiB at a time.
        std::string buffer;
        buffer.reserve(std::size_t{1} << 20);
        PageFile(page, pieces, [&](std::string_view piece) {
            // With 700 KiB waiting and a piece of 400 KiB, the 700 go out first and the piece
            // starts a new buffer. Flushing before the append keeps the buffer from growing past
            // what was reserved.
            if (buffer.size() + piece.size() > buffer.capacity() && !buffer.empty()) {
                out.Write(buffer);
                buffer.clear();
            }
            // A piece as large as the buffer goes straight out without a copy. Anything waiting
            // was written just before, so the order of the bytes is kept.
            if (piece.size() >= buffer.capacity()) out.Write(piece);
            else buffer.append(piece);
        });
        // Carries at least the tail when that was buffered; without it the file would end early
        // and be refused when read. An empty buffer writes nothing.
        out.Write(buffer);
    });
}

// For a page whose bytes are already in memory: `written` is handed over as a single piece.
void WriteKeptPage(const fs::path& file, const KeptPage& page) {
    WriteKeptPage(file, page, [&](const std::function<void(std::string_view)>& put) { put(page.written); });
}

}  // namespace rostermark
