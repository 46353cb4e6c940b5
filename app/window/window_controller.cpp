#include "app/window/window_controller.hpp"

#include <exception>
#include <system_error>

#include "app/display_text.hpp"
#include "app/version.hpp"
#include "app/run_steps.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_look.hpp"
#include "archive/archive.hpp"
#include "platform/game_file.hpp"
#include "platform/new_file.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace fs = std::filesystem;

namespace {

fs::path Absolute(const fs::path& file) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    return ec ? file : absolute;
}

// The folder's name as the status line and the history's note give it.
std::string FolderText(const fs::path& folder) {
    const fs::path name = folder.filename();
    return DisplayDetail(PathText(name.empty() ? folder : name), nullptr);
}

}  // namespace

std::string FollowTip(const fs::path& file) {
    return ElidedText(Fill(Tr("Redraws when the game saves {file} again"), {{"file", PathText(file)}}), kMaxLabelCharacters);
}

std::string FirstPageText(const fs::path& lastFile) {
    std::vector<std::string> lines = {
        Tr("Rostermark writes the report of your core army from a saved game of the campaign, ready to paste "
           "into a forum post."),
        "",
        Fill(Tr("Open a saved game: Load Saved Game ({keys}), or drop the file onto this window."),
             {{"keys", window_design::kOpenKeys}}),
        Tr("The game keeps its saves in the SAVE folder beside the game (GAME1.SAV, GAME2.SAV, ...)."),
    };
    if (!lastFile.empty()) {
        lines.push_back("");
        lines.push_back(Fill(Tr("Last time: {file}"), {{"file", DisplayDetail(PathText(lastFile), nullptr)}}));
        lines.push_back(Fill(Tr("Press {keys} to read it again."), {{"keys", window_design::kRunAgainKeys}}));
    }
    lines.push_back("");
    lines.push_back(Tr("Once a save is shown, History and Map tell the campaign from the saves kept, and Compare "
                       "with… shows what changed since an earlier save."));
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string AboutText(const fs::path& documents) {
    return std::string("Rostermark ") + kVersion + "\n\n" +
           Tr("The report of a campaign's core army from a saved game, for forum posts.") + "\n\n" +
           Fill(Tr("Built with {works}."), {{"works", kBuiltFrom}}) + "\n" +
           Fill(Tr("The licences of the works it carries: {place}"), {{"place", NoticesPlace(documents)}});
}

WindowController::WindowController(WindowView& view, const std::string& encoding)
    : view_(view),
      encoding_(encoding),
      session_(encoding),
      besideKeeping_([this](std::function<void()> task) { view_.Post(std::move(task)); }),
      folderKeeping_([this](std::function<void()> task) { view_.Post(std::move(task)); }) {}

WindowController::~WindowController() { StopKeeping(); }

void WindowController::Start() {
    const std::optional<WindowSettings> stored = view_.ReadSettings();
    WindowSettings remembered = stored.value_or(WindowSettings{});
    const std::string died = StartAfterDrawing(remembered);
    const Page page = remembered.showMap       ? Page::Map
                      : remembered.showHistory ? Page::History
                                               : Page::Report;
    const ReportView chosen{.format = remembered.format, .options = remembered.options};
    view_.SetChoices(chosen, page, remembered.keepSaves);
    view_.SetTextFormat(remembered.format);
    lastFile_ = PathFromText(remembered.lastFile);
    archiveFolder_ = remembered.archiveFolder;
    session_.SetArchive(archiveFolder_.empty() ? DefaultArchiveFolder() : PathFromText(archiveFolder_),
                        remembered.keepSaves);
    session_.SetPage(view_.ChosenPage());
    // An earlier save that is gone since would fail every report until dropped.
    const fs::path earlier = PathFromText(remembered.earlierFile);
    std::error_code ec;
    if (!remembered.earlierFile.empty() && fs::is_regular_file(earlier, ec))
        session_.SetEarlier(earlier);  // nothing is loaded yet: kept for the first report
    session_.SetView(view_.ChosenView());  // nothing loaded yet: nothing drawn
    ShowEarlier();
    if (!died.empty()) {
        Store();  // the mark cleared, the report's page chosen
        status_.Said(died);
        view_.ShowText(died);
    } else {
        view_.ShowText(FirstPageText(lastFile_));
    }
    // Marked in the settings, at once, before each page draws: a window that
    // dies drawing one starts on the report next time (see above).
    session_.SetDrawingMark([this](std::optional<Page> drawn) {
        view_.StoreDrawingMark(drawn ? DrawingMarkOf(*drawn) : std::string());
    });
    ShowOptions();
    ShowStatus();
    ShowCommands();
}

void WindowController::OpenChosen() {
    FileAsk ask;
    ask.kind = FileAsk::Kind::SavedGame;
    ask.title = Tr(window_design::kOpenTitle);
    ask.file = lastFile_;
    const std::optional<fs::path> chosen = view_.AskFile(ask);
    if (!chosen) return;  // cancelled: the report shown stays
    Open(*chosen);
}

void WindowController::SyncView() {
    // The boxes are the truth; the session learns of every change, but not
    // of a box set without its notification.
    const ReportView chosen = view_.ChosenView();
    if (!(chosen == session_.view())) session_.SetView(chosen);
}

void WindowController::Open(const fs::path& saveFile) {
    // The saves beside the one shown until now are not kept any more.
    besideKeeping_.AskToStop();
    lastFile_ = saveFile;  // offered again by the dialog, and remembered
    Store();
    // Another file chosen: the one followed until now is not any more.
    view_.StopFollowing();
    besideKeeping_.Stop();
    beside_.reset();
    SyncView();
    view_.ReadingSave(saveFile);
    Show(session_.Open(saveFile), Asker::Person);
    KeepBeside();
}

void WindowController::RunAgain() {
    if (!session_.file()) {
        if (!lastFile_.empty()) {
            Open(lastFile_);  // the last file of an earlier launch
        } else {
            status_.Said(Tr(kNothingToReadStatus));
            ShowStatus();
        }
        return;
    }
    SyncView();
    view_.ReadingSave(*session_.file());
    Show(session_.Reload(), Asker::Person);
}

void WindowController::FileSettled() {
    if (!session_.file()) return;
    view_.ReadingSave(*session_.file());
    Show(session_.Reload(), Asker::Follower);
}

void WindowController::ViewChanged() {
    const ReportView chosen = view_.ChosenView();
    view_.SetTextFormat(chosen.format);
    ShowOptions();
    Store();
    Show(session_.SetView(chosen), Asker::Person);
}

void WindowController::PageChanged() {
    Store();
    ShowOptions();
    Show(session_.SetPage(view_.ChosenPage()), Asker::Person);
    ShowStatus();
    ShowCommands();  // a page let up before any save can no longer be pressed
}

void WindowController::KeepingChanged(bool keep) {
    session_.SetArchive(session_.archive(), keep);
    Store();
    if (keep) {
        KeepBeside();
    } else {
        besideKeeping_.Stop();
        beside_.reset();
    }
    ShowStatus();
}

void WindowController::KeepBeside() {
    const Roster* shown = session_.roster();
    // As the version read is kept: only one that builds, while keeping is on.
    if (!session_.keeping() || session_.archive().empty() || !session_.file() || shown == nullptr) return;
    if (besideKeeping_.running()) return;
    const fs::path save = Absolute(*session_.file());
    KeepingJob job{.archive = session_.archive(),
                   .folder = save.parent_path(),
                   .campaign = shown->standing.campaignFile,
                   .except = save};
    besideKeeping_.Start(std::move(job), [this](const KeepingProgress& progress) { BesideTold(progress); });
}

void WindowController::BesideTold(const KeepingProgress& progress) {
    beside_ = progress;
    if (progress.finished) {
        session_.ArchiveGrew(KeptFrom{progress.inArchive(), FolderText(besideKeeping_.folder())});
        // The history and the map tell the saves kept; the report is as it was.
        if (session_.page() != Page::Report) Show(session_.SetView(session_.view()), Asker::Follower);
    }
    ShowStatus();
}

void WindowController::KeepFolderChosen() {
    FileAsk ask;
    ask.kind = FileAsk::Kind::Folder;
    ask.title = Tr(kKeepFolderTitle);
    // Where the saved game shown is (or the last one chosen).
    const fs::path shown = session_.file() ? *session_.file() : lastFile_;
    if (!shown.empty()) ask.folder = Absolute(shown).parent_path();
    const std::optional<fs::path> chosen = view_.AskFile(ask);
    if (!chosen) return;
    if (session_.archive().empty()) {
        status_.Said(Tr("Saves are not kept: no folder for them (no home folder)"));
        ShowStatus();
        return;
    }
    chosen_.reset();
    KeepingJob job{.archive = session_.archive(), .folder = Absolute(*chosen), .campaign = {}, .except = {}};
    folderKeeping_.Start(std::move(job), [this](const KeepingProgress& progress) { FolderTold(progress); });
}

void WindowController::FolderTold(const KeepingProgress& progress) {
    chosen_ = progress;
    if (progress.finished && progress.kept > 0) {
        session_.ArchiveGrew();
        if (session_.page() != Page::Report) Show(session_.SetView(session_.view()), Asker::Follower);
    }
    ShowStatus();
}

void WindowController::WaitForKeeping() {
    besideKeeping_.Wait();
    folderKeeping_.Wait();
}

void WindowController::StopKeeping() {
    besideKeeping_.Stop();
    folderKeeping_.Stop();
}

std::vector<std::string> WindowController::KeepingParts() const {
    std::vector<std::string> parts;
    const auto tell = [&parts](const KeepingProgress& p, const fs::path& folder, bool beside) {
        const std::string name = FolderText(folder);
        if (!p.finished) {
            parts.push_back(Fill(TrN("keeping the saves of {folder}: {done} of {count} file",
                                     "keeping the saves of {folder}: {done} of {count} files", p.files),
                                 {{"folder", name}, {"done", std::to_string(p.read)}, {"count", std::to_string(p.files)}}));
            return;
        }
        if (p.inArchive() > 0 || !beside)
            parts.push_back(Fill(TrN("{count} save kept from {folder}", "{count} saves kept from {folder}", p.inArchive()),
                                 {{"count", std::to_string(p.inArchive())}, {"folder", name}}));
        if (!beside && p.notSaves > 0)
            parts.push_back(Fill(TrN("{count} file left out: not a saved game", "{count} files left out: not saved games",
                                     p.notSaves),
                                 {{"count", std::to_string(p.notSaves)}}));
        if (p.failed > 0)
            parts.push_back(Fill(TrN("{count} save not kept: {why}", "{count} saves not kept: {why}", p.failed),
                                 {{"count", std::to_string(p.failed)}, {"why", p.firstFailure}}));
    };
    if (beside_) tell(*beside_, besideKeeping_.folder(), true);
    if (chosen_) tell(*chosen_, folderKeeping_.folder(), false);
    return parts;
}

void WindowController::Compare() {
    // Greyed until a saved game is shown: then in its folder, offering the
    // newest other save there.
    if (!session_.file() || session_.roster() == nullptr) return;
    const fs::path shown = *session_.file();
    FileAsk ask;
    ask.kind = FileAsk::Kind::Earlier;
    ask.title = Tr(window_design::kCompareTitle);
    if (!shown.empty()) {
        ask.folder = Absolute(shown).parent_path();
        if (const std::optional<fs::path> newest = NewestOtherSave(ask.folder, shown)) ask.file = *newest;
    }
    const std::optional<fs::path> chosen = view_.AskFile(ask);
    if (!chosen) return;
    if (!shown.empty() && SameFile(*chosen, shown)) {
        view_.ShowNote(SameSaveRefusal(shown));
        return;
    }
    const Shown compared = session_.SetEarlier(*chosen);
    ShowEarlier();  // a save that cannot be read or compared is not kept
    Store();
    Show(compared, Asker::Person);
    // Something visibly happens: the changes come into view.
    if (compared.kind == Shown::Kind::Report && compared.changesLine) view_.ScrollToLine(*compared.changesLine);
}

void WindowController::DropEarlier() {
    const Shown shown = session_.DropEarlier();
    ShowEarlier();
    Store();
    Show(shown, Asker::Person);
}

void WindowController::CopyReport() {
    if (!lastReport_) return;
    status_.Said(Tr(view_.PutOnClipboard(*lastReport_) ? kCopiedStatus : kNotCopiedStatus));
    ShowStatus();
}

void WindowController::CopyAltText() {
    if (!lastReport_ || lastReport_->picture.empty()) {
        status_.Said(Tr("No picture is shown to describe"));
    } else {
        const std::string alt = window_look::PictureAltText(session_, session_.page());
        status_.Said(view_.PutTextOnClipboard(alt) ? Fill(Tr("alt text copied to the clipboard: {text}"), {{"text", alt}})
                                                   : Tr(kNotCopiedStatus));
    }
    ShowStatus();
}

void WindowController::SaveAs() {
    if (!session_.file()) return;
    const Format shownFormat = view_.ChosenView().format;
    const Page page = session_.page();
    const Format format = PageFormat(shownFormat, page);
    const Shown file = session_.AsFile(format, kFileLineEnd);
    if (const std::string nothing = NothingToSave(file, format); !nothing.empty()) {
        status_.Said(nothing);
        ShowStatus();
        return;
    }
    const FormatInfo& info = FormatOf(format);
    const fs::path folder = SaveAsFolder(saveFolder_, Absolute(*session_.file()));
    const Roster* roster = session_.roster();
    const fs::path name =
        roster ? OfferedFileName(DecodeToUtf8(roster->standing.scenarioTitle, encoding_), roster->standing.turn,
                                 *session_.file(), page, info.extension)
               : SaveAsName(*session_.file(), shownFormat, page);
    FileAsk ask;
    ask.kind = FileAsk::Kind::SaveAs;
    ask.title = Tr(window_design::kSaveAsTitle);
    ask.folder = folder;
    ask.file = folder.empty() ? name : folder / name;
    ask.formatTitle = std::string(info.title);
    ask.extension = std::string(info.extension);
    const std::optional<fs::path> chosen = view_.AskFile(ask);
    if (!chosen) return;
    try {
        // A picture is its bytes; text is written as the command writes it.
        if (info.kind != OutputKind::Text) {
            ReplaceFile(*chosen, file.bytes);
        } else {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.text.data());
            ReplaceFile(*chosen, {bytes, file.text.size()});
        }
    } catch (const std::exception& e) {
        const ErrorBox box = ErrorBoxOf(Tr(kNotSavedMessage), DisplayDetail(ErrorDetail(e), nullptr), *chosen);
        status_.Said(Fill(Tr("not saved: {why}"), {{"why", box.problem}}));
        ShowStatus();
        view_.ShowError(box);
        return;
    }
    saveFolder_ = Absolute(*chosen).parent_path();
    status_.Said(Fill(Tr("saved as {file}"), {{"file", DisplayDetail(PathText(*chosen), nullptr)}}));
    ShowStatus();
}

