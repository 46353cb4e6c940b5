#pragma once
// The index of a campaign's kept snapshots: the point each snapshot gives a
// history (its standing and listed units), kept in a file beside the
// archive, so that a history told again reads only the snapshots that are
// new to it. It is never believed over the snapshots:
//  - an entry is used only while its snapshot has the size, modification time
//    and file identity it had when its point was read; where they differ, the
//    snapshot is read and its bytes' size and hashes decide;
//  - the whole index is used only for the game folder, code page and campaign
//    file it was made with, and while every file of the game folder that
//    its points were read with (found by the same rules, in any letter case)
//    is the one it was, with the same size, time and identity;
//  - a file that is missing, damaged (a checksum covers every byte), of
//    another version or out of its bounds is an empty index, and is written
//    anew from the snapshots read.
// It is written whole to a new file and renamed into place, under a lock
// that the writers of one index (the window and the command) take in turn;
// readers never wait. An index that cannot be read or written (a read-only
// data folder) leaves the history as it is, only read whole every time.
//
// File layout (integers little-endian; "varint": seven bits a byte, low
// first; "text": a varint length, then the bytes):
//   "RMHINDEX", u32 version, body, u64 body length, u64 hash of the body
//   body: text game folder, text code page, text campaign file,
//         varint files, each: varint components, each a text; text second
//             spelling; text path found; u8 found; a stamp when found
//         varint entries, each: text snapshot; stamp; varint size; u64 order
//             hash; u64 content hash; text point
//         u8 run kept; when kept: varint saved game's size, u64 its content
//             hash, varint snapshots, each a text; varint points, each:
//             varint index, varint matches, each: u16 earlier, u16 later,
//             u8 rule
//   stamp: u64 size, u64 modification time (ns), u64 device, u64 file id
//   point: see history_index.cpp (EncodePoint)

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/history.hpp"
#include "report/history_reading.hpp"

namespace rostermark {

// What tells one file on disk from another, and a file from itself changed.
struct DiskStamp {
    std::uint64_t size = 0;
    std::uint64_t modified = 0;  // nanoseconds since the epoch
    std::uint64_t device = 0;
    std::uint64_t identity = 0;  // the inode; the file index on Windows

    bool operator==(const DiskStamp&) const = default;
};
// The stamp of a regular file; none when it cannot be told.
std::optional<DiskStamp> DiskStampOf(const std::filesystem::path& file);

// The serialised facts of a point, and the point again from them with the
// saved game's campaign file (`campaign`) and `source` as its file name.
// DecodePoint raises IndexError for bytes that are not such a point.
std::string EncodePoint(const HistoryPoint& point);
HistoryPoint DecodePoint(std::string_view bytes, const std::string& source,
                         std::shared_ptr<const CampaignImage> campaign);

struct IndexError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The largest index file read: far above the 2,000 snapshots of the largest
// game's campaign, whose points take some 30 KiB each.
inline constexpr std::uint64_t kMaxIndexFileSize = std::uint64_t{512} << 20;
inline constexpr std::uint32_t kIndexVersion = 2;

class HistoryIndex final : public KnownPoints {
public:
    struct Settings {
        // The index file of a campaign file (the saved game's name for it);
        // none: no file, only what this object holds.
        std::function<std::filesystem::path(std::string_view campaignFile)> fileOf;
        // The code page the game's names are read in ("" for the usual one).
        std::string encoding;
        // Keep the points read in memory between readings (a window that
        // tells the history again after each new version); the file is then
        // written again only once a few new points wait for it.
        bool keepPoints = false;
        // Told how many snapshots were read (or known) of how many, from
        // progressAfterMs into a reading on, at most ten times a second;
        // called from the reading's threads, one at a time.
        std::function<void(std::size_t read, std::size_t of)> progress;
        std::int64_t progressAfterMs = 1000;
    };
    explicit HistoryIndex(Settings settings);
    ~HistoryIndex() override;

