/*
 * Turns a campaign history into the output of a chosen format. WriteHistory calls the history
 * writer in the format's row: one builds a Document and passes it to the row's layout function,
 * the others write JSON or draw charts straight from the history. HistoryDocument makes one Cells
 * object, which the section builders share so that repeated texts are stored once. Table cells are
 * views into the history or the document's text store, so both must live until the layout has run.
 */
#include "report/writers/history_report.hpp"

#include <map>
#include <stdexcept>
#include <string>

#include "report/pictures/history_charts.hpp"
#include "report/scenario_names.hpp"
#include "report/unit_columns.hpp"
#include "report/writers/campaign_map_page.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"
#include "platform/translation.hpp"

namespace rostermark {

namespace {

using std::to_string;

// Adds in 64 bits, since eight 32-bit counts can exceed the range of one.
std::int64_t Sum(const std::array<std::int32_t, 8>& counts) {
    std::int64_t sum = 0;
    for (std::int32_t n : counts) sum += n;
    return sum;
}

// A unit without a name of its own is told by its equipment even when Name is chosen. The
// equipment is that of its last state, so the unit has the same label in each section, whatever it
// served with earlier.
std::string_view Label(const HistoryUnit& u, const Options& options) {
    return options.Name && u.name ? *u.name : u.last().equipment;
}

// The unit columns of a service record: the report's for the options, but
// the name, which the record's first column tells.
std::vector<TableColumn> StateColumns(const Options& options) {
    std::vector<TableColumn> columns = TableColumns(options);
    std::erase_if(columns, [](const TableColumn& c) { return c.column == UnitColumn::Name; });
    return columns;
}

// What the sections are written from: the history, and the document whose
// store keeps the texts its cells make (numbers, "1. Poland 1939").
class Cells {
public:
    Cells(const History& h, Document& d, const Words& tr) : tr(tr), texts_(*d.texts) {
        // Filled in the body, not in the initialiser list: serving_ is declared before texts_, so
        // it would be initialised first and Own would use a reference not yet bound.
        serving_ = Own(tr("serving"));
        // Made once for each scenario and indexed by its position in h.scenarios, which is the
        // index units and states use to name a scenario.
        for (std::size_t p = 0; p < h.scenarios.size(); ++p)
            scenarios_.push_back(Own(NumberedName(h.scenarios[p].place, h.scenarios[p].title)));
    }

    // Any text made on the spot must pass through here before it becomes a cell, or the cell would
    // point at a destroyed temporary. Views given out earlier must stay valid while the store
    // grows.
    std::string_view Own(std::string_view text) { return texts_.Add(text); }
    std::string_view Number(std::int64_t n) {
        // An empty view marks a slot not yet filled, which works because to_string never gives an
        // empty text. 0 to 999 are stored once; 1000 or -5 is stored anew at each call. The test
        // for n >= 0 also keeps a negative number from becoming a huge index.
        if (n >= 0 && n < static_cast<std::int64_t>(kSmall)) {
            std::string_view& small = small_[static_cast<std::size_t>(n)];
            if (small.empty()) small = Own(to_string(n));
            return small;
        }
        return Own(to_string(n));
    }
    std::string_view Scenario(std::size_t p) const { return scenarios_[p]; }
    // A class header in the words of the document, each kept once.
    std::string_view Class(std::string_view header) {
        // The map compares the header's characters, so units of one class share an entry whichever
        // unit the view came from. The key is itself a view, so the header must outlive this
        // object. An empty header stays an empty cell and is not looked up.
        std::string_view& shown = classes_[header];
        if (shown.empty() && !header.empty()) shown = Own(tr(header));
        return shown;
    }
    std::string_view Fate(const HistoryUnit& u) {
        // Units still serving share one stored text; the text for a unit that is gone is made and
        // stored at each call.
        return u.goneIn ? Own(Fill(tr("gone in {scenario}"), {{"scenario", Scenario(*u.goneIn)}})) : serving_;
    }
    // A unit's cell in a table, as the report's tables show it.
    std::string_view Cell(const RosterUnit& unit, const TableColumn& column) { return Value(column.cell(unit)); }
    std::string_view Value(const FactValue& value) {
        // A fact of kind None becomes a blank cell, while the number 0 becomes "0". A text is
        // passed on as a view, not copied into the store.
        switch (value.kind) {
            case FactValue::Kind::Text: return value.text;
            case FactValue::Kind::Number: return Number(value.number);
            case FactValue::Kind::None: break;
        }
        return {};
    }

