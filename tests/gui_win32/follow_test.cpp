// What the window keeps and follows: the settings in the registry between
// launches, the redraw when the game writes the saved game again, and the
// keys of its accelerator table.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include <windows.h>
#include <commctrl.h>

#include "app/display_text.hpp"
#include "app/window/window_design.hpp"
#include "report/writers/formats.hpp"
#include "tests/gui_win32/window_fixture.hpp"

namespace rostermark::test {
namespace {

namespace fs = std::filesystem;
namespace design = window_design;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// --- Remembered settings ----------------------------------------------------

LRESULT Selected(HWND combo) { return SendMessageW(combo, CB_GETCURSEL, 0, 0); }

bool IsChecked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

TEST_F(WindowTest, SettingsSurviveANewWindow) {
    writer::GameSpec game = SmallGame();
    game.save.currentTurn = 2;  // on from GAME0.SAV, which the comparison needs
    game.otherSaves = {{"GAME0.SAV", SmallGame().save}};
    const fs::path save = Write(game);
    const fs::path earlier = save.parent_path() / "GAME0.SAV";
    Tick(window_->cbName);
    Tick(window_->cbEz);
    Choose(Format::Markdown);
    ClickFor(save);
    CompareWith(earlier);  // kept, and compared with at the next start too
    ASSERT_TRUE(dialogs_.boxes.empty());
    window_.reset();

    // Strings in the registry, the path as Windows spells it.
    HKEY key = OpenSettingsKey();
    wchar_t stored[MAX_PATH] = {};
    DWORD type = 0, bytes = sizeof stored;
    EXPECT_EQ(RegQueryValueExW(key, L"LastFile", nullptr, &type, reinterpret_cast<BYTE*>(stored), &bytes),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, DWORD{REG_SZ});
    EXPECT_EQ(std::wstring(stored), save.wstring());

    window_ = NewWindow();
    EXPECT_TRUE(IsChecked(window_->cbName));
    EXPECT_FALSE(IsChecked(window_->cbNation));
    EXPECT_TRUE(IsChecked(window_->cbEz));
    const auto markdown = std::ranges::find(kFormats, Format::Markdown, &FormatInfo::format);
    EXPECT_EQ(Selected(window_->cbFormat), markdown - kFormats.begin());
    EXPECT_EQ(WindowText(window_->lblEarlier), L"since GAME0.SAV");
    EXPECT_TRUE(IsWindowEnabled(window_->btnDropEarlier));
    // No report until asked for: the first page names the save of last time.
    EXPECT_NE(Memo().find(L"Press F5 to read it again."), std::wstring::npos);
    EXPECT_FALSE(window_->following());

    dialogs_.answer = std::nullopt;
    Click();
    EXPECT_EQ(dialogs_.offered.back(), save.wstring());
    window_->RunReport(save.wstring());
    EXPECT_EQ(Memo(), ExpectedIn(save, {Format::Markdown, {.Name = true, .Ezboard = true}}, &earlier));

    // The page shown is remembered too: the map opens with the next window.
    Tick(window_->btnMap);
    window_.reset();
    window_ = NewWindow();
    EXPECT_TRUE(IsChecked(window_->btnMap));
    EXPECT_FALSE(IsChecked(window_->btnHistory));
    window_->RunReport(save.wstring());
    EXPECT_TRUE(GetWindowLongPtrW(window_->picView().handle(), GWL_STYLE) & WS_VISIBLE);
}

TEST_F(WindowTest, BrokenOrStaleSettingsAreIgnored) {
    HKEY key = OpenSettingsKey();
    const auto text = [key](const wchar_t* name, const std::wstring& value) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    const DWORD one = 1;
    text(L"Format", L"wiki");
    RegSetValueExW(key, L"Name", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    text(L"Nation", L"1");
    text(L"Killed", L"yes");
    RegSetValueExW(key, L"LastFile", 0, REG_BINARY, reinterpret_cast<const BYTE*>("C:\\x"), 4);
    text(L"EarlierFile", (dir_.path() / "GONE.SAV").wstring());
    RegCloseKey(key);

    window_ = NewWindow();
    EXPECT_EQ(Selected(window_->cbFormat), 0);
    EXPECT_FALSE(IsChecked(window_->cbName));
    EXPECT_TRUE(IsChecked(window_->cbNation));  // the one good value
    EXPECT_FALSE(IsChecked(window_->cbKill));
    EXPECT_EQ(WindowText(window_->lblEarlier), L"");
    EXPECT_FALSE(IsWindowEnabled(window_->btnDropEarlier));
    dialogs_.answer = std::nullopt;
    Click();
    EXPECT_EQ(dialogs_.offered.back(), L"");
}

// A path longer than Windows takes was not saved by the window: ignored, so
// that F5 has nothing to run, while the rest of the key is read.
TEST_F(WindowTest, PathsLongerThanWindowsTakesAreIgnored) {
    HKEY key = OpenSettingsKey();
    const auto text = [key](const wchar_t* name, const std::wstring& value, bool nul) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + (nul ? 1 : 0)) * sizeof(wchar_t)));
    };
    text(L"LastFile", L"C:\\" + std::wstring(32765, L'a'), false);  // 32768 units, no NUL
    text(L"EarlierFile", L"C:\\" + std::wstring(500000, L'b'), true);
    text(L"Name", L"1", true);
    RegCloseKey(key);

    window_ = NewWindow();
    EXPECT_TRUE(SendMessageW(window_->cbName, BM_GETCHECK, 0, 0) == BST_CHECKED);
    EXPECT_EQ(WindowText(window_->lblEarlier), L"");
    SendMessageW(window_->handle(), WM_COMMAND, kRunAgainCommand, 0);  // F5
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_EQ(Memo(), WideFromUtf8(FirstPageText({})));
    dialogs_.answer = std::nullopt;
    Click();
    EXPECT_EQ(dialogs_.offered.back(), L"");
}

