#pragma once
// The saved game: a fixed head read by offset, then a length-prefixed tail of
// two name lists, the unit records and the campaign state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bytes.hpp"

namespace rostermark {

inline constexpr std::size_t kSaveImageSize = 100000;
inline constexpr std::size_t kNameSlots = 10001;
inline constexpr std::size_t kNameCapacity = 20;
inline constexpr std::size_t kUnitSlots = 1000;
inline constexpr std::size_t kUnitRecordSize = 65;
inline constexpr std::size_t kCampaignStateSize = 10649;
inline constexpr std::size_t kMapRows = 40;
inline constexpr std::size_t kMapColumns = 45;
inline constexpr std::size_t kLeaderCount = 60;
inline constexpr int kLastPrestigeTurn = 185;
inline constexpr std::size_t kScenarioSlots = 50;
inline constexpr int kLastCondition = 621;

// Head layout, offsets from the start of the file.
namespace save_layout {
inline constexpr std::size_t kTurnLimitsAt = 292;    // 22-byte block
inline constexpr std::size_t kBvTurnLimitAt = 292 + 14;
inline constexpr std::size_t kVTurnLimitAt = 292 + 15;
inline constexpr std::size_t kTvTurnLimitAt = 292 + 16;
inline constexpr std::size_t kSidePrestigeAt = 314;  // 388-byte block
inline constexpr std::size_t kPlayerSideAt = 314 + 16;
inline constexpr std::size_t kTurnPrestigeAt = 329;  // u16 of turn t at 329 + 2t, t = 1..185
inline constexpr std::size_t kMapAt = 702;           // 40 rows x 45 cells x 6 bytes
inline constexpr std::size_t kGameStateAt = 11642;   // 42-byte block
inline constexpr std::size_t kCurrentTurnAt = 11642 + 6;
inline constexpr std::size_t kCurrentPrestigeAt = 11642 + 18;
inline constexpr std::size_t kPrestigePercentAt = 11642 + 26;
inline constexpr std::size_t kLeadersAt = 11728;     // 60 x 12 bytes
inline constexpr std::size_t kLeaderSize = 12;
inline constexpr std::size_t kLeaderAbilityAt = 10;  // within a leader record
inline constexpr std::size_t kLossesAt = 12540;      // 8 x i32
inline constexpr std::size_t kKillsAt = 12572;       // 8 x i32
inline constexpr std::size_t kBvTallyAt = 12604;
inline constexpr std::size_t kVTallyAt = 12606;
inline constexpr std::size_t kTvTallyAt = 12608;
inline constexpr std::size_t kLTallyAt = 12610;
inline constexpr std::size_t kTailAt = 23304;
}  // namespace save_layout

// One 6-byte map cell.
struct TMapCell {
    std::array<std::uint8_t, 6> raw{};

    // Bits 5 to 7 of byte 0: the cell counts when this is above 1.
    int weight() const { return raw[0] >> 5; }
    // Bits 0 to 3 of byte 1: above 1 doubles the cell's share.
    int doubling() const { return raw[1] & 0x0F; }
    bool victoryForSide0() const { return (raw[2] & 0x0E) != 0; }
    bool victoryForSide1() const { return (raw[2] & 0x70) != 0; }
};

// A name-list slot: at most 20 characters.
struct TUnitName {
    std::uint8_t length = 0;
    std::array<char, kNameCapacity> chars{};

    std::string_view text() const { return {chars.data(), length}; }
};

// A name list of the saved game, as long as the list it holds (slots past its
// end read as empty names).
using NameList = std::vector<TUnitName>;

// One 65-byte unit record, kept whole.
struct TUnitRecord {
    static constexpr std::size_t kStatusAt = 0;       // u8
    static constexpr std::size_t kFlagsAt = 1;        // u8
    static constexpr std::size_t kNameIndexAt = 8;    // u16
    static constexpr std::size_t kEquipIdAt = 18;     // u16
    static constexpr std::size_t kTransportIdAt = 20; // u16, 0: none
    static constexpr std::size_t kExperienceAt = 26;  // u16
    static constexpr std::size_t kLeaderAt = 30;      // u8, 0: none, else 1 to 60
    static constexpr std::size_t kBarsAt = 32;        // u8
    static constexpr std::size_t kExcludeMarkAt = 34; // u8, not 0: left out
    static constexpr std::size_t kStrengthAt = 38;    // u8, 10 is normal
    static constexpr std::size_t kKillsAt = 54;       // 8 x u8

