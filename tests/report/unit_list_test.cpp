// The core-unit list of the classic report: the roster's units and their
// lines, the class blocks, the sort and the lookups that can fail.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gamedata/game_data.hpp"
#include "platform/error.hpp"
#include "report/labels.hpp"
#include "report/roster.hpp"
#include "report/writers/classic.hpp"
#include "report/writers/report_lines.hpp"
#include "tests/report/test_game.hpp"

namespace rostermark::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;
using writer::UnitSpec;

// Keeps the two columns whose lookups may fail without stopping the roster, name and nation, so
// that a failure is raised exactly when the options print that column. Strength and kills need no
// lookup that can fail and so have no place here.
Columns ColumnsOf(const Options& options) { return {options.Name, options.Nation}; }

// Loads the layout and raises, through RosterShowing, what a report with these columns would
// raise. The loaded game is destroyed at the end of the return statement, so the roster handed
// back must not depend on it.
Roster RosterOf(const writer::GameSpec& layout, Columns columns = {}) {
    return RosterShowing(*LoadLayout(layout)->game, columns);
}

// The class blocks of the classic report.
ReportLines ListOf(const writer::GameSpec& layout, const Options& options = {}) {
    // The lines are gathered again in a ReportLines so that the tests can ask for a count, for one
    // line by its index or for all of them.
    ReportLines report;
    // The same options are used twice: cut down to columns for the roster, where they decide which
    // failures are raised, and whole for the writer, where they decide what is printed. UnitListOf
    // returns its own vector, which lives as long as the loop does.
    for (const std::string& line : UnitListOf(ReportOf(RosterOf(layout, ColumnsOf(options)), Format::Classic, options)))
        report.Add(line);
    return report;
}

constexpr Options kNameOption{.Name = true};
// The four options that add a column. Ezboard is left out because it changes the class header and
// not the unit's line.
constexpr Options kAllColumns{.Name = true, .Nation = true, .Overstr = true, .Killed = true};

// --- One unit's line ---------------------------------------------------------

struct LineCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    Options options;
    UnitSpec unit;
    std::string expected;
};
// GoogleTest finds this overload through the namespace of LineCase, so the two must stay together.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class UnitLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(UnitLineTest, ShowsTheChosenColumns) {
    // A game of one unit gives one class block, so the unit's line is at the fixed index 2,
    // whatever its class.
    const ReportLines report = ListOf(GameWithUnits({GetParam().unit}), GetParam().options);
    // Asserted and not merely expected: with fewer lines, the Get(2) below would ask for a line
    // that is not there.
    ASSERT_EQ(report.count(), 3u);  // empty line, header, the unit
    EXPECT_EQ(report.Get(2), GetParam().expected);
}

// The unit the cases below vary. What it leaves unset keeps the default of UnitSpec: no transport,
// no leader, no kills, and a strength for which the strength column stays blank.
constexpr UnitSpec kBase{.equipId = kTank, .experience = 250, .bars = 3};
// 1 + 2 + 200 + 100 = 303, which a sum kept in one byte would cut down to 47. The last two
// counters are filled so that a sum that stops early shows too.
constexpr std::array<std::uint8_t, 8> kSomeKills{1, 2, 0, 0, 0, 0, 200, 100};

// Takes the unit by value, so the change is made to a copy and kBase stays the same for the next
// case.
UnitSpec With(UnitSpec u, auto&& change) {
    change(u);
    return u;
}

