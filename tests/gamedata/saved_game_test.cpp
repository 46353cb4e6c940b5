// The saved game: the fixed head, the tail of names, units and campaign state,
// and the image's limits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/saved_game.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::ThrowsMessage;
using writer::Bytes;
using writer::NameEntry;
using writer::SaveSpec;

// Offset of the saved game's variable part, behind the fixed head. The overflow cases below spell
// it out in their messages: 0x5b08, or 23304. From there on positions depend on the counts and
// lengths read so far.
constexpr std::size_t kTail = save_layout::kTailAt;

// Name entries taking exactly `bytes` bytes of the tail (4 + length each).
std::vector<NameEntry> NamesFilling(std::size_t bytes) {
    // The argument must be 0 or at least 4: an entry has 4 bytes before its text, so for 1 to 3
    // bytes the subtraction below would wrap around.
    std::vector<NameEntry> names;
    while (bytes > 0) {
        // 255 is the longest text, since only the low byte of a length counts. A full entry takes
        // 259 bytes, so with 260 to 262 left it would strand 1 to 3 bytes, too few for another
        // entry; a text of 200 is taken instead. 261 bytes give an entry of 204, then one of 57
        // with 53 characters. 263 still take a full entry, since the 4 left make an empty name.
        std::size_t length = bytes > 262 ? 255 : bytes <= 259 ? bytes - 4 : 200;
        names.push_back({std::string(length, 'n')});
        bytes -= 4 + length;
    }
    return names;
}

// Sends bytes through a real file, so that opening, sizes and the file name in messages are tested
// along with the decoding. save_ lives as long as the test: a second Read decodes into the same
// object, which the short and the overlong file below rely on.
class SavedGameTest : public testing::Test {
protected:
    // The name is the same on each call, so a later write takes the place of the earlier one. The
    // error cases look for this name in the message.
    fs::path Write(const Bytes& bytes) {
        writer::WriteFile(dir_ / "GAME1.SAV", bytes);
        return dir_ / "GAME1.SAV";
    }
    void ReadFile(const fs::path& path) {
        BinaryGameFile file(path);
        ReadSavedGame(file, *save_);
    }
    void Read(const Bytes& bytes) { ReadFile(Write(bytes)); }
    // Writes the file at once but reads it only when the returned callable is run, which is where
    // ThrowsMessage catches the error. The path is captured by value because the local is gone by
    // then. As the file name is shared, run one callable before making the next.
    auto ReadingFails(const Bytes& bytes) {
        const fs::path path = Write(bytes);
        return [this, path] { ReadFile(path); };
    }

    test::TempDir dir_;
    std::unique_ptr<SavedGame> save_ = std::make_unique<SavedGame>();
};

// Head fields, each poked at its offset into an otherwise empty saved game.
struct HeadCase {
    const char* label;
    // Counted from the start of the file, not of a record or of the tail.
    std::size_t offset;
    Bytes bytes;
    // The wide signed result holds unsigned fields such as 65535 and signed ones such as -2 alike,
    // so a field read with the wrong signedness shows as a different value.
    std::function<std::int64_t(const SavedGame&)> field;
    std::int64_t value;
};

// GoogleTest finds this by the argument's type, so it must stay in the type's namespace. Without
// it a failing case is reported as a dump of the struct's bytes.
void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.label; }

class HeadFieldTest : public SavedGameTest, public testing::WithParamInterface<HeadCase> {};

// The copy does not grow the file, so offset and bytes together must lie within an empty saved
// game.
TEST_P(HeadFieldTest, ReadAtItsOffset) {
    Bytes file = writer::SaveGameBytes({});
    std::copy(GetParam().bytes.begin(), GetParam().bytes.end(), file.begin() + GetParam().offset);
    Read(file);
    EXPECT_EQ(GetParam().field(*save_), GetParam().value);
}