void WindowController::OpenInBrowser() {
    if (!session_.file()) return;
    const Shown page = session_.AsFile(Format::Html, "\n");
    if (page.kind != Shown::Kind::Report) {
        status_.Said(Fill(Tr("Not opened in the browser: {why}"),
                          {{"why", page.kind == Shown::Kind::Error ? page.detail : Tr(kNoCoreUnits)}}));
        ShowStatus();
        return;
    }
    const fs::path stem = PageStem(*session_.file(), session_.page());
    try {
        const fs::path written = pages_.Write(stem, page.text);
        status_.Said(view_.OpenInBrowser(written) ? Tr("opened in the browser") : BrowserFailure(written));
    } catch (const std::exception& e) {
        status_.Said(Fill(Tr("Not opened in the browser: {why}"), {{"why", DisplayDetail(ErrorDetail(e), nullptr)}}));
    }
    ShowStatus();
}

void WindowController::ShowManual() {
    const fs::path manual = ManualFile(DocumentFolder());
    std::error_code ec;
    if (!fs::is_regular_file(manual, ec))
        status_.Said(Fill(Tr("The manual is not where the package puts it: {file}"),
                          {{"file", DisplayDetail(PathText(manual), nullptr)}}));
    else
        status_.Said(view_.OpenInBrowser(manual) ? Tr("opened the manual") : BrowserFailure(manual));
    ShowStatus();
}