// Every field ends in a semicolon and a blank, the last one too. A column with nothing to show
// holds six blanks between its semicolons, as for a unit without a leader, while a text that was
// looked up and is empty leaves only two, as for ability 0 or a unit of no single nation. The
// cases tell these two apart, so the blanks in the expected lines must not be tidied.
INSTANTIATE_TEST_SUITE_P(
    Columns, UnitLineTest,
    testing::Values(
        LineCase{"NoOption", {}, kBase, "PzIIIE ; 3 bars ; 250 exp. ;      ; "},
        LineCase{"Transport",
                 {},
                 With(kBase, [](UnitSpec& u) { u.transportId = kTruck; }),
                 "PzIIIE (Opel) ; 3 bars ; 250 exp. ;      ; "},
        LineCase{"LargeNumbers",
                 {},
                 With(kBase,
                      [](UnitSpec& u) {
                          // The largest values of 8 and of 16 bits. Read as signed numbers of that
                          // width, both would be printed as -1.
                          u.bars = 255;
                          u.experience = 65535;
                      }),
                 "PzIIIE ; 255 bars ; 65535 exp. ;      ; "},
        LineCase{"LeaderAbility",
                 {},
                 With(kBase, [](UnitSpec& u) { u.leader = 5; }),
                 "PzIIIE ; 3 bars ; 250 exp. ; Tank Killer ; "},
        LineCase{"LeaderAbilityZero",
                 {},
                 With(kBase, [](UnitSpec& u) { u.leader = 6; }),
                 "PzIIIE ; 3 bars ; 250 exp. ;  ; "},
        LineCase{"LeaderAbilityPastTable",
                 {},
                 With(kBase, [](UnitSpec& u) { u.leader = 7; }),
                 "PzIIIE ; 3 bars ; 250 exp. ;  ; "},
        LineCase{"LastLeader",
                 {},
                 With(kBase, [](UnitSpec& u) { u.leader = 60; }),
                 "PzIIIE ; 3 bars ; 250 exp. ; Shock Tactics ; "},
        LineCase{"NameFromList2", kNameOption,
                 With(kBase,
                      [](UnitSpec& u) {
                          // Bit 0x02 takes the name from list 2. The index counts from 0, so 1 is
                          // the second name, "Carius".
                          u.flags = 0x02;
                          u.nameIndex = 1;
                      }),
                 "Carius ; PzIIIE ; 3 bars ; 250 exp. ;      ; "},
        LineCase{"NameFromList1", kNameOption,
                 With(kBase,
                      [](UnitSpec& u) {
                          // Bit 0x04 takes the name from list 1, where index 1 is "Bravo".
                          u.flags = 0x04;
                          u.nameIndex = 1;
                      }),
                 "Bravo ; PzIIIE ; 3 bars ; 250 exp. ;      ; "},
        LineCase{"List2WinsOverList1", kNameOption,
                 With(kBase,
                      [](UnitSpec& u) {
                          // With both list bits set the same index fits both lists, so only the
                          // order in which the bits are tested decides between "Carius" and
                          // "Bravo".
                          u.flags = 0x06;
                          u.nameIndex = 1;
                      }),
                 "Carius ; PzIIIE ; 3 bars ; 250 exp. ;      ; "},
        LineCase{"NameOfEquipment", kNameOption,
                 With(kBase,
                      [](UnitSpec& u) {
                          // Neither list bit is set, so the index is not used and the name column
                          // repeats the equipment's name.
                          u.flags = 0x01;
                          u.nameIndex = 1;
                      }),
                 "PzIIIE ; PzIIIE ; 3 bars ; 250 exp. ;      ; "},
        LineCase{"NameNotAskedFor",
                 {},
                 With(kBase,
                      [](UnitSpec& u) {
                          // The unit has a name of its own, but without the option the whole
                          // column is gone, separator included, and not just left blank.
                          u.flags = 0x02;
                          u.nameIndex = 1;
                      }),
                 "PzIIIE ; 3 bars ; 250 exp. ;      ; "},
        LineCase{"NationFirstLine",
                 {.Nation = true},
                 kBase,
                 "PzIIIE ; 3 bars ; 250 exp. ;      ; Germany ; "},
        LineCase{"NationSecondLine",
                 {.Nation = true},
                 With(kBase, [](UnitSpec& u) { u.equipId = kTank2; }),
                 "PzIVF ; 3 bars ; 250 exp. ;      ; Italy ; "},
        LineCase{"NationNumberZero",
                 {.Nation = true},
                 With(kBase, [](UnitSpec& u) { u.equipId = kGeneric; }),
                 "Generic ; 3 bars ; 250 exp. ;      ;  ; "},
        LineCase{
            "StrengthTen", {.Overstr = true}, kBase, "PzIIIE ; 3 bars ; 250 exp. ;      ;      ; "},
        LineCase{"StrengthEleven",
                 {.Overstr = true},
                 With(kBase, [](UnitSpec& u) { u.strength = 11; }),
                 "PzIIIE ; 3 bars ; 250 exp. ;      ; 11 str. ; "},
        LineCase{"NoKills", {.Killed = true}, kBase, "PzIIIE ; 3 bars ; 250 exp. ;      ;      ; "},
        LineCase{"KillsSummedPastAByte",
                 {.Killed = true},
                 With(kBase, [](UnitSpec& u) { u.kills = kSomeKills; }),
                 "PzIIIE ; 3 bars ; 250 exp. ;      ; 303 killed ; "},
        LineCase{"EzboardLeavesTheLineAlone",
                 {.Ezboard = true},
                 kBase,
                 "PzIIIE ; 3 bars ; 250 exp. ;      ; "},
        LineCase{"AllColumnsInOrder", kAllColumns,
                 With(kBase,
                      [](UnitSpec& u) {
                          // The index is left at its default, 0, which gives "Alpha".
                          u.flags = 0x04;
                          u.transportId = kTruck;
                          u.leader = 5;
                          u.strength = 12;
                          // Fills the first of the eight counters; the others become 0.
                          u.kills = {5};
                      }),
                 "Alpha ; PzIIIE (Opel) ; 3 bars ; 250 exp. ; Tank Killer ; Germany ; 12 str. ; "
                 "5 killed ; "},
        LineCase{"MarkedInexperienced",
                 {},
                 With(kBase,
                      [](UnitSpec& u) {
                          // Bit 0x10 marks the unit. Experience 0 gives three stars; the next
                          // case, with experience 1, gives one, so the two cases stand on either
                          // side of the limit.
                          u.flags = 0x10;
                          u.experience = 0;
                      }),
                 "*** PzIIIE ; 3 bars ; 0 exp. ;      ; "},
        LineCase{"MarkedExperienced",
                 {},
                 With(kBase,
                      [](UnitSpec& u) {
                          u.flags = 0x10;
                          u.experience = 1;
                      }),
                 "* PzIIIE ; 3 bars ; 1 exp. ;      ; "},
        LineCase{"MarkGoesBeforeTheName", kNameOption,
                 With(kBase, [](UnitSpec& u) { u.flags = 0x14; }),
                 "* Alpha ; PzIIIE ; 3 bars ; 250 exp. ;      ; "}),
    [](const auto& info) { return std::string(info.param.name); });

