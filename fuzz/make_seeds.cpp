// Writes the seed inputs of the fuzz targets into OUTDIR/<target>/, from a
// small game made with the game writer and, with --from GAMEDIR SAVEFILE
// [EARLIER], from an existing game folder too. Trailing zero bytes are dropped from the
// binary files: the readers fill a shorter file's image with zeros anyway.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.hpp"
#include "tools/game_writer.hpp"

namespace fs = std::filesystem;
using namespace rostermark;
using writer::Bytes;

namespace {

// Takes its argument by value, so the caller's bytes keep their zeros. Only the end is cut: {5, 0,
// 7, 0, 0} becomes {5, 0, 7}, and a file of nothing but zeros becomes empty.
Bytes Trimmed(Bytes b) {
    while (!b.empty() && b.back() == 0) b.pop_back();
    return b;
}

Bytes FromText(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Binary mode keeps every "\r\n" as it stands. A file that cannot be opened gives no bytes here
// rather than an error.
Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saved game in the fuzz form: tail form (1) or whole file (0).
Bytes SaveSeed(const Bytes& save, bool tailForm) {
    Bytes out{static_cast<std::uint8_t>(tailForm ? 1 : 0)};
    // The size test comes first because begin() + kTailAt would lie past the end of a shorter
    // save. Such a save goes in whole.
    Bytes body = tailForm && save.size() > fuzz::kTailAt
                     ? Bytes(save.begin() + fuzz::kTailAt, save.end())
                     : save;
    // The body is trimmed apart from the form byte. Trimming `out` instead would also drop the
    // form byte 0 of a whole save that holds only zeros.
    body = Trimmed(body);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void Put(const fs::path& out, const std::string& target, const std::string& name, const Bytes& b) {
    fs::create_directories(out / target);
    writer::WriteFile(out / target / name, b);
}

// The files as read or made, untrimmed; trimming happens as each seed is put together. An empty
// member means there was no such file.
struct Files {
    Bytes equipNames, nationNames, equipment, save, earlierSave, campaign, scenarioText;
};

// The equipment ids to keep, as the equipment target takes them: u16 each.
Bytes KeptIds(std::initializer_list<std::uint16_t> ids) {
    Bytes out;
    for (std::uint16_t id : ids) {
        // Low byte first, whatever the machine's byte order: id 12 gives 12, 0, and id 261 would
        // give 5, 1.
        out.push_back(static_cast<std::uint8_t>(id));
        out.push_back(static_cast<std::uint8_t>(id >> 8));
    }
    return out;
}

// Takes the same files as the report_run tail seed, but the last two parts change places: here the
// earlier save comes before the byte 0x1F. JoinParts carries no names, so the order alone tells
// the parts apart.
void WritePictureSeed(const fs::path& out, const std::string& tag, const Files& f) {
    Put(out, "pictures", tag,
        fuzz::JoinParts({f.equipNames, f.nationNames, f.equipment, SaveSeed(f.save, true), Trimmed(f.campaign),
                         f.scenarioText, SaveSeed(f.earlierSave, true), {0x1F}}));
}

void WriteSeeds(const fs::path& out, const std::string& tag, const Files& f) {
    // Pieces of 7 bytes; every other line kept.
    Bytes lines{6, 0x55};
    lines.insert(lines.end(), f.equipNames.begin(), f.equipNames.end());
    Put(out, "lines", tag, lines);
    Put(out, "equipment", tag,
        fuzz::JoinParts({f.equipment, f.equipNames, f.nationNames, KeptIds({1, 2, 3, 5, 8, 12})}));
    Put(out, "saved_game", tag + "-tail", SaveSeed(f.save, true));
    Put(out, "saved_game", tag + "-whole", SaveSeed(f.save, false));
    // The campaign seed takes the last 10649 bytes of the save: one of 12000 bytes starts at 1351.
    // A shorter save is taken from 0, since the unsigned subtraction would wrap round.
    const std::size_t stateAt = f.save.size() >= 10649 ? f.save.size() - 10649 : 0;
    Put(out, "campaign", tag,
        fuzz::JoinParts({Trimmed(Bytes(f.save.begin() + static_cast<std::ptrdiff_t>(stateAt),
                                       f.save.end())),
                         Trimmed(f.campaign), f.scenarioText}));
    // 0x1F sets the five bits that OptionsOfPart reads, so every option is on.
    Put(out, "report_run", tag + "-tail",
        fuzz::JoinParts({f.equipNames, f.nationNames, f.equipment, SaveSeed(f.save, true),
                         Trimmed(f.campaign), f.scenarioText, {0x1F},
                         SaveSeed(f.earlierSave, true)}));
    // The counterpart with every option off. The 0x00 must be written out, because OptionsOfPart
    // takes an empty part as all options on. The empty last part makes the target compare the save
    // with itself.
    Put(out, "report_run", tag + "-whole",
        fuzz::JoinParts({f.equipNames, f.nationNames, f.equipment, SaveSeed(f.save, false),
                         Trimmed(f.campaign), f.scenarioText, {0x00}, {}}));
    WritePictureSeed(out, tag, f);
}

// The base of every made save: SmallGame derives the earlier save from it and main the later one,
// so a change here reaches all of them. Both edit units[0], and SmallGame also drops the last
// unit.
writer::SaveSpec SavedGameSpec() {
    using namespace writer;
    SaveSpec s;
    s.bvTurnLimit = 8;
    s.vTurnLimit = 10;
    s.tvTurnLimit = 12;
    s.playerSide = 1;
    s.turnPrestige = {{1, 100}, {5, 120}, {9, 140}, {12, 60}};
    s.cells = {{0, 0, 0x40, 0x02, 0x10}, {3, 7, 0xE0, 0x00, 0x02}, {39, 44, 0x20, 0, 0}};
    s.currentTurn = 4;
    s.currentPrestige = 1234;
    s.prestigePercentage = 150;
    s.leaderAbility = {{1, 4}, {2, 40}};
    s.kills = {1, 2, 3, 4, 5, 6, 7, 8};
    s.losses = {0, -1, 2, 0, 0, 0, 1, 0};
    s.bvTally = 1;
    s.lTally = 2;
    // The names cover the edges: one of 25 characters, an empty one, and one with the number 261,
    // which does not fit in a byte.
    s.names1 = {{"Smith", {}}, {"LongNameBeyondTwentyChars", {}}};
    s.names2 = {{"", {}}, {"Wolfe", std::uint16_t{261}}};
    s.units = {
        {.flags = 0x04, .nameIndex = 1, .equipId = 3, .transportId = 5, .experience = 250,
         .leader = 1, .bars = 2, .strength = 12, .kills = {1, 0, 0, 2, 0, 0, 0, 0}},
        {.flags = 0x10, .equipId = 1},
        {.status = 0x04, .equipId = 2},
        {.flags = 0x02, .nameIndex = 1, .equipId = 2, .experience = 90, .leader = 2},
    };
    s.scenarioIndex = 0;
    s.campaignFile = "C.CAM";
    s.conditionsMet = {3};
    s.scenarioNames = {{0, "Opening"}, {1, "Second"}};
    return s;
}

Files SmallGame() {
    using namespace writer;
    const SaveSpec s = SavedGameSpec();

    // With condition 3 met and scenario 0 current, the first record reaches each kind of ending:
    // BV takes its alternative 254 (win), V leads to scenario 1, TV to scenario 2 and a loss to
    // 255. "TH" is shorter than the three characters that ScenarioTitle cuts, so its text file is
    // looked for as "THtxt".
    std::vector<ScenarioSpec> scenarios = {
        {.cap = 100, .file = "FIRST.SCN", .bvValue = 10, .vValue = 8, .tvValue = 6, .lossValue = 1,
         .bvNext = {1, 3, 254}, .vNext = {1, 0, 0}, .tvNext = {2, 0, 0}, .lossNext = {255, 0, 0}},
        {.cap = 200, .file = "SECOND.SCN", .bvNext = {254, 0, 0}},
        {.cap = 300, .file = "TH", .bvNext = {255, 0, 0}},
    };
    Files f;
    f.equipNames = FromText(TextFileOf({"none", "Pioneers", "Panzer", "Scout car", "Gun", "Truck"}));
    f.nationNames = FromText(TextFileOf({"Alpha", "Beta", "Gamma"}));
    f.equipment = EquipmentFile({{1, 1, 10, 0x40000000}, {2, 2, 20, 0x20000000},
                                 {3, 3, 15, 0x80000000}, {5, 7, 4, 0}, {3, 3, 16, 0x40000000}});
    f.save = SaveGameBytes(s);
    // The earlier save: a scenario before, the first unit greener.
    SaveSpec before = s;
    // Changes the copy only, after f.save was made: the first unit goes from 250 to 120 experience
    // here and from 2 bars to 1.
    before.units[0].experience = 120;
    before.units[0].bars = 1;
    // The fourth unit is missing from the earlier save, so the two saves also differ in their
    // number of units.
    before.units.pop_back();
    before.currentPrestige = 900;
    f.earlierSave = SaveGameBytes(before);
    f.campaign = CampaignFile(scenarios);
    f.scenarioText = FromText("Title of the next scenario\r\nmore text\r\n");
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    // Only a lone OUTDIR, or OUTDIR with the folder and one or two saves, is accepted. The small
    // seeds are written in each of these cases.
    if (argc != 2 && argc != 5 && argc != 6) {
        std::cerr << "usage: make_fuzz_seeds OUTDIR [--from GAMEDIR SAVEFILE [EARLIER]]\n";
        return 2;
    }
    const fs::path out = argv[1];
    WriteSeeds(out, "small", SmallGame());
    // The small game played on from its first scenario to the second (a
    // run of two saves), in a dense campaign of all 50 records.
    Files played = SmallGame();
    {
        writer::SaveSpec later = SavedGameSpec();
        later.scenarioIndex = 1;
        later.vTally = 1;
        later.currentTurn = 2;
        later.units[0].experience = 300;
        // This must come before the next line, which overwrites the save that becomes the earlier
        // one.
        played.earlierSave = played.save;
        played.save = writer::SaveGameBytes(later);
        std::vector<writer::ScenarioSpec> dense = writer::DenseCampaign(5);
        // Scenario 0 leads to scenario 1 on a V, which agrees with the later save's scenario index
        // 1 and its vTally of 1.
        dense[0].vNext = {1, 0, 0};
        played.campaign = writer::CampaignFile(dense);
    }
    WritePictureSeed(out, "played-dense", played);
    // The literal is split because "a" is a hex digit and would join the escape \xA5. The length
    // is given because the text holds a NUL, where a plain conversion would stop; it must follow
    // any edit of the text.
    Put(out, "lines", "breaks", FromText(std::string("\x01\xA5" "a\r\nb\n\rc\r\r\n\nd\0e\n", 18)));
    if (argc >= 5) {
        const fs::path game = argv[3];
        Files f;
        f.equipNames = ReadAll(game / "equip97.txt");
        f.nationNames = ReadAll(game / "gui97.txt");
        f.equipment = ReadAll(game / "equip97.eqp");
        f.save = ReadAll(argv[4]);
        // Without EARLIER the member stays empty, and SaveSeed turns it into the form byte alone.
        if (argc == 6) f.earlierSave = ReadAll(argv[5]);
        // The campaign file and one scenario text: the first of each kind.
        for (const auto& e : fs::directory_iterator(game / "SCENARIO")) {
            std::string ext = e.path().extension().string();
            // Lower case lets ".TXT" match as well. The cast is needed because std::tolower is
            // undefined for negative values other than EOF. Folder order is unspecified, so which
            // file comes first may differ between systems.
            for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext == ".txt" && f.scenarioText.empty()) f.scenarioText = ReadAll(e.path());
            if (ext != ".txt" && e.path().extension() != "" && f.campaign.empty() &&
                fs::file_size(e.path()) >= 31944)
                f.campaign = ReadAll(e.path());
        }
        WriteSeeds(out, "sample", f);
    }
    return 0;
}
