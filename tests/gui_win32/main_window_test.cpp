#include "app/gui_win32/main_window.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/report_run.hpp"
#include "tests/support/classic_run.hpp"
#include "platform/codepage.hpp"
#include "tests/support/temp_dir.hpp"
#include "tools/game_writer.hpp"

namespace rostermark {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::StartsWith;

// Stands in for the person: answers the open dialog and records every box.
class FakeDialogs final : public Dialogs {
public:
    struct Box {
        std::wstring text, title;
        UINT type;
    };

    std::optional<std::wstring> answer;  // nothing: the user cancels
    std::vector<std::wstring> offered;   // the name shown at each opening
    OPENFILENAMEW lastState{};
    std::vector<Box> boxes;

    bool PickFile(OPENFILENAMEW& state) override {
        lastState = state;
        offered.emplace_back(state.lpstrFile);
        if (!answer) return false;
        wcsncpy(state.lpstrFile, answer->c_str(), state.nMaxFile - 1);
        state.lpstrFile[state.nMaxFile - 1] = L'\0';
        return true;
    }
    void Message(HWND, const std::wstring& text, const std::wstring& title, UINT type) override {
        boxes.push_back({text, title, type});
    }
};

std::wstring WindowText(HWND h) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Another program may hold the clipboard for a moment.
bool OpenClipboardSoon() {
    for (int i = 0; i < 50; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(20);
    }
    return false;
}

std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboardSoon()) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = p;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboardSoon());
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
}

// What a Windows code page makes of the game's single-byte text.
std::wstring FromCodePage(const std::string& bytes, UINT codePage) {
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return wide;
}

// A small game: two core units, one of them named, with names that need the
// game's code page ("\x8A" is S with caron, "\xFC" u with diaeresis in
// windows-1252).
writer::GameSpec SmallGame() {
    writer::GameSpec g;
    g.equipNames = {"Nothing", "\x8Akoda 35t", "Opel Blitz", "Pak 36"};
    g.nationNames = {"Germany", "Czechoslovakia"};
    g.equipment = {
        {.id = 0},
        {.id = 1, .unitClass = 2, .cost = 10, .nationMask = 0x20000000},
        {.id = 2, .unitClass = 7, .cost = 3, .nationMask = 0x40000000},
        {.id = 3, .unitClass = 4, .cost = 8, .nationMask = 0x40000000},
    };
    writer::ScenarioSpec start;  // every outcome ends the campaign
    start.cap = 900;
    start.file = "START.SCN";
    g.scenarios = {start};
    g.scenarioTexts = {{"START.txt", "Opening Moves\r\n"}};
    g.save.campaignFile = g.campaignFileName;
    g.save.scenarioNames = {{0, "Opening Moves"}};
    g.save.names1 = {{.text = "M\xFCller", .lengthField = std::nullopt}};
    g.save.units = {
        {.flags = 0x04, .nameIndex = 0, .equipId = 1, .transportId = 0, .experience = 120, .bars = 1},
        {.equipId = 3, .transportId = 2, .experience = 40},
    };
    return g;
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<TfMain>(GetModuleHandleW(nullptr), dialogs_, "cp1252");
        ASSERT_NE(window_->handle(), nullptr);
    }

    fs::path Write(const writer::GameSpec& layout) {
        return writer::WriteGameFolder(dir_.path(), layout);
    }

    // What the window must show for a run: the run's text decoded as `encoding`.
    static std::wstring Expected(const fs::path& save, const Options& options,
                                 const std::string& encoding = "cp1252") {
        const test::ClassicRun outcome = test::RunClassic(save, options);
        EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
        return WideFromUtf8(DecodeToUtf8(outcome.Text(), encoding));
    }

    void Click() {
        SendMessageW(window_->handle(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(window_->Button1), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window_->Button1));
    }

    void ClickFor(const fs::path& save) {
        dialogs_.answer = save.wstring();
        Click();
    }

    std::wstring Memo() const { return WindowText(window_->Memo1); }

    static void Check(HWND box) { SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0); }

    test::TempDir dir_;
    FakeDialogs dialogs_;
    std::unique_ptr<TfMain> window_;
};

