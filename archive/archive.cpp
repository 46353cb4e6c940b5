/*
 * Copies of saved games are kept in one folder per campaign and found again by name. Keeping
 * starts from a disk file or from bytes in memory: the bytes are decoded to prove they are a save,
 * their campaign picks the folder, and progress plus a content hash make the file name. Only the
 * undecoded input bytes are written. Listing goes through the same folder lookup, so both sides
 * agree on where a campaign lives. No index is held between calls; the directory itself is the
 * record.
 */
#include "archive/archive.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "gamedata/saved_game.hpp"
#include "platform/ascii.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/new_file.hpp"
#include "platform/paths.hpp"

namespace rostermark {

namespace fs = std::filesystem;

fs::path DefaultArchiveFolder() {
#ifdef _WIN32
    if (const wchar_t* local = _wgetenv(L"LOCALAPPDATA"); local != nullptr && *local != 0)
        return fs::path(local) / "Rostermark" / "archive";
    return {};
#else
    // A relative XDG_DATA_HOME is passed over in favour of HOME, so the archive does not depend on
    // the current directory.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/')
        return fs::path(data) / "rostermark" / "archive";
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != 0)
        return fs::path(home) / ".local" / "share" / "rostermark" / "archive";
    return {};
#endif
}

Progress ProgressOf(const SavedGame& save) {
    // The braces widen the first tally to long, so the whole sum is done in long; tallies 1, 0, 2
    // and 0 give 3 finished.
    return {long{save.bvTally} + save.vTally + save.tvTally + save.lTally,
            save.campaignState.scenarioIndex(), save.currentTurn};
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

std::string SnapshotName(const Progress& p, std::uint32_t hash) {
    return Padded(p.finished) + "-s" + Padded(p.scenarioIndex) + "-t" + Padded(p.turn) + "-" +
           HexDigits(hash, 8) + ".sav";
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

fs::path Archive::CampaignFolder(std::string_view campaignFile) const {
    const std::string name = CampaignFolderName(campaignFile);
    std::error_code ec;
    // A root that is missing or cannot be read sets ec, which skips the loop and leaves the path
    // of a folder yet to be made.
    for (auto it = fs::directory_iterator(root_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = PathText(it->path().filename());
        if (EqualIgnoringAsciiCase(entry, name) && it->is_directory(ec)) return it->path();
    }
    return root_ / name;
}

Archive::Kept Archive::Keep(std::span<const std::uint8_t> bytes, const std::string& source) const {
    auto save = std::make_unique<SavedGame>();
    try {
        MemoryGameFile file(source, bytes);
        ReadSavedGame(file, *save);
    } catch (const GameError& e) {
        // Decoding errors are raised again under the caller's source name, with the decoder's
        // problem kept in brackets.
        throw GameError(source, "not a saved game of this game (" + e.problem() + ")");
    }
    const std::string campaign = save->campaignState.campaignFile();
    if (campaign.empty()) throw GameError(source, "not a saved game of this game (no campaign file named in it)");

    const fs::path folder = CampaignFolder(campaign);
    const std::string base = SnapshotName(ProgressOf(*save), ContentHash(bytes));
    // The same name with other bytes (the hash is short): the next free one.
    for (int copy = 1;; ++copy) {
        std::string name = base;
        // Not "-" + number: GCC 12 misreads that inlined copy as overlapping (-Wrestrict).
        if (copy > 1) name.insert(name.size() - 4, std::string(1, '-').append(std::to_string(copy)));
        const fs::path file = folder / name;
        Kept kept{false, PathText(folder.filename()) + "/" + name, file};
        if (WriteNewFile(file, bytes)) return kept;
        BinaryGameFile existing(file);
        // Sizes are compared first, so a file of another length is not read and the next number is
        // tried.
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
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (file.size() > kMaxSnapshotSize)
        throw GameError(file.name(), "not a saved game of this game (" + std::to_string(file.size()) +
                                         " bytes, far more than a saved game has)");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
    // Cut to the count actually read, in case the file shrank after its size was taken.
    bytes.resize(file.ReadAtMost(bytes));
    return Keep(bytes, file.name());
}

Archive::Listing Archive::Snapshots(std::string_view campaignFile) const {
    Listing listing;
    const fs::path folder = CampaignFolder(campaignFile);
    std::error_code ec;
    // A campaign with no folder yet gives an empty listing, not an error.
    if (!fs::exists(folder, ec)) return listing;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = PathText(path.filename());
        // The status is of the entry itself, not of a link's target; otherwise a link to a save
        // would pass as a regular file.
        const fs::file_status status = fs::symlink_status(path, ec);
        const bool saveName = name.size() > 4 && EqualIgnoringAsciiCase(name.substr(name.size() - 4), ".sav");
        // Tested before ec, so a temporary file that vanishes during the listing is not reported.
        if (name.find(".sav.writing-") != std::string::npos) continue;  // being kept (or never finished)
        if (ec) {
            listing.leftOut.push_back(PathText(path) + ": " + ec.message());
            ec.clear();
        } else if (fs::is_symlink(status)) {
            listing.leftOut.push_back(PathText(path) + ": is a link, not a kept save");
        } else if (!fs::is_regular_file(status)) {
            listing.leftOut.push_back(PathText(path) + ": not a regular file");
        } else if (!saveName) {
            listing.leftOut.push_back(PathText(path) + ": not a kept save (its name does not end in .sav)");
        } else {
            listing.snapshots.push_back(path);
        }
    }
    // An error here stopped the walk; what was gathered before it is still returned.
    if (ec) listing.leftOut.push_back(PathText(folder) + ": " + ec.message());
    // Directory order is unspecified; all paths share one folder, so this sorts by file name.
    std::ranges::sort(listing.snapshots);
    return listing;
}

}  // namespace rostermark
