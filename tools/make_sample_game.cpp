// make-sample-game [--largest | --largest-run [--saves N] | --played] DIR:
// writes the sample game folder (or the largest game the tables hold, the
// same with N earlier saves of one run beside it, 200 unless told, or the
// played campaign) below DIR.

#include <charconv>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <string_view>

#include "tools/game_writer.hpp"
#include "tools/sample_game.hpp"

int main(int argc, char** argv) {
    std::string_view kind;
    const char* dir = nullptr;
    std::size_t saves = 200;
    bool bad = false, savesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--largest" || arg == "--largest-run" || arg == "--played") && kind.empty()) {
            kind = arg;
        } else if (arg == "--saves" && i + 1 < argc && !savesGiven) {
            const std::string_view n = argv[++i];
            const auto [end, error] = std::from_chars(n.data(), n.data() + n.size(), saves);
            bad = bad || error != std::errc{} || end != n.data() + n.size() || saves == 0 || saves > 9999;
            savesGiven = true;
        }
        else if (dir == nullptr && !arg.starts_with("-"))
            dir = argv[i];
        else
            bad = true;
    }
    if (dir == nullptr || bad || (savesGiven && kind != "--largest-run")) {
        std::cerr << "usage: make-sample-game [--largest | --largest-run [--saves N] | --played] DIR\n";
        return 2;
    }
    try {
        namespace sample = rostermark::sample;
        const auto save = rostermark::writer::WriteGameFolder(
            dir, kind == "--largest"       ? sample::LargestGame()
                 : kind == "--largest-run" ? sample::LargestRun(saves)
                 : kind == "--played"      ? sample::PlayedCampaign()
                                           : sample::SampleGame());
        std::cout << "wrote " << save.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "make-sample-game: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
