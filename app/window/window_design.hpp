#pragma once
// The window's design, shared by the Qt and the Win32 window: each
// component's name, caption and designed place (pixels at 96 dots per inch,
// from the top left of the client area), and the layout that both windows
// make from it with the sizes their fonts need at their monitor's DPI.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/translation.hpp"

namespace rostermark::window_design {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool Intersects(const Rect& o) const {
        return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
    }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The frame as designed at (148, 101), 492 x 332; its sizeable border and
// caption bar leave a 484 x 305 client area for the components.
inline constexpr Rect kFrame{148, 101, 492, 332};
inline constexpr int kClientWidth = 484;
inline constexpr int kClientHeight = 305;

inline constexpr Rect kButton1{8, 8, 105, 25};  // "Load Saved Game"
// The text area keeps its distance to all four sides of the client area.
inline constexpr Rect kMemo1{0, 40, 483, 263};
inline constexpr int kMemo1RightGap = kClientWidth - (kMemo1.left + kMemo1.width);
inline constexpr int kMemo1BottomGap = kClientHeight - (kMemo1.top + kMemo1.height);

struct OptionBox {
    const char* name;
    const char* caption;
    Rect place;       // as designed; the layout makes each as wide as its caption needs
    const char* tip;  // what it does
};
// Name, Nation, Overstr, Killed, Ezboard, in tab order. As designed they
// overlap (Killed covered 9 px of Ezboard, so a click there ticked Killed):
// the layout keeps their order and designed lefts where the captions leave
// room, and moves a box right where the one before needs it.
inline constexpr std::array<OptionBox, 5> kOptionBoxes = {{
    {"cbName", TrMark("Name"), {120, 13, 57, 17}, TrMark("Each unit's own name first")},
    {"cbNation", TrMark("Nation"), {176, 13, 57, 17}, TrMark("The nation of each unit's equipment")},
    {"cbOverstr", "Overstr", {232, 13, 57, 17}, TrMark("Each unit's strength when above the normal 10")},
    {"cbKill", TrMark("Killed"), {288, 13, 57, 17}, TrMark("The sum of each unit's kills")},
    {"cbEz", "Ezboard", {336, 13, 65, 17},
     TrMark("Class headers underlined as [u]Tank[/u], for the Ezboard forum service")},
}};

// Beyond the designed window, to the right of the option boxes on the same
// row, so that every designed component keeps its place; the window opens
// wider to hold them, and the text area still follows its size.
inline constexpr const char* kFormatChoiceName = "cbFormat";  // a drop-down, "Classic" first
inline constexpr Rect kFormatChoice{408, 10, 84, 21};
// A button that stays down while the text area shows the campaign's history
// instead of the report.
inline constexpr const char* kHistoryButtonName = "btnHistory";
inline constexpr const char* kHistoryCaption = TrMark("History");
inline constexpr Rect kHistoryButton{498, 8, 62, 25};
inline constexpr const char* kHistoryTip = TrMark("Show the history of the campaign from the saves kept");
// The same for the campaign's map, drawn as a picture; pressing one of the
// two lets the other up.
inline constexpr const char* kMapButtonName = "btnMap";
inline constexpr const char* kMapCaption = TrMark("Map");
inline constexpr Rect kMapButton{563, 8, 50, 25};
inline constexpr const char* kMapTip = TrMark("Show the map of the campaign, with the path played from the saves kept");
inline constexpr const char* kCompareButtonName = "btnCompare";
inline constexpr const char* kCompareCaption = TrMark("Compare with…");
inline constexpr Rect kCompareButton{619, 8, 97, 25};
inline constexpr const char* kDropEarlierName = "btnDropEarlier";
inline constexpr const char* kDropEarlierCaption = "\u00d7";  // drops the earlier save
inline constexpr Rect kDropEarlier{719, 8, 25, 25};
inline constexpr const char* kEarlierLabelName = "lblEarlier";  // "since EARLIER.SAV"
inline constexpr Rect kEarlierLabel{751, 13, 140, 17};
inline constexpr const char* kFollowMarkName = "lblFollowing";  // shown while following the file
inline constexpr const char* kFollowMarkCaption = TrMark("Following");
inline constexpr Rect kFollowMark{895, 13, 100, 17};
// The mark is bold, in this green (0xRRGGBB), in both windows; its tip is not.
inline constexpr std::uint32_t kFollowMarkColor = 0x1a7f37;
// The client area's width as designed with the controls beyond the design.
inline constexpr int kOpenClientWidth = 999;

// The status line below the text area, across the window: the saved game
// shown, what became of the last step, the saves kept. The text area ends
// that much higher.
inline constexpr const char* kStatusLineName = "lblStatus";
inline constexpr int kStatusLineHeight = 20;
inline constexpr int kStatusLineIndent = 4;
// The context menu's choice to keep each version of the saved game read.
inline constexpr const char* kKeepSavesCaption = TrMark("Keep every save");

// Commands beyond the design, on the context menu of both windows.
inline constexpr const char* kOpenInBrowserCaption = TrMark("Open in Browser");
inline constexpr const char* kSaveAsCaption = TrMark("Save As…");

// The keys of the window's commands, the same in both windows: "Ctrl+" and
// "Shift+" (in that order) before a capital letter or F1 to F12.
inline constexpr const char* kOpenKeys = "Ctrl+O";
inline constexpr const char* kRunAgainKeys = "F5";
inline constexpr const char* kCopyReportKeys = "Ctrl+Shift+C";
inline constexpr const char* kSaveAsKeys = "Ctrl+S";
inline constexpr const char* kOpenInBrowserKeys = "Ctrl+B";
inline constexpr const char* kQuitKeys = "Ctrl+Q";
inline constexpr const char* kManualKeys = "F1";

// One of the key texts above, read: a letter ('A' to 'Z') or a function key
// (1 to 12), the other one 0.
struct KeyChord {
    bool ctrl = false;
    bool shift = false;
    char letter = 0;
    int function = 0;
};
// Throws std::invalid_argument for a text not of that form.
KeyChord ReadKeys(std::string_view text);

// Titles of the dialogs, the same in both windows.
inline constexpr const char* kCompareTitle = TrMark("Compare with an earlier save");
inline constexpr const char* kSaveAsTitle = TrMark("Save the report as");
inline constexpr const char* kOpenTitle = TrMark("Open a saved game");

// The menu bar of both windows, its menus and the entries beyond the
// commands above ("&" marks the letter that opens a menu with Alt). File
// holds the commands on the saved game, then those that write or keep,
// then Quit; Edit the copy; View the pages and the format; Help the manual
// and what the program is.
inline constexpr const char* kFileMenu = TrMark("&File");
inline constexpr const char* kEditMenu = TrMark("&Edit");
inline constexpr const char* kViewMenu = TrMark("&View");
inline constexpr const char* kHelpMenu = TrMark("&Help");
inline constexpr const char* kFormatMenu = TrMark("Format");
inline constexpr const char* kReportPageCaption = TrMark("Report");
inline constexpr const char* kQuitCaption = TrMark("Quit");
inline constexpr const char* kManualCaption = TrMark("Manual");
inline constexpr const char* kAboutCaption = TrMark("About Rostermark");

// The text area shows at least this many lines of the report when the window opens.
inline constexpr int kOpenReportLines = 30;
// And at least this many at the window's smallest.
inline constexpr int kLeastReportLines = 3;

// --- The layout -------------------------------------------------------------

// The controls of the toolbar above the text area, in tab order.
enum Control : std::size_t {
    kButton1Control,
    kNameBox,  // the five option boxes follow in their order
    kFormatControl = kNameBox + kOptionBoxes.size(),
    kHistoryControl,
    kMapControl,
    kCompareControl,
    kDropEarlierControl,
    kEarlierLabelControl,
    kFollowMarkControl,
    kControlCount,
};

// The designed place of each control.
Rect DesignedPlace(Control control);

// What a window measured, in its pixels: the monitor's DPI and what each
// control needs for its caption in the window's font (zero where it needs no
// more than designed, scaled to the DPI).
struct Measures {
    int dpi = 96;
    std::array<Size, kControlCount> needed{};
    int statusHeight = 0;      // the status line's text
    int reportLineHeight = 0;  // a line of the report, in the taller of its fonts
    int memoFrameHeight = 0;   // the text area's borders and horizontal scroll bar
};

// A designed length at `dpi`, rounded to the nearest pixel.
int Scaled(int designed, int dpi);

struct Layout {
    std::array<Rect, kControlCount> controls{};
    Rect memo, status;
    int rows = 1;  // of the toolbar
};

// Where everything goes in a client area of `client`. The toolbar keeps the
// designed order and, on its first row, the designed places wherever the
// sizes leave room; a group of controls that does not fit in the width goes
// to a row of its own (the button and the option boxes always stay on the
// first). The text area takes the rest above the status line.
Layout LayOut(const Measures& measures, Size client);

// The smallest client area at which every control shows whole and the text
// area shows kLeastReportLines lines; the windows cannot get smaller.
Size MinimumClient(const Measures& measures);

// The client area the window opens with: the toolbar on one row, at least
// as wide as designed, and kOpenReportLines lines of the report, within
// `room` (the screen's, less the frame) where that is smaller, but never
// below MinimumClient.
Size OpenClient(const Measures& measures, Size room = {1 << 20, 1 << 20});

}  // namespace rostermark::window_design
