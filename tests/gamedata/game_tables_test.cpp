// The game's text lists, the equipment file and the nation of a piece of equipment.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// Writes small game files into a temporary folder, loads them into one GameTables and checks
// either the resulting tables or the error raised. The constructor puts a valid set of three files
// in place, a test then overwrites, cuts or removes what it needs, and Load() runs last because it
// reads whatever the folder holds at that moment. The parameterized tests below derive from this
// fixture and change one file per case, so a failure can be put down to that file.
class GameTablesTest : public testing::Test {
protected:
    // The three files with small valid contents; tests replace what they need.
    GameTablesTest() {
        writer::WriteFile(dir_ / "equip97.txt", writer::TextFileOf({"None", "Pz IIIF", "Tiger"}));
        writer::WriteFile(dir_ / "gui97.txt", writer::TextFileOf({"Germany", "Italy"}));
        WriteEquipment(writer::EquipmentFile({{.id = 1, .unitClass = 2, .cost = 20,
                                               .nationMask = 0x40000000}}));
    }
    // Replaces the constructor's equipment file under the same name, so it has to be called before
    // Load().
    void WriteEquipment(const writer::Bytes& bytes) { writer::WriteFile(dir_ / "equip97.eqp", bytes); }
    // Fills the same GameTables on repeated calls. Tests rely on this to see what an earlier load,
    // or a load that failed halfway, left behind.
    void Load() { LoadGameTables(GameFolder(dir_.path()), *game_); }

    test::TempDir dir_;
    std::unique_ptr<GameTables> game_ = std::make_unique<GameTables>();
};

TEST_F(GameTablesTest, LoadsTheThreeFiles) {
    // The two ids and the cost of 255 sit at the top of their ranges or away from the default
    // record. Slots are addressed by the id in the record and not by its place in the file: the
    // first record lands in slot 7, the second in slot 10000.
    WriteEquipment(writer::EquipmentFile({{.id = 7, .unitClass = 22, .cost = 255,
                                           .nationMask = 0x20000000},
                                          {.id = 10000, .unitClass = 1, .cost = 3}}));
    Load();

    EXPECT_EQ(game_->EquipNames.count(), 3u);
    EXPECT_EQ(game_->EquipNames.Line(2), "Tiger");
    EXPECT_EQ(game_->NationNames.count(), 2u);
    EXPECT_EQ(game_->NationNames.Line(1), "Italy");

    const TEquipRecord& tiger = game_->EquipTable[7];
    EXPECT_EQ(tiger.id(), 7);
    EXPECT_EQ(tiger.unitClass(), 22);
    EXPECT_EQ(tiger.cost(), 255);
    EXPECT_EQ(tiger.nationMask(), 0x20000000u);
    EXPECT_EQ(game_->EquipTable[10000].unitClass(), 1);  // the last slot
    EXPECT_EQ(game_->EquipTable[1], TEquipRecord{});     // named by no record
}

TEST_F(GameTablesTest, KeepsAllBytesOfARecord) {
    writer::Bytes file = writer::EquipmentFile({{.id = 9}});
    // The bytes become 0x82 up to 0xC8, all different and none zero, so a byte that is dropped,
    // moved or left at its default shows up. The id stays 9 because it decides the slot.
    for (std::size_t i = 2; i < kEquipRecordSize; ++i)  // everything after the id
        file[2 + i] = static_cast<std::uint8_t>(0x80 + i);
    WriteEquipment(file);
    Load();
    // The comparison starts after the 2-byte record count, so it covers the whole record including
    // its id.
    EXPECT_TRUE(std::equal(file.begin() + 2, file.end(), game_->EquipTable[9].raw.begin()));
}

TEST_F(GameTablesTest, LaterRecordOfTheSameIdWins) {
    // Id 6 stands between the two records of id 5 to show that the overwrite leaves a neighbouring
    // slot alone.
    WriteEquipment(writer::EquipmentFile({{.id = 5, .cost = 1}, {.id = 6, .cost = 2},
                                          {.id = 5, .cost = 3}}));
    Load();
    EXPECT_EQ(game_->EquipTable[5].cost(), 3);
    EXPECT_EQ(game_->EquipTable[6].cost(), 2);
}