// First and last elements pin both the start and the stride of an array. Prestige of turn n is at
// 329 + 2n: turn 1 at 331, turn 185 at 699. Map cells take 6 bytes from 702 with 45 to a row, so
// row 1 column 0 is cell 45 at 702 + 270 = 972. Leader n is at 11726 + 12n: 11738 for 1, 12446 for
// 60. Values with unequal bytes, such as 0x1234 stored as 34 12, show the byte order.
INSTANTIATE_TEST_SUITE_P(
    Fields, HeadFieldTest,
    testing::Values(
        HeadCase{"BV turn limit", 306, {0xB1}, [](auto& s) { return s.bvTurnLimit; }, 0xB1},
        HeadCase{"V turn limit", 307, {0xB2}, [](auto& s) { return s.vTurnLimit; }, 0xB2},
        HeadCase{"TV turn limit", 308, {0xB3}, [](auto& s) { return s.tvTurnLimit; }, 0xB3},
        HeadCase{"player side", 330, {1}, [](auto& s) { return s.playerSide; }, 1},
        HeadCase{"prestige of turn 1", 331, {0x34, 0x12},
                 [](auto& s) { return s.turnPrestige[1]; }, 0x1234},
        HeadCase{"prestige of turn 185", 699, {0xCD, 0xAB},
                 [](auto& s) { return s.turnPrestige[185]; }, 0xABCD},
        HeadCase{"first map cell, weight", 702, {0xE0},
                 [](auto& s) { return s.map[0].weight(); }, 7},
        HeadCase{"row 0 column 1, doubling", 709, {0x0F},
                 [](auto& s) { return s.map[1].doubling(); }, 15},
        HeadCase{"row 1 column 0, victory for side 0", 972 + 2, {0x02},
                 [](auto& s) { return s.map[45].victoryForSide0(); }, 1},
        HeadCase{"last map cell, victory for side 1", 702 + 1799 * 6 + 2, {0x40},
                 [](auto& s) { return s.map[1799].victoryForSide1(); }, 1},
        HeadCase{"current turn", 11648, {0x0C, 0x01}, [](auto& s) { return s.currentTurn; }, 268},
        HeadCase{"current prestige", 11660, {0xFF, 0xFF},
                 [](auto& s) { return s.currentPrestige; }, 65535},
        HeadCase{"prestige percentage is signed", 11668, {0xFE, 0xFF, 0xFF, 0xFF},
                 [](auto& s) { return s.prestigePercentage; }, -2},
        HeadCase{"ability of leader 1", 11738, {7}, [](auto& s) { return s.LeaderAbility(1); }, 7},
        HeadCase{"ability of leader 60", 12446, {9},
                 [](auto& s) { return s.LeaderAbility(60); }, 9},
        HeadCase{"AD losses", 12540, {1, 2, 3, 4}, [](auto& s) { return s.losses[0]; }, 0x04030201},
        HeadCase{"TB losses", 12568, {0xFF, 0xFF, 0xFF, 0xFF}, [](auto& s) { return s.losses[7]; }, -1},
        HeadCase{"AD kills", 12572, {5}, [](auto& s) { return s.kills[0]; }, 5},
        HeadCase{"TB kills", 12600, {0, 1}, [](auto& s) { return s.kills[7]; }, 256},
        HeadCase{"BV tally", 12604, {3}, [](auto& s) { return s.bvTally; }, 3},
        HeadCase{"V tally", 12606, {4}, [](auto& s) { return s.vTally; }, 4},
        HeadCase{"TV tally", 12608, {5}, [](auto& s) { return s.tvTally; }, 5},
        HeadCase{"L tally", 12610, {0, 6}, [](auto& s) { return s.lTally; }, 0x600}));