// A name holding CR LF splits the unit's line in two.
TEST(UnitList, CrLfInANameSplitsTheLine) {
    // 0x14 is the mark bit 0x10 together with the list 1 bit 0x04. The second unit shows that the
    // lines after the split one are still whole and in order.
    writer::GameSpec layout = GameWithUnits(
        {With(kBase, [](UnitSpec& u) { u.flags = 0x14; }), {.equipId = kTank2, .bars = 1}});
    // Replaces the name at index 0, the one the first unit uses.
    layout.save.names1[0].text = "Ab\r\nCd";
    // The mark stays with the first half of the name, and all columns after the name follow the
    // second half. The second unit has no name bit, so its equipment name stands twice.
    EXPECT_THAT(ListOf(layout, kNameOption).lines(),
                ElementsAre("", "Tank", "* Ab", "Cd ; PzIIIE ; 3 bars ; 250 exp. ;      ; ",
                            "PzIVF ; PzIVF ; 1 bars ; 0 exp. ;      ; "));
}


// Every column filled, with texts from short to far longer than real names
// (a line is built on the stack up to some hundred bytes, on the heap past
// them): the same line each time.
TEST(UnitList, LongTextsGiveTheWholeLine) {
    const Options every{.Name = true, .Nation = true, .Overstr = true, .Killed = true};
    // Five texts have this size and the rest of the line takes 95 bytes, so the lines run from 100
    // bytes at size 1 to 25095 at size 5000. The neighbours 70 and 71 give 445 and 450 bytes.
    for (std::size_t size : {1, 50, 70, 71, 100, 1024, 5000}) {
        // Each text is made of its own letter, so a text that is cut short or put in the wrong
        // column shows in the comparison.
        const std::string name(size, 'n'), equipment(size, 'e'), transport(size, 't');
        const std::string ability(size, 'a'), nation(size, 'c');
        RosterUnit u;
        u.mark = Mark::Inexperienced;
        u.ownName = name;
        u.equipment = equipment;
        u.transport = transport;
        u.ability = ability;
        u.nation = nation;
        // The smallest 32-bit int, written as a difference because 2147483648 does not fit an int
        // before the minus sign is applied.
        u.bars = -2147483647 - 1;
        u.experience = 2147483647;
        u.strength = 2000000000;
        // A negative sum is still printed: only a sum of 0 leaves the column blank elsewhere in
        // these tests. It also makes the number one character longer.
        u.kills = -2000000000;
        // The line writer is called directly on a unit filled by hand, so no game has to be
        // written and no lookup takes part.
        EXPECT_EQ(ClassicUnitLine(u, every),
                  "*** " + name + " ; " + equipment + " (" + transport + ") ; -2147483648 bars ; " +
                      "2147483647 exp. ; " + ability + " ; " + nation + " ; 2000000000 str. ; " +
                      "-2000000000 killed ; ")
            << size;
    }
}
// --- Blocks, marks and the army value ---------------------------------------

