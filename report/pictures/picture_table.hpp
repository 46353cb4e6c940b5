#pragma once
// What the pictures of the report (the card, the history's charts, the
// campaign map) share, so that they look alike: the palette of the HTML page,
// the sizes of a picture 800 pixels wide scaled with its width, tables drawn
// as the card draws them (a head row, striped rows, numbers right-aligned,
// texts cut with "…"), and a picture made of blocks stacked from the top.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing/canvas.hpp"

namespace rostermark::picture {

constexpr drawing::Color kInk = drawing::Rgb(0x1f252d);
constexpr drawing::Color kMuted = drawing::Rgb(0x5d6672);
constexpr drawing::Color kLine = drawing::Rgb(0xd8dde3);
constexpr drawing::Color kHead = drawing::Rgb(0xeceff3);
constexpr drawing::Color kStripe = drawing::Rgb(0xf7f8fa);
constexpr drawing::Color kAccent = drawing::Rgb(0x8a3b22);
constexpr drawing::Color kPaper = drawing::Rgb(0xffffff);
constexpr drawing::Color kBox = drawing::Rgb(0xf4f5f7);
// The colours of series and marks: the accent above, and these.
constexpr drawing::Color kBlue = drawing::Rgb(0x3d5a80);
constexpr drawing::Color kGold = drawing::Rgb(0xc9a227);
constexpr drawing::Color kGreen = drawing::Rgb(0x2e7d32);
constexpr drawing::Color kPurple = drawing::Rgb(0x6a4c93);
constexpr drawing::Color kRed = drawing::Rgb(0xb3261e);
constexpr drawing::Color kTeal = drawing::Rgb(0x1b998b);
constexpr drawing::Color kGrey = drawing::Rgb(0x8d96a0);
// Light tints of the accent, the blue, the green and the red, for a box
// marked with that colour's border.
constexpr drawing::Color kAccentTint = drawing::Rgb(0xf7e6df);
constexpr drawing::Color kBlueTint = drawing::Rgb(0xe6ecf4);
constexpr drawing::Color kGreenTint = drawing::Rgb(0xe6f2e6);
constexpr drawing::Color kRedTint = drawing::Rgb(0xf9e3e1);

// Sizes in pixels of a picture 800 pixels wide; `s` scales them.
struct Metrics {
    double s = 1;
    // The text of table cells (nine columns share 752 pixels) and of labels
    // and table heads, at 800 pixels.
    double cellText = 12, smallText = 11;
    double margin() const { return 24 * s; }
    double body() const { return 13 * s; }
    double cell() const { return cellText * s; }
    double small() const { return smallText * s; }
    double title() const { return 22 * s; }
    double heading() const { return 16 * s; }
    double row() const { return 22 * s; }
    double pad() const { return 5 * s; }
};

// A cell: its text, and a mark drawn before it in the accent colour.
struct Cell {
    std::string text;
    std::string mark;
};

// A column may be one of the table's lesser ones: on a table too narrow for
// all its columns, those go under each row (`below`), as "title: text"
// pieces wrapped across the table's width.
struct Column {
    std::string title;
    bool numeric = false;
    bool lesser = false;
    bool below = false;
};

// A table `width` pixels wide from `x`, whose texts take up to `lines`
// lines in a cell (numbers always one).
struct TableBox {
    Metrics m;
    double x = 0, width = 0;
    std::size_t lines = 1;
};

// Each column as wide as its widest text; numbers keep theirs, and the texts
// share what is left of the width (or what is spare). When the texts do not
// fit on one line and may take two, each text column gets first the width in
// which its texts take two lines (and its title two, or four letters and
// "…"), then, as far as the room
// goes, the width they take on one, the first column (the row's name) first
// and then those nearest to it; where
// not even two lines fit, the first column (the row's name) keeps its two
// lines (up to two fifths of the room), and of the others a column needing
// no more than an even share keeps its width and the wider ones share the
// rest as they need it.
// A column drawn below the rows takes no width (0) and the others share the
// width among them.
std::vector<double> ColumnWidths(const TableBox& box, const std::vector<Column>& columns,
                                 const std::vector<std::vector<Cell>>& rows);

// The columns, with the lesser ones put below the rows when the texts may
// take two lines and the columns, their titles whole, do not fit in the
// width on two (or one) lines; else as they are.
std::vector<Column> Narrowed(const TableBox& box, const std::vector<Column>& columns,
                             const std::vector<std::vector<Cell>>& rows);

// The lines each cell of a row is drawn in, the cells of the columns drawn
// below the rows as their line(s) last (none where they are all blank).
struct RowText {
    std::vector<std::vector<std::string>> cells;  // one per column in the row
    std::vector<std::string> below;
};
RowText LaidOutRow(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths,
                   const std::vector<Cell>& row);

// The head row and a row of the table with its top at y: m.row() high, a
// line higher for each line its tallest cell takes after the first, and for
// each line of what goes below it.
void DrawHeadRow(drawing::Canvas& c, const TableBox& box, double y, const std::vector<Column>& columns,
                 const std::vector<double>& widths);
void DrawRow(drawing::Canvas& c, const TableBox& box, double y, const std::vector<Column>& columns,
             const std::vector<double>& widths, const std::vector<Cell>& row, std::size_t index);
double HeadRowHeight(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths);
double RowHeight(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths,
                 const std::vector<Cell>& row);

// One piece of a picture from top to bottom: its height and how it draws
// itself with its top at y.
struct Block {
    double height = 0;
    std::function<void(drawing::Canvas&, double y)> draw;
};

// The picture of `blocks` stacked from the top on paper, `width` pixels
// wide and as high as they are (at most drawing::kMaxPictureSide: what
// lies below is left out), as the file of `backend`.
std::vector<std::uint8_t> DrawBlocks(drawing::Backend backend, int width, const std::vector<Block>& blocks);

}  // namespace rostermark::picture