TEST_F(SavedGameTest, DecodesNamesUnitsAndCampaignState) {
    // Every unit field gets a value of its own where it can, so that two swapped fields would
    // show. 299 and 10000 do not fit in one byte and so prove that experience and equipId are read
    // as wider numbers.
    SaveSpec layout;
    layout.names1 = {{"Wittmann"},
                   {""},                                   // length 0
                   {"ABCDE", 261},                         // only the low byte counts: 5
                   {"", 256},                              // low byte 0
                   {"Abcdefghijklmnopqrstuvwxy"},          // 25 characters, 20 kept
                   {"Last"}};
    layout.names2 = {{"Carius"}};
    // Designated initializers must follow the order in which the struct declares its members; the
    // second unit leaves all but one at their defaults.
    layout.units = {{.status = 0x04, .flags = 0x12, .nameIndex = 1, .equipId = 7, .transportId = 9,
                   .experience = 299, .leader = 60, .bars = 5, .excludeMark = 1, .strength = 15,
                   .kills = {1, 2, 3, 4, 5, 6, 7, 8}, .filler = 0xAB},
                  {.equipId = 10000}};
    layout.scenarioIndex = 3;
    layout.campaignFile = "CAMP.CAM";
    Read(writer::SaveGameBytes(layout));

    // Asserted, not expected: the entries checked next mean nothing if the count is wrong.
    ASSERT_EQ(save_->count1, 6u);
    EXPECT_EQ(save_->Name(save_->nameList1, 0), "Wittmann");
    EXPECT_EQ(save_->Name(save_->nameList1, 1), "");
    EXPECT_EQ(save_->Name(save_->nameList1, 2), "ABCDE");
    EXPECT_EQ(save_->Name(save_->nameList1, 3), "");
    EXPECT_EQ(save_->Name(save_->nameList1, 4), "Abcdefghijklmnopqrst");
    EXPECT_EQ(save_->Name(save_->nameList1, 5), "Last");  // read after the full 25
    ASSERT_EQ(save_->count2, 1u);
    EXPECT_EQ(save_->Name(save_->nameList2, 0), "Carius");

    ASSERT_EQ(save_->unitCount, 2u);
    const TUnitRecord& unit = save_->unitTable[0];
    EXPECT_EQ(unit.status(), 0x04);
    EXPECT_EQ(unit.flags(), 0x12);
    EXPECT_EQ(unit.nameIndex(), 1);
    EXPECT_EQ(unit.equipId(), 7);
    EXPECT_EQ(unit.transportId(), 9);
    EXPECT_EQ(unit.experience(), 299);
    EXPECT_EQ(unit.leader(), 60);
    EXPECT_EQ(unit.bars(), 5);
    EXPECT_EQ(unit.excludeMark(), 1);
    EXPECT_EQ(unit.strength(), 15);
    // Eight different numbers, so that a wrong start or order of the kill counters cannot pass.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(unit.kills(i), i + 1);
    EXPECT_EQ(unit.raw[64], 0xAB);  // bytes not interpreted are kept
    // The second record is found only if the first took exactly 65 bytes.
    EXPECT_EQ(save_->unitTable[1].equipId(), 10000);

    EXPECT_EQ(save_->campaignState.scenarioIndex(), 3);
    EXPECT_EQ(save_->campaignState.campaignFile(), "CAMP.CAM");
}

// Tails built byte by byte, so that the positions do not depend on the writer.
TEST_F(SavedGameTest, NoNamesPutTheUnitCountFourBytesIntoTheTail) {
    // With no names the tail is three 16-bit counts (names 1, names 2, units), 6 bytes in all,
    // then the 65-byte unit records, then the campaign state. The zeros of the buffer serve as the
    // two name counts.
    Bytes file(kTail + 6 + 65 + kCampaignStateSize, 0);
    writer::PutLE16(file, kTail + 4, 1);            // U
    writer::PutLE16(file, kTail + 6 + 18, 321);     // the unit's equipId
    writer::PutLE16(file, kTail + 6 + 65, 12);      // scenarioIndex
    Read(file);
    EXPECT_EQ(save_->count1, 0u);
    EXPECT_EQ(save_->count2, 0u);
    ASSERT_EQ(save_->unitCount, 1u);
    EXPECT_EQ(save_->unitTable[0].equipId(), 321);
    EXPECT_EQ(save_->campaignState.scenarioIndex(), 12);
}

