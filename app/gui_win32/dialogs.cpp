#include "app/gui_win32/dialogs.hpp"

#include <shellapi.h>
#include <objbase.h>
#include <shlobj.h>

namespace rostermark {

bool SystemDialogs::PickFile(OPENFILENAMEW& state) { return GetOpenFileNameW(&state) != FALSE; }

bool SystemDialogs::PickSaveFile(OPENFILENAMEW& state) { return GetSaveFileNameW(&state) != FALSE; }

namespace {

// Opens the folder dialog in the folder asked for.
int CALLBACK StartIn(HWND dialog, UINT message, LPARAM, LPARAM folder) {
    if (message == BFFM_INITIALIZED && folder != 0) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, folder);
    return 0;
}

}  // namespace

std::optional<std::wstring> SystemDialogs::PickFolder(HWND owner, const std::wstring& title, const std::wstring& folder) {
    // The dialog of the new style asks for COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    BROWSEINFOW info{};
    info.hwndOwner = owner;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    info.lpfn = StartIn;
    info.lParam = folder.empty() ? 0 : reinterpret_cast<LPARAM>(folder.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
    std::wstring path(MAX_PATH, L'\0');
    const bool named = chosen != nullptr && SHGetPathFromIDListW(chosen, path.data()) != FALSE;
    if (chosen != nullptr) CoTaskMemFree(chosen);
    if (SUCCEEDED(com)) CoUninitialize();
    if (!named) return std::nullopt;
    path.resize(wcslen(path.c_str()));
    return path;
}

void SystemDialogs::Message(HWND owner, const std::wstring& text, const std::wstring& title,
                            UINT type) {
    MessageBoxW(owner, text.c_str(), title.c_str(), type);
}

// The file itself, opened as the desktop opens a page: no command line is made of it.
bool SystemDialogs::OpenInBrowser(HWND owner, const std::wstring& file) {
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return started > 32;
}

}  // namespace rostermark
