#pragma once
// A whole run in the classic format, as the suites of the front ends compare
// against it: the lines in the game's bytes, "No core units", or the error.

#include <filesystem>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/report_run.hpp"
#include "app/report_text.hpp"

namespace rostermark::test {

struct ClassicRun {
    RunOutcome::Kind kind = RunOutcome::Kind::Error;
    std::vector<std::string> lines;  // "No core units" alone for that outcome
    std::string detail;

    // Every line followed by CR LF, as the windows and the clipboard hold it.
    std::string Text() const { return JoinLines(lines, "\r\n"); }
};

// The run of a saved game on disk, with the columns `view` shows.
inline RunRequest RequestFor(const std::filesystem::path& saveFile, const ReportView& view) {
    RunRequest request;
    request.save = SaveInput::OnDisk(saveFile);
    request.format = view.format;
    request.options = view.options;
    return request;
}

// A page of a saved game as the command writes it: the run's outcome and the
// page's output, or the detail of what failed (the run or the writing).
struct WrittenPage {
    RunOutcome outcome;
    std::optional<ReportOutput> output;
    std::string detail;
};

inline WrittenPage WritePage(const SaveInput& save, Page page, const ReportView& view, const TextDecoder* names,
                             const std::filesystem::path& archive = {}) {
    RunRequest request;
    request.save = save;
    request.page = page;
    request.format = view.format;
    request.options = view.options;
    request.names = names;
    request.archive = archive;
    WrittenPage written{RunPage(request), std::nullopt, {}};
    if (written.outcome.kind == RunOutcome::Kind::Error) {
        written.detail = written.outcome.detail;
        return written;
    }
    try {
        written.output = PageOutput(written.outcome, page, view, names);
    } catch (const std::exception& e) {
        written.detail = e.what();
    }
    return written;
}

inline ClassicRun RunClassic(const std::filesystem::path& saveFile, const Options& options) {
    const ReportView view{Format::Classic, options};
    const RunOutcome outcome = RunPage(RequestFor(saveFile, view));
    ClassicRun run{outcome.kind, {}, outcome.detail};
    if (outcome.kind != RunOutcome::Kind::Error) run.lines = ShownOutput(outcome, view, nullptr).lines;
    return run;
}

}  // namespace rostermark::test
