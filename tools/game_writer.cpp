/*
 * Turns plain specs into exact byte images and puts them on disk. The image builders start from a
 * zero-filled buffer and set only the fields they know, at fixed offsets, with the Put helpers
 * handling byte order. The saved game alone has parts of varying length: after its fixed head come
 * two name lists, the units and the campaign state, each appended where the one before ended.
 * WriteGameFolder makes the folders, then builds and writes each file; failures leave as
 * exceptions.
 */
#include "tools/game_writer.hpp"

#include <fstream>
#include <stdexcept>

namespace rostermark::writer {

// Low byte first, so 0x0102 is stored as 02 01. at() throws std::out_of_range past the end, so a
// wrong offset stops the build.
void PutLE16(Bytes& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void PutLE32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutBE32(Bytes& b, std::size_t at, std::uint32_t v) {
    // The shift runs 24, 16, 8, 0, which puts the top byte first: 0x40000000 becomes 40 00 00 00.
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void PutText(Bytes& b, std::size_t at, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) b.at(at + i) = static_cast<std::uint8_t>(text[i]);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this test also reports a missing
    // folder.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, Bytes(text.begin(), text.end()));
}

std::string TextFileOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

Bytes EquipmentFile(const std::vector<EquipSpec>& records) {
    // Three records take 2 + 73 * 3 = 221 bytes. The id is stored in the record, so it need not
    // match the record's position.
    Bytes b(2 + 73 * records.size(), 0);
    PutLE16(b, 0, static_cast<std::uint16_t>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t at = 2 + 73 * i;
        const EquipSpec& r = records[i];
        PutLE16(b, at, r.id);
        b[at + 2] = r.unitClass;
        b[at + 21] = r.cost;
        PutBE32(b, at + 30, r.nationMask);
    }
    return b;
}

namespace {

void AppendNames(Bytes& b, const std::vector<NameEntry>& names) {
    std::size_t at = b.size();
    b.resize(at + 2);
    PutLE16(b, at, static_cast<std::uint16_t>(names.size()));
    for (const NameEntry& n : names) {
        at = b.size();
        // The whole text is appended even when lengthField gives another length, so the stated
        // length and the bytes can disagree on purpose.
        b.resize(at + 4 + n.text.size());
        PutLE16(b, at, 0);
        PutLE16(b, at + 2, n.lengthField.value_or(static_cast<std::uint16_t>(n.text.size())));
        PutText(b, at + 4, n.text);
    }
}

void PutChoice(Bytes& b, std::size_t at, const ChoiceSpec& c) {
    PutLE16(b, at, c.defaultScenario);
    PutLE16(b, at + 2, c.condition);
    PutLE16(b, at + 4, c.alternative);
}

}  // namespace

Bytes SaveGameBytes(const SaveSpec& s) {
    Bytes b(kTailAt, 0);
    b[292 + 14] = s.bvTurnLimit;
    b[292 + 15] = s.vTurnLimit;
    b[292 + 16] = s.tvTurnLimit;
    b[314 + 16] = s.playerSide;
    // Turn 1 lands at 331 and turn 185 at 699, just before the map cells at 702.
    for (const auto& [turn, prestige] : s.turnPrestige) PutLE16(b, 329 + 2 * turn, prestige);
    for (const MapCellSpec& c : s.cells) {
        // A row is 270 bytes, or 45 cells of 6, so column 45 would fall on the next row's first
        // cell. Row 18, column 30 is at 702 + 4860 + 180 = 5742.
        const std::size_t at = 702 + 270 * c.row + 6 * c.column;
        b.at(at) = c.byte0;
        b.at(at + 1) = c.byte1;
        b.at(at + 2) = c.byte2;
    }
    PutLE16(b, 11642 + 6, s.currentTurn);
    PutLE16(b, 11642 + 18, s.currentPrestige);
    PutLE32(b, 11642 + 26, static_cast<std::uint32_t>(s.prestigePercentage));
    for (const auto& [leader, ability] : s.leaderAbility) b.at(11728 + 12 * (leader - 1) + 10) = ability;
    for (std::size_t i = 0; i < 8; ++i) {
        PutLE32(b, 12540 + 4 * i, static_cast<std::uint32_t>(s.losses[i]));
        PutLE32(b, 12572 + 4 * i, static_cast<std::uint32_t>(s.kills[i]));
    }
    PutLE16(b, 12604, s.bvTally);
    PutLE16(b, 12606, s.vTally);
    PutLE16(b, 12608, s.tvTally);
    PutLE16(b, 12610, s.lTally);

    AppendNames(b, s.names1);
    AppendNames(b, s.names2);
    std::size_t at = b.size();
    b.resize(at + 2 + 65 * s.units.size());
    PutLE16(b, at, static_cast<std::uint16_t>(s.units.size()));
    for (std::size_t k = 0; k < s.units.size(); ++k) {
        const std::size_t u = at + 2 + 65 * k;
        const UnitSpec& unit = s.units[k];
        // The filler goes in first; the known fields then overwrite it. The other order would wipe
        // them.
        for (std::size_t i = 0; i < 65; ++i) b[u + i] = unit.filler;
        b[u + 0] = unit.status;
        b[u + 1] = unit.flags;
        PutLE16(b, u + 8, unit.nameIndex);
        PutLE16(b, u + 18, unit.equipId);
        PutLE16(b, u + 20, unit.transportId);
        PutLE16(b, u + 26, unit.experience);
        b[u + 30] = unit.leader;
        b[u + 32] = unit.bars;
        b[u + 34] = unit.excludeMark;
        b[u + 38] = unit.strength;
        for (std::size_t i = 0; i < 8; ++i) b[u + 54 + i] = unit.kills[i];
    }

    at = b.size();
    b.resize(at + 10649, 0);
    PutLE16(b, at, s.scenarioIndex);
    PutText(b, at + 2, s.campaignFile.substr(0, 21));
    // Condition 1 sets byte 28 and condition 621 byte 648, the last one before the scenario names.
    for (int c : s.conditionsMet) b.at(at + 27 + static_cast<std::size_t>(c)) = 1;
    // Slots are 200 bytes; slot 49 ends at 649 + 10000 = 10649, exactly the end of the image, and
    // a name that fills its slot has no terminator.
    for (const auto& [index, name] : s.scenarioNames)
        PutText(b, at + 649 + 200 * static_cast<std::size_t>(index), name.substr(0, 200));
    return b;
}

Bytes CampaignFile(const std::vector<ScenarioSpec>& scenarios) {
    Bytes b(31944, 0);
    // Fifty records end at 44 + 636 * 50 = 31844; one more would overwrite the trailer.
    if (scenarios.size() > 50) throw std::invalid_argument("a campaign holds at most 50 scenarios");
    for (std::size_t i = 0; i < scenarios.size(); ++i) {
        const std::size_t at = 44 + 636 * i;
        const ScenarioSpec& s = scenarios[i];
        PutLE16(b, at, s.cap);
        PutText(b, at + 8, s.file.substr(0, 20));
        PutLE16(b, at + 88, s.bvValue);
        PutLE16(b, at + 170, s.vValue);
        PutLE16(b, at + 252, s.tvValue);
        PutLE16(b, at + 334, s.lossValue);
        PutChoice(b, at + 416, s.bvNext);
        PutChoice(b, at + 446, s.vNext);
        PutChoice(b, at + 476, s.tvNext);
        PutChoice(b, at + 506, s.lossNext);
    }
    return b;
}

std::vector<ScenarioSpec> DenseCampaign(std::uint32_t seed) {
    // A small generator of its own (splitmix32), so that a seed gives the
    // same campaign with every standard library.
    std::uint32_t state = seed;
    // Returns 0 to below - 1. Each call advances the shared state, so adding, dropping or
    // reordering a draw changes every value drawn after it for the same seed.
    const auto next = [&state](std::uint32_t below) {
        std::uint32_t z = (state += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return (z ^ (z >> 16)) % below;
    };
    constexpr std::uint16_t kRecords = 50;
    std::vector<ScenarioSpec> scenarios(kRecords);
    for (std::uint16_t i = 0; i < kRecords; ++i) {
        ScenarioSpec& s = scenarios[i];
        s.cap = static_cast<std::uint16_t>(100 + 50 * next(60));
        s.file = std::to_string(i);
        s.file.insert(s.file.begin(), 'S');
        s.file.append(".SCN");
        s.bvValue = static_cast<std::uint16_t>(next(20));
        s.vValue = static_cast<std::uint16_t>(next(20));
        s.tvValue = static_cast<std::uint16_t>(next(20));
        s.lossValue = static_cast<std::uint16_t>(next(20));
        for (ChoiceSpec* c : {&s.bvNext, &s.vNext, &s.tvNext, &s.lossNext}) {
            c->defaultScenario = static_cast<std::uint16_t>(next(kRecords));
            if (next(2) == 0) {
                c->condition = static_cast<std::uint16_t>(1 + next(621));
                c->alternative = static_cast<std::uint16_t>(next(kRecords));
            }
        }
    }
    return scenarios;
}

std::filesystem::path WriteGameFolder(const std::filesystem::path& root, const GameSpec& game) {
    namespace fs = std::filesystem;
    // The folders come first because opening an output stream does not create them.
    fs::create_directories(root / "SCENARIO");
    fs::create_directories(root / game.saveFolder);
    WriteFile(root / "equip97.txt", TextFileOf(game.equipNames));
    WriteFile(root / "gui97.txt", TextFileOf(game.nationNames));
    WriteFile(root / "equip97.eqp", EquipmentFile(game.equipment));
    WriteFile(root / "SCENARIO" / game.campaignFileName, CampaignFile(game.scenarios));
    for (const auto& [name, text] : game.scenarioTexts) WriteFile(root / "SCENARIO" / name, text);
    const fs::path save = root / game.saveFolder / game.saveName;
    WriteFile(save, SaveGameBytes(game.save));
    // Written after the main save, so an entry named like saveName would replace it.
    for (const auto& [name, other] : game.otherSaves)
        WriteFile(root / game.saveFolder / name, SaveGameBytes(other));
    return save;
}

}  // namespace rostermark::writer
