/*
 * Turns the bytes of a saved game into a SavedGame and answers checked lookups in it.
 * ReadSavedGame fills an image of fixed size, zeros past the file's end, and DecodeSavedGame takes
 * it apart: first the fields at fixed offsets, then a tail whose blocks each start where the one
 * before ended. ReadSaveOfThisGame adds the tests that need the decoded result, namely whether the
 * file reached the tail's end and whether it names a campaign. The lookups raise GameError for a
 * number out of range instead of reading past an array.
 */
#include "gamedata/saved_game.hpp"

#include <algorithm>
#include <cstring>

#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/translation.hpp"

namespace rostermark {

Progress ProgressOf(const SavedGame& save) {
    // The first term is a long, so the whole sum is worked out as one.
    return {long{save.bvTally} + save.vTally + save.tvTally + save.lTally, save.campaignState.scenarioIndex(),
            save.currentTurn};
}

bool ReadsWhole(const GameFile& file) { return file.size() <= kMaxSaveFileSize; }

std::vector<std::uint8_t> SaveFileBytes(GameFile& file) {
    // Tested before the buffer is made, so an oversized file costs no memory.
    if (!ReadsWhole(file))
        throw GameError(file.name(),
                        Said{TrMark("not a saved game of this game ({size} bytes, far more than a saved game has)"),
                             {{"size", std::to_string(file.size())}}});
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size()));
    // Cuts the buffer to what was really read, should the file have become shorter than its size
    // says.
    bytes.resize(file.ReadAtMost(bytes));
    return bytes;
}

namespace L = save_layout;

std::string TCampaignState::campaignFile() const {
    return ByteView(raw, "campaign state").text(kCampaignFileAt, kCampaignFileSize);
}

bool TCampaignState::conditionFlags(int c) const {
    if (c < 1 || c > kLastCondition)
        throw GameError(Said{TrMark("campaign state"), {}},
                        Said{TrMark("condition {condition} is outside the condition flags (1 to {last})"),
                             {{"condition", std::to_string(c)}, {"last", std::to_string(kLastCondition)}}});
    // Conditions count from 1 and `c` is added as it is, so the byte at kConditionFlagsAt itself
    // is not read here. Any nonzero byte means set.
    return raw[kConditionFlagsAt + static_cast<std::size_t>(c)] != 0;
}

std::string TCampaignState::scenarioNames(std::size_t i) const {
    if (i >= kScenarioSlots)
        throw GameError(Said{TrMark("campaign state"), {}},
                        Said{TrMark("scenario index {index} is outside the 50 scenario names"),
                             {{"index", std::to_string(i)}}});
    return ByteView(raw, "campaign state").text(kScenarioNamesAt + kScenarioNameSize * i,
                                                 kScenarioNameSize);
}

std::uint8_t SavedGame::LeaderAbility(int v) const {
    if (v < 1 || v > static_cast<int>(kLeaderCount))
        throw GameError(source,
                        Said{TrMark("leader {leader} is outside the 60 leaders"), {{"leader", std::to_string(v)}}});
    // Leaders count from 1 and the array from 0: leader 1 is element 0, leader 60 element 59.
    return leaderAbility[static_cast<std::size_t>(v - 1)];
}

std::string_view SavedGame::Name(const NameList& list, std::size_t i) const {
    if (i >= kNameSlots)
        throw GameError(source, Said{TrMark("name index {index} is outside the {count} name slots"),
                                     {{"index", std::to_string(i)}, {"count", std::to_string(kNameSlots)}}});
    // An index within the slots but past the names the file held is no error and gives empty text:
    // in a list of 3 names, index 2 gives the last name and index 3 nothing.
    return i < list.size() ? list[i].text() : std::string_view();
}

std::string_view SavedGame::OwnName(const TUnitRecord& u) const {
    return Name(u.hasNameInList2() ? nameList2 : nameList1, u.nameIndex());
}

namespace {

// Reads name list `number` at `pos`, returning the position after it.
std::size_t ReadNameList(const ByteView& image, std::size_t pos, NameList& list,
                         std::size_t& count, const char* number) {
    // Stored before it is checked: after the error below, `count` holds the refused number while
    // the list is empty.
    count = image.u16(pos);
    list.clear();
    if (count > kNameSlots)
        throw GameError(AtOffset(image.name(), pos),
                        Said{TrMark("name list {list} holds {count} names, more than its {most} slots"),
                             {{"list", std::string(number)},
                              {"count", std::to_string(count)},
                              {"most", std::to_string(kNameSlots)}}});
    pos += 2;
    list.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        pos += 2;  // first u16 of the entry is not used
        // An entry at 100 with length byte 5 has that byte at 102 and its text at 104 to 108, so
        // the next entry starts at 109.
        std::size_t length = image.u8(pos);  // only the low byte of the u16 length counts
        auto text = image.at(pos + 2, length);
        TUnitName& slot = list[k];
        // Only the stored copy is cut to kNameCapacity. The position moves on by the full length,
        // or the next entry would be read from the middle of this name.
        slot.length = static_cast<std::uint8_t>(std::min(length, kNameCapacity));
        std::copy_n(text.begin(), slot.length, slot.chars.begin());
        pos += 2 + length;
    }
    return pos;
}

}  // namespace

