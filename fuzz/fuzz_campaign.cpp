// The campaign file and the scenario titles, read from memory. Input: three
// framed parts, the campaign state block of the saved game, the campaign
// file and a scenario text (every scenario's text file holds it).
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_input.hpp"
#include "gamedata/campaign.hpp"
#include "gamedata/saved_game.hpp"
#include "platform/codepage.hpp"
#include "platform/error.hpp"

using namespace rostermark;

using fuzz::Try;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TextDecoder names(kDefaultEncoding);
    const auto parts = fuzz::SplitParts({data, size}, 3);
    auto state = std::make_unique<TCampaignState>();
    std::copy_n(parts[0].begin(), std::min(parts[0].size(), state->raw.size()), state->raw.begin());
    fuzz::MemoryGame game;
    game.campaign = parts[1];
    game.scenarioText = parts[2];

    auto campaign = std::make_unique<CampaignImage>();
    try {
        ReadCampaign(game, *state, "fuzz/SAVE/GAME1.SAV", *campaign, &names);
    } catch (const GameError&) {
        return 0;
    }
    const ScenarioTitles titles = LoadScenarioTitles(game, *campaign, *state, &names);
    for (Outcome o : {Outcome::BV, Outcome::V, Outcome::TV, Outcome::Ls}) {
        Try([&] {
            const std::uint16_t n = NextScenario(*campaign, *state, o);
            (void)campaign->Record(state->scenarioIndex()).OutcomeValue(o);
            if (n == kEndAsWin || n == kEndAsLoss) return;
            const TScenarioRecord next = campaign->Record(n);
            (void)next.cap();
            const std::string name = next.scenarioFile();
            if (name.size() > 20) std::abort();
            // Its title was read, or its reading's refusal kept.
            const std::string& title = titles.Title(n);
            if (title.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) std::abort();
        });
    }
    Try([&] { (void)campaign->Record(50); });
    return 0;
}
