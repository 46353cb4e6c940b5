#pragma once
// Where a load finds the files of one game folder: a folder on disk, or files
// held in memory (the fuzz targets), read by the same readers. The saved games
// read against them are files of their own (see LoadGame).

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "platform/game_file.hpp"

namespace rostermark {

class GameFiles {
public:
    virtual ~GameFiles() = default;

    // A file of the game's folder by its path below it ({"equip97.txt"},
    // {"SCENARIO", "POLAND.txt"}), found as FindGameFile finds it, and opened.
    // `otherSpelling`, when not empty, is a second spelling of the last
    // component (see FindGameFile). Raises GameError naming the file when it
    // cannot be opened.
    virtual std::unique_ptr<GameFile> Open(std::initializer_list<std::string_view> components,
                                           std::string_view otherSpelling = {}) const = 0;
};

// A game folder on disk. The folder of a saved game is the parent of the
// saved game's own folder (GameDir).
class GameFolder final : public GameFiles {
public:
    explicit GameFolder(std::filesystem::path gameDir);

    // A file that cannot be opened in a folder that holds none of the game's
    // files (a saved game kept in a folder of its own) raises GameError
    // saying so and where they were looked for, in place of the file's own
    // detail.
    std::unique_ptr<GameFile> Open(std::initializer_list<std::string_view> components,
                                   std::string_view otherSpelling = {}) const override;

    const std::filesystem::path& gameDir() const { return gameDir_; }
    // True when the folder holds any of equip97.eqp, equip97.txt, gui97.txt
    // and SCENARIO, in any letter case.
    bool HoldsGameFiles() const;

private:
    std::filesystem::path gameDir_;
};

}  // namespace rostermark
