/*
 * Runs the report window on plain Win32 controls. Window messages reach the object through the
 * window procedure, where commands, drops, timers and posted tasks turn into calls on the
 * controller; the controller answers through the view methods, which set the text or picture, the
 * tips and the enabled states. Fonts come first, then measures taken from the captions in those
 * fonts, and only then the layout, so a change of DPI runs through all three again. A followed
 * save is watched through folder handles that the message loop waits on together with its
 * messages; a change there starts a settling timer, and the file is read again only if its stamp
 * differs from the one taken before the last read. The window's handle is set before its controls
 * are made and cleared when it is destroyed, and work posted from the background is freed before
 * the window goes.
 */
#include "app/gui_win32/main_window.hpp"

#include <shellapi.h>
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

#include "app/gui_win32/clipboard.hpp"
#include "app/gui_win32/registry_settings.hpp"
#include "app/window/window_design.hpp"
#include "app/window/window_look.hpp"
#include "platform/error.hpp"
#include "report/writers/formats.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

namespace design = window_design;
namespace look = window_look;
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
// One fixed id for the timer: setting it again while it runs replaces it, and that is how
// FolderChanged starts the delay anew.
constexpr UINT_PTR kSettleTimer = 1;
// CreateWindowExW and FrameSize both use this style, so the computed frame fits the real window.
// WS_CLIPCHILDREN keeps the window's background from being painted over its controls.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
#ifndef WM_DPICHANGED
// Only for Windows headers that do not define the message for the version they are set to.
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

// OnCommand gets these ids and the menu commands through the same parameter, so the two sets must
// not overlap. The five option boxes take kCbNameId to kCbNameId + 4, here 102 to 106, and the
// format box follows at 107; CreateComponents and OnCommand both count on that run of five. The
// ids also name the second tool of a tip, see SetTip.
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
    kLblReportNameId,
    kLblFormatNameId,
};

// Called once for each font found; `found` points to the caller's bool.
int CALLBACK FontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration, as one match is enough.
    return 0;
}

// The system calls FontFound only for fonts of this face name, so `found` stays false when there
// is none. DEFAULT_CHARSET lets a font of any character set count.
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

// The height is negated because CreateFontW takes a negative one as the height of the characters
// and a positive one as that of the whole line cell. A height of 13 at 120 dots per inch gives 13
// * 120 / 96 = 16.25, rounded to 16. The caller owns the font and must delete it.
HFONT CreateFace(const wchar_t* face, int height, UINT dpi, int weight, BYTE pitch) {
    return CreateFontW(-MulDiv(height, static_cast<int>(dpi), 96), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch, face);
}