// A long detail shows in the error box with its start and its end.
TEST_F(WindowTest, ALongErrorDetailIsElidedInTheBox) {
    const std::wstring typed = (dir_.path() / std::wstring(3000, L'n') / L"GAME1.SAV").wstring();
    window_->RunReport(typed);
    ASSERT_EQ(dialogs_.boxes.size(), 1u);
    // The headline, what failed, then the file, whose long name keeps its start.
    const std::wstring& shown = dialogs_.boxes[0].text;
    EXPECT_THAT(shown, StartsWith(L"Error! Check your e-file!\n\nCannot open"));
    EXPECT_THAT(shown, HasSubstr(L"\nFile: " + dir_.path().wstring().substr(0, 2)));
    EXPECT_LE(shown.size(), std::wstring(L"Error! Check your e-file!\n\n\nFile: ").size() + kMaxBoxCharacters);
    EXPECT_THAT(shown, HasSubstr(L"\u2026"));
}

// --- Following the saved game -------------------------------------------------

// The game writes the saved game again, as `how` says.
struct Rewrite {
    const char* name;
    void (*write)(const fs::path& save, const writer::Bytes& bytes);
};

void PrintTo(const Rewrite& rewrite, std::ostream* os) { *os << rewrite.name; }

writer::Bytes SaveWithPrestige(int prestige) {
    writer::GameSpec game = SmallGame();
    game.save.currentPrestige = static_cast<std::uint16_t>(prestige);
    return writer::SaveGameBytes(game.save);
}

class FollowTest : public WindowTest, public testing::WithParamInterface<Rewrite> {};

TEST_P(FollowTest, RedrawsWhenTheGameWritesTheSaveAgain) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    EXPECT_TRUE(window_->following());
    EXPECT_TRUE(HasStyle(window_->lblFollowing, WS_VISIBLE));
    EXPECT_EQ(WindowText(window_->lblFollowing), L"Following");
    SetClipboardText(L"pasted elsewhere");

    GetParam().write(save, SaveWithPrestige(999));
    const std::wstring redrawn = ExpectedIn(save, {});
    ASSERT_THAT(redrawn, HasSubstr(L"999"));
    ASSERT_TRUE(PumpUntil([&] { return Memo() == redrawn; })) << testing::PrintToString(Memo());
    EXPECT_EQ(ClipboardText(), redrawn);
    EXPECT_TRUE(dialogs_.boxes.empty());
    EXPECT_TRUE(window_->following());

    GetParam().write(save, SaveWithPrestige(444));  // and again
    EXPECT_TRUE(PumpUntil([&] { return Memo() == ExpectedIn(save, {}); }));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FollowTest,
    testing::Values(Rewrite{"InPlace", [](const fs::path& save,
                                          const writer::Bytes& bytes) { writer::WriteFile(save, bytes); }},
                    Rewrite{"NewFileRenamedOver",
                            [](const fs::path& save, const writer::Bytes& bytes) {
                                // Written beside the folder: only the rename shows in it.
                                const fs::path fresh = save.parent_path().parent_path() / "GAME1.TMP";
                                writer::WriteFile(fresh, bytes);
                                ASSERT_TRUE(MoveFileExW(fresh.c_str(), save.c_str(),
                                                        MOVEFILE_REPLACE_EXISTING));
                            }}),
    [](const testing::TestParamInfo<Rewrite>& info) { return std::string(info.param.name); });