    static constexpr std::uint8_t kLeftOutStatus = 0x04;  // in `status`
    static constexpr std::uint8_t kNameInList2 = 0x02;    // in `flags`; wins over list 1
    static constexpr std::uint8_t kNameInList1 = 0x04;
    static constexpr std::uint8_t kMarked = 0x10;         // original core or prototype

    std::array<std::uint8_t, kUnitRecordSize> raw{};

    std::uint8_t status() const { return raw[kStatusAt]; }
    std::uint8_t flags() const { return raw[kFlagsAt]; }
    std::uint16_t nameIndex() const { return LoadLE16(&raw[kNameIndexAt]); }
    std::uint16_t equipId() const { return LoadLE16(&raw[kEquipIdAt]); }
    std::uint16_t transportId() const { return LoadLE16(&raw[kTransportIdAt]); }
    std::uint16_t experience() const { return LoadLE16(&raw[kExperienceAt]); }
    std::uint8_t leader() const { return raw[kLeaderAt]; }
    std::uint8_t bars() const { return raw[kBarsAt]; }
    std::uint8_t excludeMark() const { return raw[kExcludeMarkAt]; }
    std::uint8_t strength() const { return raw[kStrengthAt]; }
    std::uint8_t kills(std::size_t i) const { return raw[kKillsAt + (i & 7)]; }

    // Not in the report: status bit 0x04 or an exclusion mark.
    bool isLeftOut() const { return (status() & kLeftOutStatus) != 0 || excludeMark() != 0; }
    // Shown with "* " or "*** " and left out of the army value.
    bool isMarked() const { return (flags() & kMarked) != 0; }
    bool hasNameInList2() const { return (flags() & kNameInList2) != 0; }
    bool hasNameInList1() const { return (flags() & kNameInList1) != 0; }
    // A name of its own, in one of the two name lists.
    bool hasOwnName() const { return hasNameInList2() || hasNameInList1(); }
    // The eight kill counters added up.
    int killSum() const {
        int k = 0;
        for (std::size_t i = 0; i < 8; ++i) k += kills(i);
        return k;
    }

    bool operator==(const TUnitRecord&) const = default;
};

// The campaign state at the end of the tail, kept whole.
struct TCampaignState {
    static constexpr std::size_t kCampaignFileAt = 2;
    static constexpr std::size_t kCampaignFileSize = 21;
    static constexpr std::size_t kConditionFlagsAt = 27;  // byte 27 + c holds condition c
    static constexpr std::size_t kScenarioNamesAt = 649;  // 50 x 200 characters
    static constexpr std::size_t kScenarioNameSize = 200;

    std::array<std::uint8_t, kCampaignStateSize> raw{};

    std::uint16_t scenarioIndex() const { return LoadLE16(&raw[0]); }
    std::string campaignFile() const;
    // Condition c (1 to 621) is met. Raises GameError outside that range.
    bool conditionFlags(int c) const;
    // Text of scenario i (0 to 49). Raises GameError outside that range.
    std::string scenarioNames(std::size_t i) const;
};

// Bytes that a resize leaves as they come, for a buffer that a read fills at
// once: zeroing it first would only touch its memory twice.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// The image of a saved game as read.
using SaveImage = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

// The decoded saved game. Large: keep it on the heap.
struct SavedGame {
    // The first 100000 bytes of the file, zero past a shorter file's end, as
    // ReadSavedGame reads them; LoadGame drops it once decoded (nothing after
    // needs it). Empty until read.
    SaveImage saveImage;

