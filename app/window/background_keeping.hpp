#pragma once
// Keeping the saves of a folder in the archive on a thread of its own, while
// the window goes on: the saves beside the saved game opened (those of its
// campaign file), or every save of a folder a person chose. What it has done
// so far is handed to the window's own thread through a poster (the view's),
// never told on the worker's; a keeping replaced, stopped or destroyed tells
// nothing more. The archive's keeping is safe against other keepings at once,
// in this program or another.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace rostermark {

// What to keep.
struct KeepingJob {
    std::filesystem::path archive;  // the archive's folder
    std::filesystem::path folder;   // where the saves are
    // Only the saves of this campaign file (ignoring the case of ASCII
    // letters), as each save names it; empty: every save.
    std::string campaign;
    // A save of the folder left alone (the one opened, kept already); empty: none.
    std::filesystem::path except;
};

// How far a keeping has come.
struct KeepingProgress {
    std::size_t files = 0;          // the files of the folder named like a save (*.sav, any case)
    std::size_t read = 0;           // of those, looked at so far
    std::size_t kept = 0;           // kept now
    std::size_t already = 0;        // kept before (the same bytes)
    std::size_t otherCampaign = 0;  // saves of another campaign file, left alone
    std::size_t notSaves = 0;       // files that are no saved game of this game
    std::size_t failed = 0;         // saves that could not be kept
    std::string firstFailure;       // why the first of them failed, safe to show
    bool finished = false;          // every file looked at

    // The saves of the job's campaign (or every campaign) in the archive now.
    std::size_t inArchive() const { return kept + already; }
};

// Hands `task` to the window's own thread, to be run there soon; callable
// from any thread.
using Poster = std::function<void(std::function<void()> task)>;

class BackgroundKeeping {
public:
    // Told on the window's thread, through `post`, how far the keeping has
    // come: at least once after it starts, and once with `finished` set.
    using Told = std::function<void(const KeepingProgress&)>;

    explicit BackgroundKeeping(Poster post) : post_(std::move(post)) {}
    // Stops the keeping under way and waits for its thread.
    ~BackgroundKeeping();
    BackgroundKeeping(const BackgroundKeeping&) = delete;
    BackgroundKeeping& operator=(const BackgroundKeeping&) = delete;

    // Starts `job` in place of the keeping under way, which stops first.
    void Start(KeepingJob job, Told told);
    // Asks the keeping under way to stop after the file it is keeping, and
    // tells nothing more of it; Stop waits for it.
    void AskToStop();
    // Stops the keeping under way (after the file it is keeping) and waits
    // for its thread; nothing more is told of it.
    void Stop();
    // Waits until the keeping under way has looked at every file (what it
    // tells may still wait for the window's thread).
    void Wait();

    bool running() const { return state_ != nullptr && !state_->done; }
    // The job under way or last done; none before the first.
    const std::filesystem::path& folder() const { return folder_; }

private:
    struct State {
        std::mutex mutex;
        KeepingProgress progress;  // under `mutex`
        std::atomic<bool> stop{false};
        std::atomic<bool> posted{false};  // a telling waits for the window's thread
        bool done = false;                // on the window's thread: told finished
        Told told;
    };
    static void Work(const KeepingJob& job, const std::shared_ptr<State>& state, const Poster& post);
    static void Tell(const std::shared_ptr<State>& state, const Poster& post);

    Poster post_;
    std::shared_ptr<State> state_;
    std::thread thread_;
    std::filesystem::path folder_;
};

}  // namespace rostermark
