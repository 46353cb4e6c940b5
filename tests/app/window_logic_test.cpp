// What both windows share: the session that follows a saved game through
// formats, options and comparisons, and the remembered settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>

#include "app/display_text.hpp"
#include "app/window/error_box.hpp"
#include "app/window/report_session.hpp"
#include "app/window/text_edits.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_files.hpp"
#include "app/window/window_look.hpp"
#include "app/window/window_settings.hpp"
#include "platform/codepage.hpp"
#include "platform/game_file.hpp"
#include "tests/support/app_game.hpp"
#include "tests/support/classic_run.hpp"
#include "tests/support/temp_dir.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Kind = Shown::Kind;

class SessionTest : public testing::Test {
protected:
    TempDir dir_;
    const fs::path save_ = WriteAppGame(dir_.path());
    ReportSession session_{"windows-1252"};
};

TEST_F(SessionTest, ShowsTheReportAndRedrawsWithoutReading) {
    EXPECT_EQ(session_.SetView({Format::Classic, {}}).kind, Kind::Unchanged);  // nothing loaded yet
    const Shown first = session_.Open(save_);
    ASSERT_EQ(first.kind, Kind::Report) << first.detail;
    EXPECT_TRUE(first.fromFiles);
    EXPECT_THAT(first.text, StartsWith("Current scenario: Caf\xC3\xA9;"));  // decoded to UTF-8
    EXPECT_THAT(first.text, EndsWith("prototype\r\n"));

    const Roster* built = session_.roster();
    ASSERT_NE(built, nullptr);
    fs::remove_all(dir_.path() / "SCENARIO");  // a redraw must not need the files
    const Shown named = session_.SetView({Format::Classic, {.Name = true}});
    ASSERT_EQ(named.kind, Kind::Report) << named.detail;
    EXPECT_FALSE(named.fromFiles);
    // Nor build anything: every format and option is drawn from the one roster.
    for (const FormatInfo& f : kFormats)
        EXPECT_EQ(session_.SetView({f.format, {.Name = true, .Nation = true}}).kind, Kind::Report) << f.name;
    EXPECT_EQ(session_.roster(), built);
    session_.SetView({Format::Classic, {.Name = true}});
    EXPECT_THAT(named.text, HasSubstr("Wittmann ; PzIIIE ; 2 bars"));
    EXPECT_FALSE(named.isHtml);
}

TEST_F(SessionTest, ALookupOnlyNewColumnsNeedFailsAndTheNextRedrawRecovers) {
    writer::GameSpec g = AppGame();
    g.save.units[0].nameIndex = 10001;  // named from a slot past the list
    const fs::path save = writer::WriteGameFolder(dir_.path() / "bad", g);
    ASSERT_EQ(session_.Open(save).kind, Kind::Report);
    const Shown failed = session_.SetView({Format::Classic, {.Name = true}});
    EXPECT_EQ(failed.kind, Kind::Error);
    EXPECT_THAT(failed.detail, HasSubstr("name index 10001"));
    EXPECT_EQ(session_.SetView({Format::Classic, {}}).kind, Kind::Report);
}

TEST_F(SessionTest, ReloadReadsTheSavedGameAgain) {
    EXPECT_EQ(session_.Reload().kind, Kind::Unchanged);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    writer::GameSpec g = AppGame();
    g.save.currentPrestige = 999;
    writer::WriteFile(save_, writer::SaveGameBytes(g.save));
    const Shown again = session_.Reload();
    ASSERT_EQ(again.kind, Kind::Report) << again.detail;
    EXPECT_THAT(again.text, HasSubstr("Current prestige is 999"));
    fs::remove(save_);
    EXPECT_EQ(session_.Reload().kind, Kind::Error);
    EXPECT_EQ(session_.file(), save_);
}

TEST_F(SessionTest, ComparesWithAnEarlierSaveUntilDropped) {
    writer::SaveSpec on = AppGame().save;
    on.currentTurn = 2;
    const fs::path later = dir_.path() / "SAVE" / "GAME2.SAV";
    writer::WriteFile(later, writer::SaveGameBytes(on));
    EXPECT_EQ(session_.SetEarlier(save_).kind, Kind::Unchanged);  // kept for the first report
    const Shown compared = session_.Open(later);
    ASSERT_EQ(compared.kind, Kind::Report) << compared.detail;
    EXPECT_THAT(compared.text, HasSubstr("Changes since Caf\xC3\xA9, turn 0\r\n"));
    const Shown dropped = session_.DropEarlier();
    EXPECT_THAT(dropped.text, Not(HasSubstr("Changes since")));
    EXPECT_EQ(session_.earlier(), std::nullopt);

    // A save that cannot be read leaves the report, without changes, and says why.
    const Shown missing = session_.SetEarlier(dir_.path() / "SAVE" / "NONE.SAV");
    ASSERT_EQ(missing.kind, Kind::Report) << missing.detail;
    EXPECT_EQ(missing.text, dropped.text);
    EXPECT_THAT(missing.earlierFailure, HasSubstr("NONE.SAV"));
    EXPECT_EQ(session_.earlier(), std::nullopt);  // not kept

    // Nor is a save of another campaign, which cannot be compared.
    writer::SaveSpec other = AppGame().save;
    other.campaignFile = "OTHER.CAM";
    writer::WriteFile(dir_.path() / "SAVE" / "OTHER.SAV", writer::SaveGameBytes(other));
    const Shown refused = session_.SetEarlier(dir_.path() / "SAVE" / "OTHER.SAV");
    ASSERT_EQ(refused.kind, Kind::Report) << refused.detail;
    EXPECT_EQ(refused.text, dropped.text);
    EXPECT_THAT(refused.earlierFailure, HasSubstr("OTHER.SAV"));
    EXPECT_EQ(session_.earlier(), std::nullopt);
}

// An earlier save that fails when the saved game is read again (the game
// wrote it, or F5) stays the one compared with: the report goes without the
// changes meanwhile and says why, and has them again once it reads.
TEST_F(SessionTest, AnEarlierSaveThatFailsLaterIsKeptAndTheReportStays) {
    const fs::path earlier = dir_.path() / "SAVE" / "GAME0.SAV";
    fs::copy_file(save_, earlier);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const std::string alone = session_.SetView({}).text;
    ASSERT_EQ(session_.SetEarlier(earlier).kind, Kind::Report);
    const std::string compared = session_.SetView({}).text;
    ASSERT_NE(compared, alone);

    fs::remove(earlier);
    const Shown failed = session_.Reload();
    ASSERT_EQ(failed.kind, Kind::Report) << failed.detail;
    EXPECT_EQ(failed.text, alone);
    EXPECT_EQ(failed.changesLine, std::nullopt);
    EXPECT_THAT(failed.earlierFailure, HasSubstr("GAME0.SAV"));
    EXPECT_EQ(session_.earlier(), earlier);
    EXPECT_THAT(session_.SetView({Format::Markdown, {}}).earlierFailure, HasSubstr("GAME0.SAV"));

    fs::copy_file(save_, earlier);
    const Shown back = session_.Reload();
    EXPECT_EQ(back.earlierFailure, "");
    EXPECT_EQ(session_.SetView({}).text, compared);
}

// With the changes, every format but CSV (whose changes are columns of every
// row) names the line that heads them, so that a window can bring it into view.
TEST_F(SessionTest, TellsTheLineThatHeadsTheChanges) {
    writer::SaveSpec before = AppGame().save;
    before.units[0].experience = 60;
    const fs::path earlier = dir_.path() / "SAVE" / "GAME0.SAV";
    writer::WriteFile(earlier, writer::SaveGameBytes(before));
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    EXPECT_EQ(session_.SetView({}).changesLine, std::nullopt);
    ASSERT_EQ(session_.SetEarlier(earlier).kind, Kind::Report);
    const std::map<Format, std::string> heads = {
        {Format::Classic, "Changes since Caf\xC3\xA9, turn 0"},
        {Format::Aligned, "Changes since Caf\xC3\xA9, turn 0"},
        {Format::BBCode, "[b]Changes since Caf\xC3\xA9, turn 0[/b]"},
        {Format::BBCodeCode, "Changes since Caf\xC3\xA9, turn 0"},
        {Format::Markdown, "## Changes since Caf\xC3\xA9, turn 0"},
        {Format::Html, "<section class=\"changes\">"},
        {Format::Json, "  \"changes\": {"},
    };
    for (const FormatInfo& f : kFormats) {
        for (const bool name : {false, true}) {
            const Shown shown = session_.SetView({f.format, {.Name = name, .Ezboard = true}});
            ASSERT_EQ(shown.kind, Kind::Report) << f.name;
            const auto head = heads.find(f.format);
            if (head == heads.end()) {
                EXPECT_EQ(shown.changesLine, std::nullopt) << f.name;
                continue;
            }
            ASSERT_TRUE(shown.changesLine.has_value()) << f.name;
            std::vector<std::string> lines;
            for (std::size_t at = 0, end; (end = shown.text.find("\r\n", at)) != std::string::npos; at = end + 2)
                lines.push_back(shown.text.substr(at, end - at));
            ASSERT_LT(*shown.changesLine, lines.size()) << f.name;
            EXPECT_EQ(lines[*shown.changesLine], head->second) << f.name;
        }
    }
}

