/*
 * Turns a finished History into the lines of a report, in one of two forms. For JSON, WriteHistory
 * serialises the history directly; for other formats HistoryDocument first builds a Document of
 * titled tables, which WriteDocument then renders. The section builders share no state: they read
 * the same History and return their own rows of ready-made text. Units point to scenarios by
 * position in the history's scenario list, and the tables turn that position into a numbered title
 * while the JSON keeps it raw.
 */
#include "report/history_report.hpp"

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "report/escape.hpp"
#include "report/formats.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

namespace {

using std::to_string;

// Added up in 64 bits, since eight 32-bit counts could together pass the range of one.
std::int64_t Sum(const std::array<std::int32_t, 8>& counts) {
    std::int64_t sum = 0;
    for (std::int32_t n : counts) sum += n;
    return sum;
}

// `p` is a position in h.scenarios, counted from 0 and shown from 1: position 0 reads "1. " and
// the title. It is not checked, so it must be below the number of scenarios.
std::string ScenarioText(const History& h, std::size_t p) {
    return to_string(p + 1) + ". " + h.scenarios[p].title;
}

// The name is used only where the options ask for it and the unit has one; otherwise the unit goes
// by the equipment it had last. The result is a view, so callers copy it into the row.
std::string_view Label(const HistoryUnit& u, const Options& options) {
    return options.Name && u.name ? *u.name : u.last().equipment;
}

// Tests whether goneIn holds a value, not the value itself: a unit gone in position 0 is still
// gone, "gone in 1. ...".
std::string Fate(const History& h, const HistoryUnit& u) {
    return u.goneIn ? "gone in " + ScenarioText(h, *u.goneIn) : "serving";
}

// The unit columns of a service record: the report's for the options, but
// the name, which the record's first column tells.
std::vector<TableColumn> StateColumns(const Options& options) {
    std::vector<TableColumn> columns = TableColumns(options);
    std::erase_if(columns, [](const TableColumn& c) { return c.column == UnitColumn::Name; });
    return columns;
}

DocumentSection Course(const History& h) {
    DocumentSection s{"Course of the campaign", {}, {}, {}};
    // The flag marks a column as numeric, here every one but the first two. Wrapping the title in
    // a string_view makes the comparison one of text, not of pointers.
    for (const char* title : {"Scenario", "Outcome", "Last turn", "Prestige", "Army value", "Core units", "Killed",
                              "Lost", "Joined", "Gone"})
        s.columns.push_back({title, std::string_view(title) != "Scenario" && std::string_view(title) != "Outcome"});
    for (std::size_t p = 0; p < h.scenarios.size(); ++p) {
        const HistoryScenario& c = h.scenarios[p];
        // A scenario without an outcome reads "current" only if it is the last one. Of three,
        // position 2 would say "current", while position 1 would stay blank.
        s.rows.push_back({ScenarioText(h, p), std::string(c.outcome.value_or(p + 1 == h.scenarios.size() ? "current" : "")),
                          to_string(c.lastTurn), to_string(c.prestige), to_string(c.armyValue),
                          to_string(c.coreUnits), to_string(Sum(c.kills)), to_string(Sum(c.losses)),
                          to_string(c.joined.size()), to_string(c.gone.size())});
    }
    return s;
}

// One table shape for both kills and losses, chosen by `kills`. Headings follow kCategories and
// cells follow the counts array, so the two must keep the same order and length.
DocumentSection ByCategory(const History& h, const char* title, bool kills) {
    DocumentSection s{title, {}, {{"Scenario", false}}, {}};
    for (std::string_view category : kCategories) s.columns.push_back({std::string(category), true});
    for (std::size_t p = 0; p < h.scenarios.size(); ++p) {
        std::vector<std::string> row = {ScenarioText(h, p)};
        for (std::int32_t n : kills ? h.scenarios[p].kills : h.scenarios[p].losses) row.push_back(to_string(n));
        s.rows.push_back(std::move(row));
    }
    return s;
}

// One row for each unit, whether gone or serving. The best scenario carries its kills in brackets:
// bestScenario 2 with bestKills 5 gives "3. ", the title and " (5)". Without one the cell is
// blank.
DocumentSection Careers(const History& h, const Options& options) {
    DocumentSection s{"Careers", {}, {{"Unit", false}, {"Class", false}, {"Joined in", false},
                                       {"Best scenario", false}, {"Kills", true}, {"Fate", false}}, {}};
    for (const HistoryUnit& u : h.units)
        s.rows.push_back({std::string(Label(u, options)), std::string(u.classHeader), ScenarioText(h, u.firstScenario),
                          u.bestScenario ? ScenarioText(h, *u.bestScenario) + " (" + to_string(u.bestKills) + ")" : "",
                          to_string(u.last().kills), Fate(h, u)});
    return s;
}

DocumentSection ServiceRecords(const History& h, const Options& options) {
    // Headings and cells are both made from this one list, which keeps them aligned whatever the
    // options select.
    const std::vector<TableColumn> columns = StateColumns(options);
    DocumentSection s{"Service records", {}, {{"Unit", false}, {"Scenario", false}}, {}};
    for (const TableColumn& c : columns) s.columns.push_back({std::string(c.title), c.numeric});
    for (const HistoryUnit& u : h.units)
        for (std::size_t k = 0; k < u.states.size(); ++k) {
            // Only a unit's first state carries its label; the rows below leave it blank, so that
            // they read as one block.
            const UnitState& state = u.states[k];
            std::vector<std::string> row = {k == 0 ? std::string(Label(u, options)) : "",
                                            ScenarioText(h, state.scenario)};
            for (const TableColumn& c : columns) row.push_back(CellText(state.unit, c.column));
            s.rows.push_back(std::move(row));
        }
    return s;
}

// Dereferences goneIn unchecked, so it relies on History::Memorial giving only units that have it
// set. With none, the section keeps its headings and says so in a note.
DocumentSection Memorial(const History& h, const Options& options) {
    DocumentSection s{"Memorial", {}, {{"Unit", false}, {"Class", false}, {"Gone in", false}, {"Equipment", false},
                                        {"Bars", true}, {"Exp.", true}, {"Kills", true}}, {}};
    const auto gone = h.Memorial();
    if (gone.empty()) s.notes.push_back("No unit was lost.");
    for (const HistoryUnit* u : gone) {
        const RosterUnit& last = u->last();
        s.rows.push_back({std::string(Label(*u, options)), std::string(u->classHeader), ScenarioText(h, *u->goneIn),
                          std::string(last.equipment), to_string(last.bars), to_string(last.experience),
                          to_string(last.kills)});
    }
    return s;
}

// The rank is just the place in the order History::Aces gives, so two units with equal kills still
// get different numbers.
DocumentSection Aces(const History& h, const Options& options) {
    DocumentSection s{"Aces", {}, {{"#", true}, {"Unit", false}, {"Class", false}, {"Kills", true}, {"Fate", false}}, {}};
    const auto aces = h.Aces();
    if (aces.empty()) s.notes.push_back("No unit has a kill yet.");
    for (std::size_t k = 0; k < aces.size(); ++k)
        s.rows.push_back({to_string(k + 1), std::string(Label(*aces[k], options)), std::string(aces[k]->classHeader),
                          to_string(aces[k]->last().kills), Fate(h, *aces[k])});
    return s;
}

// --- JSON ---------------------------------------------------------------------

using Json = nlohmann::ordered_json;

// The ordered JSON type keeps keys as inserted, so the categories come out in kCategories order,
// which must have a name for each of the eight counts.
Json Counts(const std::array<std::int32_t, 8>& counts) {
    Json object = Json::object();
    for (std::size_t i = 0; i < counts.size(); ++i) object[std::string(kCategories[i])] = counts[i];
    return object;
}

// Takes no options: a unit's name is written whenever it has one, else null, whatever the tables
// show. Scenario references stay counted from 0, so a unit the tables list as joined in "1. ..."
// has firstScenario 0 here. A missing outcome is null, never "current".
std::vector<std::string> HistoryJson(const History& h) {
    Json scenarios = Json::array();
    for (const HistoryScenario& s : h.scenarios)
        scenarios.push_back({{"index", s.index},
                             {"title", JsonText(s.title)},
                             {"outcome", s.outcome ? Json(std::string(*s.outcome)) : Json(nullptr)},
                             {"lastTurn", s.lastTurn},
                             {"prestige", s.prestige},
                             {"armyValue", s.armyValue},
                             {"coreUnits", s.coreUnits},
                             {"kills", Counts(s.kills)},
                             {"losses", Counts(s.losses)},
                             {"joined", s.joined},
                             {"gone", s.gone}});
    Json units = Json::array();
    for (const HistoryUnit& u : h.units) {
        Json states = Json::array();
        for (const UnitState& state : u.states)
            states.push_back({{"scenario", state.scenario},
                              {"equipment", JsonText(state.unit.equipment)},
                              {"equipmentId", state.unit.equipmentId},
                              {"bars", state.unit.bars},
                              {"experience", state.unit.experience},
                              {"strength", state.unit.strength},
                              {"kills", state.unit.kills}});
        // Both fate and goneIn come from the same optional, so they cannot disagree.
        units.push_back({{"id", u.id},
                         {"name", u.name ? Json(JsonText(*u.name)) : Json(nullptr)},
                         {"class", u.unitClass},
                         {"firstScenario", u.firstScenario},
                         {"fate", u.goneIn ? "gone" : "serving"},
                         {"goneIn", u.goneIn ? Json(*u.goneIn) : Json(nullptr)},
                         {"states", std::move(states)}});
    }
    const Json json = {{"format", "rostermark-history"},
                       {"version", 1},
                       {"campaign", JsonText(h.campaign)},
                       {"scenarios", std::move(scenarios)},
                       {"units", std::move(units)}};
    // Indented by two spaces, with non-ASCII text left unescaped. The replace handler puts a
    // replacement character where bytes are not valid UTF-8; the default handler would throw and
    // lose the whole report.
    const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace);
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Splitting at line breaks cuts no value in two, because the dump escapes those inside
    // strings.
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    return lines;
}

