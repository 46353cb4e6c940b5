#pragma once
// What the Win32 window's suites share: a person stood in by fake dialogs, a
// window with a registry key of its own, the clipboard, and the window's own
// message loop turned for a bounded time.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/gui_win32/main_window.hpp"
#include "app/report_text.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark::test {

// Stands in for the person: answers the open dialog and records every box.
class FakeDialogs final : public Dialogs {
public:
    struct Box {
        std::wstring text, title;
        UINT type;
    };

    // An open dialog as shown, its texts copied (the window's own go with the call).
    struct Pick {
        std::wstring offered, title, initialDir, defaultExtension;
        std::vector<std::wstring> filter;  // its names and patterns in turn
        DWORD flags = 0;
    };

    std::optional<std::wstring> answer;  // nothing: the user cancels
    std::vector<std::wstring> offered;   // the name shown at each opening
    OPENFILENAMEW lastState{};
    std::vector<Pick> picks;                 // each open dialog
    std::vector<Pick> saves;                 // each save dialog
    std::optional<std::wstring> saveAnswer;  // nothing: the user cancels
    std::vector<std::wstring> browsed;       // the pages handed to the browser
    bool browserStarts = true;               // false: the system cannot start one
    std::vector<Box> boxes;

    bool PickFile(OPENFILENAMEW& state) override;
    bool PickSaveFile(OPENFILENAMEW& state) override;
    std::vector<std::wstring> folderTitles;     // each folder dialog's title
    std::optional<std::wstring> folderAnswer;   // nothing: the user cancels
    std::optional<std::wstring> PickFolder(HWND, const std::wstring& title, const std::wstring&) override {
        folderTitles.push_back(title);
        return folderAnswer;
    }
    void Message(HWND, const std::wstring& text, const std::wstring& title, UINT type) override;
    bool OpenInBrowser(HWND, const std::wstring& file) override;
};

std::wstring WindowText(HWND h);
bool HasStyle(HWND h, LONG style);

// The tip the window's tooltips give `control`; with `overItsPlace` the one
// the window gives over the control's place (while it is disabled).
std::wstring TipOf(const TfMain& window, HWND control, bool overItsPlace = false);

std::optional<std::wstring> ClipboardText();
// The clipboard's data in `format`; nothing when it has none.
std::optional<std::vector<std::uint8_t>> ClipboardBytes(UINT format);
// The "HTML Format" data up to its NUL, when the clipboard has it.
std::optional<std::string> ClipboardHtml();
void SetClipboardText(const std::wstring& text);

// A small game: two core units, one of them named, with names that need the
// game's code page ("\x8A" is S with caron, "\xFC" u with diaeresis in
// windows-1252).
writer::GameSpec SmallGame();

class WindowTest : public testing::Test {
protected:
    WindowTest();
    void SetUp() override;
    void TearDown() override;

    // A window of this test's own registry key.
    std::unique_ptr<TfMain> NewWindow(const std::string& encoding = "cp1252");
    HKEY OpenSettingsKey();  // created when missing; the caller closes it

    std::filesystem::path Write(const writer::GameSpec& layout);

    // What the window must show for a run: the run's text decoded as
    // `encoding`.
    static std::wstring Expected(const std::filesystem::path& save, const Options& options,
                                 const std::string& encoding = "cp1252");
    // The same in any view, with the changes since `earlier` when given.
    static std::wstring ExpectedIn(const std::filesystem::path& save, const ReportView& view,
                                   const std::filesystem::path* earlier = nullptr);

    void Press(HWND button);  // as a click: the notification to the window
    void Click() { Press(window_->Button1); }
    void ClickFor(const std::filesystem::path& save);
    void CompareWith(const std::filesystem::path& earlier);
    void Tick(HWND box);  // toggles an option box as a click does
    void Choose(Format format);

    // Turns the window's message loop until `done` or 10 s have passed.
    bool PumpUntil(const std::function<bool()>& done);
    // Turns it for `ms` milliseconds.
    void PumpFor(DWORD ms);

    std::wstring Memo() const { return WindowText(window_->Memo1); }
    std::wstring Status() const { return WindowText(window_->lblStatus); }

    TempDir dir_;
    FakeDialogs dialogs_;
    std::wstring key_;  // under HKEY_CURRENT_USER
    std::unique_ptr<TfMain> window_;
    std::vector<std::pair<std::wstring, std::wstring>> systemTemp_;  // TMP and TEMP as they were
};

}  // namespace rostermark::test