// Which boxes change what a format writes, of the report and of the
// history: each option toggled alone changes the text exactly where the
// table says it applies.
TEST_F(SessionTest, OptionsThatApplyAreTheOnesThatChangeTheText) {
    session_.SetArchive(dir_.path() / "archive", true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const std::array<bool Options::*, 5> options = {&Options::Name, &Options::Nation, &Options::Overstr,
                                                    &Options::Killed, &Options::Ezboard};
    for (const Page page : {Page::Report, Page::History, Page::Map}) {
        session_.SetPage(page);
        for (const FormatInfo& f : kFormats) {
            const Options applies = OptionsOnPage(f.format, page);
            const Shown plain = session_.SetView({f.format, {}});
            for (bool Options::*option : options) {
                Options one;
                one.*option = true;
                const Shown shown = session_.SetView({f.format, one});
                ASSERT_EQ(shown.kind, Kind::Report) << f.name << shown.detail;
                EXPECT_EQ(shown.text != plain.text || shown.bytes != plain.bytes, applies.*option)
                    << f.name << " page " << static_cast<int>(page) << ", option " << (&option - options.data());
            }
        }
    }
}

// A file holds the page as the command writes it: its line ends and, for
// CSV, the byte-order mark, which the text area and the clipboard go without.
TEST_F(SessionTest, AFileHoldsWhatTheCommandWrites) {
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    for (const FormatInfo& f : kFormats) {
        const ReportView view{f.format, {.Name = true}};
        const Shown screen = session_.SetView(view);
        const Shown file = session_.AsFile(f.format, "\n");
        ASSERT_EQ(file.kind, Kind::Report) << f.name;
        const RunOutcome outcome = RunPage(RequestFor(save_, view));
        const TextDecoder decode("windows-1252");
        if (f.kind != OutputKind::Text) {
            // A picture's file holds its bytes; the screen says how to get one.
            EXPECT_EQ(file.bytes, ShownOutput(outcome, view, &decode).bytes) << f.name;
            EXPECT_FALSE(file.bytes.empty()) << f.name;
            continue;
        }
        const std::string written = JoinLines(ShownOutput(outcome, view, &decode).lines, "\n");
        EXPECT_EQ(file.text, written) << f.name;
        EXPECT_EQ(file.text.starts_with(kByteOrderMark), f.format == Format::Csv) << f.name;
        EXPECT_FALSE(screen.text.starts_with(kByteOrderMark)) << f.name;
        EXPECT_EQ(screen.text, JoinLines(ShownOutput(outcome, view, &decode).lines, "\r\n")
                                   .substr(f.format == Format::Csv ? kByteOrderMark.size() : 0))
            << f.name;
    }
    // In another format than the one shown, and of the history too.
    EXPECT_THAT(session_.AsFile(Format::Html, "\n").text, StartsWith("<!DOCTYPE html>\n"));
    session_.SetArchive(dir_.path() / "archive", false);
    session_.SetPage(Page::History);
    EXPECT_THAT(session_.AsFile(Format::Csv, "\r\n").text, StartsWith("\xEF\xBB\xBF"));
    EXPECT_THAT(session_.AsFile(Format::Html, "\n").text, HasSubstr("CAMPAIGN.CAM"));
}

// The status line: the save shown, what the last step did, the saves kept.
TEST_F(SessionTest, StatusLineTellsTheSaveTheStepAndTheSavesKept) {
    StatusLine status;
    EXPECT_EQ(status.Text(session_), "");
    session_.SetArchive(dir_.path() / "archive", true);
    Shown shown = session_.Open(save_);
    status.Stepped(shown, true);
    EXPECT_EQ(status.Text(session_),
              "GAME1.SAV: Caf\xC3\xA9, turn 0; copied to the clipboard; 1 save of CAMPAIGN.CAM kept");

    writer::SaveSpec later = AppGame().save;
    later.currentTurn = 5;
    const fs::path kept = dir_.path() / "SAVE" / "LATER.SAV";
    writer::WriteFile(kept, writer::SaveGameBytes(later));
    status.Stepped(session_.SetEarlier(kept), true);
    EXPECT_THAT(status.Text(session_), StartsWith("GAME1.SAV: Caf\xC3\xA9, turn 0; warning: the earlier save LATER.SAV"));
    EXPECT_THAT(status.Text(session_), EndsWith("; copied to the clipboard; 1 save of CAMPAIGN.CAM kept"));
    status.Stepped(session_.SetView({Format::Classic, {.Name = true}}), false);  // a redraw that is not copied
    EXPECT_THAT(status.Text(session_), Not(HasSubstr("copied")));
    EXPECT_THAT(status.Text(session_), HasSubstr("warning: "));
    status.Stepped(Shown{}, true);  // nothing new: what was said stays
    EXPECT_THAT(status.Text(session_), HasSubstr("warning: "));
    status.Said(kCopiedStatus);
    EXPECT_THAT(status.Text(session_), HasSubstr("; copied to the clipboard; "));

    status.Stepped(session_.SetEarlier(dir_.path() / "SAVE" / "NONE.SAV"), true);
    EXPECT_THAT(status.Text(session_), HasSubstr("; not compared: "));
    EXPECT_THAT(status.Text(session_), HasSubstr("NONE.SAV"));
    EXPECT_EQ(status.Tip(session_), [&] {
        const std::string text = status.Text(session_);
        std::string lines;
        for (std::size_t at = 0;;) {
            const std::size_t end = text.find("; ", at);
            lines.append(text, at, end == std::string::npos ? std::string::npos : end - at);
            if (end == std::string::npos) return lines;
            lines += '\n';
            at = end + 2;
        }
    }());
}

// --- The layout of both windows ---------------------------------------------------

namespace design = window_design;

// What a window might measure: captions that fit the designed places (the
// designed font at 96 DPI), wider ones (another font), and both at 150 %.
design::Measures Measured(int dpi, int extra) {
    design::Measures m;
    m.dpi = dpi;
    const int boxes[] = {44, 50, 52, 45, 56};
    for (std::size_t b = 0; b < 5; ++b)
        m.needed[design::kNameBox + b] = {design::Scaled(boxes[b] + extra, dpi), design::Scaled(13, dpi)};
    m.needed[design::kButton1Control] = {design::Scaled(90 + extra, dpi), design::Scaled(23, dpi)};
    m.needed[design::kFormatControl] = {design::Scaled(80 + extra, dpi), design::Scaled(21 + extra / 10, dpi)};
    m.needed[design::kFollowMarkControl] = {design::Scaled(50 + extra, dpi), design::Scaled(13, dpi)};
    m.statusHeight = design::Scaled(16, dpi);
    m.reportLineHeight = design::Scaled(15, dpi);
    m.memoFrameHeight = design::Scaled(21, dpi);
    return m;
}

// Every control whole inside the client area, none over another, the boxes
// in their order, each as large as it needs; the text area below them and the
// status line below that.
void ExpectWhole(const design::Measures& m, const design::Layout& l, design::Size client, const std::string& what) {
    for (std::size_t c = 0; c < design::kControlCount; ++c) {
        const design::Rect& r = l.controls[c];
        EXPECT_GE(r.left, 0) << what << " control " << c;
        EXPECT_LE(r.right(), client.width) << what << " control " << c;
        EXPECT_GE(r.width, m.needed[c].width) << what << " control " << c;
        EXPECT_GE(r.height, m.needed[c].height) << what << " control " << c;
        EXPECT_LE(r.bottom(), l.memo.top) << what << " control " << c;
        for (std::size_t d = c + 1; d < design::kControlCount; ++d)
            EXPECT_FALSE(r.Intersects(l.controls[d])) << what << ": control " << c << " over " << d;
    }
    for (std::size_t b = 1; b < 5; ++b)
        EXPECT_LT(l.controls[design::kNameBox + b - 1].left, l.controls[design::kNameBox + b].left) << what;
    EXPECT_EQ(l.memo.left, 0) << what;
    EXPECT_EQ(l.status.top, l.memo.bottom() + design::Scaled(2, m.dpi)) << what;
    EXPECT_EQ(l.status.bottom(), client.height) << what;
    EXPECT_GE(l.status.height, m.statusHeight) << what;
}

TEST(WindowLayout, KeepsTheDesignWhereTheCaptionsLeaveRoom) {
    const design::Measures m = Measured(96, 0);
    const design::Layout l = design::LayOut(m, {design::kOpenClientWidth, 600});
    EXPECT_EQ(l.rows, 1);
    EXPECT_EQ(l.controls[design::kButton1Control], design::kButton1);
    for (std::size_t b = 0; b < 5; ++b) {
        const design::Rect& r = l.controls[design::kNameBox + b];
        EXPECT_EQ(r.left, design::kOptionBoxes[b].place.left) << b;
        EXPECT_EQ(r.width, m.needed[design::kNameBox + b].width) << b;  // no wider: they overlapped
    }
    EXPECT_EQ(l.controls[design::kFormatControl], design::kFormatChoice);
    for (const design::Control c : {design::kHistoryControl, design::kCompareControl, design::kEarlierLabelControl,
                                    design::kFollowMarkControl})
        EXPECT_EQ(l.controls[c].left, design::DesignedPlace(c).left) << c;
    EXPECT_EQ(l.memo, (design::Rect{0, 40, design::kOpenClientWidth - 1, 600 - 40 - 2 - 20}));
    ExpectWhole(m, l, {design::kOpenClientWidth, 600}, "designed");
}

// An error's detail told problem first, then the file: a path (with ": " in
// a name when it is the file read), a file and a place in it, a bare name;
// a detail that names no file concerns the file read.
TEST(ErrorBoxes, TellWhatFailedThenTheFile) {
    struct Case {
        std::string detail;
        fs::path read;
        std::string problem, file;
    };
    const std::vector<Case> cases = {
        {"/games/SAVE/GAME1.SAV: cannot open: No such file or directory", "/games/SAVE/GAME1.SAV",
         "Cannot open: No such file or directory", "/games/SAVE/GAME1.SAV"},
        {"C:\\Games\\SAVE\\GAME1.SAV: cannot open", "", "Cannot open", "C:\\Games\\SAVE\\GAME1.SAV"},
        {"/games/equip97.eqp @0x5b18: record 7 ends early", "/games/SAVE/GAME1.SAV", "Record 7 ends early",
         "/games/equip97.eqp @0x5b18"},
        {"/games/SAVE/Moscow: the end.SAV: not a saved game of this game (too short: 10 bytes)",
         "/games/SAVE/Moscow: the end.SAV", "Not a saved game of this game (too short: 10 bytes)",
         "/games/SAVE/Moscow: the end.SAV"},
        {"/games/SAVE/Moscow: the end.SAV @0x10: bad name length", "/games/SAVE/Moscow: the end.SAV",
         "Bad name length", "/games/SAVE/Moscow: the end.SAV @0x10"},
        {"CAMPAIGN.CAM: record 3 leads to scenario 60", "/games/SAVE/GAME1.SAV", "Record 3 leads to scenario 60",
         "CAMPAIGN.CAM"},
        {"unit 12: equipment id 10500 is outside the equipment table", "/games/SAVE/GAME1.SAV",
         "Unit 12: equipment id 10500 is outside the equipment table", "/games/SAVE/GAME1.SAV"},
        {"out of memory", "", "Out of memory", ""},
        {"\u00e9tat: perdu", "", "\u00e9tat: perdu", ""},  // only an ASCII letter is made a capital
    };
    for (const Case& c : cases) {
        const ErrorBox box = ErrorBoxOf("Error! Check your e-file!", c.detail, c.read);
        EXPECT_EQ(box, (ErrorBox{"Error! Check your e-file!", c.problem, c.file})) << c.detail;
        EXPECT_EQ(box.Body(), c.file.empty() ? c.problem : c.problem + "\nFile: " + c.file) << c.detail;
    }
    // A long path and a long reason each keep their start and end, the two
    // within what a box lays out at once.
    const std::string path = "/" + std::string(3000, 'n') + "/GAME1.SAV";
    const ErrorBox box = ErrorBoxOf("Error! Check your e-file!", path + ": cannot open: " + std::string(2000, 'x') + " end", path);
    EXPECT_THAT(box.file, StartsWith("/nnn"));
    EXPECT_THAT(box.file, EndsWith("/GAME1.SAV"));
    EXPECT_THAT(box.problem, StartsWith("Cannot open: xxx"));
    EXPECT_THAT(box.problem, EndsWith("x end"));
    EXPECT_LE(box.file.size() + box.problem.size(), kMaxBoxCharacters * 3);  // UTF-8: "…" is three bytes
}

// A picture is fitted whole to the view's room, never drawn larger than it
// is; at full size it is its own size.
TEST(PictureLook, FittedWholeOrAtFullSize) {
    namespace look = window_look;
    struct Case {
        design::Size picture, room;
        bool full;
        design::Size shown;
    };
    for (const Case& c : {Case{{800, 1200}, {600, 400}, false, {266, 400}},  // taller than the view
                          Case{{800, 300}, {400, 600}, false, {400, 150}},   // wider
                          Case{{800, 1200}, {1000, 1500}, false, {800, 1200}},  // room for it: as it is
                          Case{{800, 1200}, {600, 400}, true, {800, 1200}},
                          Case{{5000, 10}, {100, 100}, false, {100, 1}},  // never below a pixel
                          Case{{0, 0}, {100, 100}, false, {0, 0}}})
        EXPECT_EQ(look::ShownSize(c.picture, c.room, c.full), c.shown)
            << c.picture.width << "x" << c.picture.height << " in " << c.room.width << "x" << c.room.height;
    // The room leaves the margin and the frame on every side, scaled to the DPI.
    EXPECT_EQ(look::PictureRoom({500, 400}, 96), (design::Size{500 - 26, 400 - 26}));
    EXPECT_EQ(look::PictureRoom({500, 400}, 192), (design::Size{500 - 50, 400 - 50}));
    EXPECT_EQ(look::PictureRoom({10, 10}, 96), (design::Size{1, 1}));
}

TEST(PictureLook, TheSizeOfAPng) {
    namespace look = window_look;
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0,    0,   3,   0x20, 0,   0,    4,    0xb0};
    EXPECT_EQ(look::PngSize(png), (design::Size{800, 1200}));
    EXPECT_EQ(look::PngSize(std::span(png).first(23)), std::nullopt);
    png[1] = 'Q';
    EXPECT_EQ(look::PngSize(png), std::nullopt);
}

