#include "report/pictures/picture_table.hpp"

#include <algorithm>
#include <cmath>

#include "drawing/font.hpp"
#include "platform/translation.hpp"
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
// (the title gives way first); with `wholeTitle`, the title two lines.
double TwoLineNeed(const Metrics& m, const std::vector<std::vector<Cell>>& rows, const Column& column, std::size_t i,
                   bool wholeTitle = false) {
    const double title = drawing::TwoLineWidth(column.title, m.small(), Weight::Bold);
    double w = wholeTitle ? title
                          : std::min(title, drawing::TextWidth(drawing::CutText(column.title, 4), m.small(), Weight::Bold));
    for (const auto& row : rows)
        if (i < row.size())
            w = std::max(w, drawing::TwoLineWidth(row[i].text, m.cell(), Weight::Regular) + MarkWidth(m, row[i]));
    return w + 2 * m.pad();
}

// The lines of each cell of a row (or of the head) as drawn.
struct CellLines {
    std::vector<std::vector<std::string>> cells;
    std::size_t lines = 1;  // of the tallest
    std::vector<std::string> below;  // the lines under the row
};

// The lines that the cells of the columns below a row take at most.
constexpr std::size_t kBelowLines = 3;

// The pieces "title: text" of the columns below a row, its blank cells left
// out, each kept whole on a line where it fits.
std::string BelowText(const std::vector<Column>& columns, const std::vector<Cell>& row) {
    constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
    std::string text;
    for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i) {
        if (!columns[i].below || row[i].text.empty()) continue;
        if (!text.empty()) text += Concat({kNoBreakSpace, "\xC2\xB7 "});  // " · "
        // TRANSLATORS: a column's title and a unit's text in it, under the unit's row of a narrow picture.
        // The pattern's spaces do not break: a title stays with its text.
        std::string pattern = Tr("{column}: {value}");
        for (std::size_t at = 0; (at = pattern.find(' ', at)) != std::string::npos;)
            pattern.replace(at, 1, kNoBreakSpace);
        text += Fill(pattern, {{"column", columns[i].title}, {"value", row[i].text}});
    }
    return text;
}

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
        if (columns[i].below) lines.cells.emplace_back();
        else if (box.lines <= 1) lines.cells.push_back({drawing::FitText(columns[i].title, room, m.small(), Weight::Bold)});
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
        if (columns[i].below) {
            lines.cells.emplace_back();
            continue;
        }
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
    const std::string below = BelowText(columns, row);
    if (!below.empty())
        lines.below = drawing::WrapText(below, box.width - 2 * m.pad(), m.cell(), Weight::Regular, kBelowLines);
    return lines;
}

bool AnyBelow(const std::vector<Column>& columns) {
    return std::ranges::any_of(columns, [](const Column& c) { return c.below; });
}

// What the columns need: each its widest text, the numbers' and the texts'
// sum, the room left to the texts, and the texts' two-line widths.
struct Needs {
    std::vector<double> natural, need;
    double fixed = 0, flexible = 0, room = 0, needed = 0;
};

Needs NeedsOf(const TableBox& box, const std::vector<Column>& columns, const std::vector<std::vector<Cell>>& rows,
              bool wholeTitles = false) {
    const Metrics& m = box.m;
    Needs n;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        double w = drawing::TextWidth(columns[i].title, m.small(), Weight::Bold);
        for (const auto& row : rows)
            if (i < row.size()) w = std::max(w, CellWidth(m, row[i]));
        n.natural.push_back(w + 2 * m.pad());
    }
    for (std::size_t i = 0; i < columns.size(); ++i) (columns[i].numeric ? n.fixed : n.flexible) += n.natural[i];
    // Numbers too long for the table (counters that wrapped) are cut too,
    // leaving the texts at least a third of the width.
    const double most = n.flexible > 0 ? box.width * 2 / 3 : box.width;
    if (n.fixed > most) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].numeric) n.natural[i] *= most / n.fixed;
        n.fixed = most;
    }
    n.room = box.width - n.fixed;
    if (n.flexible <= 0 || n.flexible <= n.room || box.lines <= 1) return n;
    n.need = n.natural;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].numeric) n.needed += n.need[i] = std::min(n.natural[i], TwoLineNeed(m, rows, columns[i], i, wholeTitles));
    return n;
}

