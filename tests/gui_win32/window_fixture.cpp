/*
 * Stands in for the user and for the system around a real TfMain window. The fake dialogs log what
 * the window asks and reply from values set beforehand, while the fixture plays clicks and choices
 * by sending the messages that controls send. The expected text comes from running the report
 * without a window, so a test can compare it with what the controls or the clipboard hold.
 * Environment variables and a registry key are redirected before the window is made and cleaned up
 * after it is gone.
 */
#include "tests/gui_win32/window_fixture.hpp"

#include <atomic>
#include <cstring>

#include <commctrl.h>

#include "app/display_text.hpp"
#include "app/report_run.hpp"
#include "app/window/report_session.hpp"
#include "tests/support/classic_run.hpp"
#include "platform/codepage.hpp"

namespace rostermark::test {

namespace fs = std::filesystem;

namespace {

// Has to run before Answer, which writes over lpstrFile, the buffer that offered is read from.
FakeDialogs::Pick PickOf(const OPENFILENAMEW& state) {
    FakeDialogs::Pick pick;
    pick.offered = state.lpstrFile;
    if (state.lpstrTitle != nullptr) pick.title = state.lpstrTitle;
    if (state.lpstrInitialDir != nullptr) pick.initialDir = state.lpstrInitialDir;
    if (state.lpstrDefExt != nullptr) pick.defaultExtension = state.lpstrDefExt;
    // The filter is a run of null-terminated strings closed by an empty one: "Text\0*.txt\0\0"
    // gives two entries, "Text" and "*.txt". A null filter gives none.
    for (const wchar_t* p = state.lpstrFilter; p != nullptr && *p != L'\0'; p += wcslen(p) + 1)
        pick.filter.emplace_back(p);
    pick.flags = state.Flags;
    return pick;
}

// No answer acts like a cancelled dialog: false, with the caller's buffer left as it was.
bool Answer(OPENFILENAMEW& state, const std::optional<std::wstring>& answer) {
    if (!answer) return false;
    // wcsncpy adds no terminator when the text fills the space, so the last place is set by hand:
    // with nMaxFile 260, at most 259 characters are kept. It also pads a short text with nulls, so
    // the buffer must really be nMaxFile long.
    wcsncpy(state.lpstrFile, answer->c_str(), state.nMaxFile - 1);
    state.lpstrFile[state.nMaxFile - 1] = L'\0';
    return true;
}

}  // namespace

bool FakeDialogs::PickFile(OPENFILENAMEW& state) {
    lastState = state;
    offered.emplace_back(state.lpstrFile);
    picks.push_back(PickOf(state));
    return Answer(state, answer);
}

// Replies from saveAnswer, so a test can set the open and save dialogs apart; lastState and
// offered keep what PickFile put there.
bool FakeDialogs::PickSaveFile(OPENFILENAMEW& state) {
    saves.push_back(PickOf(state));
    return Answer(state, saveAnswer);
}

// Returns at once, where a real modal box would hold up the test until someone closed it.
void FakeDialogs::Message(HWND, const std::wstring& text, const std::wstring& title, UINT type) {
    boxes.push_back({text, title, type});
}

bool FakeDialogs::OpenInBrowser(HWND, const std::wstring& file) {
    browsed.push_back(file);
    return browserStarts;
}

std::wstring WindowText(HWND h) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    // The reported length may be more than the real one. Resizing to the count actually copied
    // drops the excess and the terminator; an empty caption gives an empty string.
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool HasStyle(HWND h, LONG style) { return (GetWindowLongW(h, GWL_STYLE) & style) == style; }

// A tool is found by its window and uId together, so overItsPlace must match how the tip was
// added: under the control's ID, or under its handle. If none is found, the zeroed buffer comes
// back as an empty string.
std::wstring TipOf(const TfMain& window, HWND control, bool overItsPlace) {
    // The control knows no length to ask for; a tip is at most a box's length.
    std::vector<wchar_t> text(4 * kMaxBoxCharacters, L'\0');
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window.handle();
    tool.uFlags = overItsPlace ? 0 : TTF_IDISHWND;
    tool.uId = overItsPlace ? static_cast<UINT_PTR>(GetDlgCtrlID(control)) : reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    SendMessageW(window.tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return text.data();
}

namespace {

// Another program may hold the clipboard for a moment.
bool OpenClipboardSoon() {
    // Up to 50 tries, 20 ms apart: about one second before giving up.
    for (int i = 0; i < 50; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(20);
    }
    return false;
}

}  // namespace

// Empty when the clipboard can't be opened or holds no Unicode text. The handle still belongs to
// the clipboard, so the text is copied before closing and the handle is never freed.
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

std::optional<std::vector<std::uint8_t>> ClipboardBytes(UINT format) {
    if (!OpenClipboardSoon()) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (HANDLE data = GetClipboardData(format)) {
        if (const auto* p = static_cast<const std::uint8_t*>(GlobalLock(data))) {
            // GlobalSize may be larger than the size asked for at allocation, so extra bytes can
            // follow the data.
            bytes.emplace(p, p + GlobalSize(data));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return bytes;
}

std::optional<std::string> ClipboardHtml() {
    const UINT format = RegisterClipboardFormatW(L"HTML Format");
    if (!OpenClipboardSoon()) return std::nullopt;
    std::optional<std::string> html;
    if (HANDLE data = GetClipboardData(format)) {
        if (auto* p = static_cast<const char*>(GlobalLock(data))) {
            // The block need not end in a null, so the search for one stops at its size.
            html = std::string(p, strnlen(p, GlobalSize(data)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return html;
}

void SetClipboardText(const std::wstring& text) {
    // A failed ASSERT leaves only this function; the calling test goes on unless it checks for it.
    ASSERT_TRUE(OpenClipboardSoon());
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(mem), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    // Once this succeeds the system owns the memory, so it isn't freed here.
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
}

writer::GameSpec SmallGame() {
    writer::GameSpec g;
    // Names are single bytes in a Windows code page, not UTF-8: 0x8A is Š in cp1252, so what a
    // report shows depends on the encoding chosen.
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

WindowTest::WindowTest() {
    // Test programs run side by side: a key for each window test.
    static std::atomic<int> made{0};
    // The process ID separates programs and the counter separates tests within one: the third test
    // of process 4120 gets "4120-2".
    key_ = L"Software\\Rostermark tests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(made++);
    // The window keeps every save it reads: in this test's folder, not the user's.
    _wputenv_s(L"LOCALAPPDATA", (dir_.path() / "local").wstring().c_str());
    // And the pages for the browser go to its temporary folder.
    const fs::path temp = dir_.path() / "temp";
    fs::create_directories(temp);
    for (const wchar_t* name : {L"TMP", L"TEMP"}) {
        const wchar_t* value = _wgetenv(name);
        // An unset variable is kept as an empty string, and _wputenv_s with an empty value removes
        // it, so TearDown restores that case too.
        systemTemp_.emplace_back(name, value != nullptr ? value : L"");
    }
    _wputenv_s(L"TMP", temp.wstring().c_str());
    _wputenv_s(L"TEMP", temp.wstring().c_str());
}

void WindowTest::SetUp() {
    window_ = NewWindow();
    ASSERT_NE(window_->handle(), nullptr);
}

void WindowTest::TearDown() {
    // The window goes first, so nothing it might write while closing can bring the key back.
    window_.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str());
    // The next test's folder goes where the system's temporary files go.
    for (const auto& [name, value] : systemTemp_) _wputenv_s(name.c_str(), value.c_str());
}

std::unique_ptr<TfMain> WindowTest::NewWindow(const std::string& encoding) {
    return std::make_unique<TfMain>(GetModuleHandleW(nullptr), dialogs_, encoding, key_);
}

// Creates the key if it isn't there yet. The caller closes it with RegCloseKey; on failure the
// test is marked failed and null is returned.
HKEY WindowTest::OpenSettingsKey() {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

fs::path WindowTest::Write(const writer::GameSpec& layout) {
    return writer::WriteGameFolder(dir_.path(), layout);
}

std::wstring WindowTest::Expected(const fs::path& save, const Options& options,
                                  const std::string& encoding) {
    const ReportView view{Format::Classic, options};
    const RunOutcome outcome = RunPage(test::RequestFor(save, view));
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    const TextDecoder decode(encoding);
    return WideFromUtf8(JoinLines(ShownOutput(outcome, view, &decode).lines, "\r\n"));
}

std::wstring WindowTest::ExpectedIn(const fs::path& save, const ReportView& view,
                                    const fs::path* earlier) {
    RunRequest request = test::RequestFor(save, view);
    if (earlier != nullptr) request.earlier = SaveInput::OnDisk(*earlier);
    const RunOutcome outcome = RunPage(request);
    EXPECT_EQ(outcome.kind, RunOutcome::Kind::Report) << outcome.detail;
    const TextDecoder decode("cp1252");
    const ReportOutput output = ShownOutput(outcome, view, &decode);
    // A picture: the window says which command writes it.
    if (!output.isText()) return WideFromUtf8(PictureNote(view, save));
    std::wstring text = WideFromUtf8(JoinLines(output.lines, "\r\n"));
    // The text area and the clipboard go without a CSV's byte-order mark.
    if (text.starts_with(L'\xFEFF')) text.erase(0, 1);
    return text;
}

void WindowTest::Press(HWND button) {
    // SendMessageW returns only after the window has handled the command, so its direct effects
    // can be checked straight away.
    SendMessageW(window_->handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void WindowTest::ClickFor(const fs::path& save) {
    // Set before the click, because the dialog may ask for it while the click is handled. It stays
    // set for later picks.
    dialogs_.answer = save.wstring();
    Click();
}

void WindowTest::CompareWith(const fs::path& earlier) {
    dialogs_.answer = earlier.wstring();
    Press(window_->btnCompare);
}

void WindowTest::Tick(HWND box) {
    const bool on = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    // BM_SETCHECK notifies nobody, so the box is flipped first and Press then reports the click,
    // in the order of a real automatic check box.
    SendMessageW(box, BM_SETCHECK, on ? BST_UNCHECKED : BST_CHECKED, 0);
    Press(box);
}

// The place in kFormats serves as the row in the list, so both must keep the same order, and
// format must be in kFormats for the search to end. CB_SETCURSEL sends no CBN_SELCHANGE, hence the
// second message.
void WindowTest::Choose(Format format) {
    const HWND box = window_->cbFormat;
    int index = 0;
    while (kFormats[static_cast<std::size_t>(index)].format != format) ++index;
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(window_->handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(box));
}

// Gives up after ten seconds. The condition is tested before the clock, so one met during the last
// pump still counts, and one already true returns without handling messages.
bool WindowTest::PumpUntil(const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + 10000;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        window_->ProcessMessages(50);
    }
    return true;
}

void WindowTest::PumpFor(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    // The clock is read once per round: the value that passed the test is also subtracted, so end
    // - now can't wrap below zero.
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64())
        window_->ProcessMessages(static_cast<DWORD>(end - now));
}

}  // namespace rostermark::test