TEST(WindowLayout, FitsEveryCaptionAtEveryWidthAndDpi) {
    for (const int dpi : {96, 144}) {
        for (const int extra : {0, 40}) {
            const design::Measures m = Measured(dpi, extra);
            const std::string what = std::to_string(dpi) + " dpi, " + std::to_string(extra) + " px wider";
            const design::Size least = design::MinimumClient(m);
            const design::Size open = design::OpenClient(m);
            // Opened: one row, at least as wide as designed, 30 lines of the report.
            const design::Layout opened = design::LayOut(m, open);
            EXPECT_EQ(opened.rows, 1) << what;
            EXPECT_GE(open.width, design::Scaled(design::kOpenClientWidth, dpi)) << what;
            EXPECT_EQ(opened.memo.height, m.memoFrameHeight + 30 * m.reportLineHeight) << what;
            EXPECT_EQ(opened.controls[design::kButton1Control].left, design::Scaled(8, dpi)) << what;
            ExpectWhole(m, opened, open, what + ", opened");
            // Narrower, the groups wrap, down to the least width and height,
            // where the text area still shows its least lines.
            for (int width = open.width; width >= least.width; width -= design::Scaled(37, dpi)) {
                const design::Size client{width, least.height};
                const design::Layout l = design::LayOut(m, client);
                ExpectWhole(m, l, client, what + ", " + std::to_string(width) + " px");
                EXPECT_GE(l.memo.height, m.memoFrameHeight + 3 * m.reportLineHeight) << what << width;
            }
            const design::Layout smallest = design::LayOut(m, least);
            EXPECT_GT(smallest.rows, 1) << what;
            EXPECT_EQ(smallest.memo.height, m.memoFrameHeight + 3 * m.reportLineHeight) << what;
            ExpectWhole(m, smallest, least, what + ", smallest");
        }
    }
    // Scaled with the DPI: the button as designed, half as large again.
    EXPECT_EQ(design::LayOut(Measured(144, 0), {1500, 900}).controls[design::kButton1Control],
              (design::Rect{12, 12, 158, 38}));
}

// At every width the Following mark shares its row with the comparison:
// a row of its own would take a line of the report for one word.
TEST(WindowLayout, TheFollowingMarkNeverTakesARowOfItsOwn) {
    for (const int dpi : {96, 144}) {
        for (const int extra : {0, 40}) {
            const design::Measures m = Measured(dpi, extra);
            const design::Size least = design::MinimumClient(m);
            for (int width = design::OpenClient(m).width; width >= least.width; width -= 7) {
                const design::Layout l = design::LayOut(m, {width, least.height});
                const design::Rect& mark = l.controls[design::kFollowMarkControl];
                const design::Rect& compare = l.controls[design::kCompareControl];
                const int middle = mark.top + mark.height / 2;
                EXPECT_TRUE(compare.top <= middle && middle < compare.bottom())
                    << dpi << " dpi, " << extra << " px wider, " << width << " px";
            }
        }
    }
}

// --- The files the windows look at and write ------------------------------------

