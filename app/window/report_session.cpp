/*
 * Holds what was read of one saved game, with the earlier save it is compared to, its history and
 * its map, and writes the chosen page of it as text or picture. Open and Reload go through Read,
 * which reads the files anew; changes of view or page go straight to Draw. Draw, for the screen,
 * and AsFile, for a file, share Write, which turns exceptions into a failed page, and WritePage,
 * which picks the page's writer. The history and map are made on first use and stay until a
 * reading or a change of the archive drops them. StatusLine words what each step returned.
 */
#include "app/window/report_session.hpp"

#include "app/display_text.hpp"
#include "app/run_steps.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_files.hpp"
#include "app/window/window_settings.hpp"
#include "archive/archive.hpp"
#include "platform/ascii.hpp"
#include "platform/game_file.hpp"
#include "report/unit_columns.hpp"
#include "report/writers/campaign_map_page.hpp"
#include "report/writers/document.hpp"

namespace rostermark {

namespace {

// The detail as it may be shown: one line of UTF-8, nothing that drives a terminal.
Shown Failure(const std::string& detail, const TextDecoder& decode, bool fromFiles) {
    Shown shown;
    shown.kind = Shown::Kind::Error;
    shown.detail = DisplayDetail(detail, &decode);
    shown.fromFiles = fromFiles;
    return shown;
}

// Why `later` does not continue `earlier` as a run of the history does; empty
// when it does. Game texts still bytes.
std::string NotContinued(const Roster& earlier, const Roster& later) {
    // The tests run from the plainest reason to the least: campaign file, progress, then the
    // rosters themselves. The first that fails gives the message.
    const Standing& was = earlier.standing;
    const Standing& now = later.standing;
    const std::string shown = PathText(std::filesystem::path(now.source).filename());
    if (!EqualIgnoringAsciiCase(was.campaignFile, now.campaignFile))
        return Fill(Tr("{file} is of the campaign {campaign}, not of {earlier}"),
                    {{"file", shown}, {"campaign", now.campaignFile}, {"earlier", was.campaignFile}});
    // Equal progress is refused too: a second save of the same point is not less than the first.
    if (!(ProgressOf(was) < ProgressOf(now)))
        return Fill(Tr("{file} is not further on in the campaign"), {{"file", shown}});
    if (!Continues(earlier, later))
        return Fill(Tr("{file} is another game of {campaign}"), {{"file", shown}, {"campaign", now.campaignFile}});
    return {};
}

}  // namespace

// With only the name option on, the default width and GAME1.SAV, the command has --name before
// "GAME1.SAV" and no --width. Without a save the name is SAVEFILE.
std::string PictureNote(const ReportView& view, const std::filesystem::path& saveFile) {
    const FormatInfo& format = FormatOf(view.format);
    std::string command = Concat({"rostermark --format ", format.name});
    const Options& o = view.options;
    for (const auto& [on, flag] : {std::pair{o.Name, " --name"}, std::pair{o.Nation, " --nation"},
                                   std::pair{o.Overstr, " --overstr"}, std::pair{o.Killed, " --killed"}})
        if (on) command += flag;
    if (o.width != kDefaultPictureWidth) command += Concat({" --width ", std::to_string(o.width)});
    const std::string name = saveFile.empty() ? "SAVEFILE" : PathText(saveFile.filename());
    command += Concat({" \"", name, "\" > roster.", format.extension});
    return Concat(
        {Fill(Tr("The {format} is written by the command:"), {{"format", format.title}}), "\r\n", command, "\r\n"});
}

// Of the options only the width goes into this command; the column flags that PictureNote adds are
// left out.
std::string HistoryPictureNote(const ReportView& view, const std::filesystem::path& saveFile) {
    const FormatInfo& format = FormatOf(view.format);
    std::string command = Concat({"rostermark history --format ", format.name});
    if (view.options.width != kDefaultPictureWidth) command += Concat({" --width ", std::to_string(view.options.width)});
    const std::string name = saveFile.empty() ? "SAVEFILE" : PathText(saveFile.filename());
    command += Concat({" \"", name, "\" > history.", format.extension});
    const std::string written =
        Fill(Tr("The charts of the history, as {format}, are written by the command:"), {{"format", format.title}});
    return Concat({written, "\r\n", command, "\r\n"});
}

// The map's picture is SVG only when SVG is chosen; any other choice, a text format such as
// Classic included, gives PNG.
Format MapPictureFormat(Format chosen) { return chosen == Format::Svg ? Format::Svg : Format::Png; }

Format PageFormat(Format chosen, Page page) { return page == Page::Map ? MapPictureFormat(chosen) : chosen; }

std::string MapPictureNote(Format chosen, const std::filesystem::path& saveFile) {
    const FormatInfo& format = FormatOf(MapPictureFormat(chosen));
    const std::string name = saveFile.empty() ? "SAVEFILE" : PathText(saveFile.filename());
    return Concat({Fill(Tr("The campaign map, as {format}, is written by the command:"), {{"format", format.title}}),
                   "\r\nrostermark map --format ",
                   format.name, " \"", name, "\" > map.", format.extension, "\r\n"});
}

Options OptionsOnPage(Format format, Page page) {
    if (page == Page::Map) return {};
    return OptionsThatApply(format, page == Page::History);
}

ReportSession::ReportSession(const std::string& encoding) : decode_(encoding) {}

Shown ReportSession::Open(const std::filesystem::path& saveFile) {
    // Compared before `file_` is replaced. Opening the same save again acts as Reload does,
    // keeping the earlier save and the note of what was kept from its folder.
    const bool another = !file_ || !SameFile(*file_, saveFile);
    if (another) keptFrom_.reset();
    file_ = saveFile;
    return Read(another);
}

// Passes false, so the earlier save is not dropped for failing to continue, even if the file now
// holds another game.
Shown ReportSession::Reload() { return Read(false); }

// Clears everything told of the former save before reading, so a failed reading leaves nothing
// stale to draw. `index_` and `growing_` stay, being tied to the archive's folder and not to the
// save.
Shown ReportSession::Read(bool anotherSave) {
    if (!file_) return {};
    run_ = {};
    history_.reset();
    historyLeftOut_.clear();
    map_.reset();
    mapLeftOut_.clear();
    bytes_.clear();
    keptThis_ = false;
    // The bytes read are collected in `bytes_`, so that what is kept and what the history and map
    // read are the save this report shows.
    run_.current = ReadSaveRoster(SaveInput::OnDisk(*file_, &bytes_), &decode_);
    if (!run_.current.loaded) return Failure(run_.current.failure, decode_, true);
    // Before Draw, because the history page reads the archive and should find this save there.
    Keep();
    // An earlier save that fails now is kept for the next reading; until then
    // the report goes without it, and says why.
    if (earlier_) run_.earlier = ReadEarlierRoster(SaveInput::OnDisk(*earlier_), SaveInput::OnDisk(*file_), &decode_);
    // Another save that does not continue the earlier one (another game, or
    // a save picked from another folder) would be told as changes since it.
    std::string dropped;
    if (anotherSave && run_.current.roster && run_.earlier && run_.earlier->roster) {
        const std::string why = NotContinued(*run_.earlier->roster, *run_.current.roster);
        if (!why.empty()) {
            // Worded before the reset below, which takes away the path it names.
            dropped = DisplayDetail(Concat({PathText(earlier_->filename()), " (", why, ")"}), &decode_);
            earlier_.reset();
            run_.earlier.reset();
        }
    }
    // Runs after any drop, so that the comparison is made from the saves `run_` still holds.
    CompareSaves(run_);
    Shown shown = Draw(true);
    shown.earlierDropped = std::move(dropped);
    return shown;
}

// The saved game is not read again, and the history and map stay: neither is made from the view.
Shown ReportSession::SetView(const ReportView& view) {
    view_ = view;
    return Draw(false);
}

// The new file replaces the former earlier save at once; if it proves unusable, the report goes on
// with no comparison and the former one is not brought back.
Shown ReportSession::SetEarlier(const std::filesystem::path& earlierFile) {
    earlier_ = earlierFile;
    run_.earlier.reset();
    CompareSaves(run_);
    // With no save loaded the path is only remembered, and the next reading uses it.
    if (!run_.current.loaded) return {};
    run_.earlier = ReadEarlierRoster(SaveInput::OnDisk(earlierFile), SaveInput::OnDisk(*file_), &decode_);
    CompareSaves(run_);
    // A save that cannot be read or compared at all is not kept: the report
    // goes on without it, and says why.
    std::string failure;
    // Two ways to fail: the file gave no roster, or it gave one that could not be compared.
    if (!run_.earlier->roster) failure = run_.earlier->failure;
    else if (!run_.changesFailure.empty()) failure = run_.changesFailure;
    if (failure.empty()) return Draw(true);
    // A reference into `run_.earlier`, so the message must be complete before the reset below.
    // With the name GAME1.SAV, "cannot open" becomes "GAME1.SAV: cannot open"; a message that
    // already has the name stays as it is.
    const std::string& name = run_.earlier->name;
    if (!name.empty() && failure.find(name) == std::string::npos) failure = name + ": " + failure;
    earlier_.reset();
    run_.earlier.reset();
    CompareSaves(run_);
    Shown shown = Draw(true);
    if (shown.kind == Shown::Kind::Report) shown.earlierFailure = DisplayDetail(failure, &decode_);
    return shown;
}

Shown ReportSession::DropEarlier() {
    earlier_.reset();
    run_.earlier.reset();
    CompareSaves(run_);
    return Draw(false);
}

// Draws nothing itself; the new folder shows at the next drawing of a page that needs it.
void ReportSession::SetArchive(std::filesystem::path folder, bool keep) {
    if (folder != archive_) {
        history_.reset();
        // The index was made with the old folder in its settings, so it cannot serve another one;
        // SharedHistory makes a new one when asked.
        index_.reset();
        growing_.reset();
        historyLeftOut_.clear();
        map_.reset();
    }
    archive_ = std::move(folder);
    keep_ = keep;
    // Turning keeping off removes nothing from the archive, and the history still reads what is
    // there.
    if (!keep_) {
        keepStatus_.clear();
        keptThis_ = false;
    }
}

Shown ReportSession::SetPage(Page page) {
    // The page already shown is not drawn again; the caller gets a Shown as it is first made.
    if (page == page_) return {};
    page_ = page;
    return Draw(false);
}

// Returns nothing: success and failure both end up in `keepStatus_`, so a failure here never stops
// the report.
void ReportSession::Keep() {
    // Only a version that builds is kept, and only what was read whole.
    if (!keep_ || bytes_.empty() || !run_.current.roster) return;
    if (archive_.empty()) {
        keepStatus_ = Tr("Saves are not kept: no folder for them (no home folder)");
        return;
    }
    try {
        Archive(archive_).Keep(bytes_, PathText(*file_));
        keptThis_ = true;
        CountKept();
    } catch (const std::exception& e) {
        // Said in the status line; the report is shown all the same.
        keepStatus_ = Fill(Tr("This save could not be kept: {why}"), {{"why", DisplayDetail(ErrorDetail(e), &decode_)}});
    }
}

// Asks the archive for the count, so saves kept by earlier runs are in it. REQUIRES: a current
// roster, which holds for both callers, as `keptThis_` is set only after Keep has seen one.
void ReportSession::CountKept() {
    const std::string& campaign = run_.current.roster->standing.campaignFile;
    const std::size_t kept = Archive(archive_).Snapshots(campaign).snapshots.size();
    keepStatus_ = Fill(TrN("{count} save of {campaign} kept", "{count} saves of {campaign} kept", kept),
                       {{"count", std::to_string(kept)}, {"campaign", campaign}});
}

// Without `beside` the note already known stays. The index and the growing history are kept, as
// the folder is the same; only what was told from it is dropped.
void ReportSession::ArchiveGrew(std::optional<KeptFrom> beside) {
    if (beside) keptFrom_ = std::move(beside);
    history_.reset();
    historyLeftOut_.clear();
    map_.reset();
    mapLeftOut_.clear();
    // A save that could not be kept stays said until the next is read.
    if (keep_ && keptThis_) CountKept();
}

SaveInput ReportSession::ReadSave() const {
    // The held bytes come first, so that the history and map tell the same save as the report even
    // if the game has written over the file since. REQUIRES: `file_` is set.
    return bytes_.empty() ? SaveInput::OnDisk(*file_) : SaveInput::Held(*file_, bytes_);
}

// Told once and then shared by the history page and the map until something resets it; the
// reference is good only until then. A telling that failed is held as well, so drawing again does
// not read again.
const ToldHistory& ReportSession::SharedHistory() {
    if (!history_) {
        // No columns: the saved game's own failures are told by each page.
        // The campaign map is in it for the HTML page, as the command's is.
        if (!index_) {
            HistoryIndex::Settings settings = IndexSettings(archive_, &decode_);
            settings.keepPoints = true;
            index_ = std::make_unique<HistoryIndex>(std::move(settings));
        }
        // Made once for an archive folder and lent to each telling, so it outlives the histories
        // told with it.
        if (!growing_) growing_ = std::make_unique<GrowingHistory>();
        history_ = TellHistory(ReadSave(), archive_, {}, true, &decode_, index_.get(), growing_.get());
        if (keptFrom_ && history_->history) {
            // The note tells what was kept from the saved game's folder.
            auto noted = std::make_shared<History>(*history_->history);
            noted->keptFrom = keptFrom_;
            history_->history = std::move(noted);
        }
        historyLeftOut_.clear();
        for (const std::string& leftOut : history_->leftOut)
            historyLeftOut_.push_back(DisplayDetail(leftOut, &decode_));
    }
    return *history_;
}

// Checks the save's own report before the history, so a failure of both is told as the report page
// would tell it.
Shown ReportSession::WriteHistory(const ReportView& view, const std::string& eol, bool asFile) {
    const ToldHistory& told = SharedHistory();
    const std::shared_ptr<const History>& history = told.history;
    // The saved game's lookups fail the history as they fail its report
    // (without the comparison, which the history has no part in).
    BuiltRun alone;
    alone.current = run_.current;
    // Made only for its error: with the view's columns it fails on the same lookups as the report
    // does.
    const RunOutcome report = OutcomeFor(alone, view.columns());
    if (report.kind == RunOutcome::Kind::Error) return Failure(report.detail, decode_, false);
    if (!history) return Failure(told.detail, decode_, false);
    Shown shown;
    shown.kind = Shown::Kind::Report;
    const ReportOutput output = ShownHistory(*history, view, &decode_);
    shown.output = output.kind;
    shown.mediaType = output.mediaType;
    shown.isHtml = output.mediaType == "text/html";
    if (!output.isText()) {
        // The charts: as the report's card, a PNG to show, and the command for
        // a window that shows no pictures.
        shown.bytes = output.bytes;
        if (asFile) return shown;
        // A window shows PNG: if the format already is one, its bytes serve twice; otherwise the
        // charts are written a second time as PNG.
        shown.picture = output.mediaType == FormatOf(Format::Png).mediaType
                            ? output.bytes
                            : ShownHistory(*history, {Format::Png, view.options}, &decode_).bytes;
        shown.text = HistoryPictureNote(view, file_ ? *file_ : std::filesystem::path());
        return shown;
    }
    shown.text = JoinLines(output.lines, eol);
    return shown;
}

Shown ReportSession::WriteMap(const ReportView& view, const std::string& eol, bool asFile) {
    if (!map_) {
        // The history is passed as a function, so it is told only if the map's reading calls for
        // it, and then it is the one the history page shares.
        map_ = ReadMap(ReadSave(), &decode_, archive_, [this] { return SharedHistory(); });
        mapLeftOut_.clear();
        for (const std::string& leftOut : map_->leftOut) mapLeftOut_.push_back(DisplayDetail(leftOut, &decode_));
    }
    // The failure stays in `map_`, so each drawing repeats it without reading again until the map
    // is reset.
    if (!map_->map) return Failure(map_->detail, decode_, false);
    Shown shown;
    shown.kind = Shown::Kind::Report;
    // A path that cannot be told costs only a warning; the map itself is still drawn.
    if (!map_->pathFailure.empty())
        shown.warnings.push_back(
            Fill(Tr("the path played is not drawn: {why}"), {{"why", DisplayDetail(map_->pathFailure, &decode_)}}));
    // A file is the chosen format's map where it has one (the browser's
    // page: the map in the page of the other HTML output); else, and on the
    // screen, the map's picture.
    const FormatInfo& chosen = FormatOf(view.format);
    // Both conditions are needed: a text format with no map of its own falls through to the
    // picture below, and so does every drawing for the screen.
    if (asFile && chosen.map != nullptr && chosen.kind == OutputKind::Text) {
        const ReportOutput page = WriteCampaignMap(*map_->map, view.format, view.options);
        shown.output = page.kind;
        shown.mediaType = page.mediaType;
        shown.isHtml = page.mediaType == "text/html";
        shown.text = JoinLines(page.lines, eol);
        return shown;
    }
    const Format format = MapPictureFormat(view.format);
    const ReportOutput picture = WriteCampaignMap(*map_->map, format);
    for (std::string& notice : UndrawableNotices(*map_->map)) shown.warnings.push_back(std::move(notice));
    shown.output = picture.kind;
    shown.mediaType = picture.mediaType;
    shown.bytes = picture.bytes;
    if (asFile) return shown;
    // Written again only for SVG, the one other format MapPictureFormat gives.
    shown.picture = format == Format::Png ? picture.bytes : WriteCampaignMap(*map_->map, Format::Png).bytes;
    shown.text = MapPictureNote(view.format, *file_);
    return shown;
}

// WritePage trims the ending "\r\n" of an answer without units, so the line end passed here must
// stay the same as the one it looks for.
Shown ReportSession::Draw(bool fromFiles) {
    Shown shown = Write(view_, "\r\n", false);
    shown.fromFiles = fromFiles;
    return shown;
}

// Writes the current page with the current options in another format; the view on the screen does
// not change.
Shown ReportSession::AsFile(Format format, const std::string& eol) {
    return Write({format, view_.options}, eol, true);
}

Shown ReportSession::Write(const ReportView& view, const std::string& eol, bool asFile) {
    // Loaded also means that `file_` is set, which WriteMap relies on when it names the save.
    if (!run_.current.loaded) return {};
    if (mark_) mark_(page_);
    Shown shown;
    // A page that cannot be drawn is that page's failure, never the window's.
    const std::string failed = rostermark::Failure([&] {
        if (probe_) probe_(page_);
        shown = WritePage(view, eol, asFile);
    });
    // Reached after a failed drawing too, since the handler lets no exception out. A mark still
    // standing therefore means that the program ended within a drawing.
    if (mark_) mark_(std::nullopt);
    if (failed.empty()) return shown;
    shown = Failure(failed, decode_, false);
    // Set only for what was thrown; a failure that WritePage returns itself comes back without it,
    // and StatusLine adds "not drawn" for this one alone.
    shown.drawing = true;
    return shown;
}

// Everything after the check of `asFile` near the end is for text on the screen; files leave
// before it with their bytes and text untouched.
Shown ReportSession::WritePage(const ReportView& view, const std::string& eol, bool asFile) {
    Shown shown;
    if (page_ == Page::Map) return WriteMap(view, eol, asFile);
    if (page_ == Page::History) {
        shown = WriteHistory(view, eol, asFile);
    } else {
        const RunOutcome outcome = OutcomeFor(run_, view.columns());
        if (outcome.kind == RunOutcome::Kind::Error) return Failure(outcome.detail, decode_, false);
        const ReportOutput output = ShownOutput(outcome, view, &decode_);
        // Errors have left above, so whatever is not a Report here is the answer without core
        // units.
        shown.kind = outcome.kind == RunOutcome::Kind::Report ? Shown::Kind::Report : Shown::Kind::NoCoreUnits;
        shown.output = output.kind;
        shown.mediaType = output.mediaType;
        shown.isHtml = output.mediaType == "text/html";
        shown.changesLine = output.changesLine;
        for (const std::string& warning : outcome.warnings) shown.warnings.push_back(DisplayDetail(warning, &decode_));
        // Warnings of the run come first, then the notices of the writer, and the status line
        // keeps that order.
        shown.warnings.insert(shown.warnings.end(), output.notices.begin(), output.notices.end());
        if (!outcome.earlierFailure.empty()) shown.earlierFailure = DisplayDetail(outcome.earlierFailure, &decode_);
        if (!output.isText()) {
            shown.bytes = output.bytes;
            if (asFile) return shown;
            // As for the history's charts, PNG bytes are used again and any other picture is drawn
            // once more as PNG for the window.
            shown.picture = output.mediaType == FormatOf(Format::Png).mediaType
                                ? output.bytes
                                : ShownOutput(outcome, {Format::Png, view.options}, &decode_).bytes;
            shown.text = PictureNote(view, file_ ? *file_ : std::filesystem::path());
            return shown;
        }
        shown.text = JoinLines(output.lines, eol);
    }
    if (asFile) return shown;
    // The byte-order mark is for files that spreadsheets open, not for text pasted.
    if (shown.text.starts_with(kByteOrderMark)) shown.text.erase(0, kByteOrderMark.size());
    // The answer without units stands in the text area as it is, without a line end after it.
    if (shown.kind == Shown::Kind::NoCoreUnits && shown.text.ends_with("\r\n")) shown.text.resize(shown.text.size() - 2);
    return shown;
}

// Read whole, a save gives its file name, scenario and turn, as in "GAME1.SAV: Poland, turn 5";
// one without a roster gives the file name alone.
std::string ReportSession::ShownSave() const {
    if (!file_) return {};
    std::string text = DisplayDetail(PathText(file_->filename()), &decode_);
    if (const Roster* r = roster())
        text = Fill(Tr("{file}: {scenario}, turn {turn}"),
                    {{"file", text},
                     {"scenario", DisplayDetail(r->standing.scenarioTitle, &decode_)},
                     {"turn", std::to_string(r->standing.turn)}});
    return text;
}

const std::vector<std::string>& ReportSession::leftOut() const {
    // Static because a reference is returned: the report page leaves no kept file out but still
    // needs a list to refer to.
    static const std::vector<std::string> none;
    if (page_ == Page::History) return historyLeftOut_;
    if (page_ == Page::Map) return mapLeftOut_;
    return none;
}

// Starts from the box's own tip and adds one reason if the option has no effect here. The order of
// the tests matters: the map takes no option at all, the ezboard box has its own reason, and only
// then do the history and the report differ.
std::string OptionTip(std::size_t box, Format format, Page page) {
    const bool history = page == Page::History;
    const Options applies = OptionsOnPage(format, page);
    const bool ezboard = box == 4;
    // Every box but the ezboard one is judged by the name option alone, so the others must apply
    // or not apply together with it.
    const bool used = ezboard ? applies.Ezboard : applies.Name;
    std::string tip = Tr(window_design::kOptionBoxes.at(box).tip);
    if (used) return tip;
    if (page == Page::Map) return tip + "\n" + Tr("(not on the campaign map)");
    const std::string title = Tr(FormatTitle(format));
    if (ezboard) return tip + "\n" + Fill(Tr("(not in {format}, whose headers are its own)"), {{"format", title}});
    if (history)
        return tip + "\n" +
               Fill(Tr("(not in the history's {format}, which has a layout of its own)"), {{"format", title}});
    return tip + "\n" + Fill(Tr("({format} always carries every column)"), {{"format", title}});
}

std::string SameSaveRefusal(const std::filesystem::path& shown) {
    return Fill(Tr("{file} is the saved game shown. Choose an earlier save of the same campaign to compare it with."),
                {{"file", PathText(shown.filename())}});
}

// GAME1.SAV gives "GAME1" for the report and "GAME1-history" for the history; with no save the map
// gives "report-map".
std::filesystem::path PageStem(const std::filesystem::path& save, Page page) {
    std::filesystem::path stem = save.stem();
    if (stem.empty()) stem = "report";
    if (page == Page::History) stem += "-history";
    if (page == Page::Map) stem += "-map";
    return stem;
}

// An empty result means that neither folder exists. A folder that cannot be examined counts as
// missing, and nothing is thrown for it.
std::filesystem::path SaveAsFolder(const std::filesystem::path& lastUsed, const std::filesystem::path& save) {
    std::error_code ec;
    if (!lastUsed.empty() && std::filesystem::is_directory(lastUsed, ec)) return lastUsed;
    // Made absolute first, since a save named without a folder, such as "GAME1.SAV", has an empty
    // parent path.
    const std::filesystem::path own = std::filesystem::absolute(save, ec).parent_path();
    if (!ec && !own.empty() && std::filesystem::is_directory(own, ec)) return own;
    return {};
}

// Empty when there is something to write. The answer without core units counts as a page in a text
// format, but a picture format also needs bytes.
std::string NothingToSave(const Shown& file, Format format) {
    if (file.kind != Shown::Kind::Report && file.kind != Shown::Kind::NoCoreUnits)
        return Tr("Nothing to save: the report could not be written");
    if (FormatOf(format).kind != OutputKind::Text && file.bytes.empty())
        return Tr("Nothing to save: no picture was drawn");
    return {};
}

std::string BrowserFailure(const std::filesystem::path& page) {
    return Fill(Tr("The browser could not be started for {file}"), {{"file", DisplayDetail(PathText(page), nullptr)}});
}

std::string ErrorPageText(const std::string& detail) { return Concat({kErrorMessage, "\r\n", detail, "\r\n"}); }

std::string DrawingMarkOf(Page page) {
    switch (page) {
    case Page::History:
        return kHistoryDrawingMark;
    case Page::Map:
        return kMapDrawingMark;
    case Page::Report:
        break;
    }
    return kReportDrawingMark;
}

std::filesystem::path SaveAsName(const std::filesystem::path& save, Format format, Page page) {
    // The extension is appended, not replaced: "a.b.sav" has the stem "a.b", and replacing would
    // cut the ".b" off.
    std::filesystem::path name = PageStem(save, page);
    name += ".";
    name += std::string(FormatOf(PageFormat(format, page)).extension);
    return name;
}

// --- The status line ------------------------------------------------------------

void StatusLine::Stepped(const Shown& shown, bool copied) {
    // A step that changed nothing leaves the line as it was; any other starts it afresh, so old
    // notes and the last event go even if nothing takes their place.
    if (shown.kind == Shown::Kind::Unchanged) return;
    notes_.clear();
    event_.clear();
    if (shown.drawing) notes_.push_back(Fill(Tr("not drawn: {why}"), {{"why", shown.detail}}));
    if (!shown.earlierDropped.empty())
        notes_.push_back(Fill(Tr("no longer compared with {file}"), {{"file", shown.earlierDropped}}));
    if (!shown.earlierFailure.empty()) notes_.push_back(Fill(Tr("not compared: {why}"), {{"why", shown.earlierFailure}}));
    for (const std::string& warning : shown.warnings) notes_.push_back(Fill(Tr("warning: {why}"), {{"why", warning}}));
    if (copied) event_ = Tr(kCopiedStatus);
}

// Replaces the last event but leaves the notes; it stays until the next step that changes
// something.
void StatusLine::Said(std::string event) { event_ = std::move(event); }

// The one source of both the line and its tip, so they tell the same things in the same order;
// empty parts are left out.
std::vector<std::string> StatusLine::Parts(const ReportSession& session, bool whole) const {
    std::vector<std::string> parts;
    const auto add = [&parts](const std::string& part) {
        if (!part.empty()) parts.push_back(part);
    };
    add(session.ShownSave());
    for (const std::string& note : notes_) add(note);
    add(event_);
    add(session.keepStatus());
    const auto& leftOut = session.leftOut();
    if (!leftOut.empty()) {
        const std::size_t n = leftOut.size();
        const std::string without =
            session.page() == Page::Map
                ? Fill(TrN("path played without {count} kept file", "path played without {count} kept files", n),
                       {{"count", std::to_string(n)}})
                : Fill(TrN("history without {count} kept file", "history without {count} kept files", n),
                       {{"count", std::to_string(n)}});
        // With two files left out, the line tells the count and the first file in brackets; the
        // whole form ends in a colon and lists both after it.
        parts.push_back(without + (whole ? ":" : " (" + leftOut.front() + ")"));
        if (whole) parts.insert(parts.end(), leftOut.begin(), leftOut.end());
    }
    return parts;
}

std::string StatusLine::Text(const ReportSession& session) const {
    std::string text;
    for (const std::string& part : Parts(session, false)) text += (text.empty() ? "" : "; ") + part;
    return text;
}

// The same parts as Text, one to a line and with every file left out, for what the single line has
// no room to name.
std::string StatusLine::Tip(const ReportSession& session) const {
    std::string tip;
    for (const std::string& part : Parts(session, true)) tip += (tip.empty() ? "" : "\n") + part;
    return tip;
}

}  // namespace rostermark
