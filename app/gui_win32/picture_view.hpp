#pragma once
// The pictures in the window: a PNG decoded by the system's imaging
// component, shown in the text area's place (fitted whole to the view, or at
// full size after a click or Space, with scroll bars where it is larger),
// centred on a neutral ground in a frame, and the clipboard's bitmap of it.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace rostermark {

// Top-down rows of 32-bit blue, green, red and alpha pixels.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
};

// The pixels of a PNG. Throws GameError when the system cannot decode it.
Pixels DecodePng(std::span<const std::uint8_t> png);

// The clipboard's device-independent bitmap (CF_DIB) of `pixels`: its
// header, then the rows bottom-up.
std::vector<std::uint8_t> DibOf(const Pixels& pixels);

// A child window that shows one picture. It keeps the picture; the window
// it makes is destroyed with its parent.
class PictureView {
public:
    PictureView() = default;
    PictureView(const PictureView&) = delete;
    PictureView& operator=(const PictureView&) = delete;

    // Makes the (hidden) view inside `parent`.
    void Create(HWND parent, int id, HINSTANCE instance);
    HWND handle() const { return handle_; }

    // Shows `pixels` as the size chosen; Clear() forgets the picture.
    void Show(Pixels pixels);
    void Clear();
    const Pixels& pixels() const { return pixels_; }
    // Full size, or fitted whole to the view (never drawn larger).
    bool fullSize() const { return fullSize_; }
    void SetFullSize(bool full);
    // Told after each switch between the two.
    void OnSizeSwitched(std::function<void()> told) { switched_ = std::move(told); }
    // The margin around the frame follows the window's dots per inch.
    void SetDpi(int dpi);
    // The size the picture is drawn at now, and where its top left corner is
    // in the view's client area (the frame around it).
    int shownWidth() const;
    int shownHeight() const;
    POINT shownAt() const;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint();
    // The scroll bars for the picture's size as drawn; the position kept in range.
    void UpdateScrollBars();
    void Scroll(int bar, int code, int amount);
    SIZE Shown() const;
    // The picture with its frame and margins: what the scroll bars scroll.
    SIZE Content() const;

    HWND handle_ = nullptr;
    Pixels pixels_;
    bool fullSize_ = false;
    int dpi_ = 96;
    bool updating_ = false;  // the scroll bars being set, which resizes the view
    std::function<void()> switched_;
    int left_ = 0;  // the scroll positions, in pixels as drawn
    int top_ = 0;
};

}  // namespace rostermark
