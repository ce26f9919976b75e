// Start-up of kinetra-cli as whole processes, the way a study calls it thousands of times:
// `--version` and `info --json` of a 200-step film, each against the floor of a program start
// (a C program that prints one line) run in turn with it in the same run. Targets: --version at
// most 3 times the floor and 20 ms, info at most 30 ms and 15 MB of memory. Wall times grow on a
// loaded machine (a process then waits for a processor); the processor times (user + system)
// beside them do not. The peak memory of a process started by posix_spawn counts the pages it
// shares with this program until its exec: the floor's peak is that baseline.
#include "writers/FIDWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

using namespace kinetra;

namespace {

struct ProcessRun {
    double seconds = 0;
    double cpuSeconds = 0; // user and system
    double peakMegabytes = 0;
};

double secondsOf(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// Runs the program with its output thrown away and returns its wall time and peak memory.
ProcessRun runProcess(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    posix_spawn_file_actions_destroy(&actions);
    return {elapsed.count(), secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime),
            double(usage.ru_maxrss) / 1024};
}

// 200 hourly steps of 200 elements in three layers, written once per run.
const std::string& shortFilm() {
    static QTemporaryDir dir;
    static std::string path;
    if (!path.empty())
        return path;
    FIDFilm film;
    film.SetLayers({{QStringLiteral("Plaster"), 1.5, 40},
                    {QStringLiteral("Brick"), 24, 120},
                    {QStringLiteral("Insulation"), 10, 40}});
    film.StartDate = 36892; // 2001-01-01
    film.TotalHours = 199;
    film.GeneratedSteps = 200;
    film.StepGenerator = [](int k, std::vector<float>& values) {
        values[0] = float(k);
        for (std::size_t i = 16; i < values.size(); ++i)
            values[i] = float(k % 97) + float(i);
    };
    const QString file = dir.filePath(QStringLiteral("short.fid"));
    WriteFIDFile(file, film);
    path = file.toStdString();
    return path;
}

// The command against the floor, in turn; the reported time is the command's.
void startupAgainstFloor(benchmark::State& state, const std::vector<std::string>& command) {
    const std::vector<std::string> floor{KINETRA_START_FLOOR};
    ProcessRun floorTotal;
    ProcessRun commandTotal;
    for (auto _ : state) {
        const ProcessRun floorRun = runProcess(floor);
        const ProcessRun run = runProcess(command);
        for (auto [total, one] :
             {std::pair{&floorTotal, &floorRun}, std::pair{&commandTotal, &run}}) {
            total->seconds += one->seconds;
            total->cpuSeconds += one->cpuSeconds;
            total->peakMegabytes = std::max(total->peakMegabytes, one->peakMegabytes);
        }
        state.SetIterationTime(run.seconds);
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorTotal.seconds / n * 1e3;
    state.counters["command_ms"] = commandTotal.seconds / n * 1e3;
    state.counters["to_floor"] = commandTotal.seconds / floorTotal.seconds;
    state.counters["floor_cpu_ms"] = floorTotal.cpuSeconds / n * 1e3;
    state.counters["command_cpu_ms"] = commandTotal.cpuSeconds / n * 1e3;
    state.counters["cpu_to_floor"] = commandTotal.cpuSeconds / floorTotal.cpuSeconds;
    state.counters["floor_peak_MB"] = floorTotal.peakMegabytes;
    state.counters["peak_MB"] = commandTotal.peakMegabytes;
}

void BM_Version(benchmark::State& state) {
    startupAgainstFloor(state, {KINETRA_CLI, "--version"});
}
BENCHMARK(BM_Version)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_InfoJson(benchmark::State& state) {
    startupAgainstFloor(state, {KINETRA_CLI, "info", shortFilm(), "--json"});
}
BENCHMARK(BM_InfoJson)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
