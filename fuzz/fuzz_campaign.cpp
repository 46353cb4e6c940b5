// The campaign file's lookups. Input: two framed parts, the campaign state
// block of the saved game and the campaign file.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_input.hpp"
#include "gamedata/campaign.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/error.hpp"

using namespace rostermark;

using fuzz::Try;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitParts({data, size}, 2);
    auto state = std::make_unique<TCampaignState>();
    auto campaign = std::make_unique<CampaignImage>();
    campaign->source = "fuzz.cam";
    std::copy_n(parts[0].begin(), std::min(parts[0].size(), state->raw.size()), state->raw.begin());
    std::copy_n(parts[1].begin(), std::min(parts[1].size(), campaign->bytes.size()),
                campaign->bytes.begin());

    for (Outcome o : {Outcome::BV, Outcome::V, Outcome::TV, Outcome::Ls}) {
        Try([&] {
            const std::uint16_t n = NextScenario(*campaign, *state, o);
            (void)campaign->Record(state->scenarioIndex()).OutcomeValue(o);
            if (n == kEndAsWin || n == kEndAsLoss) return;
            const TScenarioRecord next = campaign->Record(n);
            (void)next.cap();
            const std::string name = next.scenarioFile();
            if (name.size() > 20) std::abort();
            CheckPlainFileName(name, "fuzz");
        });
    }
    Try([&] { (void)campaign->Record(50); });
    return 0;
}
