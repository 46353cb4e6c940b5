// The json format, for other tools: the whole roster, numbers as numbers,
// keys in a fixed order, written by nlohmann/json. A unit without its own
// name has "name": null, one without a leader "ability": null, one without
// transport "transport": null and "transportId": 0. The history of a
// campaign has a layout of its own, written here too.

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "report/unit_columns.hpp"
#include "report/writers/escape.hpp"
#include "report/writers/formats.hpp"
#include "report/writers/history_report.hpp"

namespace rostermark {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kLayoutVersion = 1;

Json Text(std::string_view text) { return JsonText(text); }

// A unit's fact in data: a text, a number, or null for nothing.
Json JsonValue(const FactValue& value) {
    switch (value.kind) {
        case FactValue::Kind::Text: return Text(value.text);
        case FactValue::Kind::Number: return value.number;
        case FactValue::Kind::None: break;
    }
    return nullptr;
}

// The document's lines, indented by two. Any byte that is not UTF-8 was
// replaced already; `replace` keeps the library from throwing all the same.
std::vector<std::string> Lines(const Json& json) {
    const std::string text = json.dump(2, ' ', false, Json::error_handler_t::replace);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    return lines;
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

Json UnitJson(const RosterUnit& u) {
    Json unit = Json::object();
    for (const TableColumn& c : kUnitColumns) unit[std::string(c.key)] = JsonValue(c.value(u));
    return unit;
}

Json Counts(const std::array<std::int32_t, 8>& counts) {
    Json object = Json::object();
    for (std::size_t i = 0; i < counts.size(); ++i) object[std::string(kCategories[i])] = counts[i];
    return object;
}

Json TallyJson(std::span<const TallyCount> tally) {
    Json object = Json::object();
    for (const TallyCount& t : tally) object[std::string(t.label)] = t.count;
    return object;
}

class JsonReport final : public ReportWriter {
public:
    JsonReport() : json_{{"format", "rostermark"}, {"version", kLayoutVersion}} {}

    void Summary(const Standing& s, std::span<const SummaryFact> map,
                 std::span<const SummaryFact> army) override {
        Json scenario = {{"index", s.scenarioIndex}, {"title", Text(s.scenarioTitle)}, {"turn", s.turn}};
        for (const SummaryFact& f : map) scenario[std::string(f.key)] = f.value;
        json_["scenario"] = std::move(scenario);
        for (const SummaryFact& f : army) json_[std::string(f.key)] = f.value;
    }

    void BeginOutcomes() override { json_["outcomes"] = Json::array(); }

    void Outcome(const OutcomeRow& row) override {
        json_["outcomes"].push_back({{"outcome", row.label},
                                     {"figure", row.figure},
                                     {"next", Next(row.next)},
                                     {"turnPrestige", row.turnPrestige}});
    }

    void BeginUnits() override { json_["classes"] = Json::array(); }

    void BeginClass(const ClassBlock& block) override {
        class_ = {{"class", block.unitClass}, {"header", Text(block.header)}, {"units", Json::array()}};
    }

    void Unit(const RosterUnit& unit, const UnitFate&) override { class_["units"].push_back(UnitJson(unit)); }

    void EndClass(const ClassBlock&) override { json_["classes"].push_back(std::move(class_)); }

    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        json_["kills"] = Counts(kills);
        json_["losses"] = Counts(losses);
    }

    void Tally(std::span<const TallyCount> tally) override { json_["tally"] = TallyJson(tally); }

    void BeginChanges(const ChangesHead& h) override {
        const Standing& was = h.since;
        changes_ = {{"since",
                     {{"scenario",
                       {{"index", was.scenarioIndex}, {"title", Text(was.scenarioTitle)}, {"turn", was.turn}}},
                      {"readWithThisSavesGameFiles", h.readWithLaterGame}}}};
        for (const ChangeFigure& f : h.figures)
            changes_[std::string(f.key)] = {{"before", f.before}, {"after", f.after}};
        changes_["kills"] = Counts(h.killed);
        changes_["losses"] = Counts(h.lost);
        changes_["tally"] = TallyJson(h.tally);
        changes_["joined"] = Json::array();
        changes_["gone"] = Json::array();
        changes_["changed"] = Json::array();
    }

    void Changed(const ChangedUnit& unit) override {
        Json fields = Json::array();
        for (const FieldChange& f : unit.fields)
            if (f.changed) fields.push_back(f.field.key);
        changes_["changed"].push_back({{"before", UnitJson(unit.change.before)},
                                       {"after", UnitJson(unit.change.after)},
                                       {"fields", std::move(fields)}});
    }

    void Units(UnitList list, std::string_view, std::span<const ListedUnit> units) override {
        Json& array = changes_[list == UnitList::Joined ? "joined" : "gone"];
        for (const ListedUnit& u : units) array.push_back(UnitJson(u.unit));
    }

    void EndChanges() override { json_["changes"] = std::move(changes_); }

    void NoCoreUnits() override { json_["noCoreUnits"] = true; }

    ReportOutput Finish() override {
        for (std::string& line : Lines(json_)) {
            // A member of the top object is the only line that starts so.
            if (line.starts_with("  \"changes\": ")) changesAt_ = lines_.size();
            lines_.push_back(std::move(line));
        }
        return ReportWriter::Finish();
    }

private:
    Json json_;
    Json class_;
    Json changes_;
};

}  // namespace

std::unique_ptr<ReportWriter> JsonWriter(const Options&) { return std::make_unique<JsonReport>(); }

std::vector<std::string> HistoryJsonDocument(const History& h) {
    Json scenarios = Json::array();
    for (const HistoryScenario& s : h.scenarios)
        scenarios.push_back({{"index", s.index},
                             {"title", Text(s.title)},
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
        for (const UnitState& state : u.states) {
            Json facts = {{"scenario", state.scenario}};
            for (const TableColumn& c : kUnitColumns)
                if (!c.historyKey.empty()) facts[std::string(c.historyKey)] = JsonValue(c.value(state.unit));
            states.push_back(std::move(facts));
        }
        units.push_back({{"id", u.id},
                         {"name", u.name ? Json(Text(*u.name)) : Json(nullptr)},
                         {"class", u.unitClass},
                         {"firstScenario", u.firstScenario},
                         {"fate", u.goneIn ? "gone" : "serving"},
                         {"goneIn", u.goneIn ? Json(*u.goneIn) : Json(nullptr)},
                         {"states", std::move(states)}});
    }
    const Json json = {{"format", "rostermark-history"},
                       {"version", 1},
                       {"campaign", Text(h.campaign)},
                       {"scenarios", std::move(scenarios)},
                       {"units", std::move(units)}};
    return Lines(json);
}

}  // namespace rostermark
