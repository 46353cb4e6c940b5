#include "app/report_session.hpp"

#include <exception>
#include <new>

#include "app/display_text.hpp"
#include "app/report_run.hpp"
#include "gamedata/game_data.hpp"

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

// Loads a saved game; a failure is the detail instead.
std::shared_ptr<const GameData> Load(const std::filesystem::path& file, const TextDecoder& names,
                                     std::string& detail) {
    try {
        return LoadGame(file, &names);
    } catch (const std::bad_alloc&) {
        detail = "out of memory";
    } catch (const std::exception& e) {
        detail = e.what();
    }
    return nullptr;
}

}  // namespace

ReportSession::ReportSession(const std::string& encoding) : decode_(encoding) {}

ReportSession::~ReportSession() = default;

Shown ReportSession::Open(const std::filesystem::path& saveFile) {
    file_ = saveFile;
    return Reload();
}

Shown ReportSession::Reload() {
    if (!file_) return {};
    std::string detail;
    game_ = Load(*file_, decode_, detail);
    if (!game_) return Failure(detail, decode_, true);
    if (earlier_) {
        earlierGame_ = Load(*earlier_, decode_, detail);
        if (!earlierGame_) return Failure(detail, decode_, true);
    }
    return Draw(true);
}

Shown ReportSession::SetView(const ReportView& view) {
    view_ = view;
    return Draw(false);
}

Shown ReportSession::SetEarlier(const std::filesystem::path& earlierFile) {
    earlier_ = earlierFile;
    earlierGame_.reset();
    if (!game_) return {};
    std::string detail;
    earlierGame_ = Load(*earlier_, decode_, detail);
    if (!earlierGame_) {
        earlier_.reset();  // a save that cannot be read is not kept
        return Failure(detail, decode_, true);
    }
    return Draw(true);
}

Shown ReportSession::DropEarlier() {
    earlier_.reset();
    earlierGame_.reset();
    return Draw(false);
}

Shown ReportSession::Draw(bool fromFiles) {
    if (!game_) return {};
    const RunOutcome outcome = earlierGame_ ? ReportRun(game_, view_.columns(), earlierGame_)
                                            : ReportRun(game_, view_.columns());
    Shown shown;
    shown.fromFiles = fromFiles;
    switch (outcome.kind) {
        case RunOutcome::Kind::Error: return Failure(outcome.detail, decode_, fromFiles);
        case RunOutcome::Kind::NoCoreUnits:
            shown.kind = Shown::Kind::NoCoreUnits;
            shown.text = kNoCoreUnits;
            return shown;
        case RunOutcome::Kind::Report: break;
    }
    shown.kind = Shown::Kind::Report;
    shown.text = JoinLines(ShownLines(outcome, view_, &decode_), "\r\n");
    shown.isHtml = view_.format == Format::Html;
    return shown;
}

}  // namespace rostermark
