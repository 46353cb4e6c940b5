/*
 * Describes a small game in memory and writes three saved games from it. The game folder is
 * written first, because the path it returns gives the folder for the other two saves. Those are
 * changed copies of the same save, so all three share one campaign and equipment list.
 */
#include "tests/support/app_game.hpp"

#include <string>

namespace rostermark::test {

writer::GameSpec AppGame() {
    writer::GameSpec g;
    g.equipNames = {"Nothing", "PzIIIE", "Opel"};
    g.nationNames = {"Germany"};
    g.equipment = {{.id = 1, .unitClass = 2, .cost = 10, .nationMask = 0x40000000},
                   {.id = 2, .unitClass = 7, .cost = 3, .nationMask = 0x40000000}};
    g.scenarios = {{.cap = 900, .file = "CAFE.SCN", .bvValue = 300, .bvNext = {1}},
                   {.cap = 1500, .file = "OREL.SCN"}};
    g.scenarioTexts = {{"OREL.txt", "Orel\r\n"}};
    g.save.campaignFile = g.campaignFileName;
    g.save.scenarioNames = {{0, "Caf\xE9"}};
    g.save.currentPrestige = 800;
    g.save.names2 = {{"Wittmann"}};
    g.save.units = {{.flags = 0x02,
                     .equipId = 1,
                     .experience = 120,
                     .bars = 2,
                     .strength = 12,
                     .kills = {1, 2}}};
    return g;
}

std::filesystem::path WriteAppGame(const std::filesystem::path& root) {
    writer::GameSpec g = AppGame();
    const auto save = writer::WriteGameFolder(root, g);
    writer::SaveSpec empty = g.save;
    empty.units[0].status = 0x04;
    writer::WriteFile(save.parent_path() / "EMPTY.SAV", writer::SaveGameBytes(empty));

    // The second name is built with its length of 16, because it holds a zero byte and would
    // otherwise end at 14 characters.
    writer::SaveSpec hostile = g.save;
    hostile.names2 = {{"Wolff; \"Red\", Baron"},
                      {std::string("<b>[/td]|\r\n*x*\0y", 16)},
                      {"www.x.org http://a.b"}};
    // Copies the first tank twice with name indexes 1 and 2; with its own index 0 the three tanks
    // use all three names.
    for (std::uint16_t name : {1, 2}) {
        hostile.units.push_back(hostile.units[0]);
        hostile.units.back().nameIndex = name;
    }
    hostile.scenarioNames = {{0, "<script>alert(1)</script> [/td][/tr] | *x* _y_ & \"z\"\r\nend https://e.example/x www.e.example"}};
    writer::WriteFile(save.parent_path() / "HOSTILE.SAV", writer::SaveGameBytes(hostile));
    return save;
}

}  // namespace rostermark::test