    // Held by reference, so the words must outlive this object. The default argument of
    // HistoryDocument does: it lives until the expression with the call ends.
    const Words& tr;

private:
    std::string_view serving_;
    std::map<std::string_view, std::string_view> classes_;
    static constexpr std::size_t kSmall = 1000;  // figures most cells show, each kept once
    // The store is the document's, so the cells stay valid after this object is gone.
    TextStore& texts_;
    std::vector<std::string_view> scenarios_;
    std::array<std::string_view, kSmall> small_{};
};

DocumentSection Course(const History& h, Cells& cells) {
    const Words& tr = cells.tr;
    DocumentSection s{tr("Course of the campaign"), {}, {}, {}, {}};
    // The test for numeric columns compares the untranslated title, so it holds in every language.
    // The order of the titles is the order of the cells in each row below; change both together.
    for (const char* title : {TrMark("Scenario"), TrMark("Outcome"), TrMark("Last turn"), TrMark("Prestige"),
                              TrMark("Army value"), TrMark("Core units"), TrMark("Killed"), TrMark("Lost"),
                              TrMark("Joined"), TrMark("Gone")})
        s.columns.push_back({tr(title), std::string_view(title) != "Scenario" && std::string_view(title) != "Outcome"});
    const std::string_view current = cells.Own(tr("current"));
    for (std::size_t p = 0; p < h.scenarios.size(); ++p) {
        const HistoryScenario& c = h.scenarios[p];
        // Only the last scenario can be "current". Of three scenarios without an outcome, the
        // third shows "current" and the first two a blank.
        s.rows.push_back({cells.Scenario(p), c.outcome.value_or(p + 1 == h.scenarios.size() ? current : ""),
                          cells.Number(c.lastTurn), cells.Number(c.prestige), cells.Number(c.armyValue),
                          cells.Number(static_cast<std::int64_t>(c.coreUnits)), cells.Number(Sum(c.kills)),
                          cells.Number(Sum(c.losses)), cells.Number(static_cast<std::int64_t>(c.joined.size())),
                          cells.Number(static_cast<std::int64_t>(c.gone.size()))});
    }
    return s;
}

// Serves both kills and losses, chosen by the flag. Columns and counts are matched by position
// alone, so kCategories must keep the order of the count arrays. The category names go in
// untranslated, unlike the other headings.
DocumentSection ByCategory(const History& h, Cells& cells, const std::string& title, bool kills) {
    DocumentSection s{title, {}, {{cells.tr("Scenario"), false}}, {}, {}};
    for (std::string_view category : kCategories) s.columns.push_back({std::string(category), true});
    for (std::size_t p = 0; p < h.scenarios.size(); ++p) {
        std::vector<std::string_view> row = {cells.Scenario(p)};
        for (std::int32_t n : kills ? h.scenarios[p].kills : h.scenarios[p].losses) row.push_back(cells.Number(n));
        s.rows.push_back(std::move(row));
    }
    return s;
}

DocumentSection Careers(const History& h, Cells& cells, const Options& options) {
    const Words& tr = cells.tr;
    DocumentSection s{tr("Careers"), {}, {{tr("Unit"), false}, {tr("Class"), false}, {tr("Joined in"), false},
                                          {tr("Best scenario"), false}, {tr("Kills"), true}, {tr("Fate"), false}}, {}, {}};
    s.rows.reserve(h.units.size());
    for (const HistoryUnit& u : h.units) {
        // Reads like "1. Poland 1939 (7)", with the kills made in that scenario; blank for a unit
        // without a best scenario. The Kills column takes its figure from the unit's last state
        // instead.
        const std::string_view best =
            u.bestScenario ? cells.Own(Concat({cells.Scenario(*u.bestScenario), " (", to_string(u.bestKills), ")"}))
                           : "";
        s.rows.push_back({Label(u, options), cells.Class(u.classHeader), cells.Scenario(u.firstScenario), best,
                          cells.Number(u.last().kills), cells.Fate(u)});
    }
    return s;
}

DocumentSection ServiceRecords(const History& h, Cells& cells, const Options& options) {
    const std::vector<TableColumn> columns = StateColumns(options);
    const Words& tr = cells.tr;
    DocumentSection s{tr("Service records"), {}, {{tr("Unit"), false}, {tr("Scenario"), false}}, {}, {}};
    for (const TableColumn& c : columns) s.columns.push_back({tr(c.title), c.numeric});
    // Counts the rows first, one for each state of each unit, so that the row list is allocated
    // once.
    std::size_t states = 0;
    for (const HistoryUnit& u : h.units) states += u.states.size();
    s.rows.reserve(states);
    for (const HistoryUnit& u : h.units)
        for (std::size_t k = 0; k < u.states.size(); ++k) {
            const UnitState& state = u.states[k];
            std::vector<std::string_view> row;
            row.reserve(2 + columns.size());
            // Only a unit's first row carries its label, and the blank ones below belong to it, so
            // the rows must stay in this order. The blank cell is still added, or the later cells
            // would move one column to the left.
            row.push_back(k == 0 ? Label(u, options) : "");
            row.push_back(cells.Scenario(state.scenario));
            for (const TableColumn& c : columns) row.push_back(cells.Cell(state.unit, c));
            s.rows.push_back(std::move(row));
        }
    return s;
}

DocumentSection Memorial(const History& h, Cells& cells, const Options& options) {
    // The unit as it last served: these facts of it, zeros written out.
    constexpr UnitColumn kLast[] = {UnitColumn::Equipment, UnitColumn::Bars, UnitColumn::Experience, UnitColumn::Kills};
    const Words& tr = cells.tr;
    DocumentSection s{tr("Memorial"), {}, {{tr("Unit"), false}, {tr("Class"), false}, {tr("Gone in"), false}}, {}, {}};
    for (UnitColumn c : kLast) s.columns.push_back({tr(ColumnOf(c).title), ColumnOf(c).numeric});
    const auto gone = h.Memorial();
    // The section keeps its headings and gets a note in place of rows, so it is never left out.
    if (gone.empty()) s.notes.push_back(tr("No unit was lost."));
    for (const HistoryUnit* u : gone) {
        // Reads goneIn without a test: each unit that h.Memorial() lists must have it set.
        std::vector<std::string_view> row = {Label(*u, options), cells.Class(u->classHeader), cells.Scenario(*u->goneIn)};
        // Uses the column's value, where the service records use its cell, so that a zero is
        // written out.
        for (UnitColumn c : kLast) row.push_back(cells.Value(ColumnOf(c).value(u->last())));
        s.rows.push_back(std::move(row));
    }
    return s;
}

DocumentSection Aces(const History& h, Cells& cells, const Options& options) {
    const Words& tr = cells.tr;
    DocumentSection s{tr("Aces"), {}, {{"#", true}, {tr("Unit"), false}, {tr("Class"), false}, {tr("Kills"), true},
                                       {tr("Fate"), false}}, {}, {}};
    const auto aces = h.Aces();
    if (aces.empty()) s.notes.push_back(tr("No unit has a kill yet."));
    // The rank is the place in the list h.Aces() returns, so two units with equal kills still get
    // different numbers.
    for (std::size_t k = 0; k < aces.size(); ++k)
        s.rows.push_back({cells.Number(static_cast<std::int64_t>(k + 1)), Label(*aces[k], options),
                          cells.Class(aces[k]->classHeader), cells.Number(aces[k]->last().kills), cells.Fate(*aces[k])});
    return s;
}

}  // namespace

namespace {

std::string SvgText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A chart of the page, at each of its widths.
DocumentFigure ChartFigure(const History& h, HistoryChart chart, const Options& options, const Words& tr) {
    DocumentFigure f;
    f.caption = tr(ChartTitle(chart));
    f.description = tr(ChartDescription(chart));
    // The first width fills svg and the rest go to narrower, so 1152 is the main picture and 720
    // and 358 follow. The HTML page gives its classes wide, medium and narrow by this order, so
    // the widths must stay sorted from widest to narrowest.
    for (int width : kPageChartWidths) {
        std::string svg = SvgText(DrawPageChart(h, chart, drawing::Backend::Svg, width, options.Name));
        if (f.svg.empty()) f.svg = std::move(svg);
        else f.narrower.push_back(std::move(svg));
    }
    return f;
}

}  // namespace

Document HistoryDocument(const History& h, const Options& options, bool figures, const Words& tr) {
    Document d;
    d.title = Fill(tr("Campaign history: {campaign}"), {{"campaign", h.campaign}});
    d.notes = HistoryNotes(h, tr);
    // Takes the document's text store, so it is made after the document and before the first
    // section.
    Cells cells(h, d, tr);
    d.sections.push_back(Course(h, cells));
    d.sections.push_back(ByCategory(h, cells, tr("Kills by category"), true));
    d.sections.push_back(ByCategory(h, cells, tr("Losses by category"), false));
    if (figures) {
        // The charts are attached by index: 0 is the course, 1 the kills and 2 the losses. A
        // section put in ahead of these would take over their charts.
        d.sections[0].figures = {ChartFigure(h, HistoryChart::Outcomes, options, tr),
                                 ChartFigure(h, HistoryChart::PrestigeAndArmy, options, tr)};
        d.sections[1].figures = {ChartFigure(h, HistoryChart::Kills, options, tr)};
        d.sections[2].figures = {ChartFigure(h, HistoryChart::Losses, options, tr)};
        // Added only after the indexed sections are in place, so the map stands between the losses
        // and the careers. A history without a map gets no section for it.
        if (h.map) d.sections.push_back(MapSection(*h.map));
    }
    d.sections.push_back(Careers(h, cells, options));
    d.sections.push_back(ServiceRecords(h, cells, options));
    d.sections.push_back(Memorial(h, cells, options));
    d.sections.push_back(Aces(h, cells, options));
    // back() is the aces' section only because it was added last; a section added after it would
    // get this chart.
    if (figures) d.sections.back().figures = {ChartFigure(h, HistoryChart::Aces, options, tr)};
    return d;
}

ReportOutput HistoryAsDocument(const History& history, const FormatInfo& format, const Options& options) {
    ReportOutput output;
    output.mediaType = format.mediaType;
    // The document is a temporary that lives until the layout returns. That is long enough,
    // because the lines are strings of their own and keep no views into it.
    if (format.document != nullptr)
        output.lines = format.document(
            HistoryDocument(history, options, format.carriesFigures, Words(format.writesGameBytes)), options);
    return output;
}

ReportOutput HistoryAsJson(const History& history, const FormatInfo& format, const Options&) {
    ReportOutput output;
    output.mediaType = format.mediaType;
    // No converter is passed, so the texts are written as the history holds them and must already
    // be UTF-8. The options change nothing here.
    output.lines = HistoryJsonDocument(history);
    return output;
}

ReportOutput HistoryAsCharts(const History& history, const FormatInfo& format, const Options& options) {
    ReportOutput output;
    // The picture goes into bytes and lines stays empty, so the kind must say so; the text writers
    // above leave it at its default.
    output.kind = OutputKind::Bytes;
    output.mediaType = format.mediaType;
    // The picture has no columns to choose: an ace is told by its own name
    // where it has one.
    output.bytes = DrawHistoryPicture(history, format.backend.value(), options.width, true);
    return output;
}

ReportOutput WriteHistory(const History& history, Format format, const Options& options) {
    const FormatInfo& info = FormatOf(format);
    // Of the table's rows only dot has no history writer. Formats taken from those offered on
    // Page::History never get here, so the throw marks a caller's mistake, not bad input.
    if (info.history == nullptr) throw std::logic_error("a history cannot be written as " + std::string(info.name));
    return info.history(history, info, options);
}

}  // namespace rostermark
