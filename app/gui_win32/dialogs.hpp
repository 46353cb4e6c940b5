#pragma once
// The window's only contact with a person and the desktop: the open and save
// dialogs, the message boxes and the browser. Tests put their own in its
// place to drive whole runs.

#include <windows.h>
#include <commdlg.h>

#include <optional>
#include <string>

namespace rostermark {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows the open dialog that `state` describes. True when the user
    // confirmed a name, which is then in state.lpstrFile (it need not exist).
    virtual bool PickFile(OPENFILENAMEW& state) = 0;
    // Shows the save dialog that `state` describes (it asks before a file is
    // replaced). True when the user confirmed a name, then in state.lpstrFile.
    virtual bool PickSaveFile(OPENFILENAMEW& state) = 0;
    // Shows the folder dialog titled `title`, opening in `folder` (empty:
    // where the system chooses). The chosen folder, or nothing when the user
    // cancels.
    virtual std::optional<std::wstring> PickFolder(HWND owner, const std::wstring& title, const std::wstring& folder) = 0;
    // A modal box with one OK button; `type` carries the icon (MB_ICONERROR,
    // MB_ICONINFORMATION) and MB_OK.
    virtual void Message(HWND owner, const std::wstring& text, const std::wstring& title,
                         UINT type) = 0;
    // Opens the page `file` with the desktop's browser; false when it cannot.
    virtual bool OpenInBrowser(HWND owner, const std::wstring& file) = 0;
};

// The system's common dialogs, message box and the program that opens pages.
class SystemDialogs final : public Dialogs {
public:
    bool PickFile(OPENFILENAMEW& state) override;
    bool PickSaveFile(OPENFILENAMEW& state) override;
    std::optional<std::wstring> PickFolder(HWND owner, const std::wstring& title, const std::wstring& folder) override;
    void Message(HWND owner, const std::wstring& text, const std::wstring& title,
                 UINT type) override;
    bool OpenInBrowser(HWND owner, const std::wstring& file) override;
};

}  // namespace rostermark
