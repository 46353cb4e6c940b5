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
                   const TextDecoder* decode, MapOutcome& outcome) {
    if (archive.empty() || Archive(archive).Snapshots(map.campaignFile).snapshots.empty()) return;
    HistoryRequest request;
    request.save = save;
    request.archive = archive;
    request.names = decode;
    const HistoryOutcome history = HistoryRun(request);
    outcome.leftOut = history.leftOut;
    if (!history.history) {
        outcome.pathFailure = history.detail;
        return;
    }
    if (history.history->points > 1) map.played = PlayedPath(*history.history);
}

}  // namespace

MapOutcome MapRun(const SaveInput& input, MapFormat format, const TextDecoder* decode,
                  const std::filesystem::path& archive) {
    MapOutcome outcome;
    outcome.detail = Failure([&] {
        const auto read = [&](const GameFiles& folder, GameFile& save) {
            return ReadCampaignMap(folder, save, decode);
        };
        CampaignMap map;
        if (input.folder == nullptr) {
            map = ReadOnDisk(input.file, read);
            // Without the path the map is still drawn; the failure is told beside it.
            const std::string failed = Failure([&] { AddPathPlayed(map, input.file, archive, decode, outcome); });
            if (!failed.empty()) outcome.pathFailure = failed;
        } else {
            MemoryGameFile file(input.name, input.bytes);
            map = read(*input.folder, file);
        }
        if (decode != nullptr) map = ConvertTexts(map, [decode](std::string_view text) { return (*decode)(text); });
        outcome.output = WriteCampaignMap(map, format);
    });
    return outcome;
}

}  // namespace rostermark
