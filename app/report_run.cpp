#include "app/report_run.hpp"

#include "app/run_steps.hpp"

#include <exception>
#include <new>

#include "gamedata/game_files.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"

namespace rostermark {

RunOutcome RunOutcome::Error(std::string detail) {
    RunOutcome outcome;
    outcome.detail = std::move(detail);
    return outcome;
}

SaveInput SaveInput::OnDisk(std::filesystem::path file) {
    SaveInput input;
    input.file = std::move(file);
    return input;
}

SaveInput SaveInput::InMemory(const GameFiles& folder, std::string name,
                              std::span<const std::uint8_t> bytes) {
    SaveInput input;
    input.folder = &folder;
    input.name = std::move(name);
    input.bytes = bytes;
    return input;
}

namespace {

Roster ReadFromDisk(const std::filesystem::path& saveFile, const TextDecoder* names) {
    return ReadOnDisk(saveFile, [&](const GameFiles& folder, GameFile& save) {
        return ReadRoster(folder, save, names);
    });
}

// The outcome of one save's roster for `columns`; nothing when it goes on.
std::optional<RunOutcome> Stop(const SaveRoster& save, Columns columns) {
    const std::string failure = Failure([&] {
        if (save.roster) {
            RaiseShownFailure(save.roster->failures, columns);
            return;
        }
        RaiseShownFailure(save.failuresBefore, columns);
        throw GameError("", save.failure);
    });
    if (!failure.empty()) return RunOutcome::Error(failure);
    return std::nullopt;
}

}  // namespace

SaveRoster ReadSaveRoster(const SaveInput& input, const TextDecoder* names) {
    SaveRoster save;
    save.failure = Failure([&] {
        try {
            if (input.folder == nullptr) {
                save.roster = std::make_shared<Roster>(ReadFromDisk(input.file, names));
            } else {
                MemoryGameFile file(input.name, input.bytes);
                save.roster = std::make_shared<Roster>(ReadRoster(*input.folder, file, names));
            }
            save.loaded = true;
        } catch (const RosterError& e) {
            save.loaded = true;
            save.failuresBefore = e.failuresBefore();
            throw;
        }
    });
    return save;
}

void CompareSaves(BuiltRun& run) {
    run.changes.reset();
    run.changesFailure.clear();
    if (!run.current.roster || !run.earlier || !run.earlier->roster) return;
    run.changesFailure = Failure([&] {
        run.changes = std::make_shared<Comparison>(CompareRosters(*run.earlier->roster, *run.current.roster));
    });
}

RunOutcome OutcomeFor(const BuiltRun& run, Columns columns) {
    if (auto stop = Stop(run.current, columns)) return *stop;
    RunOutcome outcome;
    outcome.roster = run.current.roster;
    if (outcome.roster->noCoreUnits()) {
        outcome.kind = RunOutcome::Kind::NoCoreUnits;
        return outcome;
    }
    if (run.earlier) {
        if (auto stop = Stop(*run.earlier, columns)) return *stop;
        if (!run.changesFailure.empty()) return RunOutcome::Error(run.changesFailure);
        outcome.changes = run.changes;
    }
    outcome.kind = RunOutcome::Kind::Report;
    return outcome;
}

RunOutcome ReportRun(const RunRequest& request) {
    BuiltRun run;
    run.current = ReadSaveRoster(request.save, request.names);
    RunOutcome outcome = OutcomeFor(run, request.columns);
    // The earlier save is read only for a report that goes on to it.
    if (outcome.kind != RunOutcome::Kind::Report || !request.earlier) return outcome;
    run.earlier = ReadSaveRoster(*request.earlier, request.names);
    CompareSaves(run);
    return OutcomeFor(run, request.columns);
}

}  // namespace rostermark
