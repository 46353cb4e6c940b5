#include "app/gui_win32/main_window.hpp"

#include <shellapi.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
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
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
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
    kPicViewId,
    kBtnMapId,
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

// The height of a line of text in `font`.
int LineHeightOf(HFONT font) {
    HDC dc = GetDC(nullptr);
    const HGDIOBJ before = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    return static_cast<int>(metrics.tmHeight);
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

ACCEL Accelerator(const char* text, WORD command) {
    const design::KeyChord chord = design::ReadKeys(text);
    const BYTE flags = FVIRTKEY | (chord.ctrl ? FCONTROL : 0) | (chord.shift ? FSHIFT : 0);
    const WORD key = chord.letter != 0 ? static_cast<WORD>(chord.letter) : static_cast<WORD>(VK_F1 + chord.function - 1);
    return {flags, key, command};
}

HACCEL CreateKeys() {
    std::array<ACCEL, 5> keys = {{
        Accelerator(design::kOpenKeys, kOpenCommand),
        Accelerator(design::kRunAgainKeys, kRunAgainCommand),
        Accelerator(design::kCopyReportKeys, kCopyReportCommand),
        Accelerator(design::kSaveAsKeys, kSaveAsCommand),
        Accelerator(design::kOpenInBrowserKeys, kOpenInBrowserCommand),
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
      earlierName_(kFileNameCapacity),
      saveName_(kFileNameCapacity) {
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
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);  // the tooltips

    // No file, title, default extension or initial folder: the dialog starts
    // where the system chooses and afterwards offers the last name again.
    OD_RMK.lStructSize = sizeof OD_RMK;
    OD_RMK.hInstance = instance;
    OD_RMK.lpstrFilter = kFileFilter;
    OD_RMK.nFilterIndex = 1;
    OD_RMK.lpstrFile = fileName_.data();
    OD_RMK.nMaxFile = static_cast<DWORD>(fileName_.size());
    OD_RMK.Flags = kFileFlags;

    keys_ = CreateKeys();
    // Created at the designed place; sized once the fonts are measured.
    RECT frame{0, 0, design::kOpenClientWidth, design::kClientHeight};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    handle_ = CreateWindowExW(0, kWindowClass, kCaption, kWindowStyle, design::kFrame.left,
                              design::kFrame.top, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (handle_ == nullptr) {
        DestroyAcceleratorTable(keys_);
        throw GameError("window", "cannot create the main window");
    }
    OD_RMK.hwndOwner = handle_;
    DragAcceptFiles(handle_, TRUE);
    ApplyDpi(DpiOf(handle_));
    session_.SetArchive(DefaultArchiveFolder(), true);  // unless the settings say otherwise
    RestoreSettings();
    // Marked before each page draws: a window that dies drawing one starts on
    // the report next time (see RestoreSettings).
    session_.SetDrawingMark([this](std::optional<Page> page) { MarkDrawing(page); });
    ShowOptions();
    ShowStatus();
    const SIZE open = FrameSize(design::OpenClient(measures_, Room()));
    SetWindowPos(handle_, nullptr, design::kFrame.left, design::kFrame.top, open.cx, open.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

TfMain::~TfMain() {
    StopFollowing();
    if (handle_ != nullptr) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    DestroyAcceleratorTable(keys_);
    for (HFONT font : {font_, boldFont_, fixedFont_})
        if (font != nullptr) DeleteObject(font);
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
    case WM_GETMINMAXINFO:
        // Never so small that a control is cut or hidden.
        if (measured_) {
            const SIZE least = FrameSize(design::MinimumClient(measures_));
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
        }
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI: new fonts and sizes, in the
        // place the system suggests.
        ApplyDpi(HIWORD(wParam));
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client;
        GetClientRect(handle_, &client);
        LayOut(client.right, client.bottom);
        return 0;
    }
    case WM_ACTIVATE:
        // Back to the control that had the focus, as a dialog does.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND focus = GetFocus(); focus != nullptr && IsChild(handle_, focus)) focused_ = focus;
        } else if (HIWORD(wParam) == 0) {  // not minimised
            SetFocus(focused_ != nullptr && IsChild(handle_, focused_) ? focused_ : Button1);
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == lblFollowing) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            const std::uint32_t c = design::kFollowMarkColor;
            SetTextColor(dc, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        return DefWindowProcW(handle_, msg, wParam, lParam);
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
    } else if ((id == kBtnHistoryId || id == kBtnMapId) && code == BN_CLICKED) {
        // One page at a time: pressing History or Map lets the other up.
        const HWND pressed = id == kBtnHistoryId ? btnHistory : btnMap;
        if (Checked(pressed)) SetChecked(pressed == btnHistory ? btnMap : btnHistory, false);
        PageChanged();
    } else if (id == kKeepSavesCommand) {
        KeepingChanged(!session_.keeping());
    } else if ((id == kBtnCompareId && code == BN_CLICKED) || id == kCompareCommand) {
        CompareClick();
    } else if (id == kBtnDropEarlierId && code == BN_CLICKED) {
        DropEarlierClick();
    } else if (id == kOpenCommand) {
        Button1Click();
    } else if (id == kRunAgainCommand) {
        RunAgain();
    } else if (id == kCopyReportCommand) {
        CopyReport();
    } else if (id == kSaveAsCommand) {
        SaveAs();
    } else if (id == kOpenInBrowserCommand) {
        OpenInBrowser();
    }
}

void TfMain::CreateComponents() {
    // Placed and given their fonts by ApplyDpi.
    auto make = [this](DWORD exStyle, const wchar_t* cls, const std::wstring& text, DWORD style, int id) {
        return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | style, 0, 0, 0, 0, handle_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    };
    const DWORD shown = WS_VISIBLE | WS_TABSTOP;
    // Tab order is creation order: the designed components first.
    Button1 = make(0, L"BUTTON", L"Load Saved Game", shown | BS_PUSHBUTTON, kButton1Id);
    // Both scroll bars and no wrapping: long lines scroll sideways.
    Memo1 = make(WS_EX_CLIENTEDGE, L"EDIT", L"",
                 shown | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL |
                     WS_HSCROLL | WS_VSCROLL,
                 kMemo1Id);
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);  // no length limit
    picView_.Create(handle_, kPicViewId, instance_);  // in the text area's place, shown for pictures
    std::array<HWND*, 5> boxes = {&cbName, &cbNation, &cbOverstr, &cbKill, &cbEz};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        *boxes[i] = make(0, L"BUTTON", WideFromUtf8(design::kOptionBoxes[i].caption), shown | BS_AUTOCHECKBOX,
                         kCbNameId + static_cast<int>(i));

    cbFormat = make(0, L"COMBOBOX", L"", shown | CBS_DROPDOWNLIST | WS_VSCROLL, kCbFormatId);
    for (const FormatInfo& format : kFormats)
        SendMessageW(cbFormat, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(format.title).c_str()));
    SendMessageW(cbFormat, CB_SETCURSEL, 0, 0);

    btnHistory = make(0, L"BUTTON", WideFromUtf8(design::kHistoryCaption), shown | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                      kBtnHistoryId);
    btnMap = make(0, L"BUTTON", WideFromUtf8(design::kMapCaption), shown | BS_AUTOCHECKBOX | BS_PUSHLIKE, kBtnMapId);
    btnCompare = make(0, L"BUTTON", WideFromUtf8(design::kCompareCaption), shown | BS_PUSHBUTTON, kBtnCompareId);
    btnDropEarlier = make(0, L"BUTTON", WideFromUtf8(design::kDropEarlierCaption),
                          shown | BS_PUSHBUTTON | WS_DISABLED, kBtnDropEarlierId);
    // SS_NOTIFY: the labels take the mouse, for their tips.
    lblEarlier = make(0, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY,
                      kLblEarlierId);
    lblFollowing = make(0, L"STATIC", WideFromUtf8(design::kFollowMarkCaption), SS_LEFT | SS_NOPREFIX | SS_NOTIFY,
                        kLblFollowingId);
    lblStatus = make(0, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY,
                     kLblStatusId);

    // The tips in a window of their own, over the others; the mark's look
    // stays the mark's.
    tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr, instance_,
                           nullptr);
    SetTip(btnHistory, "Show the history of the campaign from the saves kept");
    SetTip(btnMap, "Show the map of the campaign, with the path played from the saves kept");
    SetTip(btnCompare, design::kCompareTitle);
    SetTip(btnDropEarlier, "Stop comparing with the earlier save", true);
}

void TfMain::ApplyDpi(UINT dpi) {
    dpi_ = dpi;
    const int d = static_cast<int>(dpi);
    const std::array<HFONT, 3> old = {font_, boldFont_, fixedFont_};
    const wchar_t* face = WindowFace();
    font_ = CreateFace(face, kFontHeight, dpi, FW_NORMAL, DEFAULT_PITCH | FF_SWISS);
    boldFont_ = CreateFace(face, kFontHeight, dpi, FW_BOLD, DEFAULT_PITCH | FF_SWISS);
    fixedFont_ = CreateFace(FixedFace(), kFixedFontHeight, dpi, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    for (HWND c = GetWindow(handle_, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(c == lblFollowing ? boldFont_ : font_), FALSE);
    SetMemoFont();
    if (tips != nullptr) SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, design::Scaled(480, d));
    for (HFONT font : old)
        if (font != nullptr) DeleteObject(font);

    // The closed format box is the field set and what the system adds
    // around it (its frame, and under Wine a little more): seen once with the
    // field a line tall, then set to the height the layout says.
    const int line = LineHeightOf(font_);
    SendMessageW(cbFormat, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), line);
    RECT closed;
    GetWindowRect(cbFormat, &closed);
    comboFrame_ = (closed.bottom - closed.top) - line;
    measures_ = Measure();
    measured_ = true;
    const int wanted = design::LayOut(measures_, {1 << 20, 1 << 20}).controls[design::kFormatControl].height;
    SendMessageW(cbFormat, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted - comboFrame_);
    RECT client;
    GetClientRect(handle_, &client);
    LayOut(client.right, client.bottom);
    InvalidateRect(handle_, nullptr, TRUE);
}

design::Measures TfMain::Measure() const {
    design::Measures m;
    m.dpi = static_cast<int>(dpi_);
    const auto scaled = [&m](int designed) { return design::Scaled(designed, m.dpi); };
    HDC dc = GetDC(handle_);
    const auto extent = [dc](HFONT font, const std::wstring& text) {
        const HGDIOBJ before = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, before);
        return size;
    };
    const int text = LineHeightOf(font_);
    // A push button: its caption, its 3-D frame and the focus rectangle's room.
    const auto button = [&](HWND b) {
        return design::Size{static_cast<int>(extent(font_, TextOf(b)).cx) + scaled(16), text + scaled(10)};
    };
    m.needed[design::kButton1Control] = button(Button1);
    // A check box: the mark, the gap after it, the caption and its focus rectangle.
    const int mark = MetricFor(SM_CXMENUCHECK, dpi_);
    const std::array<HWND, 5> boxes = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        m.needed[design::kNameBox + i] = {mark + scaled(6) + static_cast<int>(extent(font_, TextOf(boxes[i])).cx) +
                                              scaled(2),
                                          std::max(mark, text) + scaled(4)};
    // The format box: its widest title beside the arrow, within its frame.
    int widest = 0;
    for (const FormatInfo& format : kFormats)
        widest = std::max(widest, static_cast<int>(extent(font_, WideFromUtf8(format.title)).cx));
    m.needed[design::kFormatControl] = {widest + MetricFor(SM_CXVSCROLL, dpi_) + scaled(10), text + comboFrame_};
    m.needed[design::kHistoryControl] = button(btnHistory);
    m.needed[design::kMapControl] = button(btnMap);
    m.needed[design::kCompareControl] = button(btnCompare);
    m.needed[design::kDropEarlierControl] = button(btnDropEarlier);
    m.needed[design::kEarlierLabelControl] = {0, text};
    m.needed[design::kFollowMarkControl] = {static_cast<int>(extent(boldFont_, TextOf(lblFollowing)).cx) + scaled(2),
                                            LineHeightOf(boldFont_)};
    m.statusHeight = text + scaled(4);
    // An edit control's lines are as tall as its font.
    m.reportLineHeight = std::max(text, LineHeightOf(fixedFont_));
    m.memoFrameHeight = 2 * MetricFor(SM_CYEDGE, dpi_) + MetricFor(SM_CYHSCROLL, dpi_) + scaled(2);
    ReleaseDC(handle_, dc);
    return m;
}

