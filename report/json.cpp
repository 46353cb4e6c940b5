// The json format, for other tools: the whole roster, numbers as numbers,
// keys in a fixed order, written by nlohmann/json. A unit without its own
// name has "name": null, one without a leader "ability": null, one without
// transport "transport": null and "transportId": 0.

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "report/escape.hpp"
#include "report/formats.hpp"
#include "report/unit_columns.hpp"

namespace rostermark {

namespace {

using Json = nlohmann::ordered_json;

// The constructor writes this as "version" right after "format", so a reader finds it in every
// report, even the one for a roster without units.
constexpr int kLayoutVersion = 1;

Json Text(std::string_view text) { return JsonText(text); }

// No value gives null, while a value that holds empty text still gives a string, so a reader can
// tell the two apart.
Json TextOrNull(const std::optional<std::string_view>& text) {
    return text ? Text(*text) : Json(nullptr);
}

// Only a scenario carries index, title and cap. A win or a loss holds nothing but "kind", so a
// reader has to look at "kind" first.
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

// A unit has this one shape in its class, on both sides of a change and among the joined and gone.
// All twelve keys are written each time, nulls included, so no reader has to test for a missing
// key.
Json UnitJson(const RosterUnit& u) {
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

// Entry i goes under the name kCategories[i], so the counts must be in the order of that table.
Json Counts(const std::array<std::int32_t, 8>& counts) {
    Json object = Json::object();
    for (std::size_t i = 0; i < counts.size(); ++i) object[std::string(kCategories[i])] = counts[i];
    return object;
}

// Labels serve as keys and so must differ: a second count under the same label would replace the
// first.
Json TallyJson(std::span<const TallyCount> tally) {
    Json object = Json::object();
    for (const TallyCount& t : tally) object[std::string(t.label)] = t.count;
    return object;
}

// Builds the report as a tree and turns it into text only in Finish. json_ is the top object,
// class_ the class being filled between BeginClass and EndClass, and changes_ the changes until
// EndChanges attaches them. ordered_json keeps keys in the order they are first assigned, so the
// order of the walk's calls is the order of the output. Begin is not overridden, so the columns
// chosen by the options do not limit what a unit tells.
class JsonReport final : public ReportWriter {
public:
    JsonReport() : json_{{"format", "rostermark"}, {"version", kLayoutVersion}} {}

    void Summary(const Standing& s, std::span<const SummaryFact> map,
                 std::span<const SummaryFact> army) override {
        // The map's figures go inside this object and the army's into the top one: vhPrestige is a
        // member of "scenario", while armyValue stands beside it.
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
        // Assigns a whole new object because EndClass moved the previous one away. "units" starts
        // as an array for Unit to append to.
        class_ = {{"class", block.unitClass}, {"header", Text(block.header)}, {"units", Json::array()}};
    }

    void Unit(const RosterUnit& unit, const UnitFate&) override { class_["units"].push_back(UnitJson(unit)); }

    void EndClass(const ClassBlock&) override { json_["classes"].push_back(std::move(class_)); }

    void Totals(const std::array<std::int32_t, 8>& kills, const std::array<std::int32_t, 8>& losses) override {
        json_["kills"] = Counts(kills);
        json_["losses"] = Counts(losses);
    }

    void Tally(std::span<const TallyCount> tally) override { json_["tally"] = TallyJson(tally); }

    void BeginChanges(const Comparison& c) override {
        const Standing& was = c.before;
        const Standing& now = c.after;
        // The last three arrays start empty because WriteOutline skips Changed and Units when
        // there is nothing to list; a reader then finds an empty array, not a missing key. This
        // assignment replaces all of changes_, so it has to come before those calls.
        changes_ = {{"since",
                     {{"scenario",
                       {{"index", was.scenarioIndex}, {"title", Text(was.scenarioTitle)}, {"turn", was.turn}}},
                      {"readWithThisSavesGameFiles", c.earlierWithLaterGame}}},
                    {"prestige", {{"before", was.prestige}, {"after", now.prestige}}},
                    {"armyValue", {{"before", was.armyValue}, {"after", now.armyValue}}},
                    {"kills", Counts(c.killedSince)},
                    {"losses", Counts(c.lostSince)},
                    {"tally", TallyJson(c.tallySince)},
                    {"joined", Json::array()},
                    {"gone", Json::array()},
                    {"changed", Json::array()}};
    }

    void Changed(const UnitChange& change) override {
        Json fields = Json::array();
        for (UnitField f : change.fields) fields.push_back(FieldName(f));
        changes_["changed"].push_back(
            {{"before", UnitJson(change.before)}, {"after", UnitJson(change.after)}, {"fields", std::move(fields)}});
    }

    void Units(UnitList list, std::string_view, const std::vector<RosterUnit>& units) override {
        Json& array = changes_[list == UnitList::Joined ? "joined" : "gone"];
        for (const RosterUnit& u : units) array.push_back(UnitJson(u));
    }

    // Attached last, so "changes" follows all other keys. Without a comparison this is not called
    // and the key is absent.
    void EndChanges() override { json_["changes"] = std::move(changes_); }

    void NoCoreUnits() override { json_["noCoreUnits"] = true; }

    ReportOutput Finish() override {
        // Any byte that is not UTF-8 was replaced already; `replace` keeps the
        // library from throwing all the same.
        const std::string text = json_.dump(2, ' ', false, Json::error_handler_t::replace);
        // The library escapes a line break inside a string, so cutting the text at line breaks
        // does not split a value.
        std::istringstream in(text);
        // Keys of the top object are indented by two spaces and deeper ones by at least four, so
        // the prefix cannot match a nested key. The size is read before the push, which makes
        // changesAt_ the zero-based index of that line.
        for (std::string line; std::getline(in, line);) {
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

}  // namespace rostermark
