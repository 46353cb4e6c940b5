#pragma once
// A window's report, whatever its toolkit: the saved game it shows, the
// earlier save it compares with, the rosters built from them, and the text
// to show for the chosen format and options. Changing the format or the
// options redraws from the rosters, reading and building nothing; Open,
// Reload and SetEarlier read saved games. It keeps each version of the saved
// game it reads ("Keep every save"), and shows the report, the history of
// the campaign run from the kept saves, or the campaign's map.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/report_run.hpp"
#include "report/history.hpp"
#include "app/report_text.hpp"
#include "platform/codepage.hpp"
#include "platform/translation.hpp"

namespace rostermark {

// What a window shows after a step.
struct Shown {
    enum class Kind {
        Unchanged,    // nothing to redraw: the window keeps what it shows
        Report,       // `text` in the text area and on the clipboard
        NoCoreUnits,  // `text` (the format's answer) in the text area; the clipboard stays
        Error,        // an empty text area and the error box with `detail`
                      // (with `drawing`, the error on the page and in the status line)
    };
    Kind kind = Kind::Unchanged;
    // Report and NoCoreUnits: the output's kind and media type; text output
    // is UTF-8 in `text`, every line of a report followed by CR LF (the
    // answer without units has none after its last line); other output is
    // the file's bytes in `bytes`.
    OutputKind output = OutputKind::Text;
    std::string mediaType;
    std::string text;
    std::vector<std::uint8_t> bytes;
    // Report in a picture format, in a window: the picture as PNG, to show
    // and copy (an SVG is drawn as PNG for the screen).
    std::vector<std::uint8_t> picture;
    bool isHtml = false;     // the text is an HTML page (for the clipboard's rich form)
    std::string detail;      // Error: what failed and where, safe to show (one line of UTF-8)
    // Error: the saved game read well, but its page could not be drawn. The
    // window says so on the page (ErrorPageText) and in the status line, and
    // opens no box: the next format, option or page may draw.
    bool drawing = false;
    // Report: what the reader should know of it, each safe to show (one line of UTF-8).
    std::vector<std::string> warnings;
    // Report: why the earlier save is not compared with (it cannot be read
    // or compared); the report is then without the changes. Safe to show.
    std::string earlierFailure;
    // The earlier save compared with until this step, dropped because the
    // saved game opened does not continue it, and why. Safe to show.
    std::string earlierDropped;
    // Report with the changes: the line of `text` that heads them.
    std::optional<std::size_t> changesLine;
    bool fromFiles = false;  // read from the files (a redraw is not)
};

// What the text area says for a picture format, where a window cannot show
// the picture: the command that writes it for `saveFile`.
std::string PictureNote(const ReportView& view, const std::filesystem::path& saveFile);
// The same for the charts of the history.
std::string HistoryPictureNote(const ReportView& view, const std::filesystem::path& saveFile);

// What the text area shows of the saved game is a Page (report/writers/formats.hpp):
// its report, the history of its campaign run, or the map of its campaign.

// The map is a picture whatever the format: an SVG when that is the format
// chosen, a PNG for every other.
Format MapPictureFormat(Format chosen);
// The format the page shown is written in when `chosen` is: the map's
// picture on the map, `chosen` on the others.
Format PageFormat(Format chosen, Page page);
// The same for the map: the command that writes it for `saveFile`.
std::string MapPictureNote(Format chosen, const std::filesystem::path& saveFile);

// The options that change `format` on `page` (none change the map).
Options OptionsOnPage(Format format, Page page);

class ReportSession;

// A window's status line: the saved game shown, what became of the last step
// (the comparison's warnings and failure, the copy to the clipboard, a
// command with nothing to act on), the saves kept and the kept files the
// history left out. Both windows word it alike.
class StatusLine {
public:
    // After a step: its warnings and failure, and whether its text went onto
    // the clipboard. A step that changes nothing keeps what was said.
    void Stepped(const Shown& shown, bool copied);
    // What a command did, said until the next step (replaces the last word).
    void Said(std::string event);

