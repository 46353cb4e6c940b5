#pragma once
// Following a saved game on disk: a change notification on its folder, and a
// stamp that tells whether the file itself changed since it was read.

#include <windows.h>

#include <filesystem>

namespace rostermark {

// What a file's directory entry says about its content: a file rewritten in
// place changes its last-write time and perhaps its size; one replaced by
// rename is another file, with its own creation time.
struct FileStamp {
    bool exists = false;
    FILETIME created{}, written{};
    ULONGLONG size = 0;

    bool operator==(const FileStamp& other) const;
};

FileStamp StampOf(const std::filesystem::path& file);

// A change notification on one folder (its own entries only) for last-write
// and file-name changes, so that a file replaced by rename is seen too. The
// handle is signalled on a change; Rearm() waits for the next one.
class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch() { Stop(); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches `folder` instead of any earlier one. False when the folder
    // cannot be watched.
    bool Start(const std::filesystem::path& folder);
    void Stop();
    bool active() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE handle() const { return handle_; }
    // After the handle was signalled. False (and stopped) when the folder can
    // no longer be watched.
    bool Rearm();

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace rostermark
