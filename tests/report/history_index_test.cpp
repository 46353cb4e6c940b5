// The index of the snapshots' points: a history told with it is the history
// told without it, whatever became of the index file, the snapshots or the
// game's files, and a second history reads only what is new.

#include "report/history_index.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "gamedata/game_data.hpp"
#include "gamedata/game_files.hpp"
#include "platform/game_file.hpp"
#include "platform/paths.hpp"
#include "report/history_reading.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"
#include "tests/report/test_game.hpp"
#include "tools/sample_game.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Put(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The played campaign in a folder of the test's own: GAME1.SAV, and its
// other saves as the snapshots.
class HistoryIndexTest : public testing::Test {
protected:
    void SetUp() override {
        game_ = sample::PlayedCampaign();
        save_ = writer::WriteGameFolder(dir_.path(), game_);
        for (const auto& [name, written] : game_.otherSaves) snapshots_.push_back(save_.parent_path() / name);
        indexFile_ = dir_ / "index" / "campaign.index";
    }

    HistoryIndex::Settings Settings(bool keepPoints = false) const {
        HistoryIndex::Settings s;
        const fs::path file = indexFile_;
        s.fileOf = [file](std::string_view) { return file; };
        s.encoding = "windows-1252";
        s.keepPoints = keepPoints;
        return s;
    }

    // The history's JSON document and its Markdown lines.
    std::string Told(HistoryIndex* index) const {
        const std::vector<fs::path> listed = snapshots_;
        const auto snapshotsOf = [listed](std::string_view) { return SnapshotFiles{listed, {}}; };
        const HistoryReading read = ReadHistory(save_, snapshotsOf, Columns::Every(), nullptr, false, nullptr, index);
        takenOn_ = read.runTakenOn;
        runKnown_ = read.runKnown;
        std::string told;
        for (const std::string& line : HistoryJsonDocument(read.history)) told += line + "\n";
        for (const std::string& line : WriteHistory(read.history, Format::Markdown, {true, true, true, true, false}).lines)
            told += line + "\n";
        for (const std::string& out : read.leftOut) told += "left out " + out + "\n";
        return told;
    }
    std::string ToldWithout() const { return Told(nullptr); }

    // A history told with a fresh index object on the file: what it tells,
    // and how many snapshots it knew and read.
    struct Telling {
        std::string told;
        std::size_t known = 0, read = 0;
        std::string problem;
    };
    Telling ToldWithFile() const {
        HistoryIndex index(Settings());
        Telling t{Told(&index), index.known(), index.read(), index.problem()};
        return t;
    }

    TempDir dir_;
    writer::GameSpec game_;
    fs::path save_;
    std::vector<fs::path> snapshots_;
    fs::path indexFile_;
    mutable bool takenOn_ = false;  // by the last Told
    mutable bool runKnown_ = false;
};

TEST_F(HistoryIndexTest, SecondHistoryReadsNoSnapshotAndTellsTheSame) {
    const std::string whole = ToldWithout();
    ASSERT_THAT(whole, testing::HasSubstr("saves"));
    const Telling first = ToldWithFile();
    EXPECT_EQ(first.told, whole);
    EXPECT_EQ(first.known, 0u);
    EXPECT_EQ(first.read, snapshots_.size());
    ASSERT_TRUE(fs::exists(indexFile_));
    const Telling second = ToldWithFile();
    EXPECT_EQ(second.told, whole);
    EXPECT_EQ(second.known, snapshots_.size());
    EXPECT_EQ(second.read, 0u);
    EXPECT_EQ(second.problem, "");
}

