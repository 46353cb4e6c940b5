// The html format: one self-contained UTF-8 page for a blog, a browser or
// printing. The style sheet is inline, there is no script and nothing is
// loaded from outside. On a phone each unit of a class table or of the
// changes is a card of its cells, each labelled with its column
// (data-label); the other tables scroll sideways. On paper the tables wrap. Every game text goes through
// HtmlText.

#include <algorithm>
#include <iterator>
#include <string>

#include "report/change_texts.hpp"
#include "report/pictures/history_charts.hpp"
#include "report/unit_columns.hpp"
#include "report/writers/document.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

constexpr std::string_view kStyle[] = {
    ":root { color-scheme: light dark; --fg: #1f252d; --muted: #5d6672; --line: #d8dde3;",
    "  --head: #eceff3; --stripe: #f7f8fa; --accent: #8a3b22; --bg: #ffffff; --card: #f4f5f7; }",
    "@media (prefers-color-scheme: dark) {",
    "  :root { --fg: #e4e7eb; --muted: #9ba4af; --line: #39404a; --head: #252b33;",
    "    --stripe: #1b2026; --accent: #e4977a; --bg: #14181d; --card: #1e242b; } }",
    "* { box-sizing: border-box; }",
    "body { margin: 0; padding: 1.25rem 1rem 2.5rem; background: var(--bg); color: var(--fg);",
    "  font: 15px/1.45 system-ui, -apple-system, \"Segoe UI\", Roboto, \"Noto Sans\", sans-serif; }",
    "main { max-width: 72rem; margin: 0 auto; }",
    ".kicker { margin: 0; color: var(--muted); font-size: .8rem; letter-spacing: .08em;",
    "  text-transform: uppercase; }",
    "h1 { margin: .1rem 0 1rem; font-size: 1.7rem; line-height: 1.2; }",
    "h2 { margin: 2rem 0 .6rem; padding-bottom: .25rem; font-size: 1.2rem;",
    "  border-bottom: 2px solid var(--accent); }",
    "h3 { margin: 1.4rem 0 .4rem; font-size: 1rem; color: var(--accent); }",
    ".facts { display: flex; flex-wrap: wrap; gap: .6rem; margin: 0 0 1rem; padding: 0;",
    "  list-style: none; }",
    ".facts li { flex: 1 1 9rem; padding: .5rem .75rem; background: var(--card);",
    "  border-radius: 6px; }",
    ".facts span { display: block; color: var(--muted); font-size: .8rem; }",
    ".facts b { font-size: 1.3rem; font-variant-numeric: tabular-nums; }",
    ".scroll { overflow-x: auto; -webkit-overflow-scrolling: touch; }",
    "table { width: 100%; border-collapse: collapse; }",
    "th, td { padding: .3rem .55rem; text-align: left; vertical-align: top; white-space: nowrap;",
    "  border-bottom: 1px solid var(--line); }",
    "thead th { background: var(--head); font-weight: 600; }",
    "tbody tr:nth-child(even) { background: var(--stripe); }",
    "tbody th { font-weight: 600; }",
    ".num { text-align: right; font-variant-numeric: tabular-nums; }",
    // Fixed widths line the columns up from class to class; the table is
    // never narrower than their sum, so a phone scrolls it sideways.
    "table.units { table-layout: fixed; }",
    ".units td { white-space: normal; overflow-wrap: break-word; }",
    ".units .name { width: 12.5rem; }",
    ".units .equipment { width: 11rem; }",
    ".units .ability { width: 11.5rem; }",
    ".units .transport { width: 9rem; }",
    ".units .nation { width: 8rem; }",
    ".units .bars, .units .strength, .units .kills { width: 3.6rem; }",
    ".units .experience { width: 3.8rem; }",
    ".mark { color: var(--accent); font-weight: 700; }",
    // Below about 600 px the columns of a unit do not fit: each unit of a
    // class table, and each changed unit, becomes a card, its first cell the
    // title and the others labelled two by two; blank cells are left out.
    // The head stays for screen readers only.
    "@media screen and (max-width: 600px) {",
    "  table.units, table.changed, .units tbody, .changed tbody, .units td, .changed td,",
    "    .changed tbody th { display: block; }",
    "  .units thead, .changed thead { position: absolute; width: 1px; height: 1px;",
    "    overflow: hidden; clip-path: inset(50%); }",
    "  .units tbody tr, .changed tbody tr { display: grid; grid-template-columns: 1fr 1fr;",
    "    gap: .3rem 1rem; margin: 0 0 .6rem; padding: .55rem .8rem .65rem;",
    "    background: var(--card); border-radius: 6px; }",
    "  .units td, .changed td, .changed tbody th { padding: 0; border: 0; text-align: left; }",
    "  .units td::before, .changed td::before { content: attr(data-label); display: block;",
    "    color: var(--muted); font-size: .75rem; }",
    "  .units td:first-child, .changed tbody th { grid-column: 1 / -1; font-size: 1.05rem;",
    "    font-weight: 600; }",
    "  .units td:first-child::before { content: none; }",
    "  .units td:empty, .changed td:empty { display: none; } }",
    "footer { margin-top: 2rem; color: var(--muted); font-size: .85rem; }",
    "footer p { margin: .2rem 0; }",
    "@media print {",
    "  @page { size: landscape; margin: 1.2cm; }",
    "  :root { --fg: #000; --muted: #444; --line: #999; --head: #fff; --stripe: #fff;",
    "    --accent: #000; --bg: #fff; --card: #fff; }",
    "  body { padding: 0; font-size: 9.5pt; }",
    "  th, td { padding: .15rem .4rem; white-space: normal; }",
    "  .scroll { overflow: visible; }",
    "  table.units { table-layout: auto; }",
    "  .units th { width: auto; }",
    "  .facts li { border: 1px solid var(--line); }",
    "  h2, h3 { break-after: avoid; }",
    "  tr { break-inside: avoid; } }",
};

