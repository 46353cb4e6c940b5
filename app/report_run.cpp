/*
 * Turns a request for one page into one outcome, with failures carried as text in the result. For
 * a report, the shown save is read into a SaveRoster, an earlier one is read beside it where
 * asked, CompareSaves stores their comparison in the BuiltRun, and OutcomeFor tells the result for
 * a set of columns. Reading notes column failures without choosing among them; OutcomeFor chooses,
 * so one BuiltRun can be asked again for other columns. CompareSaves has to run after either
 * roster changes and before OutcomeFor. The history and map pages go through TellHistory and
 * ReadMap instead.
 */
#include "app/report_run.hpp"

#include "app/run_steps.hpp"

#include <exception>
#include <new>

#include "gamedata/game_files.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

RunOutcome RunOutcome::Error(std::string detail) {
    RunOutcome outcome;
    outcome.detail = std::move(detail);
    return outcome;
}

SaveInput SaveInput::OnDisk(std::filesystem::path file, std::vector<std::uint8_t>* copy) {
    SaveInput input;
    input.file = std::move(file);
    input.copy = copy;
    return input;
}

SaveInput SaveInput::Held(std::filesystem::path file, const std::vector<std::uint8_t>& bytes) {
    SaveInput input;
    input.file = std::move(file);
    // Only the address is kept: the vector must stay alive and unchanged until the read is over.
    input.held = &bytes;
    return input;
}

SaveInput SaveInput::InMemory(const GameFiles& folder, std::string name,
                              std::span<const std::uint8_t> bytes) {
    SaveInput input;
    // A non-null folder is what marks the input as in memory; Read and ShownGameFor both decide by
    // it, and `file` then stays empty.
    input.folder = &folder;
    input.name = std::move(name);
    input.bytes = bytes;
    return input;
}

