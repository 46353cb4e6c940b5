/*
 * Builds complete game descriptions in memory, which writer::WriteGameFolder can turn into files.
 * SampleGame assembles a hand-made campaign from the static equipment and scenario lists;
 * PlayedCampaign starts from its result and swaps in a series of saves from three lines of play.
 * LargestGame generates its own tables up to the format's limits, and LargestRun scales that
 * game's save down into earlier ones. Units refer to equipment by id and scenarios to each other
 * by index, so the order of the lists is part of the data.
 */
#include "tools/sample_game.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace rostermark::sample {

using writer::ChoiceSpec;
using writer::EquipSpec;
using writer::GameSpec;
using writer::MapCellSpec;
using writer::NameEntry;
using writer::SaveSpec;
using writer::ScenarioSpec;
using writer::UnitSpec;

namespace {

// Nation n has the mask whose big-endian value has n leading zero bits; its
// name is line n - 1 of gui97.txt.
constexpr std::uint32_t NationMask(int n) { return std::uint32_t{1} << (31 - n); }

// Unit classes of the equipment file.
enum Class : std::uint8_t {
    // These values are written unchanged into byte 2 of an equipment record, so they are file data
    // and must not be renumbered.
    kInfantry = 1, kTank = 2, kRecon = 3, kAntitank = 4, kAntiAircraft = 5,
    kFortification = 6, kGroundTransport = 7, kArtillery = 8, kAirDefense = 9,
    kFighter = 10, kTacticalBomber = 11, kLevelBomber = 12, kAirTransport = 13,
    kSubmarine = 14, kDestroyer = 15, kBattleship = 16, kCarrier = 17,
    kNavalTransport = 18, kBattleCruiser = 19, kCruiser = 20, kLightCruiser = 21,
};

// Unit flags.
constexpr std::uint8_t kNamedFromList2 = 0x02;
// The two list flags may be set together. LargestGame then takes nameIndex within list 2, so an
// index used with both flags has to be valid there.
constexpr std::uint8_t kNamedFromList1 = 0x04;
constexpr std::uint8_t kMarked = 0x10;

// The order is fixed by the Nation numbers: nation n is entry n - 1, so kPoland = 6 is the sixth
// name. Inserting a name in the middle would shift the nations after it away from their masks.
std::vector<std::string> SampleNations() {
    return {"Germany", "Italy",   "Hungary",        "Romania",      "Finland",
            "Poland",  "Norway",  "France",         "United Kingdom", "Soviet Union",
            "Yugoslavia", "Greece", "Netherlands",  "Belgium",      "United States"};
}
// Positions in SampleNations counted from 1, listed just for the nations that SampleEquipment
// uses. NationMask(kGermany) is 0x40000000 and NationMask(kSoviet) is 0x00200000.
enum Nation { kGermany = 1, kItaly = 2, kPoland = 6, kFrance = 8, kBritain = 9, kSoviet = 10,
              kYugoslavia = 11, kGreece = 12 };

// One row feeds both equipment files: the name goes to the text file, the rest to the binary
// record. A cost of 30, as for the Panzer IV F2, means 360 prestige.
struct Equipment {
    std::string name;
    std::uint8_t unitClass;
    std::uint8_t cost;  // in steps of 12 prestige
    int nation;
};

// Ids are the positions in this list, from 1; line 0 of equip97.txt names id 0.
const std::vector<Equipment>& SampleEquipment() {
    // Built once on first use and handed out by reference. A new row at the end leaves existing
    // ids alone; one in the middle renumbers all that follow, which code using Id() survives but a
    // hard-coded id would not. Names hold single bytes such as 0xE4 rather than UTF-8 sequences.
    static const std::vector<Equipment> list = {
        {"Infantry 1939", kInfantry, 8, kGermany},
        {"Infantry 1941", kInfantry, 9, kGermany},
        {"Pioneers 1940", kInfantry, 11, kGermany},
        {"Mountain Infantry", kInfantry, 10, kGermany},
        {"Paratroopers 1940", kInfantry, 12, kGermany},
        {"Panzer I A", kTank, 9, kGermany},
        {"Panzer II C", kTank, 12, kGermany},
        {"Panzer 38(t) A", kTank, 16, kGermany},
        {"Panzer III E", kTank, 20, kGermany},
        {"Panzer III J", kTank, 24, kGermany},
        {"Panzer IV D", kTank, 22, kGermany},
        {"Panzer IV F2", kTank, 30, kGermany},
        {"KV-1 (captured)", kTank, 28, kSoviet},
        {"Sd.Kfz. 221", kRecon, 8, kGermany},
        {"Sd.Kfz. 222", kRecon, 10, kGermany},
        {"Sd.Kfz. 231 8-Rad", kRecon, 13, kGermany},
        {"3.7cm Pak 36", kAntitank, 7, kGermany},
        {"5cm Pak 38", kAntitank, 10, kGermany},
        {"Panzerj\xE4ger I", kAntitank, 11, kGermany},
        {"Marder II", kAntitank, 15, kGermany},
        {"2cm Flak 38", kAntiAircraft, 8, kGermany},
        {"Sd.Kfz. 10/4 Flak", kAntiAircraft, 10, kGermany},
        {"Field Bunker", kFortification, 10, kGermany},
        {"Opel Blitz", kGroundTransport, 3, kGermany},
        {"Sd.Kfz. 251", kGroundTransport, 5, kGermany},
        {"Sd.Kfz. 7 Tractor", kGroundTransport, 4, kGermany},
        {"Horse Team", kGroundTransport, 1, kGermany},
        {"10.5cm leFH 18", kArtillery, 12, kGermany},
        {"15cm sFH 18", kArtillery, 16, kGermany},
        {"Nebelwerfer 41", kArtillery, 14, kGermany},
        {"3.7cm Flak 36", kAirDefense, 12, kGermany},
        {"8.8cm Flak 36", kAirDefense, 18, kGermany},
        {"Bf 109 E", kFighter, 24, kGermany},
        {"Bf 109 F", kFighter, 30, kGermany},
        {"Bf 110 C", kFighter, 28, kGermany},
        {"Hs 123 A", kTacticalBomber, 14, kGermany},
        {"Ju 87 B Stuka", kTacticalBomber, 22, kGermany},
        {"Do 17 Z", kLevelBomber, 26, kGermany},
        {"He 111 H", kLevelBomber, 30, kGermany},
        {"Ju 88 A", kLevelBomber, 32, kGermany},
        {"Ju 52/3m", kAirTransport, 15, kGermany},
        {"U-Boat Type VII C", kSubmarine, 30, kGermany},
        {"Destroyer 1934", kDestroyer, 40, kGermany},
        {"Battleship", kBattleship, 90, kGermany},
        {"Aircraft Carrier", kCarrier, 80, kGermany},
        {"Transport Ship", kNavalTransport, 10, kGermany},
        {"Battle Cruiser", kBattleCruiser, 70, kGermany},
        {"Heavy Cruiser", kCruiser, 60, kGermany},
        {"Light Cruiser", kLightCruiser, 45, kGermany},
        {"L3/35 Tankette", kTank, 6, kItaly},
        {"7TP Light Tank", kTank, 10, kPoland},
        {"Polish Infantry 1939", kInfantry, 7, kPoland},
        {"Char B1 bis", kTank, 26, kFrance},
        {"French Infantry 1940", kInfantry, 8, kFrance},
        {"Matilda II", kTank, 24, kBritain},
        {"Hurricane I", kFighter, 24, kBritain},
        {"Yugoslav Infantry", kInfantry, 7, kYugoslavia},
        {"Greek Mountain Inf.", kInfantry, 8, kGreece},
        {"Soviet Rifles 1941", kInfantry, 7, kSoviet},
        {"T-26 M1938", kTank, 9, kSoviet},
        {"BT-7", kTank, 12, kSoviet},
        {"T-34/76 1941", kTank, 26, kSoviet},
        {"76mm ZiS-3", kArtillery, 11, kSoviet},
        {"I-16 Type 24", kFighter, 18, kSoviet},
        {"Soviet Fortified Line", kFortification, 12, kSoviet},
    };
    return list;
}

// Leaves lengthField empty, so the writer stores each text's real size.
std::vector<NameEntry> Names(const std::vector<std::string>& texts) {
    std::vector<NameEntry> names;
    for (const std::string& t : texts) names.push_back({t, std::nullopt});
    return names;
}

// Looks the name up byte for byte and returns its position from 1, the same numbering SampleGame
// gives the records: "Panzer IV F2" is the twelfth row, so 12. The first match wins if a name
// occurs twice.
std::uint16_t Id(const std::string& name) {
    const auto& list = SampleEquipment();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<std::uint16_t>(i + 1);
    // A misspelt name stops the build here instead of silently giving a unit id 0.
    throw std::logic_error("no equipment named " + name);
}

// The two names of a scenario are kept in different files: the campaign record has the file name,
// the saved game the readable one. SampleGame also derives the briefing's file name from the
// first.
struct ScenarioInfo {
    std::string file;          // in the campaign record
    std::string saveName;      // the name the saved game keeps for it
    std::vector<std::string> text;  // title, then the briefing
};

const std::vector<ScenarioInfo>& SampleScenarios() {
    // The row order must match the Scenario enum, since campaign records, saved names and
    // scenarioIndex all use the row number. The literal with 0xFC is split in two because a hex
    // escape takes in every hex digit that follows, and the next letter, b, is one.
    static const std::vector<ScenarioInfo> list = {
        {"POLAND39.SCN", "Poland 1939",
         {"Fall Weiss: Poland, September 1939",
          "The army crosses the border at dawn on the first of the month.",
          "Break the Polish line on the Warta and close on Warsaw before",
          "the autumn rains turn the roads to mud."}},
        {"NORWAY40.SCN", "Norway 1940",
         {"Weser\xFC" "bung: Norway, April 1940",
          "Airborne and mountain troops land at Oslo, Bergen and Trondheim.",
          "Link the landings and hold the northern ports against the",
          "Allied relief force."}},
        {"FRANCE40.SCN", "France 1940",
         {"Fall Gelb: France, May 1940",
          "The panzer corps push through the Ardennes towards the Meuse.",
          "Cross at Sedan, then race for the Channel coast."}},
        {"BALKAN41.SCN", "Balkans 1941",
         {"Marita: Yugoslavia and Greece, April 1941",
          "The southern flank must be secured before the summer.",
          "Take Belgrade, force the Metaxas Line and reach Athens."}},
        {"BARBAR41.SCN", "Barbarossa 1941",
         {"Barbarossa: Smolensk, July 1941",
          "Army Group Centre drives east along the Minsk highway.",
          "Encircle the Soviet armies around Smolensk and keep the road",
          "to Moscow open."}},
        {"MOSCOW41.SCN", "Moscow 1941",
         {"Taifun: Moscow, October 1941",
          "The last offensive of the year. Break the Mozhaisk line and",
          "take Moscow before the winter sets in."}},
        {"CAUCAS42.SCN", "Caucasus 1942",
         {"Edelweiss: the Caucasus, August 1942",
          "Strike south across the Kuban for the oil fields of Maikop",
          "and Grozny, and the passes of the high Caucasus."}},
        {"STALIN42.SCN", "Stalingrad 1942",
         {"Stalingrad, September 1942",
          "The Sixth Army has reached the Volga. Clear the factory",
          "district and the river landings street by street."}},
    };
    return list;
}

// Index of each scenario in the campaign.
enum Scenario : std::uint16_t {
    // The first is 0, as the campaign's records count from 0. A scenario added here needs its row
    // in SampleScenarios at the same place and its record in SampleCampaign.
    kFallWeiss, kWeseruebung, kFallGelb, kMarita, kBarbarossa, kTaifun, kEdelweiss, kStalingrad,
};
// Ends of the campaign rather than records. With at most 50 records the indexes stop at 49, so 254
// and 255 cannot be mistaken for one.
constexpr std::uint16_t kWin = 254;
constexpr std::uint16_t kLoss = 255;

// Condition 0 marks an unconditional arrow: real conditions are numbered from 1, and the
// alternative beside it carries no meaning.
ChoiceSpec To(std::uint16_t next) { return {next, 0, 0}; }
// The campaign goes to next, or to alternative once condition has been met. With condition 21 met,
// ToUnless(kStalingrad, 21, kEdelweiss) leads to the Caucasus.
ChoiceSpec ToUnless(std::uint16_t next, std::uint16_t condition, std::uint16_t alternative) {
    return {next, condition, alternative};
}

// Conditions the campaign asks about. The saved game has met the first one
// (Belgrade fell early in the Balkans), not the second.
constexpr std::uint16_t kBelgradeTaken = 21;
constexpr std::uint16_t kLeningradTaken = 22;

// Fills one record per scenario. Most arrows run forward; the loss arrow of each record ends the
// campaign, so a line of play goes on only by some kind of victory.
std::vector<ScenarioSpec> SampleCampaign() {
    const auto& info = SampleScenarios();
    std::vector<ScenarioSpec> s(info.size());
    // Must run before the assignments below. Each of them replaces a whole record and takes the
    // file name from the old one, so without this pass the names would come out empty.
    for (std::size_t i = 0; i < info.size(); ++i) s[i].file = info[i].file;

    // The right-hand side is built in full before the old record is overwritten, so reading its
    // own file name is well defined. Here only a BV leads to Norway; the two lesser victories skip
    // straight to France.
    s[kFallWeiss] = {.cap = 900, .file = s[kFallWeiss].file,
                  .bvValue = 400, .vValue = 250, .tvValue = 150, .lossValue = 0,
                  .bvNext = To(kWeseruebung), .vNext = To(kFallGelb), .tvNext = To(kFallGelb),
                  .lossNext = To(kLoss)};
    // All three victories lead to France, so the outcome changes just the prestige: 450, 300 or
    // 150.
    s[kWeseruebung] = {.cap = 1400, .file = s[kWeseruebung].file,
                  .bvValue = 450, .vValue = 300, .tvValue = 150, .lossValue = 0,
                  .bvNext = To(kFallGelb), .vNext = To(kFallGelb), .tvNext = To(kFallGelb),
                  .lossNext = To(kLoss)};
    s[kFallGelb] = {.cap = 1800, .file = s[kFallGelb].file,
                  .bvValue = 600, .vValue = 400, .tvValue = 200, .lossValue = 0,
                  .bvNext = To(kMarita), .vNext = To(kBarbarossa),
                  .tvNext = To(kBarbarossa), .lossNext = To(kLoss)};
    // Reached only by a BV in France; the other victories there go directly to Barbarossa. The
    // outcome here makes no difference to the next scenario either.
    s[kMarita] = {.cap = 2200, .file = s[kMarita].file,
                   .bvValue = 500, .vValue = 350, .tvValue = 200, .lossValue = 0,
                   .bvNext = To(kBarbarossa), .vNext = To(kBarbarossa),
                   .tvNext = To(kBarbarossa), .lossNext = To(kLoss)};
    s[kBarbarossa] = {.cap = 2600, .file = s[kBarbarossa].file,
                      .bvValue = 800, .vValue = 500, .tvValue = 250, .lossValue = 0,
                      .bvNext = To(kTaifun), .vNext = To(kTaifun), .tvNext = To(kTaifun),
                      .lossNext = To(kLoss)};
    // Taking Moscow early ends the war in the east. A victory leads on to
    // Stalingrad, or to the Caucasus when Belgrade fell early; a tactical
    // victory leads to Stalingrad unless Leningrad was taken.
    s[kTaifun] = {.cap = 3000, .file = s[kTaifun].file,
                  .bvValue = 1200, .vValue = 700, .tvValue = 350, .lossValue = 0,
                  .bvNext = To(kWin),
                  .vNext = ToUnless(kStalingrad, kBelgradeTaken, kEdelweiss),
                  .tvNext = ToUnless(kStalingrad, kLeningradTaken, kEdelweiss),
                  .lossNext = To(kLoss)};
    // No plain arrow leads here: the Caucasus is reached only as the alternative of a V or TV at
    // Moscow. Its own lesser victories rejoin the line at Stalingrad.
    s[kEdelweiss] = {.cap = 3200, .file = s[kEdelweiss].file,
                    .bvValue = 1000, .vValue = 600, .tvValue = 300, .lossValue = 0,
                    .bvNext = To(kWin), .vNext = To(kStalingrad), .tvNext = To(kStalingrad),
                    .lossNext = To(kLoss)};
    // The last record: no arrow leaves for another scenario. A TV counts as a lost campaign here,
    // which is why it earns 0 like a loss.
    s[kStalingrad] = {.cap = 3500, .file = s[kStalingrad].file,
                      .bvValue = 1500, .vValue = 900, .tvValue = 0, .lossValue = 0,
                      .bvNext = To(kWin), .vNext = To(kWin), .tvNext = To(kLoss),
                      .lossNext = To(kLoss)};
    return s;
}

// The Moscow map: the city and its approaches. Byte 0 0x40 or more takes part
// in the sums, byte 1 above 1 doubles, byte 2 0x02 is a German objective and
// 0x10 a Soviet one.
std::vector<MapCellSpec> MoscowMap() {
    // Each entry is row, column, then bytes 0 to 2. Thirteen cells count: six German objectives,
    // three Soviet ones and four that are neither. The last three test the bound from below: 0x3F
    // misses 0x40 by one, so that cell's doubling and objective bits must have no effect.
    return {
        {18, 30, 0x40, 0x02, 0x02},  // Moscow (doubled)
        {18, 31, 0x40, 0x00, 0x02},  // Moscow, east bank
        {21, 22, 0x40, 0x00, 0x02},  // Mozhaisk
        {12, 27, 0x40, 0x00, 0x02},  // Klin
        {25, 28, 0x40, 0x00, 0x02},  // Podolsk
        {24, 18, 0x40, 0x00, 0x02},  // Maloyaroslavets
        {30, 25, 0x40, 0x00, 0x10},  // Tula
        {16, 38, 0x40, 0x00, 0x10},  // Noginsk
        {22, 40, 0x40, 0x00, 0x10},  // Kolomna
        {27, 10, 0xC0, 0x00, 0x00},  // Kaluga airfield
        {20, 8, 0x60, 0x00, 0x00},   // Gzhatsk
        {10, 16, 0x60, 0x00, 0x00},  // Kalinin bridge
        {14, 12, 0x60, 0x03, 0x00},  // Rzhev (doubled)
        {33, 5, 0x20, 0x00, 0x02},   // Bryansk road: not counted
        {35, 14, 0x20, 0x00, 0x00},  // Orel road: not counted
        {5, 20, 0x3F, 0x05, 0x0E},   // Volga reservoir: not counted
    };
}

// The Moscow save's army one scenario before, at Smolensk: Kampfgruppe Brandt
// still had its Panzer III J, Pz.Abt. 65 one bar less, the unnamed infantry
// was not yet refilled (more experience, the same kills), a Panzer IV D was
// still there, and the captured KV-1 and the Sd.Kfz. 222 had not joined.
SaveSpec EarlierSave(const SaveSpec& moscow) {
    // Starts from a full copy, so whatever is not changed below, such as the names, leader
    // abilities, conditions met and the campaign file, is the same in both saves.
    SaveSpec s = moscow;
    // The copied cells are those of the Moscow map, which does not belong to this scenario.
    s.cells.clear();
    s.currentTurn = 9;
    s.bvTurnLimit = 10;
    s.vTurnLimit = 14;
    s.tvTurnLimit = 18;
    s.currentPrestige = 1432;
    // No figure here is above its counterpart in the Moscow save, in losses or kills. Keep that
    // when editing either array, as totals only grow along one run.
    s.losses = {2, 4, 3, 16, 3, 9, 3, 2};
    s.kills = {11, 39, 33, 187, 26, 141, 35, 20};
    // One victory fewer than at Moscow. The tallies are then 2 + 1 + 1 + 0 = 4 finished scenarios,
    // which fits a path through records 0 to 3 and a save standing in record 4.
    s.vTally = 1;
    s.scenarioIndex = kBarbarossa;

    // The indexes below are positions in SampleGame's unit list: 0 is Kampfgruppe Brandt, 2 the
    // unnamed infantry, 3 Pz.Abt. 65 and 16 the Bf 109 E. Inserting or moving a unit there means
    // changing them here.
    auto& u = s.units;
    u[0].equipId = Id("Panzer III J");  // Kampfgruppe Brandt, upgraded since
    u[0].experience = 371;
    u[0].bars = 3;
    u[0].kills = {0, 3, 2, 5, 1, 10, 0, 0};
    u[2].experience = 219;  // refilled since with green replacements
    u[2].strength = 6;
    u[3].experience = 301;  // Pz.Abt. 65, promoted since
    u[3].bars = 2;
    u[3].kills = {0, 2, 1, 2, 0, 7, 0, 0};
    u[16].experience = 188;  // Bf 109 E
    u[16].kills = {0, 0, 0, 0, 0, 0, 5, 1};
    // Has to come before the next assignment: with the Sd.Kfz. 222 gone, back() is the captured
    // KV-1.
    u.pop_back();  // the Sd.Kfz. 222, bought at Moscow
    // Replaces the whole KV-1 entry, its kMarked flag included, since fields not named here go
    // back to their defaults. The list ends with 22 units against 23 at Moscow.
    u.back() = {.equipId = Id("Panzer IV D"), .experience = 164, .bars = 1, .strength = 10,
                .kills = {0, 1, 0, 2, 0, 3, 0, 0}};  // lost at Moscow; the KV-1 came later
    return s;
}

}  // namespace