    std::uint8_t bvTurnLimit = 0, vTurnLimit = 0, tvTurnLimit = 0;
    std::uint8_t playerSide = 0;
    std::array<std::uint16_t, kLastPrestigeTurn + 1> turnPrestige{};  // [t], t = 1..185
    std::array<TMapCell, kMapRows * kMapColumns> map{};
    std::uint16_t currentTurn = 0;
    std::uint16_t currentPrestige = 0;
    std::int32_t prestigePercentage = 0;
    std::array<std::uint8_t, kLeaderCount> leaderAbility{};  // [v - 1] for leader v
    std::array<std::int32_t, 8> losses{};                    // AD, AT, ATY, INF, REC, TK, FTR, TB
    std::array<std::int32_t, 8> kills{};
    std::uint16_t bvTally = 0, vTally = 0, tvTally = 0, lTally = 0;

    NameList nameList1, nameList2;          // count1 and count2 names
    std::size_t count1 = 0, count2 = 0;
    std::vector<TUnitRecord> unitTable;     // unitCount records
    std::size_t unitCount = 0;  // U
    TCampaignState campaignState{};

    std::string source;  // file name, for details
    // Bytes of the file in saveImage (at most its size), and where the
    // decoded tail ends in it: a file shorter than that was cut off, and the
    // zeros past its end decoded in place of what it lacked.
    std::size_t fileBytes = kSaveImageSize;
    std::size_t tailEnd = 0;

    // Ability number of leader v (1 to 60); raises GameError outside that range.
    std::uint8_t LeaderAbility(int v) const;
    // Name slot i of a list (empty past the list's end); raises GameError
    // above 10000. Names are views into the list, valid as long as it.
    std::string_view Name(const NameList& list, std::size_t i) const;
    // The unit's own name from the list its flags choose; raises GameError for
    // a slot outside the list. REQUIRES: u.hasOwnName().
    std::string_view OwnName(const TUnitRecord& u) const;
};

class GameFile;

// How far a saved game has come in its campaign: scenarios finished (the four
// tallies added up), then the turn; and which scenario it is in, which tells
// two points of one scenario from the first turns of the next.
struct Progress {
    long finished = 0;
    std::size_t scenarioIndex = 0;
    int turn = 0;

    // Further on: more scenarios finished, or as many and a later turn. The
    // scenario's index takes no part: it says where, not how far.
    bool operator<(const Progress& other) const {
        return finished != other.finished ? finished < other.finished : turn < other.turn;
    }
    // In the same scenario: as many finished, in the scenario of that index.
    bool SameScenario(const Progress& other) const {
        return finished == other.finished && scenarioIndex == other.scenarioIndex;
    }
};
Progress ProgressOf(const SavedGame& save);

// The largest saved game read whole: far above any the game writes.
inline constexpr std::uint64_t kMaxSaveFileSize = std::uint64_t{16} << 20;

// True when the file is small enough for SaveFileBytes.
bool ReadsWhole(const GameFile& file);
// The file's bytes from where it stands, read whole. Raises GameError naming
// the file when it is larger than kMaxSaveFileSize, unread.
std::vector<std::uint8_t> SaveFileBytes(GameFile& file);

// Reads up to 100000 bytes of the file (on disk or in memory) into saveImage
// (a shorter file leaves the rest zero) and decodes it. Raises GameError when
// the file cannot be read, when the tail runs past the image, or when it holds
// more names or units than the tables have slots.
void ReadSavedGame(GameFile& file, SavedGame& save);

// ReadSavedGame, and what makes a file a saved game of this game: it holds
// the whole campaign state, and that names a campaign file. Raises GameError
// "not a saved game of this game (...)" for a file that does not.
void ReadSaveOfThisGame(GameFile& file, SavedGame& save);

// Decodes an image already in save.saveImage (kSaveImageSize bytes).
void DecodeSavedGame(SavedGame& save);

}  // namespace rostermark
