#include "app/history_run.hpp"

#include <algorithm>
#include <exception>
#include <new>

#include "archive/archive.hpp"
#include "gamedata/game_data.hpp"
#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"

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
        save = ReadRoster(loader, in);
    } catch (const RosterError& e) {
        RaiseShownFailure(e.failuresBefore(), request.columns);
        throw;
    }
    RaiseShownFailure(save.failures, request.columns);

    std::vector<std::shared_ptr<const Roster>> snapshots;
    const Archive archive(request.archive);
    Archive::Listing listing = archive.Snapshots(save.standing.campaignFile);
    outcome.leftOut = std::move(listing.leftOut);
    for (const std::filesystem::path& path : listing.snapshots) {
        const std::string name = PathText(path);
        try {
            const std::vector<std::uint8_t> bytes = BytesOf(path);
            if (bytes == saveBytes) continue;  // the saved game itself, kept
            MemoryGameFile in(name, bytes);
            snapshots.push_back(std::make_shared<Roster>(ReadRoster(loader, in, save.standing.campaignFile)));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            // Said of the snapshot, whatever file of the game folder failed for it.
            const std::string detail = e.what();
            outcome.leftOut.push_back(detail.starts_with(name + ": ") ? detail : name + ": " + detail);
        }
    }

    std::vector<const Roster*> candidates;
    for (const auto& s : snapshots) candidates.push_back(s.get());
    const Run found = RunOf(save, candidates);
    std::vector<const Roster*> run;
    for (std::size_t k : found.points) run.push_back(candidates[k]);
    run.push_back(&save);
    outcome.history = std::make_shared<History>(BuildHistory(run, found.matches));
    return outcome;
}

}  // namespace

HistoryOutcome HistoryRun(const HistoryRequest& request) {
    try {
        return Tell(request);
    } catch (const std::bad_alloc&) {
        return {nullptr, "out of memory", {}};
    } catch (const std::exception& e) {
        return {nullptr, e.what(), {}};
    } catch (...) {
        return {nullptr, "unexpected failure", {}};
    }
}

}  // namespace rostermark
