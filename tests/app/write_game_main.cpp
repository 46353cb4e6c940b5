// Writes the command suite's game folder, for the tests that run the real
// `rostermark` binary.

#include <exception>
#include <iostream>

#include "tests/support/app_game.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: app_fixture_game FOLDER\n";
        return 2;
    }
    try {
        rostermark::test::WriteAppGame(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
