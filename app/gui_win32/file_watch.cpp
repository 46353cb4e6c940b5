/*
 * Reads the state and identity of files and folders through Win32 calls and wraps one change
 * notification handle. A failed query gives a default value whose exists is false, so two stamps
 * of a missing file compare equal. A FolderWatch owns at most one handle: Start closes the old one
 * before it opens another, and a Rearm that fails closes its own.
 */
#include "app/gui_win32/file_watch.hpp"

namespace rostermark {

namespace {

bool Same(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

bool FileStamp::operator==(const FileStamp& other) const {
    return exists == other.exists && Same(created, other.created) &&
           Same(written, other.written) && size == other.size;
}

FileStamp StampOf(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    FileStamp stamp;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return stamp;
    stamp.exists = true;
    stamp.created = data.ftCreationTime;
    stamp.written = data.ftLastWriteTime;
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. High 1 and low 5
    // give 4294967301.
    stamp.size = ULONGLONG{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    return stamp;
}

FolderId FolderIdOf(const std::filesystem::path& folder) {
    // No access asked: only the folder's information is read.
    HANDLE h = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    FolderId id;
    if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        id = {true, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    CloseHandle(h);
    return id;
}

std::filesystem::path NearestFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    for (;;) {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return folder;
        // The climb must end here: the parent of a root is the root itself, so a missing drive
        // would otherwise loop forever.
        if (!folder.has_relative_path()) return folder;  // the root: the drive itself
        folder = folder.parent_path();
    }
}

bool FolderWatch::Start(const std::filesystem::path& folder, DWORD filter) {
    Stop();
    handle_ = FindFirstChangeNotificationW(folder.c_str(), FALSE, filter);
    return active();
}

void FolderWatch::Stop() {
    if (active()) FindCloseChangeNotification(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

// Must follow a signal: without it the handle stays signalled and the next wait returns at once.
bool FolderWatch::Rearm() {
    if (active() && FindNextChangeNotification(handle_)) return true;
    Stop();
    return false;
}

}  // namespace rostermark
