#include "app/history_run.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <tuple>

#include "archive/archive.hpp"
#include "gamedata/game_data.hpp"
#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/memory.hpp"
#include "platform/parallel.hpp"
#include "platform/paths.hpp"
#include "report/campaign_map.hpp"

namespace rostermark {

namespace {

// A file's bytes, as the game's files are read, at most a saved game's worth.
std::vector<std::uint8_t> BytesOf(const std::filesystem::path& path) {
    BinaryGameFile file(path);
    if (file.size() > kMaxSnapshotSize)
        throw GameError(file.name(), "is " + std::to_string(file.size()) + " bytes, far more than a saved game has");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
    bytes.resize(file.ReadAtMost(bytes));
    return bytes;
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

// One kept snapshot as read: its roster, or why it was left out; neither
// for the saved game itself, kept.
struct Snapshot {
    std::shared_ptr<const Roster> roster;
    std::optional<MatchSide> side;  // of the roster, for finding the run
    std::string leftOut;            // "FILE: why"
    std::uint64_t hash = 0;         // of its bytes (OrderHash)
};

Snapshot ReadSnapshot(SaveLoader& loader, const std::filesystem::path& path,
                      const std::vector<std::uint8_t>& saveBytes, std::string_view campaignFile) {
    const std::string name = PathText(path);
    try {
        const std::vector<std::uint8_t> bytes = BytesOf(path);
        if (bytes == saveBytes) return {};
        MemoryGameFile in(name, bytes);
        auto roster = std::make_shared<Roster>(ReadRoster(loader, in, campaignFile));
        MatchSide side = MatchSideOf(*roster);
        return {std::move(roster), std::move(side), {}, OrderHash(bytes)};
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        // Said of the snapshot, whatever file of the game folder failed for it.
        const std::string detail = e.what();
        return {nullptr, std::nullopt, detail.starts_with(name + ": ") ? detail : name + ": " + detail, 0};
    }
}

// The snapshots, in the order given. Each is a file to read and a roster to
// build, apart from the others but for what the loader shares: a long
// archive is read on a few threads at once.
std::vector<Snapshot> ReadSnapshots(SaveLoader& loader, const std::vector<std::filesystem::path>& paths,
                                    const std::vector<std::uint8_t>& saveBytes, std::string_view campaignFile) {
    std::vector<Snapshot> read(paths.size());
    // Fewer are read at once without the cost of a thread; running out of
    // memory, which ends the run, is what an item raises.
    ParallelShare share;
    share.perThread = 16;
    ParallelFor(paths.size(), [&](std::size_t k) { read[k] = ReadSnapshot(loader, paths[k], saveBytes, campaignFile); },
                share);
    return read;
}

HistoryOutcome Tell(const HistoryRequest& request) {
    HistoryOutcome outcome;
    if (request.save.empty()) throw GameError("saved game", "no file name given");
    const std::filesystem::path file = std::filesystem::absolute(request.save).make_preferred();
    const std::vector<std::uint8_t> saveBytes = BytesOf(file);
    const GameFolder folder(GameDir(file));
    SaveLoader loader(folder, request.names);

    Roster save;
    try {
        MemoryGameFile in(PathText(file), saveBytes);
        const std::unique_ptr<GameData> game = loader.Load(in);
        save = BuildRoster(*game);
        if (request.campaignMap)
            save.campaignMap = std::make_shared<CampaignMap>(MapOfGame(folder, *game, request.names));
    } catch (const RosterError& e) {
        RaiseShownFailure(e.failuresBefore(), request.columns);
        throw;
    }
    RaiseShownFailure(save.failures, request.columns);

    const Archive archive(request.archive);
    Archive::Listing listing = archive.Snapshots(save.standing.campaignFile);
    outcome.leftOut = std::move(listing.leftOut);
    std::vector<Snapshot> read = ReadSnapshots(loader, listing.snapshots, saveBytes, save.standing.campaignFile);
    std::vector<Snapshot*> readable;
    for (Snapshot& snapshot : read) {
        if (snapshot.roster) readable.push_back(&snapshot);
        else if (!snapshot.leftOut.empty()) outcome.leftOut.push_back(std::move(snapshot.leftOut));
    }
    // In the order of their contents (how far each has come, then its bytes'
    // hash), not of their names: where two could equally be a point of the
    // run, the same one is taken however the files are named.
    std::ranges::stable_sort(readable, [](const Snapshot* a, const Snapshot* b) {
        const Standing& x = a->roster->standing;
        const Standing& y = b->roster->standing;
        return std::tuple(ProgressOf(x), x.scenarioIndex, a->hash) < std::tuple(ProgressOf(y), y.scenarioIndex, b->hash);
    });
    std::vector<const Roster*> candidates;
    std::vector<const MatchSide*> sides;
    for (const Snapshot* snapshot : readable) {
        candidates.push_back(snapshot->roster.get());
        sides.push_back(&*snapshot->side);
    }

    const Run found = RunOf(save, candidates, sides);
    for (Snapshot& snapshot : read) snapshot.side.reset();  // what finding the run needed, and no more
    std::vector<const Roster*> run;
    for (std::size_t k : found.points) run.push_back(candidates[k]);
    run.push_back(&save);
    outcome.history = std::make_shared<History>(BuildHistory(run, found.matches));
    return outcome;
}

}  // namespace

HistoryOutcome HistoryRun(const HistoryRequest& request) {
    try {
        HistoryOutcome outcome = Tell(request);
        // The snapshots' rosters were made on other threads, whose memory
        // stays with them when freed: give it back before the output is made.
        ReleaseFreedMemory();
        return outcome;
    } catch (const std::bad_alloc&) {
        return {nullptr, "out of memory", {}};
    } catch (const std::exception& e) {
        return {nullptr, e.what(), {}};
    } catch (...) {
        return {nullptr, "unexpected failure", {}};
    }
}

}  // namespace rostermark
