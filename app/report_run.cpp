#include "app/report_run.hpp"

#include <exception>
#include <new>

#include "gamedata/game_data.hpp"

namespace rostermark {

RunOutcome RunOutcome::Error(std::string detail) {
    RunOutcome outcome;
    outcome.detail = std::move(detail);
    return outcome;
}

namespace {

// The run's one handler: every failure becomes the error outcome.
template <class F>
RunOutcome Guarded(F&& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return RunOutcome::Error("out of memory");
    } catch (const std::exception& e) {
        return RunOutcome::Error(e.what());
    } catch (...) {
        return RunOutcome::Error("unexpected failure");
    }
}

RunOutcome FromGame(std::shared_ptr<const GameData> game, Columns columns) {
    RunOutcome outcome;
    outcome.roster = BuildRoster(*game, columns);
    outcome.kind = outcome.roster.noCoreUnits() ? RunOutcome::Kind::NoCoreUnits
                                                : RunOutcome::Kind::Report;
    outcome.game = std::move(game);
    return outcome;
}

RunOutcome WithChanges(RunOutcome outcome, std::shared_ptr<const GameData> earlier,
                       Columns columns) {
    if (outcome.kind != RunOutcome::Kind::Report) return outcome;
    const Roster earlierRoster = BuildRoster(*earlier, columns);
    outcome.changes = CompareSaves(*earlier, earlierRoster, *outcome.game, outcome.roster);
    outcome.earlierGame = std::move(earlier);
    return outcome;
}

}  // namespace

RunOutcome ReportRun(const std::filesystem::path& saveFile, Columns columns,
                     const std::filesystem::path& earlierFile, const TextDecoder* names) {
    return Guarded([&] {
        RunOutcome outcome = FromGame(LoadGame(saveFile, names), columns);
        if (outcome.kind != RunOutcome::Kind::Report) return outcome;
        return WithChanges(std::move(outcome), LoadGame(earlierFile, names), columns);
    });
}

RunOutcome ReportRun(std::shared_ptr<const GameData> game, Columns columns,
                     std::shared_ptr<const GameData> earlierGame) {
    return Guarded([&] {
        return WithChanges(FromGame(std::move(game), columns), std::move(earlierGame), columns);
    });
}

RunOutcome ReportRun(const std::filesystem::path& saveFile, Columns columns,
                     const TextDecoder* names) {
    return Guarded([&] { return FromGame(LoadGame(saveFile, names), columns); });
}

RunOutcome ReportRun(std::shared_ptr<const GameData> game, Columns columns) {
    return Guarded([&] { return FromGame(std::move(game), columns); });
}

}  // namespace rostermark
