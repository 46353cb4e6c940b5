#include "report/pictures/picture_table.hpp"

#include <algorithm>
#include <cmath>

#include "drawing/font.hpp"
#include "report/unit_columns.hpp"

namespace rostermark::picture {

namespace {

using drawing::Anchor;
using drawing::Path;
using drawing::TextStyle;
using drawing::Weight;

double MarkWidth(const Metrics& m, const Cell& cell) {
    return cell.mark.empty() ? 0 : drawing::TextWidth(Concat({cell.mark, " "}), m.cell(), Weight::Bold);
}

double CellWidth(const Metrics& m, const Cell& cell) {
    double w = drawing::TextWidth(cell.text, m.cell(), Weight::Regular);
    if (!cell.mark.empty()) w += MarkWidth(m, cell);
    return w;
}

// Columns too wide for `room`: a text column that needs no more than an even
// share of what is left keeps its width, and the wider ones share the rest,
// evenly or, `byNeed`, each in proportion to its need.
void Share(std::vector<double>& widths, const std::vector<Column>& columns, const std::vector<double>& need,
           double room, bool byNeed) {
    std::vector<bool> capped(columns.size(), false);
    double left = std::max(room, 0.0);
    for (bool again = true; again;) {
        again = false;
        std::size_t open = 0;
        double needed = 0;
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (!columns[i].numeric && !capped[i]) {
                ++open;
                needed += need[i];
            }
        if (open == 0) break;
        const double share = left / static_cast<double>(open);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].numeric || capped[i] || need[i] > share) continue;
            capped[i] = true;
            widths[i] = need[i];
            left -= need[i];
            again = true;
        }
        if (!again)
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (!columns[i].numeric && !capped[i]) widths[i] = byNeed ? left * need[i] / needed : share;
    }
}

// The width of a text column in which its texts take two lines, and its
// title two lines or, where it is longer, its first four letters and "…"
// (the title gives way first).
double TwoLineNeed(const Metrics& m, const std::vector<std::vector<Cell>>& rows, const Column& column, std::size_t i) {
    double w = std::min(drawing::TwoLineWidth(column.title, m.small(), Weight::Bold),
                        drawing::TextWidth(drawing::CutText(column.title, 4), m.small(), Weight::Bold));
    for (const auto& row : rows)
        if (i < row.size())
            w = std::max(w, drawing::TwoLineWidth(row[i].text, m.cell(), Weight::Regular) + MarkWidth(m, row[i]));
    return w + 2 * m.pad();
}

// The lines of each cell of a row (or of the head) as drawn.
struct CellLines {
    std::vector<std::vector<std::string>> cells;
    std::size_t lines = 1;  // of the tallest
};

// One line more in a cell: the gap between two baselines.
double LineGap(double size) { return size * 1.25; }

double Height(const Metrics& m, std::size_t lines, double size) {
    return m.row() + static_cast<double>(lines - 1) * LineGap(size);
}

CellLines HeadLines(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths) {
    const Metrics& m = box.m;
    CellLines lines;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const double room = widths[i] - 2 * m.pad();
        if (box.lines <= 1) lines.cells.push_back({drawing::FitText(columns[i].title, room, m.small(), Weight::Bold)});
        else lines.cells.push_back(drawing::WrapText(columns[i].title, room, m.small(), Weight::Bold, box.lines, false));
        lines.lines = std::max(lines.lines, lines.cells.back().size());
    }
    return lines;
}

CellLines RowLines(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths,
                   const std::vector<Cell>& row) {
    const Metrics& m = box.m;
    CellLines lines;
    double x = box.x;
    for (std::size_t i = 0; i < columns.size() && i < row.size(); x += widths[i], ++i) {
        const Cell& cell = row[i];
        const double room = widths[i] - 2 * m.pad();
        if (columns[i].numeric) {
            lines.cells.push_back({drawing::FitText(cell.text, room, m.cell(), Weight::Regular)});
        } else if (box.lines <= 1) {
            double at = x + m.pad();
            if (!cell.mark.empty()) at += MarkWidth(m, cell);
            lines.cells.push_back({drawing::FitText(cell.text, x + widths[i] - m.pad() - at, m.cell(), Weight::Regular)});
        } else {
            lines.cells.push_back(
                drawing::WrapText(cell.text, room - MarkWidth(m, cell), m.cell(), Weight::Regular, box.lines));
        }
        lines.lines = std::max(lines.lines, lines.cells.back().size());
    }
    return lines;
}

}  // namespace

