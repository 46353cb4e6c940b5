#include "archive/archive.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "gamedata/saved_game.hpp"
#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/file_lock.hpp"
#include "platform/game_file.hpp"
#include "platform/new_file.hpp"
#include "platform/paths.hpp"
#include "platform/translation.hpp"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rostermark {

namespace fs = std::filesystem;

fs::path DefaultArchiveFolder() {
#ifdef _WIN32
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local != nullptr && *local != 0)
        return fs::path(local) / "Rostermark" / "archive";
    return {};
#else
    // Only a path from the root: a relative one would put the archive
    // wherever the program happens to be started.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return fs::path(data) / "rostermark" / "archive";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
        return fs::path(home) / ".local" / "share" / "rostermark" / "archive";
    return {};
#endif
}

std::uint32_t ContentHash(std::span<const std::uint8_t> bytes) {
    std::uint32_t hash = 2166136261u;
    // Unsigned arithmetic wraps modulo 2^32, and empty input gives the starting value. Another
    // hash would give kept saves new names, so the same bytes would be stored a second time.
    for (std::uint8_t b : bytes) hash = (hash ^ b) * 16777619u;
    return hash;
}

namespace {

std::string Padded(long n) {
    // Two digits are a minimum width: 3 becomes "03", while 12 and 100 stay as they are.
    std::string digits = std::to_string(n);
    return digits.size() < 2 ? "0" + digits : digits;
}

}  // namespace

std::string SnapshotName(const Progress& p, std::uint32_t hash, int copy) {
    std::string name = Padded(p.finished) + "-s" + Padded(static_cast<long>(p.scenarioIndex)) + "-t" + Padded(p.turn) + "-" +
                       HexDigits(hash, 8);
    if (copy > 1) name.append("-").append(std::to_string(copy));
    return name.append(".sav");
}

std::string CampaignFolderName(std::string_view campaignFile) {
    std::string name;
    for (char c : campaignFile) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == '_';
        // Separators become "_" too, so the result is a single path component: "My Camp/1.cam"
        // gives "My_Camp_1.cam".
        name += plain ? c : '_';
    }
    // An empty name becomes "_", and ".." becomes "_..", which cannot lead out of the archive. The
    // empty test must come before front().
    if (name.empty() || name.front() == '.' || IsReservedDeviceName(name)) name.insert(name.begin(), '_');
    return name;
}

namespace {

// The folders of the archive that name the campaign's folder `name`,
// ignoring the case of ASCII letters, by name (more than one where another
// program or an older version made one in another letter case).
std::vector<fs::path> FoldersNamed(const fs::path& root, const std::string& name) {
    std::vector<fs::path> folders;
    if (root.empty()) return folders;
    std::error_code ec;
    for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = PathText(it->path().filename());
        std::error_code kind;
        if (EqualIgnoringAsciiCase(entry, name) && fs::is_directory(it->path(), kind))
            folders.push_back(it->path());
    }
    std::ranges::sort(folders);
    return folders;
}

[[noreturn]] void CannotMake(const fs::path& folder, const std::string& why) {
    throw GameError(PathText(folder), Said{TrMark("cannot write: {reason}"), {{"reason", why}}});
}

// Makes the folder and those above it that are missing, each readable by
// its owner alone (a player's saves are theirs); folders there already stay
// as they are.
void MakeOwnFolders(const fs::path& folder) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) MakeOwnFolders(parent);
#ifdef _WIN32
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        CannotMake(folder, std::system_category().message(static_cast<int>(GetLastError())));
#else
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) CannotMake(folder, std::strerror(errno));
#endif
    if (!fs::is_directory(folder, ec)) CannotMake(folder, TrMark("not a folder"));
}

FileLock LockOf(const fs::path& root) {
    try {
        return FileLock(root / ".lock");
    } catch (const LockError& e) {
        CannotMake(e.file, e.reason);
    }
}

}  // namespace