TEST(WindowFiles, TheNewestOtherSaveOfAFolder) {
    TempDir dir;
    const fs::path folder = dir.path();
    EXPECT_EQ(NewestOtherSave(folder / "none", folder / "GAME1.SAV"), std::nullopt);
    const auto write = [&](const char* name, int age) {
        writer::WriteFile(folder / name, writer::Bytes{1});
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours(age));
    };
    write("GAME1.SAV", 0);   // the one shown, newest of all
    write("notes.txt", 0);   // not a save
    write("game3.Sav", 3);
    write("GAME2.SAV", 2);
    write("OLD.SAV", 9);
    fs::create_directory(folder / "DIR.SAV");  // a folder, not a save
    EXPECT_EQ(NewestOtherSave(folder, folder / "GAME1.SAV"), folder / "GAME2.SAV");
    EXPECT_EQ(NewestOtherSave(folder, folder / "." / "GAME2.SAV"), folder / "GAME1.SAV");
    fs::remove(folder / "GAME1.SAV");
    EXPECT_EQ(NewestOtherSave(folder, folder / "GAME2.SAV"), folder / "game3.Sav");
    write("GAME1.SAV", 0);
    write("GAME4.SAV", 2);  // as old as GAME2.SAV: the greater name
    fs::last_write_time(folder / "GAME4.SAV", fs::last_write_time(folder / "GAME2.SAV"));
    EXPECT_EQ(NewestOtherSave(folder, folder / "GAME1.SAV"), folder / "GAME4.SAV");
    EXPECT_TRUE(SameFile(folder / "GAME1.SAV", folder / "x" / ".." / "GAME1.SAV"));
    EXPECT_TRUE(SameFile(folder / "GONE.SAV", folder / "." / "GONE.SAV"));
    EXPECT_FALSE(SameFile(folder / "GAME1.SAV", folder / "GAME2.SAV"));
}

TEST(WindowFiles, TemporaryPagesAreNewFilesInAFolderOfTheirOwn) {
    TempDir dir;
    fs::path folder;
    {
        TemporaryPages pages;
        const fs::path first = pages.Write("GAME1", "<p>one</p>");
        folder = pages.folder();
        EXPECT_EQ(first, folder / "GAME1.html");
        // Windows spells the temporary folder with a backslash at its end.
        fs::path temp = fs::temp_directory_path();
        if (!temp.has_filename()) temp = temp.parent_path();
        EXPECT_EQ(first.parent_path().parent_path(), temp);
#ifndef _WIN32
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
        // A file put in the way is left as it is, and the next name taken.
        writer::WriteFile(folder / "GAME1-2.html", writer::Bytes{'x'});
        const fs::path third = pages.Write(fs::path("..") / "GAME1", "<p>two</p>");
        EXPECT_EQ(third, folder / "GAME1-3.html");
        std::ifstream in(third);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<p>two</p>");
        EXPECT_TRUE(fs::exists(folder / "GAME1-2.html"));
    }
    EXPECT_FALSE(fs::exists(folder));  // gone with the pages
}

// The windows compare as the command does: a save kept away from the game
// folder is read with the shown save's, and one further on is compared with
// a warning the window can show.
TEST_F(SessionTest, ComparesWithASaveKeptElsewhereAndWarnsWhenItIsFurtherOn) {
    writer::SaveSpec later = AppGame().save;
    later.currentTurn = 5;
    fs::create_directories(dir_.path() / "kept" / "old");
    const fs::path kept = dir_.path() / "kept" / "old" / "LATER.SAV";
    writer::WriteFile(kept, writer::SaveGameBytes(later));
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const Shown compared = session_.SetEarlier(kept);
    ASSERT_EQ(compared.kind, Kind::Report) << compared.detail;
    EXPECT_THAT(compared.text, HasSubstr("Changes since Caf\xC3\xA9, turn 5 (the earlier save is outside a game folder"));
    ASSERT_EQ(compared.warnings.size(), 1u);
    EXPECT_THAT(compared.warnings[0], StartsWith("the earlier save LATER.SAV (Caf\xC3\xA9, turn 5, "));
    EXPECT_THAT(session_.DropEarlier().warnings, testing::IsEmpty());
}

// Opening another save while comparing keeps the earlier save only when the
// save opened continues it as a run of the history does; else the report
// would tell changes across two games or campaigns. So also at a window's
// start, with the comparison it remembered, and whether saves are kept or not.
TEST_F(SessionTest, AnotherSaveThatDoesNotContinueTheEarlierOneDropsIt) {
    const fs::path folder = save_.parent_path();
    const auto write = [&](const char* name, std::uint16_t turn, std::int32_t kills) {
        writer::SaveSpec written = AppGame().save;
        written.currentTurn = turn;
        written.kills[0] = kills;
        writer::WriteFile(folder / name, writer::SaveGameBytes(written));
        return folder / name;
    };
    const fs::path earlier = write("EARLIER.SAV", 2, 10);
    const fs::path start = write("START.SAV", 3, 10);
    writer::GameSpec elsewhere = AppGame();
    elsewhere.campaignFileName = "OTHER.CAM";
    elsewhere.save.campaignFile = "OTHER.CAM";
    elsewhere.save.currentTurn = 5;
    elsewhere.save.kills[0] = 12;
    struct Case {
        const char* what;
        fs::path save;
        const char* why;  // empty: it continues the earlier save
    };
    const std::vector<Case> cases = {
        {"continues", write("GOES-ON.SAV", 4, 12), ""},
        {"another game: fewer kills than the earlier save", write("NEW-GAME.SAV", 5, 3),
         "NEW-GAME.SAV is another game of CAMPAIGN.CAM"},
        {"at the same turn", write("SAME-TURN.SAV", 2, 10), "SAME-TURN.SAV is not further on in the campaign"},
        {"before it", write("BEFORE.SAV", 1, 4), "BEFORE.SAV is not further on in the campaign"},
        {"another campaign", writer::WriteGameFolder(dir_.path() / "elsewhere", elsewhere),
         "GAME1.SAV is of the campaign OTHER.CAM, not of CAMPAIGN.CAM"},
    };
    for (const Case& c : cases) {
        for (const bool restart : {false, true}) {
            for (const bool keep : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (restart ? ", at a start" : ", after another") +
                             (keep ? ", keeping" : ""));
                ReportSession session("windows-1252");
                session.SetArchive(dir_.path() / "archive", keep);
                if (restart) {
                    session.SetEarlier(earlier);  // remembered: read with the first save opened
                } else {
                    ASSERT_EQ(session.Open(start).kind, Kind::Report);
                    ASSERT_THAT(session.SetEarlier(earlier).text, HasSubstr("Changes since Caf\xC3\xA9, turn 2\r\n"));
                }
                const Shown opened = session.Open(c.save);
                ASSERT_EQ(opened.kind, Kind::Report) << opened.detail;
                StatusLine status;
                status.Stepped(opened, false);
                if (std::string(c.why).empty()) {
                    EXPECT_EQ(session.earlier(), earlier);
                    EXPECT_EQ(opened.earlierDropped, "");
                    EXPECT_THAT(opened.text, HasSubstr("Changes since Caf\xC3\xA9, turn 2\r\n"));
                    continue;
                }
                EXPECT_EQ(session.earlier(), std::nullopt);
                EXPECT_EQ(opened.earlierDropped, std::string("EARLIER.SAV (") + c.why + ")");
                EXPECT_THAT(opened.text, Not(HasSubstr("Changes since")));
                EXPECT_THAT(opened.warnings, testing::IsEmpty());
                EXPECT_THAT(status.Text(session), HasSubstr("; no longer compared with EARLIER.SAV (" + std::string(c.why)));
                // Said once: the next step has nothing to compare.
                status.Stepped(session.SetView({Format::Markdown, {}}), false);
                EXPECT_THAT(status.Text(session), Not(HasSubstr("EARLIER.SAV")));
            }
        }
    }

    // A comparison chosen for the save shown is the player's, whatever the
    // two saves are; reading that save again keeps it.
    ASSERT_EQ(session_.Open(folder / "NEW-GAME.SAV").kind, Kind::Report);
    ASSERT_THAT(session_.SetEarlier(earlier).text, HasSubstr("Changes since"));
    const Shown again = session_.Reload();
    EXPECT_EQ(again.earlierDropped, "");
    EXPECT_THAT(again.text, HasSubstr("Changes since"));
    EXPECT_EQ(session_.earlier(), earlier);
    // The same file opened again is the save shown read again.
    EXPECT_THAT(session_.Open(folder / "NEW-GAME.SAV").text, HasSubstr("Changes since"));
}

