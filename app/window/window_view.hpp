#pragma once
// What a window's toolkit does for the window controller: the controls it
// reads and sets, the text area and the picture, the boxes and dialogs, the
// clipboard, the browser, following a file on disk and the settings' store.
// Each toolkit's window implements it with its own widgets; what is done
// after each step is the controller's (app/window/window_controller.hpp),
// written once for every toolkit. Texts are UTF-8, safe to show as given.

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/window/error_box.hpp"
#include "app/window/report_session.hpp"
#include "app/window/window_settings.hpp"
#include "report/writers/formats.hpp"

namespace rostermark {

// How long a followed saved game must stay quiet after a change before it is
// read again: each change starts the wait anew, and a game writes a save in
// well under this, so that a half-written save is never read.
inline constexpr int kSettleMs = 600;

// An option box as it shows: whether it changes the format shown, and its tip.
struct OptionState {
    bool enabled = true;
    std::string tip;
};

// A command of the menus, keys and buttons as it shows: whether it acts now,
// and its button's tip (saying why, where it cannot).
struct CommandState {
    bool enabled = true;
    std::string tip;
    bool operator==(const CommandState&) const = default;
};
struct CommandStates {
    // altText: Copy Alt Text, which describes a picture shown.
    CommandState copy, saveAs, openInBrowser, history, map, compare, altText;
    bool operator==(const CommandStates&) const = default;
};

// What a file dialog offers.
struct FileAsk {
    enum class Kind {
        SavedGame,  // the open dialog of the saved game, which offers `file`
        Earlier,    // the same dialog titled `title`, for the earlier save
        SaveAs,     // the save dialog, which asks before a file is replaced
        Folder,     // a folder, with the dialog titled `title`, opening in `folder`
    };
    Kind kind = Kind::SavedGame;
    std::string title;             // empty: the dialog's own
    std::filesystem::path folder;  // where it opens; empty: where `file` is, or the system's choice
    std::filesystem::path file;    // the name offered; empty: none
    // SaveAs: the format's title and extension, for the filter "Markdown
    // files (*.md)" and for a name typed without one.
    std::string formatTitle;
    std::string extension;
};

class WindowView {
public:
    virtual ~WindowView() = default;

    // The format and options the controls hold, and the page pressed in.
    virtual ReportView ChosenView() const = 0;
    virtual Page ChosenPage() const = 0;
    // Sets the controls as remembered, telling nothing back.
    virtual void SetChoices(const ReportView& view, Page page, bool keepSaves) = 0;
    // The text area's font for the format chosen.
    virtual void SetTextFormat(Format format) = 0;

    // The text area holds `text` (lines ended by CR LF), read from its start.
    virtual void ShowText(const std::string& text) = 0;
    // The text area from line `line` on, as far as it goes.
    virtual void ScrollToLine(std::size_t line) = 0;
    // The picture (a PNG) in the text area's place; empty: the text area again.
    virtual void ShowPicture(const std::vector<std::uint8_t>& png) = 0;
    // What the picture shown shows, in words, for a screen reader (its
    // description); empty while the text area is shown.
    virtual void DescribePicture(const std::string& words) = 0;
    // A step has set the text area (tests wait for it).
    virtual void StepShown() {}

    // A modal box: an error (its headline, then its body: what failed, then
    // the file), or a note.
    virtual void ShowError(const ErrorBox& box) = 0;
    virtual void ShowNote(const std::string& text) = 0;
    // Puts a report on the clipboard as the text area or the picture shows
    // it (a page also as HTML, a picture also as its SVG); false when
    // another program holds the clipboard.
    virtual bool PutOnClipboard(const Shown& shown) = 0;
    // Puts one line of text (UTF-8) on the clipboard; false as above.
    virtual bool PutTextOnClipboard(const std::string& text) = 0;
    // Asks for a file; none when the person cancels.
    virtual std::optional<std::filesystem::path> AskFile(const FileAsk& ask) = 0;
    // Opens `page` in the browser; false when it cannot be started.
    virtual bool OpenInBrowser(const std::filesystem::path& page) = 0;
    // Runs `task` on the window's own thread soon, after what it does now;
    // callable from any thread. A task posted while the window closes may
    // be dropped.
    virtual void Post(std::function<void()> task) = 0;

    // Which commands act now (the menu entries, their keys and buttons).
    virtual void SetCommandStates(const CommandStates& states) = 0;
    // A modal box titled `title` that tells what the program is.
    virtual void ShowAbout(const std::string& title, const std::string& text) = 0;

    // The five option boxes, in the design's order.
    virtual void SetOptionStates(const std::array<OptionState, 5>& states) = 0;
    // The label of the earlier save (empty text: none) and whether it can be dropped.
    virtual void ShowEarlier(const std::string& text, const std::string& tip, bool droppable) = 0;
    // The status line, and its tip with the whole of it.
    virtual void ShowStatus(const std::string& text, const std::string& tip) = 0;

    // Follows `file` on disk from now on (with the mark saying so, `tip` its
    // tip), telling the controller's FileSettled once the game has written
    // it again and the writes have settled for kSettleMs; following the file
    // followed already changes nothing.
    virtual void Follow(const std::filesystem::path& file, const std::string& tip) = 0;
    virtual void StopFollowing() = 0;
    // The saved game shown is about to be read from disk: a follower that
    // tells a change by the file's stamp takes it now, so that a write
    // during the read is seen after it.
    virtual void ReadingSave(const std::filesystem::path&) {}

    // The settings stored; none when this window keeps none.
    virtual std::optional<WindowSettings> ReadSettings() = 0;
    virtual void StoreSettings(const WindowSettings& settings) = 0;
    // Writes the drawing mark alone, at once (see WindowSettings::drawing).
    virtual void StoreDrawingMark(const std::string& mark) = 0;
};

}  // namespace rostermark
