#pragma once
// The files both windows look at or write beyond the game's: the saves a
// comparison may start from, the pages they open in the browser, and a
// report saved where the person chose.

#include <filesystem>
#include <optional>
#include <string_view>

namespace rostermark {

// True when `a` and `b` name the same file (through any link or spelling);
// for names that lead to no file, when they are the same absolute name.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The saved game (a regular file ending in .sav, in any case) in `folder`
// written last, other than `shown`; none when the folder has no other.
// Of two written at the same time, the one of the greater name.
std::optional<std::filesystem::path> NewestOtherSave(const std::filesystem::path& folder,
                                                     const std::filesystem::path& shown);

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