    const GameFiles& Through(const GameFolder& folder) override;
    void Begin(const HistoryPoint& save, std::size_t snapshots) override;
    std::optional<Known> Find(const std::filesystem::path& snapshot) override;
    Added Add(const std::filesystem::path& snapshot, std::span<const std::uint8_t> bytes, std::uint64_t hash,
              std::shared_ptr<const HistoryPoint> point) override;
    void End() override;
    // With keepPoints, the run last found is kept for the next reading.
    std::optional<FoundRun> TakeRun() override;
    void KeepRun(FoundRun run) override;
    // The run found last, kept in the file with what it was found from
    // (without keepPoints).
    std::shared_ptr<const Run> KnownRun(const RunFrom& from) override;
    void RunFound(const RunFrom* from, std::shared_ptr<const Run> run) override;

    // What the last reading did: snapshots whose point was known, and read.
    std::size_t known() const { return known_; }
    std::size_t read() const { return read_; }
    // Why the index file was not used or not written last, if so.
    const std::string& problem() const { return problem_; }

    // A file of the game folder that points were read with, as it was found.
    struct GameFileSeen {
        std::vector<std::string> components;
        std::string otherSpelling;
        std::string found;                 // the path found
        std::optional<DiskStamp> stamp;    // none when nothing was there
        bool operator==(const GameFileSeen&) const = default;
    };
    // The files of the game folder the last reading's points were read with
    // (and those of earlier readings still as they were), each as it was
    // found before it was read.
    std::vector<GameFileSeen> GameFilesSeen() const;

private:
    struct Entry {
        DiskStamp stamp;
        std::uint64_t size = 0;
        std::uint64_t hash = 0;     // the reading's order hash
        std::uint64_t content = 0;  // ContentDigest of the bytes
        // The point as EncodePoint gives it, where it was read from the file;
        // none for a point read now, encoded only as the file is written.
        std::string_view point;
        std::shared_ptr<const std::string> owner;  // what `point` views
        // The point itself: read now, or decoded and kept with keepPoints.
        std::shared_ptr<const HistoryPoint> decoded;
        bool used = false;
    };
    class Watched;

    void Load(const std::filesystem::path& file);
    void Write();
    void Clear();

