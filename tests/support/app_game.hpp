#pragma once
// The game the command and run suites use: one tank with a name, a nation,
// strength and kills; scenario "Caf\xE9" (a windows-1252 e acute) leads to
// "Orel" on a BV.

#include <filesystem>

#include "tools/game_writer.hpp"

namespace rostermark::test {

writer::GameSpec AppGame();

// Writes AppGame() below `root`, plus SAVE/EMPTY.SAV whose only unit is left
// out of the list, and SAVE/HOSTILE.SAV whose three tanks are named
// 'Wolff; "Red", Baron', "<b>[/td]|\r\n*x*\0y" and "www.x.org http://a.b"
// and whose scenario is '<script>alert(1)</script> [/td][/tr] | *x* _y_ &
// "z"\r\nend https://e.example/x www.e.example' (the texts
// tests/golden/real_consumers.py expects back). Returns the path of
// SAVE/GAME1.SAV.
std::filesystem::path WriteAppGame(const std::filesystem::path& root);

}  // namespace rostermark::test