// Under Wine, the host's name of a path, for the host's own tools; empty
// elsewhere.
std::wstring HostName(const fs::path& path) {
    using UnixName = char*(CDECL*)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr) return {};
    char* name = unixName(path.c_str());
    if (name == nullptr) return {};
    const std::wstring wide = WideFromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return wide;
}

// Under Wine, runs `command` in the host's shell and waits for it; the names
// in it are the host's (HostName). False where the host's tools cannot be
// run.
bool HostShell(const std::wstring& command, const fs::path& scratch) {
    const fs::path done = scratch / "HOST-DONE.TMP";
    const std::wstring mark = HostName(done);
    if (mark.empty()) return false;
    std::wstring line = L"/bin/sh -c \"" + command + L" && touch '" + mark + L"'\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"/bin/sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine runs the host's program on its own, with no handle to wait on: it
    // leaves a mark when it is done.
    for (int tries = 0; tries < 500; ++tries) {
        if (DeleteFileW(done.c_str())) return true;
        Sleep(10);
    }
    return false;
}

// A link of the host's own, holding `target`, made beside the save and
// renamed over it: Wine shows the window the file or device it leads to.
// The marks go to the game's folder, outside the save's.
bool HostLinkOver(const std::wstring& target, const fs::path& save) {
    const std::wstring link = HostName(save.parent_path() / "LINK.TMP");
    return HostShell(L"ln -s '" + target + L"' '" + link + L"' && mv -f '" + link + L"' '" +
                         HostName(save) + L"'",
                     save.parent_path().parent_path());
}

// The path is followed, not the file it once led to: after each step the
// next save written in place is redrawn, and what is not a file shows as an
// error in the text area alone.
struct PathStep {
    void (*change)(const fs::path& save);
    int prestige;         // the report shows it; 0: an error shows
};

