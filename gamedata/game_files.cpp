/*
 * Opens the files of a game folder on disk by their path below it. When an open fails, the folder
 * itself is examined, so that the error can tell one missing file from a folder that is not the
 * game's at all.
 */
#include "gamedata/game_files.hpp"

#include <system_error>
#include <utility>

#include "platform/error.hpp"
#include "platform/paths.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

// The folder as a player finds it: its ".." steps taken as the system takes
// them (through links on POSIX, by the name on Windows), without a final
// separator.
std::filesystem::path ShownFolder(const std::filesystem::path& dir) {
#ifdef _WIN32
    std::filesystem::path shown = dir.lexically_normal();
    // After a final separator the filename is empty, and the parent is the same folder without it:
    // "C:\Games\One\" becomes "C:\Games\One". A bare root such as "C:\" has no relative path and
    // stays whole.
    if (!shown.has_filename() && shown.has_relative_path()) shown = shown.parent_path();
    return shown;
#else
    std::error_code ec;
    std::filesystem::path real = std::filesystem::weakly_canonical(dir, ec);
    // The path only goes into a message, so one that cannot be resolved is shown as it was given.
    return ec ? dir : real;
#endif
}

}  // namespace

GameFolder::GameFolder(std::filesystem::path gameDir) : gameDir_(std::move(gameDir)) {}

bool GameFolder::HoldsGameFiles() const {
    for (const std::string_view name : {"equip97.eqp", "equip97.txt", "gui97.txt", "SCENARIO"}) {
        std::error_code ec;
        // With `ec`, a path that cannot be examined counts as absent and does not raise an error
        // of its own.
        if (std::filesystem::exists(FindGameFile(gameDir_, {name}), ec)) return true;
    }
    return false;
}

std::unique_ptr<GameFile> GameFolder::Open(std::initializer_list<std::string_view> components,
                                           std::string_view otherSpelling) const {
    const std::filesystem::path file = otherSpelling.empty()
                                           ? FindGameFile(gameDir_, components)
                                           : FindGameFile(gameDir_, components, otherSpelling);
    try {
        return std::make_unique<BinaryGameFile>(file);
    } catch (const GameError&) {
        // One game file found is enough to keep the file's own error.
        if (HoldsGameFiles()) throw;
        throw GameError("", Said{TrMark("the game's files were not found beside the saved game: {folder} holds no "
                                        "equip97.eqp, equip97.txt, gui97.txt or SCENARIO; a saved game must stay "
                                        "in the SAVE folder of its game's folder"),
                                 {{"folder", PathText(ShownFolder(gameDir_))}}});
    }
}

}  // namespace rostermark
