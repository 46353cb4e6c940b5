#include "report/pictures/history_charts.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "drawing/font.hpp"
#include "platform/utf8.hpp"
#include "report/pictures/picture_table.hpp"
#include "report/roster.hpp"
#include "report/scenario_names.hpp"
#include "report/unit_columns.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

using drawing::Anchor;
using drawing::Canvas;
using drawing::Color;
using drawing::Path;
using drawing::Point;
using drawing::TextStyle;
using drawing::Weight;
using picture::Block;
using picture::Cell;
using picture::Column;
using picture::Metrics;

constexpr Color kArmy = picture::kBlue;
// The categories' colours, in the order of kCategories: AD, AT, ATY, INF,
// REC, TK, FTR, TB.
constexpr Color kCategoryColors[8] = {picture::kBlue,   picture::kAccent, picture::kGold, picture::kGreen,
                                      picture::kPurple, picture::kRed,    picture::kTeal, picture::kGrey};

std::string Number(std::int64_t n) { return std::to_string(n); }

// "3. France 1940": the scenario's place in the campaign played and its name, on one
// line and cut at kChartTitleLength characters.
std::string ScenarioLabel(const History& h, std::size_t p) {
    return NumberedName(h.scenarios[p].place, drawing::CutText(OneLineText(h.scenarios[p].title), kChartTitleLength));
}

struct Series {
    std::string name;
    Color color;
    std::vector<std::int64_t> values;  // one per scenario
};

// What a chart draws, and the table it draws it from.
struct ChartData {
    // Grouped: the series' bars side by side in each slot, from 0 either way.
    enum class Kind { Lines, Bars, Stacked, Grouped };
    Kind kind = Kind::Lines;
    std::vector<Series> series;
    std::vector<std::string> labels;  // under each slot: the scenario's number, a group's name
    std::vector<std::string> titles;  // under the labels where there is room (the scenarios'); may be none
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;

    std::size_t slots() const { return labels.size(); }
};

ChartData DataOf(const History& h, HistoryChart chart) {
    ChartData d;
    const std::size_t n = h.scenarios.size();
    for (std::size_t p = 0; p < n; ++p) {
        d.labels.push_back(Number(static_cast<std::int64_t>(h.scenarios[p].place)));
        d.titles.push_back(drawing::CutText(OneLineText(h.scenarios[p].title), kChartTitleLength));
    }
    const auto each = [&](const std::function<std::int64_t(const HistoryScenario&)>& value) {
        std::vector<std::int64_t> values;
        for (const HistoryScenario& s : h.scenarios) values.push_back(value(s));
        return values;
    };
    switch (chart) {
        case HistoryChart::PrestigeAndArmy:
            d.kind = ChartData::Kind::Lines;
            d.series = {{Tr("Prestige"), picture::kAccent, each([](const HistoryScenario& s) { return s.prestige; })},
                        {Tr("Army value"), kArmy, each([](const HistoryScenario& s) { return s.armyValue; })}};
            d.columns = {{Tr("Scenario"), false}, {Tr("Outcome"), false}, {Tr("Prestige"), true}, {Tr("Army value"), true}};
            for (std::size_t p = 0; p < n; ++p) {
                const HistoryScenario& s = h.scenarios[p];
                d.rows.push_back({{ScenarioLabel(h, p), ""},
                                  {s.outcome ? std::string(*s.outcome) : p + 1 == n ? Tr("current") : std::string(), ""},
                                  {Number(s.prestige), ""},
                                  {Number(s.armyValue), ""}});
            }
            break;
        case HistoryChart::CoreUnits:
            d.kind = ChartData::Kind::Bars;
            d.series = {{Tr("Core units"), kArmy, each([](const HistoryScenario& s) {
                             return static_cast<std::int64_t>(s.coreUnits);
                         })}};
            d.columns = {{Tr("Scenario"), false}, {Tr("Core units"), true}};
            for (std::size_t p = 0; p < n; ++p)
                d.rows.push_back({{ScenarioLabel(h, p), ""},
                                  {Number(static_cast<std::int64_t>(h.scenarios[p].coreUnits)), ""}});
            break;
        case HistoryChart::Kills:
        case HistoryChart::Losses: {
            const bool kills = chart == HistoryChart::Kills;
            d.kind = ChartData::Kind::Stacked;
            for (std::size_t c = 0; c < kCategories.size(); ++c)
                d.series.push_back({std::string(kCategories[c]), kCategoryColors[c], each([&](const HistoryScenario& s) {
                                        return std::int64_t{(kills ? s.kills : s.losses)[c]};
                                    })});
            d.columns = {{Tr("Scenario"), false}};
            for (std::string_view c : kCategories) d.columns.push_back({std::string(c), true});
            d.columns.push_back({Tr("Total"), true});
            for (std::size_t p = 0; p < n; ++p) {
                std::vector<Cell> row = {{ScenarioLabel(h, p), ""}};
                std::int64_t total = 0;
                for (std::int32_t v : kills ? h.scenarios[p].kills : h.scenarios[p].losses) {
                    row.push_back({Number(v), ""});
                    total += v;
                }
                row.push_back({Number(total), ""});
                d.rows.push_back(std::move(row));
            }
            break;
        }
    }
    return d;
}