    // One line of UTF-8, its parts joined by "; ".
    std::string Text(const ReportSession& session) const;
    // Every part on a line of its own, every file the history left out too.
    std::string Tip(const ReportSession& session) const;

private:
    std::vector<std::string> Parts(const ReportSession& session, bool whole) const;

    std::vector<std::string> notes_;  // of the last step
    std::string event_;
};

// The tip of option box `box` (0 to 4, in the design's order) in `format`
// on `page`: what it does, and, where it changes nothing, why.
std::string OptionTip(std::size_t box, Format format, Page page);

// What the compare dialog says when the saved game shown is chosen.
std::string SameSaveRefusal(const std::filesystem::path& shown);

// The name of a file of `page` of the saved game, without its extension:
// "GAME1", "GAME1-history", "GAME1-map".
std::filesystem::path PageStem(const std::filesystem::path& save, Page page);
// The name "Save as" offers: the page's with the extension of the format it
// is written in ("GAME1.md", "GAME1-history.md", "GAME1-map.png").
std::filesystem::path SaveAsName(const std::filesystem::path& save, Format format, Page page);

// The folder "Save as" offers: the last one saved into while it still
// exists, else the saved game's own folder; empty when neither exists (the
// dialog then starts where the system chooses).
std::filesystem::path SaveAsFolder(const std::filesystem::path& lastUsed, const std::filesystem::path& save);

// Why "Save as" writes nothing of `file`, which AsFile gave for `format`: a
// report that could not be written, or a picture format without a picture.
// Empty when there is something to save.
std::string NothingToSave(const Shown& file, Format format);

// The status line's word when the browser could not be started for the
// page written at `page`; the path is made safe to show.
std::string BrowserFailure(const std::filesystem::path& page);

// The text area's text for an error shown without a box (while following
// the saved game, or a page that could not be drawn): the error message and
// the detail, each line followed by CR LF as the report's lines are.
std::string ErrorPageText(const std::string& detail);

// The name a page's drawing mark stores ("report", "history", "map"; see
// WindowSettings::drawing).
std::string DrawingMarkOf(Page page);

// A report saved as a file has the line ends of the system's text files, as
// the command writes them.
#ifdef _WIN32
inline constexpr const char* kFileLineEnd = "\r\n";
#else
inline constexpr const char* kFileLineEnd = "\n";
#endif

// The words of the status line.
inline constexpr const char* kCopiedStatus = TrMark("copied to the clipboard");
inline constexpr const char* kNothingToReadStatus =
    TrMark("Nothing to read again: load a saved game first (Load Saved Game, Ctrl+O)");

class ReportSession {
public:
    // `encoding` is the game's code page; an unknown one raises GameError.
    explicit ReportSession(const std::string& encoding);
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    const ReportView& view() const { return view_; }
    // The saved game last opened, and the earlier save compared with.
    const std::optional<std::filesystem::path>& file() const { return file_; }
    const std::optional<std::filesystem::path>& earlier() const { return earlier_; }
    // The roster the report is drawn from; null before a saved game was
    // read, or when its roster could not be built.
    const Roster* roster() const { return run_.current.roster.get(); }

    // Reads `saveFile` (and the earlier save, when one is set) and shows it.
    // Opening a save other than the one shown (or the first, as a window does
    // at its start with the comparison it remembers), the earlier save is
    // dropped when the save does not continue it as a run of the history
    // continues: another campaign, another game of it, or not further on.
    // `earlierDropped` then says why.
    Shown Open(const std::filesystem::path& saveFile);
    // Reads the saved game shown last again (F5, or the game wrote it anew).
    Shown Reload();
    // Another format or options: redrawn from the rosters.
    Shown SetView(const ReportView& view);
    // Compares with `earlierFile` from now on, read now when a report is shown.
    Shown SetEarlier(const std::filesystem::path& earlierFile);
    // Stops comparing.
    Shown DropEarlier();