struct PathCase {
    const char* name;
    bool hostLinks;       // needs links of the host (Wine's)
    std::vector<PathStep> steps;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// Wine renames nothing over a link it cannot follow: the host's tools do.
void RenamedOver(const fs::path& save, int prestige) {
    const fs::path fresh = save.parent_path() / "GAME1.TMP";
    writer::WriteFile(fresh, SaveWithPrestige(prestige));
    if (MoveFileExW(fresh.c_str(), save.c_str(), MOVEFILE_REPLACE_EXISTING)) return;
    ASSERT_TRUE(HostShell(L"mv -f '" + HostName(fresh) + L"' '" + HostName(save) + L"'",
                          save.parent_path().parent_path()));
}

void LinkedTo(const fs::path& save, const wchar_t* target) { ASSERT_TRUE(HostLinkOver(target, save)); }

class FollowPathTest : public WindowTest, public testing::WithParamInterface<PathCase> {};

TEST_P(FollowPathTest, FollowsThePathNotTheFile) {
    const fs::path save = Write(SmallGame());
    if (GetParam().hostLinks && HostName(save).empty()) GTEST_SKIP() << "links of the host need Wine";
    // A link left by a failed step goes with the host's tools: the folder's
    // removal would not see it for what it is.
    struct LinkSweep {
        fs::path save;
        ~LinkSweep() {
            if (!HostName(save).empty()) HostShell(L"rm -f '" + HostName(save) + L"'", save.parent_path().parent_path());
        }
    } sweep{save};
    ClickFor(save);
    ASSERT_EQ(Memo(), ExpectedIn(save, {}));
    int step = 0;
    for (const PathStep& s : GetParam().steps) {
        SCOPED_TRACE("step " + std::to_string(++step));
        s.change(save);
        if (s.prestige == 0) {
            EXPECT_TRUE(PumpUntil([&] { return Memo().starts_with(L"Error! Check your e-file!\r\n"); }))
                << testing::PrintToString(Memo());
        } else {
            const std::wstring prestige = L"Current prestige is " + std::to_wstring(s.prestige);
            EXPECT_TRUE(PumpUntil([&] { return Memo().find(prestige) != std::wstring::npos; }))
                << testing::PrintToString(Memo().substr(0, 200));
        }
        EXPECT_TRUE(dialogs_.boxes.empty());
        EXPECT_TRUE(window_->following());
        EXPECT_TRUE(HasStyle(window_->lblFollowing, WS_VISIBLE));
    }
}

void InPlace999(const fs::path& save) { writer::WriteFile(save, SaveWithPrestige(999)); }
void InPlace777(const fs::path& save) { writer::WriteFile(save, SaveWithPrestige(777)); }
void Renamed888(const fs::path& save) { RenamedOver(save, 888); }

INSTANTIATE_TEST_SUITE_P(
    Paths, FollowPathTest,
    testing::Values(
        PathCase{"HardLinkThenRenamedOver", false,
                 {{[](const fs::path& save) {
                       ASSERT_TRUE(CreateHardLinkW((save.parent_path() / "COPY.SAV").c_str(), save.c_str(), nullptr));
                       RenamedOver(save, 888);
                   }, 888},
                  {InPlace777, 777},
                  {InPlace999, 999}}},
        PathCase{"LinkToAnotherFileThenARealFile", true,
                 {{[](const fs::path& save) {
                       writer::WriteFile(save.parent_path() / "OTHER.SAV", SaveWithPrestige(444));
                       LinkedTo(save, L"OTHER.SAV");
                   }, 444},
                  {Renamed888, 888},
                  {InPlace777, 777}}},
        PathCase{"FolderRemovedAndPutBack", false,
                 {{[](const fs::path& save) { fs::remove_all(save.parent_path()); }, 0},
                  {[](const fs::path& save) {
                       fs::create_directory(save.parent_path());
                       writer::WriteFile(save, SaveWithPrestige(888));
                   }, 888},
                  {InPlace777, 777}}},
        PathCase{"FolderRenamedAwayAndANewOnePut", false,
                 {{[](const fs::path& save) {
                       const fs::path folder = save.parent_path();
                       ASSERT_TRUE(MoveFileW(folder.c_str(), (folder.wstring() + L".OLD").c_str()));
                       fs::create_directory(folder);
                       writer::WriteFile(save, SaveWithPrestige(888));
                   }, 888},
                  {InPlace777, 777}}},
        PathCase{"LinkToDevNullThenAGoodSave", true,
                 {{[](const fs::path& save) { LinkedTo(save, L"/dev/null"); }, 0},
                  {Renamed888, 888},
                  {InPlace777, 777}}}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Counts what is put into one window's text.
class TextSetCounter {
public:
    explicit TextSetCounter(HWND watched) {
        watched_ = watched;
        count_ = 0;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Seen, nullptr, GetCurrentThreadId());
    }
    ~TextSetCounter() { UnhookWindowsHookEx(hook_); }
    int count() const { return count_; }

private:
    static LRESULT CALLBACK Seen(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->hwnd == watched_ && call->message == WM_SETTEXT) ++count_;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline HWND watched_ = nullptr;
    static inline int count_ = 0;
    HHOOK hook_;
};

TEST_F(WindowTest, ASaveWrittenInTwoHalvesIsReadOnceWhole) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    const writer::Bytes bytes = SaveWithPrestige(999);
    const std::size_t half = bytes.size() / 2;
    TextSetCounter redraws(window_->Memo1);

    std::ofstream out(save, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(half));
    out.flush();
    PumpFor(kSettleMs / 4);  // the game pauses, well within the delay
    out.write(reinterpret_cast<const char*>(bytes.data() + half),
              static_cast<std::streamsize>(bytes.size() - half));
    out.close();

    const std::wstring whole = ExpectedIn(save, {});
    ASSERT_TRUE(PumpUntil([&] { return Memo() == whole; })) << testing::PrintToString(Memo());
    PumpFor(2 * kSettleMs);  // nothing more comes
    EXPECT_EQ(redraws.count(), 1);
}

TEST_F(WindowTest, FollowsOnlyTheFileLastChosen) {
    const fs::path first = writer::WriteGameFolder(dir_ / "first", SmallGame());
    const fs::path second = writer::WriteGameFolder(dir_ / "second", SmallGame());
    ClickFor(first);
    ClickFor(second);
    const std::wstring shown = Memo();
    SetClipboardText(L"pasted elsewhere");

    writer::WriteFile(first, SaveWithPrestige(999));  // no longer followed
    writer::WriteFile(second.parent_path() / "GAME2.SAV", SaveWithPrestige(999));  // another file
    PumpFor(3 * kSettleMs);
    EXPECT_EQ(Memo(), shown);
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");

    writer::WriteFile(second, SaveWithPrestige(999));
    EXPECT_TRUE(PumpUntil([&] { return Memo() == ExpectedIn(second, {}); }));
}

TEST_F(WindowTest, AnErrorWhileFollowingShowsInTheTextAreaAlone) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    SetClipboardText(L"pasted elsewhere");
    writer::GameSpec broken = SmallGame();
    broken.save.units[1].equipId = 10500;
    writer::WriteFile(save, writer::SaveGameBytes(broken.save));

