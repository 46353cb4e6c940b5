#pragma once
// Where the game's files are: the folder part of a file name, the game folder
// derived from the saved game's name, and finding a game file by name.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rostermark {

// Folder part of a Windows file name: up to the last "\" or ":", dropping a
// final "\" unless it follows ":" or "\" or is the first character, so that
// C:\Game\SAVE\X.SAV gives C:\Game\SAVE, C:\X.SAV gives C:\ and C:X.SAV gives C:.
std::string FolderPartWindows(std::string_view name);
std::wstring FolderPartWindows(std::wstring_view name);

// The same rule for POSIX names, with "/" as the only separator.
std::string FolderPartPosix(std::string_view name);

// The game's folder: the folder part of the saved game's name followed by the
// parent-folder step ("\..\" on Windows, "/../" elsewhere).
std::filesystem::path GameDir(const std::filesystem::path& saveFile);

// Finds a game file below `dir`, one name per path component. Windows file
// names ignore case already; elsewhere a component that does not exist as
// written is matched case-insensitively (ASCII letters) in its folder, an exact
// name winning. A component with no match is kept as written, so that opening
// the result fails and names the file that was looked for.
std::filesystem::path FindGameFile(const std::filesystem::path& dir,
                                   std::initializer_list<std::string_view> components);

}  // namespace rostermark