    // The archive the saves are kept in and the history is told from, and
    // whether each version of the saved game read whole and built is kept
    // there. Shows nothing new by itself.
    void SetArchive(std::filesystem::path folder, bool keep);
    const std::filesystem::path& archive() const { return archive_; }
    bool keeping() const { return keep_; }
    // Saves were kept in the archive besides the versions read here (in the
    // background, from a folder): the history and the map are told anew at
    // their next drawing, and the saves kept are counted again. `beside`: the
    // saves of the campaign kept from the saved game's own folder, which the
    // history's note tells until another saved game is opened. Shows nothing
    // new by itself.
    void ArchiveGrew(std::optional<KeptFrom> beside = std::nullopt);

    // The report, or the history of the saved game's campaign run.
    Shown SetPage(Page page);
    Page page() const { return page_; }

    // The page shown, in `format` with the view's options, as a file holds
    // it: each line followed by `eol`, a CSV with its byte-order mark (the
    // text area and the clipboard go without). Reads and builds nothing. The
    // map is its picture in PageFormat(format), or in HTML a page holding it.
    Shown AsFile(Format format, const std::string& eol);

    // The saved game shown, for the status line: "GAME1.SAV: Moscow 1941,
    // turn 7" (UTF-8), or only its name before it read; empty before any.
    std::string ShownSave() const;

    // The status line's word on the kept saves: how many of the campaign are
    // kept, or why the last version could not be; empty before any or when
    // nothing is kept.
    const std::string& keepStatus() const { return keepStatus_; }
    // The kept files the page shown left out (the history's, or those of the
    // history that draws the map's path played), each "FILE: why", for the
    // status; none on the report.
    const std::vector<std::string>& leftOut() const;

    // Told, before each page is drawn, which page (so that a window can mark
    // it in its settings, where a window that dies drawing it finds it at its
    // next start), and nothing once the drawing is over, whether it drew or
    // failed.
    void SetDrawingMark(std::function<void(std::optional<Page>)> mark) { mark_ = std::move(mark); }
    // Called as a page starts to draw, inside the drawing: what it raises
    // fails the drawing as a drawing that fails does. Tests stand in a
    // drawing that fails with it, and look at what is marked meanwhile.
    void SetDrawingProbe(std::function<void(Page)> probe) { probe_ = std::move(probe); }

private:
    Shown Read(bool anotherSave);
    Shown Draw(bool fromFiles);
    Shown Write(const ReportView& view, const std::string& eol, bool asFile);
    Shown WritePage(const ReportView& view, const std::string& eol, bool asFile);
    Shown WriteHistory(const ReportView& view, const std::string& eol, bool asFile);
    Shown WriteMap(const ReportView& view, const std::string& eol, bool asFile);
    void Keep();
    void CountKept();
    // The saved game as read at the last Open or Reload: its bytes when it
    // was read whole, else its file.
    SaveInput ReadSave() const;
    // The history of the saved game as read, told at its first asking (by
    // the history or the map) and shared by both pages.
    const ToldHistory& SharedHistory();

    TextDecoder decode_;
    ReportView view_;
    std::optional<std::filesystem::path> file_;
    std::optional<std::filesystem::path> earlier_;
    BuiltRun run_;
    // The bytes the roster was read from (empty for a file too large to be
    // a saved game worth keeping): the history and the map read them too,
    // so that every page tells the same version of the saved game.
    std::vector<std::uint8_t> bytes_;
    std::filesystem::path archive_;
    bool keep_ = false;
    Page page_ = Page::Report;
    std::string keepStatus_;
    std::optional<KeptFrom> keptFrom_;  // see ArchiveGrew
    bool keptThis_ = false;             // the version last read was kept
    // The history of the saved game as last read; none until the history or
    // the map's path played is asked for.
    std::optional<ToldHistory> history_;
    std::vector<std::string> historyLeftOut_;
    // The points of the archive's snapshots read for a history, kept for the
    // next: a history told again after a new version reads only what is new.
    std::unique_ptr<HistoryIndex> index_;
    // The history last told, kept to be taken on by the next version of the
    // saved game rather than built whole again.
    std::unique_ptr<GrowingHistory> growing_;
    // The campaign map of the saved game as last read; none until it is shown.
    std::optional<MapReading> map_;
    std::vector<std::string> mapLeftOut_;
    std::function<void(std::optional<Page>)> mark_;
    std::function<void(Page)> probe_;
};

}  // namespace rostermark
