#pragma once
// Writers of the game's file formats, for test fixtures, the sample game and
// the benchmark. Every field defaults to zero; set only what matters.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rostermark::writer {

using Bytes = std::vector<std::uint8_t>;

void PutLE16(Bytes& b, std::size_t at, std::uint16_t v);
void PutLE32(Bytes& b, std::size_t at, std::uint32_t v);
void PutBE32(Bytes& b, std::size_t at, std::uint32_t v);
void PutText(Bytes& b, std::size_t at, const std::string& text);  // no terminator

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// Lines joined with CR LF, the last one ended too.
std::string TextFileOf(const std::vector<std::string>& lines);

struct EquipSpec {
    std::uint16_t id = 0;
    std::uint8_t unitClass = 0;
    std::uint8_t cost = 0;
    std::uint32_t nationMask = 0;
};
Bytes EquipmentFile(const std::vector<EquipSpec>& records);

struct NameEntry {
    std::string text;
    std::optional<std::uint16_t> lengthField;  // default: text.size()
};

struct UnitSpec {
    std::uint8_t status = 0;
    std::uint8_t flags = 0;
    std::uint16_t nameIndex = 0;
    std::uint16_t equipId = 0;
    std::uint16_t transportId = 0;
    std::uint16_t experience = 0;
    std::uint8_t leader = 0;
    std::uint8_t bars = 0;
    std::uint8_t excludeMark = 0;
    std::uint8_t strength = 10;
    std::array<std::uint8_t, 8> kills{};
    std::uint8_t filler = 0;  // for bytes the reader does not interpret
};

struct MapCellSpec {
    int row = 0;
    int column = 0;
    std::uint8_t byte0 = 0, byte1 = 0, byte2 = 0;
};

struct SaveSpec {
    std::uint8_t bvTurnLimit = 0, vTurnLimit = 0, tvTurnLimit = 0;
    std::uint8_t playerSide = 0;
    std::map<int, std::uint16_t> turnPrestige;  // turn (1 to 185) -> prestige
    std::vector<MapCellSpec> cells;
    std::uint16_t currentTurn = 0;
    std::uint16_t currentPrestige = 0;
    std::int32_t prestigePercentage = 100;
    std::map<int, std::uint8_t> leaderAbility;  // leader number (1 to 60) -> ability
    std::array<std::int32_t, 8> losses{};
    std::array<std::int32_t, 8> kills{};
    std::uint16_t bvTally = 0, vTally = 0, tvTally = 0, lTally = 0;
    std::vector<NameEntry> names1, names2;
    std::vector<UnitSpec> units;
    std::uint16_t scenarioIndex = 0;
    std::string campaignFile;              // at most 21 characters are stored
    std::vector<int> conditionsMet;        // condition numbers 1 to 621
    std::map<int, std::string> scenarioNames;  // index 0 to 49 -> name (at most 200)
};

// The head, the tail and nothing after it.
Bytes SaveGameBytes(const SaveSpec& save);
// Where the tail starts, and so where count1 sits.
inline constexpr std::size_t kTailAt = 23304;

struct ChoiceSpec {
    std::uint16_t defaultScenario = 255;
    std::uint16_t condition = 0;
    std::uint16_t alternative = 0;
};

struct ScenarioSpec {
    std::uint16_t cap = 0;
    std::string file;  // at most 20 characters are stored
    std::uint16_t bvValue = 0, vValue = 0, tvValue = 0, lossValue = 0;
    ChoiceSpec bvNext, vNext, tvNext, lossNext;
};

// 31944 bytes: the head, 50 scenario records (unused ones zero) and the trailer.
Bytes CampaignFile(const std::vector<ScenarioSpec>& scenarios);

// A dense campaign of all 50 records, the same for the same `seed`: every
// outcome of every scenario leads to another record (forwards, backwards or
// to itself), and about half the outcomes carry a condition (1 to 621) with
// an alternative record, so that arrows cross, loop back and pile up. Record
// i's scenario file is "S<i>.SCN".
std::vector<ScenarioSpec> DenseCampaign(std::uint32_t seed);

// A whole game folder: equip97.txt, gui97.txt, equip97.eqp, SCENARIO/ with the
// campaign file and scenario texts, and the saved game in SAVE/.
struct GameSpec {
    std::vector<std::string> equipNames;
    std::vector<std::string> nationNames;
    std::vector<EquipSpec> equipment;
    std::string campaignFileName = "CAMPAIGN.CAM";
    std::vector<ScenarioSpec> scenarios;
    std::map<std::string, std::string> scenarioTexts;  // file name -> contents
    std::string saveFolder = "SAVE";
    std::string saveName = "GAME1.SAV";
    SaveSpec save;
    std::map<std::string, SaveSpec> otherSaves;  // more saves beside it, by file name
};

// Writes the folder below `root` (created) and returns the saved game's path.
std::filesystem::path WriteGameFolder(const std::filesystem::path& root, const GameSpec& game);

}  // namespace rostermark::writer