TEST_F(SavedGameTest, NoUnitsPutTheCampaignStateRightAfterTheCount) {
    // All three counts stay zero, so the state begins at kTail + 6, its index in the first two
    // bytes and the file name behind it.
    Bytes file(kTail + 6 + kCampaignStateSize, 0);
    writer::PutLE16(file, kTail + 6, 42);
    writer::PutText(file, kTail + 6 + 2, "C.CAM");
    Read(file);
    EXPECT_EQ(save_->unitCount, 0u);
    EXPECT_EQ(save_->campaignState.scenarioIndex(), 42);
    EXPECT_EQ(save_->campaignState.campaignFile(), "C.CAM");
}

TEST_F(SavedGameTest, NameEntriesAdvanceByFourPlusTheirLength) {
    // The 100 bytes are more than the 23 that counts and names take here; the state begins right
    // after those 23, and the rest of the buffer stays zero.
    Bytes file(kTail + 100 + kCampaignStateSize, 0);
    std::size_t at = kTail;
    writer::PutLE16(file, at, 2);                    // count1
    // Were this number taken for the length, the reader would skip 255 bytes and miss all that
    // follows.
    writer::PutLE16(file, at + 2, 0xFFFF);           // first u16 of an entry: not used
    writer::PutLE16(file, at + 4, 0);                // an empty name
    writer::PutLE16(file, at + 8, 0x0203);           // length 3 (low byte)
    writer::PutText(file, at + 10, "Abc");
    // Past the count, the empty entry of 4 bytes and the entry of 4 + 3: the second count is at 13
    // within the tail.
    at += 2 + 4 + 7;
    writer::PutLE16(file, at, 1);                    // count2
    writer::PutLE16(file, at + 4, 2);
    writer::PutText(file, at + 6, "Xy");
    // Past the second count and an entry of 4 + 2, to 21 within the tail. The unit count there is
    // left zero, which puts the state at 23.
    at += 2 + 6;
    writer::PutLE16(file, at + 2, 77);               // U = 0, then scenarioIndex
    Read(file);
    EXPECT_EQ(save_->Name(save_->nameList1, 0), "");
    EXPECT_EQ(save_->Name(save_->nameList1, 1), "Abc");
    EXPECT_EQ(save_->Name(save_->nameList2, 0), "Xy");
    EXPECT_EQ(save_->campaignState.scenarioIndex(), 77);
}

TEST_F(SavedGameTest, TakesAFullNameList) {
    // Only one list is filled, because two would not fit: 10001 empty entries take 40004 bytes,
    // and two such lists with the rest of the file would pass the 100000 bytes of the image.
    SaveSpec layout;
    layout.names2.resize(kNameSlots);
    layout.names2.back() = {"Final"};
    Read(writer::SaveGameBytes(layout));
    EXPECT_EQ(save_->count2, kNameSlots);
    // 10000 is the last of the 10001 slots, which count from 0.
    EXPECT_EQ(save_->Name(save_->nameList2, 10000), "Final");
}

TEST_F(SavedGameTest, TakesAFullUnitTable) {
    SaveSpec layout;
    // 1000 records take 65000 bytes and end, with head, counts and campaign state, at 98959, still
    // inside the image. The index read behind them shows that the whole table was stepped over.
    layout.units.resize(kUnitSlots);
    layout.units.back().equipId = 999;
    layout.scenarioIndex = 8;
    Read(writer::SaveGameBytes(layout));
    EXPECT_EQ(save_->unitCount, kUnitSlots);
    EXPECT_EQ(save_->unitTable[999].equipId(), 999);
    EXPECT_EQ(save_->campaignState.scenarioIndex(), 8);
}

