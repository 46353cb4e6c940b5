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

double CellWidth(const Metrics& m, const Cell& cell) {
    double w = drawing::TextWidth(cell.text, m.cell(), Weight::Regular);
    if (!cell.mark.empty()) w += drawing::TextWidth(Concat({cell.mark, " "}), m.cell(), Weight::Bold);
    return w;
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
    // Too wide: a text column narrower than an even share keeps its
    // width, and the wider ones share what is left evenly.
    std::vector<bool> capped(columns.size(), false);
    double left = std::max(room, 0.0);
    for (bool again = true; again;) {
        again = false;
        std::size_t open = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) open += !columns[i].numeric && !capped[i];
        if (open == 0) break;
        const double share = left / static_cast<double>(open);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].numeric || capped[i] || natural[i] > share) continue;
            capped[i] = true;
            left -= natural[i];
            again = true;
        }
        if (!again)
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (!columns[i].numeric && !capped[i]) widths[i] = share;
    }
    return widths;
}

void DrawHeadRow(drawing::Canvas& c, const TableBox& box, double y, const std::vector<Column>& columns,
                 const std::vector<double>& widths) {
    const Metrics& m = box.m;
    c.Fill(Path::Rectangle(box.x, y, box.width, m.row()), kHead);
    double x = box.x;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string text = drawing::FitText(columns[i].title, widths[i] - 2 * m.pad(), m.small(), Weight::Bold);
        const double base = y + m.row() * 0.5 + m.small() * 0.36;
        if (columns[i].numeric)
            c.Text(text, {x + widths[i] - m.pad(), base}, TextStyle{m.small(), Weight::Bold, kInk, Anchor::End});
        else
            c.Text(text, {x + m.pad(), base}, TextStyle{m.small(), Weight::Bold, kInk, Anchor::Start});
        x += widths[i];
    }
}

void DrawRow(drawing::Canvas& c, const TableBox& box, double y, const std::vector<Column>& columns,
             const std::vector<double>& widths, const std::vector<Cell>& row, std::size_t index) {
    const Metrics& m = box.m;
    if (index % 2 == 1) c.Fill(Path::Rectangle(box.x, y, box.width, m.row()), kStripe);
    c.Fill(Path::Rectangle(box.x, y + m.row() - m.s, box.width, m.s), kLine);
    const double base = y + m.row() * 0.5 + m.cell() * 0.36;
    double x = box.x;
    for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i) {
        const Cell& cell = row[i];
        const double room = widths[i] - 2 * m.pad();
        if (columns[i].numeric) {
            c.Text(drawing::FitText(cell.text, room, m.cell(), Weight::Regular), {x + widths[i] - m.pad(), base},
                   TextStyle{m.cell(), Weight::Regular, kInk, Anchor::End});
        } else {
            double at = x + m.pad();
            if (!cell.mark.empty()) {
                c.Text(cell.mark, {at, base}, TextStyle{m.cell(), Weight::Bold, kAccent, Anchor::Start});
                at += drawing::TextWidth(Concat({cell.mark, " "}), m.cell(), Weight::Bold);
            }
            c.Text(drawing::FitText(cell.text, x + widths[i] - m.pad() - at, m.cell(), Weight::Regular), {at, base},
                   TextStyle{m.cell(), Weight::Regular, kInk, Anchor::Start});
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
