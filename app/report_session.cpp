#include "app/report_session.hpp"

#include "app/display_text.hpp"
#include "app/history_run.hpp"
#include "archive/archive.hpp"
#include "report/unit_columns.hpp"
#include "platform/game_file.hpp"

namespace rostermark {

namespace {

// The detail as it may be shown: one line of UTF-8, nothing that drives a terminal.
Shown Failure(const std::string& detail, const TextDecoder& decode, bool fromFiles) {
    Shown shown;
    shown.kind = Shown::Kind::Error;
    shown.detail = DisplayDetail(detail, &decode);
    // Draw sets this flag again on whatever Write returns, so the value passed in matters for
    // Reload, which hands back its read failure without going through Draw.
    shown.fromFiles = fromFiles;
    return shown;
}

}  // namespace

// Only settings that differ from the plain command are spelled out: a flag for each of the four
// options that is on, and the width when it is not the default. With Name and Killed on, " --name
// --killed" follows the format's name. Without a saved game the word SAVEFILE stands in for its
// name.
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
    return Concat({"The ", format.title, " is written by the command:\r\n", command, "\r\n"});
}

ReportSession::ReportSession(const std::string& encoding) : decode_(encoding) {}

// The path is stored before the read, so a file that fails to read stays the current one and
// Reload can try it again.
Shown ReportSession::Open(const std::filesystem::path& saveFile) {
    file_ = saveFile;
    return Reload();
}

Shown ReportSession::Reload() {
    if (!file_) return {};
    run_ = {};
    history_.reset();
    historyFailure_.clear();
    historyLeftOut_.clear();
    std::vector<std::uint8_t> bytes;
    run_.current = ReadSaveRoster(SaveInput::OnDisk(*file_, keep_ ? &bytes : nullptr), &decode_);
    if (!run_.current.loaded) return Failure(run_.current.failure, decode_, true);
    Keep(bytes);
    if (earlier_) {
        SaveRoster earlier = ReadEarlierRoster(SaveInput::OnDisk(*earlier_), SaveInput::OnDisk(*file_), &decode_);
        // Kept for the next reading; until then the report goes without it.
        if (!earlier.loaded) return Failure(earlier.failure, decode_, true);
        run_.earlier = std::move(earlier);
        CompareSaves(run_);
    }
    return Draw(true);
}

Shown ReportSession::SetView(const ReportView& view) {
    view_ = view;
    return Draw(false);
}

Shown ReportSession::SetEarlier(const std::filesystem::path& earlierFile) {
    earlier_ = earlierFile;
    run_.earlier.reset();
    CompareSaves(run_);
    if (!run_.current.loaded) return {};
    SaveRoster earlier = ReadEarlierRoster(SaveInput::OnDisk(earlierFile), SaveInput::OnDisk(*file_), &decode_);
    if (!earlier.loaded) {
        earlier_.reset();  // a save that cannot be read is not kept
        return Failure(earlier.failure, decode_, true);
    }
    run_.earlier = std::move(earlier);
    CompareSaves(run_);
    return Draw(true);
}

Shown ReportSession::DropEarlier() {
    earlier_.reset();
    run_.earlier.reset();
    CompareSaves(run_);
    return Draw(false);
}

void ReportSession::SetArchive(std::filesystem::path folder, bool keep) {
    if (folder != archive_) history_.reset();
    archive_ = std::move(folder);
    keep_ = keep;
    if (!keep_) keepStatus_.clear();
}

Shown ReportSession::SetPage(Page page) {
    if (page == page_) return {};
    page_ = page;
    return Draw(false);
}