// The rules of pictures drawn inline, in the pages that have them: the charts
// to the width of the page, two to a row where they fit; the map at its own
// size, scrolling.
constexpr std::string_view kFigureStyle[] = {
    ".figures { display: flex; flex-wrap: wrap; gap: .8rem 1.5rem; margin: .4rem 0 1rem; }",
    "figure { margin: 0; }",
    "figure svg { display: block; }",
    ".figures figure { flex: 1 1 28rem; max-width: 600px; }",
    ".figures svg { width: 100%; height: auto; }",
    "figcaption { margin-top: .25rem; color: var(--muted); font-size: .85rem; }",
    "@media print { figure { break-inside: avoid; } }",
};

// The rules of charts drawn anew for narrower screens (the history's): each
// fills the width, and a screen sees the one drawn for its width (the widths
// of kPageChartWidths), so its text is never scaled below its size. On a
// dark screen the charts take the page's colours for the picture's paper,
// ink and lines (the colours of the series stay), and a picture that keeps
// its own size (the map) is shown inverted with its hues kept.
constexpr std::string_view kChartStyle[] = {
    ".chart { margin: .4rem 0 1.2rem; }",
    ".chart svg { width: 100%; height: auto; }",
    ".chart .medium, .chart .narrow { display: none; }",
    "@media (max-width: 1023.98px) { .chart .wide { display: none; } .chart .medium { display: block; } }",
    "@media (max-width: 599.98px) { .chart .medium { display: none; } .chart .narrow { display: block; } }",
    "@media screen and (prefers-color-scheme: dark) {",
    "  .chart [fill=\"#ffffff\"] { fill: var(--bg); }",
    "  .chart [fill=\"#1f252d\"] { fill: var(--fg); }",
    "  .chart [fill=\"#5d6672\"] { fill: var(--muted); }",
    "  .chart [fill=\"#d8dde3\"] { fill: var(--line); }",
    "  .chart [fill=\"#f4f5f7\"] { fill: var(--card); }",
    "  .chart [stroke=\"#d8dde3\"] { stroke: var(--line); }",
    "  figure .scroll svg { filter: invert(.88) hue-rotate(180deg); } }",
};

// The classes of a chart's pictures, widest first.
constexpr std::string_view kChartLayouts[] = {"wide", "medium", "narrow"};

bool Redrawn(const DocumentFigure& f) { return !f.narrower.empty(); }

// The rules of the figures added to a page's style (as the page's last),
// with those of the charts drawn for each width where it has any.
void AddFigureStyle(std::vector<std::string>& lines, bool redrawn = false) {
    const auto end = std::find(lines.begin(), lines.end(), "</style>");
    const auto at = lines.insert(end, std::begin(kFigureStyle), std::end(kFigureStyle)) + std::size(kFigureStyle);
    if (redrawn) lines.insert(at, std::begin(kChartStyle), std::end(kChartStyle));
}

bool HasFigures(const Document& d) {
    return std::any_of(d.sections.begin(), d.sections.end(),
                       [](const DocumentSection& s) { return !s.figures.empty(); });
}

