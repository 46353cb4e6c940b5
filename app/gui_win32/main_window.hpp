#pragma once
// The main window on the Win32 API: one button, five option boxes and the
// report text area; a press of the button (or a file dropped on the window)
// runs one report from the open dialog to the clipboard.

#include <windows.h>
#include <commdlg.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/gui_win32/dialogs.hpp"
#include "app/version.hpp"
#include "platform/codepage.hpp"
#include "report/roster.hpp"

namespace rostermark {

inline constexpr const wchar_t* kCaption = L"Rostermark v" ROSTERMARK_VERSION;

// Where the window and its components are designed (left, top, width, height).
struct DesignRect {
    int left, top, width, height;
};
inline constexpr DesignRect kWindowRect{148, 101, 492, 332};
inline constexpr DesignRect kButton1Rect{8, 8, 105, 25};
inline constexpr DesignRect kMemo1Rect{0, 40, 483, 263};
inline constexpr DesignRect kCbNameRect{120, 13, 57, 17};
inline constexpr DesignRect kCbNationRect{176, 13, 57, 17};
inline constexpr DesignRect kCbOverstrRect{232, 13, 57, 17};
inline constexpr DesignRect kCbKillRect{288, 13, 57, 17};
inline constexpr DesignRect kCbEzRect{336, 13, 65, 17};
// The client area the layout was drawn in; Memo1 keeps its distance to the
// right and bottom edges of it whatever the window's size.
inline constexpr int kDesignClientWidth = 484;
inline constexpr int kDesignClientHeight = 305;

// The open dialog's filter: "CSV files" first, then every file.
inline constexpr wchar_t kFileFilter[] = L"CSV files\0*.csv\0All files\0*.*\0";
inline constexpr DWORD kFileFlags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

class TfMain {
public:
    // Creates the window, hidden. `encoding` is the code page of the game's
    // texts (see TextDecoder); raises GameError for an unknown one.
    TfMain(HINSTANCE instance, Dialogs& dialogs, const std::string& encoding);
    ~TfMain();
    TfMain(const TfMain&) = delete;
    TfMain& operator=(const TfMain&) = delete;

    HWND handle() const { return handle_; }

    // The report run of the button: the open dialog, then RunReport.
    void Button1Click();
    // Steps 2 to 8 of a run for a chosen saved game: the report into Memo1 and
    // onto the clipboard, or "No core units", or the error box.
    void RunReport(const std::wstring& saveFile);

    // The components, named as in the window's design.
    HWND Button1 = nullptr;
    HWND Memo1 = nullptr;
    HWND cbName = nullptr;
    HWND cbNation = nullptr;
    HWND cbOverstr = nullptr;
    HWND cbKill = nullptr;
    HWND cbEz = nullptr;
    // The open dialog's state; lpstrFile keeps the last chosen name.
    OPENFILENAMEW OD_RMK{};

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void CreateComponents();
    void LayOut(int clientWidth, int clientHeight);
    void DropFiles(HDROP drop);
    void RememberFileName(const std::wstring& name);
    Options CheckedOptions() const;
    void SetMemoText(const std::wstring& text);

    Dialogs& dialogs_;
    TextDecoder decode_;
    HINSTANCE instance_ = nullptr;
    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    std::vector<wchar_t> fileName_;  // OD_RMK's name buffer
};

// The system's ANSI code page as an encoding name ("cp1252"): the code page in
// which the game itself shows its texts.
std::string SystemEncoding();

}  // namespace rostermark