void WindowController::ShowAbout() { view_.ShowAbout(Tr(window_design::kAboutCaption), AboutText(DocumentFolder())); }

void WindowController::ShowCommands() {
    const bool shown = session_.file() && session_.roster() != nullptr;
    const Page page = view_.ChosenPage();
    const std::string needsSave = Tr(kNeedsSaveTip);
    const auto state = [&](bool enabled, const char* tip) {
        return CommandState{.enabled = enabled, .tip = enabled ? Tr(tip) : Tr(tip) + "\n" + needsSave};
    };
    CommandStates states;
    states.copy = {.enabled = lastReport_.has_value(), .tip = {}};
    states.saveAs = {.enabled = shown, .tip = {}};
    states.openInBrowser = {.enabled = shown, .tip = {}};
    states.altText = {.enabled = lastReport_ && !lastReport_->picture.empty(), .tip = {}};
    // A page pressed in stays where it can be let up.
    states.history = state(shown || page == Page::History, window_design::kHistoryTip);
    states.map = state(shown || page == Page::Map, window_design::kMapTip);
    states.compare = state(shown, window_design::kCompareTitle);
    view_.SetCommandStates(states);
}

void WindowController::Show(const Shown& shown, Asker asker) {
    ShowStep(shown, asker);
    ShowCommands();
}

