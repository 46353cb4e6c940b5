#include "gamedata/game_files.hpp"

#include <utility>

#include "platform/paths.hpp"

namespace rostermark {

GameFolder::GameFolder(std::filesystem::path gameDir) : gameDir_(std::move(gameDir)) {}

std::unique_ptr<GameFile> GameFolder::Open(std::initializer_list<std::string_view> components,
                                           std::string_view otherSpelling) const {
    return std::make_unique<BinaryGameFile>(
        otherSpelling.empty() ? FindGameFile(gameDir_, components)
                              : FindGameFile(gameDir_, components, otherSpelling));
}

}  // namespace rostermark
