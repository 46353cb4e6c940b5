// The json format, for other tools: the whole roster, numbers as numbers,
// keys in a fixed order, written by nlohmann/json. A unit without its own
// name has "name": null, one without a leader "ability": null, one without
// transport "transport": null and "transportId": 0. The history of a
// campaign has a layout of its own, written here too.

#include <sstream>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "report/text_store.hpp"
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
                    {"title", Text(next.name)},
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

namespace {

std::string Dumped(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace); }

std::string Indent(std::size_t depth) { return std::string(2 * depth, ' '); }

// `json` as its own lines, `depth` levels in, after `before` on its first
// line, with a comma after it when `comma`: as the whole document dumped at
// once would have it there.
void AppendNested(std::vector<std::string>& lines, const Json& json, std::string_view before, std::size_t depth,
                  bool comma) {
    const std::string text = Dumped(json);
    const std::string indent = Indent(depth);
    std::size_t from = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = text.find('\n', from);
        const std::string_view line = std::string_view(text).substr(from, end == std::string::npos ? end : end - from);
        lines.push_back(indent);
        if (first) lines.back().append(before);
        lines.back().append(line);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    if (comma) lines.back().push_back(',');
}

// A fact of a unit's state in data, as a value dumped.
std::string DumpedValue(const FactValue& value) {
    if (value.kind == FactValue::Kind::Number) return std::to_string(value.number);
    return Dumped(JsonValue(value));
}

// The texts as the document shows them: without a converter as they are,
// else each text, known by where it is, converted once and kept here (a
// unit's states view the same texts scenario after scenario).
class ShownTexts {
public:
    explicit ShownTexts(const TextConverter* convert) : convert_(convert) {}

    std::string_view operator()(std::string_view text) {
        if (convert_ == nullptr) return text;
        auto [at, added] = converted_.try_emplace(text);
        if (added) at->second = store_.Add((*convert_)(text));
        return at->second;
    }
    std::optional<std::string_view> Optional(const std::optional<std::string_view>& text) {
        if (!text) return std::nullopt;
        return (*this)(*text);
    }
    // A unit's state with its texts shown: the state itself when nothing
    // is converted, else `scratch` made of it.
    const RosterUnit& Unit(const RosterUnit& unit, RosterUnit& scratch) {
        if (convert_ == nullptr) return unit;
        scratch = unit;
        scratch.ownName = Optional(unit.ownName);
        scratch.equipment = (*this)(unit.equipment);
        scratch.transport = Optional(unit.transport);
        scratch.ability = Optional(unit.ability);
        scratch.nation = Optional(unit.nation);
        return scratch;
    }

private:
    struct Where {
        std::size_t operator()(std::string_view t) const {
            return std::hash<const void*>{}(t.data()) ^ std::hash<std::size_t>{}(t.size());
        }
    };
    struct Same {
        bool operator()(std::string_view a, std::string_view b) const {
            return a.data() == b.data() && a.size() == b.size();
        }
    };
    const TextConverter* convert_;
    TextStore store_;
    std::unordered_map<std::string_view, std::string_view, Where, Same> converted_;
};

}  // namespace

// Written a unit at a time, each state's facts as lines of their own, never
// the whole document as one tree: the lines are those of the tree dumped
// with an indent of two.
std::vector<std::string> HistoryJsonDocument(const History& h, const TextConverter* convert) {
    ShownTexts shown(convert);
    Json scenarios = Json::array();
    for (const HistoryScenario& s : h.scenarios)
        scenarios.push_back({{"index", s.index},
                             {"place", s.place},
                             {"title", Text(shown(s.title))},
                             {"outcome", s.outcome ? Json(std::string(*s.outcome)) : Json(nullptr)},
                             {"lastTurn", s.lastTurn},
                             {"prestige", s.prestige},
                             {"armyValue", s.armyValue},
                             {"coreUnits", s.coreUnits},
                             {"kills", Counts(s.kills)},
                             {"losses", Counts(s.losses)},
                             {"joined", s.joined},
                             {"gone", s.gone}});
    std::vector<std::string> lines = {"{"};
    AppendNested(lines, "rostermark-history", "\"format\": ", 1, true);
    AppendNested(lines, kLayoutVersion, "\"version\": ", 1, true);
    AppendNested(lines, Text(h.campaign), "\"campaign\": ", 1, true);
    AppendNested(lines, scenarios, "\"scenarios\": ", 1, true);
    if (h.units.empty()) {
        AppendNested(lines, Json::array(), "\"units\": ", 1, false);
        lines.emplace_back("}");
        return lines;
    }
    // The keys of a state's facts, each line's start made once.
    std::vector<std::pair<const TableColumn*, std::string>> facts;
    for (const TableColumn& c : kUnitColumns)
        if (!c.historyKey.empty()) facts.emplace_back(&c, Indent(5) + Dumped(std::string(c.historyKey)) + ": ");
    lines.push_back(Indent(1) + "\"units\": [");
    RosterUnit scratch;
    for (std::size_t k = 0; k < h.units.size(); ++k) {
        const HistoryUnit& u = h.units[k];
        lines.push_back(Indent(2) + "{");
        AppendNested(lines, u.id, "\"id\": ", 3, true);
        AppendNested(lines, u.name ? Json(Text(shown(*u.name))) : Json(nullptr), "\"name\": ", 3, true);
        AppendNested(lines, u.unitClass, "\"class\": ", 3, true);
        AppendNested(lines, u.firstScenario, "\"firstScenario\": ", 3, true);
        AppendNested(lines, u.goneIn ? "gone" : "serving", "\"fate\": ", 3, true);
        AppendNested(lines, u.goneIn ? Json(*u.goneIn) : Json(nullptr), "\"goneIn\": ", 3, true);
        if (u.states.empty()) {
            AppendNested(lines, Json::array(), "\"states\": ", 3, false);
        } else {
            lines.push_back(Indent(3) + "\"states\": [");
            for (std::size_t n = 0; n < u.states.size(); ++n) {
                const UnitState& state = u.states[n];
                const RosterUnit& unit = shown.Unit(state.unit, scratch);
                lines.push_back(Indent(4) + "{");
                lines.push_back(Indent(5) + "\"scenario\": " + std::to_string(state.scenario));
                for (const auto& [column, start] : facts) {
                    lines.back().push_back(',');
                    lines.push_back(start + DumpedValue(column->value(unit)));
                }
                lines.push_back(Indent(4) + (n + 1 < u.states.size() ? "}," : "}"));
            }
            lines.push_back(Indent(3) + "]");
        }
        lines.push_back(Indent(2) + (k + 1 < h.units.size() ? "}," : "}"));
    }
    lines.push_back(Indent(1) + "]");
    lines.emplace_back("}");
    return lines;
}

}  // namespace rostermark
