#pragma once
// A window's report, whatever its toolkit: the saved game it shows, the
// earlier save it compares with, the loaded games, and the text to show for
// the chosen format and options. Changing the format, the options or the
// earlier save redraws from what is loaded; only Open and Reload read the
// saved game again.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/report_text.hpp"
#include "platform/codepage.hpp"

namespace rostermark {

struct GameData;

// What a window shows after a step.
struct Shown {
    enum class Kind {
        Unchanged,    // nothing to redraw: the window keeps what it shows
        Report,       // `text` in the text area and on the clipboard
        NoCoreUnits,  // `text` ("No core units") in the text area; the clipboard stays
        Error,        // an empty text area and the error box with `detail`
    };
    Kind kind = Kind::Unchanged;
    std::string text;        // UTF-8, every line followed by CR LF
    bool isHtml = false;     // the text is an HTML page (for the clipboard's rich form)
    std::string detail;      // Error: what failed and where, safe to show (one line of UTF-8)
    bool fromFiles = false;  // read from the files (a redraw is not)
};

class ReportSession {
public:
    // `encoding` is the game's code page; an unknown one raises GameError.
    explicit ReportSession(const std::string& encoding);
    ~ReportSession();
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    const ReportView& view() const { return view_; }
    // The saved game last opened, and the earlier save compared with.
    const std::optional<std::filesystem::path>& file() const { return file_; }
    const std::optional<std::filesystem::path>& earlier() const { return earlier_; }

    // Reads `saveFile` (and the earlier save, when one is set) and shows it.
    Shown Open(const std::filesystem::path& saveFile);
    // Reads the saved game shown last again (F5, or the game wrote it anew).
    Shown Reload();
    // Another format or options: redrawn from what is loaded.
    Shown SetView(const ReportView& view);
    // Compares with `earlierFile` from now on, read now when a report is shown.
    Shown SetEarlier(const std::filesystem::path& earlierFile);
    // Stops comparing.
    Shown DropEarlier();

private:
    Shown Draw(bool fromFiles);

    TextDecoder decode_;
    ReportView view_;
    std::optional<std::filesystem::path> file_;
    std::optional<std::filesystem::path> earlier_;
    std::shared_ptr<const GameData> game_;
    std::shared_ptr<const GameData> earlierGame_;
};

}  // namespace rostermark
