// A whole report run over a game held in memory, every format written from
// it, and the changes since an earlier save (a second saved game beside the
// same files, or the same one again) in every format. A run may refuse its
// input, but only with a detail that names a file or a lookup; a writer never
// fails on game data. Input: framed parts equip97.txt, gui97.txt,
// equip97.eqp, the saved game (see SaveFileFrom), the campaign file, one
// scenario text, an options byte and the earlier saved game. The campaign
// map's graph of the same game is written as well; the pictures (the card as
// SVG, the map drawn) for one input in 16, the card as PNG for one in 128.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "fuzz/fuzz_input.hpp"
#include "fuzz/run_options.hpp"
#include "platform/codepage.hpp"
#include "platform/utf8.hpp"

using namespace rostermark;

namespace {

void Check(const RunOutcome& outcome) {
    switch (outcome.kind) {
        case RunOutcome::Kind::Error:
            if (!fuzz::NamesAFileOrALookup(outcome.detail) || outcome.roster) {
                std::fprintf(stderr, "not a refusal: %s\n", outcome.detail.c_str());
                std::abort();
            }
            break;
        case RunOutcome::Kind::NoCoreUnits:
            if (!outcome.roster || !outcome.roster->noCoreUnits()) std::abort();
            break;
        case RunOutcome::Kind::Report:
            if (!outcome.roster || outcome.roster->noCoreUnits()) std::abort();
            break;
    }
}

// Drawing a picture costs a thousand times what writing a text format does:
// the card as SVG and the drawn map are made for one input in kPictureEvery,
// and the card's pixels (PNG, whose rasteriser is the slowest part under the
// sanitizers) for one in kPixelsEvery, so that the target still runs many
// inputs a second.
constexpr std::size_t kPictureEvery = 16;
constexpr std::size_t kPixelsEvery = 128;

// Every format of what `run` built (and its changes since the earlier save
// when it has one), each with the columns it shows; the pictures only with
// `pictures`.
void WriteEveryFormat(const BuiltRun& run, const Options& options, const TextDecoder& decode, bool pictures,
                      bool pixels) {
    for (const FormatInfo& info : kFormats) {
        const Format format = info.format;
        const ReportView view{format, options};
        const RunOutcome outcome = OutcomeFor(run, view.columns());
        Check(outcome);
        if (outcome.kind == RunOutcome::Kind::Error) continue;
        if (info.kind == OutputKind::Bytes) {
            if (!(format == Format::Png ? pixels : pictures)) continue;
            const ReportOutput output = ShownOutput(outcome, view, &decode);
            if (!fuzz::IsPicture(output.bytes, output.mediaType)) std::abort();
            continue;
        }
        const std::vector<std::string> lines = ShownOutput(outcome, view, &decode).lines;
        if (lines.empty()) std::abort();
        for (const std::string& line : lines) {
            if (!IsValidUtf8(line)) std::abort();
            if (WritesGameBytes(format) ? line.find("\r\n") != std::string::npos
                                        : line.find_first_of("\r\n") != std::string::npos)
                std::abort();
        }
        if (format == Format::Classic && outcome.kind == RunOutcome::Kind::Report &&
            lines.size() < 20)  // the head, the outcome rows, a class block and the tail
            std::abort();
        if (format == Format::Json &&
            nlohmann::json::parse(JoinLines(lines, "\n")).value("format", "") != "rostermark")
            std::abort();
        if (WritesGameBytes(format)) (void)ShownOutput(outcome, view, nullptr);  // raw bytes
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TextDecoder decode(kDefaultEncoding);
    const auto parts = fuzz::SplitParts({data, size}, 8);
    const std::vector<std::uint8_t> save = fuzz::SaveFileFrom(parts[3]);
    const std::vector<std::uint8_t> earlierSave =
        parts[7].empty() ? save : fuzz::SaveFileFrom(parts[7]);
    const fuzz::MemoryGame game = fuzz::GameOfParts(parts, save);

    Options options = fuzz::OptionsOfPart(parts[6]);

    static std::size_t inputs = 0;
    const bool pictures = inputs % kPictureEvery == 0;
    const bool pixels = inputs++ % kPixelsEvery == 0;

    // The campaign map: its graph always, its picture (Graphviz's layout) with the pictures.
    const SaveInput input = SaveInput::InMemory(game, std::string(fuzz::kSaveName), save);
    for (Format format : {Format::Dot, Format::Svg}) {
        if (format != Format::Dot && !pictures) continue;
        RunRequest request;
        request.save = input;
        request.page = Page::Map;
        request.format = format;
        request.names = &decode;
        const RunOutcome map = RunPage(request);
        std::optional<ReportOutput> output;
        std::string detail = map.detail;
        if (map.kind != RunOutcome::Kind::Error) {
            try {
                output = PageOutput(map, Page::Map, {format, {}}, &decode);
            } catch (const std::exception& e) {
                detail = e.what();
            }
        }
        if (!output && !fuzz::NamesAFileOrALookup(detail)) {
            std::fprintf(stderr, "not a refusal of the map: %s\n", detail.c_str());
            std::abort();
        }
        if (output && (format == Format::Dot ? output->lines.empty() : !fuzz::IsPicture(output->bytes, output->mediaType)))
            std::abort();
    }

    BuiltRun run;
    run.current = ReadSaveRoster(input, &decode);
    const RunOutcome outcome = OutcomeFor(run, Columns::Every());
    Check(outcome);
    if (!run.current.loaded) return 0;
    WriteEveryFormat(run, options, decode, pictures, pixels);

    run.earlier = ReadSaveRoster(SaveInput::InMemory(game, std::string(fuzz::kSaveName), earlierSave), &decode);
    CompareSaves(run);
    const RunOutcome since = OutcomeFor(run, Columns::Every());
    Check(since);
    // A report with an earlier save has the changes or says why not.
    if (since.kind == RunOutcome::Kind::Report && !since.changes == since.earlierFailure.empty()) std::abort();
    WriteEveryFormat(run, options, decode, pictures, pixels);
    return 0;
}