// Not kept in memory, an index object holds nothing once its file holds the
// points: told again, it knows them from the file, and with the file gone
// meanwhile it reads every snapshot again and writes the file anew.
TEST_F(HistoryIndexTest, NotKeptInMemoryTheFileIsWhatIsKnown) {
    const std::string whole = ToldWithout();
    struct Case {
        const char* what;
        bool removeFile;
        std::size_t known, read;
    };
    const std::size_t n = snapshots_.size();
    for (const Case& c : {Case{"file kept", false, n, 0}, Case{"file removed", true, 0, n}}) {
        SCOPED_TRACE(c.what);
        fs::remove(indexFile_);
        HistoryIndex index(Settings());
        ASSERT_EQ(Told(&index), whole);
        ASSERT_EQ(index.read(), n);
        if (c.removeFile) fs::remove(indexFile_);
        EXPECT_EQ(Told(&index), whole);
        EXPECT_EQ(index.known(), c.known);
        EXPECT_EQ(index.read(), c.read);
        EXPECT_TRUE(fs::exists(indexFile_));
        EXPECT_EQ(ToldWithFile().known, n);
    }
}

// A long archive's points, written a batch at a time, are each read back
// whole: a fresh index knows every one and tells the same history.
TEST_F(HistoryIndexTest, LongArchiveIsKnownWhole) {
    // Copies of the snapshots under names of their own, well past a batch.
    const std::vector<fs::path> played = snapshots_;
    const fs::path copies = dir_ / "copies";
    fs::create_directories(copies);
    snapshots_.clear();
    for (std::size_t k = 0; k < 150; ++k) {
        std::string name = std::to_string(k);
        name += ".SAV";
        const fs::path copy = copies / name;
        fs::copy_file(played[k % played.size()], copy);
        snapshots_.push_back(copy);
    }
    const std::string whole = ToldWithout();
    const Telling first = ToldWithFile();
    EXPECT_EQ(first.told, whole);
    EXPECT_EQ(first.read, snapshots_.size());
    const Telling second = ToldWithFile();
    EXPECT_EQ(second.told, whole);
    EXPECT_EQ(second.known, snapshots_.size());
    EXPECT_EQ(second.read, 0u);
    EXPECT_EQ(second.problem, "");
}