void DecodeSavedGame(SavedGame& save) {
    const ByteView image(save.saveImage, save.source);

    save.bvTurnLimit = image.u8(L::kBvTurnLimitAt);
    save.vTurnLimit = image.u8(L::kVTurnLimitAt);
    save.tvTurnLimit = image.u8(L::kTvTurnLimitAt);
    save.playerSide = image.u8(L::kPlayerSideAt);
    // Turns count from 1 here too: turn 1 is read 2 bytes past kTurnPrestigeAt, and element 0 is
    // left as it was.
    for (int t = 1; t <= kLastPrestigeTurn; ++t)
        save.turnPrestige[static_cast<std::size_t>(t)] =
            image.u16(L::kTurnPrestigeAt + 2 * static_cast<std::size_t>(t));
    // Cell by cell and record by record, each copy of a size known here, so
    // that none is a call of its own.
    auto map = image.at(L::kMapAt, save.map.size() * 6);
    for (std::size_t i = 0; i < save.map.size(); ++i)
        std::memcpy(save.map[i].raw.data(), map.data() + 6 * i, 6);
    save.currentTurn = image.u16(L::kCurrentTurnAt);
    save.currentPrestige = image.u16(L::kCurrentPrestigeAt);
    save.prestigePercentage = image.i32(L::kPrestigePercentAt);
    for (std::size_t v = 0; v < kLeaderCount; ++v)
        save.leaderAbility[v] = image.u8(L::kLeadersAt + L::kLeaderSize * v + L::kLeaderAbilityAt);
    for (std::size_t i = 0; i < 8; ++i) {
        save.losses[i] = image.i32(L::kLossesAt + 4 * i);
        save.kills[i] = image.i32(L::kKillsAt + 4 * i);
    }
    save.bvTally = image.u16(L::kBvTallyAt);
    save.vTally = image.u16(L::kVTallyAt);
    save.tvTally = image.u16(L::kTvTallyAt);
    save.lTally = image.u16(L::kLTallyAt);

    // From here on nothing has a fixed offset. Each block's length depends on counts inside it, so
    // the blocks must be read in this order, each passing its end to the next.
    std::size_t pos = L::kTailAt;
    pos = ReadNameList(image, pos, save.nameList1, save.count1, "1");
    pos = ReadNameList(image, pos, save.nameList2, save.count2, "2");

    save.unitCount = image.u16(pos);
    // Emptied before the count is checked, so a refused count leaves no units of an earlier decode
    // behind.
    save.unitTable.clear();
    if (save.unitCount > kUnitSlots)
        throw GameError(AtOffset(image.name(), pos),
                        Said{TrMark("{count} units, more than the {most} the unit table holds"),
                             {{"count", std::to_string(save.unitCount)}, {"most", std::to_string(kUnitSlots)}}});
    pos += 2;
    auto units = image.at(pos, kUnitRecordSize * save.unitCount);
    save.unitTable.resize(save.unitCount);
    for (std::size_t k = 0; k < save.unitCount; ++k)
        std::memcpy(save.unitTable[k].raw.data(), units.data() + kUnitRecordSize * k, kUnitRecordSize);
    pos += kUnitRecordSize * save.unitCount;

    auto state = image.at(pos, kCampaignStateSize);
    std::copy(state.begin(), state.end(), save.campaignState.raw.begin());
    // The end of the last block decoded, which ReadSaveOfThisGame compares with the bytes the file
    // really had.
    save.tailEnd = pos + kCampaignStateSize;
}

void ReadSavedGame(GameFile& file, SavedGame& save) {
    save.source = file.name();
    save.saveImage.resize(kSaveImageSize);
    const std::size_t got = file.ReadAtMost(save.saveImage);
    // Needed even after the resize, which need not clear bytes already in the image; leftovers
    // would otherwise be decoded as part of a short file.
    std::memset(save.saveImage.data() + got, 0, save.saveImage.size() - got);  // zero past its end
    // Counts the bytes read into the image, so it is at most kSaveImageSize even for a longer
    // file.
    save.fileBytes = got;
    DecodeSavedGame(save);
}

void ReadSaveOfThisGame(GameFile& file, SavedGame& save) {
    // Decoding has to come first, as only it finds tailEnd. A file cut off before the tail can
    // still decode: zeros read as two empty name lists and no units, 2 bytes each, which puts the
    // campaign state at kTailAt + 6 and tailEnd well past the bytes read.
    ReadSavedGame(file, save);
    // Zeros stand in for what a cut-off file lacks: the report would be of a
    // game that was never saved.
    if (save.fileBytes < save.tailEnd)
        throw GameError(save.source, Said{TrMark("not a saved game of this game (too short: {size} bytes)"),
                                          {{"size", std::to_string(save.fileBytes)}}});
    // Every saved game of a campaign names its file; an empty or zeroed one
    // names none, and the name would be the SCENARIO folder itself.
    if (save.campaignState.campaignFile().empty())
        throw GameError(save.source, Said{TrMark("not a saved game of this game (no campaign file named in it)"), {}});
}

}  // namespace rostermark
