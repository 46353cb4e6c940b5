/*
 * Keeps the saves of one folder in the archive on a worker thread and hands its progress back
 * through the poster. Start gives the thread copies of the job and poster and a share of a State;
 * Work lists the files, keeps them one by one and counts each result under the state's mutex, and
 * Tell posts a task that copies the counts and calls the caller's function. Queued tasks hold the
 * State only weakly, so dropping it silences them. Neither `state_` nor `done` has a lock: Start,
 * Stop and the posted tasks belong on one thread.
 */
#include "app/window/background_keeping.hpp"

#include <algorithm>
#include <exception>
#include <system_error>
#include <vector>

#include "app/display_text.hpp"
#include "app/run_steps.hpp"
#include "archive/archive.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"

namespace rostermark {

namespace fs = std::filesystem;

namespace {

// The name of a file of the folder is `name`: told by the names alone, so
// that no file is opened for it (on Windows an open file cannot be renamed
// over, and the game may be writing it).
bool SameName(const fs::path& file, const fs::path& name) {
#ifdef _WIN32
    return EqualIgnoringAsciiCase(PathText(file.filename()), PathText(name.filename()));
#else
    return file.filename() == name.filename();
#endif
}

// The files of `folder` named like a save, by name, `except` (a file of the
// folder) left out.
std::vector<fs::path> SavesIn(const fs::path& folder, const fs::path& except, std::string& failure) {
    std::vector<fs::path> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list, and one that fails part way gives the
    // files found before that; in both cases `ec` ends the loop and `failure` says why.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = PathText(it->path().filename());
        // A bare ".sav" has 4 characters and is passed over; "A.SAV" has 5, and its ending matches
        // in any case.
        if (name.size() <= 4 || !EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".sav")) continue;
        // A separate code, since the loop tests `ec`: a file whose status cannot be told is
        // skipped without ending the listing.
        std::error_code statusFailed;
        if (!it->is_regular_file(statusFailed)) continue;
        if (!except.empty() && SameName(it->path(), except)) continue;
        files.push_back(it->path());
    }
    if (ec) failure = DisplayDetail(PathText(folder) + ": " + ec.message(), nullptr);
    // Directory order is unspecified; sorting fixes which file's failure counts as the first.
    std::ranges::sort(files);
    return files;
}

enum class Outcome { Kept, Already, OtherCampaign, NotASave, Failed };

// Checks and keeps the same bytes, read once, so that a game writing the file meanwhile cannot
// make the two differ. `why` is set only with Failed.
Outcome KeepOne(const Archive& archive, const fs::path& file, const std::string& campaign, std::string& why) {
    try {
        BinaryGameFile onDisk(file);
        const std::vector<std::uint8_t> bytes = SaveFileBytes(onDisk);
        if (!campaign.empty()) {
            auto save = std::make_unique<SavedGame>();
            MemoryGameFile held(onDisk.name(), bytes);
            ReadSaveOfThisGame(held, *save);
            if (!EqualIgnoringAsciiCase(save->campaignState.campaignFile(), campaign)) return Outcome::OtherCampaign;
        }
        return archive.Keep(bytes, onDisk.name()).already ? Outcome::Already : Outcome::Kept;
    } catch (const GameError& e) {
        // Told by the wording alone: if the start of that message changes, such files count as
        // Failed.
        if (e.problem().starts_with("not a saved game")) return Outcome::NotASave;
        why = DisplayDetail(ErrorDetail(e), nullptr);
    } catch (const std::exception& e) {
        why = DisplayDetail(ErrorDetail(e), nullptr);
    }
    return Outcome::Failed;
}

}  // namespace

BackgroundKeeping::~BackgroundKeeping() { Stop(); }

void BackgroundKeeping::Start(KeepingJob job, Told told) {
    // Comes first because assigning to a thread that is still joinable ends the program.
    Stop();
    folder_ = job.folder;
    state_ = std::make_shared<State>();
    state_->told = std::move(told);
    thread_ = std::thread([job = std::move(job), state = state_, post = post_] { Work(job, state, post); });
}

void BackgroundKeeping::AskToStop() {
    if (state_) state_->stop = true;
}

void BackgroundKeeping::Stop() {
    AskToStop();
    // Work holds a share of the state until it ends; only after the join can the reset below free
    // it.
    if (thread_.joinable()) thread_.join();
    state_.reset();  // what it posted and is not yet told finds it gone
}

void BackgroundKeeping::Wait() {
    if (thread_.joinable()) thread_.join();
}

void BackgroundKeeping::Tell(const std::shared_ptr<State>& state, const Poster& post) {
    // One telling waits at a time; it tells how far the keeping is when it runs.
    if (state->posted.exchange(true)) return;
    post([weak = std::weak_ptr<State>(state)] {
        const std::shared_ptr<State> told = weak.lock();
        if (!told || told->stop) return;
        // Cleared before the counts are copied: a count added after the copy then posts a task of
        // its own, where clearing later could lose the last one.
        told->posted = false;
        KeepingProgress now;
        {
            const std::lock_guard<std::mutex> lock(told->mutex);
            now = told->progress;
        }
        // If the worker finishes just before the copy above, this task tells the end and the one
        // posted for the end stops here.
        if (told->done) return;
        told->done = now.finished;
        // Called without the mutex, which the worker may need while the callee stops and joins it.
        told->told(now);
    });
}

void BackgroundKeeping::Work(const KeepingJob& job, const std::shared_ptr<State>& state, const Poster& post) {
    std::string failure;
    const std::vector<fs::path> files = SavesIn(job.folder, job.except, failure);
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->progress.files = files.size();
        if (!failure.empty()) {
            // Counted although no file stands for it, so `failed` can be 1 with `files` 0, and a
            // later file's failure does not replace this reason.
            state->progress.failed = 1;
            state->progress.firstFailure = failure;
        }
    }
    Tell(state, post);
    const Archive archive(job.archive);
    for (const fs::path& file : files) {
        // Leaves `finished` unset, so a stopped keeping never passes for a complete one.
        if (state->stop) return;
        std::string why;
        const Outcome outcome = KeepOne(archive, file, job.campaign, why);
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            KeepingProgress& p = state->progress;
            ++p.read;
            switch (outcome) {
            case Outcome::Kept:
                ++p.kept;
                break;
            case Outcome::Already:
                ++p.already;
                break;
            case Outcome::OtherCampaign:
                ++p.otherCampaign;
                break;
            case Outcome::NotASave:
                ++p.notSaves;
                break;
            case Outcome::Failed:
                if (p.failed++ == 0) p.firstFailure = why;
                break;
            }
        }
        Tell(state, post);
    }
    {
        // Reached with an empty list too, so a folder without saves is still told as finished.
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->progress.finished = true;
    }
    Tell(state, post);
}

}  // namespace rostermark