namespace {

// Read against `gameDir`, or the folder of its own when none is given; with
// `copy`, from the file's bytes read into it whole.
Roster ReadFromDisk(const std::filesystem::path& saveFile, const TextDecoder* names,
                    const std::filesystem::path* gameDir, std::vector<std::uint8_t>* copy,
                    const std::vector<std::uint8_t>* held) {
    const std::filesystem::path file = DiskName(saveFile);
    // Held bytes win over `copy`, and the file itself is not opened here: its path serves to name
    // the save and to find the game folder.
    if (held != nullptr) {
        const GameFolder folder(gameDir != nullptr ? *gameDir : GameDir(file));
        MemoryGameFile read(PathText(file), *held);
        return ReadRoster(folder, read, names);
    }
    // Opened first, so that a mistyped name is what the error names.
    BinaryGameFile save(file);
    const GameFolder folder(gameDir != nullptr ? *gameDir : GameDir(file));
    if (copy == nullptr || !ReadsWhole(save)) {
        // Emptied so that bytes from an earlier use are not taken for this save;
        // ReportSession::Keep skips an empty vector.
        if (copy != nullptr) copy->clear();
        return ReadRoster(folder, save, names);
    }
    *copy = SaveFileBytes(save);
    MemoryGameFile read(save.name(), *copy);
    return ReadRoster(folder, read, names);
}

SaveRoster Read(const SaveInput& input, const TextDecoder* names, const std::filesystem::path* gameDir) {
    SaveRoster save;
    // Failure runs the lambda and gives back the detail of what it threw, or an empty string. Even
    // the name is worked out inside, so an exception from that ends up in `failure` too.
    save.failure = Failure([&] {
        save.name = input.folder == nullptr ? PathText(DiskName(input.file)) : input.name;
        try {
            if (input.folder == nullptr) {
                save.roster = std::make_shared<Roster>(ReadFromDisk(input.file, names, gameDir, input.copy, input.held));
            } else {
                MemoryGameFile file(input.name, input.bytes);
                save.roster = std::make_shared<Roster>(ReadRoster(*input.folder, file, names));
            }
            save.loaded = true;
        } catch (const RosterError& e) {
            // A RosterError means the files were read and the build stopped, so the save counts as
            // loaded and the column failures met until then are kept for Stop. Other exceptions
            // pass by with `loaded` still false. The rethrow lets Failure give the detail.
            save.loaded = true;
            save.failuresBefore = e.failuresBefore();
            throw;
        }
    });
    return save;
}

// The shown save's game folder, when `earlier` lies outside one and that
// folder holds the game's files.
std::optional<std::filesystem::path> ShownGameFor(const SaveInput& earlier, const SaveInput& shown) {
    if (earlier.folder != nullptr || shown.folder != nullptr) return std::nullopt;
    try {
        if (GameFolder(GameDir(DiskName(earlier.file))).HoldsGameFiles()) return std::nullopt;
        const GameFolder shownGame(GameDir(DiskName(shown.file)));
        if (shownGame.HoldsGameFiles()) return shownGame.gameDir();
    } catch (const std::exception&) {
        // Read as given: that reading names what is wrong.
    }
    return std::nullopt;
}

// A saved game's file name without its folders, for a line that names two.
std::string FileNameOf(const std::string& source) {
    // Either separator counts: "SAVES/old.sav" gives "old.sav", and so does the same path with a
    // backslash.
    const std::size_t slash = source.find_last_of("/\\");
    return slash == std::string::npos ? source : source.substr(slash + 1);
}

std::string WhereItStands(const Standing& s) {
    const long finished = ProgressOf(s).finished;
    return Concat({FileNameOf(s.source), " (", s.scenarioTitle, ", turn ", std::to_string(s.turn), ", ",
                   std::to_string(finished), finished == 1 ? " scenario" : " scenarios", " finished)"});
}

// Negative kills without a word would be a riddle: the saves were most
// likely given the wrong way round.
std::optional<std::string> BackwardsWarning(const Comparison& c) {
    // The test is strict, so two saves at equal progress give no warning.
    if (!(ProgressOf(c.after) < ProgressOf(c.before))) return std::nullopt;
    return Concat({"the earlier save ", WhereItStands(c.before), " is further on in the campaign than ",
                   WhereItStands(c.after), ": the two may be swapped"});
}

// The outcome of one save's roster for `columns`; nothing when it goes on.
std::optional<RunOutcome> Stop(const SaveRoster& save, Columns columns) {
    const std::string failure = Failure([&] {
        // With a roster, a failure is raised if `columns` show it; otherwise the lambda returns
        // and the save goes on. Without one, the failures met before the stop are tried first, as
        // a run making just those lookups would have hit them sooner, and the failure that ended
        // the build comes after.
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
    return Read(input, names, nullptr);
}

SaveRoster ReadEarlierRoster(const SaveInput& earlier, const SaveInput& shown, const TextDecoder* names) {
    const std::optional<std::filesystem::path> shownGame = ShownGameFor(earlier, shown);
    SaveRoster save = Read(earlier, names, shownGame ? &*shownGame : nullptr);
    save.readWithShownGame = shownGame.has_value();
    return save;
}

void CompareSaves(BuiltRun& run) {
    // Cleared before the early return, so that a run whose earlier save was dropped holds no old
    // comparison; ReportSession::DropEarlier counts on it.
    run.changes.reset();
    run.changesFailure.clear();
    if (!run.current.roster || !run.earlier || !run.earlier->roster) return;
    run.changesFailure = Failure([&] {
        Comparison changes = CompareRosters(*run.earlier->roster, *run.current.roster);
        changes.earlierWithLaterGame = run.earlier->readWithShownGame;
        // Stored last: if the comparison throws, `changes` stays null and `changesFailure` says
        // why.
        run.changes = std::make_shared<Comparison>(std::move(changes));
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
    outcome.kind = RunOutcome::Kind::Report;
    if (run.earlier) {
        if (auto stop = Stop(*run.earlier, columns)) {
            // Beside a report that reads, the detail must say which save failed.
            const std::string& name = run.earlier->name;
            // A detail that already holds the name is left alone; otherwise the name "old.sav" and
            // the detail "cut short" become "old.sav: cut short".
            outcome.earlierFailure = name.empty() || stop->detail.find(name) != std::string::npos
                                         ? stop->detail
                                         : name + ": " + stop->detail;
        } else if (!run.changesFailure.empty()) {
            outcome.earlierFailure = run.changesFailure;
        } else {
            outcome.changes = run.changes;
            // Both saves passed Stop, so both rosters exist, and with no comparison failure
            // CompareSaves has set `changes`. A caller that fills `earlier` must call it first, or
            // this would dereference null.
            if (auto warning = BackwardsWarning(*run.changes)) outcome.warnings.push_back(std::move(*warning));
        }
    }
    return outcome;
}

namespace {

RunOutcome ReportOf(const RunRequest& request) {
    BuiltRun run;
    run.current = ReadSaveRoster(request.save, request.names);
    RunOutcome outcome = OutcomeFor(run, request.columns());
    // The earlier save is read only for a report that goes on to it.
    if (outcome.kind != RunOutcome::Kind::Report || !request.earlier) return outcome;
    run.earlier = ReadEarlierRoster(*request.earlier, request.save, request.names);
    CompareSaves(run);
    return OutcomeFor(run, request.columns());
}

RunOutcome HistoryOf(const RunRequest& request) {
    std::optional<HistoryIndex> index;
    if (!request.archive.empty()) {
        HistoryIndex::Settings settings = IndexSettings(request.archive, request.names);
        settings.progress = request.progress;
        index.emplace(std::move(settings));
    }
    ToldHistory told = TellHistory(request.save, request.archive, request.columns(),
                                   FormatOf(request.format).carriesFigures, request.names, index ? &*index : nullptr);
    RunOutcome outcome = told.history ? RunOutcome() : RunOutcome::Error(std::move(told.detail));
    // The pointer is tested before it is moved from below; moved first, it would be null and a
    // told history would be left as Error.
    if (told.history) outcome.kind = RunOutcome::Kind::Report;
    outcome.history = std::move(told.history);
    outcome.leftOut = std::move(told.leftOut);
    return outcome;
}

RunOutcome MapOf(const RunRequest& request) {
    // The history is passed as a callback, for ReadMap to call where it needs the path played; it
    // asks for default columns and for no map of its own.
    MapReading reading = ReadMap(request.save, request.names, request.archive, [&request] {
        return TellHistory(request.save, request.archive, {}, false, request.names);
    });
    RunOutcome outcome = reading.map ? RunOutcome() : RunOutcome::Error(std::move(reading.detail));
    if (reading.map) outcome.kind = RunOutcome::Kind::Report;
    outcome.map = std::move(reading.map);
    outcome.pathFailure = std::move(reading.pathFailure);
    outcome.leftOut = std::move(reading.leftOut);
    return outcome;
}

}  // namespace

RunOutcome RunPage(const RunRequest& request) {
    switch (request.page) {
    case Page::History:
        return HistoryOf(request);
    case Page::Map:
        return MapOf(request);
    case Page::Report:
        break;
    }
    return ReportOf(request);
}

}  // namespace rostermark