std::vector<double> ColumnWidths(const TableBox& box, const std::vector<Column>& columns,
                                 const std::vector<std::vector<Cell>>& rows) {
    const Metrics& m = box.m;
    std::vector<double> natural;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        double w = drawing::TextWidth(columns[i].title, m.small(), Weight::Bold);
        for (const auto& row : rows)
            if (i < row.size()) w = std::max(w, CellWidth(m, row[i]));
        natural.push_back(w + 2 * m.pad());
    }
    double fixed = 0, flexible = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) (columns[i].numeric ? fixed : flexible) += natural[i];
    // Numbers too long for the table (counters that wrapped) are cut too,
    // leaving the texts at least a third of the width.
    const double most = flexible > 0 ? box.width * 2 / 3 : box.width;
    if (fixed > most) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].numeric) natural[i] *= most / fixed;
        fixed = most;
    }
    const double room = box.width - fixed;
    std::vector<double> widths = natural;
    if (flexible <= 0) {
        // Only numbers: they share the width.
        const double total = fixed;
        for (double& w : widths) w = total > 0 ? w * box.width / total : box.width / static_cast<double>(widths.size());
        return widths;
    }
    if (flexible <= room) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (!columns[i].numeric) widths[i] = room * natural[i] / flexible;
        return widths;
    }
    if (box.lines <= 1) {
        // Too wide: a text column narrower than an even share keeps its
        // width, and the wider ones share what is left evenly.
        Share(widths, columns, natural, room, false);
        return widths;
    }
    std::vector<double> need = natural;
    double needed = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].numeric) needed += need[i] = std::min(natural[i], TwoLineNeed(m, rows, columns[i], i));
    if (needed > room) {
        // The first column names the row: it takes its two lines first (up
        // to two fifths of the room), and the others share the rest.
        if (!columns[0].numeric) {
            widths[0] = std::min(need[0], room * 0.4);
            need[0] = 0;
            std::vector<Column> rest = columns;
            rest[0].numeric = true;  // kept out of the share
            Share(widths, rest, need, room - widths[0], true);
        } else {
            Share(widths, columns, need, room, true);
        }
        return widths;
    }
    // Two lines fit: what is spare goes to the first column (the row's name)
    // first, then to the columns nearest to one line.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].numeric) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (a == 0 || b == 0) return a == 0 && b != 0;
        return natural[a] - need[a] < natural[b] - need[b];
    });
    double spare = room - needed;
    for (std::size_t i : order) {
        const double more = std::min(spare, natural[i] - need[i]);
        widths[i] = need[i] + more;
        spare -= more;
    }
    return widths;
}

double HeadRowHeight(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths) {
    if (box.lines <= 1) return box.m.row();
    return Height(box.m, HeadLines(box, columns, widths).lines, box.m.small());
}

double RowHeight(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths,
                 const std::vector<Cell>& row) {
    if (box.lines <= 1) return box.m.row();
    return Height(box.m, RowLines(box, columns, widths, row).lines, box.m.cell());
}

void DrawHeadRow(drawing::Canvas& c, const TableBox& box, double y, const std::vector<Column>& columns,
                 const std::vector<double>& widths) {
    const Metrics& m = box.m;
    const CellLines lines = HeadLines(box, columns, widths);
    c.Fill(Path::Rectangle(box.x, y, box.width, Height(m, lines.lines, m.small())), kHead);
    double x = box.x;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        double base = y + m.row() * 0.5 + m.small() * 0.36;
        for (const std::string& text : lines.cells[i]) {
            if (columns[i].numeric)
                c.Text(text, {x + widths[i] - m.pad(), base}, TextStyle{m.small(), Weight::Bold, kInk, Anchor::End});
            else
                c.Text(text, {x + m.pad(), base}, TextStyle{m.small(), Weight::Bold, kInk, Anchor::Start});
            base += LineGap(m.small());
        }
        x += widths[i];
    }
}

void DrawRow(drawing::Canvas& c, const TableBox& box, double y, const std::vector<Column>& columns,
             const std::vector<double>& widths, const std::vector<Cell>& row, std::size_t index) {
    const Metrics& m = box.m;
    const CellLines lines = RowLines(box, columns, widths, row);
    const double height = Height(m, lines.lines, m.cell());
    if (index % 2 == 1) c.Fill(Path::Rectangle(box.x, y, box.width, height), kStripe);
    c.Fill(Path::Rectangle(box.x, y + height - m.s, box.width, m.s), kLine);
    double x = box.x;
    for (std::size_t i = 0; i < lines.cells.size(); ++i) {
        const Cell& cell = row[i];
        double base = y + m.row() * 0.5 + m.cell() * 0.36;
        if (columns[i].numeric) {
            c.Text(lines.cells[i].front(), {x + widths[i] - m.pad(), base},
                   TextStyle{m.cell(), Weight::Regular, kInk, Anchor::End});
        } else {
            double at = x + m.pad();
            if (!cell.mark.empty()) {
                c.Text(cell.mark, {at, base}, TextStyle{m.cell(), Weight::Bold, kAccent, Anchor::Start});
                at += MarkWidth(m, cell);
            }
            for (const std::string& text : lines.cells[i]) {
                c.Text(text, {at, base}, TextStyle{m.cell(), Weight::Regular, kInk, Anchor::Start});
                base += LineGap(m.cell());
            }
        }
        x += widths[i];
    }
}

std::vector<std::uint8_t> DrawBlocks(drawing::Backend backend, int width, const std::vector<Block>& blocks) {
    double height = 0;
    for (const Block& b : blocks) height += b.height;
    const int h = std::max(1, static_cast<int>(std::ceil(std::min<double>(height, drawing::kMaxPictureSide))));
    return drawing::DrawPicture(backend, width, h, kPaper, [&blocks](drawing::Canvas& canvas) {
        double y = 0;
        for (const Block& b : blocks) {
            b.draw(canvas, y);
            y += b.height;
        }
    });
}

}  // namespace rostermark::picture
