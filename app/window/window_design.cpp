#include "app/window/window_design.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace rostermark::window_design {

namespace {

// Groups of the toolbar that move to another row together: the designed
// button and boxes, the view (format, History and Map), the comparison with
// the mark after it (alone on a row the mark would waste one).
constexpr std::array<std::size_t, 4> kGroupStarts = {kButton1Control, kFormatControl, kCompareControl,
                                                     kControlCount};
constexpr int kLeastGap = 3;     // between two controls whose designed places touch or overlap
constexpr int kRowGap = 4;       // between two rows of the toolbar
constexpr int kRightMargin = 4;  // kept free right of the toolbar
constexpr int kMemoGap = 7;      // the toolbar's bottom to the text area, as designed (33 to 40)

bool IsOptionBox(std::size_t c) { return c >= kNameBox && c < kNameBox + kOptionBoxes.size(); }

Size SizeOf(const Measures& m, std::size_t c) {
    const Rect d = DesignedPlace(static_cast<Control>(c));
    const Size need = m.needed[c];
    // A box is as wide as its mark and caption: designed wider, the boxes overlap.
    const int width = IsOptionBox(c) && need.width > 0 ? need.width : std::max(Scaled(d.width, m.dpi), need.width);
    return {width, std::max(Scaled(d.height, m.dpi), need.height)};
}

int GapBefore(const Measures& m, std::size_t c) {
    const Rect before = DesignedPlace(static_cast<Control>(c - 1));
    return Scaled(std::max(kLeastGap, DesignedPlace(static_cast<Control>(c)).left - before.right()), m.dpi);
}

struct Toolbar {
    std::array<Rect, kControlCount> places{};
    int rows = 0;
    int bottom = 0;
};

// The controls laid out left to right, a group that does not fit in `width`
// on a new row; the first group never moves.
Toolbar LayOutToolbar(const Measures& m, int width) {
    Toolbar bar;
    const int left = Scaled(kButton1.left, m.dpi);
    const int limit = width - Scaled(kRightMargin, m.dpi);
    std::array<int, kControlCount> row{};
    int x = 0;  // right of the last control placed
    for (std::size_t g = 0; g + 1 < kGroupStarts.size(); ++g) {
        const std::size_t first = kGroupStarts[g], end = kGroupStarts[g + 1];
        // Placed after `x` on the current row, or from the left on a new
        // one; the designed lefts hold on the first row only.
        const auto place = [&](bool newRow) {
            int at = newRow ? left : x;
            for (std::size_t c = first; c < end; ++c) {
                if (c == 0) {
                    at = left;
                } else if (c > first || !newRow) {
                    at += GapBefore(m, c);
                    if (bar.rows == 0) at = std::max(at, Scaled(DesignedPlace(static_cast<Control>(c)).left, m.dpi));
                }
                const Size size = SizeOf(m, c);
                bar.places[c] = {at, 0, size.width, size.height};
                at += size.width;
            }
            return at;
        };
        int right = place(false);
        if (g > 0 && right > limit) {
            ++bar.rows;
            right = place(true);
        }
        for (std::size_t c = first; c < end; ++c) row[c] = bar.rows;
        x = right;
    }
    ++bar.rows;
    // Each row as tall as its tallest control, the others centred in it.
    int top = Scaled(kButton1.top, m.dpi);
    for (int r = 0; r < bar.rows; ++r) {
        int height = 0;
        for (std::size_t c = 0; c < kControlCount; ++c)
            if (row[c] == r) height = std::max(height, bar.places[c].height);
        for (std::size_t c = 0; c < kControlCount; ++c)
            if (row[c] == r) bar.places[c].top = top + (height - bar.places[c].height) / 2;
        bar.bottom = top + height;
        top += height + Scaled(kRowGap, m.dpi);
    }
    return bar;
}

int StatusHeight(const Measures& m) { return std::max(Scaled(kStatusLineHeight, m.dpi), m.statusHeight); }

// The client height that leaves the text area `lines` lines below a toolbar
// ending at `bottom`.
int HeightFor(const Measures& m, int bottom, int lines) {
    return bottom + Scaled(kMemoGap, m.dpi) + m.memoFrameHeight + lines * m.reportLineHeight +
           Scaled(kMemo1BottomGap, m.dpi) + StatusHeight(m);
}

// The width a row needs for the controls from `first` to `end` laid out from
// the left, or on the first row.
int WidthFor(const Measures& m, std::size_t first, std::size_t end, bool firstRow) {
    int at = Scaled(kButton1.left, m.dpi);
    for (std::size_t c = first; c < end; ++c) {
        if (c > first) at += GapBefore(m, c);
        if (firstRow) at = std::max(at, Scaled(DesignedPlace(static_cast<Control>(c)).left, m.dpi));
        at += SizeOf(m, c).width;
    }
    return at + Scaled(kRightMargin, m.dpi);
}

}  // namespace

