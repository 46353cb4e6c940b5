#pragma once
// The window's design, shared by the Qt and the Win32 window: where each
// component sits in the client area (pixels, from the top left), its name
// and its caption.

#include <array>

namespace rostermark::window_design {

struct Rect {
    int left, top, width, height;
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
    Rect place;
};
// Name, Nation, Overstr, Killed, Ezboard, in tab order. (Overstr touches the
// Killed box: 232 + 57 > 288, as designed.)
inline constexpr std::array<OptionBox, 5> kOptionBoxes = {{
    {"cbName", "Name", {120, 13, 57, 17}},
    {"cbNation", "Nation", {176, 13, 57, 17}},
    {"cbOverstr", "Overstr", {232, 13, 57, 17}},
    {"cbKill", "Killed", {288, 13, 57, 17}},
    {"cbEz", "Ezboard", {336, 13, 65, 17}},
}};

// Beyond the designed window, to the right of the option boxes on the same
// row, so that every designed component keeps its place; the window opens
// wider to hold them, and the text area still follows its size.
inline constexpr const char* kFormatChoiceName = "cbFormat";  // a drop-down, "Classic" first
inline constexpr Rect kFormatChoice{408, 10, 84, 21};
// A button that stays down while the text area shows the campaign's history
// instead of the report.
inline constexpr const char* kHistoryButtonName = "btnHistory";
inline constexpr const char* kHistoryCaption = "History";
inline constexpr Rect kHistoryButton{498, 8, 62, 25};
inline constexpr const char* kCompareButtonName = "btnCompare";
inline constexpr const char* kCompareCaption = "Compare with\u2026";
inline constexpr Rect kCompareButton{566, 8, 97, 25};
inline constexpr const char* kDropEarlierName = "btnDropEarlier";
inline constexpr const char* kDropEarlierCaption = "\u00d7";  // drops the earlier save
inline constexpr Rect kDropEarlier{666, 8, 25, 25};
inline constexpr const char* kEarlierLabelName = "lblEarlier";  // "since EARLIER.SAV"
inline constexpr Rect kEarlierLabel{698, 13, 140, 17};
inline constexpr const char* kFollowMarkName = "lblFollowing";  // shown while following the file
inline constexpr const char* kFollowMarkCaption = "Following";
inline constexpr Rect kFollowMark{842, 13, 100, 17};
// The client area the window opens with.
inline constexpr int kOpenClientWidth = 946;

// The status line below the text area, across the window: what is kept of
// the campaign's saves. The text area ends that much higher.
inline constexpr const char* kStatusLineName = "lblStatus";
inline constexpr int kStatusLineHeight = 20;
inline constexpr int kStatusLineIndent = 4;
// The context menu's choice to keep each version of the saved game read.
inline constexpr const char* kKeepSavesCaption = "Keep every save";

}  // namespace rostermark::window_design
