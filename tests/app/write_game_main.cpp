// Writes the command suite's game folder, for the tests that run the real
// `rostermark` binary; with --letters also SAVE/LETTERS.SAV, whose unit names
// hold Hebrew letters with their points and Vietnamese letters with their
// tone marks (in cp1255 and cp1258), for comparing how two systems decode
// them; with --scripts a game folder per script below FOLDER (chinese,
// japanese, russian, greek, hebrew, arabic), each with the save
// SAVE/GAME1.SAV whose unit names and scenario titles are written in that
// script's code page, for the pictures.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/app_game.hpp"

namespace {

void WriteLetters(const std::filesystem::path& save) {
    rostermark::writer::SaveSpec letters = rostermark::test::AppGame().save;
    letters.names2 = {{"\xF9\xEC\xE5\xED"},  // shalom
                      {"\xF9\xD1\xE1\xCC"},  // shin, shin dot, bet, dagesh
                      {"\xF9"},              // one letter
                      {"Vie\xF2\xECt"},      // e, dot below, acute
                      {"\xEA\xEC"},          // e circumflex, acute
                      {"e\xEC"}};
    for (std::uint16_t name = 1; name < letters.names2.size(); ++name) {
        letters.units.push_back(letters.units[0]);
        letters.units.back().nameIndex = name;
    }
    rostermark::writer::WriteFile(save.parent_path() / "LETTERS.SAV", rostermark::writer::SaveGameBytes(letters));
}

struct ScriptGame {
    const char* folder;
    std::vector<std::string> names;  // in the code page of the script
    std::string scenario, next;      // the titles of the two scenarios
};

// The code pages are the folders' names' in tests/pictures/pictures_test.py.
const ScriptGame kScriptGames[] = {
    // cp936: 坦克营 / 步兵团 / 坦克营 IV号; 莫斯科 1941; 奥廖尔
    {"chinese", {"\xCC\xB9\xBF\xCB\xD3\xAA", "\xB2\xBD\xB1\xF8\xCD\xC5", "\xCC\xB9\xBF\xCB\xD3\xAA IV\xBA\xC5"},
     "\xC4\xAA\xCB\xB9\xBF\xC6 1941", "\xB0\xC2\xC1\xCE\xB6\xFB"},
    // cp932: 戦車大隊 / 歩兵連隊; モスクワ 1941; オリョール
    {"japanese", {"\x90\xED\x8E\xD4\x91\xE5\x91\xE0", "\x95\xE0\x95\xBA\x98" "A\x91\xE0"},
     "\x83\x82\x83X\x83N\x83\x8F 1941", "\x83I\x83\x8A\x83\x87\x81[\x83\x8B"},
    // cp1251: Танковый батальон / Пехота; Москва 1941; Орёл
    {"russian", {"\xD2\xE0\xED\xEA\xEE\xE2\xFB\xE9 \xE1\xE0\xF2\xE0\xEB\xFC\xEE\xED", "\xCF\xE5\xF5\xEE\xF2\xE0"},
     "\xCC\xEE\xF1\xEA\xE2\xE0 1941", "\xCE\xF0\xB8\xEB"},
    // cp1253: Τεθωρακισμένο / Πεζικό; Μόσχα 1941; Ορέλ
    {"greek", {"\xD4\xE5\xE8\xF9\xF1\xE1\xEA\xE9\xF3\xEC\xDD\xED\xEF", "\xD0\xE5\xE6\xE9\xEA\xFC"},
     "\xCC\xFC\xF3\xF7\xE1 1941", "\xCF\xF1\xDD\xEB"},
    // cp1255: שריון / טנק 12 (a Hebrew name with a Latin number); מוסקבה 1941; אוריול
    {"hebrew", {"\xF9\xF8\xE9\xE5\xEF", "\xE8\xF0\xF7 12"}, "\xEE\xE5\xF1\xF7\xE1\xE4 1941",
     "\xE0\xE5\xF8\xE9\xE5\xEC"},
    // cp1256: دبابة / مشاة; موسكو 1941; أوريول
    {"arabic", {"\xCF\xC8\xC7\xC8\xC9", "\xE3\xD4\xC7\xC9"}, "\xE3\xE6\xD3\xDF\xE6 1941",
     "\xC3\xE6\xD1\xED\xE6\xE1"},
};

void WriteScripts(const std::filesystem::path& root) {
    for (const ScriptGame& script : kScriptGames) {
        rostermark::writer::GameSpec game = rostermark::test::AppGame();
        game.save.names2.clear();
        for (const std::string& name : script.names) game.save.names2.push_back({name});
        for (std::uint16_t name = 1; name < game.save.names2.size(); ++name) {
            game.save.units.push_back(game.save.units[0]);
            game.save.units.back().nameIndex = name;
        }
        game.save.scenarioNames = {{0, script.scenario}};
        game.scenarioTexts = {{"OREL.txt", script.next + "\r\n"}};
        rostermark::writer::WriteGameFolder(root / script.folder, game);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool letters = argc == 3 && std::string_view(argv[1]) == "--letters";
    const bool scripts = argc == 3 && std::string_view(argv[1]) == "--scripts";
    if (argc != 2 && !letters && !scripts) {
        std::cerr << "usage: app_fixture_game [--letters|--scripts] FOLDER\n";
        return 2;
    }
    try {
        if (scripts) {
            WriteScripts(argv[2]);
            return 0;
        }
        const std::filesystem::path save = rostermark::test::WriteAppGame(argv[argc - 1]);
        if (letters) WriteLetters(save);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