// "Then: Barbarossa 1941, turn 12", from its words ("Then: {title}, turn {turn}").
std::string StandingName(const std::string& words, const Standing& s) {
    return Fill(words, {{"title", drawing::CutText(OneLineText(s.scenarioTitle), kChartTitleLength)},
                        {"turn", Number(s.turn)}});
}

ChartData DataOf(const Comparison& c, ChangesChart chart) {
    ChartData d;
    d.kind = ChartData::Kind::Grouped;
    switch (chart) {
        case ChangesChart::PrestigeAndArmy:
            d.labels = {Tr("Prestige"), Tr("Army value")};
            d.series = {{StandingName(Tr("Then: {title}, turn {turn}"), c.before), picture::kMuted,
                         {c.before.prestige, c.before.armyValue}},
                        {StandingName(Tr("Now: {title}, turn {turn}"), c.after), kArmy,
                         {c.after.prestige, c.after.armyValue}}};
            break;
        case ChangesChart::Units:
            d.kind = ChartData::Kind::Bars;
            d.labels = {Tr("Joined"), Tr("Gone"), Tr("Changed")};
            d.series = {{Tr("Units"), kArmy,
                         {static_cast<std::int64_t>(c.joined.size()), static_cast<std::int64_t>(c.gone.size()),
                          static_cast<std::int64_t>(c.changed.size())}}};
            break;
        case ChangesChart::KillsAndLosses: {
            Series killed{Tr("Killed since"), kArmy, {}}, lost{Tr("Lost since"), picture::kAccent, {}};
            for (std::size_t k = 0; k < kCategories.size(); ++k) {
                d.labels.emplace_back(kCategories[k]);
                killed.values.push_back(c.killedSince[k]);
                lost.values.push_back(c.lostSince[k]);
            }
            d.series = {std::move(killed), std::move(lost)};
            break;
        }
    }
    return d;
}

// Where a chart is drawn: from x, `width` pixels wide, at the scale of m.
struct Frame {
    Metrics m;
    double x = 0, width = 0;
};

// The value axis: from lo to hi in steps, 0 among them, about five steps.
struct Axis {
    std::int64_t lo = 0, hi = 1, step = 1;
};

Axis AxisOf(std::int64_t least, std::int64_t most) {
    least = std::min<std::int64_t>(least, 0);
    most = std::max<std::int64_t>(most, 0);
    const std::int64_t range = most - least;
    Axis a;
    // 1, 2, 5, 10, 20, 50, ...: the first that five steps span the range with.
    bool found = false;
    for (std::int64_t power = 1; !found && power <= range; power *= 10)
        for (std::int64_t m : {1, 2, 5})
            if (!found && m * power * 5 >= range) {
                a.step = m * power;
                found = true;
            }
    a.lo = least < 0 ? -((-least + a.step - 1) / a.step) * a.step : 0;
    a.hi = ((most + a.step - 1) / a.step) * a.step;
    if (a.hi == a.lo) a.hi = a.lo + a.step;
    return a;
}

// The legend's entries laid out in lines within the frame, each name cut
// to the frame's width.
struct LegendEntry {
    const Series* series;
    std::string name;
    double x;
    std::size_t line;
};