TEST(UnitList, ArmyValueLeavesOutMarkedAndSkippedUnits) {
    // The units cover both ways to be skipped, status bit 0x04 and an exclude mark other than 0,
    // and the mark bit 0x10, which keeps a unit in the list but out of the value.
    const Roster roster = RosterOf(GameWithUnits({
        {.equipId = kTank, .transportId = kTruck},           // (10 + 3) x 12
        {.equipId = kInfantry},                              // 6 x 12
        {.flags = 0x10, .equipId = kTank, .experience = 5},  // marked
        {.status = 0x04, .equipId = kFighter},               // skipped
        {.equipId = kFighter, .excludeMark = 1},             // skipped
    }));
    EXPECT_FALSE(roster.noCoreUnits());
    // The marked tank is counted, the two skipped fighters are not.
    EXPECT_EQ(roster.unitCount(), 3u);
    // 228 in all. The marked tank would have added 10 x 12 = 120 and each fighter 20 x 12 = 240,
    // so each wrong inclusion gives a different sum.
    EXPECT_EQ(roster.standing.armyValue, 156 + 72);
}

// A skipped unit neither ends a block nor opens one. Its transport is not looked up either: the
// skipped tank carries id 20000, which would otherwise stop the build.
TEST(UnitList, AdjacentUnitsOfAClassShareOneHeader) {
    // After the sort: tanks 1, 9, 10; antitank 4; infantry 3. The middle tank and
    // the only infantry are skipped; status bits other than 0x04 do not skip.
    const ReportLines report = ListOf(GameWithUnits({
        {.equipId = kInfantry, .excludeMark = 7},
        {.equipId = kTank, .bars = 1},
        {.status = 0x04, .equipId = kTank2, .transportId = 20000, .bars = 2},
        {.status = 0xFB, .equipId = kNoNationLine, .bars = 3},
        {.equipId = kAntitank, .bars = 4},
    }));
    // One "Tank" header serves both listed tanks although a skipped one stood between them, and
    // there is no infantry block, since its header would be written only for a listed unit.
    EXPECT_THAT(report.lines(), ElementsAre("", "Tank", "PzIIIE ; 1 bars ; 0 exp. ;      ; ",
                                            "Far ; 3 bars ; 0 exp. ;      ; ", "", "Antitank",
                                            "Pak36 ; 4 bars ; 0 exp. ;      ; "));
}