// A page whose drawing fails is that page's error: on the page and in the
// status line, with no box, and the next page or format draws again. Each
// drawing is marked before it starts and unmarked after, drawn or failed.
TEST_F(SessionTest, APageThatCannotBeDrawnIsAnErrorOfThatPage) {
    std::vector<std::optional<Page>> marks;
    std::vector<std::optional<Page>> markedWhileDrawing;
    session_.SetDrawingMark([&](std::optional<Page> page) { marks.push_back(page); });
    session_.SetDrawingProbe([&](Page page) {
        markedWhileDrawing.push_back(marks.empty() ? std::nullopt : marks.back());
        if (page == Page::Map) throw GameError("map", "the stroker ran out of room");
    });
    session_.SetArchive(dir_.path() / "archive", false);
    EXPECT_EQ(session_.SetPage(Page::History).kind, Kind::Unchanged);  // nothing read yet: nothing drawn
    EXPECT_TRUE(marks.empty());
    session_.SetPage(Page::Report);

    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    EXPECT_EQ(marks, (std::vector<std::optional<Page>>{Page::Report, std::nullopt}));
    marks.clear();
    const Shown failed = session_.SetPage(Page::Map);
    EXPECT_EQ(failed.kind, Kind::Error);
    EXPECT_TRUE(failed.drawing);
    EXPECT_EQ(failed.detail, "map: the stroker ran out of room");
    EXPECT_EQ(marks, (std::vector<std::optional<Page>>{Page::Map, std::nullopt}));
    EXPECT_EQ(markedWhileDrawing.back(), Page::Map);
    EXPECT_EQ(ErrorPageText(failed.detail), "Error! Check your e-file!\r\nmap: the stroker ran out of room\r\n");
    StatusLine status;
    status.Stepped(failed, false);
    EXPECT_EQ(status.Text(session_), "GAME1.SAV: Caf\xC3\xA9, turn 0; not drawn: map: the stroker ran out of room");
    // Saving or opening the page fails the same way, and says so.
    EXPECT_EQ(NothingToSave(session_.AsFile(Format::Png, "\n"), Format::Png),
              "Nothing to save: the report could not be written");
    EXPECT_TRUE(session_.SetView({Format::Svg, {}}).drawing);

    const Shown back = session_.SetPage(Page::History);
    EXPECT_EQ(back.kind, Kind::Report) << back.detail;
    EXPECT_FALSE(back.drawing);
    EXPECT_EQ(marks.back(), std::nullopt);
    // A saved game that cannot be read is not a drawing's failure.
    const Shown unread = session_.Open(dir_.path() / "SAVE" / "NONE.SAV");
    EXPECT_EQ(unread.kind, Kind::Error);
    EXPECT_FALSE(unread.drawing);
}

// Following a game that keeps saving, the History page after each new
// version kept is the history a window opened on it anew tells, though the
// window read only the new versions.
TEST_F(SessionTest, HistoryAfterEachNewVersionIsTheWholeHistory) {
    const fs::path archive = dir_.path() / "archive";
    session_.SetArchive(archive, true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    session_.SetView({Format::Markdown, {.Name = true, .Killed = true}});
    ASSERT_EQ(session_.SetPage(Page::History).kind, Kind::Report);
    writer::GameSpec g = AppGame();
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        g.save.currentTurn = static_cast<std::uint16_t>(version);
        g.save.currentPrestige = static_cast<std::uint16_t>(100 * version);
        writer::WriteFile(save_, writer::SaveGameBytes(g.save));
        const Shown shown = session_.Reload();
        ASSERT_EQ(shown.kind, Kind::Report) << shown.detail;
        EXPECT_THAT(session_.keepStatus(), StartsWith(std::to_string(version + 1) + " saves"));

        // Told whole: without the index the window left beside the archive.
        fs::remove_all(archive / ".index");
        ReportSession fresh("windows-1252");
        fresh.SetArchive(archive, false);
        ASSERT_EQ(fresh.Open(save_).kind, Kind::Report);
        fresh.SetView({Format::Markdown, {.Name = true, .Killed = true}});
        const Shown whole = fresh.SetPage(Page::History);
        ASSERT_EQ(whole.kind, Kind::Report) << whole.detail;
        EXPECT_THAT(whole.text, HasSubstr(std::to_string(version + 1) + " saves"));
        EXPECT_EQ(shown.text, whole.text);
    }
}