std::vector<LegendEntry> LegendOf(const Frame& f, const ChartData& d) {
    std::vector<LegendEntry> entries;
    if (d.series.size() < 2) return entries;  // one series: the chart's title names it
    const Metrics& m = f.m;
    const double swatch = 15 * m.s;  // the colour's square and the space after it
    double x = f.x;
    std::size_t line = 0;
    for (const Series& s : d.series) {
        std::string name = drawing::FitText(s.name, f.width - swatch, m.small(), Weight::Regular);
        const double w = swatch + drawing::TextWidth(name, m.small(), Weight::Regular);
        if (x > f.x && x + w > f.x + f.width) {
            x = f.x;
            ++line;
        }
        entries.push_back({&s, std::move(name), x, line});
        x += w + 16 * m.s;
    }
    return entries;
}

double LegendHeight(const Frame& f, const ChartData& d) {
    const std::vector<LegendEntry> entries = LegendOf(f, d);
    return entries.empty() ? 0 : static_cast<double>(entries.back().line + 1) * 18 * f.m.s + 4 * f.m.s;
}

constexpr double kPlotHeight = 180;  // of a chart 800 pixels wide
constexpr double kPlotTop = 14;      // room for the top label and the values over the bars

// Slots of the scenarios along the plot, and which are labelled.
struct Slots {
    double left = 0, width = 0, slot = 0;
    std::size_t every = 1;  // label every nth scenario
    bool titles = false;    // the titles under the numbers
};

Slots SlotsOf(const Frame& f, const ChartData& d, const Axis& axis) {
    const Metrics& m = f.m;
    double labels = 0;
    for (std::int64_t t = axis.lo; t <= axis.hi; t += axis.step)
        labels = std::max(labels, drawing::TextWidth(Number(t), m.small(), Weight::Regular));
    Slots s;
    s.left = f.x + labels + 6 * m.s;
    s.width = std::max(f.x + f.width - s.left, 1.0);
    const std::size_t n = std::max<std::size_t>(d.slots(), 1);
    s.slot = s.width / static_cast<double>(n);
    double label = 0;
    for (const std::string& l : d.labels) label = std::max(label, drawing::TextWidth(l, m.small(), Weight::Bold));
    s.every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((label + 6 * m.s) / s.slot)));
    s.titles = !d.titles.empty() && s.every == 1 && s.slot >= 50 * m.s;
    return s;
}

Axis AxisOf(const ChartData& d) {
    std::int64_t least = 0, most = 0;
    const std::size_t n = d.slots();
    for (std::size_t i = 0; i < n; ++i) {
        if (d.kind == ChartData::Kind::Stacked) {
            std::int64_t total = 0;
            for (const Series& s : d.series) total += std::max<std::int64_t>(s.values[i], 0);
            most = std::max(most, total);
            continue;
        }
        for (const Series& s : d.series) {
            least = std::min(least, s.values[i]);
            most = std::max(most, s.values[i]);
        }
    }
    if (d.kind == ChartData::Kind::Bars || d.kind == ChartData::Kind::Stacked) least = 0;  // they grow from 0
    return AxisOf(least, most);
}

double LabelsHeight(const Frame& f, const Slots& s) { return (s.titles ? 34 : 20) * f.m.s; }

double ChartHeight(const Frame& f, const ChartData& d) {
    const Axis axis = AxisOf(d);
    return LegendHeight(f, d) + (kPlotTop + kPlotHeight) * f.m.s + LabelsHeight(f, SlotsOf(f, d, axis));
}

