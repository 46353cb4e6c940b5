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
    stamp.size = ULONGLONG{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
    return stamp;
}

bool FolderWatch::Start(const std::filesystem::path& folder) {
    Stop();
    handle_ = FindFirstChangeNotificationW(
        folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME);
    return active();
}

void FolderWatch::Stop() {
    if (active()) FindCloseChangeNotification(handle_);
    handle_ = INVALID_HANDLE_VALUE;
}

bool FolderWatch::Rearm() {
    if (active() && FindNextChangeNotification(handle_)) return true;
    Stop();
    return false;
}

}  // namespace rostermark
