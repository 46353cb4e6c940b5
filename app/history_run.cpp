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

Roster RosterOf(SaveLoader& loader, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    MemoryGameFile file(name, bytes);
    return ReadRoster(loader, file);
}

HistoryOutcome Run(const HistoryRequest& request) {
    HistoryOutcome outcome;
    if (request.save.empty()) throw GameError("saved game", "no file name given");
    const std::filesystem::path file = std::filesystem::absolute(request.save).make_preferred();
    const std::vector<std::uint8_t> saveBytes = BytesOf(file);
    const GameFolder folder(GameDir(file));
    SaveLoader loader(folder, request.names);

    Roster save;
    try {
        save = RosterOf(loader, PathText(file), saveBytes);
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
        try {
            const std::vector<std::uint8_t> bytes = BytesOf(path);
            if (bytes == saveBytes) continue;  // the saved game itself, kept
            auto roster = std::make_shared<Roster>(RosterOf(loader, PathText(path), bytes));
            if (!EqualIgnoringAsciiCase(roster->standing.campaignFile, save.standing.campaignFile))
                throw GameError(PathText(path), "belongs to the campaign \"" + roster->standing.campaignFile + "\"");
            snapshots.push_back(std::move(roster));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            outcome.leftOut.emplace_back(e.what());
        }
    }

    std::vector<const Roster*> candidates;
    for (const auto& s : snapshots) candidates.push_back(s.get());
    std::vector<const Roster*> run;
    for (std::size_t k : RunOf(save, candidates)) run.push_back(candidates[k]);
    run.push_back(&save);
    outcome.history = std::make_shared<History>(BuildHistory(run));
    return outcome;
}

}  // namespace

HistoryOutcome HistoryRun(const HistoryRequest& request) {
    try {
        return Run(request);
    } catch (const std::bad_alloc&) {
        return {nullptr, "out of memory", {}};
    } catch (const std::exception& e) {
        return {nullptr, e.what(), {}};
    } catch (...) {
        return {nullptr, "unexpected failure", {}};
    }
}

}  // namespace rostermark
