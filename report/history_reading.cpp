#include "report/history_reading.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <tuple>

#include "gamedata/game_data.hpp"
#include "gamedata/game_files.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/memory.hpp"
#include "platform/parallel.hpp"
#include "platform/paths.hpp"
#include "report/campaign_map.hpp"
#include "report/comparison.hpp"
#include "report/history_index.hpp"

namespace rostermark {

namespace {

std::vector<std::uint8_t> BytesOnDisk(const std::filesystem::path& path) {
    BinaryGameFile file(path);
    return SaveFileBytes(file);
}

// A 64-bit hash of the bytes, eight at a time: where two snapshots are as far
// on, which one comes first.
std::uint64_t OrderHash(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = bytes.size();
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
        hash ^= hash >> 29;
    }
    for (; at < bytes.size(); ++at) hash = (hash ^ bytes[at]) * 0x100000001B3u;
    return hash;
}

// One kept snapshot as read: its point (its own, or one that stays known),
// or why it was left out; neither for the saved game itself, kept.
struct Snapshot {
    std::optional<HistoryPoint> point;
    std::string leftOut;     // "FILE: why"
    std::uint64_t hash = 0;  // of its bytes (OrderHash)
    std::shared_ptr<const HistoryPoint> known;
    bool read = false;     // its bytes were read, its point not known
    bool indexed = false;  // its point known, or kept by the known points now
    std::size_t listed = 0;  // its place in the listing
    bool stays = false;      // its point is one the known points keep in memory

    const HistoryPoint* Point() const { return point ? &*point : known.get(); }
};

// What a reading hands each snapshot's read.
struct SnapshotContext {
    SaveLoader& loader;
    const std::vector<std::uint8_t>& saveBytes;
    std::uint64_t saveHash;
    std::string_view campaignFile;
    KnownPoints* known;
};

Snapshot ReadSnapshot(const SnapshotContext& c, PointMaker& points, const std::filesystem::path& path) {
    const std::string name = PathText(path);
    // A known point of the saved game's own size and hash is read, to tell
    // whether it holds the saved game's bytes.
    if (c.known != nullptr) {
        std::optional<KnownPoints::Known> known = c.known->Find(path);
        if (known && !(known->size == c.saveBytes.size() && known->hash == c.saveHash)) {
            Snapshot snapshot{std::move(known->own), {}, known->hash, std::move(known->shared), false, true};
            snapshot.stays = snapshot.known != nullptr;
            return snapshot;
        }
    }
    try {
        const std::vector<std::uint8_t> bytes = BytesOnDisk(path);
        if (bytes == c.saveBytes) return {};
        MemoryGameFile in(name, bytes);
        HistoryPoint point = points.PointOf(ReadRoster(c.loader, in, c.campaignFile));
        const std::uint64_t hash = OrderHash(bytes);
        if (c.known != nullptr) {
            // Shared with the known points, which keep it until they are written.
            auto shared = std::make_shared<const HistoryPoint>(std::move(point));
            const KnownPoints::Added added = c.known->Add(path, bytes, hash, shared);
            Snapshot snapshot{std::nullopt, {}, hash, std::move(shared), true, added.kept};
            snapshot.stays = added.stays;
            return snapshot;
        }
        return {std::move(point), {}, hash, nullptr, true, false};
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // Said of the snapshot, whatever file of the game folder failed for it.
        const std::string detail = e.what();
        return {std::nullopt, detail.starts_with(name + ": ") ? detail : name + ": " + detail, 0, nullptr};
    }
}

// The snapshots, in the order given. Each is a file to read and a roster to
// build, apart from the others but for what the loader shares: a long
// archive is read on a few threads at once, each taking every so many of
// them with a point maker of its own, so that the texts its points view are
// kept once for all of them.
std::vector<Snapshot> ReadSnapshots(const SnapshotContext& context, const std::vector<std::filesystem::path>& paths) {
    std::vector<Snapshot> read(paths.size());
    // Fewer are read at once without the cost of a thread; running out of
    // memory, which ends the run, is what an item raises.
    constexpr std::size_t kPerThread = 16;
    const std::size_t lanes =
        std::clamp<std::size_t>((paths.size() + kPerThread - 1) / kPerThread, 1, ParallelThreads());
    ParallelShare share;
    share.threads = lanes;
    ParallelFor(lanes, [&](std::size_t lane) {
        PointMaker points;
        for (std::size_t k = lane; k < paths.size(); k += lanes) {
            read[k] = ReadSnapshot(context, points, paths[k]);
            read[k].listed = k;
        }
    }, share);
    return read;
}

// Where `candidates` are those `last` was found among with one more point
// put in, the one that was the saved game then (by its encoded facts): its
// place.
std::optional<std::size_t> AddedPoint(const KnownPoints::FoundRun& last, const std::vector<const HistoryPoint*>& candidates,
                                      std::string_view saveEncoded) {
    const std::vector<std::shared_ptr<const HistoryPoint>>& was = last.candidates;
    if (candidates.size() != was.size() + 1 || last.save.empty()) return std::nullopt;
    std::size_t at = 0;
    while (at < was.size() && candidates[at] == was[at].get()) ++at;
    for (std::size_t k = at; k < was.size(); ++k)
        if (candidates[k + 1] != was[k].get()) return std::nullopt;
    // The saved game of then, not the saved game of now.
    if (EncodePoint(*candidates[at]) != last.save || saveEncoded == last.save) return std::nullopt;
    return at;
}

// A run read back fits the points: its indexes in range and rising, each
// point's matches within its units and those of the next.
bool Plausible(const Run& run, const std::vector<const HistoryPoint*>& candidates, const HistoryPoint& save) {
    if (run.matches.size() != run.points.size()) return false;
    for (std::size_t i = 0; i < run.points.size(); ++i) {
        if (run.points[i] >= candidates.size() || (i > 0 && run.points[i] <= run.points[i - 1])) return false;
        const std::size_t earlier = candidates[run.points[i]]->units.size();
        const std::size_t later =
            i + 1 < run.points.size() ? candidates[run.points[i + 1]]->units.size() : save.units.size();
        for (const UnitMatch& m : run.matches[i])
            if (m.earlier >= earlier || m.later >= later) return false;
    }
    return true;
}

// The run itself where nothing else holds it, else a copy.
Run TakeOrCopy(std::shared_ptr<Run> run) {
    if (run.use_count() == 1) return std::move(*run);
    return *run;
}

// A run's indexes with a point put in at `at` before them.
Run Shifted(Run run, std::size_t at) {
    for (std::size_t& k : run.points)
        if (k >= at) ++k;
    return run;
}

}  // namespace