void DrawChart(Canvas& c, const Frame& f, double y, const ChartData& d) {
    const Metrics& m = f.m;
    for (const LegendEntry& e : LegendOf(f, d)) {
        const double top = y + static_cast<double>(e.line) * 18 * m.s;
        c.Fill(Path::RoundedRectangle(e.x, top + 3 * m.s, 10 * m.s, 10 * m.s, 2 * m.s), e.series->color);
        c.Text(e.name, {e.x + 15 * m.s, top + 12 * m.s},
               TextStyle{m.small(), Weight::Regular, picture::kInk, Anchor::Start});
    }
    const Axis axis = AxisOf(d);
    const Slots slots = SlotsOf(f, d, axis);
    const double top = y + LegendHeight(f, d) + kPlotTop * m.s;
    const double height = kPlotHeight * m.s, bottom = top + height;
    const auto yOf = [&](std::int64_t v) {
        return bottom - static_cast<double>(v - axis.lo) / static_cast<double>(axis.hi - axis.lo) * height;
    };
    const auto xOf = [&](std::size_t i) { return slots.left + (static_cast<double>(i) + 0.5) * slots.slot; };
    // A bar's figure over it, where it fits; over the 0 line for one that
    // hangs below it, as under it could meet the labels.
    const auto figure = [&](std::int64_t v, double x, double room) {
        const std::string text = Number(v);
        if (drawing::TextWidth(text, m.small(), Weight::Bold) > room) return;
        const double at = yOf(std::max<std::int64_t>(v, 0)) - 4 * m.s;
        c.Text(text, {x, at}, TextStyle{m.small(), Weight::Bold, picture::kInk, Anchor::Middle});
    };

    for (std::int64_t t = axis.lo; t <= axis.hi; t += axis.step) {
        const double at = yOf(t);
        c.Fill(Path::Rectangle(slots.left, at - 0.5 * m.s, slots.width, m.s), t == 0 ? picture::kMuted : picture::kLine);
        c.Text(Number(t), {slots.left - 6 * m.s, at + m.small() * 0.36},
               TextStyle{m.small(), Weight::Regular, picture::kMuted, Anchor::End});
    }

    const std::size_t n = d.slots();
    const double bar = slots.slot >= 3 * m.s ? std::min(slots.slot * 0.62, 44 * m.s) : slots.slot * 0.9;
    switch (d.kind) {
        case ChartData::Kind::Lines:
            for (const Series& s : d.series) {
                Path line;
                for (std::size_t i = 0; i < n; ++i) {
                    const Point p{xOf(i), yOf(s.values[i])};
                    if (i == 0) line.MoveTo(p);
                    else line.LineTo(p);
                }
                if (n > 1) c.StrokePath(line, {2 * m.s, s.color, drawing::LineCap::Round, {}});
                // Points where there is room for them, and always a single one.
                if (slots.slot < 8 * m.s && n > 1) continue;
                const double r = 3.5 * m.s;
                for (std::size_t i = 0; i < n; ++i) {
                    const Point p{xOf(i), yOf(s.values[i])};
                    c.Fill(Path::RoundedRectangle(p.x - r, p.y - r, 2 * r, 2 * r, r), s.color);
                    c.Fill(Path::RoundedRectangle(p.x - r / 2, p.y - r / 2, r, r, r / 2), picture::kPaper);
                }
            }
            break;
        case ChartData::Kind::Bars:
        case ChartData::Kind::Stacked:
            for (std::size_t i = 0; i < n; ++i) {
                std::int64_t total = 0;
                for (const Series& s : d.series) {
                    const std::int64_t v = std::max<std::int64_t>(s.values[i], 0);
                    if (v > 0)
                        c.Fill(Path::Rectangle(xOf(i) - bar / 2, yOf(total + v), bar, yOf(total) - yOf(total + v)),
                               s.color);
                    total += v;
                }
                figure(total, xOf(i), slots.slot - 2 * m.s);
            }
            break;
        case ChartData::Kind::Grouped: {
            const double k = static_cast<double>(std::max<std::size_t>(d.series.size(), 1));
            const double each = std::min(slots.slot * 0.8 / k, 40 * m.s);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < d.series.size(); ++j) {
                    const std::int64_t v = d.series[j].values[i];
                    const double x = xOf(i) + (static_cast<double>(j) - k / 2) * each;
                    const double from = yOf(0), to = yOf(v);
                    if (v != 0)
                        c.Fill(Path::Rectangle(x + 0.5 * m.s, std::min(from, to), each - m.s, std::abs(to - from)),
                               d.series[j].color);
                    figure(v, x + each / 2, each + 2 * m.s);
                }
            break;
        }
    }

    // The slots' labels under the plot, and the titles where there is room.
    for (std::size_t i = 0; i < n; i += slots.every) {
        c.Text(drawing::FitText(d.labels[i], slots.slot * static_cast<double>(slots.every) - 4 * m.s, m.small(),
                                Weight::Bold),
               {xOf(i), bottom + 14 * m.s}, TextStyle{m.small(), Weight::Bold, picture::kInk, Anchor::Middle});
        if (!slots.titles) continue;
        c.Text(drawing::FitText(d.titles[i], slots.slot - 6 * m.s, 10 * m.s, Weight::Regular), {xOf(i), bottom + 27 * m.s},
               TextStyle{10 * m.s, Weight::Regular, picture::kMuted, Anchor::Middle});
    }
}

// --- The picture ----------------------------------------------------------------

