#pragma once
// The archive of kept saves: byte copies ("snapshots") of saved games, one
// folder per campaign file, one file per content, named so that a listing
// reads in campaign order:
//   ARCHIVE/CAMPAIGN.CAM/03-s12-t07-1a2b3c4d.sav
// (scenarios finished, the scenario's index, the turn, a hash of the bytes;
// the numbers padded to two digits, so from 100 scenarios on the names no
// longer sort in campaign order: readers order snapshots by their contents).
// A snapshot is written whole or not at all and never replaced, deleted or
// rewritten; nothing is written anywhere else.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/saved_game.hpp"

namespace rostermark {

// The archive's folder when none is chosen: $XDG_DATA_HOME/rostermark/archive
// (~/.local/share/rostermark/archive when that is not set); on Windows
// %LOCALAPPDATA%\Rostermark\archive. Empty when the environment names no
// home folder, or only a relative one: then there is no archive (nothing is
// kept, and a history has no snapshots), never one in the current folder.
std::filesystem::path DefaultArchiveFolder();

// A 32-bit hash of the bytes (FNV-1a), for the snapshot's name.
std::uint32_t ContentHash(std::span<const std::uint8_t> bytes);

// "03-s12-t07-1a2b3c4d.sav"; from the second copy on (other bytes of the
// same hash) "03-s12-t07-1a2b3c4d-2.sav".
std::string SnapshotName(const Progress& progress, std::uint32_t hash, int copy = 1);

// The campaign file's name as a folder name: ASCII letters, digits, "." "-"
// and "_" as they are, every other byte "_", and a "_" in front of a name
// that starts with "." or that Windows takes for a device.
std::string CampaignFolderName(std::string_view campaignFile);

class Archive {
public:
    explicit Archive(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }

    struct Kept {
        bool already = false;  // the same bytes were kept before
        std::string name;      // "CAMPAIGN.CAM/03-s12-t07-1a2b3c4d.sav"
        std::filesystem::path file;
    };

    // Keeps a copy of a saved game's bytes (`source` names it in details).
    // The folders it makes are its owner's alone (0700); a file or a link of
    // the snapshot's name that is not a regular file holding the same bytes
    // is left as it is, and the copy takes the next name. Raises GameError
    // when the bytes are not a saved game of this game (they do not decode,
    // or name no campaign file), when the archive has no folder, or when it
    // cannot be written.
    Kept Keep(std::span<const std::uint8_t> bytes, const std::string& source) const;
    // The same for a saved game on disk, read as the game's files are.
    Kept Keep(const std::filesystem::path& saveFile) const;

    // The folder of a campaign's snapshots: the first by name of those whose
    // name matches the campaign file's ignoring the case of ASCII letters,
    // else a new one (not made here).
    std::filesystem::path CampaignFolder(std::string_view campaignFile) const;
    // The same, found or made (with the archive's folder) under the
    // archive's lock, so that keeps running at once in other threads or
    // programs agree on one folder. Raises GameError as Keep does.
    std::filesystem::path MakeCampaignFolder(std::string_view campaignFile) const;

    struct Listing {
        std::vector<std::filesystem::path> snapshots;  // by name
        std::vector<std::string> leftOut;  // "NAME: why", one for each entry that is no snapshot
    };
    // The snapshots kept of a campaign: every regular file ending in ".sav"
    // of each folder that names the campaign ignoring the case of ASCII
    // letters. Links, folders, pipes and other entries are left out and
    // named; the files of a keeping under way are passed over. An archive
    // without a folder keeps nothing.
    Listing Snapshots(std::string_view campaignFile) const;

private:
    static void ListFolder(const std::filesystem::path& folder, Listing& listing);

    std::filesystem::path root_;
};

}  // namespace rostermark