// Measures by building the whole image, so the result follows any change in the writer's layout,
// at the price of a complete serialisation per call.
std::size_t SaveTailEnd(const SaveSpec& save) { return writer::SaveGameBytes(save).size(); }

// Puts the tables together first, then the save that refers to them, and derives the earlier save
// last.
GameSpec SampleGame() {
    GameSpec game;
    game.equipNames.push_back("None");
    for (const Equipment& e : SampleEquipment()) game.equipNames.push_back(e.name);
    game.nationNames = SampleNations();
    // Counts from 1 in list order, which is the numbering Id() returns. The two have to stay in
    // step, or units would point at other equipment than the one named.
    std::uint16_t id = 1;
    for (const Equipment& e : SampleEquipment())
        game.equipment.push_back({id++, e.unitClass, e.cost, NationMask(e.nation)});

    game.campaignFileName = "GERMAN39.CAM";
    game.scenarios = SampleCampaign();
    for (const ScenarioInfo& s : SampleScenarios()) {
        // Drops just the three letters and keeps the dot: "POLAND39.SCN" becomes "POLAND39.", and
        // with "txt" added "POLAND39.txt".
        const std::string stem = s.file.substr(0, s.file.size() - 3);
        game.scenarioTexts[stem + "txt"] = writer::TextFileOf(s.text);
    }

    SaveSpec& save = game.save;
    save.bvTurnLimit = 12;
    save.vTurnLimit = 16;
    save.tvTurnLimit = 20;
    save.playerSide = 0;
    // Turns 1 to 5 give 60, 6 to 10 give 45, 11 to 15 give 40 and the last five 30, 875 in all.
    // The loop ends at 20, the same as tvTurnLimit.
    for (int t = 1; t <= 20; ++t)
        save.turnPrestige[t] = t <= 5 ? 60 : t <= 10 ? 45 : t <= 15 ? 40 : 30;
    save.cells = MoscowMap();
    save.currentTurn = 7;
    save.currentPrestige = 1874;
    save.prestigePercentage = 100;
    save.losses = {2, 5, 3, 19, 4, 11, 3, 2};
    save.kills = {12, 47, 38, 214, 29, 163, 41, 22};
    // The tallies add up to 5, the number of scenarios finished on the way to record 5, kTaifun.
    // Change them together with scenarioIndex.
    save.bvTally = 2;
    save.vTally = 2;
    save.tvTally = 1;
    save.lTally = 0;

    // Leader number -> ability row.
    save.leaderAbility = {{3, 4}, {5, 6}, {8, 1}, {11, 8}, {14, 23}, {17, 15}, {21, 7}, {25, 25}};

    // Names the player gave (list 1) and the historical ones (list 2).
    save.names1 = Names({"Kampfgruppe Brandt", "Sturmgruppe Reiter", "Panzerj\xE4ger K\xF6lln",
                         "Batterie Hoffmann", "Flakgruppe Seidel"});
    // A unit's nameIndex counts from 0 within the list its flag selects: index 0 is "Kampfgruppe
    // Brandt" in list 1 but "Pz.Abt. 65" here.
    save.names2 = Names({"Pz.Abt. 65", "Grenadier Rgt. 9", "Aufkl.Abt. 7", "Jagdstaffel Wolff",
                         "Stukagruppe Adler", "Schwere Abteilung 50"});

    // Takes all eight counters, so a call cannot leave one out by accident; the argument order is
    // the order of the bytes in the unit record.
    auto kills = [](std::uint8_t ad, std::uint8_t at, std::uint8_t aty, std::uint8_t inf,
                    std::uint8_t rec, std::uint8_t tk, std::uint8_t ftr, std::uint8_t tb) {
        return std::array<std::uint8_t, 8>{ad, at, aty, inf, rec, tk, ftr, tb};
    };
    // In the order the player bought them. The game's exchange sort lists the
    // two Panzer III J units in the reverse of this order.
    save.units = {
        {.flags = kMarked | kNamedFromList1, .nameIndex = 0, .equipId = Id("Panzer IV F2"),
         .experience = 412, .leader = 3, .bars = 4, .strength = 12,
         .kills = kills(0, 4, 2, 6, 1, 14, 0, 0)},
        {.flags = kNamedFromList1, .nameIndex = 1, .equipId = Id("Pioneers 1940"),
         .transportId = Id("Sd.Kfz. 251"), .experience = 256, .leader = 11, .bars = 2,
         .strength = 12, .kills = kills(0, 1, 0, 6, 0, 0, 0, 0)},
        {.equipId = Id("Infantry 1941"), .transportId = Id("Opel Blitz"), .experience = 142,
         .bars = 1, .strength = 8, .kills = kills(0, 0, 0, 3, 0, 0, 0, 0)},
        {.flags = kNamedFromList2, .nameIndex = 0, .equipId = Id("Panzer III J"),
         .experience = 356, .bars = 3, .strength = 10, .kills = kills(0, 2, 1, 3, 0, 9, 0, 0)},
        {.flags = kNamedFromList2, .nameIndex = 1, .equipId = Id("Infantry 1941"),
         .transportId = Id("Opel Blitz"), .experience = 305, .leader = 8, .bars = 3,
         .strength = 13, .kills = kills(0, 2, 1, 8, 0, 0, 0, 0)},
        {.equipId = Id("Panzer III J"), .experience = 288, .bars = 2, .strength = 11,
         .kills = kills(0, 1, 0, 1, 0, 4, 0, 0)},
        {.flags = kNamedFromList1, .nameIndex = 3, .equipId = Id("10.5cm leFH 18"),
         .transportId = Id("Sd.Kfz. 7 Tractor"), .experience = 244, .leader = 17, .bars = 2,
         .strength = 10, .kills = kills(0, 1, 3, 2, 0, 0, 0, 0)},
        {.flags = kMarked | kNamedFromList2, .nameIndex = 3, .equipId = Id("Bf 109 F"),
         .experience = 398, .leader = 21, .bars = 3, .strength = 10,
         .kills = kills(0, 0, 0, 0, 0, 0, 14, 3)},
        {.flags = kNamedFromList2, .nameIndex = 2, .equipId = Id("Sd.Kfz. 231 8-Rad"),
         .experience = 233, .leader = 14, .bars = 2, .strength = 10,
         .kills = kills(0, 1, 0, 3, 1, 0, 0, 0)},
        {.equipId = Id("Panzer 38(t) A"), .experience = 198, .leader = 5, .bars = 1,
         .strength = 10, .kills = kills(0, 1, 0, 1, 0, 2, 0, 0)},
        {.flags = kNamedFromList1, .nameIndex = 2, .equipId = Id("Panzerj\xE4ger I"),
         .experience = 187, .bars = 1, .strength = 10, .kills = kills(0, 0, 0, 2, 0, 6, 0, 0)},
        {.status = 0x04, .equipId = Id("Infantry 1939"), .transportId = Id("Horse Team"),
         .experience = 61, .strength = 4},  // shattered, in the reserve
        {.equipId = Id("5cm Pak 38"), .transportId = Id("Opel Blitz"), .experience = 96,
         .strength = 7, .kills = kills(0, 0, 0, 0, 0, 2, 0, 0)},
        {.flags = kNamedFromList2, .nameIndex = 5, .equipId = Id("15cm sFH 18"),
         .transportId = Id("Sd.Kfz. 7 Tractor"), .experience = 120, .bars = 1,
         .strength = 10, .kills = kills(0, 0, 2, 1, 0, 0, 0, 0)},
        {.equipId = Id("8.8cm Flak 36"), .transportId = Id("Sd.Kfz. 7 Tractor"),
         .experience = 167, .bars = 1, .strength = 11, .kills = kills(0, 0, 0, 0, 0, 5, 4, 0)},
        {.equipId = Id("2cm Flak 38"), .transportId = Id("Opel Blitz"), .experience = 58,
         .strength = 10, .kills = kills(0, 0, 0, 0, 0, 0, 1, 0)},
        {.equipId = Id("Bf 109 E"), .experience = 211, .bars = 2, .strength = 10,
         .kills = kills(0, 0, 0, 0, 0, 0, 6, 1)},
        {.flags = kNamedFromList1 | kNamedFromList2, .nameIndex = 4,
         .equipId = Id("Ju 87 B Stuka"), .experience = 276, .leader = 25, .bars = 2,
         .strength = 10, .kills = kills(0, 1, 2, 0, 0, 8, 0, 0)},
        {.equipId = Id("He 111 H"), .experience = 134, .bars = 1, .strength = 10,
         .kills = kills(1, 0, 2, 1, 0, 0, 0, 0)},
        {.equipId = Id("Mountain Infantry"), .transportId = Id("Opel Blitz"),
         .experience = 178, .bars = 1, .strength = 10, .kills = kills(0, 0, 0, 4, 0, 0, 0, 0)},
        {.equipId = Id("Panzer II C"), .experience = 150, .bars = 1, .excludeMark = 1,
         .strength = 10},  // handed over to the garrison
        {.flags = kMarked, .equipId = Id("KV-1 (captured)"), .strength = 10},
        {.equipId = Id("Sd.Kfz. 222"), .strength = 10},
    };

    save.scenarioIndex = kTaifun;
    // The save names its campaign by file, so it copies the name the folder will use instead of
    // spelling it again.
    save.campaignFile = game.campaignFileName;
    // With condition 21 met and 22 not, a V at Moscow leads to the alternative, the Caucasus,
    // while a TV keeps its default, Stalingrad. Both kinds of conditional arrow thus occur in one
    // save.
    save.conditionsMet = {3, 9, kBelgradeTaken};
    const auto& info = SampleScenarios();
    for (std::size_t i = 0; i < info.size(); ++i)
        save.scenarioNames[static_cast<int>(i)] = info[i].saveName;

    // Must stay after everything above, because EarlierSave copies the finished save and edits its
    // units by position.
    game.otherSaves["EARLIER.SAV"] = EarlierSave(save);
    return game;
}

