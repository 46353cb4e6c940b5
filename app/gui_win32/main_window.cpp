#include "app/gui_win32/main_window.hpp"

#include <shellapi.h>

#include <algorithm>

#include "app/display_text.hpp"
#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "platform/error.hpp"

namespace rostermark {

namespace {

constexpr const wchar_t* kWindowClass = L"TfMain";
constexpr const wchar_t* kFontFace = L"MS Sans Serif";
constexpr const wchar_t* kFallbackFace = L"MS Shell Dlg";  // the system's dialog font
constexpr int kFontHeight = -11;
// Long enough for any Windows path the dialog can give.
constexpr std::size_t kFileNameCapacity = 32768;

enum ControlId : int {
    kButton1Id = 100,
    kMemo1Id,
    kCbNameId,
    kCbNationId,
    kCbOverstrId,
    kCbKillId,
    kCbEzId,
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

HFONT CreateWindowFont() {
    const wchar_t* face = FontInstalled(kFontFace) ? kFontFace : kFallbackFace;
    return CreateFontW(kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string SystemEncoding() { return "cp" + std::to_string(GetACP()); }

TfMain::TfMain(HINSTANCE instance, Dialogs& dialogs, const std::string& encoding)
    : dialogs_(dialogs), decode_(encoding), instance_(instance), fileName_(kFileNameCapacity) {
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
    handle_ = CreateWindowExW(0, kWindowClass, kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              kWindowRect.left, kWindowRect.top, kWindowRect.width,
                              kWindowRect.height, nullptr, nullptr, instance, this);
    if (handle_ == nullptr) {
        DeleteObject(font_);
        throw GameError("window", "cannot create the main window");
    }
    OD_RMK.hwndOwner = handle_;
    DragAcceptFiles(handle_, TRUE);
}

TfMain::~TfMain() {
    if (handle_ != nullptr) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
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
    return self->Handle(msg, wParam, lParam);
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
        if (LOWORD(wParam) == kButton1Id && HIWORD(wParam) == BN_CLICKED) Button1Click();
        return 0;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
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

void TfMain::CreateComponents() {
    auto make = [this](DWORD exStyle, const wchar_t* cls, const wchar_t* text, DWORD style,
                       const DesignRect& r, int id) {
        HWND h = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style,
                                 r.left, r.top, r.width, r.height, handle_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_,
                                 nullptr);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        return h;
    };
    // Tab order is creation order.
    Button1 = make(0, L"BUTTON", L"Load Saved Game", BS_PUSHBUTTON, kButton1Rect, kButton1Id);
    // Both scroll bars and no wrapping: long lines scroll sideways.
    Memo1 = make(WS_EX_CLIENTEDGE, L"EDIT", L"",
                 ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL |
                     WS_HSCROLL | WS_VSCROLL,
                 kMemo1Rect, kMemo1Id);
    SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);  // no length limit
    cbName = make(0, L"BUTTON", L"Name", BS_AUTOCHECKBOX, kCbNameRect, kCbNameId);
    cbNation = make(0, L"BUTTON", L"Nation", BS_AUTOCHECKBOX, kCbNationRect, kCbNationId);
    cbOverstr = make(0, L"BUTTON", L"Overstr", BS_AUTOCHECKBOX, kCbOverstrRect, kCbOverstrId);
    cbKill = make(0, L"BUTTON", L"Killed", BS_AUTOCHECKBOX, kCbKillRect, kCbKillId);
    cbEz = make(0, L"BUTTON", L"Ezboard", BS_AUTOCHECKBOX, kCbEzRect, kCbEzId);
}

void TfMain::LayOut(int clientWidth, int clientHeight) {
    if (Memo1 == nullptr) return;
    const int width = clientWidth - (kDesignClientWidth - kMemo1Rect.left - kMemo1Rect.width);
    const int height = clientHeight - kMemo1Rect.top -
                       (kDesignClientHeight - kMemo1Rect.top - kMemo1Rect.height);
    SetWindowPos(Memo1, nullptr, kMemo1Rect.left, kMemo1Rect.top, std::max(width, 0),
                 std::max(height, 0), SWP_NOZORDER | SWP_NOACTIVATE);
}

Options TfMain::CheckedOptions() const {
    Options options;
    options.Name = Checked(cbName);
    options.Nation = Checked(cbNation);
    options.Overstr = Checked(cbOverstr);
    options.Killed = Checked(cbKill);
    options.Ezboard = Checked(cbEz);
    return options;
}

void TfMain::SetMemoText(const std::wstring& text) { SetWindowTextW(Memo1, text.c_str()); }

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
    const ReportView view{Format::Classic, CheckedOptions()};
    const RunOutcome outcome = ReportRun(std::filesystem::path(saveFile), view.columns());
    switch (outcome.kind) {
    case RunOutcome::Kind::Report:
        SetMemoText(WideFromUtf8(JoinLines(ShownLines(outcome, view, &decode_), "\r\n")));
        // The clipboard gets exactly the text area's text, through its own copy.
        SendMessageW(Memo1, EM_SETSEL, 0, -1);
        SendMessageW(Memo1, WM_COPY, 0, 0);
        SendMessageW(Memo1, EM_SETSEL, 0, 0);
        SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
        break;
    case RunOutcome::Kind::NoCoreUnits:
        SetMemoText(WideFromUtf8(kNoCoreUnits));
        dialogs_.Message(handle_, WideFromUtf8(kNoCoreUnits), L"Information",
                         MB_OK | MB_ICONINFORMATION);
        break;
    case RunOutcome::Kind::Error:
        SetMemoText(L"");
        dialogs_.Message(handle_,
                         WideFromUtf8(std::string(kErrorMessage) + "\n" +
                                      DisplayDetail(outcome.detail, &decode_)),
                         L"Error", MB_OK | MB_ICONERROR);
        break;
    }
}

void TfMain::DropFiles(HDROP drop) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring name(length, L'\0');
    if (length > 0) DragQueryFileW(drop, 0, name.data(), length + 1);
    DragFinish(drop);
    if (name.empty()) return;
    // As if chosen in the dialog: it is offered again next time.
    RememberFileName(name);
    RunReport(name);
}

}  // namespace rostermark
