#pragma once
// The files both windows look at or write beyond the game's: the saves a
// comparison may start from, the pages they open in the browser, and a
// report saved where the person chose.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "report/writers/formats.hpp"

namespace rostermark {

// True when `a` and `b` name the same file (through any link or spelling);
// for names that lead to no file, when they are the same absolute name.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The saved game (a regular file ending in .sav, in any case) in `folder`
// written last, other than `shown`; none when the folder has no other.
// Of two written at the same time, the one of the greater name.
std::optional<std::filesystem::path> NewestOtherSave(const std::filesystem::path& folder,
                                                     const std::filesystem::path& shown);

// `name` (UTF-8) made a name that every system takes for a file of its own:
// the separators, `:*?"<>|` and control characters become spaces, runs of
// spaces one, no space or dot at either end, at most kMaxFileNameBytes
// bytes (cut between characters), and a name Windows takes for a device
// (CON, NUL, COM1, ...) gets a "_" in front. Empty when nothing is left.
inline constexpr std::size_t kMaxFileNameBytes = 120;
std::string SafeFileName(std::string_view name);

// The name "Save as" offers for `page` of a saved game showing `scenario`
// (UTF-8) at `turn`, with `extension`: "Moscow 1941 - turn 7.png",
// "Moscow 1941 - turn 7-history.md", so that each turn's file keeps its
// own name. Without a scenario whose name is left, the saved game's own
// name ("GAME1.png").
std::filesystem::path OfferedFileName(std::string_view scenario, int turn, const std::filesystem::path& save,
                                      Page page, std::string_view extension);

// Where the installed program's documents are: beside it on Windows,
// ../share/doc/rostermark elsewhere. Empty when the program cannot tell
// where it is.
std::filesystem::path DocumentFolder();
// The manual as the package installs it in `documents`: README.txt on
// Windows, README.md elsewhere.
std::filesystem::path ManualFile(const std::filesystem::path& documents);
// Where the licences of the works the programs carry are, for a person to read.
std::string NoticesPlace(const std::filesystem::path& documents);

// Pages written for the browser to open: in a folder made for them under the
// system's temporary folder, readable by the user alone, each page a new
// file (never one put there by another), and the folder removed with them
// when this goes.
class TemporaryPages {
public:
    TemporaryPages() = default;
    TemporaryPages(const TemporaryPages&) = delete;
    TemporaryPages& operator=(const TemporaryPages&) = delete;
    ~TemporaryPages();

    // Writes `page` as a new file named after `stem` ("GAME1.html", then
    // "GAME1-2.html", ...) and returns its path. Raises GameError when the
    // folder or the file cannot be made.
    std::filesystem::path Write(const std::filesystem::path& stem, std::string_view page);

    // The folder of the pages; empty before the first.
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
    int written_ = 0;
};

}  // namespace rostermark
