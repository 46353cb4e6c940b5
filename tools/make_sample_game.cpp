// make-sample-game [--largest | --played] DIR: writes the sample game folder
// (or the largest game the tables hold, or the played campaign) below DIR.

#include <cstring>
#include <exception>
#include <iostream>

#include "tools/game_writer.hpp"
#include "tools/sample_game.hpp"

int main(int argc, char** argv) {
    bool largest = false, played = false;
    const char* dir = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--largest") == 0 && !largest && !played) {
            largest = true;
        } else if (std::strcmp(argv[i], "--played") == 0 && !largest && !played) {
            played = true;
        } else if (dir == nullptr && argv[i][0] != '-') {
            dir = argv[i];
        } else {
            dir = nullptr;
            break;
        }
    }
    if (dir == nullptr) {
        std::cerr << "usage: make-sample-game [--largest | --played] DIR\n";
        return 2;
    }
    try {
        namespace sample = rostermark::sample;
        const auto save = rostermark::writer::WriteGameFolder(
            dir, largest ? sample::LargestGame() : played ? sample::PlayedCampaign() : sample::SampleGame());
        std::cout << "wrote " << save.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "make-sample-game: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
