// The html format: one self-contained UTF-8 page for a blog, a browser or
// printing. The style sheet is inline, there is no script and nothing is
// loaded from outside. Tables scroll sideways on a narrow screen and wrap
// on paper. Every game text goes through HtmlText.

#include <string>

#include "report/escape.hpp"
#include "report/table_cells.hpp"
#include "report/writers.hpp"

namespace rostermark {

namespace {

// Each entry becomes one line of the page, copied unescaped between the style tags by WriteHtml.
// Colours are custom properties, so the dark and print blocks mostly redefine variables instead of
// repeating rules. The print block has to stay last: its :root has the same specificity as the
// dark one, and the later of the two wins, which keeps a dark screen theme off the paper.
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

// A cell with its classes (none when empty).
std::string CellWithClasses(std::string_view tag, const std::string& classes,
                            const std::string& html) {
    // An empty class string drops the attribute altogether. Both forms insert html as it stands,
    // so callers escape game texts first.
    if (classes.empty()) return Concat({"<", tag, ">", html, "</", tag, ">"});
    return Concat({"<", tag, " class=\"", classes, "\">", html, "</", tag, ">"});
}

// The numeric flag picks the right-aligned num class: Cell("td", true, "12") gives <td
// class="num">12</td>, and with false the td has no class.
std::string Cell(std::string_view tag, bool numeric, const std::string& html) {
    return CellWithClasses(tag, numeric ? "num" : "", html);
}

// The 64-bit parameter takes the 32-bit counts as well as the larger figures. The result holds
// only digits and perhaps a minus sign, so it goes into markup without escaping.
std::string Number(std::int64_t n) { return std::to_string(n); }

// The label is inserted raw, which suits the fixed labels passed here; a text from the game would
// have to go through HtmlText first.
std::string Fact(std::string_view label, std::int64_t value) {
    return Concat({"<li><span>", label, "</span><b>", Number(value), "</b></li>"});
}

// Figure and cap have a meaning only when a scenario follows. Otherwise their cells are left blank
// but still written, because dropping one would shift the later cells under the wrong heads. Turn
// prestige is shown in either case.
std::string OutcomeRowHtml(const OutcomeRow& row) {
    const bool scenario = row.next.kind == FollowingScenario::Kind::Scenario;
    return Concat({"<tr>", Cell("th", false, std::string(row.label)),
                   Cell("td", true, scenario ? Number(row.figure) : ""),
                   Cell("td", false, HtmlText(NextText(row.next))),
                   Cell("td", true, scenario ? Number(row.next.cap) : ""),
                   Cell("td", true, Number(row.turnPrestige)), "</tr>"});
}

// Cells follow the order of columns, the same vector WriteHtml builds the head from, so heads and
// values match by position.
std::string UnitRowHtml(const RosterUnit& unit, const std::vector<TableColumn>& columns) {
    std::string row = "<tr>";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string html;
        // The mark goes by position, not by column key: whichever column comes first carries it,
        // in front of its text.
        if (i == 0 && unit.mark != Mark::None)
            html = Concat({"<span class=\"mark\">", MarkText(unit.mark), "</span> "});
        // Only the cell's text is escaped and then appended; escaping the joined string would
        // print the span around the mark as visible text.
        html += HtmlText(CellText(unit, columns[i].column));
        row += Cell("td", columns[i].numeric, html);
    }
    return row + "</tr>";
}

// The counts are matched to the heads by position alone, so they must be in the order of
// kCategories. The title is inserted unescaped.
std::string CountsRow(std::string_view title, const std::array<std::int32_t, 8>& counts) {
    std::string row = Concat({"<tr>", Cell("th", false, std::string(title))});
    for (std::int32_t n : counts) row += Cell("td", true, Number(n));
    return row + "</tr>";
}

// The counts are held by value, so a temporary such as the result of CountDifferences can be
// passed in; the title is only a view and its text must outlive the call.
struct Counts {
    std::string_view title;
    std::array<std::int32_t, 8> counts;
};

// A table of the eight categories with a row of kills and one of losses.
void AddCountsTable(std::vector<std::string>& lines, const Counts& killed, const Counts& lost) {
    lines.emplace_back("<div class=\"scroll\"><table class=\"totals\">");
    // The empty corner cell stands above the row titles; without it every category would sit one
    // column too far left.
    std::string categories = "<thead><tr><th></th>";
    for (std::string_view category : kCategories) categories += Cell("th", true, std::string(category));
    lines.push_back(categories + "</tr></thead>");
    lines.emplace_back("<tbody>");
    lines.push_back(CountsRow(killed.title, killed.counts));
    lines.push_back(CountsRow(lost.title, lost.counts));
    lines.emplace_back("</tbody></table></div>");
}

// Shows both values and the later minus the earlier: 500 before and 350 after give 500, an arrow,
// 350, and -150 handed to SignedNumber. The subtraction is done in 64 bits.
std::string Change(std::string_view label, std::int64_t before, std::int64_t after) {
    return Concat({"<li><span>", label, "</span><b>", Number(before), " &rarr; ", Number(after),
                   "</b> (", SignedNumber(after - before), ")</li>"});
}

// Appends one complete section to the page: where both saves stand, the figures and counts since,
// then the units. Each unit part is left out when its list is empty.
void AddChanges(const Comparison& c, std::vector<std::string>& lines) {
    const Standing& was = c.before;
    const Standing& now = c.after;
    lines.emplace_back("<section class=\"changes\">");
    lines.push_back(Concat({"<h2>Changes since ", HtmlText(was.scenarioTitle), ", turn ",
                            Number(was.turn), "</h2>"}));
    lines.push_back(Concat({"<p>Now: ", HtmlText(now.scenarioTitle), ", turn ", Number(now.turn), "</p>"}));
    lines.emplace_back("<ul class=\"facts\">");
    lines.push_back(Change("Prestige", was.prestige, now.prestige));
    lines.push_back(Change("Army value", was.armyValue, now.armyValue));
    lines.push_back(Concat({"<li><span>Outcomes</span><b>",
                            MovedTalliesText(was.tally, now.tally, ", "), "</b></li>"}));
    lines.emplace_back("</ul>");
    // The later counts are passed first here, the reverse of Change and MovedTalliesText above,
    // which take the earlier value first.
    AddCountsTable(lines, {"Killed since", CountDifferences(now.kills, was.kills)},
                   {"Lost since", CountDifferences(now.losses, was.losses)});

    // The whole table depends on this test, so a comparison without changed units leaves no lone
    // head row behind.
    if (!c.changed.empty()) {
        lines.emplace_back("<h3>Changed</h3>");
        lines.emplace_back("<div class=\"scroll\"><table class=\"changed\">");
        std::string head = "<thead><tr><th>Unit</th>";
        // The head and every row below loop over the same kUnitFields, which keeps each field
        // under its own title; the extra first column names the unit.
        for (UnitField f : kUnitFields) head += Cell("th", false, std::string(FieldTitle(f)));
        lines.push_back(head + "</tr></thead>");
        lines.emplace_back("<tbody>");
        for (const UnitChange& change : c.changed) {
            // The label is taken from the later save, so a changed unit is named as it stands now.
            std::string row = Concat({"<tr>", Cell("th", false, HtmlText(UnitLabel(change.after)))});
            for (UnitField f : kUnitFields) row += Cell("td", false, HtmlText(ChangeCell(change, f)));
            lines.push_back(row + "</tr>");
        }
        lines.emplace_back("</tbody></table></div>");
    }
    // The pairs hold pointers, so the unit lists are not copied; both lists belong to c and
    // outlive the loop. Joined and gone units share one layout and differ only in title.
    for (const auto& [title, units] : {std::pair{"Joined", &c.joined}, std::pair{"Gone", &c.gone}}) {
        if (units->empty()) continue;
        lines.push_back(Concat({"<h3>", title, "</h3>"}));
        lines.emplace_back("<ul>");
        for (const RosterUnit& u : *units)
            lines.push_back(Concat({"<li>", HtmlText(UnitSummary(u)), "</li>"}));
        lines.emplace_back("</ul>");
    }
    // Tests the same three lists that produce output above, so this sentence appears exactly when
    // none of them did. Units in c.unchanged do not count.
    if (c.changed.empty() && c.joined.empty() && c.gone.empty())
        lines.emplace_back("<p>No unit changed.</p>");
    lines.emplace_back("</section>");
}

}  // namespace

