#include "gamedata/campaign.hpp"

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"

namespace rostermark {

std::string TScenarioRecord::scenarioFile() const {
    return ByteView(std::span(p_, kScenarioRecordSize), "scenario record").text(8, 20);
}

std::uint16_t TScenarioRecord::OutcomeValue(Outcome o) const {
    switch (o) {
        case Outcome::BV: return bvValue();
        case Outcome::V: return vValue();
        case Outcome::TV: return tvValue();
        case Outcome::Ls: break;
    }
    return lossValue();
}

TNextChoice TScenarioRecord::OutcomeNext(Outcome o) const {
    switch (o) {
        case Outcome::BV: return bvNext();
        case Outcome::V: return vNext();
        case Outcome::TV: return tvNext();
        case Outcome::Ls: break;
    }
    return lossNext();
}

TScenarioRecord CampaignImage::Record(std::size_t i) const {
    if (i >= kScenarioSlots)
        throw GameError(source, "scenario index " + std::to_string(i) +
                                    " is outside the 50 scenario records");
    return TScenarioRecord(bytes.data() + kScenarioRecordsAt + kScenarioRecordSize * i);
}

void CheckPlainFileName(const std::string& name, const std::string& what) {
    if (name.find_first_of("\\/:") != std::string::npos)
        throw GameError(what, "file name \"" + name +
                                  "\" leads outside the game's SCENARIO folder");
#ifdef _WIN32
    // Windows opens a device for such a name, in any folder.
    if (IsReservedDeviceName(name))
        throw GameError(what, "file name \"" + name + "\" is a Windows device name");
#endif
}

void ReadCampaign(const std::filesystem::path& gameDir, GameData& game) {
    std::string name = game.save.campaignState.campaignFile();
    CheckPlainFileName(name, "campaign file named in " + game.save.source);
    auto path = FindGameFile(gameDir, {"SCENARIO", name});
    game.campaign.source = PathText(path);
    game.campaign.bytes.fill(0);
    BinaryGameFile file(path);
    file.ReadAtMost(game.campaign.bytes);
}

std::uint16_t NextScenario(const CampaignImage& campaign, const TCampaignState& state, Outcome o) {
    TNextChoice c = campaign.Record(state.scenarioIndex()).OutcomeNext(o);
    if (c.condition != 0 && state.conditionFlags(c.condition)) return c.alternative;
    return c.defaultScenario;
}

std::string ScenarioTitle(const std::filesystem::path& gameDir, GameData& game, std::size_t index) {
    std::string name = game.campaign.Record(index).scenarioFile();
    CheckPlainFileName(name, "scenario " + std::to_string(index) + " of " + game.campaign.source);
    if (name.size() >= 3) name.resize(name.size() - 3);
    game.ScenarioText.LoadFirstLine(FindGameFile(gameDir, {"SCENARIO", name + "txt"}));
    return game.ScenarioText.Line(0);
}

}  // namespace rostermark