// The widths of a table whose columns are all in its row.
std::vector<double> RowWidths(const TableBox& box, const std::vector<Column>& columns,
                              const std::vector<std::vector<Cell>>& rows) {
    Needs n = NeedsOf(box, columns, rows);
    const std::vector<double>& natural = n.natural;
    const double room = n.room, fixed = n.fixed, flexible = n.flexible;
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
    std::vector<double>& need = n.need;
    const double needed = n.needed;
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

}  // namespace

std::vector<double> ColumnWidths(const TableBox& box, const std::vector<Column>& columns,
                                 const std::vector<std::vector<Cell>>& rows) {
    if (!AnyBelow(columns)) return RowWidths(box, columns, rows);
    // The columns of the row share the width as if they were all.
    std::vector<Column> inRow;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (!columns[i].below) {
            inRow.push_back(columns[i]);
            at.push_back(i);
        }
    std::vector<std::vector<Cell>> cells;
    for (const auto& row : rows) {
        std::vector<Cell>& these = cells.emplace_back();
        for (std::size_t i : at)
            if (i < row.size()) these.push_back(row[i]);
    }
    const std::vector<double> shared = RowWidths(box, inRow, cells);
    std::vector<double> widths(columns.size(), 0.0);
    for (std::size_t k = 0; k < at.size(); ++k) widths[at[k]] = shared[k];
    return widths;
}

std::vector<Column> Narrowed(const TableBox& box, const std::vector<Column>& columns,
                             const std::vector<std::vector<Cell>>& rows) {
    if (box.lines <= 1 || AnyBelow(columns)) return columns;
    const Needs n = NeedsOf(box, columns, rows, true);
    if (n.flexible <= n.room || n.needed <= n.room) return columns;
    std::vector<Column> narrowed = columns;
    for (Column& c : narrowed) c.below = c.lesser;
    return narrowed;
}

RowText LaidOutRow(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths,
                   const std::vector<Cell>& row) {
    CellLines lines = RowLines(box, columns, widths, row);
    return {std::move(lines.cells), std::move(lines.below)};
}

double HeadRowHeight(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths) {
    if (box.lines <= 1) return box.m.row();
    return Height(box.m, HeadLines(box, columns, widths).lines, box.m.small());
}

double RowHeight(const TableBox& box, const std::vector<Column>& columns, const std::vector<double>& widths,
                 const std::vector<Cell>& row) {
    if (box.lines <= 1 && !AnyBelow(columns)) return box.m.row();
    const CellLines lines = RowLines(box, columns, widths, row);
    return Height(box.m, lines.lines, box.m.cell()) + static_cast<double>(lines.below.size()) * LineGap(box.m.cell());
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
    const double height =
        Height(m, lines.lines, m.cell()) + static_cast<double>(lines.below.size()) * LineGap(m.cell());
    if (index % 2 == 1) c.Fill(Path::Rectangle(box.x, y, box.width, height), kStripe);
    c.Fill(Path::Rectangle(box.x, y + height - m.s, box.width, m.s), kLine);
    double x = box.x;
    for (std::size_t i = 0; i < lines.cells.size(); x += widths[i], ++i) {
        if (columns[i].below) continue;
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
    }
    // What goes below the row, on the lines after its tallest cell's.
    double base = y + m.row() * 0.5 + m.cell() * 0.36 + static_cast<double>(lines.lines) * LineGap(m.cell());
    for (const std::string& text : lines.below) {
        c.Text(text, {box.x + m.pad(), base}, TextStyle{m.cell(), Weight::Regular, kMuted, Anchor::Start});
        base += LineGap(m.cell());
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
