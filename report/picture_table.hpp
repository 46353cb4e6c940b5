#pragma once
// What the pictures of the report (the card, the history's charts) share, so
// that they look alike: the palette of the HTML page, the sizes of a picture
// 800 pixels wide scaled with its width, and tables drawn as the card draws
// them (a head row, striped rows, numbers right-aligned, texts cut with "…").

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

// Sizes in pixels of a picture 800 pixels wide; `s` scales them.
struct Metrics {
    double s = 1;
    double margin() const { return 24 * s; }
    double body() const { return 13 * s; }
    double cell() const { return 12 * s; }  // table cells: nine columns share 752 pixels
    double small() const { return 11 * s; }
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

struct Column {
    std::string title;
    bool numeric = false;
};

// A table `width` pixels wide from `x`.
struct TableBox {
    Metrics m;
    double x = 0, width = 0;
};

// Each column as wide as its widest text; numbers keep theirs, and the texts
// share what is left of the width (or what is spare).
std::vector<double> ColumnWidths(const TableBox& box, const std::vector<Column>& columns,
                                 const std::vector<std::vector<Cell>>& rows);

// The head row and a row of the table, each m.row() high, with its top at y.
void DrawHeadRow(drawing::Canvas& c, const TableBox& box, double y, const std::vector<Column>& columns,
                 const std::vector<double>& widths);
void DrawRow(drawing::Canvas& c, const TableBox& box, double y, const std::vector<Column>& columns,
             const std::vector<double>& widths, const std::vector<Cell>& row, std::size_t index);

}  // namespace rostermark::picture
