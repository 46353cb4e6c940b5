/*
 * Walks a roster once and hands its parts to a ReportWriter in a fixed order, so a format decides
 * only how a part looks. WriteOutline drives the walk and passes the comparison, if there is one,
 * to WriteChanges after the legend. Writers gather their output in lines_, which Finish hands over
 * at the end. A roster without core units skips the walk and gets a single call in its place.
 */
#include "report/outline.hpp"

#include <map>

#include "report/change_texts.hpp"
#include "report/labels.hpp"
#include "platform/translation.hpp"

namespace rostermark {

void ReportWriter::Begin(const Roster&, std::span<const TableColumn>, bool) {}
void ReportWriter::Summary(const Standing&, std::span<const SummaryFact>, std::span<const SummaryFact>) {}
void ReportWriter::BeginOutcomes() {}
void ReportWriter::Outcome(const OutcomeRow&) {}
void ReportWriter::EndOutcomes() {}
void ReportWriter::BeginUnits() {}
void ReportWriter::BeginClass(const ClassBlock&) {}
void ReportWriter::Unit(const RosterUnit&, const UnitFate&) {}
void ReportWriter::EndClass(const ClassBlock&) {}
void ReportWriter::EndUnits() {}
void ReportWriter::Totals(const std::array<std::int32_t, 8>&, const std::array<std::int32_t, 8>&) {}
void ReportWriter::Tally(std::span<const TallyCount>) {}
void ReportWriter::Legend(std::span<const LegendEntry>) {}
void ReportWriter::BeginChanges(const ChangesHead&) {}
void ReportWriter::BeginChanged() {}
void ReportWriter::Changed(const ChangedUnit&) {}
void ReportWriter::EndChanged() {}
void ReportWriter::Units(UnitList, std::string_view, std::span<const ListedUnit>) {}
void ReportWriter::NoUnitChanged() {}
void ReportWriter::EndChanges() {}
// The one default that writes something, so a format that does not override it still answers with
// a line.
void ReportWriter::NoCoreUnits() { lines_.emplace_back(kNoCoreUnits); }

// Moves the lines out, so it is meant to be called once, after the last part. Kind and media type
// keep their defaults, text and text/plain; a format with another type has to override this.
ReportOutput ReportWriter::Finish() {
    ReportOutput output;
    output.lines = std::move(lines_);
    output.changesLine = changesAt_;
    return output;
}

namespace {

// What became of each unit of the later save, by its slot.
std::map<std::size_t, UnitFate> FatesOf(const Comparison& c) {
    // The pointers stored here lead into c, so the map must not outlive the comparison. Gone units
    // are left out, since they have no slot in the later save.
    std::map<std::size_t, UnitFate> fates;
    for (const RosterUnit& u : c.joined) fates[u.slot] = {UnitFate::Kind::Joined, nullptr};
    for (const UnitChange& change : c.changed)
        fates[change.after.slot] = {UnitFate::Kind::Changed, &change.before};
    for (const UnitChange& same : c.unchanged)
        fates[same.after.slot] = {UnitFate::Kind::Unchanged, &same.before};
    return fates;
}

void WriteChanges(const Comparison& c, ReportWriter& w) {
    // The writer receives views of this local array and references into c, good for the length of
    // the walk but not to be kept beyond it.
    const ChangeFigure figures[] = {{TrMark("Prestige"), "prestige", c.before.prestige, c.after.prestige},
                                    {TrMark("Army value"), "armyValue", c.before.armyValue, c.after.armyValue}};
    w.BeginChanges({c.before, c.after, c.earlierWithLaterGame, figures, c.killedSince, c.lostSince, c.tallySince, c});
    if (!c.changed.empty()) {
        w.BeginChanged();
        for (const UnitChange& change : c.changed) {
            // Lives for one pass of the loop; a writer has to use the fields within Changed and
            // not store the span.
            const std::vector<FieldChange> fields = FieldChanges(change);
            w.Changed({UnitLabel(change.after), fields, change});
        }
        w.EndChanged();
    }
    // An empty list makes no call at all, so a writer never has to deal with a title without
    // units.
    const auto list = [&](UnitList which, std::string_view title, const std::vector<RosterUnit>& units) {
        if (units.empty()) return;
        std::vector<ListedUnit> listed;
        listed.reserve(units.size());
        for (const RosterUnit& u : units) listed.push_back({u, UnitSummary(u)});
        w.Units(which, title, listed);
    };
    list(UnitList::Joined, TrMark("Joined"), c.joined);
    list(UnitList::Gone, TrMark("Gone"), c.gone);
    if (c.changed.empty() && c.joined.empty() && c.gone.empty()) w.NoUnitChanged();
    w.EndChanges();
}

}  // namespace

ReportOutput WriteOutline(const Roster& r, const Options& options, const Comparison* changes,
                          ReportWriter& w) {
    // Returns before Begin, so a writer must not count on Begin having run when NoCoreUnits or
    // Finish is called.
    if (r.noCoreUnits()) {
        w.NoCoreUnits();
        return w.Finish();
    }
    const std::vector<TableColumn> columns = TableColumns(options);
    w.Begin(r, columns, changes != nullptr);

    const Standing& s = r.standing;
    const SummaryFact map[] = {{TrMark("VH prestige"), "vhPrestige", r.vhPrestige},
                               {TrMark("All hex prestige"), "allHexPrestige", r.allHexPrestige}};
    const SummaryFact army[] = {{TrMark("Total army value"), "armyValue", s.armyValue},
                                {TrMark("Current prestige"), "prestige", s.prestige}};
    w.Summary(s, map, army);
    w.BeginOutcomes();
    for (const OutcomeRow& row : r.outcomes) w.Outcome(row);
    w.EndOutcomes();

    // Without a comparison the map is empty, each lookup below fails, and every unit gets the
    // default fate, None.
    const std::map<std::size_t, UnitFate> fates = changes ? FatesOf(*changes) : std::map<std::size_t, UnitFate>{};
    w.BeginUnits();
    for (const ClassBlock& block : r.classes) {
        w.BeginClass(block);
        for (const RosterUnit& u : block.units) {
            const auto fate = fates.find(u.slot);
            w.Unit(u, fate == fates.end() ? UnitFate{} : fate->second);
        }
        w.EndClass(block);
    }
    w.EndUnits();

    w.Totals(s.kills, s.losses);
    w.Tally(TallyCounts(s.tally));
    w.Legend(kLegend);

    if (changes != nullptr) WriteChanges(*changes, w);
    return w.Finish();
}

}  // namespace rostermark