RECT ClientRectOf(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void ExpectAt(HWND h, const DesignRect& d, const char* name) {
    const RECT r = ClientRectOf(h);
    EXPECT_EQ(r.left, d.left) << name;
    EXPECT_EQ(r.top, d.top) << name;
    EXPECT_EQ(r.right - r.left, d.width) << name;
    EXPECT_EQ(r.bottom - r.top, d.height) << name;
}

TEST_F(WindowTest, ShowsTheDesignedWindow) {
    const HWND w = window_->handle();
    EXPECT_EQ(WindowText(w), L"Rostermark v3.3");
    RECT outer;
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.left, 148);
    EXPECT_EQ(outer.top, 101);
    EXPECT_EQ(outer.right - outer.left, 492);
    EXPECT_EQ(outer.bottom - outer.top, 332);
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_THICKFRAME);  // sizeable

    ExpectAt(window_->Button1, kButton1Rect, "Button1");
    ExpectAt(window_->cbName, kCbNameRect, "cbName");
    ExpectAt(window_->cbNation, kCbNationRect, "cbNation");
    ExpectAt(window_->cbOverstr, kCbOverstrRect, "cbOverstr");
    ExpectAt(window_->cbKill, kCbKillRect, "cbKill");
    ExpectAt(window_->cbEz, kCbEzRect, "cbEz");
    EXPECT_EQ(WindowText(window_->Button1), L"Load Saved Game");
    const std::vector<std::pair<HWND, std::wstring>> boxes = {
        {window_->cbName, L"Name"},     {window_->cbNation, L"Nation"}, {window_->cbOverstr, L"Overstr"},
        {window_->cbKill, L"Killed"},   {window_->cbEz, L"Ezboard"}};
    for (const auto& [box, caption] : boxes) {
        EXPECT_EQ(WindowText(box), caption);
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    }

    // Tab order: the button, the text area, then the five boxes.
    std::vector<HWND> order;
    for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        order.push_back(c);
    EXPECT_EQ(order, (std::vector<HWND>{window_->Button1, window_->Memo1, window_->cbName,
                                        window_->cbNation, window_->cbOverstr, window_->cbKill,
                                        window_->cbEz}));

    const LONG memoStyle = GetWindowLongW(window_->Memo1, GWL_STYLE);
    const LONG wanted = ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL;
    EXPECT_EQ(memoStyle & wanted, wanted);
    EXPECT_EQ(memoStyle & ES_READONLY, 0);

    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window_->Memo1, WM_GETFONT, 0, 0)),
               sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_THAT(std::wstring(font.lfFaceName), testing::AnyOf(L"MS Sans Serif", L"MS Shell Dlg"));
}

