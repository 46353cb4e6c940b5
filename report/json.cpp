// The json format, for other tools: the whole roster, numbers as numbers,
// keys in a fixed order, written by nlohmann/json. A unit without its own
// name has "name": null, one without a leader "ability": null, one without
// transport "transport": null and "transportId": 0.

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "report/escape.hpp"
#include "report/table_cells.hpp"
#include "report/writers.hpp"

namespace rostermark {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kLayoutVersion = 1;

Json Text(std::string_view text) { return JsonText(text); }

Json TextOrNull(const std::optional<std::string_view>& text) {
    return text ? Text(*text) : Json(nullptr);
}

Json Next(const FollowingScenario& next) {
    switch (next.kind) {
        case FollowingScenario::Kind::Scenario:
            return {{"kind", "scenario"},
                    {"index", next.index},
                    {"title", Text(next.title)},
                    {"cap", next.cap}};
        case FollowingScenario::Kind::Win: return {{"kind", "win"}};
        case FollowingScenario::Kind::Loss: break;
    }
    return {{"kind", "loss"}};
}

Json Unit(const RosterUnit& u) {
    return {{"mark", MarkText(u.mark)},
            {"name", TextOrNull(u.ownName)},
            {"equipment", Text(u.equipment)},
            {"equipmentId", u.equipmentId},
            {"transport", TextOrNull(u.transport)},
            {"transportId", u.transportId},
            {"bars", u.bars},
            {"experience", u.experience},
            {"ability", TextOrNull(u.ability)},
            {"nation", TextOrNull(u.nation)},
            {"strength", u.strength},
            {"kills", u.kills}};
}

Json Counts(const std::array<std::int32_t, 8>& counts) {
    Json object = Json::object();
    for (std::size_t i = 0; i < counts.size(); ++i) object[std::string(kCategories[i])] = counts[i];
    return object;
}

Json Whole(const Roster& r) {
    Json outcomes = Json::array();
    for (const OutcomeRow& row : r.outcomes)
        outcomes.push_back({{"outcome", row.label},
                            {"figure", row.figure},
                            {"next", Next(row.next)},
                            {"turnPrestige", row.turnPrestige}});
    Json classes = Json::array();
    for (const ClassBlock& block : r.classes) {
        Json units = Json::array();
        for (const RosterUnit& u : block.units) units.push_back(Unit(u));
        classes.push_back(
            {{"class", block.unitClass}, {"header", Text(block.header)}, {"units", std::move(units)}});
    }
    return {{"format", "rostermark"},
            {"version", kLayoutVersion},
            {"scenario",
             {{"index", r.scenarioIndex},
              {"title", Text(r.scenarioTitle)},
              {"turn", r.turn},
              {"vhPrestige", r.vhPrestige},
              {"allHexPrestige", r.allHexPrestige}}},
            {"armyValue", r.armyValue},
            {"prestige", r.prestige},
            {"outcomes", std::move(outcomes)},
            {"classes", std::move(classes)},
            {"kills", Counts(r.kills)},
            {"losses", Counts(r.losses)},
            {"tally", {{"BV", r.tally.bv}, {"V", r.tally.v}, {"TV", r.tally.tv}, {"L", r.tally.l}}}};
}

Json Changes(const Comparison& c) {
    const Standing& was = c.before;
    const Standing& now = c.after;
    Json joined = Json::array(), gone = Json::array(), changed = Json::array();
    for (const RosterUnit& u : c.joined) joined.push_back(Unit(u));
    for (const RosterUnit& u : c.gone) gone.push_back(Unit(u));
    for (const UnitChange& change : c.changed) {
        Json fields = Json::array();
        for (UnitField f : change.fields) fields.push_back(FieldName(f));
        changed.push_back(
            {{"before", Unit(change.before)}, {"after", Unit(change.after)}, {"fields", std::move(fields)}});
    }
    return {{"since",
             {{"scenario",
               {{"index", was.scenarioIndex}, {"title", Text(was.scenarioTitle)}, {"turn", was.turn}}}}},
            {"prestige", {{"before", was.prestige}, {"after", now.prestige}}},
            {"armyValue", {{"before", was.armyValue}, {"after", now.armyValue}}},
            {"kills", Counts(CountDifferences(now.kills, was.kills))},
            {"losses", Counts(CountDifferences(now.losses, was.losses))},
            {"tally",
             {{"BV", now.tally.bv - was.tally.bv},
              {"V", now.tally.v - was.tally.v},
              {"TV", now.tally.tv - was.tally.tv},
              {"L", now.tally.l - was.tally.l}}},
            {"joined", std::move(joined)},
            {"gone", std::move(gone)},
            {"changed", std::move(changed)}};
}

}  // namespace

std::vector<std::string> WriteJson(const Roster& roster, const Comparison* since) {
    Json json = roster.noCoreUnits()
                    ? Json{{"format", "rostermark"}, {"version", kLayoutVersion}, {"noCoreUnits", true}}
                    : Whole(roster);
    if (since != nullptr && !roster.noCoreUnits()) json["changes"] = Changes(*since);
    // Any byte that is not UTF-8 was replaced already; `replace` keeps the
    // library from throwing all the same.
    const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    return lines;
}

}  // namespace rostermark