// Builds the page from top to bottom as one string per line, without line ends. A null since means
// that no earlier save is compared, and the page then has no changes section.
std::vector<std::string> WriteHtml(const Roster& r, const Options& options, const Comparison* since) {
    std::vector<std::string> lines = {
        "<!DOCTYPE html>",
        "<html lang=\"en\">",
        "<head>",
        "<meta charset=\"utf-8\">",
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">",
        Concat({"<title>Roster: ", HtmlText(r.scenarioTitle), "</title>"}),
        "<style>",
    };
    // The string is built in place because a string_view does not convert to std::string
    // implicitly; push_back(rule) would not compile.
    for (std::string_view rule : kStyle) lines.emplace_back(rule);
    lines.insert(lines.end(), {"</style>", "</head>", "<body>", "<main>"});

    lines.emplace_back("<p class=\"kicker\">Current scenario</p>");
    lines.push_back(Concat({"<h1>", HtmlText(r.scenarioTitle), "</h1>"}));
    lines.emplace_back("<ul class=\"facts\">");
    lines.push_back(Fact("VH prestige", r.vhPrestige));
    lines.push_back(Fact("All hex prestige", r.allHexPrestige));
    lines.push_back(Fact("Total army value", r.armyValue));
    lines.push_back(Fact("Current prestige", r.prestige));
    lines.emplace_back("</ul>");

    // These five heads are written by hand and must match the cells of OutcomeRowHtml in number
    // and order, including which of them are numeric.
    lines.insert(lines.end(),
                 {"<div class=\"scroll\"><table class=\"outcomes\">",
                  "<thead><tr><th>Outcome</th><th class=\"num\">Figure</th><th>Next</th>"
                  "<th class=\"num\">Cap</th><th class=\"num\">Turn prestige</th></tr></thead>",
                  "<tbody>"});
    for (const OutcomeRow& row : r.outcomes) lines.push_back(OutcomeRowHtml(row));
    lines.emplace_back("</tbody></table></div>");

    lines.emplace_back("<h2>Core units</h2>");
    // Fetched once and used for the head and for each unit row, so the options cannot give the two
    // different columns.
    const std::vector<TableColumn> columns = TableColumns(options);
    std::string head = "<thead><tr>";
    // The column key becomes a class that the width rules of the style sheet select: a numeric
    // column with the key strength gets class="strength num". A renamed key loses its width unless
    // kStyle is changed with it.
    for (const TableColumn& column : columns)
        head += CellWithClasses("th", Concat({column.key, column.numeric ? " num" : ""}),
                                std::string(column.title));
    head += "</tr></thead>";
    // Each class gets its own table but repeats the same head string. The fixed layout takes its
    // widths from that first row, so columns line up between classes.
    for (const ClassBlock& block : r.classes) {
        lines.push_back(Concat({"<h3>", HtmlText(block.header), "</h3>"}));
        lines.emplace_back("<div class=\"scroll\"><table class=\"units\">");
        lines.push_back(head);
        lines.emplace_back("<tbody>");
        for (const RosterUnit& unit : block.units) lines.push_back(UnitRowHtml(unit, columns));
        lines.emplace_back("</tbody></table></div>");
    }

    lines.emplace_back("<h2>Totals</h2>");
    // The totals of the whole game use the same table as the counts since an earlier save, only
    // with other titles.
    AddCountsTable(lines, {"Killed", r.kills}, {"Lost", r.losses});
    lines.emplace_back("<h3>Tally</h3>");
    lines.emplace_back("<ul class=\"facts\">");
    lines.push_back(Fact("BV", r.tally.bv));
    lines.push_back(Fact("V", r.tally.v));
    lines.push_back(Fact("TV", r.tally.tv));
    lines.push_back(Fact("L", r.tally.l));
    lines.emplace_back("</ul>");

    // The changes come after the totals and before the footer, so the legend closes the page with
    // or without them.
    if (since != nullptr) AddChanges(*since, lines);

    lines.emplace_back("<footer>");
    // The stars in the legend are literals, not taken from MarkText; a changed mark has to be
    // changed in both places.
    lines.push_back(Concat({"<p><span class=\"mark\">*</span> ", kOriginalLegend, "</p>"}));
    lines.push_back(Concat({"<p><span class=\"mark\">***</span> ", kInexperiencedLegend, "</p>"}));
    // Closes main, body and html, which were opened before the first heading; anything added to
    // the page belongs above this line.
    lines.insert(lines.end(), {"</footer>", "</main>", "</body>", "</html>"});
    return lines;
}

}  // namespace rostermark
