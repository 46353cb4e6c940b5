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
void AddPathPlayed(CampaignMap& map, const std::filesystem::path& archive,
                   const std::function<ToldHistory()>& tell, MapReading& reading) {
    if (archive.empty() || Archive(archive).Snapshots(map.campaignFile).snapshots.empty()) return;
    const ToldHistory history = tell();
    reading.leftOut = history.leftOut;
    if (!history.history) {
        reading.pathFailure = history.detail;
        return;
    }
    if (history.history->points > 1) map.played = PlayedPath(*history.history);
}

}  // namespace

MapReading ReadMap(const SaveInput& input, const TextDecoder* decode, const std::filesystem::path& archive,
                   const std::function<ToldHistory()>& history) {
    MapReading reading;
    reading.detail = Failure([&] {
        const auto read = [&](const GameFiles& folder, GameFile& save) {
            return ReadCampaignMap(folder, save, decode);
        };
        CampaignMap map;
        if (input.folder == nullptr) {
            if (input.held != nullptr) {
                const std::filesystem::path file = DiskName(input.file);
                MemoryGameFile save(PathText(file), *input.held);
                map = read(GameFolder(GameDir(file)), save);
            } else {
                map = ReadOnDisk(input.file, read);
            }
            // Without the path the map is still drawn; the failure is told beside it.
            const std::string failed = Failure([&] { AddPathPlayed(map, archive, history, reading); });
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

}  // namespace rostermark
