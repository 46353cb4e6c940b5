/*
 * Decodes a PNG through Windows Imaging into tightly packed 32-bit BGRA rows, top row first,
 * repacks such rows as a device-independent bitmap, and runs the child window that shows them
 * fitted or at full size. The window's state is the picture, the full-size flag and the two scroll
 * offsets; whatever changes them goes through UpdateScrollBars, which brings the offsets back into
 * range. Painting keeps no geometry of its own: it works out size and place afresh from that state
 * and the client area. Create has to come before Show or SetFullSize, which use the window handle.
 */
#include "app/gui_win32/picture_view.hpp"

#include <wincodec.h>
#include <windowsx.h>
#include <wrl/client.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/window/window_look.hpp"
#include "platform/error.hpp"

namespace rostermark {

using Microsoft::WRL::ComPtr;
namespace look = window_look;

namespace {

// Takes 0xRRGGBB, while a COLORREF holds red in its lowest byte: 0x112233 becomes 0x00332211.
COLORREF ColorOf(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

constexpr const wchar_t* kViewClass = L"RostermarkPictureView";
constexpr int kWheelStep = 48;  // pixels a wheel notch scrolls

// Turns a failed COM call into a GameError naming the step. The throw unwinds DecodePng, whose
// ComPtrs release what was created so far.
void Check(HRESULT result, const char* step) {
    if (FAILED(result)) throw GameError("picture", std::string("cannot decode the PNG: ") + step);
}

// COM for this thread while a picture is decoded; a thread that has it
// already (in another model) is fine as it is.
class ComForThisThread {
public:
    // S_FALSE, for a thread already initialized in this model, counts as success and also owes a
    // CoUninitialize. A refusal because of another model owes none, so started_ stays false.
    ComForThisThread() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComForThisThread() {
        if (started_) CoUninitialize();
    }
    // A copy would call CoUninitialize a second time for one initialization.
    ComForThisThread(const ComForThisThread&) = delete;
    ComForThisThread& operator=(const ComForThisThread&) = delete;

private:
    bool started_;
};

}  // namespace

Pixels DecodePng(std::span<const std::uint8_t> png) {
    // Declared first so that it is destroyed last: the ComPtrs below must release their objects
    // before COM is shut down for the thread.
    const ComForThisThread com;
    ComPtr<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)),
          "no imaging component");
    ComPtr<IWICStream> stream;
    Check(factory->CreateStream(&stream), "stream");
    // The stream reads the caller's bytes in place, without copying them, so `png` has to stay
    // valid until CopyPixels is done. The const_cast only satisfies the signature.
    Check(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size())), "stream");
    ComPtr<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder),
          "not a picture");
    ComPtr<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, &frame), "no frame");
    ComPtr<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(&converter), "converter");
    // Whatever format the PNG uses, palette or grey included, comes out as four bytes a pixel; the
    // buffer size below, DibOf and Paint all count on that.
    Check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                WICBitmapPaletteTypeCustom),
          "conversion");
    UINT width = 0, height = 0;
    Check(converter->GetSize(&width, &height), "size");
    Pixels pixels;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    // Rows of four-byte pixels are already aligned to four bytes, so there is no padding: 3 by 2
    // pixels give a stride of 12 and a buffer of 24 bytes.
    const std::size_t stride = std::size_t{width} * 4;
    pixels.bgra.resize(stride * height);
    Check(converter->CopyPixels(nullptr, static_cast<UINT>(stride), static_cast<UINT>(pixels.bgra.size()),
                                pixels.bgra.data()),
          "pixels");
    return pixels;
}

// The result is the header followed directly by the rows, with no colour table or file header.
std::vector<std::uint8_t> DibOf(const Pixels& pixels) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = pixels.width;
    header.biHeight = pixels.height;  // bottom-up, as every program reads it
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const std::size_t stride = static_cast<std::size_t>(pixels.width) * 4;
    std::vector<std::uint8_t> dib(sizeof header + stride * static_cast<std::size_t>(pixels.height));
    std::memcpy(dib.data(), &header, sizeof header);
    // Rows are stored top first but a positive biHeight wants the bottom one first, so the order
    // is reversed. For 2 by 3 pixels the stride is 8, and row 0 lands in the last slot, at byte 40
    // + 16 = 56.
    for (int row = 0; row < pixels.height; ++row)
        std::memcpy(dib.data() + sizeof header + stride * static_cast<std::size_t>(pixels.height - 1 - row),
                    pixels.bgra.data() + stride * static_cast<std::size_t>(row), stride);
    return dib;
}