void WindowController::ShowStep(const Shown& shown, Asker asker) {
    if (shown.kind == Shown::Kind::Unchanged) return;
    // Its warnings and a failing earlier save in the status line; the copy
    // says itself there.
    status_.Stepped(shown, false);
    ShowStatus();
    // A saved game that was read whole is followed from now on.
    if (shown.fromFiles && shown.kind != Shown::Kind::Error && session_.file())
        view_.Follow(Absolute(*session_.file()), FollowTip(Absolute(*session_.file())));
    lastReport_.reset();
    // The earlier save the saved game opened does not continue: the status
    // line says why, and it is not remembered either. A saved game that
    // could not be read is compared with nothing it shows.
    ShowEarlier();
    if (!shown.earlierDropped.empty()) Store();
    // The picture stands in for the text area while a picture is shown, and
    // says in words what it shows.
    const bool picture = shown.kind == Shown::Kind::Report && !shown.picture.empty();
    view_.ShowPicture(picture ? shown.picture : std::vector<std::uint8_t>{});
    const std::optional<window_design::Size> size = picture ? window_look::PngSize(shown.picture) : std::nullopt;
    view_.DescribePicture(size ? window_look::PictureDescription(session_, session_.page(), *size) : std::string());
    switch (shown.kind) {
    case Shown::Kind::Unchanged:
        return;
    case Shown::Kind::Error:
        if (asker == Asker::Follower || shown.drawing) {
            // No box pops up over the game while the player is in it, nor for
            // a page that did not draw (the status line says it too); the next
            // step that draws replaces this.
            view_.ShowText(ErrorPageText(shown.detail));  // made safe to show already
            view_.StepShown();
            return;
        }
        view_.ShowText({});
        view_.StepShown();
        {
            // What failed first, then the file; the status line keeps it
            // once the box is closed.
            const ErrorBox box = ErrorBoxOf(kErrorMessage, shown.detail, session_.file().value_or(fs::path()));
            status_.Said(Fill(Tr("error: {why}"), {{"why", box.problem}}));
            ShowStatus();
            view_.ShowError(box);
        }
        return;
    case Shown::Kind::NoCoreUnits:
        view_.ShowText(shown.text);  // the format's answer: JSON says it in JSON
        view_.StepShown();
        if (asker == Asker::Person) view_.ShowNote(kNoCoreUnits);
        return;
    case Shown::Kind::Report:
        break;
    }
    view_.ShowText(shown.text);
    lastReport_ = shown;
    status_.Said(Tr(view_.PutOnClipboard(shown) ? kCopiedStatus : kNotCopiedStatus));
    ShowStatus();
    view_.StepShown();
}