namespace {

// One point of the played campaign: the standing, the army, the name of its file.
struct Point {
    // Serves as the key in otherSaves, and so as the file name on disk.
    const char* file;
    std::uint16_t scenario;
    std::uint16_t turn;
    // Their sum is the number of scenarios finished before this point, so it rises by one whenever
    // the line moves on: Norway has 1, France 2, Barbarossa 3.
    std::uint16_t bv, v, tv, l;  // the tallies so far
    std::uint16_t prestige;
    std::array<std::int32_t, 8> kills, losses;
    std::vector<UnitSpec> units;
};

// Overwrites what changes from save to save. Turn limits, names, leader abilities, conditions and
// scenario names come from base and are the same in every save of the played campaign.
SaveSpec SaveAt(const SaveSpec& base, const Point& p) {
    SaveSpec s = base;
    // The base still carries the Moscow map, which would be wrong for the other scenarios.
    s.cells.clear();
    s.scenarioIndex = p.scenario;
    s.currentTurn = p.turn;
    s.bvTally = p.bv, s.vTally = p.v, s.tvTally = p.tv, s.lTally = p.l;
    s.currentPrestige = p.prestige;
    s.kills = p.kills;
    s.losses = p.losses;
    s.units = p.units;
    return s;
}

using Kills = std::array<std::uint8_t, 8>;

// A unit of the played campaign at one point.
UnitSpec Unit(std::uint8_t flags, std::uint16_t nameIndex, const char* equipment, const char* transport,
              std::uint16_t experience, std::uint8_t bars, std::uint8_t strength, Kills kills) {
    // A null transport becomes id 0, the "None" line. Leader, status and excludeMark are not
    // parameters and stay 0. A misspelt equipment or transport name throws from Id().
    return {.flags = flags, .nameIndex = nameIndex, .equipId = Id(equipment),
            .transportId = transport != nullptr ? Id(transport) : std::uint16_t{0},
            .experience = experience, .bars = bars, .strength = strength, .kills = kills};
}

// The first playthrough's army at each point. Kampfgruppe Brandt (list 1,
// name 0) rises from a Panzer III E to a Panzer IV F2; Pz.Abt. 65 (list 2,
// name 0) from a Panzer I A; the Sd.Kfz. 221 is lost in France, the
// infantry at Moscow; the mountain troops join in Norway, the armoured cars
// in France, the captured KV-1 at Moscow.
std::vector<UnitSpec> Army(int point) {
    // The variables only choose a name list; the index passed with them picks the name. With
    // wolff, index 0 is Pz.Abt. 65 and index 3 is Jagdstaffel Wolff.
    const std::uint8_t brandt = kNamedFromList1, wolff = kNamedFromList2, hoffmann = kNamedFromList1;
    std::vector<UnitSpec> u;
    // Picks one value from a row with a column per point, so a unit's whole career can be read on
    // one line. Points above 9 use the last column. Zeros fill the columns where the unit is not
    // in the army. While it is, the figures never fall from one point to the next.
    const auto at = [point](int a, int b, int c, int d, int e, int f, int g, int h, int i, int j) {
        const int values[] = {a, b, c, d, e, f, g, h, i, j};
        return static_cast<std::uint16_t>(values[std::min(point, 9)]);
    };
    // point: 0 POLAND-T03, 1 POLAND-T09, 2 NORWAY-T05, 3 FRANCE-T04, 4 FRANCE-T11,
    //        5 BARBAROSSA-T05, 6 BARBAROSSA-T14, 7 MOSCOW-T04, 8 MOSCOW-T10, 9 GAME1 (Stalingrad)
    const char* brandtTank = point < 4 ? "Panzer III E" : point < 7 ? "Panzer III J" : "Panzer IV F2";
    // This unit has to be pushed first, since ArmyGivenUp reaches it as u[0]. At point 4, for
    // example, it is a Panzer III J with experience 225, 2 bars and 5 in kills[5].
    u.push_back(Unit(brandt, 0, brandtTank, nullptr, at(20, 95, 130, 160, 225, 240, 330, 345, 420, 430),
                     static_cast<std::uint8_t>(at(0, 0, 1, 1, 2, 2, 3, 3, 4, 4)), 10,
                     {0, static_cast<std::uint8_t>(at(0, 1, 1, 1, 2, 2, 3, 3, 4, 4)), 0,
                      static_cast<std::uint8_t>(at(1, 2, 3, 3, 4, 4, 5, 5, 6, 6)), 0,
                      static_cast<std::uint8_t>(at(0, 2, 2, 3, 5, 5, 9, 10, 14, 14)), 0, 0}));
    // The upgrade changes the equipment alone; name, experience and kills run on, which keeps it
    // recognisable as the same unit.
    u.push_back(Unit(wolff, 0, point < 4 ? "Panzer I A" : "Panzer III E", nullptr,
                     at(10, 60, 80, 100, 150, 160, 220, 230, 270, 280),
                     static_cast<std::uint8_t>(at(0, 0, 0, 1, 1, 1, 2, 2, 2, 2)), 10,
                     {0, 0, 0, static_cast<std::uint8_t>(at(0, 1, 1, 2, 2, 2, 3, 3, 4, 4)), 0,
                      static_cast<std::uint8_t>(at(0, 0, 0, 0, 1, 1, 3, 3, 5, 5)), 0, 0}));
    // Strength is 6 at the two French points and 10 at the others. From point 8 on the unit is
    // left out altogether instead of being kept with strength 0.
    if (point < 8)
        u.push_back(Unit(0, 0, "Infantry 1939", "Opel Blitz", at(15, 70, 90, 110, 140, 150, 190, 200, 0, 0), 0,
                         static_cast<std::uint8_t>(point >= 3 && point < 5 ? 6 : 10),
                         {0, 0, 0, static_cast<std::uint8_t>(at(1, 3, 3, 4, 6, 6, 8, 8, 0, 0)), 0, 0, 0, 0}));
    u.push_back(Unit(hoffmann, 3, "10.5cm leFH 18", "Sd.Kfz. 7 Tractor", at(5, 40, 60, 70, 110, 115, 160, 165, 200, 205),
                     static_cast<std::uint8_t>(at(0, 0, 0, 0, 1, 1, 1, 1, 2, 2)), 10,
                     {0, 0, static_cast<std::uint8_t>(at(0, 1, 1, 2, 3, 3, 4, 4, 5, 5)),
                      static_cast<std::uint8_t>(at(0, 1, 1, 1, 2, 2, 3, 3, 3, 3)), 0, 0, 0, 0}));
    // Gone from point 3, and the Sd.Kfz. 231 joins at that same point. They are separate units:
    // the new one starts at experience 10, below the 60 the old one had.
    if (point < 3)
        u.push_back(Unit(0, 0, "Sd.Kfz. 221", nullptr, at(10, 50, 60, 0, 0, 0, 0, 0, 0, 0), 0, 10,
                         {0, 0, 0, static_cast<std::uint8_t>(at(0, 1, 1, 0, 0, 0, 0, 0, 0, 0)), 1, 0, 0, 0}));
    // Changes from the Bf 109 E to the F at point 6, in the middle of Barbarossa, with its record
    // carried over.
    u.push_back(Unit(wolff, 3, point < 6 ? "Bf 109 E" : "Bf 109 F", nullptr, at(25, 80, 100, 130, 190, 195, 260, 265, 300, 305),
                     static_cast<std::uint8_t>(at(0, 0, 1, 1, 2, 2, 2, 2, 3, 3)), 10,
                     {0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(at(0, 2, 3, 4, 6, 6, 9, 9, 12, 12)),
                      static_cast<std::uint8_t>(at(0, 0, 1, 1, 1, 1, 2, 2, 3, 3))}));
    // Joins at point 2. It is down to strength 7 at point 8 and back at 10 at point 9, while its
    // experience still rises.
    if (point >= 2)
        u.push_back(Unit(0, 0, "Mountain Infantry", "Opel Blitz", at(0, 0, 20, 45, 90, 95, 140, 150, 185, 190),
                         static_cast<std::uint8_t>(point >= 6 ? 1 : 0), static_cast<std::uint8_t>(point == 8 ? 7 : 10),
                         {0, 0, 0, static_cast<std::uint8_t>(at(0, 0, 1, 2, 3, 3, 5, 5, 6, 6)), 0, 0, 0, 0}));
    if (point >= 3)
        u.push_back(Unit(0, 0, "Sd.Kfz. 231 8-Rad", nullptr, at(0, 0, 0, 10, 55, 60, 100, 105, 130, 130), 0, 10,
                         {0, 0, 0, static_cast<std::uint8_t>(at(0, 0, 0, 0, 1, 1, 2, 2, 2, 2)),
                          static_cast<std::uint8_t>(at(0, 0, 0, 0, 1, 1, 1, 1, 2, 2)), 0, 0, 0}));
    // Bought but untried at point 7, with neither experience nor kills; from point 8 it has 35
    // experience and 2 in kills[5].
    if (point >= 7)
        u.push_back({.flags = kMarked, .equipId = Id("KV-1 (captured)"),
                     .experience = static_cast<std::uint16_t>(point >= 8 ? 35 : 0), .strength = 10,
                     .kills = {0, 0, 0, 0, 0, static_cast<std::uint8_t>(point >= 8 ? 2 : 0), 0, 0}});
    return u;
}

// The first playthrough's line given up: Barbarossa played one way from
// France, then reloaded. The fighters score nothing on it, Kampfgruppe
// Brandt wins more and is then lost with many tanks.
std::vector<UnitSpec> ArmyGivenUp(int point) {
    // Point 4 is the last French save, where this line parts from the one that was kept.
    std::vector<UnitSpec> u = Army(4);
    // Each unit gains the same amount, so the fighter goes from 190 to 202, then 230. Its kills
    // are left as they were.
    for (UnitSpec& unit : u) unit.experience = static_cast<std::uint16_t>(unit.experience + (point == 0 ? 12 : 40));
    // Set above the 5 of the last French save. It has to happen before the erase, while u[0] is
    // still Kampfgruppe Brandt; afterwards the count would land on Pz.Abt. 65.
    u[0].kills[5] = static_cast<std::uint8_t>(point == 0 ? 7 : 8);
    if (point == 1) u.erase(u.begin());
    return u;
}

// The second playthrough: the same campaign begun again with another army.
std::vector<UnitSpec> SecondArmy(int point) {
    // The same figure goes into four counters, one for the paratroopers, two for the bombers and
    // one for the flak. That makes the army's sum at the second point equal to the kills {0, 0, 2,
    // 2, 0, 2, 2, 0} given for it in PlayedCampaign.
    const std::uint8_t kills = static_cast<std::uint8_t>(point == 0 ? 0 : 2);
    return {
        Unit(0, 0, "Paratroopers 1940", nullptr, static_cast<std::uint16_t>(point == 0 ? 5 : 40), 0, 10,
             {0, 0, 0, kills, 0, 0, 0, 0}),
        Unit(0, 0, "Ju 87 B Stuka", nullptr, static_cast<std::uint16_t>(point == 0 ? 10 : 60), 0, 10,
             {0, 0, kills, 0, 0, kills, 0, 0}),
        Unit(0, 0, "Sd.Kfz. 10/4 Flak", "Opel Blitz", static_cast<std::uint16_t>(point == 0 ? 0 : 20), 0, 10,
             {0, 0, 0, 0, 0, 0, kills, 0}),
    };
}

}  // namespace

