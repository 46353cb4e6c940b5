#include "app/report_run.hpp"

#include "app/run_steps.hpp"
#include "archive/archive.hpp"
#include "platform/ascii.hpp"
#include "platform/codepage.hpp"
#include "report/history_reading.hpp"

namespace rostermark {

HistoryIndex::Settings IndexSettings(const std::filesystem::path& archive, const TextDecoder* names) {
    HistoryIndex::Settings settings;
    // The code page the game's file names are looked up in.
    settings.encoding = names != nullptr ? names->encoding() : std::string(kDefaultEncoding);
    if (!archive.empty())
        settings.fileOf = [archive](std::string_view campaignFile) {
            // The campaigns whose snapshots one listing gathers share one index.
            return archive / ".index" / (AsciiLowered(CampaignFolderName(campaignFile)) + ".index");
        };
    return settings;
}

ToldHistory TellHistory(const SaveInput& save, const std::filesystem::path& archiveFolder, Columns columns,
                        bool campaignMap, const TextDecoder* names, HistoryIndex* index, GrowingHistory* growing) {
    ToldHistory told;
    told.detail = Failure([&] {
        if (save.folder != nullptr) throw GameError(save.name, "the history is told of a saved game on disk");
        const Archive archive(archiveFolder);
        const auto snapshotsOf = [&archive](std::string_view campaignFile) {
            Archive::Listing listing = archive.Snapshots(campaignFile);
            return SnapshotFiles{std::move(listing.snapshots), std::move(listing.leftOut)};
        };
        std::optional<HistoryIndex> own;
        if (index == nullptr && !archiveFolder.empty()) index = &own.emplace(IndexSettings(archiveFolder, names));
        HistoryReading reading =
            ReadHistory(save.file, snapshotsOf, columns, names, campaignMap, save.held, index, growing);
        told.history = growing != nullptr ? growing->history() : std::make_shared<const History>(std::move(reading.history));
        told.leftOut = std::move(reading.leftOut);
    });
    if (!told.detail.empty()) told = {nullptr, std::move(told.detail), {}};
    return told;
}

}  // namespace rostermark