HistoryReading ReadHistory(const std::filesystem::path& saveFile,
                           const std::function<SnapshotFiles(std::string_view campaignFile)>& snapshotsOf,
                           Columns columns, const TextDecoder* names, bool campaignMap,
                           const std::vector<std::uint8_t>* heldBytes, KnownPoints* known, GrowingHistory* growing) {
    HistoryReading reading;
    const std::filesystem::path file = DiskName(saveFile);
    std::vector<std::uint8_t> readNow;
    if (heldBytes == nullptr) readNow = BytesOnDisk(file);
    const std::vector<std::uint8_t>& saveBytes = heldBytes != nullptr ? *heldBytes : readNow;
    const GameFolder folder(GameDir(file));
    // The map's files too are read through the known points' folder, which
    // notes what the history was read from.
    const GameFiles& files = known != nullptr ? known->Through(folder) : folder;
    SaveLoader loader(files, names);

    Roster roster;
    try {
        MemoryGameFile in(PathText(file), saveBytes);
        const std::unique_ptr<GameData> game = loader.Load(in);
        roster = BuildRoster(*game);
        if (campaignMap) roster.campaignMap = std::make_shared<CampaignMap>(MapOfGame(files, *game, names));
    } catch (const RosterError& e) {
        RaiseShownFailure(e.failuresBefore(), columns);
        throw;
    }
    RaiseShownFailure(roster.failures, columns);
    const std::string campaignFile = roster.standing.campaignFile;
    HistoryPoint save = PointMaker().PointOf(roster);
    roster = {};

    SnapshotFiles listing = snapshotsOf(campaignFile);
    reading.leftOut = std::move(listing.leftOut);
    if (known != nullptr) known->Begin(save, listing.snapshots.size());
    const SnapshotContext context{loader, saveBytes, OrderHash(saveBytes), campaignFile, known};
    std::vector<Snapshot> read = ReadSnapshots(context, listing.snapshots);
    std::vector<Snapshot*> readable;
    for (Snapshot& snapshot : read) {
        if (snapshot.Point() != nullptr) readable.push_back(&snapshot);
        else if (!snapshot.leftOut.empty()) reading.leftOut.push_back(std::move(snapshot.leftOut));
    }
    // In the order of their contents (how far each has come, then which
    // scenario, then its bytes' hash), not of their names: where two could
    // equally be a point of the run, the same one is taken however the files
    // are named.
    std::ranges::stable_sort(readable, [](const Snapshot* a, const Snapshot* b) {
        const Progress x = ProgressOf(a->Point()->standing);
        const Progress y = ProgressOf(b->Point()->standing);
        return std::tuple(x, x.scenarioIndex, a->hash) < std::tuple(y, y.scenarioIndex, b->hash);
    });
    std::vector<const HistoryPoint*> candidates;
    for (const Snapshot* snapshot : readable) candidates.push_back(snapshot->Point());

    // Where every snapshot's point stays known and they are those of the run
    // found last with one more, the saved game's point of then, the run is
    // that one taken on where the saved game continues it.
    const bool allKept = known != nullptr && std::ranges::all_of(readable, [](const Snapshot* s) { return s->stays; });
    std::optional<KnownPoints::FoundRun> last = known != nullptr ? known->TakeRun() : std::nullopt;
    std::string saveEncoded;
    if (allKept) saveEncoded = EncodePoint(save);
    std::optional<std::size_t> added;
    if (last && allKept) added = AddedPoint(*last, candidates, saveEncoded);
    const std::size_t addedAt = added.value_or(0);
    // Where no snapshot was read, the run found from the same ones before;
    // where every point is known or kept now, the run found is kept.
    std::optional<KnownPoints::RunFrom> from;
    if (known != nullptr && std::ranges::all_of(readable, [](const Snapshot* s) { return s->indexed; })) {
        from.emplace();
        from->saveSize = saveBytes.size();
        from->saveDigest = ContentDigest(saveBytes);
        from->snapshots.reserve(readable.size());
        for (const Snapshot* snapshot : readable) from->snapshots.push_back(PathText(listing.snapshots[snapshot->listed]));
    }
    std::shared_ptr<const Run> knownRun;
    if (from && std::ranges::none_of(read, [](const Snapshot& s) { return s.read; })) knownRun = known->KnownRun(*from);
    if (knownRun && !Plausible(*knownRun, candidates, save)) knownRun.reset();
    // The run found now is shared with the known points that keep it, not copied.
    std::shared_ptr<Run> foundNow;
    if (!knownRun && added)
        foundNow = std::make_shared<Run>(RunOf(save, candidates, addedAt, Shifted(std::move(last->run), addedAt)));
    else if (!knownRun) foundNow = std::make_shared<Run>(RunOf(save, candidates));
    const Run& found = knownRun ? *knownRun : *foundNow;
    reading.runTakenOn = added && !knownRun && !found.points.empty() && found.points.back() == addedAt;
    reading.runKnown = knownRun != nullptr;
    if (known != nullptr) {
        if (!reading.runKnown) known->RunFound(from ? &*from : nullptr, from ? foundNow : nullptr);
        known->End();
    }
    KnownPoints::FoundRun keep;
    if (allKept) {
        keep.candidates.reserve(readable.size());
        for (const Snapshot* snapshot : readable) keep.candidates.push_back(snapshot->known);
        keep.save = std::move(saveEncoded);
    }
    if (growing != nullptr) {
        // The points of the run stay with the history that grows.
        std::vector<GrowingHistory::Point> points;
        points.reserve(found.points.size() + 1);
        for (std::size_t k : found.points)
            points.push_back(readable[k]->point ? std::make_shared<const HistoryPoint>(std::move(*readable[k]->point))
                                                : readable[k]->known);
        points.push_back(std::make_shared<const HistoryPoint>(std::move(save)));
        read.clear();
        growing->Tell(std::move(points), found.matches);
        if (allKept) {
            keep.run = knownRun ? *knownRun : TakeOrCopy(std::move(foundNow));
            known->KeepRun(std::move(keep));
        }
        ReleaseFreedMemory();
        return reading;
    }
    // The points of the run, the saved game last; the others go. A point
    // that stays known is taken as it is, not copied.
    std::vector<HistoryPoint> own;
    own.reserve(found.points.size() + 1);
    std::vector<std::shared_ptr<const HistoryPoint>> kept;
    std::vector<const HistoryPoint*> run;
    run.reserve(found.points.size() + 1);
    for (std::size_t k : found.points) {
        if (readable[k]->point) {
            own.push_back(std::move(*readable[k]->point));
            run.push_back(&own.back());
        } else {
            kept.push_back(readable[k]->known);
            run.push_back(kept.back().get());
        }
    }
    own.push_back(std::move(save));
    run.push_back(&own.back());
    read.clear();
    reading.history = BuildHistory(run, found.matches);
    own.clear();
    kept.clear();
    if (allKept) {
        keep.run = knownRun ? *knownRun : TakeOrCopy(std::move(foundNow));
        known->KeepRun(std::move(keep));
    }
    // The snapshots were read on other threads, whose memory stays with them
    // when freed: give it back before the output is made.
    ReleaseFreedMemory();
    return reading;
}

}  // namespace rostermark
