#pragma once
// Reading the history of a saved game's run: the saved game and every kept
// snapshot of its campaign read against the saved game's game folder, its
// tables read once and the snapshots on a few threads, each snapshot's
// roster made into the point the history keeps and let go at once.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/history.hpp"
#include "report/roster.hpp"

namespace rostermark {

class GameFiles;
class GameFolder;
class TextDecoder;

// Points of snapshots read before, kept between readings (an index beside the
// archive, a window's memory): asked for a snapshot's point before the
// snapshot is read, and handed each point read. What it gives must be what
// reading the snapshot would give. Find and Add are called from several
// threads at once.
class KnownPoints {
public:
    virtual ~KnownPoints() = default;

    // The game folder the reading reads the game's files through: `folder`,
    // or one that reads through it and notes what it opens.
    virtual const GameFiles& Through(const GameFolder& folder) = 0;
    // Once the saved game is read, before any snapshot: its point, and how
    // many snapshots are listed.
    virtual void Begin(const HistoryPoint& save, std::size_t snapshots) = 0;

    struct Known {
        std::optional<HistoryPoint> own;             // the reading's to keep
        std::shared_ptr<const HistoryPoint> shared;  // or one that stays, copied where the run takes it
        std::uint64_t size = 0;                      // of the snapshot's bytes
        std::uint64_t hash = 0;                      // as handed to Add
    };
    // The point of a snapshot as known, or none when it must be read.
    virtual std::optional<Known> Find(const std::filesystem::path& snapshot) = 0;
    // The point read from a snapshot's bytes, with the hash that orders it,
    // shared with the reading (never copied): whether it is kept, to be
    // known next time, and whether it stays known in memory past the reading.
    struct Added {
        bool kept = false;
        bool stays = false;
    };
    virtual Added Add(const std::filesystem::path& snapshot, std::span<const std::uint8_t> bytes, std::uint64_t hash,
                      std::shared_ptr<const HistoryPoint> point) = 0;
    // Every listed snapshot was asked for or read.
    virtual void End() = 0;

    // The run a reading found where every snapshot's point stays known: the
    // points it was found among, in the order the run's indexes count them,
    // the run, and the saved game's point as EncodePoint gives it. The next
    // reading takes it to extend it where the saved game continues the last
    // one, and hands back what it found.
    struct FoundRun {
        std::vector<std::shared_ptr<const HistoryPoint>> candidates;
        Run run;
        std::string save;
    };
    virtual std::optional<FoundRun> TakeRun() { return std::nullopt; }
    virtual void KeepRun(FoundRun) {}

    // The run found last where every snapshot's point was known, by what it
    // was found from: the saved game's bytes (their size and ContentDigest)
    // and the snapshots it was found among, in the order the run's indexes
    // count them. Where every point is known again, the same snapshots and
    // the same saved game give the same run. Asked and told before End.
    struct RunFrom {
        std::uint64_t saveSize = 0, saveDigest = 0;
        std::vector<std::string> snapshots;
        bool operator==(const RunFrom&) const = default;
    };
    virtual std::shared_ptr<const Run> KnownRun(const RunFrom&) { return nullptr; }
    // Told the run found anew where every point is known or kept now, to be
    // known next time (none where one is not).
    virtual void RunFound(const RunFrom*, std::shared_ptr<const Run>) {}
};

// The kept snapshots of a campaign, and those that could not even be listed.
struct SnapshotFiles {
    std::vector<std::filesystem::path> snapshots;
    std::vector<std::string> leftOut;  // "FILE: why"
};

struct HistoryReading {
    History history;
    // The snapshots of the campaign that were left out, each "FILE: why".
    std::vector<std::string> leftOut;
    // The run was the one found last taken on by a new last point.
    bool runTakenOn = false;
    // The run was the one kept with the known points, not found again.
    bool runKnown = false;
};

// Reads `saveFile` with its game folder, then the snapshots `snapshotsOf`
// lists for the campaign file it names, finds the run the saved game belongs
// to and tells its history. A snapshot with the saved game's own bytes is
// passed over; one that cannot be read, is no saved game, belongs to another
// campaign or does not build is left out and named. Raises GameError for the
// saved game itself, and for a failure of its roster that the `columns`
// show; std::bad_alloc whoever runs out of memory. With `campaignMap`, the
// history carries the campaign map with the path played. With `saveBytes`,
// the saved game is those bytes, read from `saveFile` before, and the file
// is not read again. With `known`, a snapshot whose point it knows is not
// read, and it is handed each point read. With `growing`, the history is
// told to it (taken on where it continues the one it holds) and the
// reading's `history` is left empty.
HistoryReading ReadHistory(const std::filesystem::path& saveFile,
                           const std::function<SnapshotFiles(std::string_view campaignFile)>& snapshotsOf,
                           Columns columns, const TextDecoder* names, bool campaignMap,
                           const std::vector<std::uint8_t>* saveBytes = nullptr, KnownPoints* known = nullptr,
                           GrowingHistory* growing = nullptr);

}  // namespace rostermark