    ASSERT_TRUE(PumpUntil([&] { return Memo().find(L"10500") != std::wstring::npos; }));
    EXPECT_THAT(Memo(), StartsWith(L"Error! Check your e-file!\r\n"));
    EXPECT_TRUE(dialogs_.boxes.empty());  // no box over the game
    EXPECT_EQ(ClipboardText(), L"pasted elsewhere");
    EXPECT_TRUE(window_->following());

    writer::WriteFile(save, SaveWithPrestige(999));  // the game saves again
    EXPECT_TRUE(PumpUntil([&] { return Memo() == ExpectedIn(save, {}); }));
}

// --- Keys -----------------------------------------------------------------------

// A key pressed in `target`, through the window's own message loop.
void PressKey(TfMain& window, HWND target, UINT key, bool control, bool shift = false) {
    BYTE state[256] = {};
    state[VK_CONTROL] = state[VK_LCONTROL] = control ? 0x80 : 0;
    state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    while (window.ProcessMessages(0) && GetQueueStatus(QS_ALLINPUT) != 0) {
    }
    const BYTE released[256] = {};
    SetKeyboardState(const_cast<BYTE*>(released));
}

TEST_F(WindowTest, KeysOfTheWindow) {
    const fs::path save = Write(SmallGame());

    dialogs_.answer = save.wstring();  // Ctrl+O presses the button
    PressKey(*window_, window_->Memo1, 'O', true);
    ASSERT_EQ(dialogs_.offered.size(), 1u);
    EXPECT_EQ(Memo(), ExpectedIn(save, {}));

    SetClipboardText(L"pasted elsewhere");  // Ctrl+Shift+C copies the whole report again
    PressKey(*window_, window_->Memo1, 'C', true, true);
    EXPECT_EQ(ClipboardText(), Memo());

    SendMessageW(window_->Memo1, EM_SETSEL, 0, 7);  // Ctrl+C copies the selection
    PressKey(*window_, window_->Memo1, 'C', true);
    EXPECT_EQ(ClipboardText(), Memo().substr(0, 7));

    writer::WriteFile(save, SaveWithPrestige(999));  // F5 reads the file again at once
    PressKey(*window_, window_->Button1, VK_F5, false);
    EXPECT_EQ(Memo(), ExpectedIn(save, {}));
    EXPECT_EQ(dialogs_.offered.size(), 1u);  // without the dialog
    EXPECT_TRUE(dialogs_.boxes.empty());

    PressKey(*window_, window_->Memo1, 'S', true);  // Ctrl+S: Save As (cancelled)
    EXPECT_EQ(dialogs_.saves.size(), 1u);
    PressKey(*window_, window_->Memo1, 'B', true);  // Ctrl+B: Open in Browser
    EXPECT_EQ(dialogs_.browsed.size(), 1u);
}

// Left and come back to, the window gives the focus back to the control
// that had it, as a dialog does: the keys go on where they were.
TEST_F(WindowTest, TheFocusComesBackWithTheWindow) {
    ShowWindow(window_->handle(), SW_SHOW);
    SetFocus(window_->cbKill);
    ASSERT_EQ(GetFocus(), window_->cbKill);
    SendMessageW(window_->handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(window_->handle());  // where the system would leave it
    SendMessageW(window_->handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), window_->cbKill);
}

