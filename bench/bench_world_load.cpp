// The engine's load of a world beside its floor: reading the file and parsing
// each of its numbers with std::from_chars, nothing built. Quad worlds of
// 100,000 and 1,000,000 polygons, each saved once before its runs; the load
// starts from an empty world, as Open does once the editor has closed the last
// one. load_per_floor is the figure to watch; peak_MB is what one load adds to
// the resident set at its highest, measured once in a fresh process.
#include "bench_folder.h"
#include "bench_memory.h"
#include "bench_worlds.h"
#include "ombrel.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string& benchFolder() {
    static const std::string dir = bench::runFolder("ombrel3_bench_load_");
    return dir;
}

std::string quadWorld(int polygons) {
    static std::map<int, std::string> made;
    if (auto it = made.find(polygons); it != made.end()) return it->second;
    const std::string path = benchFolder() + "/quads" + std::to_string(polygons) + ".wld";
    if (!bench::writeQuadWorld(path, polygons)) return {};
    OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
    return made[polygons] = path;
}

// The floor: the file read whole, then every token that starts as a number
// parsed as a double. Returns their sum, so nothing is left out.
double readAndParse(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    const auto text = std::make_unique_for_overwrite<char[]>(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, text.get() + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    double sum = 0;
    const char* p = text.get();
    const char* end = p + got;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) ++p;
        const char* s = p;
        while (p < end && *p != ' ' && *p != '\n' && *p != '\t' && *p != '\r') ++p;
        if (s < p && (std::isdigit(static_cast<unsigned char>(*s)) || *s == '-' || *s == '.')) {
            double v = 0;
            std::from_chars(s, p, v);
            sum += v;
        }
    }
    return sum;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// What one load adds to the resident set at its highest, in a fresh process
// (this program again, run with --peak-of): a fork would share this one's pages
// and count what it holds besides.
double loadPeakMB(const std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::execl("/proc/self/exe", "bench_world_load", "--peak-of", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char text[64] = {};
    const ssize_t n = child < 0 ? -1 : ::read(fds[0], text, sizeof text - 1);
    ::close(fds[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return n > 0 ? std::strtod(text, nullptr) : -1;
}

// The child's side: one load from an engine opened empty, what it added printed.
int printLoadPeak(const char* path) {
    OMBREL_engine_hide_log_window();
    OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
    const double before = bench::statusMB("VmRSS:");
    if (OMBREL_engine_load_world(path, "", "", OMBREL_LOAD_EDITOR) != 0) return 1;
    std::printf("%.1f\n", bench::statusMB("VmHWM:") - before);
    return 0;
}

void BM_LoadBesideFloor(benchmark::State& state) {
    const int polygons = static_cast<int>(state.range(0));
    const std::string path = quadWorld(polygons);
    if (path.empty()) {
        state.SkipWithError("the world was not made");
        return;
    }
    double floorSeconds = 0, loadSeconds = 0, sum = 0;
    for (auto _ : state) {
        OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
        auto t0 = std::chrono::steady_clock::now();
        sum += readAndParse(path);
        auto t1 = std::chrono::steady_clock::now();
        if (OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR) != 0) state.SkipWithError("load failed");
        auto t2 = std::chrono::steady_clock::now();
        floorSeconds += seconds(t1 - t0);
        loadSeconds += seconds(t2 - t1);
        state.SetIterationTime(seconds(t2 - t1));
    }
    benchmark::DoNotOptimize(sum);
    const double runs = static_cast<double>(state.iterations());
    state.counters["polygons"] = OMBREL_group_get_number_of_polygons(0);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    state.counters["load_ms"] = 1e3 * loadSeconds / runs;
    state.counters["floor_ms"] = 1e3 * floorSeconds / runs;
    state.counters["load_per_floor"] = loadSeconds / floorSeconds;
    OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
    state.counters["peak_MB"] = loadPeakMB(path);
}
BENCHMARK(BM_LoadBesideFloor)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("polygons")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak-of") == 0) return printLoadPeak(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    OMBREL_engine_close();
    std::filesystem::remove_all(benchFolder());
    return 0;
}