// The height of a line of text in `font`.
int LineHeightOf(HFONT font) {
    // A null window gives the screen's device context. The font selected before goes back in ahead
    // of the release, since a font still selected into a context cannot be deleted.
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
    // Looked up by name while running, so a system without the call yields null here instead of
    // refusing to load the program. Each caller must test for null and have another way. The
    // library is already loaded in a program with windows, so its handle is only asked for and not
    // freed.
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The window's own DPI where the system can tell it, else the screen's, else 96. GetDpiForWindow
// gives 0 for a window that is not valid, which falls through to the screen's as a null `window`
// does. The lookup is done once and kept.
UINT DpiOf(HWND window) {
    static const auto forWindow = SystemCall<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (forWindow != nullptr && window != nullptr)
        if (const UINT dpi = forWindow(window); dpi != 0) return dpi;
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// Without the newer call GetSystemMetrics answers for the screen's DPI, so its value is scaled
// from there to the one asked for: 16 pixels on a screen at 96 become 24 at 144.
int MetricFor(int index, UINT dpi) {
    static const auto forDpi = SystemCall<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
    if (forDpi != nullptr) return forDpi(index, dpi);
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(DpiOf(nullptr)));
}

// Grows a client rectangle to the whole window's. `client` is a copy that the calls change in
// place; for a client at 0,0 the left and top come back negative, so callers take differences and
// not the right and bottom alone.
RECT FrameAround(RECT client, DWORD style, UINT dpi, bool menu) {
    static const auto forDpi = SystemCall<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (forDpi == nullptr || !forDpi(&client, style, menu, 0, dpi)) AdjustWindowRectEx(&client, style, menu, 0);
    return client;
}

// A chord has either a letter or a function key. A capital letter's code is also its virtual key
// code; function keys count up from VK_F1, so 5 gives VK_F1 + 4, which is VK_F5.
ACCEL Accelerator(const char* text, WORD command) {
    const design::KeyChord chord = design::ReadKeys(text);
    const BYTE flags = FVIRTKEY | (chord.ctrl ? FCONTROL : 0) | (chord.shift ? FSHIFT : 0);
    const WORD key = chord.letter != 0 ? static_cast<WORD>(chord.letter) : static_cast<WORD>(VK_F1 + chord.function - 1);
    return {flags, key, command};
}

// The commands arrive in OnCommand with the same ids as from the menus, and the key strings are
// those the menus show, so both change together. The window owns the table and destroys it in its
// destructor.
HACCEL CreateKeys() {
    std::array<ACCEL, 7> keys = {{
        Accelerator(design::kOpenKeys, kOpenCommand),
        Accelerator(design::kRunAgainKeys, kRunAgainCommand),
        Accelerator(design::kCopyReportKeys, kCopyReportCommand),
        Accelerator(design::kSaveAsKeys, kSaveAsCommand),
        Accelerator(design::kOpenInBrowserKeys, kOpenInBrowserCommand),
        Accelerator(design::kQuitKeys, kQuitCommand),
        Accelerator(design::kManualKeys, kManualCommand),
    }};
    return CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Setting a check by message sends no BN_CLICKED back, so SetChoices can restore the boxes without
// OnCommand taking it for a click.
void SetChecked(HWND box, bool on) {
    SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The length asked for leaves out the closing NUL and may be more than the text really has, so the
// buffer gets one more character and is then cut to the count copied. An empty control gives an
// empty string.
std::wstring TextOf(HWND h) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(h, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

// A system whose ANSI code page is 1252 gives "cp1252".
std::string SystemEncoding() { return "cp" + std::to_string(GetACP()); }

// Builds pairs of a shown name and a pattern, each ended by a NUL, as the file dialogs take them.
std::wstring FileFilter() {
    std::wstring filter;
    for (const auto& [name, pattern] : {std::pair{Tr("Saved games (*.sav)"), L"*.sav"},
                                        std::pair{Tr("CSV files (*.csv)"), L"*.csv"},
                                        std::pair{Tr("All files (*.*)"), L"*.*"}}) {
        filter += WideFromUtf8(name);
        // Appended as a single character, because a literal of just a NUL would count as an empty
        // string and add nothing.
        filter += L'\0';
        filter += pattern;
        filter += L'\0';
    }
    // The list must end in a second NUL; the string's own terminator, seen through c_str(), is
    // that one.
    return filter;
}

// The steps depend on each other: the window class before the window, the controls (made inside
// CreateWindowExW) before the fonts, the measures before the opening size. The dialog buffers are
// made at full size in the initialisers, as OD_RMK keeps a pointer into one of them.
TfMain::TfMain(HINSTANCE instance, Dialogs& dialogs, const std::string& encoding,
               std::wstring settingsKey)
    : dialogs_(dialogs),
      settingsKey_(std::move(settingsKey)),
      instance_(instance),
      fileName_(kFileNameCapacity),
      earlierName_(kFileNameCapacity),
      saveName_(kFileNameCapacity),
      controller_(static_cast<WindowView&>(*this), encoding) {
    WNDCLASSEXW wc{};
    // A second window of the same process finds the class there and goes on; registering the name
    // twice would fail.
    if (!GetClassInfoExW(instance, kWindowClass, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        // A class takes a system colour as its index plus one, so that index 0 is not read as no
        // brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = kWindowClass;
        if (!RegisterClassExW(&wc)) throw GameError("window", "cannot register the window class");
    }
    // Must come before CreateWindowExW below, since WM_CREATE already makes the tips window and
    // needs its class registered.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);  // the tooltips

    // No file, title, default extension or initial folder: the dialog starts
    // where the system chooses and afterwards offers the last name again.
    OD_RMK.lStructSize = sizeof OD_RMK;
    OD_RMK.hInstance = instance;
    // Kept in a member because OD_RMK holds only a pointer to it and is used again for every open
    // dialog.
    fileFilter_ = FileFilter();
    OD_RMK.lpstrFilter = fileFilter_.c_str();
    OD_RMK.nFilterIndex = 1;
    OD_RMK.lpstrFile = fileName_.data();
    OD_RMK.nMaxFile = static_cast<DWORD>(fileName_.size());
    OD_RMK.Flags = kFileFlags;

    keys_ = CreateKeys();
    // Created at the designed place; sized once the fonts are measured.
    RECT frame{0, 0, design::kOpenClientWidth, design::kClientHeight};
    AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    // `this` travels in the creation data, from which WindowProc takes it. WM_NCCREATE and
    // WM_CREATE are handled before this call returns, so the controls exist afterwards.
    handle_ = CreateWindowExW(0, kWindowClass, kCaption, kWindowStyle, design::kFrame.left,
                              design::kFrame.top, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance, this);
    // An exception from a constructor skips the destructor, so the accelerator table is destroyed
    // here by hand.
    if (handle_ == nullptr) {
        DestroyAcceleratorTable(keys_);
        throw GameError("window", "cannot create the main window");
    }
    OD_RMK.hwndOwner = handle_;
    // After the controls, whose states its checks read, and before the first FrameSize, which
    // makes room for the bar only once it is there.
    CreateMenuBar();
    DragAcceptFiles(handle_, TRUE);
    // Fills measures_, on which the opening size below rests.
    ApplyDpi(DpiOf(handle_));
    // From here on the controller may call the view, so the controls, the menu bar and the fonts
    // have to be in place.
    controller_.Start();
    // The design gives a client size, while SetWindowPos wants the whole window with frame and
    // menu bar.
    const SIZE open = FrameSize(design::OpenClient(measures_, Room()));
    SetWindowPos(handle_, nullptr, design::kFrame.left, design::kFrame.top, open.cx, open.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// When the user has closed the window, WM_NCDESTROY has set handle_ to null and only the key table
// and the fonts are left to free. Otherwise the window is still there and goes first, so that no
// control draws with a deleted font.
TfMain::~TfMain() {
    StopFollowing();
    if (handle_ != nullptr) {
        // Destroyed here, the window hears nothing more: the keepings stop
        // and what they posted is freed first, as WM_DESTROY does.
        controller_.StopKeeping();
        FreePostedTasks(handle_);
        // With the pointer cleared, WindowProc passes the messages of the destruction to the
        // system's default. Handle therefore runs no WM_DESTROY for an object that is half gone,
        // and no quit message is posted.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    DestroyAcceleratorTable(keys_);
    for (HFONT font : {font_, boldFont_, fixedFont_})
        if (font != nullptr) DeleteObject(font);
}

// Finds the object behind a window and hands it the message. A few messages, WM_GETMINMAXINFO
// among them, come before WM_NCCREATE has stored the pointer; those take the system's default.
LRESULT CALLBACK TfMain::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<TfMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here and not only from CreateWindowExW's result, because WM_CREATE makes the child
        // controls with handle_ as their parent before that call has returned.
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
        self->controller_.Show(failed, WindowController::Asker::Person);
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
            // The least track size counts the whole window, so the frame and the menu bar are
            // added to the client's minimum.
            const SIZE least = FrameSize(design::MinimumClient(measures_));
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {least.cx, least.cy};
        }
        return 0;
    case WM_DPICHANGED: {
        // Moved to a monitor of another DPI: new fonts and sizes, in the
        // place the system suggests.
        ApplyDpi(HIWORD(wParam));
        // Taken after ApplyDpi, so that the size and minimum messages SetWindowPos sends already
        // meet the new measures.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        // The system sends no WM_SIZE when the client size happens to stay the same, so the
        // controls are placed here in any case.
        RECT client;
        GetClientRect(handle_, &client);
        LayOut(client.right, client.bottom);
        return 0;
    }
    case WM_ACTIVATE:
        // Back to the control that had the focus, as a dialog does.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // When the focus is not in one of this window's controls, the control remembered
            // before stays remembered.
            if (const HWND focus = GetFocus(); focus != nullptr && IsChild(handle_, focus)) focused_ = focus;
        } else if (HIWORD(wParam) == 0) {  // not minimised
            // IsChild also turns down a remembered control that no longer exists. Before any was
            // remembered the focus goes to Button1.
            SetFocus(focused_ != nullptr && IsChild(handle_, focused_) ? focused_ : Button1);
        }
        return 0;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == lblFollowing) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            // The design's colour holds red in its high byte and the system's holds it in the low
            // one, so the parts are taken out singly: 0x112233 gives red 0x11, green 0x22 and blue
            // 0x33.
            const std::uint32_t c = design::kFollowMarkColor;
            SetTextColor(dc, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            // The system owns this brush; it must not be deleted.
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
    // Sent just before a menu opens, so the bar's checks and greyed items are brought up to date
    // when they are about to be seen.
    case WM_INITMENUPOPUP:
        UpdateMenuBar();
        return 0;
    case WM_CONTEXTMENU:
        // The coordinates are signed: a monitor left of or above the main one has negative ones,
        // and 0xFFFF in both words must become -1, by which ContextMenu knows the keyboard.
        ContextMenu(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case kPostedTaskMessage: {
        // Takes over the task PostTask gave up. The pointer frees it after the run, and also when
        // the task throws and WindowProc catches it.
        const std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
        (*task)();
        return 0;
    }
    case WM_DESTROY: {
        // The keepings in the background stop with the window; the tasks
        // they posted that wait still are freed unrun, as no message reaches
        // the window after it is gone.
        controller_.StopKeeping();
        FreePostedTasks(handle_);
        // Puts WM_QUIT into the queue, on which ProcessMessages returns false and the caller's
        // loop ends.
        PostQuitMessage(0);
        return 0;
    }
    // The last message a window gets. With handle_ null from here on, PostTask turns tasks down
    // and the destructor does not destroy the window a second time; `gone` keeps the handle for
    // the default handling.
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

// `code` is a control's notification, 0 from a menu and 1 from an accelerator key. The branches
// for controls test it, since a control also sends notifications other than the wanted one; the
// branches for commands ignore it, so menus and keys act alike.
void TfMain::OnCommand(int id, int code) {
    if (id == kButton1Id && code == BN_CLICKED) {
        Button1Click();
    } else if (id >= kCbNameId && id < kCbNameId + 5 && code == BN_CLICKED) {
        controller_.ViewChanged();
    } else if (id == kCbFormatId && code == CBN_SELCHANGE) {
        controller_.ViewChanged();
    } else if ((id == kBtnHistoryId || id == kBtnMapId) && code == BN_CLICKED) {
        // One page at a time: pressing History or Map lets the other up.
        const HWND pressed = id == kBtnHistoryId ? btnHistory : btnMap;
        // The button has already switched itself when the click is told. If it went up, the other
        // is left alone; both are then up, which CheckedPage reads as the report page.
        if (Checked(pressed)) SetChecked(pressed == btnHistory ? btnMap : btnHistory, false);
        MarkPressed();
        controller_.PageChanged();
    } else if (id >= kFirstLanguageCommand && id <= kFirstLanguageCommand + static_cast<int>(WindowLanguages().size())) {
        // Index 0 is the system's language and the offered ones count from 1, hence the `<=` in
        // the range: with three offered, 0 to 3 are valid.
        ChooseLanguage(static_cast<std::size_t>(id - kFirstLanguageCommand));
    } else if (id == kKeepFolderCommand) {
        controller_.KeepFolderChosen();
    } else if (id == kKeepSavesCommand) {
        // A menu item does not switch its own check, so the new state is the opposite of the
        // session's.
        controller_.KeepingChanged(!controller_.session().keeping());
    } else if ((id == kBtnCompareId && code == BN_CLICKED) || id == kCompareCommand) {
        controller_.Compare();
    } else if (id == kBtnDropEarlierId && code == BN_CLICKED) {
        controller_.DropEarlier();
    } else if (id == kOpenCommand) {
        Button1Click();
    } else if (id == kRunAgainCommand) {
        controller_.RunAgain();
    } else if (id == kCopyReportCommand) {
        controller_.CopyReport();
    } else if (id == kSaveAsCommand) {
        SaveAs();
    } else if (id == kOpenInBrowserCommand) {
        OpenInBrowser();
    } else if (id == kQuitCommand) {
        // Takes the same way as the window's close box: the default handling destroys the window,
        // and WM_DESTROY ends the loop.
        SendMessageW(handle_, WM_CLOSE, 0, 0);
    } else if (id == kManualCommand) {
        controller_.ShowManual();
    } else if (id == kAboutCommand) {
        controller_.ShowAbout();
    } else if (id == kShowReportCommand || id == kShowHistoryCommand || id == kShowMapCommand) {
        // As pressing the page's button in, or letting the one pressed up.
        const Page before = CheckedPage();
        // For kShowReportCommand both comparisons are false, so both buttons go up.
        SetChecked(btnHistory, id == kShowHistoryCommand);
        SetChecked(btnMap, id == kShowMapCommand);
        if (CheckedPage() != before) controller_.PageChanged();
    } else if (id >= kFirstFormatCommand && id < kFirstFormatCommand + static_cast<int>(kFormats.size())) {
        // As choosing it in the format box.
        const auto index = static_cast<WPARAM>(id - kFirstFormatCommand);
        // Selecting by message sends no CBN_SELCHANGE, so ViewChanged is called here. Choosing the
        // format already selected draws nothing again.
        if (static_cast<WPARAM>(SendMessageW(cbFormat, CB_GETCURSEL, 0, 0)) != index) {
            SendMessageW(cbFormat, CB_SETCURSEL, index, 0);
            controller_.ViewChanged();
        }
    } else if (id == kCopyAltTextCommand) {
        controller_.CopyAltText();
    }
}

// Runs inside WM_CREATE. The controls are made without place or size, and their order counts
// twice: for the Tab key and for the labels that name the control after them.
void TfMain::CreateComponents() {
    // Placed and given their fonts by ApplyDpi.
    auto make = [this](DWORD exStyle, const wchar_t* cls, const std::wstring& text, DWORD style, int id) {
        // For a child window the menu parameter carries the control's id, the one that comes back
        // in WM_COMMAND.
        return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | style, 0, 0, 0, 0, handle_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
    };
    const DWORD shown = WS_VISIBLE | WS_TABSTOP;
    // Tab order is creation order: the designed components first.
    Button1 = make(0, L"BUTTON", WideFromUtf8(Tr("Load Saved Game")), shown | BS_PUSHBUTTON, kButton1Id);
    // A screen reader names a control without a caption of its own after the
    // label just before it, shown or not.
    lblReportName = make(0, L"STATIC", WideFromUtf8(Tr(look::kReportName)), SS_LEFT | SS_NOPREFIX, kLblReportNameId);
    // Both scroll bars and no wrapping: long lines scroll sideways.
    Memo1 = make(WS_EX_CLIENTEDGE, L"EDIT", L"",
                 shown | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL |
                     WS_HSCROLL | WS_VSCROLL,
                 kMemo1Id);
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);  // no length limit
    picView_.Create(handle_, kPicViewId, instance_);  // in the text area's place, shown for pictures
    picView_.OnSizeSwitched([this] { TipPicture(); });
    // The order must be that of design::kOptionBoxes and of the ids; Measure, LayOut and
    // SetOptionStates list the boxes in the same order. Changed in one place alone, captions,
    // places and states would land on the wrong boxes.
    std::array<HWND*, 5> boxes = {&cbName, &cbNation, &cbOverstr, &cbKill, &cbEz};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        *boxes[i] = make(0, L"BUTTON", WideFromUtf8(Tr(design::kOptionBoxes[i].caption)), shown | BS_AUTOCHECKBOX,
                         kCbNameId + static_cast<int>(i));

    lblFormatName = make(0, L"STATIC", WideFromUtf8(Tr(look::kFormatName)), SS_LEFT | SS_NOPREFIX, kLblFormatNameId);
    cbFormat = make(0, L"COMBOBOX", L"", shown | CBS_DROPDOWNLIST | WS_VSCROLL, kCbFormatId);
    // The box is not sorted, so a row's index is the format's index in kFormats. CheckedView,
    // SetChoices and the format menu all count on it.
    for (const FormatInfo& format : kFormats)
        SendMessageW(cbFormat, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(Tr(format.title)).c_str()));
    SendMessageW(cbFormat, CB_SETCURSEL, 0, 0);

    // A check box drawn as a push button: it stays down after a click, and its check state is what
    // CheckedPage reads.
    btnHistory = make(0, L"BUTTON", WideFromUtf8(Tr(design::kHistoryCaption)), shown | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                      kBtnHistoryId);
    btnMap = make(0, L"BUTTON", WideFromUtf8(Tr(design::kMapCaption)), shown | BS_AUTOCHECKBOX | BS_PUSHLIKE, kBtnMapId);
    btnCompare = make(0, L"BUTTON", WideFromUtf8(Tr(design::kCompareCaption)), shown | BS_PUSHBUTTON, kBtnCompareId);
    // Disabled from the start, as there is no earlier save to drop until ShowEarlier says so.
    btnDropEarlier = make(0, L"BUTTON", WideFromUtf8(design::kDropEarlierCaption),
                          shown | BS_PUSHBUTTON | WS_DISABLED, kBtnDropEarlierId);
    // SS_NOTIFY: the labels take the mouse, for their tips.
    lblEarlier = make(0, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY,
                      kLblEarlierId);
    // Made without WS_VISIBLE: Follow shows the mark and StopFollowing hides it.
    lblFollowing = make(0, L"STATIC", WideFromUtf8(Tr(design::kFollowMarkCaption)), SS_LEFT | SS_NOPREFIX | SS_NOTIFY,
                        kLblFollowingId);
    lblStatus = make(0, L"STATIC", L"", WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS | SS_NOTIFY,
                     kLblStatusId);

    // The tips in a window of their own, over the others; the mark's look
    // stays the mark's.
    tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr, instance_,
                           nullptr);
    SetTip(btnDropEarlier, Tr("Stop comparing with the earlier save"), true);
    // Only possible now, because SetTip does nothing while the tips window is missing.
    TipPicture();
}

void TfMain::TipPicture() {
    SetTip(picView_.handle(), Tr(picView_.fullSize() ? look::kFullSizeTip : look::kFittedTip));
}

// Pressed page buttons show a bold caption. Measure takes both buttons in the bold font whatever
// their state, so a press neither cuts the caption nor moves the neighbours.
void TfMain::MarkPressed() {
    for (HWND page : {btnHistory, btnMap})
        SendMessageW(page, WM_SETFONT, reinterpret_cast<WPARAM>(Checked(page) ? boldFont_ : font_), TRUE);
}

// Makes the fonts for `dpi`, gives them out, measures and lays out; used at the start and at each
// change of DPI. The old fonts are deleted only after every control has its new one, since a
// control does not own the font it is given and would go on drawing with a deleted one.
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
    // This and the next line must follow the loop above, which gave the plain font to the page
    // buttons and the text area too.
    MarkPressed();
    SetMemoFont();
    picView_.SetDpi(d);
    // A greatest width also makes long tips wrap; without one each tip is a single line.
    if (tips != nullptr) SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, design::Scaled(480, d));
    for (HFONT font : old)
        if (font != nullptr) DeleteObject(font);

    // The closed format box is the field set and what the system adds
    // around it (its frame, and under Wine a little more): seen once with the
    // field a line tall, then set to the height the layout says.
    const int line = LineHeightOf(font_);
    // Item -1 is the closed box's field; the rows of the dropped list have a height of their own.
    SendMessageW(cbFormat, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), line);
    RECT closed;
    GetWindowRect(cbFormat, &closed);
    // Measured rather than computed: with a line of 13 pixels and a closed box of 21, the system
    // adds 8. If the layout then wants 23, the field is set to 23 - 8 = 15.
    comboFrame_ = (closed.bottom - closed.top) - line;
    // After comboFrame_, which goes into the height the format box needs.
    measures_ = Measure();
    measured_ = true;
    // The room given is far larger than any window, as only the format box's height is wanted
    // here.
    const int wanted = design::LayOut(measures_, {1 << 20, 1 << 20}).controls[design::kFormatControl].height;
    SendMessageW(cbFormat, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted - comboFrame_);
    RECT client;
    GetClientRect(handle_, &client);
    // Needed even though the window keeps its size, because the measures behind the layout have
    // changed.
    LayOut(client.right, client.bottom);
    InvalidateRect(handle_, nullptr, TRUE);
}

// Gives the sizes in pixels at dpi_. The captions are read back from the controls, so translated
// ones count at their real length. The fonts and comboFrame_ must be set before the call.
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
    // The page buttons as wide as their bold caption when pressed in.
    const auto pageButton = [&](HWND b) {
        return design::Size{static_cast<int>(extent(boldFont_, TextOf(b)).cx) + scaled(16), text + scaled(10)};
    };
    m.needed[design::kHistoryControl] = pageButton(btnHistory);
    m.needed[design::kMapControl] = pageButton(btnMap);
    m.needed[design::kCompareControl] = button(btnCompare);
    m.needed[design::kDropEarlierControl] = button(btnDropEarlier);
    // No width is asked for, as the label ends a text that is too long with an ellipsis.
    m.needed[design::kEarlierLabelControl] = {0, text};
    m.needed[design::kFollowMarkControl] = {static_cast<int>(extent(boldFont_, TextOf(lblFollowing)).cx) + scaled(2),
                                            LineHeightOf(boldFont_)};
    m.statusHeight = text + scaled(4);
    // An edit control's lines are as tall as its font.
    m.reportLineHeight = std::max(text, LineHeightOf(fixedFont_));
    // What the text area takes beyond its lines: the sunken edge above and below, the horizontal
    // scroll bar and a little room.
    m.memoFrameHeight = 2 * MetricFor(SM_CYEDGE, dpi_) + MetricFor(SM_CYHSCROLL, dpi_) + scaled(2);
    ReleaseDC(handle_, dc);
    return m;
}