// The words of `text` in lines no wider than `width` (a word wider than
// that alone on its line, cut).
std::vector<std::string> Wrap(const std::string& text, double width, double size) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : Concat({line, " ", word});
        if (!line.empty() && drawing::TextWidth(longer, size, Weight::Regular) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    for (std::string& l : lines) l = drawing::FitText(l, width, size, Weight::Regular);
    return lines;
}

class Picture {
public:
    Picture(const History& h, int width) : h_(h), width_(width) {
        m_.s = std::max(1.0, width / 800.0);
        frame_ = {m_, m_.margin(), width - 2 * m_.margin()};
    }

    std::vector<std::uint8_t> Draw(drawing::Backend backend) {
        std::vector<Block> blocks = Head();
        struct Table {
            ChartData data;
            std::vector<double> widths;
        };
        std::vector<Table> tables;
        for (HistoryChart chart : kHistoryCharts) {
            Table t{DataOf(h_, chart), {}};
            t.widths = picture::ColumnWidths(Box(), t.data.columns, t.data.rows);
            tables.push_back(std::move(t));
        }
        // Everything but the tables' rows: the heading, and each chart with
        // its title, the table's head and the gap after it.
        double fixed = m_.margin();  // below the last table
        for (const Block& b : blocks) fixed += b.height;
        for (const Table& t : tables) fixed += HeadingHeight() + ChartPart(t.data).height + m_.row() + Gap();
        // The rows each table shows: all, or as many as fit of the room left.
        const std::size_t n = h_.scenarios.size();
        const double perRow = static_cast<double>(tables.size()) * m_.row();
        std::size_t shown = n;
        if (fixed + static_cast<double>(n) * perRow > drawing::kMaxPictureSide) {
            const double room = drawing::kMaxPictureSide - fixed - static_cast<double>(tables.size()) * NoteHeight();
            shown = std::min(n, static_cast<std::size_t>(std::max(0.0, std::floor(room / perRow))));
        }
        for (std::size_t k = 0; k < tables.size(); ++k) {
            const HistoryChart chart = kHistoryCharts[k];
            blocks.push_back(HeadingBlock(Tr(ChartTitle(chart))));
            blocks.push_back(ChartPart(tables[k].data));
            const auto columns = tables[k].data.columns;
            const auto widths = tables[k].widths;
            blocks.push_back({m_.row(), [this, columns, widths](Canvas& c, double y) {
                                  picture::DrawHeadRow(c, Box(), y, columns, widths);
                              }});
            for (std::size_t r = 0; r < shown; ++r) {
                const std::vector<Cell> row = tables[k].data.rows[r];
                blocks.push_back({m_.row(), [this, columns, widths, row, r](Canvas& c, double y) {
                                      picture::DrawRow(c, Box(), y, columns, widths, row, r);
                                  }});
            }
            if (shown < n) blocks.push_back(NoteBlock(n - shown));
            blocks.push_back({Gap(), [](Canvas&, double) {}});
        }
        blocks.push_back({m_.margin(), [](Canvas&, double) {}});

        return picture::DrawBlocks(backend, width_, blocks);
    }

private:
    picture::TableBox Box() const { return {m_, frame_.x, frame_.width}; }
    double Gap() const { return 12 * m_.s; }
    double NoteHeight() const { return m_.row() * 1.5; }

    std::vector<Block> Head() const {
        std::vector<Block> blocks;
        blocks.push_back({m_.margin() * 0.6, [](Canvas&, double) {}});
        const std::string title = drawing::CutText(OneLineText(h_.campaign), kChartHeadingLength);
        blocks.push_back({m_.title() * 2.4, [this, title, kicker = Tr("CAMPAIGN HISTORY")](Canvas& c, double y) {
                              c.Text(kicker, {m_.margin(), y + m_.small() * 1.3},
                                     TextStyle{m_.small(), Weight::Bold, picture::kMuted, Anchor::Start});
                              c.Text(drawing::FitText(title, frame_.width, m_.title(), Weight::Bold),
                                     {m_.margin(), y + m_.title() * 1.9},
                                     TextStyle{m_.title(), Weight::Bold, picture::kInk, Anchor::Start});
                          }});
        const Words tr;
        const std::string note = h_.points == 1 ? Tr(kOneSaveNote)
                                                : Concat({tr.Count("{count} scenario", "{count} scenarios", h_.scenarios.size()),
                                                          ", ", tr.Count("{count} save", "{count} saves", h_.points)});
        for (const std::string& line : Wrap(note, frame_.width, m_.body()))
            blocks.push_back({m_.row(), [this, line](Canvas& c, double y) {
                                  c.Text(line, {m_.margin(), y + m_.row() * 0.7},
                                         TextStyle{m_.body(), Weight::Regular, picture::kMuted, Anchor::Start});
                              }});
        return blocks;
    }