    Settings settings_;
    std::unique_ptr<Watched> watched_;
    mutable std::mutex mutex_;  // the entries, the counts
    std::string gameDir_, campaignFile_;
    std::shared_ptr<const CampaignImage> campaign_;
    std::filesystem::path file_;
    bool loaded_ = false;
    bool fileGood_ = false;  // the file was read and matched
    bool changed_ = false;
    std::vector<GameFileSeen> seen_;
    std::map<std::string, Entry> entries_;  // by the snapshot's path
    std::optional<FoundRun> run_;           // with keepPoints
    std::optional<RunFrom> runFrom_;        // what runFound_ was found from
    std::shared_ptr<const Run> runFound_;
    std::size_t known_ = 0, read_ = 0, listed_ = 0;
    std::size_t pending_ = 0;  // points read since the file was written
    std::string problem_;
    std::int64_t startedNs_ = 0, toldNs_ = 0;
};

// True while each of `files` is found in the game folder `dir` as it was.
bool GameFilesStillSo(const std::filesystem::path& dir, const std::vector<HistoryIndex::GameFileSeen>& files);

// A history page as it was written, kept beside the index with everything it
// was made from, so that the same history asked again is written from it
// with nothing read but the saved game, the archive's listing and the stamps
// of the files. It is taken only while all of it is as it was: the program,
// its language and the request; the saved game's bytes; the snapshots
// listed, in order, each with its stamp, and what the listing left out; the
// files of the game folder the history was read with. Anything else (a
// snapshot kept, touched or gone, a damaged or missing file) makes the
// history be read again and the page written anew.
//
// File layout ("varint", "text", "stamp" as in the index):
//   "RMHPAGE1", u32 version, u64 facts' length, facts, the page's bytes,
//   u64 the page's length, u64 hash of the facts, u64 hash of the page
//   (BulkDigestOf)
//   facts: text request, text saved game, varint its size, u64 its content
//          hash, text campaign file, text game folder,
//          varint listing's left out, each a text;
//          varint snapshots, each: text path, stamp;
//          varint game files, each as in the index;
//          varint left out, each a text
struct KeptPage {
    struct Listed {
        std::string path;
        DiskStamp stamp;
        bool operator==(const Listed&) const = default;
    };
    std::string request;  // the program, its language, the format and options
    std::string saveFile;
    std::uint64_t saveSize = 0, saveDigest = 0;  // ContentDigest of its bytes
    std::string campaignFile;
    std::string gameDir;
    std::vector<std::string> listingLeftOut;
    std::vector<Listed> snapshots;
    std::vector<HistoryIndex::GameFileSeen> gameFiles;
    // What the history said: the files it left out, and its page's bytes as
    // they were written out.
    std::vector<std::string> leftOut;
    std::string_view written;
    std::shared_ptr<const char[]> owner;  // what `written` views, once read
};
inline constexpr std::uint32_t kPageVersion = 1;

// The listed snapshots with their stamps; none when one cannot be told.
std::optional<std::vector<KeptPage::Listed>> StampedListing(const std::vector<std::filesystem::path>& snapshots);

std::string EncodeKeptPage(const KeptPage& page);
// Raises IndexError for bytes that are not such a page (damaged, cut off,
// of another version). The page's bytes view `file`.
KeptPage DecodeKeptPage(std::string_view file);
// The page kept in `file`; none when there is none or it cannot be read
// (`problem` then says why, for a file there).
std::optional<KeptPage> ReadKeptPage(const std::filesystem::path& file, std::string* problem = nullptr);
// Writes `page` to a new file renamed into place as `file`, under the
// writers' lock of its folder. Raises IndexError when it cannot.
void WriteKeptPage(const std::filesystem::path& file, const KeptPage& page);
// The same with the page's bytes given to `put` in pieces by `pieces`, in
// place of `page.written`.
using PagePieces = std::function<void(const std::function<void(std::string_view)>& put)>;
void WriteKeptPage(const std::filesystem::path& file, const KeptPage& page, const PagePieces& pieces);

// A 64-bit hash of many bytes, eight words at a time, given in any pieces.
class BulkDigest {
public:
    void Add(std::span<const std::uint8_t> bytes);
    std::uint64_t Finish() const;

private:
    void Block(const std::uint8_t* p);

    std::array<std::uint64_t, 8> lane_ = {0x9E3779B97F4A7C15u, 0xC2B2AE3D27D4EB4Fu, 0x165667B19E3779F9u,
                                          0x27D4EB2F165667C5u, 0x85EBCA77C2B2AE63u, 0xD6E8FEB86659FD93u,
                                          0xA0761D6478BD642Fu, 0xE7037ED1A0B428DBu};
    std::uint64_t size_ = 0;
    std::array<std::uint8_t, 64> tail_{};
    std::size_t pending_ = 0;
};
// The same of bytes given whole.
std::uint64_t BulkDigestOf(std::span<const std::uint8_t> bytes);

// A 64-bit hash of bytes, eight at a time, given in any pieces.
class Digest {
public:
    void Add(std::span<const std::uint8_t> bytes);
    std::uint64_t Finish() const;

private:
    void Word(const std::uint8_t* p);

    std::uint64_t hash_ = 0xCBF29CE484222325u;
    std::uint64_t size_ = 0;
    std::array<std::uint8_t, 8> tail_{};
    std::size_t pending_ = 0;
};
// The same of bytes given whole.
std::uint64_t ContentDigest(std::span<const std::uint8_t> bytes);

}  // namespace rostermark