bool HasRedrawnFigures(const Document& d) {
    return std::any_of(d.sections.begin(), d.sections.end(), [](const DocumentSection& s) {
        return std::any_of(s.figures.begin(), s.figures.end(), Redrawn);
    });
}

// A page's lines up to its <main>, with `title` (already HTML) in its head.
// The page's language as HTML names it ("de", "zh-CN"): the catalogue's in use.
std::string PageLanguage() {
    const MessageCatalog* catalog = CatalogInUse();
    std::string language = catalog != nullptr ? catalog->language() : "";
    if (language.empty() || language == "pseudo" ||
        language.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_") != std::string::npos)
        return "en";
    std::replace(language.begin(), language.end(), '_', '-');
    return language;
}

std::vector<std::string> PageStart(const std::string& title) {
    std::vector<std::string> lines = {
        "<!DOCTYPE html>",
        Concat({"<html lang=\"", PageLanguage(), "\">"}),
        "<head>",
        "<meta charset=\"utf-8\">",
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
        Concat({"<title>", title, "</title>"}),
        "<style>",
    };
    for (std::string_view rule : kStyle) lines.emplace_back(rule);
    lines.insert(lines.end(), {"</style>", "</head>", "<body>", "<main>"});
    return lines;
}

constexpr std::string_view kPageEnd[] = {"</main>", "</body>", "</html>"};

// An SVG document as an element of the page: its lines without the XML
// declaration, which HTML does not take. With a `title` (already HTML), an
// image for screen readers named by it, of the class `layout`.
void AddSvg(std::vector<std::string>& lines, std::string_view svg, std::string_view title = {},
            std::string_view layout = {}) {
    constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    if (svg.starts_with(kDeclaration)) svg.remove_prefix(kDeclaration.size());
    bool first = true;
    while (!svg.empty()) {
        const std::size_t end = svg.find('\n');
        std::string_view line = svg.substr(0, end);
        svg.remove_prefix(end == std::string_view::npos ? svg.size() : end + 1);
        if (first && !title.empty() && line.starts_with("<svg ")) {
            lines.push_back(Concat({"<svg class=\"", layout, "\" role=\"img\" ", line.substr(5)}));
            lines.push_back(Concat({"<title>", title, "</title>"}));
        } else {
            lines.emplace_back(line);
        }
        first = false;
    }
}

// A chart drawn for each width: one figure of its pictures, each an image
// named by what the chart shows.
void AddRedrawn(std::vector<std::string>& lines, const DocumentFigure& f) {
    const std::string title = HtmlText(f.description.empty() ? f.caption : f.description);
    lines.emplace_back("<figure class=\"chart\">");
    AddSvg(lines, f.svg, title, kChartLayouts[0]);
    for (std::size_t k = 0; k < f.narrower.size(); ++k)
        AddSvg(lines, f.narrower[k], title, kChartLayouts[std::min(k + 1, std::size(kChartLayouts) - 1)]);
    if (!f.caption.empty()) lines.push_back(Concat({"<figcaption>", HtmlText(f.caption), "</figcaption>"}));
    lines.emplace_back("</figure>");
}

// The figures of a section: the charts drawn for each width, each filling
// it; the other charts side by side; then each that keeps its own size in a
// box that scrolls.
void AddFigures(std::vector<std::string>& lines, const std::vector<DocumentFigure>& figures) {
    const auto caption = [&](const DocumentFigure& f) {
        if (!f.caption.empty()) lines.push_back(Concat({"<figcaption>", HtmlText(f.caption), "</figcaption>"}));
    };
    for (const DocumentFigure& f : figures)
        if (f.fitsPage && Redrawn(f)) AddRedrawn(lines, f);
    bool open = false;
    for (const DocumentFigure& f : figures) {
        if (!f.fitsPage || Redrawn(f)) continue;
        if (!open) lines.emplace_back("<div class=\"figures\">");
        open = true;
        lines.emplace_back("<figure>");
        AddSvg(lines, f.svg);
        caption(f);
        lines.emplace_back("</figure>");
    }
    if (open) lines.emplace_back("</div>");
    for (const DocumentFigure& f : figures) {
        if (f.fitsPage) continue;
        lines.emplace_back("<figure><div class=\"scroll\">");
        AddSvg(lines, f.svg);
        lines.emplace_back("</div>");
        caption(f);
        lines.emplace_back("</figure>");
    }
}

// A cell with its classes (none when empty).
std::string CellWithClasses(std::string_view tag, const std::string& classes,
                            const std::string& html) {
    if (classes.empty()) return Concat({"<", tag, ">", html, "</", tag, ">"});
    return Concat({"<", tag, " class=\"", classes, "\">", html, "</", tag, ">"});
}

std::string Cell(std::string_view tag, bool numeric, const std::string& html) {
    return CellWithClasses(tag, numeric ? "num" : "", html);
}

std::string Number(std::int64_t n) { return std::to_string(n); }

// An element of one line around markup: "<h2>Totals</h2>".
std::string Element(std::string_view tag, std::string_view markup) {
    return Concat({"<", tag, ">", markup, "</", tag, ">"});
}

// A table that scrolls sideways where it does not fit: its opening, with
// its class (none for none) and its head row of header cells, then the
// rows, then TableEnd.
void TableStart(std::vector<std::string>& lines, std::string_view tableClass, std::string_view headCells) {
    lines.push_back(tableClass.empty() ? std::string("<div class=\"scroll\"><table>")
                                       : Concat({"<div class=\"scroll\"><table class=\"", tableClass, "\">"}));
    lines.push_back(Concat({"<thead><tr>", headCells, "</tr></thead>"}));
    lines.emplace_back("<tbody>");
}

void TableEnd(std::vector<std::string>& lines) { lines.emplace_back("</tbody></table></div>"); }

// A list of items, each on its line; a list of facts has the class "facts".
void ListStart(std::vector<std::string>& lines, bool facts) {
    lines.emplace_back(facts ? "<ul class=\"facts\">" : "<ul>");
}
void ListEnd(std::vector<std::string>& lines) { lines.emplace_back("</ul>"); }


std::string Fact(std::string_view label, std::int64_t value) {
    return Concat({"<li><span>", label, "</span><b>", Number(value), "</b></li>"});
}

std::string CountsRow(std::string_view title, const std::array<std::int32_t, 8>& counts) {
    std::string row = Concat({"<tr>", Cell("th", false, std::string(title))});
    for (std::int32_t n : counts) row += Cell("td", true, Number(n));
    return row + "</tr>";
}

struct Counts {
    std::string_view title;
    const std::array<std::int32_t, 8>& counts;
};

std::string Change(const ChangeFigure& f) {
    return Concat({"<li><span>", HtmlText(Tr(f.label)), "</span><b>", Number(f.before), kArrowSign, Number(f.after),
                   "</b> (", SignedNumber(f.after - f.before), ")</li>"});
}

// The legend goes in the page's footer, after the changes.
class Html final : public ReportWriter {
public:
    void Begin(const Roster& roster, std::span<const TableColumn> columns, bool) override {
        begun_ = true;
        columns_.assign(columns.begin(), columns.end());
        lines_ = PageStart(Fill(HtmlText(Tr("Roster: {title}")), {{"title", HtmlText(roster.standing.scenarioTitle)}}));
    }

    void Summary(const Standing& s, std::span<const SummaryFact> map,
                 std::span<const SummaryFact> army) override {
        lines_.push_back(Concat({"<p class=\"kicker\">", HtmlText(Tr("Current scenario")), "</p>"}));
        lines_.push_back(Element("h1", HtmlText(s.scenarioTitle)));
        ListStart(lines_, true);
        lines_.push_back(Fact(HtmlText(Tr("Turn")), s.turn));
        for (auto facts : {map, army})
            for (const SummaryFact& f : facts) lines_.push_back(Fact(HtmlText(Tr(f.label)), f.value));
        ListEnd(lines_);
    }

    void BeginOutcomes() override {
        TableStart(lines_, "outcomes",
                   Concat({"<th>", HtmlText(Tr("Outcome")), "</th><th class=\"num\">", HtmlText(Tr("Figure")),
                           "</th><th>", HtmlText(Tr("Next")), "</th><th class=\"num\">", HtmlText(Tr("Cap")),
                           "</th><th class=\"num\">", HtmlText(Tr("Turn prestige")), "</th>"}));
    }

    void Outcome(const OutcomeRow& row) override {
        const bool scenario = row.next.kind == FollowingScenario::Kind::Scenario;
        lines_.push_back(Concat({"<tr>", Cell("th", false, std::string(row.label)),
                                 Cell("td", true, Number(row.figure)),
                                 Cell("td", false, HtmlText(scenario ? NextText(row.next) : Tr(NextText(row.next)))),
                                 Cell("td", true, scenario ? Number(row.next.cap) : ""),
                                 Cell("td", true, Number(row.turnPrestige)), "</tr>"}));
    }

    void EndOutcomes() override { TableEnd(lines_); }

    void BeginUnits() override {
        lines_.push_back(Element("h2", HtmlText(Tr("Core units"))));
        head_.clear();
        for (const TableColumn& column : columns_)
            head_ += CellWithClasses("th", Concat({column.key, column.numeric ? " num" : ""}),
                                     HtmlText(Tr(column.title)));
    }

    void BeginClass(const ClassBlock& block) override {
        lines_.push_back(Element("h3", HtmlText(Tr(block.header))));
        TableStart(lines_, "units", head_);
    }

    void Unit(const RosterUnit& unit, const UnitFate&) override {
        std::string row = "<tr>";
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const TableColumn& column = columns_[i];
            std::string html;
            if (i == 0 && unit.mark != Mark::None)
                html = Concat({"<span class=\"mark\">", MarkText(unit.mark), "</span> "});
            html += HtmlText(CellText(unit, column.column));
            // The label of the cell on a phone's card.
            row += Concat({"<td", column.numeric ? " class=\"num\"" : "", " data-label=\"", HtmlText(Tr(column.title)),
                           "\">", html, "</td>"});
        }
        lines_.push_back(row + "</tr>");
    }

    void EndClass(const ClassBlock&) override { TableEnd(lines_); }

    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        lines_.push_back(Element("h2", HtmlText(Tr("Totals"))));
        AddCountsTable({HtmlText(Tr("Killed")), kills}, {HtmlText(Tr("Lost")), losses});
    }

    void Tally(std::span<const TallyCount> tally) override {
        lines_.push_back(Element("h3", HtmlText(Tr("Tally"))));
        ListStart(lines_, true);
        for (const TallyCount& t : tally) lines_.push_back(Fact(t.label, t.count));
        ListEnd(lines_);
    }

    void Legend(std::span<const LegendEntry> legend) override {
        for (const LegendEntry& e : legend)
            footer_.push_back(Concat({"<p><span class=\"mark\">", MarkText(e.mark), "</span> ", HtmlText(Tr(e.meaning)), "</p>"}));
    }

    void BeginChanges(const ChangesHead& h) override {
        changesAt_ = lines_.size();
        lines_.emplace_back("<section class=\"changes\">");
        lines_.push_back(Concat({"<h2>",
                                 Fill(HtmlText(Tr("Changes since {title}, turn {turn}")),
                                      {{"title", HtmlText(h.since.scenarioTitle)}, {"turn", Number(h.since.turn)}}),
                                 HtmlText(ReadWithWords(h.readWithLaterGame)), "</h2>"}));
        lines_.push_back(Element("p", Fill(HtmlText(Tr("Now: {title}, turn {turn}")),
                                           {{"title", HtmlText(h.now.scenarioTitle)}, {"turn", Number(h.now.turn)}})));
        ListStart(lines_, true);
        for (const ChangeFigure& f : h.figures) lines_.push_back(Change(f));
        lines_.push_back(Concat({"<li><span>", HtmlText(Tr("Outcomes")), "</span><b>",
                                 HtmlText(MovedTalliesText(h.tally, ", ", Tr("no change"))), "</b></li>"}));
        ListEnd(lines_);
        AddCountsTable({HtmlText(Tr("Killed since")), h.killed}, {HtmlText(Tr("Lost since")), h.lost});
        std::vector<DocumentFigure> charts;
        for (ChangesChart chart : kChangesCharts) {
            const std::vector<std::uint8_t> svg = DrawChangesChart(h.comparison, chart, drawing::Backend::Svg, kPageChartWidth);
            charts.push_back({Tr(ChartTitle(chart)), std::string(svg.begin(), svg.end()), true});
        }
        AddFigureStyle(lines_);
        *changesAt_ += std::size(kFigureStyle);  // the style's rules went in above the changes
        AddFigures(lines_, charts);
    }

    void BeginChanged() override {
        lines_.push_back(Element("h3", HtmlText(Tr("Changed"))));
        std::string head = Concat({"<th>", HtmlText(Tr("Unit")), "</th>"});
        for (UnitField f : kUnitFields) head += Cell("th", false, HtmlText(Tr(FieldTitle(f))));
        TableStart(lines_, "changed", head);
    }

    void Changed(const ChangedUnit& unit) override {
        std::string row = Concat({"<tr>", Cell("th", false, HtmlText(unit.label))});
        for (const FieldChange& f : unit.fields)
            row += Concat({"<td data-label=\"", HtmlText(Tr(f.field.title)), "\">", HtmlText(ChangeCell(f, kArrowSign)), "</td>"});
        lines_.push_back(row + "</tr>");
    }

    void EndChanged() override { TableEnd(lines_); }

    // The units that joined or went: a table under the changed units'
    // titles, each unit a card on a phone as a changed one is.
    void Units(UnitList list, std::string_view title, std::span<const ListedUnit> units) override {
        lines_.push_back(Element("h3", HtmlText(Tr(title))));
        std::string head = Concat({"<th>", HtmlText(Tr("Unit")), "</th>"});
        for (UnitField f : kUnitFields) head += Cell("th", ColumnOf(f).numeric, HtmlText(Tr(FieldTitle(f))));
        TableStart(lines_, list == UnitList::Joined ? "changed joined" : "changed gone", head);
        for (const ListedUnit& u : units) {
            const std::vector<std::string> cells = ListedCells(u.unit);
            std::string row = Concat({"<tr>", Cell("th", false, HtmlText(cells[0]))});
            for (std::size_t k = 0; k < kUnitFields.size(); ++k) {
                const TableColumn& field = ColumnOf(kUnitFields[k]);
                row += Concat({"<td", field.numeric ? " class=\"num\"" : "", " data-label=\"", HtmlText(Tr(field.title)),
                               "\">", HtmlText(cells[k + 1]), "</td>"});
            }
            lines_.push_back(row + "</tr>");
        }
        TableEnd(lines_);
    }

    void NoUnitChanged() override { lines_.push_back(Element("p", HtmlText(Tr("No unit changed.")))); }
    void NoCoreUnits() override { lines_.push_back(HtmlText(Tr(kNoCoreUnits))); }

    void EndChanges() override { lines_.emplace_back("</section>"); }

    ReportOutput Finish() override {
        if (begun_) {  // not for the answer without units
            lines_.emplace_back("<footer>");
            for (std::string& line : footer_) lines_.push_back(std::move(line));
            lines_.emplace_back("</footer>");
            lines_.insert(lines_.end(), std::begin(kPageEnd), std::end(kPageEnd));
        }
        return ReportWriter::Finish();
    }