struct OverflowCase {
    const char* label;
    // 0 is the first name count, 2 the second and 4 the unit count; these places hold only while
    // both lists are empty.
    std::size_t countAt;  // within the tail of an empty saved game
    std::uint16_t count;
    std::string detail;
};

void PrintTo(const OverflowCase& c, std::ostream* os) { *os << c.label; }

class TableOverflowTest : public SavedGameTest, public testing::WithParamInterface<OverflowCase> {};

// The counts just over the limit would still fit the image with their zero entries: 1001 units end
// at 88375 and the state behind them at 99024. So the refusal must come from the limit of the
// table, not from the end of the image. The offset in the message is that of the count itself,
// such as 0x5b08 + 4 = 0x5b0c for the units.
TEST_P(TableOverflowTest, Refused) {
    Bytes file = writer::SaveGameBytes({});
    writer::PutLE16(file, kTail + GetParam().countAt, GetParam().count);
    EXPECT_THAT(ReadingFails(file), ThrowsMessage<GameError>(AllOf(
                                        HasSubstr("GAME1.SAV @"), HasSubstr(GetParam().detail))));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TableOverflowTest,
    testing::Values(OverflowCase{"names 1", 0, 10002, "@0x5b08: name list 1 holds 10002 names"},
                    OverflowCase{"names 2", 2, 10002, "@0x5b0a: name list 2 holds 10002 names"},
                    OverflowCase{"units", 4, 1001, "@0x5b0c: 1001 units, more than the 1000"},
                    OverflowCase{"units at most", 4, 0xFFFF, "65535 units"}));

// Tails that end at, or run past, the 100000-byte image.
constexpr std::size_t kEmptyTailEnd = kTail + 6 + kCampaignStateSize;

TEST_F(SavedGameTest, TailMayEndAtTheLastByteOfTheImage) {
    SaveSpec layout;
    // An empty saved game ends at 33959, which leaves 66041 bytes for names: 254 entries of 259
    // bytes and one of 255.
    layout.names1 = NamesFilling(kSaveImageSize - kEmptyTailEnd);
    layout.scenarioNames[49] = std::string(200, 'z');  // the state's last byte
    Bytes file = writer::SaveGameBytes(layout);
    // Guards the arithmetic above: with any other size the test would not touch the image's last
    // byte.
    ASSERT_EQ(file.size(), kSaveImageSize);
    Read(file);
    EXPECT_EQ(save_->campaignState.scenarioNames(49), std::string(200, 'z'));

    // A longer file decodes the same: nothing past the image is read.
    const auto exact = std::make_unique<SavedGame>(*save_);
    // The copy must be taken before this second read, which overwrites *save_. The added bytes are
    // not zero, so that any of them reaching the image would make it differ.
    file.insert(file.end(), 5000, 0xEE);
    Read(file);
    EXPECT_EQ(save_->saveImage, exact->saveImage);
    EXPECT_EQ(save_->count1, exact->count1);
    EXPECT_EQ(save_->campaignState.raw, exact->campaignState.raw);
}

struct PastImageCase {
    const char* label;
    // Bytes of name entries in the first list, the count before them not included.
    std::size_t namesBytes;
    std::size_t units;
};

void PrintTo(const PastImageCase& c, std::ostream* os) { *os << c.label; }

class TailPastImageTest : public SavedGameTest, public testing::WithParamInterface<PastImageCase> {};

// Each case stays within the limits of the tables, so that only the end of the image can refuse
// it.
TEST_P(TailPastImageTest, Refused) {
    SaveSpec layout;
    layout.names1 = NamesFilling(GetParam().namesBytes);
    layout.units.resize(GetParam().units);
    EXPECT_THAT(ReadingFails(writer::SaveGameBytes(layout)),
                ThrowsMessage<GameError>(AllOf(HasSubstr("GAME1.SAV @"),
                                               HasSubstr("runs past the 100000-byte image"))));
}