TEST_F(GameTablesTest, BytesAfterTheLastRecordAreNotRead) {
    writer::Bytes file = writer::EquipmentFile({{.id = 4, .cost = 8}});
    // 100 bytes are more than one 73-byte record. Reading them as a record would give id 0xFFFF,
    // far past the last slot, but the count of 1 at the start of the file ends the reading first.
    file.insert(file.end(), 100, 0xFF);
    WriteEquipment(file);
    Load();
    EXPECT_EQ(game_->EquipTable[4].cost(), 8);  // a record of 0xFF bytes would be refused
}

TEST_F(GameTablesTest, NoRecordsLeavesTheTableAsItWas) {
    // Set directly in the table before loading, as a mark that a load clearing the table would
    // wipe out.
    game_->EquipTable[4].raw[TEquipRecord::kCostAt] = 9;
    WriteEquipment(writer::EquipmentFile({}));
    Load();
    EXPECT_EQ(game_->EquipTable[4].cost(), 9);
    EXPECT_EQ(game_->EquipTable[1], TEquipRecord{});
}

TEST_F(GameTablesTest, TakesAFullTableOf10001Records) {
    // Ids 0 to 10000 make 10001 records, the largest count accepted. The cost is the low byte of
    // the id, so slot 10000 expects 10000 - 39 * 256 = 16.
    std::vector<writer::EquipSpec> all(kEquipSlots);
    for (std::size_t id = 0; id < all.size(); ++id)
        all[id] = {.id = static_cast<std::uint16_t>(id), .cost = static_cast<std::uint8_t>(id)};
    WriteEquipment(writer::EquipmentFile(all));
    Load();
    EXPECT_EQ(game_->EquipTable[0].cost(), 0);
    EXPECT_EQ(game_->EquipTable[10000].cost(), 10000 % 256);
}

TEST_F(GameTablesTest, RefusesMoreThan10001Records) {
    writer::Bytes file = writer::EquipmentFile({{.id = 1}});
    // Only the count is raised; the file still holds a single record. The error has to speak of
    // 10002 records at offset 0, which shows that the count is checked before the missing record
    // bytes are noticed.
    writer::PutLE16(file, 0, 10002);
    WriteEquipment(file);
    EXPECT_THAT([&] { Load(); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("equip97.eqp @0x0"),
                                               HasSubstr("10002 records"))));
}

TEST_F(GameTablesTest, RefusesAnIdOutsideTheTable) {
    // 10001 is the first id past the last slot, 10000. The valid record before it makes the
    // reported offset that of the offending record, not the start of the file.
    WriteEquipment(writer::EquipmentFile({{.id = 3}, {.id = 10001}}));
    // The second record starts at 2 + 73 = 0x4b.
    EXPECT_THAT([&] { Load(); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("equip97.eqp @0x4b"),
                                               HasSubstr("equipment id 10001"))));
}

struct ShortCase {
    const char* label;
    std::size_t keep;  // bytes kept of a valid three-record file
    std::string detail;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the struct. It makes a failing case show its label instead of a dump of bytes.
void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.label; }

class ShortEquipmentTest : public GameTablesTest, public testing::WithParamInterface<ShortCase> {};

TEST_P(ShortEquipmentTest, Raises) {
    writer::Bytes file = writer::EquipmentFile({{.id = 1}, {.id = 2}, {.id = 3}});
    // Cuts the file from the end, leaving the count at 3 whenever its two bytes survive, so the
    // count promises more than the file holds.
    file.resize(GetParam().keep);
    WriteEquipment(file);
    EXPECT_THAT([&] { Load(); }, ThrowsMessage<GameError>(HasSubstr(GetParam().detail)));
}