// The equipment decides the class, and with it the header text; ezboard wraps that text in
// underline tags.
struct HeaderCase {
    const char* name;
    std::uint16_t equipId;
    bool ezboard;
    const char* header;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderTest : public testing::TestWithParam<HeaderCase> {};

// The first listed unit always gets its header, even of class 0 or of the
// class without a header row.
TEST_P(HeaderTest, FirstUnitGetsItsHeader) {
    // The unit is alone, so there is no unit before it whose class could call for a header. A
    // writer that compares with a starting class of 0 would lose the header of the "ClassZero"
    // case.
    const ReportLines report =
        ListOf(GameWithUnits({{.equipId = GetParam().equipId}}), {.Ezboard = GetParam().ezboard});
    // Three lines even for class 22: its header is an empty text, but it still takes a line.
    ASSERT_EQ(report.count(), 3u);
    EXPECT_EQ(report.Get(0), "");
    EXPECT_EQ(report.Get(1), GetParam().header);
}

// Class 22 has no header row, so its header is empty, and with ezboard the tags enclose nothing.
INSTANTIATE_TEST_SUITE_P(Classes, HeaderTest,
                         testing::Values(HeaderCase{"Tank", kTank, false, "Tank"},
                                         HeaderCase{"TankEzboard", kTank, true, "[u]Tank[/u]"},
                                         HeaderCase{"Fighter", kFighter, false, "Fighter"},
                                         HeaderCase{"ClassZero", kNothing, false, "none"},
                                         HeaderCase{"Class22", kFort, false, ""},
                                         HeaderCase{"Class22Ezboard", kFort, true, "[u][/u]"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save without units and a save whose units are all skipped must look the same to the reader.
TEST(UnitList, NoListedUnitLeavesTheReportEmpty) {
    for (const auto& units :
         {std::vector<UnitSpec>{}, std::vector<UnitSpec>{{.status = 0x04, .equipId = kTank},
                                                         {.equipId = kTank, .excludeMark = 1}}}) {
        const Roster roster = RosterOf(GameWithUnits(units));
        EXPECT_TRUE(roster.noCoreUnits());
        EXPECT_EQ(roster.standing.armyValue, 0);
        // Reads the whole report and not the class blocks, because the message stands alone,
        // without the empty line that opens a block.
        EXPECT_THAT(ReportOf(roster, Format::Classic), ElementsAre("No core units"));
    }
}

// --- The sort ----------------------------------------------------------------

std::vector<std::size_t> OrderOf(std::vector<UnitSpec> units) {
    // The result lists slot numbers in sorted order: its first entry is the slot of the unit that
    // comes first in the report.
    return SortedUnitOrder(*LoadLayout(GameWithUnits(std::move(units)))->game);
}

// The two tanks share rank 1, so their ids decide: slot 3 with id 1 goes before slot 2 with id 9.
// Infantry has a lower class number than the tanks but a higher rank, which shows that the rank
// and not the class number leads.
TEST(UnitSort, ByClassRankThenEquipmentId) {
    // Ranks: class 0 -> 0, tank (2) -> 1, antitank (4) -> 2, infantry (1) -> 6,
    // fighter (10) -> 7.
    EXPECT_THAT(OrderOf({{.equipId = kInfantry},
                         {.equipId = kAntitank},
                         {.equipId = kTank2},
                         {.equipId = kTank},
                         {.equipId = kFighter},
                         {.equipId = kNothing}}),
                ElementsAre(5, 3, 2, 1, 0, 4));
}

// File order A(id 9), B(id 9), C(id 1), D(id 1).
// i = 0: j = 3 swaps A and D (D B C A); j = 2 (D, C) and j = 1 (D, B) do not.
// i = 1: j = 3 (B, A) does not; j = 2 swaps B and C (D C B A).
// i = 2: j = 3 (B, A) does not.
// So D, C, B, A, where a stable sort (and the same loops with j rising) give
// C, D, A, B.
TEST(UnitSort, EqualKeysEndInTheExchangeOrder) {
    // The bars number the units A to D as 1 to 4, so that units of equal equipment can be told
    // apart in the printed list.
    const writer::GameSpec layout = GameWithUnits({{.equipId = kTank2, .bars = 1},
                                                 {.equipId = kTank2, .bars = 2},
                                                 {.equipId = kTank, .bars = 3},
                                                 {.equipId = kTank, .bars = 4}});
    EXPECT_THAT(SortedUnitOrder(*LoadLayout(layout)->game), ElementsAre(3, 2, 1, 0));
    // The report must follow the same order as the sort: bars 4, 3, 2, 1 are D, C, B, A.
    EXPECT_THAT(ListOf(layout).lines(), ElementsAre("", "Tank", "PzIIIE ; 4 bars ; 0 exp. ;      ; ",
                                                  "PzIIIE ; 3 bars ; 0 exp. ;      ; ",
                                                  "PzIVF ; 2 bars ; 0 exp. ;      ; ",
                                                  "PzIVF ; 1 bars ; 0 exp. ;      ; "));
}

// Long lists with many equal keys, against the exchange loop written out
// plainly over (rank, class, equipment id) with whole records swapped.
TEST(UnitSort, LongListsMatchThePlainExchangeLoop) {
    const std::array<std::uint16_t, 5> equipment = {kTank, kTank2, kInfantry, kAntitank, kNothing};
    // A fixed start gives the same lists on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    // Steps the seed, which wraps around at 32 bits as unsigned numbers do, and returns bits 16 to
    // 30 of it; the low bits of such a generator repeat after short periods.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (std::size_t size : {17u, 40u, 100u, 333u, 1000u}) {
        std::vector<UnitSpec> units(size);
        for (std::size_t k = 0; k < size; ++k) {
            // Runs that descend, then ties: both send the sort through its every branch.
            const std::size_t pick = (k % 7 < 3) ? (size - k) % equipment.size() : next() % 2;
            // For 17 units, slots 0 to 2 pick entries 2, 1, 0, which are infantry, the second tank
            // and the first tank; slots 3 to 6 then pick one of the two tanks at random, which
            // makes the ties.
            units[k].equipId = equipment[pick];
        }
        // Held in a variable because game below refers into it and is used until the end of the
        // loop body.
        const auto loaded = LoadLayout(GameWithUnits(units));
        const GameData& game = *loaded->game;

        std::vector<std::size_t> expected(size);
        // Starts in file order. Swapping slot numbers here stands for swapping the records, so the
        // units themselves can stay where they are for the lookups.
        for (std::size_t k = 0; k < size; ++k) expected[k] = k;
        auto cls = [&](std::size_t slot) {
            return game.tables->EquipTable[game.Save.unitTable[slot].equipId()].unitClass();
        };
        auto id = [&](std::size_t slot) { return game.Save.unitTable[slot].equipId(); };
        for (std::size_t i = 0; i + 1 < size; ++i)
            for (std::size_t j = size - 1; j > i; --j) {
                // Read afresh on each step, because a swap changes what stands at i.
                const std::size_t a = expected[i], b = expected[j];
                // Both comparisons are strict, so equal keys are not swapped with each other; they
                // change order only when one of them is swapped with a third unit. The id counts
                // only within one class. Changing either point would give another order for ties.
                if (ClassOrder[cls(a)] > ClassOrder[cls(b)] || (cls(a) == cls(b) && id(a) > id(b)))
                    std::swap(expected[i], expected[j]);
            }
        EXPECT_EQ(SortedUnitOrder(game), expected) << size << " units";
    }
}

TEST(UnitSort, NoneOrOneUnitStaysAsItIs) {
    // With no unit, an unsigned size - 1 would wrap to a huge number, so the empty list is a case
    // of its own.
    EXPECT_THAT(OrderOf({}), IsEmpty());
    EXPECT_THAT(OrderOf({{.equipId = kFighter}}), ElementsAre(0));
}

// --- Failures ----------------------------------------------------------------

struct FailureCase {
    const char* name;
    Options options;
    UnitSpec unit;  // placed in slot 1, after a good unit
    // A part of the message that is enough to tell which lookup failed and with which number.
    const char* detail;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class UnitListFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(UnitListFailureTest, NamesTheLookupThatFailed) {
    // The good tank takes slot 0, so a message with "unit 1" proves that the slot is reported,
    // counted from 0.
    auto loaded = LoadLayout(GameWithUnits({{.equipId = kTank}, GetParam().unit}));
    // The call is wrapped in a lambda because the matcher has to make it itself to catch what it
    // throws.
    EXPECT_THAT([&] { RosterShowing(*loaded->game, ColumnsOf(GetParam().options)); },
                ThrowsMessage<GameError>(HasSubstr(GetParam().detail)));
    // A roster of every column (the data formats) makes every lookup too.
    EXPECT_THAT([&] { RosterShowing(*loaded->game, Columns::Every()); },
                ThrowsMessage<GameError>(HasSubstr(GetParam().detail)));
}

INSTANTIATE_TEST_SUITE_P(
    Lookups, UnitListFailureTest,
    testing::Values(FailureCase{"EquipmentIdPastTable",
                                {},
                                {.equipId = 10500},
                                "unit 1: equipment id 10500 is outside the equipment table"},
                    FailureCase{"TransportIdPastTable",
                                {},
                                {.equipId = kTank, .transportId = 10001},
                                "unit 1: transport id 10001 is outside the equipment table"},
                    FailureCase{"EquipmentWithoutName",
                                {},
                                {.equipId = kUnnamed},
                                "equip97.txt: line 11 is outside the list of 11 lines"},
                    FailureCase{"TransportWithoutName",
                                {},
                                {.equipId = kTank, .transportId = kUnnamed},
                                "equip97.txt: line 11 is outside"},
                    FailureCase{"ClassPastTable",
                                {},
                                {.equipId = kOddClass},
                                "unit 1: class 23 of equipment 7 is outside the class table"},
                    FailureCase{"LeaderPastBlock",
                                {},
                                {.equipId = kTank, .leader = 61},
                                "leader 61 is outside the 60 leaders"},
                    FailureCase{"NameIndexPastList2",
                                kNameOption,
                                {.flags = 0x02, .nameIndex = 10001, .equipId = kTank},
                                "name index 10001 is outside the 10001 name slots"},
                    FailureCase{"NameIndexPastList1",
                                kNameOption,
                                {.flags = 0x04, .nameIndex = 10001, .equipId = kTank},
                                "name index 10001 is outside"},
                    FailureCase{"NationWithoutLine",
                                {.Nation = true},
                                {.equipId = kNoNationLine},
                                "gui97.txt: line 30 is outside the list of 2 lines"},
                    // The sort looks at every unit, listed or not.
                    FailureCase{"SkippedUnitsClass",
                                {},
                                {.status = 0x04, .equipId = kOddClass},
                                "unit 1: class 23 of equipment 7 is outside the class table"},
                    FailureCase{"SkippedUnitsEquipmentId",
                                {},
                                {.equipId = 10500, .excludeMark = 1},
                                "unit 1: equipment id 10500 is outside the equipment table"}),
    [](const auto& info) { return std::string(info.param.name); });

// The roster carries every column whatever a report shows; a lookup of the
// name or nation column that fails is kept, in the order met, for the
// reports that show it. A lookup that fails whatever the columns stops the
// build and carries the ones met before it.
TEST(UnitList, KeepsColumnFailuresForTheReportsThatShowThem) {
    const auto loaded = LoadLayout(GameWithUnits({
        {.flags = 0x04, .nameIndex = 10001, .equipId = kTank},  // its name fails
        {.flags = 0x02, .nameIndex = 0, .equipId = kNoNationLine, .kills = {1, 0, 0, 0, 0, 0, 0, 9}},
    }));
    // Built directly, since RosterShowing would raise a kept failure and return no roster to look
    // at.
    const Roster roster = BuildRoster(*loaded->game);
    // Asserted because the entries are read by index just below.
    ASSERT_EQ(roster.failures.size(), 2u);
    EXPECT_EQ(roster.failures[0].column, ColumnFailure::Column::Name);
    EXPECT_EQ(roster.failures[1].column, ColumnFailure::Column::Nation);
    // Both units are of class 2 and their ids 1 and 10 are already in order, so they share the
    // first block as units 0 and 1.
    const RosterUnit& first = roster.classes[0].units[0];
    const RosterUnit& second = roster.classes[0].units[1];
    // A failed lookup leaves only its own field without a value; the nation of the same unit is
    // still filled.
    EXPECT_FALSE(first.ownName);
    EXPECT_EQ(first.nation, "Germany");
    EXPECT_EQ(second.ownName, "Wittmann");  // though no name column was asked for
    EXPECT_FALSE(second.nation);
    EXPECT_THAT(second.killCounters, ElementsAre(1, 0, 0, 0, 0, 0, 0, 9));
    // The sum of the counters, 1 + 9, is held beside them.
    EXPECT_EQ(second.kills, 10);
    EXPECT_NO_THROW(RaiseShownFailure(roster.failures, {}));
    // The name failure was kept first but its column is not shown, so it is passed over and the
    // nation's is raised.
    EXPECT_THAT([&] { RaiseShownFailure(roster.failures, {.name = false, .nation = true}); },
                ThrowsMessage<GameError>(HasSubstr("gui97.txt: line 30 is outside")));
    // With both columns shown, the first failure kept is the one raised.
    EXPECT_THAT([&] { RaiseShownFailure(roster.failures, Columns::Every()); },
                ThrowsMessage<GameError>(HasSubstr("name index 10001")));

    // Two units with equal keys are not swapped, so slot 0 comes first and its name failure is
    // already kept when the transport of slot 1 stops the build.
    const auto stopped = LoadLayout(GameWithUnits({{.flags = 0x04, .nameIndex = 10001, .equipId = kTank},
                                                   {.equipId = kTank, .transportId = kUnnamed}}));
    try {
        BuildRoster(*stopped->game);
        // Reached only if nothing was thrown; without it the test would pass in silence.
        ADD_FAILURE() << "the transport's name was found";
    } catch (const RosterError& e) {
        EXPECT_THAT(e.what(), HasSubstr("equip97.txt: line 11 is outside"));
        // The failure that stopped the build is the exception itself and is not counted among the
        // ones kept before it.
        ASSERT_EQ(e.failuresBefore().size(), 1u);
        EXPECT_THAT(e.failuresBefore()[0].error.what(), HasSubstr("name index 10001"));
    }
}

// Where the saved game stands is told whether or not it lists a unit.
TEST(UnitList, StandingIsToldWithOrWithoutUnits) {
    // The only unit is skipped, so the standing has to be filled without any listed unit.
    writer::GameSpec g = GameWithUnits({{.status = 0x04, .equipId = kTank}});
    g.save.currentTurn = 5;
    g.save.currentPrestige = 321;
    const auto loaded = LoadLayout(g);
    const Roster roster = BuildRoster(*loaded->game);
    EXPECT_TRUE(roster.noCoreUnits());
    EXPECT_EQ(roster.standing.campaignFile, g.campaignFileName);
    EXPECT_EQ(roster.standing.source, loaded->game->Save.source);
    EXPECT_EQ(roster.standing.scenarioTitle, "Opening Moves");
    EXPECT_EQ(roster.standing.turn, 5);
    EXPECT_EQ(roster.standing.prestige, 321);
    // No failure is kept for the title, since it was found.
    EXPECT_FALSE(roster.titleFailure);
}

// A name index, nation or strength is only looked at for its column; a
// roster of every column looks them all up.
TEST(UnitList, HiddenColumnsLookNothingUp) {
    // Two lookups would fail here: index 60000 is past the name slots, with both list bits set,
    // and the equipment's nation has no line.
    const writer::GameSpec layout =
        GameWithUnits({{.flags = 0x06, .nameIndex = 60000, .equipId = kNoNationLine}});
    // The other two columns are switched on to show that they work beside the broken data; both
    // are blank for this unit.
    EXPECT_THAT(ListOf(layout, {.Overstr = true, .Killed = true}).lines(),
                ElementsAre("", "Tank", "Far ; 0 bars ; 0 exp. ;      ;      ;      ; "));
    EXPECT_THAT([&] { RosterOf(layout, {.name = false, .nation = true}); },
                ThrowsMessage<GameError>(HasSubstr("gui97.txt: line 30 is outside")));
    // Both failures are met in the same unit, and the name's is raised because it is looked up
    // before the nation.
    EXPECT_THAT([&] { RosterOf(layout, Columns::Every()); },
                ThrowsMessage<GameError>(HasSubstr("name index 60000 is outside")));
}

}  // namespace
}  // namespace rostermark::test