void WindowController::ShowOptions() {
    const Format format = view_.ChosenView().format;
    const Page page = view_.ChosenPage();
    const Options applies = OptionsOnPage(format, page);
    const bool used[] = {applies.Name, applies.Nation, applies.Overstr, applies.Killed, applies.Ezboard};
    std::array<OptionState, 5> states;
    for (std::size_t i = 0; i < states.size(); ++i)
        // A box that changes nothing keeps its tick for the formats it changes.
        states[i] = {.enabled = used[i], .tip = OptionTip(i, format, page)};
    view_.SetOptionStates(states);
}

void WindowController::ShowStatus() {
    std::string text = status_.Text(session_);
    std::string tip = status_.Tip(session_);
    for (const std::string& part : KeepingParts()) {
        text += (text.empty() ? "" : "; ") + part;
        tip += (tip.empty() ? "" : "\n") + part;
    }
    // The whole in its tip; a long line keeps its start and end.
    view_.ShowStatus(ElidedText(text, kMaxLabelCharacters), ElidedText(tip, kMaxBoxCharacters));
}

void WindowController::ShowEarlier() {
    const std::optional<fs::path>& earlier = session_.earlier();
    // While the saved game opened could not be read, nothing shown is
    // compared with the earlier save (still kept for the next reading).
    if (!earlier || (session_.file() && session_.roster() == nullptr)) {
        view_.ShowEarlier({}, {}, false);
        return;
    }
    view_.ShowEarlier(ElidedText(Fill(Tr("since {file}"), {{"file", PathText(earlier->filename())}}), kMaxLabelCharacters),
                      ElidedText(PathText(*earlier), kMaxLabelCharacters), true);
}

void WindowController::Store() {
    WindowSettings now;
    now.lastFile = PathText(lastFile_);
    if (session_.earlier()) now.earlierFile = PathText(*session_.earlier());
    const ReportView chosen = view_.ChosenView();
    now.options = chosen.options;
    now.format = chosen.format;
    now.keepSaves = session_.keeping();
    now.archiveFolder = archiveFolder_;
    const Page page = view_.ChosenPage();
    now.showHistory = page == Page::History;
    now.showMap = page == Page::Map;
    view_.StoreSettings(now);
}

}  // namespace rostermark