TEST_F(WindowTest, TextAreaFollowsTheWindowSize) {
    const HWND w = window_->handle();
    for (const SIZE size : {SIZE{492, 332}, SIZE{800, 600}, SIZE{300, 200}}) {
        SetWindowPos(w, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        RECT client;
        GetClientRect(w, &client);
        const RECT memo = ClientRectOf(window_->Memo1);
        EXPECT_EQ(memo.left, 0);
        EXPECT_EQ(memo.top, 40);
        // As designed: 1 pixel to the right edge, 2 to the bottom.
        EXPECT_EQ(client.right - memo.right, 1) << size.cx;
        EXPECT_EQ(client.bottom - memo.bottom, 2) << size.cy;
    }
}

TEST_F(WindowTest, OpenDialogOffersCsvFilesThenTheLastName) {
    const fs::path save = Write(SmallGame());
    dialogs_.answer = std::nullopt;
    Click();
    ASSERT_EQ(dialogs_.offered.size(), 1u);
    EXPECT_EQ(dialogs_.offered[0], L"");
    const OPENFILENAMEW& s = dialogs_.lastState;
    EXPECT_EQ(std::wstring(s.lpstrFilter, 29),
              std::wstring(L"CSV files\0*.csv\0All files\0*.*\0", 29));
    EXPECT_EQ(s.lpstrFilter[29], L'\0');  // the list ends
    EXPECT_EQ(s.nFilterIndex, 1u);
    // The typed name need not exist: no OFN_FILEMUSTEXIST.
    EXPECT_EQ(s.Flags, DWORD{OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER});
    EXPECT_EQ(s.lpstrTitle, nullptr);
    EXPECT_EQ(s.lpstrDefExt, nullptr);
    EXPECT_EQ(s.lpstrInitialDir, nullptr);
    EXPECT_EQ(s.hwndOwner, window_->handle());

    ClickFor(save);
    dialogs_.answer = std::nullopt;
    Click();
    ASSERT_EQ(dialogs_.offered.size(), 3u);
    EXPECT_EQ(dialogs_.offered[2], save.wstring());
}

TEST_F(WindowTest, RunShowsTheReportAndCopiesItToTheClipboard) {
    const fs::path save = Write(SmallGame());
    Check(window_->cbName);
    Check(window_->cbNation);
    Options options;
    options.Name = options.Nation = true;
    SendMessageW(window_->Memo1, EM_SETSEL, 3, 5);  // a selection before the run

    ClickFor(save);

    const std::wstring memo = Memo();
    EXPECT_EQ(memo, Expected(save, options));
    EXPECT_THAT(memo, HasSubstr(L"M\u00FCller ; \u0160koda 35t ; 1 bars ; 120 exp. ;"));
    EXPECT_THAT(memo, HasSubstr(L"Czechoslovakia"));
    EXPECT_TRUE(dialogs_.boxes.empty());

    // Exactly the text area's text, CR LF after every line, the last included.
    EXPECT_EQ(ClipboardText(), memo);
    ASSERT_GE(memo.size(), 2u);
    EXPECT_EQ(memo.substr(memo.size() - 2), L"\r\n");
    for (std::size_t i = 0; i < memo.size(); ++i) {
        if (memo[i] == L'\n') {
            EXPECT_EQ(memo[i - 1], L'\r') << "line end at " << i;
        }
    }

    // The selection collapses to a caret at the start.
    DWORD start = 99, end = 99;
    SendMessageW(window_->Memo1, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(SendMessageW(window_->Memo1, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(WindowTest, NameWithForwardSlashesFindsTheGameFolder) {
    const fs::path save = Write(SmallGame());
    dialogs_.answer = save.generic_wstring();  // C:/users/.../SAVE/GAME1.SAV
    Click();
    ASSERT_TRUE(dialogs_.boxes.empty()) << testing::PrintToString(dialogs_.boxes[0].text);
    EXPECT_EQ(Memo(), Expected(save, Options{}));
}

TEST_F(WindowTest, ShowsTextInTheSystemCodePageByDefault) {
    TfMain window(GetModuleHandleW(nullptr), dialogs_, SystemEncoding());
    const fs::path save = Write(SmallGame());
    window.RunReport(save.wstring());
    const test::ClassicRun outcome = test::RunClassic(save, Options{});
    EXPECT_EQ(WindowText(window.Memo1), FromCodePage(outcome.Text(), CP_ACP));
}

TEST_F(WindowTest, CancelKeepsTheReportAndTheClipboard) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    const std::wstring report = Memo();
    ASSERT_FALSE(report.empty());
    SetClipboardText(L"pasted elsewhere");
    SetWindowTextW(window_->Memo1, (report + L"my own note").c_str());  // the user edits

    dialogs_.answer = std::nullopt;
    Click();
    EXPECT_EQ(Memo(), report + L"my own note");
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");
    EXPECT_TRUE(dialogs_.boxes.empty());

    // A later run replaces the whole text, the user's edits included.
    ClickFor(save);
    EXPECT_EQ(Memo(), report);
}

TEST_F(WindowTest, NoCoreUnitsShowsTheInformationBoxAndLeavesTheClipboard) {
    writer::GameSpec game = SmallGame();
    for (auto& unit : game.save.units) unit.status = 0x04;  // left out of the list
    const fs::path save = Write(game);
    SetClipboardText(L"pasted elsewhere");

    ClickFor(save);

    EXPECT_EQ(Memo(), L"No core units");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].text, L"No core units");
    EXPECT_EQ(dialogs_.boxes[0].title, L"Information");
    EXPECT_EQ(dialogs_.boxes[0].type, UINT{MB_OK | MB_ICONINFORMATION});
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");
}

struct BrokenGame {
    const char* name;
    void (*breakIt)(const fs::path& gameDir, fs::path& save);
    const wchar_t* detail;
};

void PrintTo(const BrokenGame& game, std::ostream* os) { *os << game.name; }

class WindowErrorTest : public WindowTest, public testing::WithParamInterface<BrokenGame> {};

TEST_P(WindowErrorTest, EmptiesTheTextAreaAndShowsTheError) {
    fs::path save = Write(SmallGame());
    ClickFor(save);
    ASSERT_FALSE(Memo().empty());
    SetClipboardText(L"pasted elsewhere");

    GetParam().breakIt(dir_.path(), save);
    ClickFor(save);

    EXPECT_EQ(Memo(), L"");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    EXPECT_EQ(dialogs_.boxes[0].title, L"Error");
    EXPECT_EQ(dialogs_.boxes[0].type, UINT{MB_OK | MB_ICONERROR});
    EXPECT_THAT(dialogs_.boxes[0].text, StartsWith(L"Error! Check your e-file!\n"));
    EXPECT_THAT(dialogs_.boxes[0].text, HasSubstr(GetParam().detail));
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowErrorTest,
    testing::Values(
        BrokenGame{"MissingEquipment",
                   [](const fs::path& dir, fs::path&) { fs::remove(dir / "equip97.eqp"); },
                   L"equip97.eqp"},
        BrokenGame{"MissingCampaign",
                   [](const fs::path& dir, fs::path&) { fs::remove(dir / "SCENARIO" / "CAMPAIGN.CAM"); },
                   L"CAMPAIGN.CAM"},
        BrokenGame{"TypedNameThatDoesNotExist",
                   [](const fs::path&, fs::path& save) { save.replace_filename("GAME9.SAV"); },
                   L"GAME9.SAV"}),
    [](const testing::TestParamInfo<BrokenGame>& info) { return std::string(info.param.name); });

// Names in game files that Windows would open as devices: the run fails
// before opening anything by that name (a serial port or the console could
// block it, the null device would read as an empty game file).
struct DeviceName {
    const char* name;
    const char* campaignFile;  // named in the saved game
    const char* scenarioFile;  // of the scenario that a BV leads to
};

void PrintTo(const DeviceName& d, std::ostream* os) { *os << d.name; }

class WindowDeviceNameTest : public WindowTest, public testing::WithParamInterface<DeviceName> {};

TEST_P(WindowDeviceNameTest, IsRefusedLikeANameWithAFolder) {
    writer::GameSpec game = SmallGame();
    game.save.campaignFile = GetParam().campaignFile;
    game.scenarios[0].bvNext.defaultScenario = 1;
    writer::ScenarioSpec next;
    next.file = GetParam().scenarioFile;
    game.scenarios.push_back(next);
    ClickFor(Write(game));

    EXPECT_EQ(Memo(), L"");
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    const std::string named = std::string(GetParam().campaignFile) == "CAMPAIGN.CAM"
                                  ? GetParam().scenarioFile
                                  : GetParam().campaignFile;
    EXPECT_THAT(dialogs_.boxes[0].text,
                HasSubstr(L"file name \"" + WideFromUtf8(named) + L"\" is a Windows device name"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowDeviceNameTest,
    testing::Values(DeviceName{"CampaignSerialPort", "COM1.CAM", "NEXT.SCN"},
                    DeviceName{"CampaignNull", "nul", "NEXT.SCN"},
                    DeviceName{"CampaignConsole", "CONIN$", "NEXT.SCN"},
                    DeviceName{"CampaignTrailingDot", "Aux.cam.", "NEXT.SCN"},
                    DeviceName{"ScenarioPrinter", "CAMPAIGN.CAM", "LPT1.SCN"},
                    DeviceName{"ScenarioConsole", "CAMPAIGN.CAM", "con .scn"}),
    [](const testing::TestParamInfo<DeviceName>& info) { return std::string(info.param.name); });

// The detail shows a name from a game file with its control characters
// escaped, on one line under the message.
TEST_F(WindowTest, ErrorDetailCannotBreakItsLine) {
    writer::GameSpec game = SmallGame();
    game.save.campaignFile = "E\x1b[2J\r\nX.CAM";  // not there
    ClickFor(Write(game));
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    const std::wstring& text = dialogs_.boxes[0].text;
    EXPECT_THAT(text, HasSubstr(L"E\\x1b[2J\\x0d\\x0aX.CAM"));
    EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 1) << testing::PrintToString(text);
    EXPECT_EQ(text.find_first_of(L"\x1b\r"), std::wstring::npos);
}

// A shell drop: one DROPFILES block followed by the wide file names.
HGLOBAL DropOf(const std::wstring& file) {
    const std::size_t bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(mem));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), file.c_str(),
                file.size() * sizeof(wchar_t));
    GlobalUnlock(mem);
    return mem;
}