// The context menu holds the window's commands, as the Qt window's does,
// each with its key.
TEST_F(WindowTest, ContextMenuHoldsTheWindowsCommands) {
    struct Item {
        int command;
        const wchar_t* caption;
    };
    const Item items[] = {
        {kOpenCommand, L"Load Saved Game\tCtrl+O"},
        {kRunAgainCommand, L"Read Again\tF5"},
        {kCompareCommand, L"Compare with\u2026"},
        {kCopyReportCommand, L"Copy Report\tCtrl+Shift+C"},
        {kSaveAsCommand, L"Save As\u2026\tCtrl+S"},
        {kCopyAltTextCommand, L"Copy Alt Text"},
        {kOpenInBrowserCommand, L"Open in Browser\tCtrl+B"},
        {kKeepFolderCommand, L"Keep the Saves of a Folder\u2026"},
        {kKeepSavesCommand, L"Keep every save"},
    };
    HMENU menu = window_->NewContextMenu();
    ASSERT_NE(menu, nullptr);
    // The commands, then the Language choices.
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(std::size(items)) + 1);
    for (int i = 0; i < static_cast<int>(std::size(items)); ++i) {
        wchar_t caption[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
        EXPECT_EQ(static_cast<int>(GetMenuItemID(menu, i)), items[i].command) << i;
        EXPECT_EQ(std::wstring(caption), items[i].caption) << i;
    }
    EXPECT_TRUE(GetMenuState(menu, kKeepSavesCommand, MF_BYCOMMAND) & MF_CHECKED);
    wchar_t language[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(std::size(items)), language, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(language), L"Language");
    EXPECT_NE(GetSubMenu(menu, static_cast<int>(std::size(items))), nullptr);

    // Each choice is the command it names; those on a saved game are greyed
    // until one is shown, Copy Alt Text while no picture is.
    EXPECT_TRUE(GetMenuState(menu, kCompareCommand, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(menu);
    ClickFor(Write(SmallGame()));
    menu = window_->NewContextMenu();
    for (const int id : {kCompareCommand, kCopyReportCommand, kSaveAsCommand, kOpenInBrowserCommand})
        EXPECT_FALSE(GetMenuState(menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_TRUE(GetMenuState(menu, kCopyAltTextCommand, MF_BYCOMMAND) & MF_GRAYED);
    DestroyMenu(menu);
    const std::size_t picked = dialogs_.picks.size();
    dialogs_.answer = std::nullopt;
    SendMessageW(window_->handle(), WM_COMMAND, kCompareCommand, 0);
    ASSERT_EQ(dialogs_.picks.size(), picked + 1);
    EXPECT_EQ(dialogs_.picks[picked].title, L"Compare with an earlier save");
    SendMessageW(window_->handle(), WM_COMMAND, kOpenCommand, 0);
    ASSERT_EQ(dialogs_.picks.size(), picked + 2);
    EXPECT_EQ(dialogs_.picks[picked + 1].title, L"Open a saved game");
}

// --- The status line and the mark ---------------------------------------------

// The status line names the save shown, its scenario and turn; says the copy,
// a command with nothing to act on, the comparison's warnings and why an
// earlier save is not compared, while the report stays; its tip has it all.
TEST_F(WindowTest, StatusLineSaysWhatIsShownAndWhatBecameOfTheLastStep) {
    SendMessageW(window_->handle(), WM_COMMAND, kRunAgainCommand, 0);  // F5 with nothing to read
    EXPECT_EQ(Status(), WideFromUtf8(kNothingToReadStatus));
    EXPECT_EQ(Memo(), WideFromUtf8(FirstPageText({})));

    writer::GameSpec game = SmallGame();
    writer::SaveSpec later = SmallGame().save;
    later.currentTurn = 7;
    game.otherSaves = {{"LATER.SAV", later}, {"EARLIER.SAV", SmallGame().save}};
    const fs::path save = Write(game);
    ClickFor(save);
    EXPECT_THAT(Status(), StartsWith(L"GAME1.SAV: Opening Moves, turn 0; copied to the clipboard; "));
    SendMessageW(window_->handle(), WM_COMMAND, kKeepSavesCommand, 0);  // the kept saves aside
    SetClipboardText(L"pasted elsewhere");
    SendMessageW(window_->handle(), WM_COMMAND, kRunAgainCommand, 0);
    EXPECT_EQ(Status(), L"GAME1.SAV: Opening Moves, turn 0; copied to the clipboard");
    EXPECT_EQ(ClipboardText(), Memo());

    // An "earlier" save that is further on is compared, with a warning.
    CompareWith(save.parent_path() / "LATER.SAV");
    EXPECT_THAT(Memo(), HasSubstr(L"Changes since "));
    EXPECT_THAT(Status(), HasSubstr(L"; warning: the earlier save LATER.SAV"));
    EXPECT_TRUE(dialogs_.boxes.empty());

    // One that reads, and later fails while the game is followed: the report
    // stays, without the changes, and the status line says why.
    const fs::path earlier = save.parent_path() / "EARLIER.SAV";
    CompareWith(earlier);
    ASSERT_THAT(Memo(), HasSubstr(L"Changes since "));
    EXPECT_THAT(Status(), Not(HasSubstr(L"warning")));
    fs::remove(earlier);
    writer::WriteFile(save, SaveWithPrestige(999));
    ASSERT_TRUE(PumpUntil([&] { return Memo().find(L"Current prestige is 999") != std::wstring::npos; }));
    EXPECT_THAT(Memo(), Not(HasSubstr(L"Changes since ")));
    EXPECT_EQ(ClipboardText(), Memo());
    EXPECT_THAT(Status(), HasSubstr(L"; not compared: "));
    const std::wstring tip = TipOf(*window_, window_->lblStatus);
    EXPECT_THAT(tip, StartsWith(L"GAME1.SAV: Opening Moves, turn 0\nnot compared: "));
    EXPECT_THAT(tip, HasSubstr(L"EARLIER.SAV"));
    EXPECT_EQ(WindowText(window_->lblEarlier), L"since EARLIER.SAV");  // kept for the next save
    EXPECT_TRUE(dialogs_.boxes.empty());
}

// The Following mark is bold and green, as in the Qt window; its tip is a
// tip like any other.
TEST_F(WindowTest, FollowingMarkKeepsItsLookToItself) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    ASSERT_TRUE(HasStyle(window_->lblFollowing, WS_VISIBLE));
    const auto weight = [](HWND h) {
        LOGFONTW font{};
        const auto handle = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
        if (handle == nullptr) return LONG{FW_NORMAL};  // the system's font
        GetObjectW(handle, sizeof font, &font);
        return font.lfWeight;
    };
    EXPECT_GE(weight(window_->lblFollowing), FW_BOLD);
    EXPECT_LT(weight(window_->lblEarlier), FW_BOLD);
    EXPECT_LT(weight(window_->tips), FW_BOLD);
    EXPECT_NE(SendMessageW(window_->tips, WM_GETFONT, 0, 0), SendMessageW(window_->lblFollowing, WM_GETFONT, 0, 0));

    // Its colour is the mark's alone.
    const auto colour = [this](HWND label) {
        HDC dc = CreateCompatibleDC(nullptr);
        SetTextColor(dc, RGB(1, 2, 3));
        SendMessageW(window_->handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(label));
        const COLORREF text = GetTextColor(dc);
        DeleteDC(dc);
        return text;
    };
    const std::uint32_t green = design::kFollowMarkColor;
    EXPECT_EQ(colour(window_->lblFollowing), RGB(green >> 16, (green >> 8) & 0xFF, green & 0xFF));
    EXPECT_NE(colour(window_->lblEarlier), RGB(green >> 16, (green >> 8) & 0xFF, green & 0xFF));
    EXPECT_THAT(TipOf(*window_, window_->lblFollowing),
                StartsWith(L"Redraws when the game saves " + save.wstring()));
}

// --- Kept saves and the history ------------------------------------------

std::size_t KeptIn(const fs::path& folder) {
    std::error_code ec;
    std::size_t n = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

TEST_F(WindowTest, KeepsEverySaveItReadsUntilTurnedOff) {
    const fs::path kept = dir_ / "local" / "Rostermark" / "archive" / "CAMPAIGN.CAM";
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    EXPECT_EQ(KeptIn(kept), 1u);
    EXPECT_EQ(Status(), L"GAME1.SAV: Opening Moves, turn 0; copied to the clipboard; 1 save of CAMPAIGN.CAM kept");
    writer::WriteFile(save, SaveWithPrestige(999));
    ASSERT_TRUE(PumpUntil([&] { return Status().ends_with(L"; 2 saves of CAMPAIGN.CAM kept"); }))
        << testing::PrintToString(Status());
    EXPECT_EQ(KeptIn(kept), 2u);

    SendMessageW(window_->handle(), WM_COMMAND, kKeepSavesCommand, 0);  // the context menu's choice
    EXPECT_FALSE(window_->keepingSaves());
    EXPECT_THAT(Status(), Not(HasSubstr(L"kept")));
    writer::WriteFile(save, SaveWithPrestige(777));
    ASSERT_TRUE(PumpUntil([&] { return Memo() == ExpectedIn(save, {}); }));
    EXPECT_EQ(KeptIn(kept), 2u);
    EXPECT_TRUE(dialogs_.boxes.empty());
    window_ = NewWindow();  // remembered for the next launch
    EXPECT_FALSE(window_->keepingSaves());
}

// Opened, a save's neighbours of its campaign are kept in the background,
// and the context menu's "Keep the Saves of a Folder…" keeps those of a folder
// chosen; the status line tells each once it is done.
TEST_F(WindowTest, KeepsTheSavesBesideAndOfAFolderInTheBackground) {
    const fs::path kept = dir_ / "local" / "Rostermark" / "archive" / "CAMPAIGN.CAM";
    const fs::path save = Write(SmallGame());
    writer::WriteFile(save.parent_path() / "T1.SAV", SaveWithPrestige(111));
    writer::WriteFile(save.parent_path() / "T2.SAV", SaveWithPrestige(222));
    ClickFor(save);
    ASSERT_TRUE(PumpUntil([&] { return Status().find(L"; 2 saves kept from SAVE") != std::wstring::npos; }))
        << testing::PrintToString(Status());
    EXPECT_EQ(KeptIn(kept), 3u);

    const fs::path more = dir_ / "more";
    fs::create_directories(more);
    writer::WriteFile(more / "A.SAV", SaveWithPrestige(333));
    dialogs_.folderAnswer = more.wstring();
    SendMessageW(window_->handle(), WM_COMMAND, kKeepFolderCommand, 0);
    ASSERT_EQ(dialogs_.folderTitles.size(), 1u);
    EXPECT_EQ(dialogs_.folderTitles[0], L"Choose a folder of saved games to keep");
    ASSERT_TRUE(PumpUntil([&] { return Status().find(L"; 1 save kept from more") != std::wstring::npos; }))
        << testing::PrintToString(Status());
    EXPECT_EQ(KeptIn(kept), 4u);
    EXPECT_TRUE(dialogs_.boxes.empty());
}

// A task posted to the window's thread is run there; those still waiting
// when the window goes, closed or destroyed with its object, are freed with
// it, unrun, and one posted after is not kept.
TEST_F(WindowTest, TasksStillPostedWhenTheWindowGoesAreFreed) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "destroyed with its object");
        if (window_ == nullptr) window_ = NewWindow();
        int ran = 0;
        ASSERT_TRUE(PostTask(window_->handle(), [&ran] { ++ran; }));
        ASSERT_TRUE(PumpUntil([&] { return ran == 1; }));

        std::vector<std::weak_ptr<int>> held;
        for (int k = 0; k < 3; ++k) {
            auto token = std::make_shared<int>(k);
            held.push_back(token);
            ASSERT_TRUE(PostTask(window_->handle(), [&ran, token] { ran += 10 + *token; }));
        }
        const HWND gone = window_->handle();
        if (closed) {
            SendMessageW(gone, WM_CLOSE, 0, 0);
            EXPECT_EQ(window_->handle(), nullptr);
            MSG quit;
            EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // the window's last word
        }
        window_.reset();
        for (const std::weak_ptr<int>& token : held) EXPECT_TRUE(token.expired());
        EXPECT_EQ(ran, 1);

        // Posted to the window gone, a task is not kept either.
        auto token = std::make_shared<int>(0);
        const std::weak_ptr<int> late = token;
        EXPECT_FALSE(PostTask(gone, [token = std::move(token)] {}));
        EXPECT_TRUE(late.expired());
    }
}

TEST_F(WindowTest, HistoryShowsTheCampaignInTheChosenFormatAndCopiesIt) {
    const fs::path save = Write(SmallGame());
    ClickFor(save);
    const std::wstring report = Memo();
    Tick(window_->btnHistory);
    EXPECT_THAT(Memo(), StartsWith(L"Campaign history: CAMPAIGN.CAM\r\n"));
    EXPECT_EQ(ClipboardText(), Memo());
    Choose(Format::Markdown);
    EXPECT_THAT(Memo(), StartsWith(L"# Campaign history: CAMPAIGN.CAM\r\n"));
    EXPECT_EQ(ClipboardText(), Memo());
    Tick(window_->btnHistory);
    EXPECT_EQ(Memo(), ExpectedIn(save, {Format::Markdown, {}}));
    Choose(Format::Classic);
    EXPECT_EQ(Memo(), report);
    EXPECT_TRUE(dialogs_.boxes.empty());
}

}  // namespace
}  // namespace rostermark::test