// Turns a client size into the whole window's at the current DPI. With a frame from -8,-31 to
// 408,308 around a client of 400 by 300, the result is 416 by 339.
SIZE TfMain::FrameSize(design::Size client) const {
    const RECT frame = FrameAround({0, 0, client.width, client.height}, kWindowStyle, dpi_, menuBar_ != nullptr);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// The largest client area that fits when the window stands at its designed corner: with a work
// area ending at 1920, a left edge at 100 and 16 pixels of frame, 1804 wide. The work area leaves
// out the taskbar. If the monitor cannot be asked, the room is as good as unlimited.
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
    // WM_SIZE already comes while the window is being made, before ApplyDpi has measured anything.
    if (!measured_) return;
    const design::Layout layout = design::LayOut(measures_, {clientWidth, clientHeight});
    // Matched by position with layout.controls, so the order must be that of the design's control
    // indices.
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
            // With a closed box of 24 pixels and ten formats in rows of 13, the window becomes 24
            // + 130 + 2 = 156 tall. Without the added part the list would have no room to drop.
            if (row != CB_ERR) height += static_cast<int>(kFormats.size()) * static_cast<int>(row) + 2;
        }
        // Each drawn anew where it goes: a control that changed rows would
        // otherwise take along what was on the screen there.
        SetWindowPos(controls[c], nullptr, r.left, r.top, r.width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        // A disabled control gives the mouse to the window: its tip is the
        // window's over the control's place (where it has one, see SetTip).
        TTTOOLINFOW tool{};
        // The structure's size without its last field, which the older common controls take as
        // well; they turn down the full one.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = handle_;
        // The id, not the handle, names the tool over the control's place. For a control that has
        // no such tool the message changes nothing.
        tool.uId = static_cast<UINT_PTR>(GetDlgCtrlID(controls[c]));
        tool.rect = {r.left, r.top, r.right(), r.bottom()};
        SendMessageW(tips, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // The text area and the picture share one place; ShowPicture shows one of them at a time.
    for (const auto& [control, r] :
         {std::pair{Memo1, layout.memo}, std::pair{picView_.handle(), layout.memo}, std::pair{lblStatus, layout.status}})
        SetWindowPos(control, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

// Sets, changes or, with an empty `text`, removes a control's tip. The first tool belongs to the
// control itself and works while it is enabled; the second is a rectangle of the main window and
// works while the control is disabled. It is touched only with `whenDisabled`, so a control should
// be given the same value each time.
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
        // With no buffer given, the query below only tells whether the tool is there and copies no
        // text.
        found.lpszText = nullptr;
        const bool known = SendMessageW(tips, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&found)) != FALSE;
        if (wide.empty()) {
            if (known) SendMessageW(tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        } else if (known) {
            SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        } else {
            // The second tool needs its place when it is added, in the main window's coordinates,
            // while GetWindowRect gives the screen's. Later moves are followed by LayOut.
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

void TfMain::SetMemoFont() { SetTextFormat(CheckedView().format); }

void TfMain::SetTextFormat(Format format) {
    if (Memo1 == nullptr) return;
    // Classic reads as it always did; the other formats line up columns or
    // are markup and data, read in a fixed pitch.
    const HFONT font = format == Format::Classic ? font_ : fixedFont_;
    SendMessageW(Memo1, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// One round of the loop: waits for a message, a folder change or the end of `waitMs`, then handles
// every message waiting. False only after WM_QUIT, with exitCode_ set; a timeout gives true, so
// the caller can go on calling.
bool TfMain::ProcessMessages(DWORD waitMs) {
    std::array<FolderWatch*, 2> watches{};
    std::array<HANDLE, 2> watched{};
    DWORD count = 0;
    for (FolderWatch* watch : {&watch_, &aboveWatch_}) {
        // Only live handles may go into the wait, as an invalid one makes it fail. They are packed
        // from the front: if only aboveWatch_ is active it has index 0, and `watches` keeps track
        // of which is which.
        if (!watch->active()) continue;
        watches[count] = watch;
        watched[count++] = watch->handle();
    }
    // MWMO_INPUTAVAILABLE makes the wait return for messages that are in the queue already;
    // without it, messages an earlier call had seen but not removed would not wake it.
    const DWORD woke = MsgWaitForMultipleObjectsEx(count, count > 0 ? watched.data() : nullptr, waitMs,
                                                   QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // A message gives WAIT_OBJECT_0 + count and a timeout another value, so both pass this by. If
    // both folders have changed, the lower index is told first and the other on the next call.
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
        // After the window is gone handle_ is null, and what is left in the queue is only
        // dispatched.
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

// OnCommand keeps the two buttons from being down together; should both be, Map wins. Neither down
// means the report.
Page TfMain::CheckedPage() const {
    if (Checked(btnMap)) return Page::Map;
    return Checked(btnHistory) ? Page::History : Page::Report;
}

ReportView TfMain::CheckedView() const {
    ReportView view;
    // With nothing selected this is CB_ERR, which is negative, and the view keeps its default
    // format.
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

// Copies into the buffer in place and never resizes it, since OD_RMK.lpstrFile points there. A
// name longer than 32767 characters is cut to leave room for the closing NUL; an empty name clears
// the one offered.
void TfMain::RememberFileName(const std::wstring& name) {
    const std::size_t n = std::min(name.size(), fileName_.size() - 1);
    std::copy_n(name.begin(), n, fileName_.begin());
    fileName_[n] = L'\0';
}

void TfMain::Button1Click() { controller_.OpenChosen(); }

void TfMain::RunReport(const std::wstring& saveFile) { controller_.Open(fs::path(saveFile)); }

void TfMain::SetChoices(const ReportView& view, Page page, bool) {
    SetChecked(cbName, view.options.Name);
    SetChecked(cbNation, view.options.Nation);
    SetChecked(cbOverstr, view.options.Overstr);
    SetChecked(cbKill, view.options.Killed);
    SetChecked(cbEz, view.options.Ezboard);
    const auto at = std::find_if(kFormats.begin(), kFormats.end(),
                                 [&](const FormatInfo& f) { return f.format == view.format; });
    SendMessageW(cbFormat, CB_SETCURSEL, static_cast<WPARAM>(at - kFormats.begin()), 0);
    // "Keep every save" is the context menu's, made from the session's state.
    SetChecked(btnMap, page == Page::Map);
    SetChecked(btnHistory, page == Page::History);
    MarkPressed();
}

// Every kind returns nothing when the user cancels. Each file dialog writes the chosen name over
// the offered one, so the three kinds have buffers of their own and do not disturb each other's
// names.
std::optional<fs::path> TfMain::AskFile(const FileAsk& ask) {
    switch (ask.kind) {
    case FileAsk::Kind::SavedGame:
        RememberFileName(ask.file.wstring());  // offered again by the dialog
        openTitle_ = WideFromUtf8(ask.title);
        // Null gives the dialog the system's own title. The text is a member because OD_RMK keeps
        // the pointer after this call.
        OD_RMK.lpstrTitle = openTitle_.empty() ? nullptr : openTitle_.c_str();
        if (!dialogs_.PickFile(OD_RMK)) return std::nullopt;
        return fs::path(std::wstring(OD_RMK.lpstrFile));
    case FileAsk::Kind::Earlier: {
        // The same dialog, with a name of its own: the open dialog still
        // offers the saved game.
        OPENFILENAMEW state = OD_RMK;
        const std::wstring title = WideFromUtf8(ask.title);
        // A local string is enough here, as `state` is a copy that ends with this case.
        state.lpstrTitle = title.c_str();
        state.lpstrFile = earlierName_.data();
        state.nMaxFile = static_cast<DWORD>(earlierName_.size());
        const std::wstring name = ask.file.wstring();
        const std::size_t n = std::min(name.size(), earlierName_.size() - 1);
        std::copy_n(name.begin(), n, earlierName_.begin());
        earlierName_[n] = L'\0';
        earlierFolder_ = ask.folder.wstring();
        state.lpstrInitialDir = earlierFolder_.empty() ? nullptr : earlierFolder_.c_str();
        if (!dialogs_.PickFile(state)) return std::nullopt;
        return fs::path(std::wstring(state.lpstrFile));
    }
    case FileAsk::Kind::Folder: {
        const std::optional<std::wstring> chosen =
            dialogs_.PickFolder(handle_, WideFromUtf8(ask.title), ask.folder.wstring());
        if (!chosen) return std::nullopt;
        return fs::path(*chosen);
    }
    case FileAsk::Kind::SaveAs: {
        const std::wstring offered = ask.file.wstring();
        const std::size_t n = std::min(offered.size(), saveName_.size() - 1);
        std::copy_n(offered.begin(), n, saveName_.begin());
        saveName_[n] = L'\0';
        // "Markdown files (*.md)", then every file.
        const std::wstring extension = WideFromUtf8(ask.extension);
        std::wstring filter = WideFromUtf8(Fill(Tr("{format} files (*.{extension})"),
                                                {{"format", Tr(ask.formatTitle)}, {"extension", ask.extension}}));
        filter += L'\0';
        filter += L"*." + extension;
        filter += L'\0';
        filter += WideFromUtf8(Tr("All files (*.*)"));
        filter += L'\0';
        filter += L"*.*";
        filter += L'\0';
        const std::wstring title = WideFromUtf8(ask.title);
        OPENFILENAMEW state{};
        state.lStructSize = sizeof state;
        state.hwndOwner = handle_;
        state.hInstance = instance_;
        state.lpstrFilter = filter.c_str();
        state.nFilterIndex = 1;
        state.lpstrFile = saveName_.data();
        state.nMaxFile = static_cast<DWORD>(saveName_.size());
        state.lpstrTitle = title.c_str();
        // Added by the dialog when the user types a name without an extension.
        state.lpstrDefExt = extension.c_str();
        // OFN_NOCHANGEDIR leaves the process's current directory as it is; WatchPath resolves a
        // relative followed path against that directory.
        state.Flags = kFileFlags | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;
        if (!dialogs_.PickSaveFile(state)) return std::nullopt;
        return fs::path(std::wstring(state.lpstrFile));
    }
    }
    return std::nullopt;
}

// Hands `task` to the window's thread as a pointer in a message; it may be called from any thread.
// False when there is no window or the message cannot be posted, and the task is then freed here.
// Once the message is posted the other thread may already have run and deleted the task, so
// nothing may touch it but the release.
bool PostTask(HWND window, std::function<void()> task) {
    auto posted = std::make_unique<std::function<void()>>(std::move(task));
    if (window == nullptr || !PostMessageW(window, kPostedTaskMessage, 0, reinterpret_cast<LPARAM>(posted.get())))
        return false;
    posted.release();  // the window's thread deletes it
    return true;
}

// Deletes the tasks still waiting for `window` without running them and returns how many there
// were. It must run on the window's thread, whose queue alone PeekMessageW sees, and after
// StopKeeping, so that the stopped keepings post no more behind it.
std::size_t FreePostedTasks(HWND window) {
    std::size_t freed = 0;
    MSG waiting;
    while (PeekMessageW(&waiting, window, kPostedTaskMessage, kPostedTaskMessage, PM_REMOVE | PM_NOYIELD)) {
        delete reinterpret_cast<std::function<void()>*>(waiting.lParam);
        ++freed;
    }
    return freed;
}

// PostTask's answer is not passed on: a task that finds no window is dropped unrun.
void TfMain::Post(std::function<void()> task) { PostTask(handle_, std::move(task)); }

// `line` counts from 0. A line past the end has no character index, and the text then stays where
// it is.
void TfMain::ScrollToLine(std::size_t line) {
    const LRESULT at = SendMessageW(Memo1, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (at < 0) return;
    SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(at), at);
    // The line at the top, as far as the text goes below it.
    const LRESULT first = SendMessageW(Memo1, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(Memo1, EM_LINESCROLL, 0, static_cast<LPARAM>(line) - first);
}

void TfMain::ShowEarlier(const std::string& text, const std::string& tip, bool droppable) {
    SetWindowTextW(lblEarlier, WideFromUtf8(text).c_str());
    SetTip(lblEarlier, tip);
    // Moved before the button is disabled, as a disabled control that keeps the focus leaves the
    // keyboard without effect.
    if (!droppable && GetFocus() == btnDropEarlier) SetFocus(btnCompare);  // it is disabled now
    EnableWindow(btnDropEarlier, droppable ? TRUE : FALSE);
}

void TfMain::ShowText(const std::string& text) {
    SetWindowTextW(Memo1, WideFromUtf8(text).c_str());
    // Read back from the control, so that PutOnClipboard copies what the text area really holds.
    report_ = TextOf(Memo1);
    SendMessageW(Memo1, EM_SETSEL, 0, 0);
    SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
}

void TfMain::ShowError(const ErrorBox& box) {
    // The headline, then what failed and the file, apart as the Qt box sets them.
    dialogs_.Message(handle_, WideFromUtf8(box.headline + "\n\n" + box.Body()), WideFromUtf8(Tr("Error")).c_str(),
                     MB_OK | MB_ICONERROR);
}

void TfMain::ShowNote(const std::string& text) {
    dialogs_.Message(handle_, WideFromUtf8(text), WideFromUtf8(Tr("Information")).c_str(), MB_OK | MB_ICONINFORMATION);
}

// Built anew for each use from the states at that moment, so it needs no updating. The caller must
// destroy it, and the language menu goes with it. Null when the system cannot make a menu.
HMENU TfMain::NewContextMenu() const {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return nullptr;
    // The commands of the Qt window's menu, in its order, with their keys.
    const std::array<std::pair<int, std::string>, 8> commands = {{
        {kOpenCommand, Tr("Load Saved Game") + "\t" + design::kOpenKeys},
        {kRunAgainCommand, Tr("Read Again") + "\t" + design::kRunAgainKeys},
        {kCompareCommand, Tr(design::kCompareCaption)},
        {kCopyReportCommand, Tr("Copy Report") + "\t" + design::kCopyReportKeys},
        {kSaveAsCommand, Tr(design::kSaveAsCaption) + "\t" + design::kSaveAsKeys},
        {kCopyAltTextCommand, Tr(look::kCopyAltTextCaption)},
        {kOpenInBrowserCommand, Tr(design::kOpenInBrowserCaption) + "\t" + design::kOpenInBrowserKeys},
        {kKeepFolderCommand, Tr(kKeepFolderCaption)},
    }};
    for (const auto& [id, caption] : commands) {
        // Only these five commands can be greyed; for the others each comparison is true and they
        // stay enabled.
        const bool enabled = (id != kCompareCommand || commands_.compare.enabled) &&
                             (id != kCopyReportCommand || commands_.copy.enabled) &&
                             (id != kSaveAsCommand || commands_.saveAs.enabled) &&
                             (id != kOpenInBrowserCommand || commands_.openInBrowser.enabled) &&
                             (id != kCopyAltTextCommand || commands_.altText.enabled);
        AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(id),
                    WideFromUtf8(caption).c_str());
    }
    AppendMenuW(menu, MF_STRING | (controller_.session().keeping() ? MF_CHECKED : MF_UNCHECKED), kKeepSavesCommand,
                WideFromUtf8(Tr(design::kKeepSavesCaption)).c_str());
    HMENU languages = NewLanguageMenu();
    if (languages == nullptr) return menu;
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(languages), WideFromUtf8(Tr("Language")).c_str());
    return menu;
}

// The caller owns the menu until it is attached to another, which then destroys it. An item's id
// is kFirstLanguageCommand plus its index, and ChooseLanguage turns that index back into a code.
HMENU TfMain::NewLanguageMenu() const {
    // The language the window speaks from its next start: the system's, or one chosen.
    HMENU languages = CreatePopupMenu();
    if (languages == nullptr) return nullptr;
    // Without a settings key the stored code is empty, which is the code of the system's entry, so
    // that one is checked.
    const std::string stored =
        settingsKey_.empty() ? std::string() : LanguageSetting(ReadEntry(settingsKey_, kLanguageEntry));
    const auto offer = [&](std::size_t index, const std::string& code, const std::string& name) {
        AppendMenuW(languages, MF_STRING | (code == stored ? MF_CHECKED : MF_UNCHECKED),
                    static_cast<UINT_PTR>(kFirstLanguageCommand + index), WideFromUtf8(name).c_str());
    };
    offer(0, {}, Tr("The system's"));
    const std::vector<OfferedLanguage> offered = WindowLanguages();
    for (std::size_t i = 0; i < offered.size(); ++i) offer(i + 1, offered[i].code, offered[i].name);
    return languages;
}

// Once set, the bar belongs to the window and goes with it, its popups included. If it cannot be
// made, menuBar_ stays null and FrameSize and UpdateMenuBar do without it.
void TfMain::CreateMenuBar() {
    HMENU bar = CreateMenu();
    if (bar == nullptr) return;
    const auto item = [](HMENU menu, int id, const std::string& caption, const char* keys = nullptr) {
        // The part after the tab is set apart at the right and is only shown; the keys work
        // through the accelerator table.
        const std::string text = keys != nullptr ? caption + "\t" + keys : caption;
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), WideFromUtf8(text).c_str());
    };
    const auto popup = [bar](HMENU menu, const char* caption) {
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), WideFromUtf8(Tr(caption)).c_str());
    };
    HMENU file = CreatePopupMenu();
    item(file, kOpenCommand, Tr("Load Saved Game"), design::kOpenKeys);
    item(file, kRunAgainCommand, Tr("Read Again"), design::kRunAgainKeys);
    item(file, kCompareCommand, Tr(design::kCompareCaption));
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    item(file, kSaveAsCommand, Tr(design::kSaveAsCaption), design::kSaveAsKeys);
    item(file, kOpenInBrowserCommand, Tr(design::kOpenInBrowserCaption), design::kOpenInBrowserKeys);
    item(file, kKeepFolderCommand, Tr(kKeepFolderCaption));
    item(file, kKeepSavesCommand, Tr(design::kKeepSavesCaption));
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    item(file, kQuitCommand, Tr(design::kQuitCaption), design::kQuitKeys);
    popup(file, design::kFileMenu);
    HMENU edit = CreatePopupMenu();
    item(edit, kCopyReportCommand, Tr("Copy Report"), design::kCopyReportKeys);
    item(edit, kCopyAltTextCommand, Tr(look::kCopyAltTextCaption));
    popup(edit, design::kEditMenu);
    HMENU view = CreatePopupMenu();
    item(view, kShowReportCommand, Tr(design::kReportPageCaption));
    item(view, kShowHistoryCommand, Tr(design::kHistoryCaption));
    item(view, kShowMapCommand, Tr(design::kMapCaption));
    AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    HMENU formats = CreatePopupMenu();
    for (std::size_t i = 0; i < kFormats.size(); ++i)
        item(formats, kFirstFormatCommand + static_cast<int>(i), Tr(kFormats[i].title));
    AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(formats), WideFromUtf8(Tr(design::kFormatMenu)).c_str());
    if (HMENU languages = NewLanguageMenu())
        AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(languages), WideFromUtf8(Tr("Language")).c_str());
    popup(view, design::kViewMenu);
    HMENU help = CreatePopupMenu();
    item(help, kManualCommand, Tr(design::kManualCaption), design::kManualKeys);
    item(help, kAboutCommand, Tr(design::kAboutCaption));
    popup(help, design::kHelpMenu);
    SetMenu(handle_, bar);
    menuBar_ = bar;
    UpdateMenuBar();
}

// Items are found by command id through all the popups, so one call on the bar reaches them
// wherever they are; for that an id may be in the bar only once. The context menu is not touched.
void TfMain::UpdateMenuBar() {
    if (menuBar_ == nullptr) return;
    const auto enable = [this](int id, bool on) {
        EnableMenuItem(menuBar_, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    const auto check = [this](int id, bool on) {
        CheckMenuItem(menuBar_, static_cast<UINT>(id), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    enable(kCopyReportCommand, commands_.copy.enabled);
    enable(kSaveAsCommand, commands_.saveAs.enabled);
    enable(kOpenInBrowserCommand, commands_.openInBrowser.enabled);
    enable(kCopyAltTextCommand, commands_.altText.enabled);
    enable(kCompareCommand, commands_.compare.enabled);
    enable(kShowHistoryCommand, commands_.history.enabled);
    enable(kShowMapCommand, commands_.map.enabled);
    check(kKeepSavesCommand, controller_.session().keeping());
    const Page page = CheckedPage();
    check(kShowReportCommand, page == Page::Report);
    check(kShowHistoryCommand, page == Page::History);
    check(kShowMapCommand, page == Page::Map);
    const LRESULT format = SendMessageW(cbFormat, CB_GETCURSEL, 0, 0);
    for (std::size_t i = 0; i < kFormats.size(); ++i) check(kFirstFormatCommand + static_cast<int>(i), format == static_cast<LRESULT>(i));
    // Read anew each time, because ChooseLanguage changes only the stored entry. Index 0 below
    // stands for the empty code, the system's language.
    const std::string stored =
        settingsKey_.empty() ? std::string() : LanguageSetting(ReadEntry(settingsKey_, kLanguageEntry));
    const std::vector<OfferedLanguage> offered = WindowLanguages();
    for (std::size_t i = 0; i <= offered.size(); ++i)
        check(kFirstLanguageCommand + static_cast<int>(i), (i == 0 ? std::string() : offered[i - 1].code) == stored);
}

void TfMain::SetCommandStates(const CommandStates& states) {
    // Kept first, since UpdateMenuBar below and later context menus read the states from here.
    commands_ = states;
    const std::array<std::pair<HWND, const CommandState*>, 3> buttons = {
        {{btnHistory, &states.history}, {btnMap, &states.map}, {btnCompare, &states.compare}}};
    for (const auto& [button, state] : buttons) {
        // Button1 can take the focus because nothing in this class disables it.
        if (!state->enabled && GetFocus() == button) SetFocus(Button1);  // it is disabled now
        EnableWindow(button, state->enabled ? TRUE : FALSE);
        SetTip(button, state->tip, true);
    }
    UpdateMenuBar();
}

void TfMain::ShowAbout(const std::string& title, const std::string& text) {
    dialogs_.Message(handle_, WideFromUtf8(text), WideFromUtf8(title), MB_OK | MB_ICONINFORMATION);
}

// Only stores the choice and says so in the status line; the captions were made in the current
// language and stay. An index past the offered languages is ignored, and without a settings key
// nothing is stored.
void TfMain::ChooseLanguage(std::size_t index) {
    const std::vector<OfferedLanguage> offered = WindowLanguages();
    if (index > offered.size()) return;
    const std::string code = index == 0 ? std::string() : offered[index - 1].code;
    const std::string name = index == 0 ? Tr("The system's") : offered[index - 1].name;
    if (!settingsKey_.empty()) WriteEntry(settingsKey_, kLanguageEntry, code);
    ShowStatus(Fill(Tr("The window speaks {language} from its next start"), {{"language", name}}), {});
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
    // The choice was passed on as a command id, which does not need the menu any more.
    DestroyMenu(menu);
}

void TfMain::ShowStatus(const std::string& text, const std::string& tip) {
    if (lblStatus == nullptr) return;
    SetWindowTextW(lblStatus, WideFromUtf8(text).c_str());
    SetTip(lblStatus, tip);
}

// `states` is in the order of the option boxes. Disabling a box leaves its check as it was, so
// CheckedView still reports it and the choice is there when the box is enabled again.
void TfMain::SetOptionStates(const std::array<OptionState, 5>& states) {
    const std::array<HWND, 5> boxes = {cbName, cbNation, cbOverstr, cbKill, cbEz};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!states[i].enabled && GetFocus() == boxes[i]) SetFocus(cbFormat);
        EnableWindow(boxes[i], states[i].enabled ? TRUE : FALSE);
        SetTip(boxes[i], states[i].tip, true);
    }
}

void TfMain::ShowPicture(const std::vector<std::uint8_t>& png) {
    // picturePng_ is filled only after the picture was decoded and shown, so not being empty means
    // that a picture is on the screen; PutOnClipboard decides by that. Empty or unreadable data
    // brings back the text area.
    picturePng_.clear();
    bool picture = false;
    if (!png.empty()) {
        try {
            picView_.Show(DecodePng(png));
            picturePng_ = png;
            picture = true;
        } catch (const std::exception&) {
            // The text area's note says how to get the picture instead.
        }
    }
    if (!picture) picView_.Clear();
    ShowWindow(picView_.handle(), picture ? SW_SHOWNA : SW_HIDE);
    ShowWindow(Memo1, picture ? SW_HIDE : SW_SHOWNA);
    // A hidden control must not keep the focus, so it passes between the text area and the
    // picture, but only if the one now hidden had it.
    if (picture && GetFocus() == Memo1) SetFocus(picView_.handle());
    if (!picture && GetFocus() == picView_.handle()) SetFocus(Memo1);
}

bool TfMain::PutOnClipboard(const Shown& shown) {
    if (!picturePng_.empty()) {
        // The picture as the screen shows it, and an SVG also as itself.
        static const std::vector<std::uint8_t> none;
        // Only an SVG passes on its own bytes; for other pictures the empty list means that no SVG
        // is given.
        const bool svg = shown.mediaType == FormatOf(Format::Svg).mediaType;
        return PutPictureOnClipboard(handle_, DibOf(picView_.pixels()), picturePng_, svg ? shown.bytes : none);
    }
    // The clipboard gets exactly what the text area shows.
    if (shown.isHtml) {
        const std::string page = Utf8FromWide(report_);
        // The namespace is named because the member of the same name hides the free function here.
        return rostermark::PutOnClipboard(handle_, report_, &page);
    }
    return rostermark::PutOnClipboard(handle_, report_, nullptr);
}

bool TfMain::PutTextOnClipboard(const std::string& text) {
    return rostermark::PutOnClipboard(handle_, WideFromUtf8(text), nullptr);
}

void TfMain::DescribePicture(const std::string& words) {
    // A window of its own class is named by its text.
    SetWindowTextW(picView_.handle(), WideFromUtf8(words).c_str());
}

bool TfMain::OpenInBrowser(const fs::path& page) { return dialogs_.OpenInBrowser(handle_, page.wstring()); }

void TfMain::SaveAs() { controller_.SaveAs(); }

void TfMain::OpenInBrowser() { controller_.OpenInBrowser(); }

// The mark appears only if following() holds after the watch was tried. The stamp to compare with
// comes from ReadingSave, not from here.
void TfMain::Follow(const fs::path& file, const std::string& tip) {
    followed_ = file;
    WatchPath();
    if (!following()) return;
    ShowWindow(lblFollowing, SW_SHOWNA);
    SetTip(lblFollowing, tip);
}

void TfMain::ReadingSave(const fs::path& file) {
    readStamp_ = StampOf(file);  // before reading: a change during the read is seen later
}

// May be called at any time, also twice or after the window is gone. The timer goes too, so no
// late Settled comes, and the forgotten folder and id make the next WatchPath start afresh.
void TfMain::StopFollowing() {
    if (handle_ != nullptr) KillTimer(handle_, kSettleTimer);
    watch_.Stop();
    aboveWatch_.Stop();
    followed_.clear();
    watchedFolder_.clear();
    watchedId_ = {};
    if (lblFollowing != nullptr) ShowWindow(lblFollowing, SW_HIDE);
}

// Keeps two watches: one on the nearest existing folder, for the file or a missing folder coming
// back, and one on that folder's parent, since a folder's own watch does not tell that it was
// renamed. If C:\games\saves is removed, the watches move to C:\games and C:\.
void TfMain::WatchPath() {
    if (followed_.empty()) return;
    std::error_code ec;
    const fs::path file = fs::absolute(followed_, ec);
    if (ec) return;
    const fs::path folder = NearestFolder(file);
    const FolderId id = FolderIdOf(folder);
    // Nothing is restarted when all is as before: the first watch runs, the second runs exactly
    // when the folder is not a root, and path and id agree. The id is needed because a folder
    // deleted and made again has the same path, while the old handle still belongs to the old one.
    if (watch_.active() && aboveWatch_.active() == folder.has_relative_path() && folder == watchedFolder_ &&
        id == watchedId_)
        return;
    watchedFolder_ = folder;
    watchedId_ = id;
    // Whether it worked is not asked here; Follow and FolderChanged look at following()
    // afterwards.
    watch_.Start(folder);
    if (folder.has_relative_path())
        aboveWatch_.Start(folder.parent_path(), FILE_NOTIFY_CHANGE_DIR_NAME);
    else
        aboveWatch_.Stop();
}

void TfMain::FolderChanged() {
    // Comes first, as the change may be that the watched folder itself has gone, or that one
    // nearer to the file is back.
    WatchPath();
    if (!following()) {  // not even a folder above it can be watched
        StopFollowing();
        return;
    }
    // Each change starts the delay anew: the file is read once it has settled.
    SetTimer(handle_, kSettleTimer, kSettleMs, nullptr);
}

void TfMain::Settled() {
    // A timer of this kind repeats until it is stopped, and one call for each settling is wanted.
    KillTimer(handle_, kSettleTimer);
    if (!following()) return;
    // Folders may have come or gone during the delay, so the watches are checked once more.
    WatchPath();
    // Another file of the folder changed, or nothing that shows.
    if (StampOf(followed_) == readStamp_) return;
    controller_.FileSettled();
}

// An empty settings key means that the window remembers nothing: reading gives no settings, and
// the two methods below store none.
std::optional<WindowSettings> TfMain::ReadSettings() {
    if (settingsKey_.empty()) return std::nullopt;
    return rostermark::ReadSettings(settingsKey_);
}

void TfMain::StoreSettings(const WindowSettings& settings) {
    if (!settingsKey_.empty()) WriteSettings(settingsKey_, settings);
}

void TfMain::StoreDrawingMark(const std::string& mark) {
    if (settingsKey_.empty()) return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, settingsKey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    const std::wstring value = WideFromUtf8(mark);
    // The registry counts bytes and wants the closing NUL of a text included: two characters are
    // stored as (2 + 1) * 2 = 6 bytes.
    RegSetValueExW(key, WideFromUtf8(kDrawingEntry).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

void TfMain::DropFiles(HDROP drop) {
    // Without a buffer the call gives the length of the first name, the closing NUL left out.
    // Other files dropped along with it are not looked at.
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring name(length, L'\0');
    if (length > 0) DragQueryFileW(drop, 0, name.data(), length + 1);
    // Frees the drop's memory before the report runs; the name is a copy by then.
    DragFinish(drop);
    if (name.empty()) return;
    RunReport(name);  // as if chosen in the dialog
}

}  // namespace rostermark