// The window class is registered once per instance; a later view finds it and skips that. The
// window starts hidden and without a size, for its parent to place and show. It is handed `this`,
// which Procedure stores, so the object must not move or go away while the window can still get
// messages.
void PictureView::Create(HWND parent, int id, HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(instance, kViewClass, &wc) == FALSE) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &PictureView::Procedure;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));  // the hand: a click resizes
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kViewClass;
        RegisterClassExW(&wc);
    }
    // The scroll bars come only where the picture is larger than the view.
    handle_ = CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, L"", WS_CHILD | WS_TABSTOP, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
}

// May run before Create: UpdateScrollBars returns by itself without a window, and the check here
// matters because InvalidateRect on a null handle would repaint every window on the screen.
void PictureView::SetDpi(int dpi) {
    dpi_ = dpi;
    UpdateScrollBars();
    if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

// Starts at the top left but keeps the fitted or full-size choice, so the next picture appears in
// the same mode. Clear is what goes back to fitted, and it does so without calling switched_.
void PictureView::Show(Pixels pixels) {
    pixels_ = std::move(pixels);
    left_ = top_ = 0;
    UpdateScrollBars();
    InvalidateRect(handle_, nullptr, TRUE);
}

void PictureView::Clear() {
    pixels_ = {};
    fullSize_ = false;
    left_ = top_ = 0;
    UpdateScrollBars();
}

void PictureView::SetFullSize(bool full) {
    fullSize_ = full;
    left_ = top_ = 0;
    UpdateScrollBars();
    InvalidateRect(handle_, nullptr, TRUE);
    // Called last, when offsets and bars are settled, so the callback can read the new state. It
    // runs even if `full` equals the old value.
    if (switched_) switched_();
}

// The size the picture is drawn at, without margin or frame; zero by zero when there is none. Bars
// now showing are added back to the client area: 483 pixels beside a 17-pixel bar count as 500.
// Otherwise a bar would shrink the fitted picture, and the size would depend on bars that depend
// on the size.
SIZE PictureView::Shown() const {
    if (pixels_.width <= 0 || pixels_.height <= 0) return {0, 0};
    // Fitted within the view as it is without scroll bars: a fitted picture needs none.
    RECT client{};
    GetClientRect(handle_, &client);
    const LONG style = GetWindowLongW(handle_, GWL_STYLE);
    if (style & WS_VSCROLL) client.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) client.bottom += GetSystemMetrics(SM_CYHSCROLL);
    const window_design::Size size =
        look::ShownSize({pixels_.width, pixels_.height}, look::PictureRoom({client.right, client.bottom}, dpi_), fullSize_);
    return {size.width, size.height};
}

// The area to scroll over: the drawn size plus margin and frame on both sides. With a scaled
// margin of 8 and a frame of 1, say, 400 by 300 becomes 418 by 318.
SIZE PictureView::Content() const {
    const SIZE shown = Shown();
    if (shown.cx <= 0) return {0, 0};
    const int around = 2 * (window_design::Scaled(look::kPictureMargin, dpi_) + look::kPictureFrameWidth);
    return {shown.cx + around, shown.cy + around};
}

int PictureView::shownWidth() const { return Shown().cx; }

int PictureView::shownHeight() const { return Shown().cy; }

// Client coordinates of the picture's top left corner, each axis decided separately. Taking an
// inset of 9: a picture 400 wide in a view of 600 starts at 100; one 800 wide, scrolled by 50,
// starts at 9 - 50 = -41. Where content and view are equal both formulas give the inset, so
// nothing jumps between them.
POINT PictureView::shownAt() const {
    RECT client{};
    GetClientRect(handle_, &client);
    const SIZE shown = Shown();
    const SIZE content = Content();
    const int inset = window_design::Scaled(look::kPictureMargin, dpi_) + look::kPictureFrameWidth;
    // In the middle where the view is larger; from the margin, scrolled, where not.
    const int x = content.cx <= client.right ? (client.right - shown.cx) / 2 : inset - left_;
    const int y = content.cy <= client.bottom ? (client.bottom - shown.cy) / 2 : inset - top_;
    return {x, y};
}