private:
    // A table of the eight categories with a row of kills and one of losses.
    void AddCountsTable(const Counts& killed, const Counts& lost) {
        std::string categories = "<th></th>";
        for (std::string_view category : kCategories) categories += Cell("th", true, std::string(category));
        TableStart(lines_, "totals", categories);
        lines_.push_back(CountsRow(killed.title, killed.counts));
        lines_.push_back(CountsRow(lost.title, lost.counts));
        TableEnd(lines_);
    }

    bool begun_ = false;
    std::vector<TableColumn> columns_;
    std::string head_;
    std::vector<std::string> footer_;
};

}  // namespace

std::unique_ptr<ReportWriter> HtmlWriter(const Options&) { return std::make_unique<Html>(); }

std::vector<std::string> HtmlDocument(const Document& d, const Options&) {
    std::vector<std::string> lines = PageStart(HtmlText(d.title));
    if (HasFigures(d)) AddFigureStyle(lines, HasRedrawnFigures(d));
    lines.push_back(Element("h1", HtmlText(d.title)));
    for (const std::string& note : d.notes) lines.push_back(Element("p", HtmlText(note)));
    for (const DocumentSection& section : d.sections) {
        lines.push_back(Element("h2", HtmlText(section.title)));
        for (const std::string& note : section.notes) lines.push_back(Element("p", HtmlText(note)));
        AddFigures(lines, section.figures);
        if (section.columns.empty()) continue;
        std::string head;
        for (const DocumentColumn& column : section.columns)
            head += Cell("th", column.numeric, HtmlText(column.title));
        TableStart(lines, "", head);
        // Each row made in one buffer, kept from row to row, and copied out at its own length.
        std::string line;
        for (const auto& row : section.rows) {
            line = "<tr>";
            for (std::size_t c = 0; c < row.size() && c < section.columns.size(); ++c)
                line += Cell("td", section.columns[c].numeric, HtmlText(row[c]));
            line += "</tr>";
            lines.emplace_back(line);
        }
        TableEnd(lines);
    }
    lines.insert(lines.end(), std::begin(kPageEnd), std::end(kPageEnd));
    return lines;
}

}  // namespace rostermark
