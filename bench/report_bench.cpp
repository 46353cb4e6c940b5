// report_bench SAVEFILE [benchmark flags]: times a whole report run with every
// option on, and only reading the files such a run reads; prints both and
// their ratio, and the peak memory of the `rostermark` command on the same
// game and on a hostile one at the bounds of what is read. Exits 1 when a run
// costs more than twice the reading, or the command needs more than 8 MiB on
// the game or 64 MiB on the hostile one.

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
#include "gamedata/text_list.hpp"
#include "platform/game_file.hpp"
#include "tools/sample_game.hpp"

namespace {

using namespace rostermark;
namespace fs = std::filesystem;

fs::path g_save;
const Options kAllOptions{true, true, true, true, false};

void BM_ReportRun(benchmark::State& state) {
    const ReportView view{Format::Classic, kAllOptions};
    for (auto _ : state) {
        RunOutcome outcome = ReportRun(g_save, view.columns());
        if (outcome.kind != RunOutcome::Kind::Report) {
            state.SkipWithError(("no report: " + outcome.detail).c_str());
            break;
        }
        const std::vector<std::string> lines = ShownLines(outcome, view, nullptr);
        benchmark::DoNotOptimize(lines.data());
    }
}

// What a run reads, and nothing else: the game's tables, the saved game, the
// campaign file and the text file of each outcome's next scenario.
void BM_ReadingOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto game = LoadGame(g_save);
        benchmark::DoNotOptimize(game.get());
    }
}

// The machine is shared: the repetitions of the two are interleaved (see
// main), and the ratio is taken of the fastest repetitions, the ones least
// disturbed by other work.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_ReportRun)->Unit(benchmark::kMicrosecond)->Repetitions(12)
    ->ComputeStatistics("min", Fastest)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadingOnly)->Unit(benchmark::kMicrosecond)->Repetitions(12)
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

    const double run = reporter.min_["BM_ReportRun"];
    const double read = reporter.min_["BM_ReadingOnly"];
    if (reporter.failed_ || run <= 0 || read <= 0) {
        std::cerr << "benchmark failed\n";
        return 1;
    }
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

    const double ratio = run / read;
    std::printf("\nwhole report run:  %10.1f us (fastest of 12; median %.1f us)\n", run,
                reporter.median_["BM_ReportRun"]);
    std::printf("reading only:      %10.1f us (fastest of 12; median %.1f us)\n", read,
                reporter.median_["BM_ReadingOnly"]);
    std::printf("run / reading:     %10.2f   (target at most 2)\n", ratio);
    if (peak < 0 || hostilePeak < 0) {
        std::printf("command peak memory: the command failed\n");
        return 1;
    }
    std::printf("command peak memory: %6ld KiB (%.2f MiB, target at most 8 MiB)\n", peak,
                peak / 1024.0);
    std::printf("  on the hostile game, --since itself: %ld KiB (%.2f MiB, target below 64 MiB)\n",
                hostilePeak, hostilePeak / 1024.0);
    const bool ok = ratio <= 2.0 && peak <= 8 * 1024 && hostilePeak < 64 * 1024;
    std::printf("%s\n", ok ? "within target" : "OVER TARGET");
    return ok ? 0 : 1;
}
