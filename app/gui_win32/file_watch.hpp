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

// Which folder a path names now, by the system's id of it: a folder removed
// and made anew, or renamed away with another put in its place, is another.
struct FolderId {
    bool exists = false;
    DWORD volume = 0, indexHigh = 0, indexLow = 0;

    bool operator==(const FolderId&) const = default;
};

FolderId FolderIdOf(const std::filesystem::path& folder);

// The folder nearest above `file` that exists (its own folder, or one above
// that one when it is gone); the root of its drive at the last.
std::filesystem::path NearestFolder(const std::filesystem::path& file);

// A change notification on one folder (its own entries only), for the
// changes `filter` names (FILE_NOTIFY_CHANGE_...). The handle is signalled on
// a change; Rearm() waits for the next one.
class FolderWatch {
public:
    // Last-write, file-name and folder-name changes: a file written in place,
    // one replaced by rename, a folder below made or removed.
    static constexpr DWORD kEntries =
        FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME;

    FolderWatch() = default;
    ~FolderWatch() { Stop(); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches `folder` instead of any earlier one. False when the folder
    // cannot be watched.
    bool Start(const std::filesystem::path& folder, DWORD filter = kEntries);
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
