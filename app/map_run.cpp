#include "app/report_run.hpp"

#include "app/run_steps.hpp"
#include "report/campaign_map.hpp"

// The map has a file of its own: a program that draws no map (the windows)
// links no layout.

namespace rostermark {

MapOutcome MapRun(const SaveInput& input, MapFormat format, const TextDecoder* decode) {
    MapOutcome outcome;
    outcome.detail = Failure([&] {
        const auto read = [&](const GameFiles& folder, GameFile& save) {
            return ReadCampaignMap(folder, save, decode);
        };
        CampaignMap map;
        if (input.folder == nullptr) {
            map = ReadOnDisk(input.file, read);
        } else {
            MemoryGameFile file(input.name, input.bytes);
            map = read(*input.folder, file);
        }
        outcome.output = WriteCampaignMap(map, format);
    });
    return outcome;
}

}  // namespace rostermark
