// Writes the command suite's game folder, for the tests that run the real
// `rostermark` binary; with --letters also SAVE/LETTERS.SAV, whose unit names
// hold Hebrew letters with their points and Vietnamese letters with their
// tone marks (in cp1255 and cp1258), for comparing how two systems decode
// them.

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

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

}  // namespace

int main(int argc, char** argv) {
    const bool letters = argc == 3 && std::string_view(argv[1]) == "--letters";
    if (argc != 2 && !letters) {
        std::cerr << "usage: app_fixture_game [--letters] FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path save = rostermark::test::WriteAppGame(argv[argc - 1]);
        if (letters) WriteLetters(save);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
