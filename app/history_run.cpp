#include "app/history_run.hpp"

#include "app/run_steps.hpp"
#include "archive/archive.hpp"
#include "report/history_reading.hpp"

namespace rostermark {

HistoryOutcome HistoryRun(const HistoryRequest& request) {
    HistoryOutcome outcome;
    outcome.detail = Failure([&] {
        const Archive archive(request.archive);
        const auto snapshotsOf = [&archive](std::string_view campaignFile) {
            Archive::Listing listing = archive.Snapshots(campaignFile);
            return SnapshotFiles{std::move(listing.snapshots), std::move(listing.leftOut)};
        };
        HistoryReading reading = ReadHistory(request.save, snapshotsOf, request.columns, request.names,
                                             request.campaignMap);
        outcome.history = std::make_shared<const History>(std::move(reading.history));
        outcome.leftOut = std::move(reading.leftOut);
    });
    if (!outcome.detail.empty()) outcome = {nullptr, std::move(outcome.detail), {}};
    return outcome;
}

}  // namespace rostermark
