#include "app/report_session.hpp"

#include "app/display_text.hpp"
#include "report/unit_columns.hpp"
#include "platform/game_file.hpp"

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

}  // namespace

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

Shown ReportSession::Open(const std::filesystem::path& saveFile) {
    file_ = saveFile;
    return Reload();
}

Shown ReportSession::Reload() {
    if (!file_) return {};
    run_ = {};
    run_.current = ReadSaveRoster(SaveInput::OnDisk(*file_), &decode_);
    if (!run_.current.loaded) return Failure(run_.current.failure, decode_, true);
    if (earlier_) {
        SaveRoster earlier = ReadSaveRoster(SaveInput::OnDisk(*earlier_), &decode_);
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
    SaveRoster earlier = ReadSaveRoster(SaveInput::OnDisk(earlierFile), &decode_);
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

Shown ReportSession::Draw(bool fromFiles) {
    if (!run_.current.loaded) return {};
    const RunOutcome outcome = OutcomeFor(run_, view_.columns());
    if (outcome.kind == RunOutcome::Kind::Error) return Failure(outcome.detail, decode_, fromFiles);
    const ReportOutput output = ShownOutput(outcome, view_, &decode_);
    Shown shown;
    shown.fromFiles = fromFiles;
    shown.kind = outcome.kind == RunOutcome::Kind::Report ? Shown::Kind::Report : Shown::Kind::NoCoreUnits;
    shown.output = output.kind;
    shown.mediaType = output.mediaType;
    shown.isHtml = output.mediaType == "text/html";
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
