#pragma once
// The main window on the Win32 API: the button, the five option boxes, the
// format choice, the comparison with an earlier save and the report text
// area. What each step does is the WindowController's; the window is its
// view: it reads its controls, shows what it is given, and follows the saved
// game on disk, telling the controller when the game has written it again.

#include <windows.h>
#include <commdlg.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/gui_win32/dialogs.hpp"
#include "app/gui_win32/file_watch.hpp"
#include "app/gui_win32/picture_view.hpp"
#include "app/version.hpp"
#include "app/window/report_session.hpp"
#include "app/window/window_controller.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_files.hpp"
#include "app/window/window_view.hpp"
#include "platform/utf8.hpp"

namespace rostermark {

inline constexpr const wchar_t* kCaption = L"Rostermark v" ROSTERMARK_VERSION;

// Where the settings live, under HKEY_CURRENT_USER.
inline constexpr const wchar_t* kSettingsKey = L"Software\\Rostermark";

// The open dialog's filter in the language in use: the saved games first
// (the system's dialog matches any letter case), then "CSV files", then every
// file; each name and its pattern ended by a 0, the whole by another.
std::wstring FileFilter();
inline constexpr DWORD kFileFlags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;

// A task for a window's thread, posted to `window` as kPostedTaskMessage
// (its lParam a heap std::function<void()>, which the window runs and
// deletes); false, the task dropped, where it cannot be posted.
inline constexpr UINT kPostedTaskMessage = WM_APP + 1;
bool PostTask(HWND window, std::function<void()> task);
// Frees the tasks posted to `window` that wait still in this thread's
// queue, unrun; how many.
std::size_t FreePostedTasks(HWND window);


// Commands of the accelerator table (besides the controls' own ids).
enum KeyCommand : int {
    kOpenCommand = 200,  // Ctrl+O: presses the button
    kRunAgainCommand,    // F5: runs the last file again
    kCopyReportCommand,  // Ctrl+Shift+C: copies the whole report again
    kKeepSavesCommand,   // the context menu's "Keep every save": turns it on or off
    kSaveAsCommand,         // Ctrl+S: the page shown into a file of its format
    kOpenInBrowserCommand,  // Ctrl+B: the page shown, as HTML, in the browser
    kCompareCommand,        // the context menu's "Compare with…"
    kKeepFolderCommand,     // the context menu's "Keep the Saves of a Folder…"
    kQuitCommand,           // Ctrl+Q
    kManualCommand,         // F1: the manual the package installs
    kAboutCommand,
    kShowReportCommand,     // the View menu's pages
    kShowHistoryCommand,
    kShowMapCommand,
    kCopyAltTextCommand,    // the context menu's "Copy Alt Text": what the picture shows, in one line
    // The context menu's Language choices: the system's, then each of
    // WindowLanguages() in its order.
    kFirstLanguageCommand = 300,
    // The View menu's formats, in the order of kFormats.
    kFirstFormatCommand = 400,
};

class TfMain : private WindowView {
public:
    // Creates the window, hidden, with the settings found under
    // HKEY_CURRENT_USER\`settingsKey` (written there on every change; an
    // empty key keeps none).
    // `encoding` is the code page of the game's texts (see TextDecoder);
    // raises GameError for an unknown one.
    TfMain(HINSTANCE instance, Dialogs& dialogs, const std::string& encoding,
           std::wstring settingsKey = kSettingsKey);
    ~TfMain() override;
    TfMain(const TfMain&) = delete;
    TfMain& operator=(const TfMain&) = delete;

    HWND handle() const { return handle_; }

    // The report run of the button: the open dialog, then RunReport.
    void Button1Click();
    // A run for a chosen saved game: the report into Memo1 and onto the
    // clipboard, or "No core units", or the error box; then the window
    // follows that file.
    void RunReport(const std::wstring& saveFile);