void PictureView::UpdateScrollBars() {
    if (handle_ == nullptr || updating_) return;
    // A bar that comes or goes resizes the view, which comes back here.
    updating_ = true;
    // One bar takes room from the other axis, so a single pass may not do. Content of 590 by 700
    // in a 600 by 600 view first needs only the vertical bar; if that is 17 wide, 583 remain, and
    // the second pass adds the horizontal one. The limit ends the loop even if the answer keeps
    // changing.
    for (int pass = 0; pass < 3; ++pass) {
        RECT client{};
        GetClientRect(handle_, &client);
        const SIZE content = Content();
        // A bar only where the picture is larger than the view: none for a fitted one.
        const bool vertical = content.cy > client.bottom;
        const bool horizontal = content.cx > client.right;
        ShowScrollBar(handle_, SB_VERT, vertical ? TRUE : FALSE);
        ShowScrollBar(handle_, SB_HORZ, horizontal ? TRUE : FALSE);
        GetClientRect(handle_, &client);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The one place that limits the offsets; Scroll and a resize rely on it. When everything
        // fits, the upper bound is 0 and the offset returns there.
        top_ = std::clamp(top_, 0, std::max<int>(0, content.cy - client.bottom));
        // The range is inclusive, hence the - 1. For content of 700 and a page of 583 the thumb
        // stops at 699 - 583 + 1 = 117, the same limit as the clamp's 700 - 583.
        info.nMax = std::max<int>(content.cy - 1, 0);
        info.nPage = static_cast<UINT>(client.bottom);
        info.nPos = top_;
        if (vertical) SetScrollInfo(handle_, SB_VERT, &info, TRUE);
        left_ = std::clamp(left_, 0, std::max<int>(0, content.cx - client.right));
        info.nMax = std::max<int>(content.cx - 1, 0);
        info.nPage = static_cast<UINT>(client.right);
        info.nPos = left_;
        if (horizontal) SetScrollInfo(handle_, SB_HORZ, &info, TRUE);
        // Settled once the bars shown are the bars the picture needs.
        GetClientRect(handle_, &client);
        if ((Content().cy > client.bottom) == vertical && (Content().cx > client.right) == horizontal) break;
    }
    updating_ = false;
}

// Moves one offset and leaves the range to UpdateScrollBars, so the cases may overshoot: a line up
// from 20 gives -28, which becomes 0. `amount` counts only for a code not listed, as the wheel's
// -1; the end-of-scroll notice also lands there, with 0, and moves nothing.
void PictureView::Scroll(int bar, int code, int amount) {
    RECT client{};
    GetClientRect(handle_, &client);
    int& pos = bar == SB_VERT ? top_ : left_;
    const int page = bar == SB_VERT ? client.bottom : client.right;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // The thumb position is asked for here because the scroll message carries only 16 bits of it,
    // too few for a content beyond 65535 pixels.
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(handle_, bar, &info);
    switch (code) {
    case SB_LINEUP: pos -= kWheelStep; break;
    case SB_LINEDOWN: pos += kWheelStep; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = info.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    // Far beyond any content, so that the clamp turns it into the last position.
    case SB_BOTTOM: pos = 1 << 30; break;
    default: pos += amount; break;
    }
    UpdateScrollBars();
    InvalidateRect(handle_, nullptr, TRUE);
}

