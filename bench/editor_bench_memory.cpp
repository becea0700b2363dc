// The editor's memory with a world open: the program started as a user starts
// it, once with the sample world and once with a 100,000-polygon world, each
// measured (resident set) once it has opened, drawn its views and settled; and
// the most it held on its way to open a 1,000,000-polygon world (its peak),
// beside another build's program when TALVORA_BENCH_BASELINE names its folder,
// the two started by turns.
#include "bench_worlds.h"
#include "engine/ombrel_loader.h"
#include "ombrel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A size line of a process's status ("VmRSS:", "VmHWM:") in MiB; negative once
// it is gone.
double statusMiB(pid_t pid, const char* line) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == line) {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

struct Sizes {
    double resident = -1, peak = -1;
};

// Starts the editor of the program folder on world with its own settings folder
// and returns its resident size once it has stayed within half a MiB for two
// seconds, and the most it held until then.
Sizes editorSizes(const std::string& world, const fs::path& settings,
                  const std::string& folder = TALVORA_PROGRAM_DIR) {
    const std::string program = folder + "/talvora";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("TALVORA_SPLASH_MS", "0", 1);
        ::setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
        std::freopen("/dev/null", "w", stderr);
        ::execl(program.c_str(), program.c_str(), world.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    if (pid < 0) return {};
    double last = -1;
    Sizes result;
    int steady = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const double now = statusMiB(pid, "VmRSS:");
        if (now < 0) break;
        steady = std::fabs(now - last) < 0.5 ? steady + 1 : 0;
        last = now;
        if (steady >= 20) {
            result = {now, statusMiB(pid, "VmHWM:")};
            break;
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return result;
}

// The quad world of that many polygons saved as path by the engine, loaded
// here for that alone: the editors measured load it themselves.
bool writeWorld(const std::string& path, int polygons) {
    const bool made = ombrel_loader::load(TALVORA_PROGRAM_DIR "/libombrel3.so").status ==
                          ombrel_loader::Status::Loaded &&
                      bench::writeQuadWorld(path, polygons);
    if (made) OMBREL_engine_close();
    ombrel_loader::unload();
    return made;
}

void BM_EditorMemoryWith100kWorld(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("talvora_bench_memory_" + std::to_string(::getpid()));
    fs::create_directories(folder / "settings");
    const std::string big = (folder / "big.wld").string();
    if (!writeWorld(big, 100000)) {
        state.SkipWithError("the 100,000-polygon world could not be written");
        return;
    }
    const std::string sample = TALVORA_PROGRAM_DIR "/Sample/Sample.wld";
    double withSample = 0, withBig = 0;
    for (auto _ : state) {
        withSample = editorSizes(sample, folder / "settings").resident;
        withBig = editorSizes(big, folder / "settings").resident;
        if (withSample < 0 || withBig < 0) state.SkipWithError("the editor did not settle");
    }
    state.counters["sample_MiB"] = withSample;
    state.counters["world100k_MiB"] = withBig;
    state.counters["above_MiB"] = withBig - withSample;
    fs::remove_all(folder);
}
BENCHMARK(BM_EditorMemoryWith100kWorld)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

// The peak of the editor opening a 1,000,000-polygon world given on its command
// line: reading it, building its trees and drawing its four views the first
// time. With TALVORA_BENCH_BASELINE set to another build's program folder, that
// build's editor opens the same file after this one's, each run, and
// peak_per_baseline is the figure to watch.
void BM_EditorPeakOpening1MWorld(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("talvora_bench_peak_" + std::to_string(::getpid()));
    fs::create_directories(folder / "settings");
    const std::string world = (folder / "quads1m.wld").string();
    if (!writeWorld(world, 1000000)) {
        state.SkipWithError("the 1,000,000-polygon world could not be written");
        return;
    }
    const char* baseline = std::getenv("TALVORA_BENCH_BASELINE");
    double peak = 0, baselinePeak = 0;
    for (auto _ : state) {
        const Sizes ours = editorSizes(world, folder / "settings");
        if (ours.peak < 0) state.SkipWithError("the editor did not settle");
        peak = ours.peak;
        if (!baseline) continue;
        const Sizes theirs = editorSizes(world, folder / "settings", baseline);
        if (theirs.peak < 0) state.SkipWithError("the baseline's editor did not settle");
        baselinePeak = theirs.peak;
    }
    state.counters["peak_MiB"] = peak;
    if (baseline) {
        state.counters["baseline_peak_MiB"] = baselinePeak;
        state.counters["peak_per_baseline"] = peak / baselinePeak;
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_EditorPeakOpening1MWorld)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
