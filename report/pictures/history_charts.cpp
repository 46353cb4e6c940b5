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

// The charts of the changes: the card's blue.
constexpr Color kArmy = picture::kBlue;

// The history's colours: eight that stay apart for readers who tell red
// from green or blue from yellow poorly or not at all (the Okabe-Ito set),
// its black a mid grey that shows on a dark page too.
constexpr Color kOrange = drawing::Rgb(0xe69f00);
constexpr Color kSkyBlue = drawing::Rgb(0x56b4e9);
constexpr Color kBluishGreen = drawing::Rgb(0x009e73);
constexpr Color kYellow = drawing::Rgb(0xf0e442);
constexpr Color kDeepBlue = drawing::Rgb(0x0072b2);
constexpr Color kVermilion = drawing::Rgb(0xd55e00);
constexpr Color kReddishPurple = drawing::Rgb(0xcc79a7);
constexpr Color kNeutral = drawing::Rgb(0x6f6f6f);
// The categories' colours, in the order of kCategories: AD, AT, ATY, INF,
// REC, TK, FTR, TB; light and dark by turns, so that stacked neighbours part.
constexpr Color kCategoryColors[8] = {kOrange, kSkyBlue,   kBluishGreen,   kDeepBlue,
                                      kYellow, kVermilion, kReddishPurple, kNeutral};
constexpr Color kPrestigeLine = kVermilion;
constexpr Color kArmyLine = kDeepBlue;
constexpr Color kServing = kDeepBlue;
constexpr Color kGone = kNeutral;

// An outcome's colour: brilliant victory, victory, tactical victory, loss.
Color OutcomeColor(std::string_view outcome) {
    if (outcome == "BV") return kBluishGreen;
    if (outcome == "V") return kSkyBlue;
    if (outcome == "TV") return kOrange;
    if (outcome == "L") return kVermilion;
    return picture::kBox;
}

// Black, which the SVG leaves to its default: figures on the series'
// colours, which stay the same on a dark page.
constexpr Color kOnColor{};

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
    // Outcomes: a box per slot with its mark, in its colour. Ranking: a row
    // per label, its bar in the colour of the series that holds its value,
    // the longest at the top.
    enum class Kind { Lines, Bars, Stacked, Grouped, Outcomes, Ranking };
    Kind kind = Kind::Lines;
    std::vector<Series> series;
    std::vector<std::string> labels;  // under each slot: the scenario's number, a group's name; a ranking's rows
    std::vector<std::string> titles;  // under the labels where there is room (the scenarios'); may be none
    std::vector<std::string> marks;   // Outcomes: in each box
    std::vector<Color> fills;         // Outcomes: each box's colour
    std::string none;                 // Ranking: said where it has no row
    std::vector<Column> columns;
    std::vector<std::vector<Cell>> rows;

    std::size_t slots() const { return labels.size(); }
};

// The ten units with most kills, most first; serving and gone apart.
void AcesOf(const History& h, bool ownNames, ChartData& d) {
    d.kind = ChartData::Kind::Ranking;
    d.titles.clear();
    d.labels.clear();
    d.none = Tr("No unit has a kill yet.");
    Series serving{Tr("serving"), kServing, {}}, gone{Tr("gone"), kGone, {}};
    for (const HistoryUnit* u : h.Aces()) {
        d.labels.push_back(OneLineText(ownNames && u->name ? *u->name : u->last().equipment));
        const std::int64_t kills = u->last().kills;
        serving.values.push_back(u->goneIn ? 0 : kills);
        gone.values.push_back(u->goneIn ? kills : 0);
    }
    // A legend only where both kinds are among them.
    const auto any = [](const Series& s) { return std::ranges::any_of(s.values, [](std::int64_t v) { return v > 0; }); };
    if (any(serving)) d.series.push_back(std::move(serving));
    if (any(gone)) d.series.push_back(std::move(gone));
}

