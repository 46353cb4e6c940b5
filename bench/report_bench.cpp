// report_bench SAVEFILE [benchmark flags]: times a whole report run with every
// option on, and only reading the files such a run reads; prints both and
// their ratio; times reading 100 saves of the game's folder with its tables
// read once, against 100 single readings; and the peak memory of the
// `rostermark` command on the same game and on a hostile one at the bounds of
// what is read. Exits 1 when a run costs more than twice the reading, or the
// command needs more than 8 MiB on the game or 64 MiB on the hostile one.
// The pictures: a whole run drawing the card of the largest game (1000 units)
// and of the sample game as PNG, the campaign map of the largest game's 50
// scenarios (PNG and SVG), and the map of a campaign with the most arrows
// one can have (400); exits 1 past 150 ms, 20 ms, 50 ms (the SVG map: the
// layout and the drawing; the PNG's time is told beside it) and 1 s.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/report_run.hpp"
#include "app/report_text.hpp"
#include "gamedata/game_data.hpp"
#include "gamedata/game_files.hpp"
#include "gamedata/text_list.hpp"
#include "platform/codepage.hpp"
#include "platform/game_file.hpp"
#include "report/exchange_order.hpp"
#include "report/roster.hpp"
#include "tools/sample_game.hpp"

namespace {

using namespace rostermark;
namespace fs = std::filesystem;

fs::path g_save;
std::vector<fs::path> g_saves;  // copies of g_save in another folder of its game folder
const Options kAllOptions{true, true, true, true, false};
constexpr std::size_t kManySaves = 100;

fs::path g_sample;  // the sample game's saved game, written beside the benchmark's copies
fs::path g_arrows;  // a game whose campaign has every arrow a campaign can have

fs::path GameFolderOf(const fs::path& save) { return save.parent_path().parent_path(); }

// A whole run of the card in `format` of `save`, as the command makes it.
void CardRun(benchmark::State& state, const fs::path& save, Format format) {
    const ReportView view{format, kAllOptions};
    RunRequest request;
    request.save = SaveInput::OnDisk(save);
    request.columns = view.columns();
    const TextDecoder decode(kDefaultEncoding);
    for (auto _ : state) {
        RunOutcome outcome = ReportRun(request);
        if (outcome.kind != RunOutcome::Kind::Report) {
            state.SkipWithError(("no report: " + outcome.detail).c_str());
            break;
        }
        const ReportOutput output = ShownOutput(outcome, view, &decode);
        benchmark::DoNotOptimize(output.bytes.data());
    }
}

void BM_CardLargest(benchmark::State& state) { CardRun(state, g_save, Format::Png); }
void BM_CardSample(benchmark::State& state) { CardRun(state, g_sample, Format::Png); }

void MapRunOf(benchmark::State& state, const fs::path& save, Format format) {
    const TextDecoder decode(kDefaultEncoding);
    for (auto _ : state) {
        const MapOutcome outcome = MapRun(SaveInput::OnDisk(save), format, &decode);
        if (!outcome.output) {
            state.SkipWithError(("no map: " + outcome.detail).c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome.output->bytes.data());
    }
}

void BM_MapLargestSvg(benchmark::State& state) { MapRunOf(state, g_save, Format::Svg); }
void BM_MapLargestPng(benchmark::State& state) { MapRunOf(state, g_save, Format::Png); }
void BM_MapMostArrows(benchmark::State& state) { MapRunOf(state, g_arrows, Format::Png); }

// The largest game with a campaign whose every outcome and alternative
// leads to a scenario of its own: 50 records, 400 arrows.
fs::path WriteMostArrows(const fs::path& root) {
    writer::GameSpec game = sample::LargestGame();
    for (std::size_t i = 0; i < game.scenarios.size(); ++i) {
        const auto at = [&](std::size_t k) { return static_cast<std::uint16_t>((i + k) % game.scenarios.size()); };
        writer::ScenarioSpec& s = game.scenarios[i];
        s.bvNext = {at(1), 1, at(2)};
        s.vNext = {at(3), 2, at(4)};
        s.tvNext = {at(5), 3, at(6)};
        s.lossNext = {at(7), 4, at(8)};
    }
    return writer::WriteGameFolder(root, game);
}

void BM_ReportRun(benchmark::State& state) {
    const ReportView view{Format::Classic, kAllOptions};
    RunRequest request;
    request.save = SaveInput::OnDisk(g_save);
    request.columns = view.columns();
    for (auto _ : state) {
        RunOutcome outcome = ReportRun(request);
        if (outcome.kind != RunOutcome::Kind::Report) {
            state.SkipWithError(("no report: " + outcome.detail).c_str());
            break;
        }
        const std::vector<std::string> lines = ShownOutput(outcome, view, nullptr).lines;
        benchmark::DoNotOptimize(lines.data());
    }
}

// What a run reads, and nothing else: the game's tables, the saved game, the
// campaign file and the text file of each outcome's next scenario.
void BM_ReadingOnly(benchmark::State& state) {
    const GameFolder folder(GameFolderOf(g_save));
    for (auto _ : state) {
        BinaryGameFile save(g_save);
        auto game = LoadGame(folder, save);
        benchmark::DoNotOptimize(game.get());
    }
}

// The 100 saves read one by one, as 100 runs read them.
void BM_ManySavesOneByOne(benchmark::State& state) {
    const GameFolder folder(GameFolderOf(g_save));
    for (auto _ : state) {
        for (const fs::path& path : g_saves) {
            BinaryGameFile save(path);
            auto game = LoadGame(folder, save);
            benchmark::DoNotOptimize(game.get());
        }
    }
}

// The same saves against the folder's tables, read once.
void BM_ManySavesTogether(benchmark::State& state) {
    const GameFolder folder(GameFolderOf(g_save));
    for (auto _ : state) {
        SaveLoader loader(folder, nullptr);
        for (const fs::path& path : g_saves) {
            BinaryGameFile save(path);
            auto game = loader.Load(save);
            benchmark::DoNotOptimize(game.get());
        }
    }
}

// The unit order of the largest game (1000 units), by the exchange
// procedure itself and by the faster order tested against it: side by side,
// as a share of the whole report run.
std::vector<std::uint32_t> LargestKeys() {
    const GameFolder folder(GameFolderOf(g_save));
    BinaryGameFile save(g_save);
    return ExchangeKeys(*LoadGame(folder, save));
}

void BM_ExchangeOrderLargest(benchmark::State& state) {
    const std::vector<std::uint32_t> keys = LargestKeys();
    for (auto _ : state) {
        std::vector<std::size_t> order = ExchangeOrder(keys);
        benchmark::DoNotOptimize(order.data());
    }
}

void BM_PlainExchangeOrderLargest(benchmark::State& state) {
    const std::vector<std::uint32_t> keys = LargestKeys();
    for (auto _ : state) {
        std::vector<std::size_t> order = PlainExchangeOrder(keys);
        benchmark::DoNotOptimize(order.data());
    }
}

// The machine is shared: the repetitions of the two are interleaved (see
// main), and the ratio is taken of the fastest repetitions, the ones least
// disturbed by other work.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_CardLargest)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_CardSample)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapLargestSvg)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapLargestPng)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_MapMostArrows)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(3)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReportRun)->Unit(benchmark::kMicrosecond)->Repetitions(12)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadingOnly)->Unit(benchmark::kMicrosecond)->Repetitions(12)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExchangeOrderLargest)->Unit(benchmark::kMicrosecond)->Repetitions(12)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainExchangeOrderLargest)->Unit(benchmark::kMicrosecond)->Repetitions(12)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_ManySavesOneByOne)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_ManySavesTogether)->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);

// Keeps the fastest and the median time of each benchmark.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    TimesReporter() : ConsoleReporter(::isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) failed_ = true;
            if (run.run_type != Run::RT_Aggregate) continue;
            if (run.aggregate_name == "min") min_[run.run_name.function_name] = run.GetAdjustedRealTime();
            if (run.aggregate_name == "median")
                median_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> min_, median_;
    bool failed_ = false;
};

// Peak resident memory of one `rostermark` command with these arguments, in
// KiB, or -1 when it did not end with a report.
long CommandPeakKiB(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        std::vector<char*> argv = {const_cast<char*>("rostermark")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(ROSTERMARK_EXE, argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;  // KiB on Linux
}

// The largest game with its lists at the bounds of what a run reads: every
// equipment and nation name as long as a game text may be (so that each of
// the 1000 units carries names of 1 KiB), and the equipment names' file
// padded with a line past the last one read to the 16 MiB a text file may
// have. Returns the saved game's path.
fs::path WriteHostileGame(const fs::path& root) {
    writer::GameSpec game = sample::LargestGame();
    for (std::size_t i = 0; i < game.equipNames.size(); ++i)
        game.equipNames[i] = std::to_string(i) + std::string(kMaxTextLine - std::to_string(i).size(), 'x');
    for (std::string& nation : game.nationNames) nation.resize(kMaxTextLine, 'n');
    std::size_t size = 0;
    for (const std::string& name : game.equipNames) size += name.size() + 2;
    game.equipNames.push_back(std::string(kMaxTextFileSize - size - 2, 'p'));  // and its CR LF
    return writer::WriteGameFolder(root, game);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::cerr << "usage: report_bench SAVEFILE [benchmark flags]\n";
        return 2;
    }
    g_save = fs::absolute(argv[1]);
    const fs::path many = GameFolderOf(g_save) / "MANY";
    fs::create_directories(many);
    for (std::size_t k = 0; k < kManySaves; ++k) {
        g_saves.push_back(many / ("GAME" + std::to_string(k) + ".SAV"));
        fs::copy_file(g_save, g_saves.back(), fs::copy_options::overwrite_existing);
    }
    // The command's peak memory first, while this process is small: a forked
    // child counts its parent's pages as its own until it execs.
    const std::vector<std::string> all = {"--name", "--nation", "--overstr", "--killed"};
    std::vector<std::string> onGame = all;
    onGame.push_back(g_save.string());
    const long peak = CommandPeakKiB(onGame);

    char scratch[] = "/tmp/rostermark-hostile-XXXXXX";
    if (::mkdtemp(scratch) == nullptr) return 1;
    const fs::path hostileSave = WriteHostileGame(scratch);
    std::vector<std::string> onHostile = all;
    for (const std::string& a : {std::string("--since"), hostileSave.string(), hostileSave.string()})
        onHostile.push_back(a);
    const long hostilePeak = CommandPeakKiB(onHostile);
    std::error_code ec;
    fs::remove_all(scratch, ec);

    char pictures[] = "/tmp/rostermark-pictures-XXXXXX";
    if (::mkdtemp(pictures) == nullptr) return 1;
    g_sample = writer::WriteGameFolder(fs::path(pictures) / "sample", sample::SampleGame());
    g_arrows = WriteMostArrows(fs::path(pictures) / "arrows");
    // Interleaving first, so that a flag given on the command line wins.
    std::vector<char*> args = {argv[0]};
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::error_code removed;
    fs::remove_all(many, removed);
    fs::remove_all(pictures, removed);
    const double run = reporter.min_["BM_ReportRun"];
    const double read = reporter.min_["BM_ReadingOnly"];
    const double oneByOne = reporter.min_["BM_ManySavesOneByOne"];
    const double together = reporter.min_["BM_ManySavesTogether"];
    if (reporter.failed_ || run <= 0 || read <= 0 || oneByOne <= 0 || together <= 0) {
        std::cerr << "benchmark failed\n";
        return 1;
    }
    const double ratio = run / read;
    std::printf("\nwhole report run:  %10.1f us (fastest of 12; median %.1f us)\n", run,
                reporter.median_["BM_ReportRun"]);
    std::printf("reading only:      %10.1f us (fastest of 12; median %.1f us)\n", read,
                reporter.median_["BM_ReadingOnly"]);
    std::printf("run / reading:     %10.2f   (target at most 2)\n", ratio);
    std::printf("%zu saves, one by one: %7.2f ms; tables read once: %.2f ms (%.0f %%)\n", kManySaves,
                oneByOne, together, 100 * together / oneByOne);
    const double fastOrder = reporter.min_["BM_ExchangeOrderLargest"];
    const double plainOrder = reporter.min_["BM_PlainExchangeOrderLargest"];
    std::printf("unit order of 1000 units: %.1f us faster, %.1f us by the plain procedure "
                "(%.2f %% and %.2f %% of the run; the difference %.2f %%)\n",
                fastOrder, plainOrder, 100 * fastOrder / run, 100 * plainOrder / run,
                100 * (plainOrder - fastOrder) / run);
    if (peak < 0 || hostilePeak < 0) {
        std::printf("command peak memory: the command failed\n");
        return 1;
    }
    std::printf("command peak memory: %6ld KiB (%.2f MiB, target at most 8 MiB)\n", peak,
                peak / 1024.0);
    std::printf("  on the hostile game, --since itself: %ld KiB (%.2f MiB, target below 64 MiB)\n",
                hostilePeak, hostilePeak / 1024.0);
    const double cardLargest = reporter.min_["BM_CardLargest"], cardSample = reporter.min_["BM_CardSample"];
    const double mapSvg = reporter.min_["BM_MapLargestSvg"], mapPng = reporter.min_["BM_MapLargestPng"];
    const double mapArrows = reporter.min_["BM_MapMostArrows"];
    std::printf("card of the largest game (1000 units), PNG: %7.1f ms (target at most 150)\n", cardLargest);
    std::printf("card of the sample game, PNG:             %7.1f ms (target at most 20)\n", cardSample);
    std::printf("map of 50 scenarios, SVG:                 %7.1f ms (target at most 50); as PNG %.1f ms\n", mapSvg,
                mapPng);
    std::printf("map of 400 arrows, PNG:                   %7.1f ms (target at most 1000)\n", mapArrows);
    const bool picturesOk = cardLargest > 0 && cardLargest <= 150 && cardSample > 0 && cardSample <= 20 &&
                            mapSvg > 0 && mapSvg <= 50 && mapArrows > 0 && mapArrows <= 1000;
    const bool ok = ratio <= 2.0 && peak <= 8 * 1024 && hostilePeak < 64 * 1024 && picturesOk;
    std::printf("%s\n", ok ? "within target" : "OVER TARGET");
    return ok ? 0 : 1;
}
