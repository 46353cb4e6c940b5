#include "app/history_run.hpp"
#include "app/report_run.hpp"
#include "app/run_steps.hpp"
#include "archive/archive.hpp"
#include "platform/codepage.hpp"
#include "report/campaign_map.hpp"

namespace rostermark {

namespace {

// The path played, from the history of the saved game's run: only when
// saves of its campaign are kept, so that without them the map is the
// saved game's alone and nothing else is read.
void AddPathPlayed(CampaignMap& map, const std::filesystem::path& save, const std::filesystem::path& archive,
                   const TextDecoder* decode, MapReading& reading) {
    if (archive.empty() || Archive(archive).Snapshots(map.campaignFile).snapshots.empty()) return;
    HistoryRequest request;
    request.save = save;
    request.archive = archive;
    request.names = decode;
    const HistoryOutcome history = HistoryRun(request);
    reading.leftOut = history.leftOut;
    if (!history.history) {
        reading.pathFailure = history.detail;
        return;
    }
    if (history.history->points > 1) map.played = PlayedPath(*history.history);
}

}  // namespace

MapReading ReadMap(const SaveInput& input, const TextDecoder* decode, const std::filesystem::path& archive) {
    MapReading reading;
    reading.detail = Failure([&] {
        const auto read = [&](const GameFiles& folder, GameFile& save) {
            return ReadCampaignMap(folder, save, decode);
        };
        CampaignMap map;
        if (input.folder == nullptr) {
            map = ReadOnDisk(input.file, read);
            // Without the path the map is still drawn; the failure is told beside it.
            const std::string failed = Failure([&] { AddPathPlayed(map, input.file, archive, decode, reading); });
            if (!failed.empty()) reading.pathFailure = failed;
        } else {
            MemoryGameFile file(input.name, input.bytes);
            map = read(*input.folder, file);
        }
        if (decode != nullptr) map = ConvertTexts(map, [decode](std::string_view text) { return (*decode)(text); });
        reading.map = std::make_shared<const CampaignMap>(std::move(map));
    });
    return reading;
}

MapOutcome MapRun(const SaveInput& input, Format format, const TextDecoder* decode,
                  const std::filesystem::path& archive) {
    MapReading reading = ReadMap(input, decode, archive);
    MapOutcome outcome;
    outcome.detail = std::move(reading.detail);
    outcome.pathFailure = std::move(reading.pathFailure);
    outcome.leftOut = std::move(reading.leftOut);
    if (reading.map) {
        const std::string failed = Failure([&] { outcome.output = WriteCampaignMap(*reading.map, format); });
        if (!failed.empty()) outcome.detail = failed;
    }
    return outcome;
}

}  // namespace rostermark