TEST_F(WindowTest, DroppedFileRunsTheReportAsIfChosen) {
    const fs::path save = Write(SmallGame());
    EXPECT_TRUE(GetWindowLongW(window_->handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    SendMessageW(window_->handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(save.wstring())), 0);

    EXPECT_EQ(Memo(), Expected(save, Options{}));
    EXPECT_EQ(ClipboardText(), Memo());
    dialogs_.answer = std::nullopt;
    Click();
    ASSERT_EQ(dialogs_.offered.size(), 1u);
    EXPECT_EQ(dialogs_.offered[0], save.wstring());
}

TEST_F(WindowTest, SampleGameWithEveryOption) {
    const fs::path sample = fs::absolute(ROSTERMARK_SAMPLE_SAVE);
    if (!fs::exists(sample)) GTEST_SKIP() << "no sample game at " << sample.string();
    for (HWND box : {window_->cbName, window_->cbNation, window_->cbOverstr, window_->cbKill,
                     window_->cbEz})
        Check(box);
    const Options all{true, true, true, true, true};

    ClickFor(sample);

    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_EQ(Memo(), Expected(sample, all));
    EXPECT_THAT(Memo(), HasSubstr(L"[u]"));
    EXPECT_EQ(ClipboardText(), Memo());
}

}  // namespace
}  // namespace rostermark
