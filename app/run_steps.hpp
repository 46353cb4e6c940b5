#pragma once
// The steps every run of the app shares: the one handler that turns any
// failure into its detail, and reading a saved game on disk with its game
// folder. Inside app/ only.

#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "gamedata/game_files.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"
#include "platform/translation.hpp"

namespace rostermark {

// The run's one handler: every failure becomes the detail.
template <class F>
std::string Failure(F&& step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        return Tr("out of memory");
    } catch (const GameError& e) {
        return e.Translated();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return Tr("unexpected failure");
    }
    return {};
}

// The detail of a failure caught where it is shown: a GameError in the
// language in use, any other as it was written.
inline std::string ErrorDetail(const std::exception& e) {
    if (const auto* said = dynamic_cast<const GameError*>(&e)) return said->Translated();
    return e.what();
}

// What `read` makes of a saved game on disk and its game folder.
template <class R>
auto ReadOnDisk(const std::filesystem::path& saveFile, R&& read) {
    const std::filesystem::path file = DiskName(saveFile);
    // Opened first, so that a mistyped name is what the error names.
    BinaryGameFile save(file);
    return read(GameFolder(GameDir(file)), save);
}

}  // namespace rostermark
