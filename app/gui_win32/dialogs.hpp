#pragma once
// The window's only contact with a person: the open dialog and the message
// boxes. Tests put their own in its place to drive whole runs.

#include <windows.h>
#include <commdlg.h>

#include <string>

namespace rostermark {

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows the open dialog that `state` describes. True when the user
    // confirmed a name, which is then in state.lpstrFile (it need not exist).
    virtual bool PickFile(OPENFILENAMEW& state) = 0;
    // A modal box with one OK button; `type` carries the icon (MB_ICONERROR,
    // MB_ICONINFORMATION) and MB_OK.
    virtual void Message(HWND owner, const std::wstring& text, const std::wstring& title,
                         UINT type) = 0;
};

// The system's common open dialog and message box.
class SystemDialogs final : public Dialogs {
public:
    bool PickFile(OPENFILENAMEW& state) override;
    void Message(HWND owner, const std::wstring& text, const std::wstring& title,
                 UINT type) override;
};

}  // namespace rostermark