// The same while the game goes on through a scenario finished, with units
// joining, fighting and gone: each version taken on by the history the
// window holds, in every text format the same as told whole.
TEST_F(SessionTest, HistoryTakenOnThroughScenariosAndUnitsIsTheWholeHistory) {
    const fs::path archive = dir_.path() / "archive";
    session_.SetArchive(archive, true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const ReportView view{Format::Markdown, {.Name = true, .Nation = true, .Killed = true}};
    session_.SetView(view);
    ASSERT_EQ(session_.SetPage(Page::History).kind, Kind::Report);
    writer::GameSpec g = AppGame();
    const std::function<void(writer::SaveSpec&)> versions[] = {
        [](writer::SaveSpec& s) { s.currentTurn = 2; },
        [](writer::SaveSpec& s) {
            writer::UnitSpec joined = s.units[0];
            joined.flags = 0;
            joined.equipId = 2;
            joined.kills = {};
            s.units.push_back(joined);
            s.currentTurn = 3;
        },
        [](writer::SaveSpec& s) {
            s.units[0].kills[0] = 9;
            s.units[1].kills[1] = 3;
            s.kills[0] = 20;
            s.kills[1] = 5;
            s.currentTurn = 4;
        },
        [](writer::SaveSpec& s) {  // the scenario won: the next one
            s.scenarioIndex = 1;
            s.bvTally = 1;
            s.currentTurn = 1;
            s.scenarioNames[1] = "Orel";
            s.units[0].experience = 200;
        },
        [](writer::SaveSpec& s) {  // one gone
            s.units.pop_back();
            s.currentTurn = 2;
        },
        [](writer::SaveSpec& s) { s.currentTurn = 4; },
    };
    int saves = 1;
    for (const auto& change : versions) {
        SCOPED_TRACE(saves);
        change(g.save);
        writer::WriteFile(save_, writer::SaveGameBytes(g.save));
        const Shown shown = session_.Reload();
        ASSERT_EQ(shown.kind, Kind::Report) << shown.detail;
        ++saves;
        EXPECT_THAT(shown.text, HasSubstr(std::to_string(saves) + " saves"));
        fs::remove_all(archive / ".index");  // told whole: without what the window left
        ReportSession fresh("windows-1252");
        fresh.SetArchive(archive, false);
        ASSERT_EQ(fresh.Open(save_).kind, Kind::Report);
        ASSERT_EQ(fresh.SetPage(Page::History).kind, Kind::Report);
        for (const Format format : {Format::Markdown, Format::Classic, Format::Json, Format::Html}) {
            SCOPED_TRACE(FormatOf(format).name);
            const ReportView in{format, view.options};
            EXPECT_EQ(session_.SetView(in).text, fresh.SetView(in).text);
        }
        session_.SetView(view);
    }
}

// "Save as" offers the folder it saved into last while that is there, else
// the saved game's own: never one that does not exist.
TEST(WindowFiles, SaveAsOffersAFolderThatExists) {
    TempDir dir;
    const fs::path save = dir.path() / "game" / "SAVE" / "GAME1.SAV";
    fs::create_directories(save.parent_path());
    const fs::path last = dir.path() / "reports";
    EXPECT_EQ(SaveAsFolder({}, save), save.parent_path());
    EXPECT_EQ(SaveAsFolder(dir.path() / "Documents", save), save.parent_path());  // no such folder
    fs::create_directories(last);
    EXPECT_EQ(SaveAsFolder(last, save), last);
    writer::WriteFile(dir.path() / "file", writer::Bytes{'x'});
    EXPECT_EQ(SaveAsFolder(dir.path() / "file", save), save.parent_path());  // a file, not a folder
    fs::remove_all(dir.path() / "game");
    EXPECT_EQ(SaveAsFolder(dir.path() / "gone", save), fs::path());
}

// What "Save as" refuses, alike in both windows: a report that could not be
// written, and a picture format that brought no picture (which would be an
// empty file).
TEST(WindowFiles, NothingToSave) {
    Shown text;
    text.kind = Kind::Report;
    text.text = "Current scenario: x\r\n";
    Shown picture = text;
    picture.bytes = {0x89, 'P', 'N', 'G'};
    Shown blank = text;
    blank.text.clear();
    Shown none;
    none.kind = Kind::NoCoreUnits;
    none.text = "No core units";
    Shown failed;
    failed.kind = Kind::Error;
    const struct {
        const Shown* file;
        Format format;
        std::string said;
    } cases[] = {
        {&text, Format::Markdown, ""},
        {&none, Format::Json, ""},
        {&picture, Format::Png, ""},
        {&picture, Format::Svg, ""},
        {&text, Format::Png, "Nothing to save: no picture was drawn"},
        {&blank, Format::Svg, "Nothing to save: no picture was drawn"},
        {&failed, Format::Png, "Nothing to save: the report could not be written"},
        {&failed, Format::Classic, "Nothing to save: the report could not be written"},
    };
    for (const auto& c : cases) EXPECT_EQ(NothingToSave(*c.file, c.format), c.said) << FormatName(c.format);
}

// A page the browser could not open is named as every path the status line
// shows: nothing in it can drive the line.
TEST(WindowFiles, BrowserFailureShowsThePathSafely) {
    EXPECT_EQ(BrowserFailure("/tmp/pages/GAME\x1b[2J.html"),
              "The browser could not be started for /tmp/pages/GAME\\x1b[2J.html");
}

TEST_F(SessionTest, NoCoreUnitsAndErrorsFromFiles) {
    const Shown empty = session_.Open(save_.parent_path() / "EMPTY.SAV");
    EXPECT_EQ(empty.kind, Kind::NoCoreUnits);
    EXPECT_EQ(empty.text, "No core units");
    // JSON says it in JSON, in the windows as in the command.
    const Shown json = session_.SetView({Format::Json, {}});
    EXPECT_EQ(json.kind, Kind::NoCoreUnits);
    EXPECT_EQ(json.text, "{\r\n  \"format\": \"rostermark\",\r\n  \"version\": 1,\r\n  \"noCoreUnits\": true\r\n}");
    EXPECT_EQ(json.mediaType, "application/json");
    session_.SetView({Format::Classic, {}});
    const Shown missing = session_.Open(save_.parent_path() / "MISSING.SAV");
    EXPECT_EQ(missing.kind, Kind::Error);
    EXPECT_TRUE(missing.fromFiles);
    EXPECT_THAT(missing.detail, HasSubstr("MISSING.SAV"));
    EXPECT_EQ(session_.SetView({Format::Classic, {.Name = true}}).kind, Kind::Unchanged);
}

// Each version read whole that builds is kept, once; the status line says
// how many of the campaign are kept, or why none could be.
TEST_F(SessionTest, KeepsEachVersionThatBuilds) {
    const fs::path archive = dir_.path() / "archive";
    const auto kept = [&] {
        std::size_t n = 0;
        if (fs::exists(archive / "CAMPAIGN.CAM"))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(archive / "CAMPAIGN.CAM")) ++n;
        return n;
    };
    session_.SetArchive(archive, true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    EXPECT_EQ(session_.keepStatus(), "1 save of CAMPAIGN.CAM kept");
    ASSERT_EQ(session_.Reload().kind, Kind::Report);
    EXPECT_EQ(kept(), 1u);

    writer::GameSpec broken = AppGame();
    broken.save.units[0].equipId = 10500;  // outside the equipment table: no roster
    writer::WriteFile(save_, writer::SaveGameBytes(broken.save));
    EXPECT_EQ(session_.Reload().kind, Kind::Error);
    EXPECT_EQ(kept(), 1u);

    session_.SetArchive(archive, false);
    writer::GameSpec later = AppGame();
    later.save.currentTurn = 4;
    writer::WriteFile(save_, writer::SaveGameBytes(later.save));
    ASSERT_EQ(session_.Reload().kind, Kind::Report);
    EXPECT_EQ(kept(), 1u);
    EXPECT_EQ(session_.keepStatus(), "");

    session_.SetArchive({}, true);  // no home folder to keep them in
    ASSERT_EQ(session_.Reload().kind, Kind::Report);
    EXPECT_THAT(session_.keepStatus(), HasSubstr("not kept"));
}

// The history page tells the run from the kept saves in the view's format,
// and fails where the report would for the columns shown.
TEST_F(SessionTest, HistoryPage) {
    session_.SetArchive(dir_.path() / "archive", true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const Shown history = session_.SetPage(Page::History);
    ASSERT_EQ(history.kind, Kind::Report) << history.detail;
    EXPECT_THAT(history.text, StartsWith("Campaign history: CAMPAIGN.CAM\r\n"));
    EXPECT_THAT(history.text, HasSubstr("Caf\xC3\xA9"));
    EXPECT_EQ(session_.SetView({Format::Json, {}}).text.substr(0, 1), "{");
    // The charts: a PNG to show (an SVG drawn as PNG too), the command for a
    // window that shows no pictures, and the file as the command writes it.
    for (const Format format : {Format::Png, Format::Svg}) {
        const Shown charts = session_.SetView({format, {}});
        EXPECT_THAT(charts.text, StartsWith("The charts of the history, as "));
        EXPECT_THAT(charts.text, HasSubstr("rostermark history --format " + std::string(FormatOf(format).name)));
        ASSERT_GT(charts.picture.size(), 8u);
        EXPECT_EQ(std::string(charts.picture.begin(), charts.picture.begin() + 4), "\x89PNG");
        EXPECT_EQ(session_.AsFile(format, "\n").bytes, charts.bytes);
    }
    const std::vector<std::uint8_t> svg = session_.AsFile(Format::Svg, "\n").bytes;
    EXPECT_THAT(std::string(svg.begin(), svg.end()), HasSubstr("<svg"));
    EXPECT_EQ(session_.SetView({Format::Json, {}}).text.substr(0, 1), "{");
    EXPECT_EQ(session_.SetPage(Page::Report).text.substr(0, 1), "{");  // the report, in JSON
    EXPECT_EQ(session_.SetPage(Page::Report).kind, Kind::Unchanged);
}

// The map page draws the campaign's map whatever the format: an SVG when
// that is chosen, a PNG otherwise, the very bytes of the command; in HTML a
// page that holds it. It is read when first shown and told apart from the
// report: a map that cannot be read fails the map alone.
TEST_F(SessionTest, MapPage) {
    const fs::path archive = dir_.path() / "archive";
    session_.SetArchive(archive, true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const TextDecoder decode("windows-1252");
    const auto command = [&](Format format) {
        const test::WrittenPage map = test::WritePage(SaveInput::OnDisk(save_), Page::Map, {format, {}}, &decode, archive);
        EXPECT_TRUE(map.output) << map.detail;
        return map.output ? map.output->bytes : std::vector<std::uint8_t>{};
    };
    const std::vector<std::uint8_t> png = command(Format::Png), svg = command(Format::Svg);
    const Shown map = session_.SetPage(Page::Map);
    ASSERT_EQ(map.kind, Kind::Report) << map.detail;
    EXPECT_EQ(map.mediaType, "image/png");
    EXPECT_EQ(map.bytes, png);
    EXPECT_EQ(map.picture, png);
    EXPECT_EQ(map.text, "The campaign map, as PNG, is written by the command:\r\n"
                        "rostermark map --format png \"GAME1.SAV\" > map.png\r\n");
    for (const Format format : {Format::Classic, Format::Json, Format::Png})
        EXPECT_EQ(session_.SetView({format, {.Name = true}}).bytes, png) << FormatName(format);
    const Shown drawn = session_.SetView({Format::Svg, {}});
    EXPECT_EQ(drawn.mediaType, "image/svg+xml");
    EXPECT_EQ(drawn.bytes, svg);
    EXPECT_EQ(drawn.picture, png);  // what the window shows
    EXPECT_EQ(session_.AsFile(Format::Svg, "\n").bytes, svg);
    EXPECT_EQ(session_.AsFile(Format::Png, "\n").bytes, png);
    const Shown page = session_.AsFile(Format::Html, "\n");
    ASSERT_EQ(page.kind, Kind::Report);
    EXPECT_TRUE(page.isHtml);
    EXPECT_THAT(page.text, StartsWith("<!DOCTYPE html>\n"));
    // Titled by the campaign's first scenario, its file beneath.
    EXPECT_THAT(page.text, HasSubstr("<h1>Campaign map: Caf\xC3\xA9</h1>"));
    EXPECT_THAT(page.text, HasSubstr(">campaign file CAMPAIGN.CAM</text>"));
    EXPECT_THAT(page.text, HasSubstr("<svg"));
    EXPECT_THAT(page.text, HasSubstr(">Orel</text>"));

    // Read once: gone since, it is still drawn until the saved game is read again.
    const fs::path campaign = dir_.path() / "SCENARIO" / "CAMPAIGN.CAM";
    fs::rename(campaign, dir_.path() / "CAMPAIGN.OLD");
    EXPECT_EQ(session_.SetView({Format::Png, {}}).bytes, png);
    EXPECT_EQ(session_.Reload().kind, Kind::Error);
    fs::rename(dir_.path() / "CAMPAIGN.OLD", campaign);
    ASSERT_EQ(session_.Reload().kind, Kind::Report);
    EXPECT_EQ(session_.SetView({Format::Json, {}}).bytes, png);
    EXPECT_EQ(session_.SetPage(Page::Report).text.substr(0, 1), "{");
}

// A window reads the saved game once per open: the history and the map are
// told from the bytes its report was read from, one history for both pages.
// A game that writes the save anew between the two (not yet read again)
// cannot make the map show another version than the history does, nor draw
// a path played from a history the history page never told.
TEST_F(SessionTest, HistoryAndMapTellTheVersionOpened) {
    const fs::path archive = dir_.path() / "archive";
    session_.SetArchive(archive, true);  // the version opened is kept: the map asks the history for its path
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    const TextDecoder decode("windows-1252");
    const auto dot = [&] {
        const test::WrittenPage map = test::WritePage(SaveInput::OnDisk(save_), Page::Map, {Format::Dot, {}}, &decode,
                                                      archive);
        EXPECT_TRUE(map.output) << map.detail;
        return map.output ? JoinLines(map.output->lines, "\n") : std::string();
    };
    const std::string opened = dot();
    ASSERT_THAT(opened, HasSubstr("record 0 \xC2\xB7 cap 900 \xC2\xB7 no title \xC2\xB7 saved here"));

    const Shown history = session_.SetPage(Page::History);
    ASSERT_EQ(history.kind, Kind::Report) << history.detail;
    EXPECT_THAT(history.text, HasSubstr("Caf\xC3\xA9"));
    EXPECT_THAT(history.text, Not(HasSubstr("Orel")));

    // The game moves on to the next scenario and writes the save again.
    writer::GameSpec later = AppGame();
    later.save.scenarioIndex = 1;
    later.save.currentTurn = 3;
    later.save.scenarioNames = {{0, "Caf\xE9"}, {1, "Orel"}};
    writer::WriteFile(save_, writer::SaveGameBytes(later.save));
    const std::string moved = dot();
    ASSERT_THAT(moved, HasSubstr("record 1 \xC2\xB7 cap 1500 \xC2\xB7 saved here"));
    ASSERT_NE(moved, opened);

    ASSERT_EQ(session_.SetPage(Page::Map).kind, Kind::Report);
    const Shown map = session_.AsFile(Format::Dot, "\n");
    ASSERT_EQ(map.kind, Kind::Report) << map.detail;
    EXPECT_EQ(map.text, opened);
    EXPECT_THAT(map.text, Not(HasSubstr("played")));
    EXPECT_EQ(session_.SetPage(Page::History).text, history.text);

    // Read again, both pages tell the new version.
    const Shown again = session_.Reload();  // on the history page
    ASSERT_EQ(again.kind, Kind::Report) << again.detail;
    EXPECT_THAT(again.text, HasSubstr("Orel"));
    ASSERT_EQ(session_.SetPage(Page::Map).kind, Kind::Report);
    const std::string reread = session_.AsFile(Format::Dot, "\n").text;
    EXPECT_THAT(reread, HasSubstr("cap 1500 \xC2\xB7 saved here"));
}

// What is left out of the history, and of the history that draws the map's
// path, is told on those pages and not on the report.
TEST_F(SessionTest, StatusLineNamesTheFilesThePageLeftOut) {
    const fs::path archive = dir_.path() / "archive";
    session_.SetArchive(archive, true);
    ASSERT_EQ(session_.Open(save_).kind, Kind::Report);
    writer::WriteFile(archive / "CAMPAIGN.CAM" / "junk.sav", writer::Bytes{'x'});
    ASSERT_EQ(session_.Reload().kind, Kind::Report);
    StatusLine status;
    EXPECT_THAT(status.Text(session_), Not(HasSubstr("without")));
    const std::string junk = PathText(archive / "CAMPAIGN.CAM" / "junk.sav") + ": not a saved game";
    for (const auto& [page, words] : {std::pair{Page::History, "history without 1 kept file ("},
                                      std::pair{Page::Map, "path played without 1 kept file ("}}) {
        status.Stepped(session_.SetPage(page), true);
        EXPECT_THAT(status.Text(session_), HasSubstr(words + junk));
        EXPECT_THAT(status.Tip(session_), HasSubstr("kept file:\n" + junk));
    }
    status.Stepped(session_.SetPage(Page::Report), true);
    EXPECT_THAT(status.Text(session_), Not(HasSubstr("without")));
}

TEST(WindowPages, SaveAsOffersThePagesNameAndTheExtensionItIsWrittenIn) {
    const struct {
        Format format;
        Page page;
        const char* name;
    } cases[] = {
        {Format::Csv, Page::Report, "GAME1.csv"},          {Format::Markdown, Page::History, "GAME1-history.md"},
        {Format::Png, Page::History, "GAME1-history.png"}, {Format::Markdown, Page::Map, "GAME1-map.png"},
        {Format::Svg, Page::Map, "GAME1-map.svg"},         {Format::Html, Page::Map, "GAME1-map.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveAsName("/games/SAVE/GAME1.SAV", c.format, c.page).string(), c.name) << c.name;
    EXPECT_EQ(SaveAsName("", Format::Classic, Page::Map).string(), "report-map.png");
}

// A scenario's name becomes a file name every system takes: nothing that
// separates, is refused or is a device, no control character, not too long.
TEST(WindowFiles, SafeFileNames) {
    const std::string e = "\xC3\xA9";  // one character in two bytes
    std::string many;
    for (int i = 0; i < 200; ++i) many += e;
    const struct {
        std::string name, safe;
    } cases[] = {
        {"Moscow 1941 - turn 7", "Moscow 1941 - turn 7"},
        {"Taifun: Moscow, October 1941", "Taifun Moscow, October 1941"},
        {"a/b\\c", "a b c"},
        {"x*?\"<>|y", "x y"},
        {"tab\there\r\nnew\x7f", "tab here new"},
        {std::string("nul\0byte", 8), "nul byte"},
        {"next\xC2\x85line", "next line"},  // U+0085, a control character of its own
        {"  ..hidden.. ", "hidden"},
        {"...", ""},
        {"Caf" + e, "Caf" + e},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"Com1", "_Com1"},
        {"LPT9 ", "_LPT9"},
        {"CONOUT$", "_CONOUT$"},
        {"COM10", "COM10"},
        {"CONSOLE", "CONSOLE"},
        {"a" + many, "a" + many.substr(0, 118)},  // cut between characters: 119 bytes
        {std::string(119, 'x') + " y", std::string(119, 'x')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
        EXPECT_LE(SafeFileName(c.name).size(), kMaxFileNameBytes) << c.name;
    }
}

TEST(WindowFiles, SaveAsOffersTheScenarioAndTurn) {
    const fs::path save = "/games/SAVE/GAME1.SAV";
    const struct {
        std::string scenario;
        int turn;
        Page page;
        const char* extension;
        std::string name;
    } cases[] = {
        {"Moscow 1941", 7, Page::Report, "png", "Moscow 1941 - turn 7.png"},
        {"Moscow 1941", 7, Page::History, "md", "Moscow 1941 - turn 7-history.md"},
        {"Moscow 1941", 12, Page::Map, "svg", "Moscow 1941 - turn 12-map.svg"},
        {"Taifun: Moscow/1941", 1, Page::Report, "csv", "Taifun Moscow 1941 - turn 1.csv"},
        {"Caf\xC3\xA9", 0, Page::Report, "md", "Caf\xC3\xA9 - turn 0.md"},
        {"", 3, Page::Report, "md", "GAME1.md"},     // no scenario: the save's own name
        {"?*:", 3, Page::Map, "png", "GAME1-map.png"},  // nothing of it left
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfferedFileName(c.scenario, c.turn, save, c.page, c.extension), PathFromText(c.name)) << c.name;
    EXPECT_EQ(OfferedFileName("", 3, "", Page::Report, "md"), fs::path("report.md"));
}

TEST(ReportSession, RefusesAnUnknownCodePage) {
    EXPECT_THROW(ReportSession("no-such-code-page"), std::exception);
}

// --- Remembered settings --------------------------------------------------------

TEST(WindowSettings, SurviveTheirEntriesAndIgnoreBrokenOnes) {
    WindowSettings s;
    s.lastFile = "/games/SAVE/GAME1.SAV";
    s.earlierFile = "/games/SAVE/GAME0.SAV";
    s.options = {.Name = true, .Killed = true, .Ezboard = true};
    s.format = Format::Markdown;
    s.keepSaves = false;
    s.archiveFolder = "/archive";
    s.showHistory = true;
    s.showMap = true;
    std::map<std::string, std::string> store;
    for (const auto& [name, text] : SettingsEntries(s)) store[name] = text;
    auto from = [&store](const std::string& name) -> std::optional<std::string> {
        const auto found = store.find(name);
        if (found == store.end()) return std::nullopt;
        return found->second;
    };
    EXPECT_EQ(SettingsFrom(from), s);

    store["Format"] = "wiki";
    store["Name"] = "yes";
    store.erase("Killed");
    store["KeepEverySave"] = "no";
    const WindowSettings broken = SettingsFrom(from);
    EXPECT_TRUE(broken.keepSaves);  // kept unless turned off
    EXPECT_EQ(broken.format, Format::Classic);
    EXPECT_FALSE(broken.options.Name);
    EXPECT_FALSE(broken.options.Killed);
    EXPECT_TRUE(broken.options.Ezboard);
    EXPECT_EQ(broken.lastFile, s.lastFile);
    EXPECT_EQ(SettingsFrom([](const std::string&) { return std::nullopt; }), WindowSettings{});
}

// A window that died drawing a page finds the page's mark at its next start:
// it starts on the report (in the classic format, which draws nothing, when
// the report's picture was the page), tells why, and the mark is gone.
TEST(WindowSettings, AWindowThatDiedDrawingStartsOnTheReport) {
    const struct {
        const char* mark;
        Format format;
        bool history, map;
        Format startsIn;
        const char* said;
    } cases[] = {
        {"map", Format::Markdown, false, true, Format::Markdown,
         "The window closed while drawing the campaign map of GAME1.SAV last time; it starts on the report"},
        {"history", Format::Png, true, false, Format::Png,
         "The window closed while drawing the history of GAME1.SAV last time; it starts on the report"},
        {"report", Format::Png, false, false, Format::Classic,
         "The window closed while drawing the report of GAME1.SAV as PNG last time; it starts on the report as Classic"},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> store;
        WindowSettings s;
        s.lastFile = "/games/SAVE/GAME1.SAV";
        s.format = c.format;
        s.showHistory = c.history;
        s.showMap = c.map;
        for (const auto& [name, text] : SettingsEntries(s)) store[name] = text;
        EXPECT_EQ(store.at("Drawing"), "");  // not drawing
        store["Drawing"] = c.mark;
        WindowSettings read = SettingsFrom([&store](const std::string& name) -> std::optional<std::string> {
            const auto found = store.find(name);
            if (found == store.end()) return std::nullopt;
            return found->second;
        });
        EXPECT_EQ(read.drawing, c.mark);
        EXPECT_EQ(StartAfterDrawing(read), c.said) << c.mark;
        EXPECT_EQ(read.drawing, "");
        EXPECT_FALSE(read.showHistory);
        EXPECT_FALSE(read.showMap);
        EXPECT_EQ(read.format, c.startsIn) << c.mark;
        EXPECT_EQ(read.lastFile, s.lastFile);
        EXPECT_EQ(StartAfterDrawing(read), "");  // once
    }
    // A mark the window does not write is none.
    const WindowSettings odd = SettingsFrom([](const std::string& name) -> std::optional<std::string> {
        if (name == "Drawing") return "picture";
        if (name == "Map") return "1";
        return std::nullopt;
    });
    EXPECT_EQ(odd.drawing, "");
    WindowSettings kept = odd;
    EXPECT_EQ(StartAfterDrawing(kept), "");
    EXPECT_TRUE(kept.showMap);
    for (const Page page : {Page::Report, Page::History, Page::Map}) {
        WindowSettings marked;
        marked.drawing = DrawingMarkOf(page);
        EXPECT_NE(StartAfterDrawing(marked), "");
    }
}

// A path longer than the system takes was not saved by the window: a huge one
// would hold the window up in every step that shows or opens it.
TEST(WindowSettings, PathsLongerThanTheSystemTakesAreIgnored) {
#ifdef _WIN32
    // 32767 UTF-16 units; a letter outside the BMP takes two.
    const std::string longest = std::string(32765, 'a') + "\xF0\x9F\x98\x80";
    const std::string tooLong = std::string(32766, 'a') + "\xF0\x9F\x98\x80";
#else
    // PATH_MAX (4096) bytes with the NUL that ends it.
    const std::string longest = "/" + std::string(4094, 'a');
    const std::string tooLong = "/" + std::string(4095, 'a');
#endif
    const std::string huge(1'000'000, 'a');
    for (const std::string* path : {&longest, &tooLong, &huge}) {
        const WindowSettings s = SettingsFrom([path](const std::string& name) -> std::optional<std::string> {
            if (name == "LastFile" || name == "EarlierFile" || name == "ArchiveFolder") return *path;
            return std::nullopt;
        });
        const std::string expected = path == &longest ? longest : "";
        EXPECT_EQ(s.lastFile, expected) << path->size() << " bytes";
        EXPECT_EQ(s.earlierFile, expected) << path->size() << " bytes";
        EXPECT_EQ(s.archiveFolder, expected) << path->size() << " bytes";
    }
}

// The key texts both windows bind, read; a text of another form is refused.
struct KeysCase {
    const char* text;
    bool ctrl;
    bool shift;
    char letter;
    int function;
};

TEST(WindowKeys, ReadsTheKeyTextsOfTheCommands) {
    const KeysCase cases[] = {
        {"Ctrl+O", true, false, 'O', 0}, {"F5", false, false, 0, 5},  {"Ctrl+Shift+C", true, true, 'C', 0},
        {"Shift+F12", false, true, 0, 12}, {"F10", false, false, 0, 10}, {"Z", false, false, 'Z', 0},
    };
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(c.text);
        const design::KeyChord chord = design::ReadKeys(c.text);
        EXPECT_EQ(chord.ctrl, c.ctrl);
        EXPECT_EQ(chord.shift, c.shift);
        EXPECT_EQ(chord.letter, c.letter);
        EXPECT_EQ(chord.function, c.function);
    }
    for (const char* bad : {"", "Ctrl+", "Shift+Ctrl+C", "ctrl+c", "Ctrl+o", "F0", "F13", "F1x", "Alt+F4", "CC"})
        EXPECT_THROW(design::ReadKeys(bad), std::invalid_argument) << bad;
    for (const char* keys : {design::kOpenKeys, design::kRunAgainKeys, design::kCopyReportKeys, design::kSaveAsKeys,
                             design::kOpenInBrowserKeys})
        EXPECT_NO_THROW(design::ReadKeys(keys)) << keys;
}


// --- A text shown again: the lines that changed -------------------------------

std::vector<std::string> Applied(const std::vector<std::string_view>& before, const std::vector<LineEdit>& edits) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (const LineEdit& e : edits) {
        EXPECT_GE(e.first, at);  // in order, apart from each other
        out.insert(out.end(), before.begin() + static_cast<std::ptrdiff_t>(at),
                   before.begin() + static_cast<std::ptrdiff_t>(e.first));
        out.insert(out.end(), e.lines.begin(), e.lines.end());
        at = e.first + e.replaced;
    }
    EXPECT_LE(at, before.size());
    out.insert(out.end(), before.begin() + static_cast<std::ptrdiff_t>(std::min(at, before.size())), before.end());
    return out;
}

std::vector<std::string> Strings(const std::vector<std::string_view>& lines) { return {lines.begin(), lines.end()}; }

// Lines "0" to "n - 1", with `changed` lines given other words.
std::string Numbered(std::size_t n, const std::map<std::size_t, std::string>& changed = {}) {
    std::string text;
    for (std::size_t k = 0; k < n; ++k) {
        const auto other = changed.find(k);
        text += (other != changed.end() ? other->second : std::to_string(k)) + "\r\n";
    }
    return text;
}

TEST(LineEdits, SplitAsATextAreaSplits) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Strings(ShownLines("")), Lines{""});
    EXPECT_EQ(Strings(ShownLines("a\r\nb\r\n")), (Lines{"a", "b", ""}));
    EXPECT_EQ(Strings(ShownLines("a\nb")), (Lines{"a", "b"}));
    EXPECT_EQ(Strings(ShownLines("\r\n\r\n")), (Lines{"", "", ""}));
    EXPECT_EQ(Strings(ShownLines("a\rb\r\n")), (Lines{"a\rb", ""}));  // kept: the text area splits it
}

// The edits make the text before into the text after, whatever changed, and
// replace no more than what changed where the changes lie apart.
TEST(LineEdits, GiveTheTextAfterReplacingWhatChanged) {
    struct Case {
        const char* what;
        std::string before, after;
        std::size_t edits;     // how many
        std::size_t replaced;  // old lines replaced in all
    };
    const std::string far = Numbered(400);
    const Case cases[] = {
        {"the same", far, far, 0, 0},
        {"one line", far, Numbered(400, {{200, "x"}}), 1, 1},
        {"lines far apart", far, Numbered(400, {{0, "x"}, {150, "y"}, {151, "z"}, {398, "w"}}), 3, 4},
        {"a line put in", Numbered(10), "0\r\n1\r\nnew\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n", 1, 0},
        {"lines taken out", Numbered(10), "0\r\n1\r\n5\r\n6\r\n7\r\n8\r\n9\r\n", 1, 3},
        {"a line more at the end", Numbered(10), Numbered(11), 1, 0},
        {"from nothing", "", Numbered(3), 1, 0},
        {"to nothing", Numbered(3), "", 1, 3},
        {"all else", Numbered(300), Numbered(300, [] {
             std::map<std::size_t, std::string> all;
             for (std::size_t k = 0; k < 300; ++k) all[k] = "other " + std::to_string(k);
             return all;
         }()), 1, 300},
        {"repeated lines", "a\r\na\r\na\r\nb\r\na\r\na\r\n", "a\r\na\r\nb\r\na\r\na\r\na\r\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string_view> before = ShownLines(c.before), after = ShownLines(c.after);
        const auto edits = LineEdits(before, after, 100);
        ASSERT_TRUE(edits);
        EXPECT_EQ(Applied(before, *edits), Strings(after));
        EXPECT_EQ(edits->size(), c.edits);
        std::size_t replaced = 0;
        for (const LineEdit& e : *edits) replaced += e.replaced;
        EXPECT_EQ(replaced, c.replaced);
    }
    // Past the most edits asked for: none.
    EXPECT_FALSE(LineEdits(ShownLines(far), ShownLines(Numbered(400, {{10, "x"}, {100, "y"}, {300, "z"}})), 2));
}

// Texts changed at random, a line here and a stretch there, some lines alike.
TEST(LineEdits, AnyChangeGivesTheTextAfter) {
    std::mt19937 random(30);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> before;
        const std::size_t n = random() % 300;
        for (std::size_t k = 0; k < n; ++k) before.push_back(std::to_string(random() % 20));
        std::vector<std::string> after = before;
        for (int change = static_cast<int>(random() % 8); change > 0; --change) {
            const std::size_t at = after.empty() ? 0 : random() % (after.size() + 1);
            const std::size_t length = std::min<std::size_t>(random() % 90, after.size() - at);
            switch (random() % 3) {
                case 0: after.erase(after.begin() + static_cast<std::ptrdiff_t>(at), after.begin() + static_cast<std::ptrdiff_t>(at + length)); break;
                case 1: after.insert(after.begin() + static_cast<std::ptrdiff_t>(at), length + 1, std::to_string(random() % 30)); break;
                default:
                    for (std::size_t k = at; k < at + length; ++k) after[k] = "changed";
            }
        }
        const std::vector<std::string_view> was(before.begin(), before.end()), now(after.begin(), after.end());
        const auto edits = LineEdits(was, now, 1000);
        ASSERT_TRUE(edits);
        EXPECT_EQ(Applied(was, *edits), after);
    }
}

}  // namespace
}  // namespace rostermark::test