    // One turn of the window's thread: waits up to `waitMs` for a message or
    // a change in the followed folder, then handles whatever came, the
    // accelerators and the dialog keys first. False once WM_QUIT came; its
    // code is then in exitCode().
    bool ProcessMessages(DWORD waitMs);
    int exitCode() const { return exitCode_; }

    // True while the window follows a saved game.
    bool following() const { return watch_.active(); }
    // True while each version of the saved game read is kept ("Keep every save").
    bool keepingSaves() const { return controller_.session().keeping(); }
    // The dots per inch of the monitor the window is on, as it lays out for.
    UINT dpi() const { return dpi_; }
    // What its controls need in its fonts at that DPI, as the layout takes it.
    const window_design::Measures& measures() const { return measures_; }
    // The frame around a client area of `client` at the window's DPI.
    SIZE FrameSize(window_design::Size client) const;
    // The context menu as it shows now, each choice a command; the caller
    // destroys it.
    HMENU NewContextMenu() const;
    // The menu bar: File, Edit, View and Help, each entry a command.
    HMENU menuBar() const { return menuBar_; }
    // The pages opened in the browser.
    const TemporaryPages& pages() const { return controller_.pages(); }
    // The session behind the window: what it shows comes from there.
    ReportSession& session() { return controller_.session(); }
    // Writes the page shown in its format where the save dialog says.
    void SaveAs();
    // Opens the page shown, in its HTML form, in the browser.
    void OpenInBrowser();

    // The components, named as in the window's design.
    HWND Button1 = nullptr;
    HWND Memo1 = nullptr;
    HWND cbName = nullptr;
    HWND cbNation = nullptr;
    HWND cbOverstr = nullptr;
    HWND cbKill = nullptr;
    HWND cbEz = nullptr;
    HWND cbFormat = nullptr;
    HWND btnHistory = nullptr;  // pushed in: the text area shows the campaign's history
    HWND btnMap = nullptr;      // pushed in: the campaign's map, in the picture's place
    HWND btnCompare = nullptr;
    HWND btnDropEarlier = nullptr;
    HWND lblEarlier = nullptr;
    HWND lblFollowing = nullptr;
    HWND lblStatus = nullptr;  // below the text area: the save shown, the last step, the saves kept
    // Hidden labels just before the text area and the format box in the
    // order of the windows: what a screen reader names them.
    HWND lblReportName = nullptr;
    HWND lblFormatName = nullptr;
    // In Memo1's place for a picture format: the picture, fitted or at full size.
    const PictureView& picView() const { return picView_; }
    PictureView& picView() { return picView_; }
    HWND tips = nullptr;       // the tooltips of the option boxes, the mark and the status line
    // The open dialog's state; lpstrFile keeps the last chosen name.
    OPENFILENAMEW OD_RMK{};

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    void CreateComponents();
    // Fonts, sizes and places for the monitor's `dpi`.
    void ApplyDpi(UINT dpi);
    window_design::Measures Measure() const;
    void LayOut(int clientWidth, int clientHeight);
    // The room the monitor's work area leaves for the client area right of
    // and below the designed place.
    window_design::Size Room() const;
    // The tip of `control`; an empty text takes it away. `whenDisabled`:
    // shown over the control while it is disabled too (the window then gets
    // the mouse there).
    void SetTip(HWND control, const std::string& text, bool whenDisabled = false);
    // The report's font for the format chosen.
    void SetMemoFont();
    // History or Map pressed in reads so: its caption bold.
    void MarkPressed();
    // The picture view's tip: what a click does now.
    void TipPicture();
    void DropFiles(HDROP drop);
    void RememberFileName(const std::wstring& name);
    ReportView CheckedView() const;
    Page CheckedPage() const;
    void ContextMenu(int x, int y);
    // Builds the menu bar, and sets its checks and greyed entries as the
    // window is now, before one of its menus opens.
    void CreateMenuBar();
    void UpdateMenuBar();
    // The language menu as the settings choose it now.
    HMENU NewLanguageMenu() const;
    // Stores language choice `index` (0 the system's, else WindowLanguages()'s
    // index + 1) for the next start, and says so in the status line.
    void ChooseLanguage(std::size_t index);
    // Resolves the followed path again: the nearest folder above the saved
    // game that exists is watched (a new one when the one watched was
    // removed, or renamed away and another put in its place), and so is the
    // folder above it, which sees that folder go or come.
    void WatchPath();
    void FolderChanged();
    void Settled();

