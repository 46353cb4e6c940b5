#include "app/gui_win32/dialogs.hpp"

#include <shellapi.h>

namespace rostermark {

bool SystemDialogs::PickFile(OPENFILENAMEW& state) { return GetOpenFileNameW(&state) != FALSE; }

bool SystemDialogs::PickSaveFile(OPENFILENAMEW& state) { return GetSaveFileNameW(&state) != FALSE; }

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