    double HeadingHeight() const { return m_.heading() * 2.6; }

    Block HeadingBlock(const std::string& text) const {
        return {HeadingHeight(), [this, text](Canvas& c, double y) {
                    const double base = y + m_.heading() * 1.9;
                    c.Text(drawing::FitText(text, frame_.width, m_.heading(), Weight::Bold), {m_.margin(), base},
                           TextStyle{m_.heading(), Weight::Bold, picture::kInk, Anchor::Start});
                    c.Fill(Path::Rectangle(m_.margin(), base + m_.heading() * 0.35, frame_.width, 2 * m_.s),
                           picture::kAccent);
                }};
    }

    Block ChartPart(const ChartData& data) const {
        return {ChartHeight(frame_, data) + 8 * m_.s,
                [this, data](Canvas& c, double y) { DrawChart(c, frame_, y + 8 * m_.s, data); }};
    }

    Block NoteBlock(std::size_t left) const {
        const std::string text = Fill(
            Words().Count("{count} more scenario left out: the picture stops at {side} pixels; the text formats list "
                          "them all.",
                          "{count} more scenarios left out: the picture stops at {side} pixels; the text formats list "
                          "them all.",
                          left),
            {{"side", Number(drawing::kMaxPictureSide)}});
        return {NoteHeight(), [this, text](Canvas& c, double y) {
                    c.Fill(Path::RoundedRectangle(m_.margin(), y + 4 * m_.s, frame_.width, NoteHeight() - 8 * m_.s,
                                                  4 * m_.s),
                           picture::kBox);
                    c.Text(drawing::FitText(text, frame_.width - 2 * m_.pad(), m_.small(), Weight::Bold),
                           {m_.margin() + m_.pad(), y + NoteHeight() / 2 + m_.small() * 0.36},
                           TextStyle{m_.small(), Weight::Bold, picture::kAccent, Anchor::Start});
                }};
    }

    const History& h_;
    int width_;
    Metrics m_;
    Frame frame_;
};

}  // namespace

std::string_view ChartTitle(HistoryChart chart) {
    switch (chart) {
        case HistoryChart::PrestigeAndArmy: return TrMark("Prestige and army value");
        case HistoryChart::CoreUnits: return TrMark("Core units");
        case HistoryChart::Kills: return TrMark("Kills by category");
        case HistoryChart::Losses: break;
    }
    return TrMark("Losses by category");
}

std::vector<std::uint8_t> DrawHistoryPicture(const History& history, drawing::Backend backend, int width) {
    return Picture(history, std::clamp(width, kMinPictureWidth, kMaxPictureWidth)).Draw(backend);
}

namespace {

std::vector<std::uint8_t> DrawAlone(const ChartData& data, drawing::Backend backend, int width) {
    width = std::clamp(width, kMinPictureWidth, kMaxPictureWidth);
    Frame f;
    f.m.s = std::max(1.0, width / 800.0);
    f.x = 12 * f.m.s;
    f.width = width - 2 * f.x;
    const double height = ChartHeight(f, data) + 2 * f.x;
    return drawing::DrawPicture(backend, width, static_cast<int>(std::ceil(height)), picture::kPaper,
                                [&](Canvas& canvas) { DrawChart(canvas, f, f.x, data); });
}

}  // namespace

std::vector<std::uint8_t> DrawHistoryChart(const History& history, HistoryChart chart, drawing::Backend backend,
                                           int width) {
    return DrawAlone(DataOf(history, chart), backend, width);
}

std::string_view ChartTitle(ChangesChart chart) {
    switch (chart) {
        case ChangesChart::PrestigeAndArmy: return TrMark("Prestige and army value, then and now");
        case ChangesChart::Units: return TrMark("Units joined, gone and changed");
        case ChangesChart::KillsAndLosses: break;
    }
    return TrMark("Kills and losses since, by category");
}

std::vector<std::uint8_t> DrawChangesChart(const Comparison& changes, ChangesChart chart, drawing::Backend backend,
                                           int width) {
    return DrawAlone(DataOf(changes, chart), backend, width);
}

}  // namespace rostermark