ChartData DataOf(const History& h, HistoryChart chart, bool ownNames = false) {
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
    // The scenario's outcome, "current" for the last one without one.
    const auto outcome = [&](std::size_t p) {
        const HistoryScenario& s = h.scenarios[p];
        return s.outcome ? std::string(*s.outcome) : p + 1 == n ? Tr("current") : std::string();
    };
    switch (chart) {
        case HistoryChart::Outcomes:
            // The table of the course of the campaign: the outcomes and the
            // figures at each scenario's end.
            d.kind = ChartData::Kind::Outcomes;
            for (std::size_t p = 0; p < n; ++p) {
                d.marks.push_back(outcome(p));
                d.fills.push_back(OutcomeColor(h.scenarios[p].outcome.value_or("")));
            }
            d.columns = {{Tr("Scenario"), false}, {Tr("Outcome"), false}, {Tr("Prestige"), true},
                         {Tr("Army value"), true}, {Tr("Core units"), true}};
            for (std::size_t p = 0; p < n; ++p) {
                const HistoryScenario& s = h.scenarios[p];
                d.rows.push_back({{ScenarioLabel(h, p), ""},
                                  {outcome(p), ""},
                                  {Number(s.prestige), ""},
                                  {Number(s.armyValue), ""},
                                  {Number(static_cast<std::int64_t>(s.coreUnits)), ""}});
            }
            break;
        case HistoryChart::PrestigeAndArmy:
            d.kind = ChartData::Kind::Lines;
            d.series = {{Tr("Prestige"), kPrestigeLine, each([](const HistoryScenario& s) { return s.prestige; })},
                        {Tr("Army value"), kArmyLine, each([](const HistoryScenario& s) { return s.armyValue; })}};
            break;
        case HistoryChart::Aces:
            AcesOf(h, ownNames, d);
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

// Where a chart is drawn: from x, `width` pixels wide, at the scale of m;
// with `key`, a key of the numbered titles follows it where they do not fit
// under the slots.
struct Frame {
    Metrics m;
    double x = 0, width = 0;
    bool key = false;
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

void DrawLegend(Canvas& c, const Frame& f, double y, const ChartData& d) {
    const Metrics& m = f.m;
    for (const LegendEntry& e : LegendOf(f, d)) {
        const double top = y + static_cast<double>(e.line) * 18 * m.s;
        c.Fill(Path::RoundedRectangle(e.x, top + 3 * m.s, 10 * m.s, 10 * m.s, 2 * m.s), e.series->color);
        c.Text(e.name, {e.x + 15 * m.s, top + 12 * m.s},
               TextStyle{m.small(), Weight::Regular, picture::kInk, Anchor::Start});
    }
}

// Sizes of a chart 800 pixels wide.
constexpr double kPlotHeight = 180;
constexpr double kPlotTop = 14;      // room for the top label and the values over the bars
constexpr double kTitleSize = 11;    // the scenarios' titles under their numbers
constexpr double kTitleLine = 13;    // a title's second line under its first
constexpr double kOutcomeBox = 26;   // the height of an outcome's box
constexpr double kRankingRow = 22;   // a row of a ranking
constexpr double kKeyLine = 16;      // a line of the key

// Slots of the scenarios along the plot, and which are labelled.
struct Slots {
    double left = 0, width = 0, slot = 0;
    std::size_t every = 1;  // label every nth scenario
    bool titles = false;    // the titles under the numbers
};

// Whether every word of every title is at most `room` wide: a title is
// never cut in a word then, only after its second line.
bool WordsFit(const std::vector<std::string>& titles, double room, double size) {
    for (const std::string& title : titles)
        for (std::size_t at = 0; at < title.size();) {
            std::size_t end = title.find(' ', at);
            if (end == std::string::npos) end = title.size();
            if (drawing::TextWidth(std::string_view(title).substr(at, end - at), size, Weight::Regular) > room)
                return false;
            at = end + 1;
        }
    return true;
}

Slots SlotsOf(const Frame& f, const ChartData& d, const Axis& axis) {
    const Metrics& m = f.m;
    Slots s;
    if (d.kind == ChartData::Kind::Outcomes) {
        s.left = f.x;  // no value axis
    } else {
        double labels = 0;
        for (std::int64_t t = axis.lo; t <= axis.hi; t += axis.step)
            labels = std::max(labels, drawing::TextWidth(Number(t), m.small(), Weight::Regular));
        s.left = f.x + labels + 6 * m.s;
    }
    s.width = std::max(f.x + f.width - s.left, 1.0);
    const std::size_t n = std::max<std::size_t>(d.slots(), 1);
    s.slot = s.width / static_cast<double>(n);
    double label = 0;
    for (const std::string& l : d.labels) label = std::max(label, drawing::TextWidth(l, m.small(), Weight::Bold));
    s.every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((label + 6 * m.s) / s.slot)));
    s.titles = !d.titles.empty() && s.every == 1 && s.slot >= 50 * m.s &&
               WordsFit(d.titles, s.slot - 6 * m.s, kTitleSize * m.s);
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

// A title under its slot in at most two lines `width` wide, the second cut
// where the title goes on.
std::vector<std::string> TitleLines(const std::string& title, double width, double size) {
    std::vector<std::string> lines = Wrap(title, width, size);
    if (lines.size() > 2) {
        std::string rest = title.substr(std::min(title.size(), lines[0].size() + 1));
        lines = {lines[0], drawing::FitText(rest, width, size, Weight::Regular)};
    }
    return lines;
}

// The lines of the titles under the slots: none where they are not shown.
std::vector<std::vector<std::string>> TitlesOf(const Frame& f, const ChartData& d, const Slots& s) {
    std::vector<std::vector<std::string>> titles;
    if (!s.titles) return titles;
    for (const std::string& t : d.titles) titles.push_back(TitleLines(t, s.slot - 6 * f.m.s, kTitleSize * f.m.s));
    return titles;
}

double LabelsHeight(const Frame& f, const std::vector<std::vector<std::string>>& titles) {
    std::size_t lines = 0;
    for (const auto& t : titles) lines = std::max(lines, t.size());
    return (lines == 0 ? 20 : 34 + static_cast<double>(lines - 1) * kTitleLine) * f.m.s;
}

// The key under a chart: its entries ("3. France 1940") in columns, down
// then across.
struct Key {
    std::vector<std::string> entries;
    double column = 0;  // a column's width with the gap after it
    std::size_t rows = 0;
};

Key KeyOf(const Frame& f, const ChartData& d, const Slots& s) {
    Key k;
    if (!f.key || s.titles || d.titles.empty() || d.titles.size() > kChartKeyScenarios) return k;
    const Metrics& m = f.m;
    const double gap = 16 * m.s;
    double widest = 0;
    for (std::size_t i = 0; i < d.titles.size(); ++i) {
        k.entries.push_back(Concat({d.labels[i], ". ", d.titles[i]}));
        widest = std::max(widest, drawing::TextWidth(k.entries.back(), m.small(), Weight::Regular));
    }
    k.column = std::min(widest, f.width) + gap;
    const std::size_t columns =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::floor((f.width + gap) / k.column)));
    k.rows = (k.entries.size() + columns - 1) / columns;
    return k;
}