Rect DesignedPlace(Control control) {
    switch (control) {
        case kButton1Control: return kButton1;
        case kFormatControl: return kFormatChoice;
        case kHistoryControl: return kHistoryButton;
        case kMapControl: return kMapButton;
        case kCompareControl: return kCompareButton;
        case kDropEarlierControl: return kDropEarlier;
        case kEarlierLabelControl: return kEarlierLabel;
        case kFollowMarkControl: return kFollowMark;
        case kControlCount: break;
        default: return kOptionBoxes[control - kNameBox].place;
    }
    return {};
}

int Scaled(int designed, int dpi) { return (designed * dpi + 48) / 96; }

Layout LayOut(const Measures& m, Size client) {
    const Toolbar bar = LayOutToolbar(m, client.width);
    Layout layout;
    layout.controls = bar.places;
    layout.rows = bar.rows;
    const int status = StatusHeight(m);
    const int top = bar.bottom + Scaled(kMemoGap, m.dpi);
    const int bottomGap = Scaled(kMemo1BottomGap, m.dpi);
    layout.memo = {Scaled(kMemo1.left, m.dpi), top, std::max(0, client.width - Scaled(kMemo1RightGap, m.dpi)),
                   std::max(0, client.height - top - bottomGap - status)};
    const int indent = Scaled(kStatusLineIndent, m.dpi);
    layout.status = {indent, layout.memo.bottom() + bottomGap, std::max(0, client.width - 2 * indent), status};
    return layout;
}

Size MinimumClient(const Measures& m) {
    int width = 0;
    for (std::size_t g = 0; g + 1 < kGroupStarts.size(); ++g)
        width = std::max(width, WidthFor(m, kGroupStarts[g], kGroupStarts[g + 1], g == 0));
    return {width, HeightFor(m, LayOutToolbar(m, width).bottom, kLeastReportLines)};
}

Size OpenClient(const Measures& m, Size room) {
    const Size least = MinimumClient(m);
    int width = std::max(Scaled(kOpenClientWidth, m.dpi), WidthFor(m, 0, kControlCount, true));
    width = std::max(least.width, std::min(width, room.width));
    const int height = HeightFor(m, LayOutToolbar(m, width).bottom, kOpenReportLines);
    return {width, std::max(least.height, std::min(height, room.height))};
}

KeyChord ReadKeys(std::string_view text) {
    KeyChord chord;
    const std::string_view whole = text;
    auto take = [&text](std::string_view prefix) {
        if (text.substr(0, prefix.size()) != prefix) return false;
        text.remove_prefix(prefix.size());
        return true;
    };
    chord.ctrl = take("Ctrl+");
    chord.shift = take("Shift+");
    if (text.size() == 1 && text[0] >= 'A' && text[0] <= 'Z') {
        chord.letter = text[0];
    } else if (text.size() >= 2 && text.size() <= 3 && text[0] == 'F' && text[1] >= '1' && text[1] <= '9' &&
               (text.size() == 2 || (text[1] == '1' && text[2] >= '0' && text[2] <= '2'))) {
        chord.function = text.size() == 2 ? text[1] - '0' : 10 + (text[2] - '0');
    } else {
        throw std::invalid_argument("not a key: " + std::string(whole));
    }
    return chord;
}

}  // namespace rostermark::window_design