// The first case pushes the state one byte past the end. In the second, 64 units end exactly at
// byte 100000 and the 65th begins there. In the third the names alone would fill the tail, but the
// 2 bytes of their count come first, so the last name ends 2 bytes too far.
INSTANTIATE_TEST_SUITE_P(
    Tails, TailPastImageTest,
    testing::Values(PastImageCase{"state by one byte", kSaveImageSize - kEmptyTailEnd + 1, 0},
                    PastImageCase{"units", kSaveImageSize - kTail - 6 - 64 * 65, 65},
                    PastImageCase{"a name", kSaveImageSize - kTail, 0}));

TEST_F(SavedGameTest, ShortFileReadsZerosPastItsEnd) {
    SaveSpec layout;
    layout.units = {{.equipId = 5}};
    layout.scenarioIndex = 3;
    layout.campaignFile = "CAMPAIGN.CAM";
    Bytes file = writer::SaveGameBytes(layout);
    Read(file);  // a full read first: the short one must not keep its bytes
    ASSERT_EQ(save_->campaignState.campaignFile(), "CAMPAIGN.CAM");

    const std::size_t stateAt = kTail + 6 + 65;
    // Cuts the file in the middle of the campaign file's name. Bytes left from the first read
    // would complete it to CAMPAIGN.CAM again; with zeros behind the cut it ends at CAM.
    file.resize(stateAt + 2 + 3);  // scenarioIndex and "CAM"
    Read(file);
    EXPECT_EQ(save_->unitCount, 1u);
    EXPECT_EQ(save_->campaignState.scenarioIndex(), 3);
    EXPECT_EQ(save_->campaignState.campaignFile(), "CAM");
    EXPECT_TRUE(std::all_of(save_->saveImage.begin() + static_cast<std::ptrdiff_t>(file.size()),
                            save_->saveImage.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(SavedGameTest, EmptyFileDecodesAsAllZero) {
    // An empty file is no error. All counts read as zero, so the campaign state is taken from
    // zeros as well.
    Read({});
    EXPECT_EQ(save_->count1, 0u);
    EXPECT_EQ(save_->unitCount, 0u);
    EXPECT_EQ(save_->currentTurn, 0);
    EXPECT_EQ(save_->campaignState.campaignFile(), "");
}

TEST_F(SavedGameTest, MissingFileRaisesNamingIt) {
    // Nothing is written under this name, so the test calls ReadFile directly; Write would create
    // the file.
    const fs::path path = dir_ / "GAME9.SAV";
    EXPECT_THAT([&] { ReadFile(path); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(path)), HasSubstr("cannot open"))));
}

// A saved game read whole, as the history, the archive and a report kept
// for its window read it: up to the bound every byte, past it nothing.
TEST(SaveFileBytes, ReadsUpToTheBoundAndRefusesPastItUnread) {
    test::TempDir dir;
    const fs::path path = dir / "GAME1.SAV";
    // The length is given because the text holds a NUL, at which a plain C string would end. It
    // also shows that the bytes are not handled as text.
    writer::WriteFile(path, std::string("SAVE\0BYTES", 10));
    BinaryGameFile some(path);
    EXPECT_TRUE(ReadsWhole(some));
    EXPECT_EQ(SaveFileBytes(some), (std::vector<std::uint8_t>{'S', 'A', 'V', 'E', 0, 'B', 'Y', 'T', 'E', 'S'}));

    // The bound itself, 16777216 bytes, is still accepted. Growing the file keeps its ten bytes,
    // which are checked again at 4 and 9 below.
    fs::resize_file(path, kMaxSaveFileSize);  // sparse: zeros after the ten bytes
    BinaryGameFile atBound(path);
    EXPECT_TRUE(ReadsWhole(atBound));
    const std::vector<std::uint8_t> whole = SaveFileBytes(atBound);
    ASSERT_EQ(whole.size(), kMaxSaveFileSize);
    EXPECT_EQ(whole[4], 0);
    EXPECT_EQ(whole[9], 'S');
    EXPECT_EQ(whole.back(), 0);

    fs::resize_file(path, kMaxSaveFileSize + 1);
    BinaryGameFile past(path);
    EXPECT_FALSE(ReadsWhole(past));
    EXPECT_THAT([&] { SaveFileBytes(past); },
                ThrowsMessage<GameError>(PathText(path) + ": not a saved game of this game (16777217 bytes, far "
                                                          "more than a saved game has)"));
    // The position has not moved, so the size was judged before a single byte was read.
    EXPECT_EQ(past.position(), 0u);
}

// How far a saved game has come: the scenario's index says where, never how
// far; two points are of one scenario only with as many finished as well.
struct ProgressCase {
    const char* name;
    // The three numbers are scenarios finished, scenario index and turn, in this order.
    Progress a, b;
    bool aBeforeB, sameScenario;
};

class ProgressTest : public testing::TestWithParam<ProgressCase> {};

// Two points may be in neither order, as two of the same turn are, but not in both. SameScenario
// is asked from either side because its answer must not depend on which save comes first.
TEST_P(ProgressTest, OrdersByScenariosFinishedThenTurn) {
    const ProgressCase& c = GetParam();
    EXPECT_EQ(c.a < c.b, c.aBeforeB);
    EXPECT_FALSE(c.aBeforeB && c.b < c.a);
    EXPECT_EQ(c.a.SameScenario(c.b), c.sameScenario);
    EXPECT_EQ(c.b.SameScenario(c.a), c.sameScenario);
}

// OtherScenarioLaterTurn shows that the index takes no part in the order: {2, 7, 3} comes before
// {2, 5, 9} by its turn, though 7 is more than 5. In SameIndexAfterALoop the index 4 comes back
// with 4 finished instead of 1, so it is later, even at a smaller turn, and not the same scenario.
INSTANTIATE_TEST_SUITE_P(
    Progresses, ProgressTest,
    testing::Values(ProgressCase{"LaterTurn", {2, 5, 3}, {2, 5, 9}, true, true},
                    ProgressCase{"SameTurn", {2, 5, 9}, {2, 5, 9}, false, true},
                    ProgressCase{"MoreFinishedAtAnEarlierTurn", {2, 5, 9}, {3, 6, 1}, true, false},
                    ProgressCase{"OtherScenarioSameFinished", {2, 7, 9}, {2, 5, 3}, false, false},
                    ProgressCase{"OtherScenarioLaterTurn", {2, 7, 3}, {2, 5, 9}, true, false},
                    ProgressCase{"SameIndexAfterALoop", {1, 4, 9}, {4, 4, 2}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressOfSavedGame, AddsTheFourTalliesAndTakesTheCampaignStatesScenario) {
    SaveSpec layout;
    layout.scenarioIndex = 12;
    layout.campaignFile = "CAMPAIGN.CAM";
    layout.currentTurn = 7;
    // Four different tallies adding up to 10, so that leaving one out or counting one twice gives
    // another sum.
    layout.bvTally = 1;
    layout.vTally = 2;
    layout.tvTally = 3;
    layout.lTally = 4;
    test::TempDir dir;
    writer::WriteFile(dir / "GAME1.SAV", writer::SaveGameBytes(layout));
    BinaryGameFile file(dir / "GAME1.SAV");
    auto save = std::make_unique<SavedGame>();
    ReadSavedGame(file, *save);
    const Progress p = ProgressOf(*save);
    EXPECT_EQ(p.finished, 10);
    EXPECT_EQ(p.scenarioIndex, 12u);
    EXPECT_EQ(p.turn, 7);
}

TEST_F(SavedGameTest, LookupsOutsideTheTablesRaise) {
    // Leaders count from 1 to 60, so 0 is refused like 61. The messages still name the file
    // although reading is over.
    Read(writer::SaveGameBytes({}));
    EXPECT_THAT([&] { save_->LeaderAbility(0); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("GAME1.SAV"),
                                               HasSubstr("leader 0 is outside the 60 leaders"))));
    EXPECT_THAT([&] { save_->LeaderAbility(61); }, ThrowsMessage<GameError>(HasSubstr("leader 61")));
    // The list is empty, yet this is no error: the limit is the 10001 slots, not the number of
    // names read, and an unused slot gives an empty text.
    EXPECT_EQ(save_->Name(save_->nameList2, 10000), "");
    EXPECT_THAT([&] { save_->Name(save_->nameList2, 10001); },
                ThrowsMessage<GameError>(HasSubstr("name index 10001 is outside the 10001")));
}

// Works on the raw bytes of a campaign state alone, without a file. The tests count on a new state
// being all zeros: bytes they do not set must read as false or as an empty text.
class CampaignStateTest : public testing::Test {
protected:
    // Writes no NUL and checks no bounds; the text ends where a zero byte follows, or at the size
    // of its field.
    void Put(std::size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), state_.raw.begin() + static_cast<std::ptrdiff_t>(at));
    }
    TCampaignState state_;
};