double KeyHeight(const Frame& f, const Key& k) {
    return k.entries.empty() ? 0 : (static_cast<double>(k.rows) * kKeyLine + 6) * f.m.s;
}

double RankingHeight(const Frame& f, const ChartData& d) {
    return static_cast<double>(std::max<std::size_t>(d.labels.size(), 1)) * kRankingRow * f.m.s + 6 * f.m.s;
}

double ChartHeight(const Frame& f, const ChartData& d) {
    if (d.kind == ChartData::Kind::Ranking) return LegendHeight(f, d) + RankingHeight(f, d);
    const Axis axis = AxisOf(d);
    const Slots slots = SlotsOf(f, d, axis);
    const double plot = d.kind == ChartData::Kind::Outcomes ? kOutcomeBox + 8 : kPlotTop + kPlotHeight;
    return LegendHeight(f, d) + plot * f.m.s + LabelsHeight(f, TitlesOf(f, d, slots)) +
           KeyHeight(f, KeyOf(f, d, slots));
}

// A ranking: each row's label, its bar from the same start and its figure
// after it, the bars as long as their values are to the largest.
void DrawRanking(Canvas& c, const Frame& f, double y, const ChartData& d) {
    const Metrics& m = f.m;
    DrawLegend(c, f, y, d);
    const double top = y + LegendHeight(f, d);
    const TextStyle label{m.small(), Weight::Regular, picture::kInk, Anchor::Start};
    if (d.labels.empty()) {
        c.Text(drawing::FitText(d.none, f.width, m.small(), Weight::Regular), {f.x, top + 15 * m.s},
               TextStyle{m.small(), Weight::Regular, picture::kMuted, Anchor::Start});
        return;
    }
    const auto valueOf = [&](std::size_t i) {
        std::int64_t v = 0;
        for (const Series& s : d.series) v += std::max<std::int64_t>(s.values[i], 0);
        return v;
    };
    const double gap = 8 * m.s;
    double labels = 0, figures = 0;
    std::int64_t most = 0;
    for (std::size_t i = 0; i < d.labels.size(); ++i) {
        labels = std::max(labels, drawing::TextWidth(d.labels[i], m.small(), Weight::Regular));
        figures = std::max(figures, drawing::TextWidth(Number(valueOf(i)), m.small(), Weight::Bold));
        most = std::max(most, valueOf(i));
    }
    labels = std::min(labels, f.width * 0.4);
    const double left = f.x + labels + gap;
    const double room = std::max(f.x + f.width - left - gap / 2 - figures, 1.0);
    for (std::size_t i = 0; i < d.labels.size(); ++i) {
        const double row = top + static_cast<double>(i) * kRankingRow * m.s;
        const double base = row + 15 * m.s;
        c.Text(drawing::FitText(d.labels[i], labels, m.small(), Weight::Regular), {f.x, base}, label);
        const std::int64_t v = valueOf(i);
        const double length = most > 0 ? static_cast<double>(v) / static_cast<double>(most) * room : 0;
        Color color = picture::kMuted;
        for (const Series& s : d.series)
            if (s.values[i] > 0) color = s.color;
        if (length > 0) c.Fill(Path::Rectangle(left, row + 4 * m.s, length, 14 * m.s), color);
        c.Text(Number(v), {left + length + gap / 2, base}, TextStyle{m.small(), Weight::Bold, picture::kInk, Anchor::Start});
    }
}

