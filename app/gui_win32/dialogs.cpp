#include "app/gui_win32/dialogs.hpp"

namespace rostermark {

bool SystemDialogs::PickFile(OPENFILENAMEW& state) { return GetOpenFileNameW(&state) != FALSE; }

void SystemDialogs::Message(HWND owner, const std::wstring& text, const std::wstring& title,
                            UINT type) {
    MessageBoxW(owner, text.c_str(), title.c_str(), type);
}

}  // namespace rostermark