// A full file is 2 + 3 * 73 = 221 bytes. The count is read as 2 bytes at 0x0 and the records as
// one block of 219 bytes at 0x2, so a cut inside the last record is reported against the whole
// block: 220 bytes kept leave 218 of 219.
INSTANTIATE_TEST_SUITE_P(
    Files, ShortEquipmentTest,
    testing::Values(ShortCase{"empty", 0, "equip97.eqp @0x0: file ends after 0 of 2 bytes"},
                    ShortCase{"half a count", 1, "equip97.eqp @0x0: file ends after 1 of 2 bytes"},
                    ShortCase{"count only", 2, "equip97.eqp @0x2: file ends after 0 of 219 bytes"},
                    ShortCase{"one byte short", 2 + 3 * 73 - 1,
                              "equip97.eqp @0x2: file ends after 218 of 219 bytes"}));

struct MissingCase {
    const char* file;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.file; }

class MissingGameFileTest : public GameTablesTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingGameFileTest, RaisesNamingIt) {
    // The other two files stay valid, so the error can come from the removed one alone, wherever
    // it falls in the loading order.
    fs::remove(dir_ / GetParam().file);
    EXPECT_THAT([&] { Load(); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(dir_ / GetParam().file)),
                                               HasSubstr("cannot open"))));
}

INSTANTIATE_TEST_SUITE_P(Files, MissingGameFileTest,
                         testing::Values(MissingCase{"equip97.txt"}, MissingCase{"gui97.txt"},
                                         MissingCase{"equip97.eqp"}));

TEST_F(GameTablesTest, LoadsInOrderNamesNationsEquipment) {
    // Each failure comes after the earlier files have loaded, and before the later ones.
    fs::remove(dir_ / "gui97.txt");
    // With both later files gone, an error naming gui97.txt rather than equip97.eqp settles which
    // of them is opened first.
    fs::remove(dir_ / "equip97.eqp");
    EXPECT_THAT([&] { Load(); }, ThrowsMessage<GameError>(HasSubstr("gui97.txt")));
    EXPECT_EQ(game_->EquipNames.count(), 3u);

    writer::WriteFile(dir_ / "gui97.txt", writer::TextFileOf({"Germany"}));
    EXPECT_THAT([&] { Load(); }, ThrowsMessage<GameError>(HasSubstr("equip97.eqp")));
    // One line, not the two of the constructor's file, so the nations come from the file just
    // written.
    EXPECT_EQ(game_->NationNames.count(), 1u);
}

TEST_F(GameTablesTest, FindsUpperCaseFilesOfAWindowsCopy) {
    for (const char* name : {"equip97.txt", "gui97.txt", "equip97.eqp"}) {
        std::string upper(name);
        // The cast to unsigned char is needed because std::toupper is undefined for negative
        // values other than EOF, and a plain char may be negative.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        fs::rename(dir_ / name, dir_ / upper);
    }
    Load();
    EXPECT_EQ(game_->EquipNames.Line(2), "Tiger");
    EXPECT_EQ(game_->EquipTable[1].cost(), 20);
}

TEST(TextList, LoadReplacesTheLinesAndLookupsAreChecked) {
    test::TempDir dir;
    writer::WriteFile(dir / "a.txt", writer::TextFileOf({"one", "two", "three"}));
    writer::WriteFile(dir / "b.txt", writer::TextFileOf({"only"}));
    TextList list;
    // The temporary folder and the opened file last until the end of the full statement, so the
    // file is still open while Read() runs.
    list.Read(*GameFolder(dir.path()).Open({"a.txt"}));
    list.Read(*GameFolder(dir.path()).Open({"b.txt"}));
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.Line(0), "only");
    // The message has to name b.txt, the file read last, so the list replaces its remembered
    // source together with its lines.
    EXPECT_THAT([&] { list.Line(1); },
                ThrowsMessage<GameError>(AllOf(HasSubstr(PathText(dir / "b.txt")),
                                               HasSubstr("line 1 is outside the list of 1 lines"))));
    EXPECT_THAT([&] { list.Line(-1); }, ThrowsMessage<GameError>(HasSubstr("line -1 is outside")));
}

