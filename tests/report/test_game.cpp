/*
 * Builds the small game the report suites share and takes it through loading and reporting. A test
 * starts from the base description, changes it, has it written to a folder and loaded back, and
 * then builds a roster from which reports come in the format it asks for. The last two functions
 * cut the unit list and the changes out of a classic report, so that a suite can compare just that
 * part.
 */
#include "tests/report/test_game.hpp"

#include "platform/game_file.hpp"


namespace rostermark::test {

writer::GameSpec BaseGame() {
    writer::GameSpec g;
    // A name's place in the list is its equipment id, so the order is fixed; the list ends at id
    // 10 to leave kUnnamed without a name.
    g.equipNames = {"Nothing", "PzIIIE", "Opel",    "Inf39", "Pak36", "Bf109",
                    "Bunker",  "Odd",    "Generic", "PzIVF", "Far"};
    g.nationNames = {"Germany", "Italy"};
    g.equipment = {
        {.id = kNothing},
        {.id = kTank, .unitClass = 2, .cost = 10, .nationMask = 0x40000000},
        {.id = kTruck, .unitClass = 7, .cost = 3, .nationMask = 0x40000000},
        {.id = kInfantry, .unitClass = 1, .cost = 6, .nationMask = 0x20000000},
        {.id = kAntitank, .unitClass = 4, .cost = 8, .nationMask = 0x40000000},
        {.id = kFighter, .unitClass = 10, .cost = 20, .nationMask = 0x40000000},
        {.id = kFort, .unitClass = 22, .cost = 1, .nationMask = 0x40000000},
        {.id = kOddClass, .unitClass = 23, .cost = 1, .nationMask = 0x40000000},
        {.id = kGeneric, .unitClass = 1, .cost = 2, .nationMask = 0x80000000},
        {.id = kTank2, .unitClass = 2, .cost = 12, .nationMask = 0x20000000},
        {.id = kNoNationLine, .unitClass = 2, .cost = 1, .nationMask = 0x00000001},
        {.id = kUnnamed, .unitClass = 2, .cost = 1, .nationMask = 0x40000000},
    };
    g.scenarios = {{.cap = 900, .file = "START.SCN"}};  // every outcome: 255
    g.scenarioTexts = {{"START.txt", "Opening Moves\r\n"}};
    g.save.campaignFile = g.campaignFileName;
    g.save.scenarioNames = {{0, "Opening Moves"}};
    g.save.names1 = {{"Alpha"}, {"Bravo"}};
    g.save.names2 = {{"Wittmann"}, {"Carius"}};
    g.save.leaderAbility = {{5, 4}, {6, 0}, {7, 35}, {60, 34}};
    return g;
}

writer::GameSpec GameWithUnits(std::vector<writer::UnitSpec> units) {
    writer::GameSpec g = BaseGame();
    g.save.units = std::move(units);
    return g;
}

std::unique_ptr<LoadedGame> LoadLayout(const writer::GameSpec& layout) {
    // The folder and the game read from it sit in one object, so the caller keeps and releases
    // them together.
    auto loaded = std::make_unique<LoadedGame>();
    const std::filesystem::path save = writer::WriteGameFolder(loaded->dir.path(), layout);
    BinaryGameFile file(save);
    loaded->game = LoadGame(GameFolder(loaded->dir.path()), file);
    return loaded;
}

Roster RosterShowing(const GameData& game, Columns columns) {
    try {
        Roster roster = BuildRoster(game);
        RaiseShownFailure(roster.failures, columns);
        return roster;
    } catch (const RosterError& e) {
        // A failure kept before the build stopped comes first if its column is shown; otherwise
        // the error that stopped the build goes on to the caller.
        RaiseShownFailure(e.failuresBefore(), columns);
        throw;
    }
}

std::vector<Format> AllFormats() {
    std::vector<Format> all;
    for (const FormatInfo& f : kFormats) all.push_back(f.format);
    return all;
}

std::vector<std::string> ReportOf(const Roster& roster, Format format, const Options& options,
                                  const Comparison* changes) {
    return WriteReport(roster, format, options, changes).lines;
}

std::vector<std::string> UnitListOf(const std::vector<std::string>& classic) {
    // The title line, the army value and the four outcomes come first; an
    // empty line and the totals follow the list.
    std::size_t end = classic.size();
    for (std::size_t k = 0; k < classic.size(); ++k)
        if (classic[k].rfind("Total killed:", 0) == 0) end = k - 1;
    if (classic.size() < 6 || end < 6) return {};
    return {classic.begin() + 6, classic.begin() + static_cast<std::ptrdiff_t>(end)};
}

std::vector<std::string> ChangesOf(const std::vector<std::string>& classic) {
    // The "<- " tells the legend's last line from a unit line that starts with the same mark.
    for (std::size_t k = 0; k < classic.size(); ++k)
        if (classic[k].rfind("*** <- ", 0) == 0) return {classic.begin() + static_cast<std::ptrdiff_t>(k + 1), classic.end()};
    return {};
}

}  // namespace rostermark::test
