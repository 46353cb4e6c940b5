// Every picture drawn from a game held in memory: the campaign map (SVG and
// PNG, laid out by Graphviz), the card of the saved game (PNG and SVG), alone
// and with the changes since an earlier save, the charts of those changes,
// and, when the earlier save and the saved game make a run, the charts of
// its history, the history as a picture and the map with the path played.
// Input: framed parts equip97.txt, gui97.txt, equip97.eqp, the saved game
// (see SaveFileFrom), the campaign file, one scenario text, the earlier saved
// game and an options byte. The card and the charts are drawn at the
// narrowest width, so that their pixels cost least. A run may refuse its
// input, but only with a detail that names a file or a lookup; a picture is
// a whole file, and a drawing that fails (whatever it raises) is a finding.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/run_options.hpp"
#include "platform/codepage.hpp"
#include "report/campaign_map.hpp"
#include "report/history.hpp"
#include "report/pictures/history_charts.hpp"
#include "report/writers/campaign_map_page.hpp"

using namespace rostermark;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

// The picture `draw` makes, which must be a whole `mediaType` file.
template <class F>
void Picture(const char* what, std::string_view mediaType, F&& draw) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = draw();
    } catch (const std::exception& e) {
        Fail(what, std::string("the drawing failed: ") + e.what());
    }
    if (!fuzz::IsPicture(bytes, mediaType)) Fail(what, "not a whole picture");
}

std::string_view MediaType(drawing::Backend backend) {
    return backend == drawing::Backend::Png ? "image/png" : "image/svg+xml";
}

constexpr drawing::Backend kBackends[] = {drawing::Backend::Svg, drawing::Backend::Png};

void Maps(const CampaignMap& map) {
    for (Format format : {Format::Svg, Format::Png})
        Picture("map", format == Format::Png ? "image/png" : "image/svg+xml",
                [&] { return WriteCampaignMap(map, format).bytes; });
}

// The card as PNG and SVG, with the changes when `run` has them.
void Cards(const BuiltRun& run, const Options& options, const TextDecoder& decode) {
    for (Format format : {Format::Png, Format::Svg}) {
        const ReportView view{format, options};
        const RunOutcome outcome = OutcomeFor(run, view.columns());
        if (outcome.kind == RunOutcome::Kind::Error) {
            if (!fuzz::NamesAFileOrALookup(outcome.detail)) Fail("not a refusal of the card", outcome.detail);
            continue;
        }
        Picture("card", format == Format::Png ? "image/png" : "image/svg+xml",
                [&] { return ShownOutput(outcome, view, &decode).bytes; });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TextDecoder decode(kDefaultEncoding);
    const TextConverter convert = [](std::string_view text) { return decode(text); };
    const auto parts = fuzz::SplitParts({data, size}, 8);
    const std::vector<std::uint8_t> save = fuzz::SaveFileFrom(parts[3]);
    const std::vector<std::uint8_t> earlierSave = fuzz::SaveFileFrom(parts[6]);
    const fuzz::MemoryGame game = fuzz::GameOfParts(parts, save);
    Options options = fuzz::OptionsOfPart(parts[7]);
    options.width = kMinPictureWidth;

    const SaveInput input = SaveInput::InMemory(game, std::string(fuzz::kSaveName), save);
    const MapReading reading = ReadMap(input, &decode);
    if (reading.map) Maps(*reading.map);
    else if (!fuzz::NamesAFileOrALookup(reading.detail)) Fail("not a refusal of the map", reading.detail);

    BuiltRun run;
    run.current = ReadSaveRoster(input, &decode);
    if (!run.current.roster) {
        if (!fuzz::NamesAFileOrALookup(run.current.failure)) Fail("not a refusal of the save", run.current.failure);
        return 0;
    }
    Cards(run, options, decode);
    if (earlierSave.empty()) return 0;

    run.earlier = ReadSaveRoster(SaveInput::InMemory(game, std::string(fuzz::kSaveName), earlierSave), &decode);
    CompareSaves(run);
    Cards(run, options, decode);
    if (run.changes) {
        const Comparison changes = ConvertTexts(*run.changes, convert);
        for (ChangesChart chart : kChangesCharts)
            for (drawing::Backend backend : kBackends)
                Picture("changes chart", MediaType(backend),
                        [&] { return DrawChangesChart(changes, chart, backend, kMinPictureWidth); });
    }
    if (!run.earlier->roster) return 0;

    // The run the two saves make, as the history finds it among kept snapshots.
    const Roster& later = *run.current.roster;
    const Run found = RunOf(later, {run.earlier->roster.get()});
    std::vector<const Roster*> points;
    if (!found.points.empty()) points.push_back(run.earlier->roster.get());  // the one snapshot
    points.push_back(&later);
    const History history = BuildHistory(points, found.matches);
    for (Format format : {Format::Png, Format::Svg})
        Picture("history", format == Format::Png ? "image/png" : "image/svg+xml",
                [&] { return ShownHistory(history, {format, options}, &decode).bytes; });
    const History shown = ConvertTexts(history, convert);
    for (HistoryChart chart : kHistoryCharts)
        for (drawing::Backend backend : kBackends)
            Picture("history chart", MediaType(backend),
                    [&] { return DrawHistoryChart(shown, chart, backend, kMinPictureWidth); });
    if (reading.map && history.points > 1) {
        CampaignMap played = *reading.map;
        played.played = PlayedPath(shown);
        Maps(played);
    }
    return 0;
}