// Adds a plain "s" for any count but one: "1 save", "0 saves".
std::string Counted(std::size_t n, const char* thing) {
    return to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

}  // namespace

Document HistoryDocument(const History& h, const Options& options) {
    Document d;
    d.title = "Campaign history: " + h.campaign;
    // A history of one point gets a fixed note in place of the counts; otherwise 3 scenarios from
    // 5 points read "3 scenarios, 5 saves".
    if (h.points == 1) d.notes.emplace_back(kOneSaveNote);
    else d.notes.push_back(Counted(h.scenarios.size(), "scenario") + ", " + Counted(h.points, "save"));
    d.sections.push_back(Course(h));
    d.sections.push_back(ByCategory(h, "Kills by category", true));
    d.sections.push_back(ByCategory(h, "Losses by category", false));
    d.sections.push_back(Careers(h, options));
    d.sections.push_back(ServiceRecords(h, options));
    d.sections.push_back(Memorial(h, options));
    d.sections.push_back(Aces(h, options));
    return d;
}

// The options affect only the document formats; JSON output is the same for any of them.
ReportOutput WriteHistory(const History& history, Format format, const Options& options) {
    if (format != Format::Json) return WriteDocument(HistoryDocument(history, options), format, options);
    ReportOutput output;
    output.mediaType = FormatOf(format).mediaType;
    output.lines = HistoryJson(history);
    return output;
}

}  // namespace rostermark