TEST_F(CampaignStateTest, FieldsAtTheirOffsets) {
    state_.raw[0] = 0x31;
    state_.raw[1] = 0x01;
    Put(2, "CAMP.CAM");
    // The flag of condition n is at 27 + n, counted from 1. The last, 621, is at 648, right before
    // the first scenario name at 649. Its value 0x80 shows that a flag need not be 1 to be set.
    state_.raw[27 + 1] = 1;
    state_.raw[27 + 621] = 0x80;
    Put(649, "Poland");
    Put(649 + 200 * 49, "Berlin");
    EXPECT_EQ(state_.scenarioIndex(), 0x131);
    EXPECT_EQ(state_.campaignFile(), "CAMP.CAM");
    EXPECT_TRUE(state_.conditionFlags(1));
    EXPECT_FALSE(state_.conditionFlags(2));
    EXPECT_TRUE(state_.conditionFlags(621));
    EXPECT_EQ(state_.scenarioNames(0), "Poland");
    EXPECT_EQ(state_.scenarioNames(1), "");
    EXPECT_EQ(state_.scenarioNames(49), "Berlin");
}

TEST_F(CampaignStateTest, TextsWithoutNulStopAtTheirSize) {
    // The file name has 21 bytes, 2 to 22. Without a limit of its own the text would run on into
    // the X's.
    Put(2, std::string(21, 'c') + "XXXX");         // the 4 bytes after the name follow
    Put(649, std::string(200, 's') + "T");         // scenario 1 follows
    EXPECT_EQ(state_.campaignFile(), std::string(21, 'c'));
    EXPECT_EQ(state_.scenarioNames(0), std::string(200, 's'));
    EXPECT_EQ(state_.scenarioNames(1), "T");
}

TEST_F(CampaignStateTest, IndicesOutsideTheFieldsRaise) {
    // Each index is the nearest one outside its range. Condition 622 would fall on byte 649, the
    // first letter of a scenario name, and scenario 50 would begin at 649 + 50 * 200 = 10649,
    // where the state ends.
    EXPECT_THAT([&] { state_.conditionFlags(0); },
                ThrowsMessage<GameError>(HasSubstr("condition 0 is outside the condition flags")));
    EXPECT_THAT([&] { state_.conditionFlags(622); },
                ThrowsMessage<GameError>(HasSubstr("condition 622 is outside")));
    EXPECT_THAT([&] { state_.scenarioNames(50); },
                ThrowsMessage<GameError>(HasSubstr("scenario index 50 is outside")));
}

}  // namespace
}  // namespace rostermark
