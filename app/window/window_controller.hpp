#pragma once
// The window, whatever its toolkit: what each step does (open, read again,
// another format or option, another page, compare and stop comparing, copy,
// save as, open in the browser, keeping the saves, the followed save written
// again), the settings it remembers, the status line, which option boxes
// apply and the earlier save's label. It holds the ReportSession and shows
// through a WindowView, which each toolkit implements with its widgets.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/window/background_keeping.hpp"
#include "app/window/report_session.hpp"
#include "app/window/window_files.hpp"
#include "app/window/window_view.hpp"
#include "platform/translation.hpp"

namespace rostermark {

// The status line's word when a copy could not be made.
inline constexpr const char* kNotCopiedStatus = TrMark("not copied: another program holds the clipboard");
// What Save As says in its box when the file could not be written.
inline constexpr const char* kNotSavedMessage = TrMark("The report could not be saved.");
// The command that keeps the saves of a folder, and its dialog's title.
inline constexpr const char* kKeepFolderCaption = TrMark("Keep the Saves of a Folder…");
inline constexpr const char* kKeepFolderTitle = TrMark("Choose a folder of saved games to keep");

// The tip of the following mark for `file`.
std::string FollowTip(const std::filesystem::path& file);

// What the text area says while no saved game is shown: what the program
// does, where the game keeps its saves and how to open one; with the saved
// game of an earlier start (`lastFile`, empty: none), that one and F5.
// Lines ended by CR LF, as the report's.
std::string FirstPageText(const std::filesystem::path& lastFile);

// The About box's text: the program and its version, the works of others
// it is built with, and where their licences are (in `documents`).
std::string AboutText(const std::filesystem::path& documents);

// The tip of History, Map and Compare while no saved game is shown.
inline constexpr const char* kNeedsSaveTip = TrMark("Open a saved game first (Load Saved Game, Ctrl+O)");

class WindowController {
public:
    // Who asked for what is shown: a person gets the message boxes; a redraw
    // after the game wrote the file shows everything in the text area.
    enum class Asker { Person, Follower };

    // `encoding` is the game's code page; an unknown one raises GameError.
    // `view` must outlive the controller. Nothing is shown before Start.
    WindowController(WindowView& view, const std::string& encoding);
    ~WindowController();
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    // Sets the controls from the settings stored, with the comparison
    // remembered, and marks every page drawn from now on (a window that died
    // drawing one starts on the report, and says so).
    void Start();

    // The open dialog, then Open.
    void OpenChosen();
    // Reads `saveFile` and shows it, as if chosen in the dialog; the window
    // then follows it.
    void Open(const std::filesystem::path& saveFile);
    // Reads the saved game shown (or, before any, the one remembered) again.
    void RunAgain();
    // The format or an option box changed.
    void ViewChanged();
    // History or Map pressed in or let up.
    void PageChanged();
    // Picks the earlier save to compare with, and drops it again.
    void Compare();
    void DropEarlier();
    // Puts the report last shown onto the clipboard again.
    void CopyReport();
    // Puts one line saying what the picture shown shows onto the clipboard,
    // for the post the picture goes into.
    void CopyAltText();
    // Writes the page shown in its format where the save dialog says.
    void SaveAs();
    // Opens the page shown, in its HTML form, in the browser.
    void OpenInBrowser();
    // "Keep every save" turned on or off.
    void KeepingChanged(bool keep);
    // "Keep the saves of a folder…": asks for a folder and keeps every save
    // in it, in the background.
    void KeepFolderChosen();
    // Waits until the keepings in the background have looked at every file;
    // what they tell then waits for the window's thread (tests).
    void WaitForKeeping();
    // The window closes: the keepings in the background stop.
    void StopKeeping();
    // The followed saved game was written again and has settled.
    void FileSettled();
    // Opens the manual the package installs, and the About box.
    void ShowManual();
    void ShowAbout();

    // Shows a step's outcome.
    void Show(const Shown& shown, Asker asker);
    // Redraws the status line and the earlier save's label.
    void ShowStatus();
    void ShowEarlier();

    ReportSession& session() { return session_; }
    const ReportSession& session() const { return session_; }
    // The saved game last chosen (offered by the open dialog, remembered).
    const std::filesystem::path& lastFile() const { return lastFile_; }
    // The pages opened in the browser.
    const TemporaryPages& pages() const { return pages_; }

private:
    // Keeps the saves of the saved game's campaign that sit beside it, in
    // the background, when each version is kept.
    void KeepBeside();
    void BesideTold(const KeepingProgress& progress);
    void FolderTold(const KeepingProgress& progress);
    // What the keepings in the background say in the status line.
    std::vector<std::string> KeepingParts() const;
    void ShowStep(const Shown& shown, Asker asker);
    // Which commands act now: the file, the copy and the pages once a saved
    // game is shown.
    void ShowCommands();
    void ShowOptions();
    void Store();
    // The session told the view chosen, when it was changed without a word.
    void SyncView();

    WindowView& view_;
    std::string encoding_;  // the game's code page
    ReportSession session_;
    StatusLine status_;
    std::filesystem::path lastFile_;
    std::string archiveFolder_;  // as the settings name it; empty: the usual folder
    std::optional<Shown> lastReport_;  // what CopyReport puts on the clipboard again
    std::filesystem::path saveFolder_;  // where the last report was saved
    TemporaryPages pages_;
    // Last, so that they stop before the rest goes.
    std::optional<KeepingProgress> beside_, chosen_;  // as last told; none before any
    BackgroundKeeping besideKeeping_;
    BackgroundKeeping folderKeeping_;
};

}  // namespace rostermark