// Whatever was done to the index file, the history is the one the snapshots
// tell; an index that cannot be believed is read over and written anew.
TEST_F(HistoryIndexTest, DamagedIndexIsRebuiltNeverBelieved) {
    const std::string whole = ToldWithout();
    ASSERT_EQ(ToldWithFile().told, whole);
    const std::string good = Bytes(indexFile_);
    ASSERT_GT(good.size(), 64u);
    std::mt19937 random(7);
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Damage> damages = {
        {"deleted", [&] { fs::remove(indexFile_); }},
        {"empty", [&] { Put(indexFile_, ""); }},
        {"truncated to its head", [&] { Put(indexFile_, good.substr(0, 20)); }},
        {"truncated by half", [&] { Put(indexFile_, good.substr(0, good.size() / 2)); }},
        {"a byte short", [&] { Put(indexFile_, good.substr(0, good.size() - 1)); }},
        {"a byte more", [&] { Put(indexFile_, good + "x"); }},
        {"garbage",
         [&] {
             std::string junk(good.size(), '\0');
             for (char& c : junk) c = static_cast<char>(random());
             Put(indexFile_, junk);
         }},
        {"garbage behind a good head",
         [&] {
             std::string junk = good;
             for (std::size_t k = 20; k < junk.size(); ++k) junk[k] = static_cast<char>(random());
             Put(indexFile_, junk);
         }},
        {"a unit's byte changed",
         [&] {
             std::string bad = good;
             bad[bad.size() - 40] ^= 0x01;
             Put(indexFile_, bad);
         }},
        {"another version",
         [&] {
             std::string other = good;
             other[8] = static_cast<char>(kIndexVersion + 1);
             Put(indexFile_, other);
         }},
        {"a folder in its place",
         [&] {
             fs::remove(indexFile_);
             fs::create_directory(indexFile_);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        std::error_code ec;
        fs::remove_all(indexFile_, ec);
        Put(indexFile_, good);
        damage.apply();
        const Telling t = ToldWithFile();
        EXPECT_EQ(t.told, whole);
        EXPECT_EQ(t.known, 0u);
        EXPECT_EQ(t.read, snapshots_.size());
        if (fs::is_directory(indexFile_)) {
            EXPECT_THAT(t.problem, testing::Not(testing::IsEmpty()));
            continue;
        }
        // Written anew: the next history knows every snapshot.
        const Telling again = ToldWithFile();
        EXPECT_EQ(again.told, whole);
        EXPECT_EQ(again.known, snapshots_.size());
    }
}

// Every prefix of a point's bytes is refused, never read past its end.
TEST(PointBytes, CutOffAnywhereIsRefused) {
    TempDir dir;
    const writer::GameSpec game = sample::PlayedCampaign();
    const fs::path save = writer::WriteGameFolder(dir.path(), game);
    const GameFolder folder(dir.path());
    SaveLoader loader(folder, nullptr);
    BinaryGameFile file(save);
    const HistoryPoint point = PointOf(ReadRoster(loader, file));
    const std::string bytes = EncodePoint(point);
    const HistoryPoint back = DecodePoint(bytes, point.standing.source, point.campaign);
    EXPECT_EQ(EncodePoint(back), bytes);
    ASSERT_EQ(back.units.size(), point.units.size());
    EXPECT_EQ(back.standing.source, point.standing.source);
    for (std::size_t k = 0; k < point.units.size(); ++k) {
        const RosterUnit a = point.units[k].Unit(*point.unitTexts), b = back.units[k].Unit(*back.unitTexts);
        EXPECT_EQ(a.NameColumn(), b.NameColumn());
        EXPECT_EQ(a.nation, b.nation);
        EXPECT_EQ(a.killCounters, b.killCounters);
        EXPECT_EQ(a.slot, b.slot);
    }
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_THROW(DecodePoint(bytes.substr(0, n), "cut", nullptr), IndexError) << n;
}

// The index file is hashed as it is written, in pieces: any split of the
// bytes gives the hash of the whole, and a changed byte another.
TEST(IndexDigest, PiecesGiveTheHashOfTheWhole) {
    std::mt19937 random(3);
    std::vector<std::uint8_t> bytes(1000);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    const std::uint64_t whole = ContentDigest(bytes);
    for (std::size_t a : {0u, 1u, 7u, 8u, 9u, 500u, 999u, 1000u})
        for (std::size_t b : {0u, 3u, 8u, 17u}) {
            const std::size_t mid = std::min(bytes.size(), a + b);
            Digest d;
            d.Add(std::span(bytes).subspan(0, a));
            d.Add(std::span(bytes).subspan(a, mid - a));
            d.Add(std::span(bytes).subspan(mid));
            EXPECT_EQ(d.Finish(), whole) << a << " " << b;
        }
    bytes[998] ^= 1;
    EXPECT_NE(ContentDigest(bytes), whole);
    bytes.pop_back();
    EXPECT_NE(ContentDigest(bytes), whole);
}

// An entry whose snapshot is no longer the file it was made from is not
// used: a snapshot replaced by other bytes is read; one only touched (the
// same bytes, a new time or another copy) is known by its bytes.
TEST_F(HistoryIndexTest, StaleEntryIsReadAgainTouchedOneKnownByItsBytes) {
    ASSERT_GE(snapshots_.size(), 3u);
    ToldWithFile();
    // The first snapshot's file now holds the second's bytes, and the second
    // a copy of itself (a new file identity).
    const std::string second = Bytes(snapshots_[1]);
    Put(snapshots_[0], second);
    fs::remove(snapshots_[1]);
    Put(snapshots_[1], second);
    const std::string whole = ToldWithout();
    const Telling t = ToldWithFile();
    EXPECT_EQ(t.told, whole);
    EXPECT_EQ(t.read, 1u);
    EXPECT_EQ(t.known, snapshots_.size() - 1);
    // A snapshot gone from the listing leaves the index.
    const fs::path gone = snapshots_.back();
    snapshots_.pop_back();
    const Telling fewer = ToldWithFile();
    EXPECT_EQ(fewer.told, ToldWithout());
    EXPECT_EQ(fewer.read, 0u);
    EXPECT_NE(Bytes(indexFile_).find(PathText(snapshots_[0])), std::string::npos);
    EXPECT_EQ(Bytes(indexFile_).find(PathText(gone)), std::string::npos);
}

// The points were read with the game's tables: a changed game file drops the
// whole index, and the history tells what the new files say.
TEST_F(HistoryIndexTest, ChangedGameFilesDropTheIndex) {
    const std::string before = ToldWithFile().told;
    for (std::string& name : game_.equipNames)
        if (!name.empty()) name[0] = name[0] == 'Q' ? 'R' : 'Q';
    writer::WriteGameFolder(dir_.path(), game_);
    const std::string whole = ToldWithout();
    ASSERT_NE(whole, before);
    const Telling t = ToldWithFile();
    EXPECT_EQ(t.told, whole);
    EXPECT_EQ(t.known, 0u);
    EXPECT_EQ(t.problem, "the game's files changed");
    EXPECT_EQ(ToldWithFile().known, snapshots_.size());
}

// The window and the command writing one index at once: every history is
// the whole one, and the index left is whole.
TEST_F(HistoryIndexTest, TwoWritersAtOnce) {
    const std::string whole = ToldWithout();
    std::vector<std::string> told(2);
    std::vector<std::thread> writers;
    for (std::size_t w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            for (int round = 0; round < 6; ++round) {
                // Each round with the index deleted now and then by the other.
                if (round % 3 == 2) {
                    std::error_code ec;
                    fs::remove(indexFile_, ec);
                }
                HistoryIndex index(Settings(w == 0));
                const std::string t = Told(&index);
                if (t != whole) told[w] = t;
            }
        });
    for (std::thread& t : writers) t.join();
    EXPECT_EQ(told[0], "");
    EXPECT_EQ(told[1], "");
    const Telling after = ToldWithFile();
    EXPECT_EQ(after.told, whole);
    EXPECT_EQ(after.read + after.known, snapshots_.size());
    // No writer's temporary file is left behind.
    for (const auto& e : fs::directory_iterator(indexFile_.parent_path()))
        EXPECT_THAT(e.path().filename().string(), testing::StartsWith("campaign.index")) << e.path();
}

// Where the index cannot be written (its folder is a file here, as a
// read-only data folder refuses it), the history is told all the same.
TEST_F(HistoryIndexTest, UnwritableFolderStillGetsItsHistory) {
    Put(dir_ / "index", "a file where the folder would be");
    const Telling t = ToldWithFile();
    EXPECT_EQ(t.told, ToldWithout());
    EXPECT_THAT(t.problem, testing::Not(testing::IsEmpty()));
    EXPECT_EQ(ToldWithFile().read, snapshots_.size());
}

// A reading that reads snapshots says how far it has come; one that knows
// every snapshot reads none and says nothing.
TEST_F(HistoryIndexTest, ReadingSaysHowFarItHasCome) {
    std::vector<std::pair<std::size_t, std::size_t>> told;
    HistoryIndex::Settings settings = Settings();
    settings.progressAfterMs = 0;
    settings.progress = [&](std::size_t read, std::size_t of) { told.emplace_back(read, of); };
    {
        HistoryIndex index(settings);
        Told(&index);
    }
    ASSERT_FALSE(told.empty());
    for (const auto& [read, of] : told) {
        EXPECT_EQ(of, snapshots_.size());
        EXPECT_GE(read, 1u);
        EXPECT_LE(read, of);
    }
    told.clear();
    HistoryIndex again(settings);
    Told(&again);
    EXPECT_TRUE(told.empty());
}

// Kept in memory between histories, as the window keeps it: each new
// snapshot is read once, the others are known, and each history is the
// whole one of the snapshots listed.
TEST_F(HistoryIndexTest, KeptInMemoryEachNewSnapshotIsReadOnce) {
    ASSERT_GE(snapshots_.size(), 3u);
    const std::vector<fs::path> all = snapshots_;
    HistoryIndex index(Settings(true));
    fs::remove(indexFile_);
    for (std::size_t n = 1; n <= all.size(); ++n) {
        snapshots_.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        SCOPED_TRACE(n);
        EXPECT_EQ(Told(&index), ToldWithout());
        EXPECT_EQ(index.read(), 1u);
        EXPECT_EQ(index.known(), n - 1);
    }
    // Told again from memory, the file deleted meanwhile: nothing is read.
    fs::remove(indexFile_);
    EXPECT_EQ(Told(&index), ToldWithout());
    EXPECT_EQ(index.read(), 0u);
    EXPECT_TRUE(fs::exists(indexFile_));
}

// The index keeps the run found with what it was found from: a history
// told again from the same saved game and snapshots, every point known,
// takes it back; a snapshot rewritten, gone or new, another saved game or a
// run that does not fit the points (sealed as a whole file) is found again,
// and the history is the whole one every time.
TEST_F(HistoryIndexTest, RunIsKeptWithWhatItWasFoundFrom) {
    ASSERT_GE(snapshots_.size(), 4u);
    const auto same = [&](const char* what, bool runKnown) {
        SCOPED_TRACE(what);
        const std::string whole = ToldWithout();
        const Telling t = ToldWithFile();
        EXPECT_EQ(t.told, whole);
        EXPECT_EQ(runKnown_, runKnown);
    };
    same("the first history", false);
    same("told again", true);
    same("and again", true);
    // Rewritten with totals no later save has: it falls out of the run,
    // though the run kept would still fit its units.
    writer::SaveSpec rewritten = std::next(game_.otherSaves.begin(), 2)->second;
    for (std::int32_t& k : rewritten.kills) k = 30000;
    writer::WriteFile(snapshots_[2], writer::SaveGameBytes(rewritten));
    same("a snapshot rewritten", false);
    same("then told again", true);
    const fs::path gone = snapshots_.back();
    const std::string goneBytes = Bytes(gone);
    fs::remove(gone);
    snapshots_.pop_back();
    same("a snapshot gone", false);
    Put(gone, goneBytes);
    snapshots_.push_back(gone);
    same("a snapshot new", false);
    same("then told again", true);
    writer::SaveSpec other = game_.save;
    other.currentTurn = static_cast<std::uint16_t>(other.currentTurn + 1);
    writer::WriteFile(save_, writer::SaveGameBytes(other));
    same("another saved game", false);
    same("then told again", true);

    // The run's last match made to name a unit past the saved game's, the
    // file sealed again: refused, found again.
    std::string file = Bytes(indexFile_);
    constexpr std::size_t kHead = 12, kTail = 16;
    std::string body = file.substr(kHead, file.size() - kHead - kTail);
    // The last match's later unit: the two bytes before its rule, the last.
    ASSERT_EQ(body[body.size() - 2], '\0');
    body[body.size() - 2] = 0x7F;
    std::string tail(kTail, '\0');
    const std::uint64_t length = body.size();
    const std::uint64_t digest = ContentDigest({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    for (int k = 0; k < 8; ++k) {
        tail[k] = static_cast<char>(length >> (8 * k));
        tail[8 + k] = static_cast<char>(digest >> (8 * k));
    }
    Put(indexFile_, file.substr(0, kHead) + body + tail);
    same("a run that does not fit", false);
    same("then told again", true);
}

// A window following a game keeps the run it found and takes it on by each
// new version that continues the one before, once that one is kept; the
// history is the one told whole every time. A version that goes back (a
// reload), two new snapshots at once and a snapshot rewritten meanwhile are
// each found whole.
TEST_F(HistoryIndexTest, KeptInMemoryTheRunIsTakenOnByEachNewVersion) {
    HistoryIndex index(Settings(true));
    const fs::path kept = save_.parent_path() / "kept";
    fs::create_directories(kept);
    std::size_t keptCount = 0;
    const auto keep = [&] {
        const fs::path copy = kept / ("V" + std::to_string(keptCount++) + ".SAV");
        fs::copy_file(save_, copy);
        snapshots_.push_back(copy);
    };
    writer::SaveSpec next = game_.save;
    // A version of its own bytes: a reload played on is not a save kept before.
    const auto version = [&](int turn) {
        next.currentTurn = static_cast<std::uint16_t>(turn);
        next.currentPrestige = static_cast<std::uint16_t>(next.currentPrestige + 1);
        writer::WriteFile(save_, writer::SaveGameBytes(next));
    };
    struct Step {
        const char* what;
        std::function<void()> before;
        bool takenOn;
    };
    const int turn = game_.save.currentTurn;
    const std::vector<Step> steps = {
        {"the first reading", [] {}, false},
        {"a new version, the one before kept", [&] { keep(); version(turn + 1); }, true},
        {"another", [&] { keep(); version(turn + 2); }, true},
        {"the same again, nothing kept", [] {}, false},
        {"two kept at once", [&] { keep(); version(turn + 3); keep(); version(turn + 4); }, false},
        {"a new version again", [&] { keep(); version(turn + 5); }, true},
        {"a version that goes back", [&] { keep(); version(turn + 1); }, false},
        {"on from there", [&] { keep(); version(turn + 6); }, false},
        {"a new version", [&] { keep(); version(turn + 7); }, true},
        {"a kept snapshot rewritten",
         [&] {
             keep();
             writer::SaveSpec other = next;
             other.currentPrestige = static_cast<std::uint16_t>(other.currentPrestige + 1);
             writer::WriteFile(snapshots_.front(), writer::SaveGameBytes(other));
             version(turn + 8);
         },
         false},
        {"and on", [&] { keep(); version(turn + 9); }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        const std::string told = Told(&index);
        EXPECT_EQ(takenOn_, step.takenOn);
        EXPECT_EQ(told, ToldWithout());
    }
}

}  // namespace
}  // namespace rostermark::test

namespace rostermark::test {
namespace {

// A kept page reads back as written; any prefix of its file, any byte
// changed and another version are refused, never read past its end.
TEST(KeptPageFile, ReadsBackAndRefusesWhatIsNotWhole) {
    KeptPage page;
    page.request = "format markdown\nlanguage de";
    page.saveFile = "/games/SAVE/GAME1.SAV";
    page.saveSize = 100000;
    page.saveDigest = 0x0123456789ABCDEFu;
    page.campaignFile = "CAMPAIGN.CAM";
    page.gameDir = "/games";
    page.listingLeftOut = {"/archive/CAMPAIGN.CAM/x.txt: not a kept save"};
    page.snapshots = {{"/archive/CAMPAIGN.CAM/a.sav", {10, 20, 30, 40}}, {"/archive/CAMPAIGN.CAM/b.sav", {1, 2, 3, 4}}};
    HistoryIndex::GameFileSeen seen;
    seen.components = {"SCENARIO", "CAMPAIGN.CAM"};
    seen.found = "/games/SCENARIO/CAMPAIGN.CAM";
    seen.stamp = DiskStamp{5, 6, 7, 8};
    HistoryIndex::GameFileSeen missing;
    missing.components = {"equip97.txt"};
    missing.otherSpelling = "Équip97.txt";
    page.gameFiles = {seen, missing};
    page.leftOut = {"/archive/CAMPAIGN.CAM/c.sav: not a saved game"};
    std::string written;
    for (int k = 0; k < 300; ++k) written += "| line " + std::to_string(k) + " |\r\n";
    page.written = written;

    const std::string bytes = EncodeKeptPage(page);
    const KeptPage back = DecodeKeptPage(bytes);
    EXPECT_EQ(back.request, page.request);
    EXPECT_EQ(back.saveFile, page.saveFile);
    EXPECT_EQ(back.saveSize, page.saveSize);
    EXPECT_EQ(back.saveDigest, page.saveDigest);
    EXPECT_EQ(back.campaignFile, page.campaignFile);
    EXPECT_EQ(back.gameDir, page.gameDir);
    EXPECT_EQ(back.listingLeftOut, page.listingLeftOut);
    EXPECT_EQ(back.snapshots, page.snapshots);
    EXPECT_EQ(back.gameFiles, page.gameFiles);
    EXPECT_EQ(back.leftOut, page.leftOut);
    EXPECT_EQ(back.written, written);

    for (std::size_t n = 0; n < bytes.size(); n += n < 64 ? 1 : 37)
        EXPECT_THROW(DecodeKeptPage(bytes.substr(0, n)), IndexError) << n;
    EXPECT_THROW(DecodeKeptPage(bytes + "x"), IndexError);
    for (std::size_t at = 0; at < bytes.size(); at += 29) {
        std::string changed = bytes;
        changed[at] ^= 0x10;
        EXPECT_THROW(DecodeKeptPage(changed), IndexError) << at;
    }
    std::string other = bytes;
    other[8] = static_cast<char>(kPageVersion + 1);
    EXPECT_THROW(DecodeKeptPage(other), IndexError);

    // Written to a file and read back; a folder where the file would be is
    // no page, and a file where its folder would be cannot be written.
    TempDir dir;
    const fs::path file = dir / "index" / "a.page";
    WriteKeptPage(file, page);
    EXPECT_EQ(Bytes(file), bytes);
    // Given in pieces, the same file.
    WriteKeptPage(file, page, [&](const std::function<void(std::string_view)>& put) {
        for (std::size_t at = 0; at < written.size(); at += 7) put(std::string_view(written).substr(at, 7));
    });
    EXPECT_EQ(Bytes(file), bytes);
    std::optional<KeptPage> read = ReadKeptPage(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->written, written);
    EXPECT_FALSE(ReadKeptPage(dir / "index" / "none.page"));
    Put(file, bytes.substr(0, bytes.size() / 2));
    std::string problem;
    EXPECT_FALSE(ReadKeptPage(file, &problem));
    EXPECT_THAT(problem, testing::HasSubstr("a.page"));
    fs::create_directory(dir / "index" / "folder.page");
    EXPECT_FALSE(ReadKeptPage(dir / "index" / "folder.page"));
    Put(dir / "blocked", "a file");
    EXPECT_THROW(WriteKeptPage(dir / "blocked" / "a.page", page), IndexError);
}

// The page's hash: every length, and any byte changed, gives another; any
// split of the bytes gives the hash of the whole.
TEST(KeptPageFile, BulkDigestTellsEveryByte) {
    std::mt19937 random(5);
    std::vector<std::uint8_t> bytes(200);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    std::set<std::uint64_t> seen;
    for (std::size_t n = 0; n <= bytes.size(); ++n) seen.insert(BulkDigestOf(std::span(bytes).first(n)));
    EXPECT_EQ(seen.size(), bytes.size() + 1);
    const std::uint64_t whole = BulkDigestOf(bytes);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        bytes[at] ^= 0x01;
        EXPECT_NE(BulkDigestOf(bytes), whole) << at;
        bytes[at] ^= 0x01;
    }
    for (std::size_t a : {0u, 1u, 63u, 64u, 65u, 100u, 200u})
        for (std::size_t b : {0u, 5u, 64u, 130u}) {
            const std::size_t mid = std::min(bytes.size(), a + b);
            BulkDigest d;
            d.Add(std::span(bytes).subspan(0, a));
            d.Add(std::span(bytes).subspan(a, mid - a));
            d.Add(std::span(bytes).subspan(mid));
            EXPECT_EQ(d.Finish(), whole) << a << " " << b;
        }
}

}  // namespace
}  // namespace rostermark::test