void DrawChart(Canvas& c, const Frame& f, double y, const ChartData& d) {
    if (d.kind == ChartData::Kind::Ranking) {
        DrawRanking(c, f, y, d);
        return;
    }
    const Metrics& m = f.m;
    DrawLegend(c, f, y, d);
    const Axis axis = AxisOf(d);
    const Slots slots = SlotsOf(f, d, axis);
    const bool outcomes = d.kind == ChartData::Kind::Outcomes;
    const double top = y + LegendHeight(f, d) + (outcomes ? 4 : kPlotTop) * m.s;
    const double height = (outcomes ? kOutcomeBox + 4 : kPlotHeight) * m.s, bottom = top + height;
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

    if (!outcomes)
        for (std::int64_t t = axis.lo; t <= axis.hi; t += axis.step) {
            const double at = yOf(t);
            c.Fill(Path::Rectangle(slots.left, at - 0.5 * m.s, slots.width, m.s), t == 0 ? picture::kMuted : picture::kLine);
            c.Text(Number(t), {slots.left - 6 * m.s, at + m.small() * 0.36},
                   TextStyle{m.small(), Weight::Regular, picture::kMuted, Anchor::End});
        }

    const std::size_t n = d.slots();
    const double bar = slots.slot >= 3 * m.s ? std::min(slots.slot * 0.62, 44 * m.s) : slots.slot * 0.9;
    switch (d.kind) {
        case ChartData::Kind::Ranking: break;
        case ChartData::Kind::Outcomes: {
            // Each box as wide as its slot leaves room for, its mark in it
            // where it fits; the current scenario's box plain and outlined.
            const double box = slots.slot >= 8 * m.s ? std::min(slots.slot - 4 * m.s, 72 * m.s) : slots.slot * 0.9;
            const double boxHeight = kOutcomeBox * m.s;
            for (std::size_t i = 0; i < n; ++i) {
                const double x = xOf(i) - box / 2;
                const bool plain = d.fills[i] == picture::kBox;
                c.Fill(Path::RoundedRectangle(x, top, box, boxHeight, 3 * m.s), d.fills[i]);
                if (plain)
                    c.StrokePath(Path::RoundedRectangle(x, top, box, boxHeight, 3 * m.s),
                                 {m.s, picture::kLine, drawing::LineCap::Butt, {}});
                if (d.marks[i].empty() || drawing::TextWidth(d.marks[i], m.small(), Weight::Bold) > box - 4 * m.s)
                    continue;
                c.Text(d.marks[i], {xOf(i), top + boxHeight / 2 + m.small() * 0.36},
                       TextStyle{m.small(), Weight::Bold, plain ? picture::kInk : kOnColor, Anchor::Middle});
            }
            break;
        }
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
    const std::vector<std::vector<std::string>> titles = TitlesOf(f, d, slots);
    for (std::size_t i = 0; i < n; i += slots.every) {
        c.Text(drawing::FitText(d.labels[i], slots.slot * static_cast<double>(slots.every) - 4 * m.s, m.small(),
                                Weight::Bold),
               {xOf(i), bottom + 14 * m.s}, TextStyle{m.small(), Weight::Bold, picture::kInk, Anchor::Middle});
        if (titles.empty()) continue;
        for (std::size_t line = 0; line < titles[i].size(); ++line)
            c.Text(titles[i][line], {xOf(i), bottom + (27 + static_cast<double>(line) * kTitleLine) * m.s},
                   TextStyle{kTitleSize * m.s, Weight::Regular, picture::kMuted, Anchor::Middle});
    }

    const Key key = KeyOf(f, d, slots);
    if (key.entries.empty()) return;
    const double keyTop = bottom + LabelsHeight(f, titles) + 6 * m.s;
    for (std::size_t i = 0; i < key.entries.size(); ++i) {
        const double x = f.x + static_cast<double>(i / key.rows) * key.column;
        const double base = keyTop + static_cast<double>(i % key.rows + 1) * kKeyLine * m.s - 4 * m.s;
        c.Text(drawing::FitText(key.entries[i], key.column - 16 * m.s, m.small(), Weight::Regular), {x, base},
               TextStyle{m.small(), Weight::Regular, picture::kMuted, Anchor::Start});
    }
}

// --- The picture ----------------------------------------------------------------

class Picture {
public:
    Picture(const History& h, int width, bool ownNames) : h_(h), width_(width), ownNames_(ownNames) {
        m_.s = std::max(1.0, width / 800.0);
        frame_ = {m_, m_.margin(), width - 2 * m_.margin()};
    }

    std::vector<std::uint8_t> Draw(drawing::Backend backend) {
        std::vector<Block> blocks = Head();
        for (HistoryChart chart : kHistoryCharts) {
            blocks.push_back(HeadingBlock(Tr(ChartTitle(chart))));
            blocks.push_back(ChartPart(DataOf(h_, chart, ownNames_)));
        }
        // Then the figures the charts were drawn from: the course (with the
        // outcomes), the kills and the losses.
        struct Table {
            std::string title;
            ChartData data;
            std::vector<double> widths;
        };
        std::vector<Table> tables;
        for (const auto& [title, chart] : {std::pair{TrMark("Course of the campaign"), HistoryChart::Outcomes},
                                           std::pair{TrMark("Kills by category"), HistoryChart::Kills},
                                           std::pair{TrMark("Losses by category"), HistoryChart::Losses}}) {
            Table t{Tr(title), DataOf(h_, chart), {}};
            t.widths = picture::ColumnWidths(Box(), t.data.columns, t.data.rows);
            tables.push_back(std::move(t));
        }
        // Everything but the tables' rows: the heading, the charts, and each
        // table's title, head and the gap after it.
        double fixed = m_.margin();  // below the last table
        for (const Block& b : blocks) fixed += b.height;
        for (std::size_t k = 0; k < tables.size(); ++k) fixed += HeadingHeight() + m_.row() + Gap();
        // The rows each table shows: all, or as many as fit of the room left.
        const std::size_t n = h_.scenarios.size();
        const double perRow = static_cast<double>(tables.size()) * m_.row();
        std::size_t shown = n;
        if (fixed + static_cast<double>(n) * perRow > drawing::kMaxPictureSide) {
            const double room = drawing::kMaxPictureSide - fixed - static_cast<double>(tables.size()) * NoteHeight();
            shown = std::min(n, static_cast<std::size_t>(std::max(0.0, std::floor(room / perRow))));
        }
        for (const Table& table : tables) {
            blocks.push_back(HeadingBlock(table.title));
            const auto columns = table.data.columns;
            const auto widths = table.widths;
            blocks.push_back({m_.row(), [this, columns, widths](Canvas& c, double y) {
                                  picture::DrawHeadRow(c, Box(), y, columns, widths);
                              }});
            for (std::size_t r = 0; r < shown; ++r) {
                const std::vector<Cell> row = table.data.rows[r];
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
        for (const std::string& note : HistoryNotes(h_, Words())) {
            for (const std::string& line : Wrap(note, frame_.width, m_.body()))
                blocks.push_back({m_.row(), [this, line](Canvas& c, double y) {
                                      c.Text(line, {m_.margin(), y + m_.row() * 0.7},
                                             TextStyle{m_.body(), Weight::Regular, picture::kMuted, Anchor::Start});
                                  }});
        }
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
    bool ownNames_;
    Metrics m_;
    Frame frame_;
};

}  // namespace

std::string_view ChartTitle(HistoryChart chart) {
    switch (chart) {
        case HistoryChart::Outcomes: return TrMark("Outcomes along the course");
        case HistoryChart::PrestigeAndArmy: return TrMark("Prestige and army value");
        case HistoryChart::Aces: return TrMark("Aces: units by kills");
        case HistoryChart::Kills: return TrMark("Kills per scenario, by category");
        case HistoryChart::Losses: break;
    }
    return TrMark("Losses per scenario, by category");
}

std::string_view ChartDescription(HistoryChart chart) {
    switch (chart) {
        case HistoryChart::Outcomes: return TrMark("The outcome of each scenario, in the order played");
        case HistoryChart::PrestigeAndArmy: return TrMark("Prestige and army value at the end of each scenario");
        case HistoryChart::Aces: return TrMark("The ten units with most kills, most first");
        case HistoryChart::Kills: return TrMark("Kills in each scenario, stacked by category");
        case HistoryChart::Losses: break;
    }
    return TrMark("Losses in each scenario, stacked by category");
}

std::vector<std::uint8_t> DrawHistoryPicture(const History& history, drawing::Backend backend, int width,
                                             bool ownNames) {
    return Picture(history, std::clamp(width, kMinPictureWidth, kMaxPictureWidth), ownNames).Draw(backend);
}

namespace {

// A chart alone on its paper, `width` pixels wide, its sizes those of a
// picture 800 pixels wide times `scale`, with the key where it needs one.
std::vector<std::uint8_t> DrawAlone(const ChartData& data, drawing::Backend backend, int width, double scale) {
    Frame f;
    f.m.s = scale;
    f.x = 12 * f.m.s;
    f.width = width - 2 * f.x;
    f.key = true;
    const double height = ChartHeight(f, data) + 2 * f.x;
    return drawing::DrawPicture(backend, width, static_cast<int>(std::ceil(height)), picture::kPaper,
                                [&](Canvas& canvas) { DrawChart(canvas, f, f.x, data); });
}

std::vector<std::uint8_t> DrawAlone(const ChartData& data, drawing::Backend backend, int width) {
    width = std::clamp(width, kMinPictureWidth, kMaxPictureWidth);
    return DrawAlone(data, backend, width, std::max(1.0, width / 800.0));
}

}  // namespace

std::vector<std::uint8_t> DrawHistoryChart(const History& history, HistoryChart chart, drawing::Backend backend,
                                           int width, bool ownNames) {
    return DrawAlone(DataOf(history, chart, ownNames), backend, width);
}

std::vector<std::uint8_t> DrawPageChart(const History& history, HistoryChart chart, drawing::Backend backend,
                                        int width, bool ownNames) {
    return DrawAlone(DataOf(history, chart, ownNames), backend,
                     std::clamp(width, kNarrowestPageChart, kMaxPictureWidth), 1.0);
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
