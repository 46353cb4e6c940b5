// make-sample-game [--largest | --largest-run | --played] DIR: writes the
// sample game folder (or the largest game the tables hold, the same with 200
// earlier saves of one run beside it, or the played campaign) below DIR.

#include <cstring>
#include <exception>
#include <iostream>
#include <string_view>

#include "tools/game_writer.hpp"
#include "tools/sample_game.hpp"

int main(int argc, char** argv) {
    std::string_view kind;
    const char* dir = nullptr;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--largest" || arg == "--largest-run" || arg == "--played") && kind.empty())
            kind = arg;
        else if (dir == nullptr && !arg.starts_with("-"))
            dir = argv[i];
        else
            bad = true;
    }
    if (dir == nullptr || bad) {
        std::cerr << "usage: make-sample-game [--largest | --largest-run | --played] DIR\n";
        return 2;
    }
    try {
        namespace sample = rostermark::sample;
        const auto save = rostermark::writer::WriteGameFolder(
            dir, kind == "--largest"       ? sample::LargestGame()
                 : kind == "--largest-run" ? sample::LargestRun(200)
                 : kind == "--played"      ? sample::PlayedCampaign()
                                           : sample::SampleGame());
        std::cout << "wrote " << save.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "make-sample-game: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