// The background is not erased beforehand, so this has to cover the whole client area itself.
// Picture, frame and ground are drawn as pieces that do not overlap, which avoids flicker.
void PictureView::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(handle_, &ps);
    const SIZE shown = Shown();
    RECT client{};
    GetClientRect(handle_, &client);
    const HBRUSH ground = CreateSolidBrush(ColorOf(look::kPictureGround));
    if (shown.cx > 0) {
        const POINT at = shownAt();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = pixels_.width;
        info.bmiHeader.biHeight = -pixels_.height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // A fitted picture is smoothed, not dropped to every n-th pixel.
        SetStretchBltMode(dc, HALFTONE);
        // Windows requires the brush origin to be set again after choosing HALFTONE, or brushes
        // may come out misaligned.
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, at.x, at.y, shown.cx, shown.cy, 0, 0, pixels_.width, pixels_.height, pixels_.bgra.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY);
        // The frame around it, the ground everywhere else.
        const int f = look::kPictureFrameWidth;
        const RECT frame{at.x - f, at.y - f, at.x + shown.cx + f, at.y + shown.cy + f};
        const HBRUSH line = CreateSolidBrush(ColorOf(look::kPictureFrame));
        // The top and bottom strips include the corners; the left and right ones fill only the
        // height between them.
        const RECT sides[] = {{frame.left, frame.top, frame.right, at.y},
                              {frame.left, at.y + shown.cy, frame.right, frame.bottom},
                              {frame.left, at.y, at.x, at.y + shown.cy},
                              {at.x + shown.cx, at.y, frame.right, at.y + shown.cy}};
        for (const RECT& side : sides) FillRect(dc, &side, line);
        DeleteObject(line);
        const RECT around[] = {{0, 0, client.right, frame.top},
                               {0, frame.bottom, client.right, client.bottom},
                               {0, frame.top, frame.left, frame.bottom},
                               {frame.right, frame.top, client.right, frame.bottom}};
        // In a scrolled picture the frame's edges can lie outside the view, for instance a top of
        // -41, which leaves a strip empty or inverted; those are skipped.
        for (const RECT& part : around)
            if (part.left < part.right && part.top < part.bottom) FillRect(dc, &part, ground);
    } else {
        FillRect(dc, &ps.rcPaint, ground);
    }
    DeleteObject(ground);
    EndPaint(handle_, &ps);
}

LRESULT CALLBACK PictureView::Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<PictureView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here and not only from CreateWindowExW's result, since Handle already needs it for
        // messages sent while the window is being created.
        self->handle_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<PictureView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE has stored the pointer get the default handling.
    if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->Handle(msg, wParam, lParam);
}

LRESULT PictureView::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;  // Paint covers it all
    case WM_SIZE:
        UpdateScrollBars();
        InvalidateRect(handle_, nullptr, FALSE);
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam), 0);
        return 0;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam), 0);
        return 0;
    case WM_MOUSEWHEEL:
        // A positive delta means rolling away from the user, so the sign is turned to scroll up:
        // one notch of 120 gives -48. Multiplying before dividing keeps partial notches, 60 giving
        // -24.
        Scroll(SB_VERT, -1, -GET_WHEEL_DELTA_WPARAM(wParam) * kWheelStep / WHEEL_DELTA);
        return 0;
    case WM_LBUTTONDOWN:
        // The keys below reach this window only while it has the focus, which a click does not
        // give a plain child window by itself.
        SetFocus(handle_);
        return 0;
    case WM_LBUTTONUP:
        // A click switches between the full size and the whole fitted to the view.
        SetFullSize(!fullSize_);
        return 0;
    case WM_KEYDOWN:
        switch (wParam) {
        case VK_UP: Scroll(SB_VERT, SB_LINEUP, 0); return 0;
        case VK_DOWN: Scroll(SB_VERT, SB_LINEDOWN, 0); return 0;
        case VK_PRIOR: Scroll(SB_VERT, SB_PAGEUP, 0); return 0;
        case VK_NEXT: Scroll(SB_VERT, SB_PAGEDOWN, 0); return 0;
        case VK_HOME: Scroll(SB_VERT, SB_TOP, 0); return 0;
        case VK_END: Scroll(SB_VERT, SB_BOTTOM, 0); return 0;
        case VK_SPACE: SetFullSize(!fullSize_); return 0;
        case VK_LEFT: Scroll(SB_HORZ, SB_LINEUP, 0); return 0;
        case VK_RIGHT: Scroll(SB_HORZ, SB_LINEDOWN, 0); return 0;
        default: break;
        }
        break;
    case WM_GETDLGCODE:
        // Keeps dialog key handling from using the arrows to move between controls; Tab still
        // leaves the view.
        return DLGC_WANTARROWS;
    default:
        break;
    }
    return DefWindowProcW(handle_, msg, wParam, lParam);
}

}  // namespace rostermark