    // The view the controller shows through.
    ReportView ChosenView() const override { return CheckedView(); }
    Page ChosenPage() const override { return CheckedPage(); }
    void SetChoices(const ReportView& view, Page page, bool keepSaves) override;
    void SetTextFormat(Format format) override;
    void ShowText(const std::string& text) override;
    void ScrollToLine(std::size_t line) override;
    void ShowPicture(const std::vector<std::uint8_t>& png) override;
    void DescribePicture(const std::string& words) override;
    void ShowError(const ErrorBox& box) override;
    void ShowNote(const std::string& text) override;
    bool PutOnClipboard(const Shown& shown) override;
    bool PutTextOnClipboard(const std::string& text) override;
    std::optional<std::filesystem::path> AskFile(const FileAsk& ask) override;
    bool OpenInBrowser(const std::filesystem::path& page) override;
    void Post(std::function<void()> task) override;
    void SetOptionStates(const std::array<OptionState, 5>& states) override;
    void SetCommandStates(const CommandStates& states) override;
    void ShowAbout(const std::string& title, const std::string& text) override;
    void ShowEarlier(const std::string& text, const std::string& tip, bool droppable) override;
    void ShowStatus(const std::string& text, const std::string& tip) override;
    void Follow(const std::filesystem::path& file, const std::string& tip) override;
    void StopFollowing() override;
    void ReadingSave(const std::filesystem::path& file) override;
    std::optional<WindowSettings> ReadSettings() override;
    void StoreSettings(const WindowSettings& settings) override;
    void StoreDrawingMark(const std::string& mark) override;

    Dialogs& dialogs_;
    std::wstring settingsKey_;
    HINSTANCE instance_ = nullptr;
    HWND handle_ = nullptr;
    UINT dpi_ = 96;
    HFONT font_ = nullptr;       // the window's
    HFONT boldFont_ = nullptr;   // the Following mark's
    HFONT fixedFont_ = nullptr;  // the report's in every format but classic
    window_design::Measures measures_;
    bool measured_ = false;
    int comboFrame_ = 0;  // the closed format box's height beyond its field
    HACCEL keys_ = nullptr;
    HMENU menuBar_ = nullptr;  // the window's: destroyed with it
    CommandStates commands_;   // as the controller last said
    std::wstring openTitle_;   // OD_RMK's title
    HWND focused_ = nullptr;  // the control that had the focus when the window was left
    std::wstring fileFilter_;           // OD_RMK's filter
    std::vector<wchar_t> fileName_;     // OD_RMK's name buffer
    std::vector<wchar_t> earlierName_;  // the compare dialog's name buffer
    std::wstring earlierFolder_;        // where the compare dialog starts
    // The text the text area was last given, as it holds it: what the
    // clipboard gets of a report.
    std::wstring report_;
    PictureView picView_;
    // The picture shown, as the clipboard takes it. Empty while text is shown.
    std::vector<std::uint8_t> picturePng_;
    std::filesystem::path followed_;  // the saved game followed; empty when none
    FolderWatch watch_;       // the nearest folder above the followed file
    FolderWatch aboveWatch_;  // the folder above that one: its folder names
    std::filesystem::path watchedFolder_;
    FolderId watchedId_;
    FileStamp readStamp_;  // the followed file as it was when last read
    std::vector<wchar_t> saveName_;  // the save dialog's name buffer
    int exitCode_ = 0;
    // Last: it shows through the controls above.
    WindowController controller_;
};

// The system's ANSI code page as an encoding name ("cp1252"): the code page in
// which the game itself shows its texts.
std::string SystemEncoding();

}  // namespace rostermark
