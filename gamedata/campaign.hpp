#pragma once
// The campaign file: the records of its scenarios, which scenario follows an
// outcome, and a scenario's title from its text file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/bytes.hpp"

namespace rostermark {

struct GameData;
struct TCampaignState;

inline constexpr std::size_t kCampaignImageSize = 31944;
inline constexpr std::size_t kScenarioRecordsAt = 44;
inline constexpr std::size_t kScenarioRecordSize = 636;

// Next-scenario codes that end the campaign.
inline constexpr std::uint16_t kEndAsWin = 254;
inline constexpr std::uint16_t kEndAsLoss = 255;

// The four outcomes of a scenario, in report order.
enum class Outcome { BV = 0, V = 1, TV = 2, Ls = 3 };

// Which scenario follows an outcome. (`default` is a keyword here, hence the
// longer name.)
struct TNextChoice {
    std::uint16_t defaultScenario = 0;
    std::uint16_t condition = 0;
    std::uint16_t alternative = 0;
};

// One 636-byte scenario record, read in place.
class TScenarioRecord {
public:
    explicit TScenarioRecord(const std::uint8_t* bytes) : p_(bytes) {}

    std::uint16_t cap() const { return LoadLE16(p_ + 0); }
    // Up to the first NUL, at most 20 characters.
    std::string scenarioFile() const;
    std::uint16_t bvValue() const { return LoadLE16(p_ + 88); }
    std::uint16_t vValue() const { return LoadLE16(p_ + 170); }
    std::uint16_t tvValue() const { return LoadLE16(p_ + 252); }
    std::uint16_t lossValue() const { return LoadLE16(p_ + 334); }
    TNextChoice bvNext() const { return Choice(416); }
    TNextChoice vNext() const { return Choice(446); }
    TNextChoice tvNext() const { return Choice(476); }
    TNextChoice lossNext() const { return Choice(506); }

    std::uint16_t OutcomeValue(Outcome o) const;
    TNextChoice OutcomeNext(Outcome o) const;

private:
    TNextChoice Choice(std::size_t at) const {
        return {LoadLE16(p_ + at), LoadLE16(p_ + at + 2), LoadLE16(p_ + at + 4)};
    }
    const std::uint8_t* p_;
};

// The first 31944 bytes of the campaign file, zero past a shorter file's end.
struct CampaignImage {
    std::array<std::uint8_t, kCampaignImageSize> bytes{};
    std::string source;

    // Record i (0 to 49); raises GameError outside that range.
    TScenarioRecord Record(std::size_t i) const;
};

// Reads GameDir + "SCENARIO" + the campaign file named in the campaign state.
// A name holding "\", "/" or ":" is refused, so that the file stays inside the
// game's folder.
void ReadCampaign(const std::filesystem::path& gameDir, GameData& game);

// 254, 255 or the index of the scenario that follows outcome `o` of the
// current scenario.
std::uint16_t NextScenario(const CampaignImage& campaign, const TCampaignState& state, Outcome o);

// Line 0 of the text file of scenario `index`: its file name with the last
// three characters (when it has three) replaced by "txt", beside the campaign
// file. Loads the file into game.ScenarioText.
std::string ScenarioTitle(const std::filesystem::path& gameDir, GameData& game, std::size_t index);

// Refuses a file name from a game file that could leave its folder or, on
// Windows, name a device (IsReservedDeviceName).
void CheckPlainFileName(const std::string& name, const std::string& what);

}  // namespace rostermark
