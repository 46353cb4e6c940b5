#include "app/report_run.hpp"

#include "app/run_steps.hpp"
#include "archive/archive.hpp"
#include "report/history_reading.hpp"

namespace rostermark {

ToldHistory TellHistory(const SaveInput& save, const std::filesystem::path& archiveFolder, Columns columns,
                        bool campaignMap, const TextDecoder* names) {
    ToldHistory told;
    told.detail = Failure([&] {
        if (save.folder != nullptr) throw GameError(save.name, "the history is told of a saved game on disk");
        const Archive archive(archiveFolder);
        const auto snapshotsOf = [&archive](std::string_view campaignFile) {
            Archive::Listing listing = archive.Snapshots(campaignFile);
            return SnapshotFiles{std::move(listing.snapshots), std::move(listing.leftOut)};
        };
        HistoryReading reading = ReadHistory(save.file, snapshotsOf, columns, names, campaignMap, save.held);
        told.history = std::make_shared<const History>(std::move(reading.history));
        told.leftOut = std::move(reading.leftOut);
    });
    if (!told.detail.empty()) told = {nullptr, std::move(told.detail), {}};
    return told;
}

}  // namespace rostermark