void ReportSession::Keep(const std::vector<std::uint8_t>& bytes) {
    // Only a version that builds is kept, and only what was read whole.
    if (!keep_ || bytes.empty() || !run_.current.roster) return;
    if (archive_.empty()) {
        keepStatus_ = "Saves are not kept: no folder for them (no home folder)";
        return;
    }
    const std::string& campaign = run_.current.roster->standing.campaignFile;
    try {
        const Archive archive(archive_);
        archive.Keep(bytes, PathText(*file_));
        // Counted after the save was handed over, so the number is what the archive holds now for
        // this campaign: "1 save of" or "2 saves of" and the campaign's file.
        const std::size_t kept = archive.Snapshots(campaign).snapshots.size();
        keepStatus_ = std::to_string(kept) + (kept == 1 ? " save" : " saves") + " of " + campaign + " kept";
    } catch (const std::exception& e) {
        // Said in the status line; the report is shown all the same.
        keepStatus_ = "This save could not be kept: " + DisplayDetail(e.what(), &decode_);
    }
}

Shown ReportSession::DrawHistory(bool fromFiles) {
    if (!history_ && historyFailure_.empty()) {
        HistoryRequest request;
        request.save = *file_;
        request.archive = archive_;
        request.names = &decode_;  // no columns: the saved game's own failures are told below
        HistoryOutcome outcome = HistoryRun(request);
        history_ = std::move(outcome.history);
        historyFailure_ = std::move(outcome.detail);
        historyLeftOut_.clear();
        for (const std::string& leftOut : outcome.leftOut) historyLeftOut_.push_back(DisplayDetail(leftOut, &decode_));
    }
    // The saved game's lookups fail the history as they fail its report
    // (without the comparison, which the history has no part in).
    BuiltRun alone;
    alone.current = run_.current;
    const RunOutcome report = OutcomeFor(alone, view_.columns());
    if (report.kind == RunOutcome::Kind::Error) return Failure(report.detail, decode_, fromFiles);
    if (!history_) return Failure(historyFailure_, decode_, fromFiles);
    Shown shown;
    shown.fromFiles = fromFiles;
    shown.kind = Shown::Kind::Report;
    if (FormatOf(view_.format).kind != OutputKind::Text) {
        // The history is told in words and tables: a picture format shows the way back.
        shown.text = Concat({"The history is written in the text formats: choose one of them to see it, or "
                             "press History again for the ", FormatOf(view_.format).title, " of the report.\r\n"});
        return shown;
    }
    const ReportOutput output = ShownHistory(*history_, view_, &decode_);
    shown.output = output.kind;
    shown.mediaType = output.mediaType;
    shown.isHtml = output.mediaType == "text/html";
    shown.text = JoinLines(output.lines, "\r\n");
    return shown;
}

Shown ReportSession::Draw(bool fromFiles) {
    if (!run_.current.loaded) return {};
    if (page_ == Page::History) return DrawHistory(fromFiles);
    const RunOutcome outcome = OutcomeFor(run_, view_.columns());
    if (outcome.kind == RunOutcome::Kind::Error) return Failure(outcome.detail, decode_, fromFiles);
    // The windows tell a failed comparison as an error until their status
    // line can tell it beside the report.
    if (!outcome.earlierFailure.empty()) return Failure(outcome.earlierFailure, decode_, fromFiles);
    const ReportOutput output = ShownOutput(outcome, view_, &decode_);
    Shown shown;
    shown.fromFiles = fromFiles;
    shown.kind = outcome.kind == RunOutcome::Kind::Report ? Shown::Kind::Report : Shown::Kind::NoCoreUnits;
    shown.output = output.kind;
    shown.mediaType = output.mediaType;
    shown.isHtml = output.mediaType == "text/html";
    for (const std::string& warning : outcome.warnings) shown.warnings.push_back(DisplayDetail(warning, &decode_));
    if (!output.isText()) {
        shown.bytes = output.bytes;
        // The windows show no pictures yet: the text area says how to get one.
        shown.text = PictureNote(view_, file_ ? *file_ : std::filesystem::path());
        return shown;
    }
    shown.text = JoinLines(output.lines, "\r\n");
    // The answer without units stands in the text area as it is, without a line end after it.
    if (shown.kind == Shown::Kind::NoCoreUnits && shown.text.ends_with("\r\n")) shown.text.resize(shown.text.size() - 2);
    return shown;
}

}  // namespace rostermark