SIZE TfMain::FrameSize(design::Size client) const {
    const RECT frame = FrameAround({0, 0, client.width, client.height}, kWindowStyle, dpi_);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

design::Size TfMain::Room() const {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST), &monitor))
        return {1 << 20, 1 << 20};
    const SIZE frame = FrameSize({0, 0});
    return {monitor.rcWork.right - design::kFrame.left - frame.cx,
            monitor.rcWork.bottom - design::kFrame.top - frame.cy};
}

void TfMain::LayOut(int clientWidth, int clientHeight) {
    if (!measured_) return;
    const design::Layout layout = design::LayOut(measures_, {clientWidth, clientHeight});
    const std::array<HWND, design::kControlCount> controls = {
        Button1, cbName, cbNation, cbOverstr, cbKill, cbEz, cbFormat, btnHistory, btnMap, btnCompare,
        btnDropEarlier, lblEarlier, lblFollowing};
    for (std::size_t c = 0; c < controls.size(); ++c) {
        const design::Rect& r = layout.controls[c];
        int height = r.height;
        if (controls[c] == cbFormat) {
            // The box's window is as tall as the list it drops: a row for
            // every format and the list's border, below the closed box.
            const LRESULT row = SendMessageW(cbFormat, CB_GETITEMHEIGHT, 0, 0);
            if (row != CB_ERR) height += static_cast<int>(kFormats.size()) * static_cast<int>(row) + 2;
        }
        // Each drawn anew where it goes: a control that changed rows would
        // otherwise take along what was on the screen there.
        SetWindowPos(controls[c], nullptr, r.left, r.top, r.width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        // A disabled control gives the mouse to the window: its tip is the
        // window's over the control's place (where it has one, see SetTip).
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = handle_;
        tool.uId = static_cast<UINT_PTR>(GetDlgCtrlID(controls[c]));
        tool.rect = {r.left, r.top, r.right(), r.bottom()};
        SendMessageW(tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    for (const auto& [control, r] :
         {std::pair{Memo1, layout.memo}, std::pair{picView_.handle(), layout.memo}, std::pair{lblStatus, layout.status}})
        SetWindowPos(control, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

void TfMain::SetTip(HWND control, const std::string& text, bool whenDisabled) {
    if (tips == nullptr) return;
    std::wstring wide = WideFromUtf8(text);
    std::array<TTTOOLINFOW, 2> tools{};
    for (TTTOOLINFOW& tool : tools) {
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = handle_;
        tool.lpszText = wide.data();
    }
    tools[0].uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tools[0].uId = reinterpret_cast<UINT_PTR>(control);
    tools[1].uFlags = TTF_SUBCLASS;
    tools[1].uId = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    const std::size_t count = whenDisabled ? 2 : 1;
    for (std::size_t i = 0; i < count; ++i) {
        TTTOOLINFOW& tool = tools[i];
        TTTOOLINFOW found = tool;
        found.lpszText = nullptr;
        const bool known = SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&found)) != FALSE;
        if (wide.empty()) {
            if (known) SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        } else if (known) {
            SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        } else {
            if (i == 1) {
                RECT place;
                GetWindowRect(control, &place);
                MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&place), 2);
                tool.rect = place;
            }
            SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

void TfMain::SetMemoFont() {
    if (Memo1 == nullptr) return;
    // Classic reads as it always did; the other formats line up columns or
    // are markup and data, read in a fixed pitch.
    const HFONT font = CheckedView().format == Format::Classic ? font_ : fixedFont_;
    SendMessageW(Memo1, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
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

Page TfMain::CheckedPage() const {
    if (Checked(btnMap)) return Page::Map;
    return Checked(btnHistory) ? Page::History : Page::Report;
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
    if (session_.file()) {
        RunReport(session_.file()->wstring());
    } else if (fileName_[0] != L'\0') {  // the last file of an earlier launch
        RunReport(std::wstring(fileName_.data()));
    } else {
        status_.Said(kNothingToReadStatus);
        ShowStatus();
    }
}

void TfMain::ViewChanged() {
    SetMemoFont();
    ShowOptions();
    Show(session_.SetView(CheckedView()), false);
    StoreSettings();
}

void TfMain::CompareClick() {
    // The same dialog, with a name of its own: the open dialog still offers
    // the saved game. It opens in the shown save's folder (before one is read,
    // the last one chosen's) on the newest other save there.
    const std::wstring shown = session_.file() ? session_.file()->wstring() : std::wstring(fileName_.data());
    OPENFILENAMEW state = OD_RMK;
    const std::wstring title = WideFromUtf8(design::kCompareTitle);
    state.lpstrTitle = title.c_str();
    state.lpstrFile = earlierName_.data();
    state.nMaxFile = static_cast<DWORD>(earlierName_.size());
    earlierName_[0] = L'\0';
    earlierFolder_.clear();
    if (!shown.empty()) {
        std::error_code ec;
        const fs::path folder = fs::absolute(fs::path(shown), ec).parent_path();
        if (!ec) {
            earlierFolder_ = folder.wstring();
            if (const auto newest = NewestOtherSave(folder, fs::path(shown))) {
                const std::wstring name = newest->wstring();
                const std::size_t n = std::min(name.size(), earlierName_.size() - 1);
                std::copy_n(name.begin(), n, earlierName_.begin());
                earlierName_[n] = L'\0';
            }
        }
    }
    state.lpstrInitialDir = earlierFolder_.empty() ? nullptr : earlierFolder_.c_str();
    if (!dialogs_.PickFile(state)) return;
    const fs::path chosen(std::wstring(state.lpstrFile));
    if (!shown.empty() && SameFile(chosen, fs::path(shown))) {
        dialogs_.Message(handle_, WideFromUtf8(SameSaveRefusal(fs::path(shown))), L"Information",
                         MB_OK | MB_ICONINFORMATION);
        return;
    }
    const Shown compared = session_.SetEarlier(chosen);
    ShowEarlier();  // a save that cannot be read or compared is not kept
    StoreSettings();
    Show(compared, false);
    // Something visibly happens: the changes come into view.
    if (compared.kind == Shown::Kind::Report && compared.changesLine) ScrollToLine(*compared.changesLine);
}

void TfMain::ScrollToLine(std::size_t line) {
    const LRESULT at = SendMessageW(Memo1, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (at < 0) return;
    SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(at), at);
    // The line at the top, as far as the text goes below it.
    const LRESULT first = SendMessageW(Memo1, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(Memo1, EM_LINESCROLL, 0, static_cast<LPARAM>(line) - first);
}

void TfMain::DropEarlierClick() {
    Show(session_.DropEarlier(), false);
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
    SetTip(lblEarlier, earlier ? ElidedText(PathText(*earlier), kMaxLabelCharacters) : std::string());
    if (!earlier && GetFocus() == btnDropEarlier) SetFocus(btnCompare);  // it is disabled now
    EnableWindow(btnDropEarlier, earlier ? TRUE : FALSE);
}

void TfMain::Show(const Shown& shown, bool following) {
    if (shown.kind == Shown::Kind::Unchanged) return;
    // Its warnings and a failing earlier save in the status line; the copy
    // says itself there.
    status_.Stepped(shown, false);
    ShowStatus();
    // The earlier save the saved game opened does not continue: the status
    // line says why, and it is not remembered either.
    if (!shown.earlierDropped.empty()) {
        ShowEarlier();
        StoreSettings();
    }
    ShowPicture(shown);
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
        if (following || shown.drawing) {
            // No box pops up over the game, nor for a page that did not draw
            // (the status line says it too): the text area says it until the
            // next step that draws.
            SetWindowTextW(Memo1, WideFromUtf8(ErrorPageText(shown.detail)).c_str());
            return;
        }
        SetWindowTextW(Memo1, L"");
        dialogs_.Message(handle_, message, L"Error", MB_OK | MB_ICONERROR);
        return;
    }
    }
}

void TfMain::PageChanged() {
    ShowOptions();
    Show(session_.SetPage(CheckedPage()), false);
    ShowStatus();
    StoreSettings();
}

void TfMain::KeepingChanged(bool keep) {
    session_.SetArchive(session_.archive(), keep);
    ShowStatus();
    StoreSettings();
}

HMENU TfMain::NewContextMenu() const {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return nullptr;
    // The commands of the Qt window's menu, in its order, with their keys.
    const std::array<std::pair<int, std::string>, 6> commands = {{
        {kOpenCommand, std::string("Load Saved Game\t") + design::kOpenKeys},
        {kRunAgainCommand, std::string("Read Again\t") + design::kRunAgainKeys},
        {kCompareCommand, design::kCompareCaption},
        {kCopyReportCommand, std::string("Copy Report\t") + design::kCopyReportKeys},
        {kSaveAsCommand, std::string(design::kSaveAsCaption) + "\t" + design::kSaveAsKeys},
        {kOpenInBrowserCommand, std::string(design::kOpenInBrowserCaption) + "\t" + design::kOpenInBrowserKeys},
    }};
    for (const auto& [id, caption] : commands)
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), WideFromUtf8(caption).c_str());
    AppendMenuW(menu, MF_STRING | (session_.keeping() ? MF_CHECKED : MF_UNCHECKED), kKeepSavesCommand,
                WideFromUtf8(design::kKeepSavesCaption).c_str());
    return menu;
}

void TfMain::ContextMenu(int x, int y) {
    HMENU menu = NewContextMenu();
    if (menu == nullptr) return;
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
    // The whole in its tip; the line keeps what fits.
    SetWindowTextW(lblStatus, WideFromUtf8(ElidedText(status_.Text(session_), kMaxLabelCharacters)).c_str());
    SetTip(lblStatus, ElidedText(status_.Tip(session_), kMaxBoxCharacters));
}

void TfMain::ShowOptions() {
    const Format format = CheckedView().format;
    const Page page = CheckedPage();
    const Options applies = OptionsOnPage(format, page);
    const std::array<bool, 5> used = {applies.Name, applies.Nation, applies.Overstr, applies.Killed, applies.Ezboard};
    const std::array<HWND, 5> boxes = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // A box that changes nothing keeps its tick for the formats it changes.
        if (!used[i] && GetFocus() == boxes[i]) SetFocus(cbFormat);
        EnableWindow(boxes[i], used[i] ? TRUE : FALSE);
        SetTip(boxes[i], OptionTip(i, format, page), true);
    }
}

void TfMain::ShowPicture(const Shown& shown) {
    picturePng_.clear();
    pictureSvg_.clear();
    bool picture = false;
    if (shown.kind == Shown::Kind::Report && !shown.picture.empty()) {
        try {
            picView_.Show(DecodePng(shown.picture));
            picturePng_ = shown.picture;
            if (shown.mediaType == FormatOf(Format::Svg).mediaType) pictureSvg_ = shown.bytes;
            picture = true;
        } catch (const std::exception& e) {
            // The text area's note says how to get the picture instead.
            status_.Said(std::string("The picture cannot be shown: ") + e.what());
        }
    }
    if (!picture) picView_.Clear();
    ShowWindow(picView_.handle(), picture ? SW_SHOWNA : SW_HIDE);
    ShowWindow(Memo1, picture ? SW_HIDE : SW_SHOWNA);
    if (picture && GetFocus() == Memo1) SetFocus(picView_.handle());
    if (!picture && GetFocus() == picView_.handle()) SetFocus(Memo1);
}

void TfMain::CopyReport() {
    if (!picturePng_.empty()) {
        const bool copied = PutPictureOnClipboard(handle_, DibOf(picView_.pixels()), picturePng_, pictureSvg_);
        status_.Said(copied ? kCopiedStatus : "not copied: another program holds the clipboard");
        ShowStatus();
        return;
    }
    if (!report_) return;
    bool copied = false;
    if (reportIsHtml_) {
        const std::string page = Utf8FromWide(*report_);
        copied = PutOnClipboard(handle_, *report_, &page);
    } else {
        copied = PutOnClipboard(handle_, *report_, nullptr);
    }
    status_.Said(copied ? kCopiedStatus : "not copied: another program holds the clipboard");
    ShowStatus();
}

void TfMain::SaveAs() {
    if (!session_.file()) return;
    const Format shownFormat = CheckedView().format;
    const Format format = PageFormat(shownFormat, session_.page());
    const FormatInfo& info = FormatOf(format);
    const Shown file = session_.AsFile(format, kFileLineEnd);
    const bool picture = info.kind != OutputKind::Text;
    if (const std::string nothing = NothingToSave(file, format); !nothing.empty()) {
        status_.Said(nothing);
        ShowStatus();
        return;
    }
    const fs::path folder = SaveAsFolder(fs::path(saveFolder_), *session_.file());
    const std::wstring offered = (folder / SaveAsName(*session_.file(), shownFormat, session_.page())).wstring();
    const std::size_t n = std::min(offered.size(), saveName_.size() - 1);
    std::copy_n(offered.begin(), n, saveName_.begin());
    saveName_[n] = L'\0';
    // "Markdown files (*.md)", then every file.
    const std::wstring extension = WideFromUtf8(std::string(info.extension));
    std::wstring filter = WideFromUtf8(std::string(info.title)) + L" files (*." + extension + L")";
    filter += L'\0';
    filter += L"*." + extension;
    filter += L'\0';
    filter += L"All files (*.*)";
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';
    const std::wstring title = WideFromUtf8(design::kSaveAsTitle);
    OPENFILENAMEW state{};
    state.lStructSize = sizeof state;
    state.hwndOwner = handle_;
    state.hInstance = instance_;
    state.lpstrFilter = filter.c_str();
    state.nFilterIndex = 1;
    state.lpstrFile = saveName_.data();
    state.nMaxFile = static_cast<DWORD>(saveName_.size());
    state.lpstrTitle = title.c_str();
    state.lpstrDefExt = extension.c_str();
    state.Flags = kFileFlags | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
    if (!dialogs_.PickSaveFile(state)) return;
    const fs::path chosen(std::wstring(state.lpstrFile));
    try {
        // A picture is its bytes; text is written as the command writes it.
        if (picture) {
            ReplaceFile(chosen, file.bytes);
        } else {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.text.data());
            ReplaceFile(chosen, {bytes, file.text.size()});
        }
    } catch (const std::exception& e) {
        dialogs_.Message(handle_,
                         WideFromUtf8("The report could not be saved.\n" +
                                      ElidedText(DisplayDetail(e.what(), nullptr), kMaxBoxCharacters)),
                         L"Error", MB_OK | MB_ICONERROR);
        return;
    }
    saveFolder_ = chosen.parent_path().wstring();
    status_.Said("saved as " + DisplayDetail(PathText(chosen), nullptr));
    ShowStatus();
}

void TfMain::OpenInBrowser() {
    if (!session_.file()) return;
    const Shown page = session_.AsFile(Format::Html, "\n");
    if (page.kind != Shown::Kind::Report) {
        status_.Said(page.kind == Shown::Kind::Error ? "Not opened in the browser: " + page.detail
                                                     : std::string("Not opened in the browser: ") + kNoCoreUnits);
        ShowStatus();
        return;
    }
    const fs::path stem = PageStem(*session_.file(), session_.page());
    try {
        const fs::path written = pages_.Write(stem, page.text);
        status_.Said(dialogs_.OpenInBrowser(handle_, written.wstring())
                         ? std::string("opened in the browser")
                         : BrowserFailure(written));
    } catch (const std::exception& e) {
        status_.Said("Not opened in the browser: " + DisplayDetail(e.what(), nullptr));
    }
    ShowStatus();
}

void TfMain::StartFollowing() {
    if (!session_.file()) return;
    WatchPath();
    if (!following()) return;
    ShowWindow(lblFollowing, SW_SHOWNA);
    SetTip(lblFollowing,
           ElidedText("Redraws when the game saves " + PathText(*session_.file()) + " again", kMaxLabelCharacters));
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
    settings.showMap = Checked(btnMap);
    WriteSettings(settingsKey_, settings);
}

void TfMain::MarkDrawing(std::optional<Page> page) const {
    if (settingsKey_.empty()) return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, settingsKey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const std::wstring value = page ? WideFromUtf8(DrawingMarkOf(*page)) : std::wstring();
    RegSetValueExW(key, WideFromUtf8(kDrawingEntry).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void TfMain::RestoreSettings() {
    if (settingsKey_.empty()) return;
    WindowSettings settings = ReadSettings(settingsKey_);
    const std::string died = StartAfterDrawing(settings);
    SetChecked(cbName, settings.options.Name);
    SetChecked(cbNation, settings.options.Nation);
    SetChecked(cbOverstr, settings.options.Overstr);
    SetChecked(cbKill, settings.options.Killed);
    SetChecked(cbEz, settings.options.Ezboard);
    const auto at = std::find_if(kFormats.begin(), kFormats.end(),
                                 [&](const FormatInfo& f) { return f.format == settings.format; });
    SendMessageW(cbFormat, CB_SETCURSEL, static_cast<WPARAM>(at - kFormats.begin()), 0);
    SetMemoFont();
    session_.SetView(CheckedView());  // nothing loaded yet: nothing drawn
    archiveFolder_ = fs::path(WideFromUtf8(settings.archiveFolder));
    session_.SetArchive(archiveFolder_.empty() ? DefaultArchiveFolder() : archiveFolder_, settings.keepSaves);
    SetChecked(btnMap, settings.showMap);
    SetChecked(btnHistory, settings.showHistory && !settings.showMap);
    session_.SetPage(CheckedPage());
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
    if (!died.empty()) {
        StoreSettings();  // the mark cleared, the report's page chosen
        status_.Said(died);
        SetWindowTextW(Memo1, WideFromUtf8(died).c_str());
    }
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