fs::path Archive::CampaignFolder(std::string_view campaignFile) const {
    const std::string name = CampaignFolderName(campaignFile);
    const std::vector<fs::path> folders = FoldersNamed(root_, name);
    return folders.empty() ? root_ / name : folders.front();
}

fs::path Archive::MakeCampaignFolder(std::string_view campaignFile) const {
    if (root_.empty()) throw GameError(Said{TrMark("archive"), {}}, Said{TrMark("no folder for the archive"), {}});
    MakeOwnFolders(root_);
    // The archive's lock is held while the campaign's folder is found or
    // made: a keeping in another program waits for it, so that two keeps of
    // one campaign whose saves name it in other letter cases make one
    // folder, not two.
    const FileLock lock = LockOf(root_);
    const fs::path folder = CampaignFolder(campaignFile);
    MakeOwnFolders(folder);
    return folder;
}

Archive::Kept Archive::Keep(std::span<const std::uint8_t> bytes, const std::string& source) const {
    auto save = std::make_unique<SavedGame>();
    try {
        MemoryGameFile file(source, bytes);
        ReadSaveOfThisGame(file, *save);
    } catch (const GameError& e) {
        if (e.problem().starts_with("not a saved game")) throw;
        throw GameError(source, Said{TrMark("not a saved game of this game ({reason})"), {}}, "reason", e);
    }
    const std::string campaign = save->campaignState.campaignFile();

    const fs::path folder = MakeCampaignFolder(campaign);
    const Progress progress = ProgressOf(*save);
    const std::uint32_t hash = ContentHash(bytes);
    // The same name with other bytes (the hash is short): the next free one.
    for (int copy = 1;; ++copy) {
        const std::string name = SnapshotName(progress, hash, copy);
        const fs::path file = folder / name;
        Kept kept{false, PathText(folder.filename()) + "/" + name, file};
        if (WriteNewFile(file, bytes)) return kept;
        // Only a regular file of that name is the copy kept: a link (left by
        // a tool that merges copies, say) or another entry takes the next name.
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(file, ec))) continue;
        BinaryGameFile existing(file);
        if (existing.size() == bytes.size()) {
            std::vector<std::uint8_t> there(bytes.size());
            existing.ReadExact(there);
            if (std::ranges::equal(there, bytes)) {
                kept.already = true;
                return kept;
            }
        }
    }
}

Archive::Kept Archive::Keep(const fs::path& saveFile) const {
    BinaryGameFile file(saveFile);
    return Keep(SaveFileBytes(file), file.name());
}

Archive::Listing Archive::Snapshots(std::string_view campaignFile) const {
    Listing listing;
    for (const fs::path& folder : FoldersNamed(root_, CampaignFolderName(campaignFile))) ListFolder(folder, listing);
    std::ranges::sort(listing.snapshots);
    return listing;
}

void Archive::ListFolder(const fs::path& folder, Listing& listing) {
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = PathText(path.filename());
        // The type the listing told, where it tells one: no file looked up again.
        const bool link = it->is_symlink(ec);
        const bool regular = !ec && !link && it->is_regular_file(ec);
        const bool saveName = name.size() > 4 && EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".sav");
        if (name.find(".sav.writing-") != std::string::npos) continue;  // being kept (or never finished)
        if (ec) {
            listing.leftOut.push_back(PathText(path) + ": " + ec.message());
            ec.clear();
        } else if (link) {
            listing.leftOut.push_back(PathText(path) + ": is a link, not a kept save");
        } else if (!regular) {
            listing.leftOut.push_back(PathText(path) + ": not a regular file");
        } else if (!saveName) {
            listing.leftOut.push_back(PathText(path) + ": not a kept save (its name does not end in .sav)");
        } else {
            listing.snapshots.push_back(path);
        }
    }
    if (ec) listing.leftOut.push_back(PathText(folder) + ": " + ec.message());
}

}  // namespace rostermark
