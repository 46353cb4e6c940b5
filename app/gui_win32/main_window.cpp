#include "app/gui_win32/main_window.hpp"

#include <shellapi.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <system_error>

#include "app/display_text.hpp"
#include "app/gui_win32/clipboard.hpp"
#include "app/gui_win32/registry_settings.hpp"
#include "app/report_run.hpp"
#include "app/window_design.hpp"
#include "archive/archive.hpp"
#include "platform/error.hpp"
#include "platform/game_file.hpp"
#include "platform/new_file.hpp"
#include "report/formats.hpp"

namespace rostermark {

namespace {

namespace design = window_design;
namespace fs = std::filesystem;

constexpr const wchar_t* kWindowClass = L"TfMain";
constexpr const wchar_t* kFontFace = L"MS Sans Serif";
constexpr const wchar_t* kFallbackFace = L"MS Shell Dlg";  // the system's dialog font
constexpr int kFontHeight = 11;  // pixels at 96 dots per inch
// Fixed-pitch faces for the report, the first one installed; Courier New is
// thin at the window font's size, hence a pixel more.
constexpr std::array<const wchar_t*, 5> kFixedFaces = {L"Consolas", L"Courier New", L"Lucida Console",
                                                       L"DejaVu Sans Mono", L"Liberation Mono"};
constexpr int kFixedFontHeight = 13;
// Long enough for any Windows path the dialog can give.
constexpr std::size_t kFileNameCapacity = 32768;
constexpr UINT_PTR kSettleTimer = 1;
#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

enum ControlId : int {
    kButton1Id = 100,
    kMemo1Id,
    kCbNameId,  // the option boxes follow in their order
    kCbFormatId = kCbNameId + 5,
    kBtnCompareId,
    kBtnDropEarlierId,
    kLblEarlierId,
    kLblFollowingId,
    kBtnHistoryId,
    kLblStatusId,
};

int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FontInstalled(const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, FontFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

HFONT CreateFace(const wchar_t* face, int height, UINT dpi, int weight, BYTE pitch) {
    return CreateFontW(-MulDiv(height, static_cast<int>(dpi), 96), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch, face);
}

const wchar_t* WindowFace() { return FontInstalled(kFontFace) ? kFontFace : kFallbackFace; }

// A face the system has, or none: the font mapper then picks a fixed-pitch one.
const wchar_t* FixedFace() {
    for (const wchar_t* face : kFixedFaces)
        if (FontInstalled(face)) return face;
    return L"";
}

// The system's newer calls where it has them (Windows 10), the older ones
// scaled by hand where not.
template <typename Call>
Call SystemCall(const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT DpiOf(HWND window) {
    static const auto forWindow = SystemCall<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (forWindow != nullptr && window != nullptr)
        if (const UINT dpi = forWindow(window); dpi != 0) return dpi;
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

int MetricFor(int index, UINT dpi) {
    static const auto forDpi = SystemCall<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (forDpi != nullptr) return forDpi(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(DpiOf(nullptr)));
}

RECT FrameAround(RECT client, DWORD style, UINT dpi) {
    static const auto forDpi = SystemCall<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (forDpi == nullptr || !forDpi(&client, style, FALSE, 0, dpi)) AdjustWindowRectEx(&client, style, FALSE, 0);
    return client;
}

HACCEL CreateKeys() {
    std::array<ACCEL, 5> keys = {{
        {FVIRTKEY | FCONTROL, 'O', kOpenCommand},
        {FVIRTKEY, VK_F5, kRunAgainCommand},
        {FVIRTKEY | FCONTROL | FSHIFT, 'C', kCopyReportCommand},
        {FVIRTKEY | FCONTROL, 'S', kSaveAsCommand},
        {FVIRTKEY | FCONTROL, 'B', kOpenInBrowserCommand},
    }};
    return CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void SetChecked(HWND box, bool on) {
    SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::wstring TextOf(HWND h) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

std::string SystemEncoding() { return "cp" + std::to_string(GetACP()); }

TfMain::TfMain(HINSTANCE instance, Dialogs& dialogs, const std::string& encoding,
               std::wstring settingsKey)
    : dialogs_(dialogs),
      session_(encoding),
      settingsKey_(std::move(settingsKey)),
      instance_(instance),
      fileName_(kFileNameCapacity),
      earlierName_(kFileNameCapacity) {
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(instance, kWindowClass, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kWindowClass;
        if (!RegisterClassExW(&wc)) throw GameError("window", "cannot register the window class");
    }

    // No file, title, default extension or initial folder: the dialog starts
    // where the system chooses and afterwards offers the last name again.
    OD_RMK.lStructSize = sizeof OD_RMK;
    OD_RMK.hInstance = instance;
    OD_RMK.lpstrFilter = kFileFilter;
    OD_RMK.nFilterIndex = 1;
    OD_RMK.lpstrFile = fileName_.data();
    OD_RMK.nMaxFile = static_cast<DWORD>(fileName_.size());
    OD_RMK.Flags = kFileFlags;

    font_ = CreateWindowFont();
    keys_ = CreateKeys();
    // The designed frame's place, wide enough for the controls beyond the
    // designed ones.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame{0, 0, design::kOpenClientWidth, design::kClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    handle_ = CreateWindowExW(0, kWindowClass, kCaption, style, design::kFrame.left,
                              design::kFrame.top, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (handle_ == nullptr) {
        DestroyAcceleratorTable(keys_);
        DeleteObject(font_);
        throw GameError("window", "cannot create the main window");
    }
    OD_RMK.hwndOwner = handle_;
    DragAcceptFiles(handle_, TRUE);
    session_.SetArchive(DefaultArchiveFolder(), true);  // unless the settings say otherwise
    RestoreSettings();
    ShowStatus();
}

TfMain::~TfMain() {
    StopFollowing();
    if (handle_ != nullptr) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    DestroyAcceleratorTable(keys_);
    DeleteObject(font_);
}

LRESULT CALLBACK TfMain::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<TfMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TfMain*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // No exception may cross the system's frames that called us: whatever
    // escapes a step (out of memory) ends it through the error path.
    try {
        return self->Handle(msg, wParam, lParam);
    } catch (const std::exception& e) {
        Shown failed;
        failed.kind = Shown::Kind::Error;
        failed.detail = e.what();
        self->Show(failed, false);
        return 0;
    }
}

LRESULT TfMain::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        CreateComponents();
        return 0;
    case WM_SIZE:
        LayOut(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kSettleTimer) Settled();
        return 0;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CONTEXTMENU:
        ContextMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        HWND gone = handle_;
        SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
        handle_ = nullptr;
        return DefWindowProcW(gone, msg, wParam, lParam);
    }
    default:
        return DefWindowProcW(handle_, msg, wParam, lParam);
    }
}

void TfMain::OnCommand(int id, int code) {
    if (id == kButton1Id && code == BN_CLICKED) {
        Button1Click();
    } else if (id >= kCbNameId && id < kCbNameId + 5 && code == BN_CLICKED) {
        ViewChanged();
    } else if (id == kCbFormatId && code == CBN_SELCHANGE) {
        ViewChanged();
    } else if (id == kBtnHistoryId && code == BN_CLICKED) {
        PageChanged();
    } else if (id == kKeepSavesCommand) {
        KeepingChanged(!session_.keeping());
    } else if (id == kBtnCompareId && code == BN_CLICKED) {
        CompareClick();
    } else if (id == kBtnDropEarlierId && code == BN_CLICKED) {
        DropEarlierClick();
    } else if (id == kOpenCommand) {
        Button1Click();
    } else if (id == kRunAgainCommand) {
        RunAgain();
    } else if (id == kCopyReportCommand) {
        CopyReport();
    }
}

void TfMain::CreateComponents() {
    auto make = [this](DWORD exStyle, const wchar_t* cls, const std::wstring& text, DWORD style,
                       const design::Rect& r, int id) {
        HWND h = CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | style, r.left, r.top,
                                 r.width, r.height, handle_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_,
                                 nullptr);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return h;
    };
    const DWORD shown = WS_VISIBLE | WS_TABSTOP;
    // Tab order is creation order: the designed components first.
    Button1 = make(0, L"BUTTON", L"Load Saved Game", shown | BS_PUSHBUTTON, design::kButton1, kButton1Id);
    // Both scroll bars and no wrapping: long lines scroll sideways.
    Memo1 = make(WS_EX_CLIENTEDGE, L"EDIT", L"",
                 shown | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN |
                     ES_NOHIDESEL | WS_HSCROLL | WS_VSCROLL,
                 design::kMemo1, kMemo1Id);
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);  // no length limit
    std::array<HWND*, 5> boxes = {&cbName, &cbNation, &cbOverstr, &cbKill, &cbEz};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const design::OptionBox& box = design::kOptionBoxes[i];
        *boxes[i] = make(0, L"BUTTON", WideFromUtf8(box.caption), shown | BS_AUTOCHECKBOX,
                         box.place, kCbNameId + static_cast<int>(i));
    }

