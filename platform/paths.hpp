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

// The name of a saved game as its game folder is found from it: absolute,
// since a relative name would give a folder part of "" and so the root
// folder; on Windows every "/" becomes "\", as the folder-part rule sees only
// "\" and ":". Raises GameError for an empty name.
std::filesystem::path DiskName(const std::filesystem::path& saveFile);

// Finds a game file below `dir`, one name per path component. Windows file
// names ignore case already; elsewhere a component that does not exist as
// written is matched case-insensitively (ASCII letters) in its folder, an exact
// name winning. A component with no match is kept as written, so that opening
// the result fails and names the file that was looked for.
// On Windows the names are taken in the system's ANSI code page, as the game
// writes them.
std::filesystem::path FindGameFile(const std::filesystem::path& dir,
                                   std::initializer_list<std::string_view> components);

// The same, with a second spelling of the last component that is tried when
// the name as written is not found (in any letter case): for a name from a
// game file, the name decoded from the game's code page to UTF-8, as a folder
// copied to another system holds it. When neither is found the name as
// written is kept.
std::filesystem::path FindGameFile(const std::filesystem::path& dir,
                                   std::initializer_list<std::string_view> components,
                                   std::string_view lastSpelledOtherwise);

// True for a name that Windows takes for a device rather than a file: CON,
// PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, CONIN$ and CONOUT$, in any letter
// case, also with an extension ("NUL.SCN") and with trailing dots or spaces.
bool IsReservedDeviceName(std::string_view name);

// The file of the program running; empty when it cannot be told.
std::filesystem::path RunningProgram();

}  // namespace rostermark