GameSpec PlayedCampaign() {
    GameSpec game = SampleGame();
    // Removes EARLIER.SAV, which belongs to the sample game's own army and history.
    game.otherSaves.clear();
    // A copy is needed, not a reference: game.save is overwritten below while further saves are
    // still built from the base.
    SaveSpec base = game.save;
    base.units.clear();

    // Fall Weiss (BV), Weseruebung (V), Fall Gelb (V), Barbarossa (V), Taifun (V),
    // then Stalingrad, where the saved game stands.
    const std::vector<Point> played = {
        {"POLAND-T03.SAV", kFallWeiss, 3, 0, 0, 0, 0, 300, {0, 0, 0, 2, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, Army(0)},
        {"POLAND-T09.SAV", kFallWeiss, 9, 0, 0, 0, 0, 520, {1, 2, 1, 9, 3, 3, 2, 0}, {0, 1, 0, 3, 1, 1, 0, 0}, Army(1)},
        {"NORWAY-T05.SAV", kWeseruebung, 5, 1, 0, 0, 0, 640, {1, 3, 2, 12, 3, 4, 4, 1}, {0, 1, 0, 4, 1, 1, 0, 0}, Army(2)},
        {"FRANCE-T04.SAV", kFallGelb, 4, 1, 1, 0, 0, 700, {2, 4, 3, 15, 4, 6, 5, 1}, {0, 1, 0, 6, 2, 2, 0, 0}, Army(3)},
        {"FRANCE-T11.SAV", kFallGelb, 11, 1, 1, 0, 0, 980, {3, 6, 5, 22, 6, 11, 7, 2}, {0, 2, 0, 8, 2, 3, 1, 0}, Army(4)},
        {"BARBAROSSA-T05.SAV", kBarbarossa, 5, 1, 2, 0, 0, 1010, {3, 7, 5, 24, 6, 12, 8, 2}, {0, 2, 0, 9, 2, 3, 1, 0}, Army(5)},
        {"BARBAROSSA-T14.SAV", kBarbarossa, 14, 1, 2, 0, 0, 1390, {4, 10, 8, 33, 8, 20, 11, 3}, {0, 2, 1, 11, 3, 5, 1, 0}, Army(6)},
        {"MOSCOW-T04.SAV", kTaifun, 4, 1, 3, 0, 0, 1450, {4, 11, 8, 35, 8, 22, 11, 3}, {0, 2, 1, 12, 3, 5, 1, 0}, Army(7)},
        {"MOSCOW-T10.SAV", kTaifun, 10, 1, 3, 0, 0, 1720, {5, 13, 10, 42, 9, 30, 14, 4}, {1, 3, 1, 16, 3, 7, 2, 0}, Army(8)},
    };
    // Follows directly on MOSCOW-T10: one more victory in the tallies, kills that are equal or
    // higher, and the same losses.
    const Point now = {"GAME1.SAV", kStalingrad, 3, 1, 4, 0, 0, 1880, {5, 13, 11, 44, 10, 31, 14, 4},
                       {1, 3, 1, 16, 3, 7, 2, 0}, Army(9)};
    // Barbarossa first played on from France with heavy losses, then reloaded.
    const std::vector<Point> givenUp = {
        {"BARBAROSSA-T06-FIRST.SAV", kBarbarossa, 6, 1, 2, 0, 0, 990, {3, 7, 6, 25, 6, 13, 7, 2}, {0, 3, 0, 10, 2, 9, 1, 0}, ArmyGivenUp(0)},
        {"BARBAROSSA-T12-FIRST.SAV", kBarbarossa, 12, 1, 2, 0, 0, 760, {4, 9, 7, 29, 7, 15, 7, 2}, {0, 4, 1, 13, 3, 18, 2, 0}, ArmyGivenUp(1)},
    };
    // Tallies and scenario start from zero again, so these saves resemble the opening of the first
    // playthrough and differ from it in the units and totals.
    const std::vector<Point> again = {
        {"AGAIN-POLAND-T02.SAV", kFallWeiss, 2, 0, 0, 0, 0, 250, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, SecondArmy(0)},
        {"AGAIN-POLAND-T08.SAV", kFallWeiss, 8, 0, 0, 0, 0, 410, {0, 0, 2, 2, 0, 2, 2, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, SecondArmy(1)},
    };
    game.save = SaveAt(base, now);
    // The three lines end up in one map, keyed by file name, so the names must differ. The figures
    // keep the lines apart: the reloaded Barbarossa save of turn 6 has 7 in kills[6], as in
    // France, while turn 5 of the kept line already has 8.
    for (const auto* points : {&played, &givenUp, &again})
        for (const Point& p : *points) game.otherSaves[p.file] = SaveAt(base, p);
    return game;
}

namespace {

// The share of the saved-game image left for the two name lists, entries and
// counts together, once the head, 1000 units and the campaign state are in.
constexpr std::size_t kLargestUnits = 1000;
// Everything of fixed size is subtracted: 23304 for the head, 2 for the unit count, 65000 for the
// units and 10649 for the campaign state, 98955 together. The arithmetic is unsigned, so the image
// size must not be smaller than that.
constexpr std::size_t kNameBudget =
    kSaveImageSize - writer::kTailAt - 2 - 65 * kLargestUnits - 10649;

// Names of 1 to 20 characters, alternating between the lists, as many as fit.
void FillNames(SaveSpec& save) {
    static const char* const kStems[] = {"Kampfgruppe", "Abteilung", "Regiment", "Staffel",
                                         "Batterie", "Bataillon", "Sturmgruppe"};
    // Counts bytes as AppendNames will write them, 2 for each list's count and then 4 plus the
    // text for each entry. If that layout changes, this sum has to follow.
    std::size_t used = 4;  // the two counts
    for (std::size_t k = 0;; ++k) {
        std::string name = std::string(kStems[k % 7]) + " " + std::to_string(k + 1);
        // Cuts or pads with dots to the wanted length: k = 0 turns "Kampfgruppe 1" into "K", and k
        // = 19 turns "Bataillon 20" into 20 characters with eight dots.
        name.resize(1 + k % 20, '.');
        // Tested before the name is added, so the budget is never passed. An entry needs at most
        // 24 bytes, so fewer than 24 are left over.
        if (used + 4 + name.size() > kNameBudget) break;
        used += 4 + name.size();
        (k % 2 == 0 ? save.names1 : save.names2).push_back({name, std::nullopt});
    }
}

}  // namespace

GameSpec LargestGame() {
    // Ids 0 to 10000, one record each, including one for id 0.
    constexpr std::size_t kSlots = 10001;
    // The most NationMask can express here: nation 31 shifts by 0 and uses the lowest bit.
    constexpr int kNations = 31;
    GameSpec game;
    for (int n = 1; n <= kNations; ++n) game.nationNames.push_back("Nation " + std::to_string(n));

    game.equipNames.push_back("None");
    for (std::size_t id = 0; id < kSlots; ++id) {
        // Classes 1 to 21 in turn, so ids 6, 27, 48, ... are ground transports.
        const auto cls = static_cast<std::uint8_t>(1 + id % 21);
        // Id 0 is skipped because "None" already holds its line; a second name would shift every
        // later one.
        if (id > 0) game.equipNames.push_back("Model " + std::to_string(id) + " class " +
                                              std::to_string(cls));
        game.equipment.push_back({static_cast<std::uint16_t>(id), cls,
                                  static_cast<std::uint8_t>(1 + id % 40),
                                  NationMask(1 + static_cast<int>(id % kNations))});
    }

    constexpr std::uint16_t kScenarios = 50;
    game.campaignFileName = "LARGEST.CAM";
    for (std::uint16_t i = 0; i < kScenarios; ++i) {
        // Two digits throughout, so that each file name below has exactly the 20 characters the
        // record stores.
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        ScenarioSpec s;
        s.cap = static_cast<std::uint16_t>(1000 + 37 * i);
        s.file = "CAMPAIGN_PART_" + number + ".SCN";  // 20 characters, no NUL
        s.bvValue = static_cast<std::uint16_t>(900 + i);
        s.vValue = static_cast<std::uint16_t>(600 + i);
        s.tvValue = static_cast<std::uint16_t>(300 + i);
        s.lossValue = static_cast<std::uint16_t>(i);
        // Wraps round at the end: from record 49 a step of 1 leads to 0 and a step of 6 to 5.
        auto next = [&](int step) { return static_cast<std::uint16_t>((i + step) % kScenarios); };
        // The default steps are 1 for BV, 2 for V, 3 for TV and 4 for a loss. LargestRun repeats
        // these steps in its own arithmetic, so a change here must be made there too.
        s.bvNext = {next(1), 0, 0};
        s.vNext = {next(2), static_cast<std::uint16_t>(1 + i), next(5)};
        s.tvNext = {next(3), static_cast<std::uint16_t>(100 + i), next(6)};
        s.lossNext = {next(4), 0, 0};
        game.scenarios.push_back(s);
        std::vector<std::string> text = {"Operation " + number + ": sector " +
                                         std::to_string(100 + i)};
        for (int line = 1; line <= 12; ++line)
            text.push_back("Briefing line " + std::to_string(line) + " of operation " + number +
                           ": hold the line, take the objectives, keep the core alive.");
        game.scenarioTexts["CAMPAIGN_PART_" + number + ".txt"] = writer::TextFileOf(text);
    }

    SaveSpec& save = game.save;
    save.bvTurnLimit = 120;
    save.vTurnLimit = 160;
    save.tvTurnLimit = 185;
    save.playerSide = 1;
    // Fills all 185 turns with values from 20 to 69.
    for (int t = 1; t <= 185; ++t) save.turnPrestige[t] = static_cast<std::uint16_t>(20 + t % 50);
    // Covers the whole map of 40 * 45 = 1800 cells. Byte 0 steps through 0x00, 0x20 and so on up
    // to 0xE0, so six cells in eight reach the 0x40 that makes them count.
    for (int row = 0; row < 40; ++row)
        for (int column = 0; column < 45; ++column)
            save.cells.push_back({row, column, static_cast<std::uint8_t>((row + column) % 8 << 5),
                                  static_cast<std::uint8_t>(column % 4),
                                  static_cast<std::uint8_t>((row * 45 + column) % 128)});
    save.currentTurn = 1;
    // Close to the 65535 that the 16-bit field can hold.
    save.currentPrestige = 65000;
    save.prestigePercentage = 120;
    for (int v = 1; v <= 60; ++v) save.leaderAbility[v] = static_cast<std::uint8_t>(v * 7 % 35);
    save.losses = {120, 340, 210, 1800, 260, 950, 410, 190};
    save.kills = {610, 1450, 980, 9200, 1100, 4700, 2100, 880};
    // The four tallies add up to 49, matching scenarioIndex 49 below. LargestRun relies on them to
    // lay its path through the campaign.
    save.bvTally = 20;
    save.vTally = 15;
    save.tvTally = 9;
    save.lTally = 5;
    // Must run before the units are made, as their name indexes are taken modulo the list sizes
    // read just below.
    FillNames(save);

    const std::size_t count1 = save.names1.size();
    const std::size_t count2 = save.names2.size();
    for (std::size_t k = 0; k < kLargestUnits; ++k) {
        UnitSpec u;
        // 7919 shares no factor with 10000, so the 1000 units get 1000 different ids between 1 and
        // 10000: unit 1 gets 7920, unit 2 gets 5839.
        u.equipId = static_cast<std::uint16_t>(1 + k * 7919 % 10000);
        // Hits ground transports only, as their ids are 6, 27, 48 and so on. The modulus keeps the
        // highest at 6 + 21 * 475 = 9981, inside the table.
        if (k % 3 == 0) u.transportId = static_cast<std::uint16_t>(6 + 21 * (k % 476));
        u.experience = static_cast<std::uint16_t>(k * 37 % 600);
        // One bar per full hundred: unit 10 has experience 370 and so 3 bars. Experience stays
        // below 600, which limits bars to 5.
        u.bars = static_cast<std::uint8_t>(u.experience / 100);
        if (k % 5 == 0) u.leader = static_cast<std::uint8_t>(1 + k % 60);
        u.strength = static_cast<std::uint8_t>(5 + k % 11);
        for (std::size_t i = 0; i < 8; ++i) u.kills[i] = static_cast<std::uint8_t>((k + i) % 9);
        // A quarter of the units each: unnamed, list 2, list 1, and both flags at once. Each index
        // is reduced by the size of the list it points into, so none is out of range.
        switch (k % 4) {
            case 1: u.flags = kNamedFromList2; u.nameIndex = static_cast<std::uint16_t>(k % count2); break;
            case 2: u.flags = kNamedFromList1; u.nameIndex = static_cast<std::uint16_t>(k % count1); break;
            case 3: u.flags = kNamedFromList1 | kNamedFromList2; u.nameIndex = static_cast<std::uint16_t>(k % count2); break;
            default: break;
        }
        // Comes after the switch, which assigns flags outright and would otherwise drop this bit.
        if (k % 11 == 0) u.flags |= kMarked;
        if (k % 37 == 0) u.status = 0x04;
        if (k % 53 == 0) u.excludeMark = 1;
        save.units.push_back(u);
    }
    save.scenarioIndex = 49;
    save.campaignFile = game.campaignFileName;
    // The 311 odd numbers. Record i asks about condition 1 + i for its V and 100 + i for its TV,
    // one odd and one even, so in each record exactly one of the two is met.
    for (int c = 1; c <= 621; c += 2) save.conditionsMet.push_back(c);
    for (int i = 0; i < kScenarios; ++i)
        save.scenarioNames[i] = "Operation " + std::to_string(i) + ", the long road east";

    // FillNames worked from constants; this measures the image actually built, so a layout change
    // that the budget missed shows up here.
    if (SaveTailEnd(save) > kSaveImageSize)
        throw std::logic_error("the largest saved game runs past the " +
                               std::to_string(kSaveImageSize) + "-byte image");
    return game;
}

// Makes the earlier saves by scaling the last one, with the same units, names and tables in each.
// With saves == 0 the loop does not run and the game keeps its single save.
GameSpec LargestRun(std::size_t saves) {
    GameSpec game = LargestGame();
    // A reference stays valid here because only otherSaves is changed below.
    const SaveSpec& last = game.save;
    const int finished = last.bvTally + last.vTally + last.tvTally + last.lTally;
    // Scales a figure of the last save to point k of saves + 1: never lower
    // than at the point before, never above the last save's.
    auto at = [&](auto value, std::size_t k) {
        // The last save would be k = saves, with the full value. For 200 saves, a prestige of
        // 65000 gives 323 at k = 0 and 64676 at k = 199. The product is formed in 64 bits and cast
        // back to the field's own type.
        return static_cast<decltype(value)>(static_cast<std::int64_t>(value) * static_cast<std::int64_t>(k + 1) /
                                            static_cast<std::int64_t>(saves + 1));
    };
    // The scenario after `done` scenarios finished, along the campaign's
    // arrows as the tallies fill (BV first, then V, TV and L): BV leads one
    // record on, V two, TV three, L four. The run starts where that leads to
    // the last save's scenario.
    const std::array<int, 4> full = {last.bvTally, last.vTally, last.tvTally, last.lTally};
    // Walks tally by tally, adding 1 to 4 per finished scenario, and stops after `done` of them.
    // From 0, 22 finished scenarios are 20 BV and 2 V, hence index 20 + 4 = 24.
    auto stepsFrom = [&](int start, int done) {
        int index = start, step = 0;
        for (std::size_t t = 0; t < full.size(); ++t)
            for (int n = 0; n < full[t] && step < done; ++n, ++step) index += static_cast<int>(t) + 1;
        return static_cast<std::uint16_t>(index % 50);
    };
    // Solves for the start. All 49 steps from 0 add up to 20 + 30 + 27 + 20 = 97, index 47, so the
    // start is (49 + 500 - 47) % 50 = 2, and 2 + 97 = 99 ends on 49. The 500 keeps the dividend
    // positive.
    const int start = (last.scenarioIndex + 50 * 10 - stepsFrom(0, finished)) % 50;
    auto scenarioAfter = [&](int done) { return stepsFrom(start, done); };
    if (scenarioAfter(finished) != last.scenarioIndex)
        throw std::logic_error("the largest run's arrows do not lead to its last save's scenario");
    // No real count equals -1, so the first save begins at turn 1.
    int scenarioBefore = -1;
    std::uint16_t turn = 0;
    for (std::size_t k = 0; k < saves; ++k) {
        SaveSpec s = last;
        // Scenarios finished so far, all below the last save's, each over some turns.
        const int done = static_cast<int>(static_cast<std::int64_t>(finished) * static_cast<std::int64_t>(k) /
                                          static_cast<std::int64_t>(saves));
        // Counts up while the scenario stays the same and restarts at 1 with a new one. With 200
        // saves the first five have nothing finished and take turns 1 to 5; the sixth has one
        // finished and is at turn 1 again.
        turn = done == scenarioBefore ? static_cast<std::uint16_t>(turn + 1) : 1;
        scenarioBefore = done;
        s.currentTurn = turn;
        s.scenarioIndex = scenarioAfter(done);
        // Shares the finished scenarios out in the same order stepsFrom uses, so tallies and
        // scenarioIndex tell the same story. With 22 finished, BV takes its full 20, V the
        // remaining 2, and TV and L get 0.
        int left = done;
        for (std::uint16_t* tally : {&s.bvTally, &s.vTally, &s.tvTally, &s.lTally}) {
            const int full = *tally;
            *tally = static_cast<std::uint16_t>(std::min(left, full));
            left -= *tally;
        }
        for (std::size_t c = 0; c < 8; ++c) {
            s.kills[c] = at(last.kills[c], k);
            s.losses[c] = at(last.losses[c], k);
        }
        s.currentPrestige = at(last.currentPrestige, k);
        // Experience and kills are scaled; equipment, bars, strength and position in the list stay
        // as in the last save, so each unit can be followed through the run.
        for (UnitSpec& u : s.units) {
            u.experience = at(u.experience, k);
            for (auto& kills : u.kills) kills = at(kills, k);
        }
        const std::string number = std::to_string(k);
        // Pads to three digits, giving RUN-007.SAV, while 1000 and above keep their four. The
        // min() stops the unsigned subtraction from wrapping for longer numbers.
        game.otherSaves["RUN-" + std::string(3 - std::min<std::size_t>(3, number.size()), '0') + number + ".SAV"] =
            std::move(s);
    }
    return game;
}

}  // namespace rostermark::sample