    cbFormat = make(0, L"COMBOBOX", L"", shown | CBS_DROPDOWNLIST | WS_VSCROLL, design::kFormatChoice,
                    kCbFormatId);
    for (const FormatInfo& format : kFormats)
        SendMessageW(cbFormat, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(WideFromUtf8(format.title).c_str()));
    SendMessageW(cbFormat, CB_SETCURSEL, 0, 0);
    // The closed box takes its height from the font; give it the designed one.
    RECT closed;
    GetWindowRect(cbFormat, &closed);
    const LRESULT field = SendMessageW(cbFormat, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    const int missing = design::kFormatChoice.height - (closed.bottom - closed.top);
    if (field != CB_ERR && missing != 0)
        SendMessageW(cbFormat, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + missing);
    // The box's window is as tall as the list it drops: a row for every
    // format and the list's border, below the closed box.
    const LRESULT row = SendMessageW(cbFormat, CB_GETITEMHEIGHT, 0, 0);
    if (row != CB_ERR)
        SetWindowPos(cbFormat, nullptr, 0, 0, design::kFormatChoice.width,
                     design::kFormatChoice.height + static_cast<int>(kFormats.size()) * static_cast<int>(row) + 2,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    btnHistory = make(0, L"BUTTON", WideFromUtf8(design::kHistoryCaption), shown | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                      design::kHistoryButton, kBtnHistoryId);
    btnCompare = make(0, L"BUTTON", WideFromUtf8(design::kCompareCaption), shown | BS_PUSHBUTTON,
                      design::kCompareButton, kBtnCompareId);
    btnDropEarlier = make(0, L"BUTTON", WideFromUtf8(design::kDropEarlierCaption),
                          shown | BS_PUSHBUTTON | WS_DISABLED, design::kDropEarlier,
                          kBtnDropEarlierId);
    lblEarlier = make(0, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS,
                      design::kEarlierLabel, kLblEarlierId);
    lblFollowing = make(0, L"STATIC", WideFromUtf8(design::kFollowMarkCaption),
                        SS_LEFT | SS_NOPREFIX, design::kFollowMark, kLblFollowingId);
    lblStatus = make(0, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS,
                     {design::kStatusLineIndent,
                      design::kClientHeight - design::kStatusLineHeight,  // LayOut places it anew
                      design::kOpenClientWidth - 2 * design::kStatusLineIndent, design::kStatusLineHeight},
                     kLblStatusId);
}

void TfMain::LayOut(int clientWidth, int clientHeight) {
    if (Memo1 == nullptr) return;
    const design::Rect& m = design::kMemo1;
    const int width = clientWidth - m.left - design::kMemo1RightGap;
    const int height = std::max(clientHeight - m.top - design::kMemo1BottomGap - design::kStatusLineHeight, 0);
    SetWindowPos(Memo1, nullptr, m.left, m.top, std::max(width, 0), height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(lblStatus, nullptr, design::kStatusLineIndent, m.top + height + design::kMemo1BottomGap,
                 std::max(clientWidth - 2 * design::kStatusLineIndent, 0), design::kStatusLineHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TfMain::ProcessMessages(DWORD waitMs) {
    std::array<FolderWatch*, 2> watches{};
    std::array<HANDLE, 2> watched{};
    DWORD count = 0;
    for (FolderWatch* watch : {&watch_, &aboveWatch_}) {
        if (!watch->active()) continue;
        watches[count] = watch;
        watched[count++] = watch->handle();
    }
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, count > 0 ? watched.data() : nullptr, waitMs,
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke >= WAIT_OBJECT_0 && woke < WAIT_OBJECT_0 + count) {
        // A folder that can no longer be watched stops here; WatchPath finds
        // what to watch instead.
        watches[woke - WAIT_OBJECT_0]->Rearm();
        FolderChanged();
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            exitCode_ = static_cast<int>(msg.wParam);
            return false;
        }
        if (handle_ != nullptr && (msg.hwnd == handle_ || IsChild(handle_, msg.hwnd))) {
            // The keys first, so that Ctrl+Shift+C never reaches the text area.
            if (TranslateAcceleratorW(handle_, keys_, &msg)) continue;
            // Tab and Shift+Tab move between the components.
            if (IsDialogMessageW(handle_, &msg)) continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return true;
}

ReportView TfMain::CheckedView() const {
    ReportView view;
    const LRESULT chosen = SendMessageW(cbFormat, CB_GETCURSEL, 0, 0);
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < kFormats.size())
        view.format = kFormats[static_cast<std::size_t>(chosen)].format;
    view.options.Name = Checked(cbName);
    view.options.Nation = Checked(cbNation);
    view.options.Overstr = Checked(cbOverstr);
    view.options.Killed = Checked(cbKill);
    view.options.Ezboard = Checked(cbEz);
    return view;
}

void TfMain::RememberFileName(const std::wstring& name) {
    const std::size_t n = std::min(name.size(), fileName_.size() - 1);
    std::copy_n(name.begin(), n, fileName_.begin());
    fileName_[n] = L'\0';
}

void TfMain::Button1Click() {
    if (!dialogs_.PickFile(OD_RMK)) return;  // cancelled: the previous report stays
    RunReport(std::wstring(OD_RMK.lpstrFile));
}

void TfMain::RunReport(const std::wstring& saveFile) {
    StopFollowing();
    RememberFileName(saveFile);  // offered again by the dialog, and remembered
    // The boxes are the truth; the session learns of every change, but not
    // of a box set without its notification.
    const ReportView view = CheckedView();
    if (!(view == session_.view())) session_.SetView(view);
    const fs::path file(saveFile);
    readStamp_ = StampOf(file);  // before reading: a change during the read is seen later
    const Shown shown = session_.Open(file);
    Show(shown, false);
    StoreSettings();
    if (shown.kind == Shown::Kind::Report || shown.kind == Shown::Kind::NoCoreUnits)
        StartFollowing();
}

void TfMain::RunAgain() {
    if (session_.file())
        RunReport(session_.file()->wstring());
    else if (fileName_[0] != L'\0')  // the last file of an earlier launch
        RunReport(std::wstring(fileName_.data()));
}

void TfMain::ViewChanged() {
    Show(session_.SetView(CheckedView()), false);
    StoreSettings();
}

void TfMain::CompareClick() {
    // The same dialog, with a name of its own: the open dialog still offers
    // the saved game.
    OPENFILENAMEW state = OD_RMK;
    state.lpstrFile = earlierName_.data();
    state.nMaxFile = static_cast<DWORD>(earlierName_.size());
    state.lpstrTitle = L"Compare with an earlier save";
    earlierFolder_.clear();
    if (earlierName_[0] == L'\0' && session_.file())
        earlierFolder_ = session_.file()->parent_path().wstring();
    state.lpstrInitialDir = earlierFolder_.empty() ? nullptr : earlierFolder_.c_str();
    if (!dialogs_.PickFile(state)) return;
    Show(session_.SetEarlier(fs::path(std::wstring(state.lpstrFile))), false);
    ShowEarlier();
    StoreSettings();
}

void TfMain::DropEarlierClick() {
    Show(session_.DropEarlier(), false);
    if (GetFocus() == btnDropEarlier) SetFocus(btnCompare);  // it is disabled now
    ShowEarlier();
    StoreSettings();
}

void TfMain::ShowEarlier() {
    const auto& earlier = session_.earlier();
    const std::wstring text =
        earlier ? WideFromUtf8(ElidedText("since " + Utf8FromWide(earlier->filename().wstring()),
                                          kMaxLabelCharacters))
                : L"";
    SetWindowTextW(lblEarlier, text.c_str());
    EnableWindow(btnDropEarlier, earlier ? TRUE : FALSE);
}

void TfMain::Show(const Shown& shown, bool following) {
    if (shown.kind != Shown::Kind::Unchanged) ShowStatus();
    switch (shown.kind) {
    case Shown::Kind::Unchanged:
        return;
    case Shown::Kind::Report:
        SetWindowTextW(Memo1, WideFromUtf8(shown.text).c_str());
        // The clipboard gets exactly what the text area shows.
        report_ = TextOf(Memo1);
        reportIsHtml_ = shown.isHtml;
        CopyReport();
        SendMessageW(Memo1, EM_SETSEL, 0, 0);
        SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
        return;
    case Shown::Kind::NoCoreUnits:
        report_.reset();
        SetWindowTextW(Memo1, WideFromUtf8(shown.text).c_str());  // the format's answer
        if (!following)
            dialogs_.Message(handle_, WideFromUtf8(kNoCoreUnits), L"Information",
                             MB_OK | MB_ICONINFORMATION);
        return;
    case Shown::Kind::Error: {
        report_.reset();
        // A box lays its text out at once: a long detail keeps its start and end.
        const std::wstring message = WideFromUtf8(std::string(kErrorMessage) + "\n" +
                                                  ElidedText(shown.detail, kMaxBoxCharacters));
        if (following) {
            // No box pops up over the game: the text area says it until the
            // game writes the file again.
            SetWindowTextW(Memo1, WideFromUtf8(std::string(kErrorMessage) + "\r\n" + shown.detail +
                                               "\r\n")
                                      .c_str());
            return;
        }
        SetWindowTextW(Memo1, L"");
        dialogs_.Message(handle_, message, L"Error", MB_OK | MB_ICONERROR);
        return;
    }
    }
}

void TfMain::PageChanged() {
    Show(session_.SetPage(Checked(btnHistory) ? Page::History : Page::Report), false);
    ShowStatus();
    StoreSettings();
}

void TfMain::KeepingChanged(bool keep) {
    session_.SetArchive(session_.archive(), keep);
    ShowStatus();
    StoreSettings();
}

void TfMain::ContextMenu(int x, int y) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    AppendMenuW(menu, MF_STRING | (session_.keeping() ? MF_CHECKED : MF_UNCHECKED), kKeepSavesCommand,
                WideFromUtf8(design::kKeepSavesCaption).c_str());
    if (x == -1 && y == -1) {  // from the keyboard: at the window's corner
        POINT corner{0, 0};
        ClientToScreen(handle_, &corner);
        x = corner.x;
        y = corner.y;
    }
    // The choice comes back as a command, as the keys' do.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, x, y, 0, handle_, nullptr);
    DestroyMenu(menu);
}

void TfMain::ShowStatus() {
    if (lblStatus == nullptr) return;
    std::string text = session_.keepStatus();
    const auto& leftOut = session_.historyLeftOut();
    if (session_.page() == Page::History && !leftOut.empty()) {
        if (!text.empty()) text += "; ";
        text += "history without " + std::to_string(leftOut.size()) + " kept file" +
                (leftOut.size() == 1 ? "" : "s") + " (" + leftOut.front() + ")";
    }
    SetWindowTextW(lblStatus, WideFromUtf8(ElidedText(text, kMaxLabelCharacters)).c_str());
}

void TfMain::CopyReport() {
    if (!report_) return;
    if (reportIsHtml_) {
        const std::string page = Utf8FromWide(*report_);
        PutOnClipboard(handle_, *report_, &page);
    } else {
        PutOnClipboard(handle_, *report_, nullptr);
    }
}

void TfMain::StartFollowing() {
    if (!session_.file()) return;
    WatchPath();
    if (following()) ShowWindow(lblFollowing, SW_SHOWNA);
}

void TfMain::StopFollowing() {
    if (handle_ != nullptr) KillTimer(handle_, kSettleTimer);
    watch_.Stop();
    aboveWatch_.Stop();
    watchedFolder_.clear();
    watchedId_ = {};
    if (lblFollowing != nullptr) ShowWindow(lblFollowing, SW_HIDE);
}

void TfMain::WatchPath() {
    std::error_code ec;
    const fs::path file = fs::absolute(*session_.file(), ec);
    if (ec) return;
    const fs::path folder = NearestFolder(file);
    const FolderId id = FolderIdOf(folder);
    if (watch_.active() && aboveWatch_.active() == folder.has_relative_path() && folder == watchedFolder_ &&
        id == watchedId_)
        return;
    watchedFolder_ = folder;
    watchedId_ = id;
    watch_.Start(folder);
    if (folder.has_relative_path())
        aboveWatch_.Start(folder.parent_path(), FILE_NOTIFY_CHANGE_DIR_NAME);
    else
        aboveWatch_.Stop();
}

void TfMain::FolderChanged() {
    WatchPath();
    if (!following()) {  // not even a folder above it can be watched
        StopFollowing();
        return;
    }
    // Each change starts the delay anew: the file is read once it has settled.
    SetTimer(handle_, kSettleTimer, kSettleDelayMs, nullptr);
}

void TfMain::Settled() {
    KillTimer(handle_, kSettleTimer);
    if (!following() || !session_.file()) return;
    WatchPath();
    // Another file of the folder changed, or nothing that shows.
    const FileStamp now = StampOf(*session_.file());
    if (now == readStamp_) return;
    readStamp_ = now;
    Show(session_.Reload(), true);
}

void TfMain::StoreSettings() const {
    if (settingsKey_.empty()) return;
    WindowSettings settings;
    settings.lastFile = Utf8FromWide(fileName_.data());
    if (session_.earlier()) settings.earlierFile = Utf8FromWide(session_.earlier()->wstring());
    const ReportView view = CheckedView();
    settings.options = view.options;
    settings.format = view.format;
    settings.keepSaves = session_.keeping();
    settings.archiveFolder = Utf8FromWide(archiveFolder_.wstring());
    settings.showHistory = Checked(btnHistory);
    WriteSettings(settingsKey_, settings);
}

void TfMain::RestoreSettings() {
    if (settingsKey_.empty()) return;
    const WindowSettings settings = ReadSettings(settingsKey_);
    SetChecked(cbName, settings.options.Name);
    SetChecked(cbNation, settings.options.Nation);
    SetChecked(cbOverstr, settings.options.Overstr);
    SetChecked(cbKill, settings.options.Killed);
    SetChecked(cbEz, settings.options.Ezboard);
    const auto at = std::find_if(kFormats.begin(), kFormats.end(),
                                 [&](const FormatInfo& f) { return f.format == settings.format; });
    SendMessageW(cbFormat, CB_SETCURSEL, static_cast<WPARAM>(at - kFormats.begin()), 0);
    session_.SetView(CheckedView());  // nothing loaded yet: nothing drawn
    archiveFolder_ = fs::path(WideFromUtf8(settings.archiveFolder));
    session_.SetArchive(archiveFolder_.empty() ? DefaultArchiveFolder() : archiveFolder_, settings.keepSaves);
    SetChecked(btnHistory, settings.showHistory);
    session_.SetPage(settings.showHistory ? Page::History : Page::Report);
    RememberFileName(WideFromUtf8(settings.lastFile));
    // An earlier save that has gone since is forgotten.
    std::error_code ec;
    const fs::path earlier(WideFromUtf8(settings.earlierFile));
    if (!settings.earlierFile.empty() && fs::is_regular_file(earlier, ec)) {
        session_.SetEarlier(earlier);
        const std::wstring name = earlier.wstring();
        std::copy_n(name.begin(), std::min(name.size(), earlierName_.size() - 1), earlierName_.begin());
    }
    ShowEarlier();
}

void TfMain::DropFiles(HDROP drop) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring name(length, L'\0');
    if (length > 0) DragQueryFileW(drop, 0, name.data(), length + 1);
    DragFinish(drop);
    if (name.empty()) return;
    RunReport(name);  // as if chosen in the dialog
}

}  // namespace rostermark