// Nation masks as the four bytes stored in the record, most significant first.
struct MaskCase {
    std::array<std::uint8_t, 4> bytes;
    int number;
};

// The bytes are widened to int because a std::uint8_t would be printed as a character.
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << std::hex << int{c.bytes[0]} << ' ' << int{c.bytes[1]} << ' ' << int{c.bytes[2]} << ' '
        << int{c.bytes[3]};
}

class NationNumberTest : public testing::TestWithParam<MaskCase> {};

TEST_P(NationNumberTest, FromRecordBytes) {
    TEquipRecord record;
    // Going through the record's raw bytes tests the byte order of nationMask() together with
    // NationNumber().
    std::copy(GetParam().bytes.begin(), GetParam().bytes.end(),
              record.raw.begin() + TEquipRecord::kNationMaskAt);
    EXPECT_EQ(NationNumber(record.nationMask()), GetParam().number);
}

// The number is the position of the highest set bit counted from the top: 0x40000000 gives 1, and
// 0x00010080 has bit 16 highest, so 31 - 16 = 15. Two masks fall outside this rule and give 0: an
// empty mask, and exactly 0x4FFFFFFF. Its neighbour 0x4FFFFFFE follows the rule again and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Masks, NationNumberTest,
    testing::Values(MaskCase{{0x80, 0, 0, 0}, 0}, MaskCase{{0x40, 0, 0, 0}, 1},
                    MaskCase{{0x20, 0, 0, 0}, 2}, MaskCase{{0, 0, 0, 0x01}, 31},
                    MaskCase{{0x4F, 0xFF, 0xFF, 0xFF}, 0}, MaskCase{{0, 0, 0, 0}, 0},
                    MaskCase{{0x4F, 0xFF, 0xFF, 0xFE}, 1}, MaskCase{{0x7F, 0xFF, 0xFF, 0xFF}, 1},
                    MaskCase{{0xFF, 0xFF, 0xFF, 0xFF}, 0}, MaskCase{{0, 0x01, 0, 0x80}, 15}));

class NationNameTest : public testing::Test {
protected:
    NationNameTest() {
        std::vector<std::string> lines;
        // 31 lines cover the numbers 1 to 31, with number n on line n - 1, so the lowest mask bit
        // still finds a name.
        for (int n = 1; n <= 31; ++n) lines.push_back("nation " + std::to_string(n));
        writer::WriteFile(dir_ / "gui97.txt", writer::TextFileOf(lines));
        nations_.Read(*GameFolder(dir_.path()).Open({"gui97.txt"}));
    }
    test::TempDir dir_;
    TextList nations_;
};

TEST_F(NationNameTest, NamesLineNumberMinusOne) {
    EXPECT_EQ(NationName(nations_, 0x40000000), "nation 1");
    EXPECT_EQ(NationName(nations_, 0x00000001), "nation 31");
}

TEST_F(NationNameTest, NumberZeroGivesEmptyText) {
    // Three ways to reach number 0: no bit set, the top bit, and the special mask. An empty text
    // is returned without a lookup, since line -1 would raise.
    for (std::uint32_t mask : {0u, 0x80000000u, 0x4FFFFFFFu})
        EXPECT_EQ(NationName(nations_, mask), "") << std::hex << mask;
}

TEST_F(NationNameTest, NumberBeyondTheListRaises) {
    writer::WriteFile(dir_ / "gui97.txt", writer::TextFileOf({"Germany", "Italy"}));
    nations_.Read(*GameFolder(dir_.path()).Open({"gui97.txt"}));
    EXPECT_EQ(NationName(nations_, 0x20000000), "Italy");
    EXPECT_THAT([&] { NationName(nations_, 0x10000000); },
                ThrowsMessage<GameError>(AllOf(HasSubstr("gui97.txt"),
                                               HasSubstr("line 2 is outside the list of 2 lines"))));
}

}  // namespace
}  // namespace rostermark
