// Open in the editor beside the engine's own load of the same file: what the
// editor adds once the engine has read the world (its trees, view cameras,
// sizes, the first redraw of the four views in the shown window). Quad worlds
// of 100,000 and 1,000,000 polygons, each saved once before its runs; each
// load starts from an empty world. editor_per_engine is the figure to watch:
// what Open takes beyond the engine's load it makes, against that load, both
// timed in the same open (the engine's load alone, engine_ms, swings by half
// from run to run with the machine's memory). orient_ms and size_ms time two
// of Open's steps alone, outside open_ms.
#include "bench_folder.h"
#include "bench_worlds.h"
#include "core/GroupPolygonProcedures.h"
#include "editor_bench_main.h"
#include "EditorBenchWorld.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

const std::string& benchFolder() {
    static const std::string dir = bench::runFolder("talvora_bench_open_");
    return dir;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The engine's load as Open makes it, timed where it runs.
decltype(OMBREL_engine_load_world) engineLoad = nullptr;
double loadInOpenSeconds = 0;
int32_t timedLoad(const char* file, const char* searchFolder, const char* bitmapFolder, int32_t mode) {
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t result = engineLoad(file, searchFolder, bitmapFolder, mode);
    loadInOpenSeconds += seconds(std::chrono::steady_clock::now() - t0);
    return result;
}

void BM_OpenBesideEngineLoad(benchmark::State& state) {
    const int polygons = static_cast<int>(state.range(0));
    EditorWithWorld editor;
    Form1* window = ShownEditor(editor, state);
    if (!window) return;
    const std::string path = benchFolder() + "/quads" + std::to_string(polygons) + ".wld";
    if (!bench::writeQuadWorld(path, polygons)) {
        state.SkipWithError("the world was not made");
        return;
    }
    // The first open of the program also compiles the renderer's programs: not timed.
    window->LoadWorld(path);
    QApplication::processEvents();
    double engineSeconds = 0, openSeconds = 0, orientSeconds = 0, sizeSeconds = 0;
    loadInOpenSeconds = 0;
    std::vector<double> shares;  // each open's own share against its engine's load
    for (auto _ : state) {
        window->UnloadWorld();
        OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
        auto t0 = std::chrono::steady_clock::now();
        if (OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR) != 0) state.SkipWithError("load failed");
        auto t1 = std::chrono::steady_clock::now();
        // Two of Open's steps alone, on the world the engine just read: outside
        // both timings, for the per-step figures.
        Globals::RootGrp = window->GetWorldRootGrp();
        auto s0 = std::chrono::steady_clock::now();
        Globals::SetGroupOrientation(Globals::RootGrp);
        auto s1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(window->GetWorldSize());
        auto s2 = std::chrono::steady_clock::now();
        orientSeconds += seconds(s1 - s0);
        sizeSeconds += seconds(s2 - s1);
        OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
        auto t2 = std::chrono::steady_clock::now();
        const double loadsBefore = loadInOpenSeconds;
        engineLoad = OMBREL_engine_load_world;
        OMBREL_engine_load_world = timedLoad;
        window->LoadWorld(path);
        QApplication::processEvents();
        auto t3 = std::chrono::steady_clock::now();
        OMBREL_engine_load_world = engineLoad;
        shares.push_back((seconds(t3 - t2) - (loadInOpenSeconds - loadsBefore)) / (loadInOpenSeconds - loadsBefore));
        if (!window->WorldLoaded) state.SkipWithError("the editor did not open the world");
        engineSeconds += seconds(t1 - t0);
        openSeconds += seconds(t3 - t2);
        state.SetIterationTime(seconds(t3 - t2));
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["engine_ms"] = 1e3 * engineSeconds / runs;
    state.counters["open_ms"] = 1e3 * openSeconds / runs;
    state.counters["orient_ms"] = 1e3 * orientSeconds / runs;
    state.counters["size_ms"] = 1e3 * sizeSeconds / runs;
    state.counters["engine_in_open_ms"] = 1e3 * loadInOpenSeconds / runs;
    state.counters["editor_per_engine"] = (openSeconds - loadInOpenSeconds) / loadInOpenSeconds;
    // A machine shared with other work stalls a run now and then: the middle open shows the usual one.
    std::sort(shares.begin(), shares.end());
    if (!shares.empty()) state.counters["editor_per_engine_median"] = shares[shares.size() / 2];
    window->UnloadWorld();
}
BENCHMARK(BM_OpenBesideEngineLoad)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("polygons")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// Open of a quad world in an editor that has held none of its size yet (a
// small world opened first compiles the renderer's programs), then the same
// Open again, each time in the process that held the world: first_ms, again_ms
// (the middle of the agains) and again_per_first, what opening once more costs
// against the first time. Run one size per process, so that nothing before the
// first Open has held its memory.
void BM_OpenAndOpenAgain(benchmark::State& state) {
    const int polygons = static_cast<int>(state.range(0));
    EditorWithWorld editor;
    Form1* window = ShownEditor(editor, state);
    if (!window) return;
    const std::string path = benchFolder() + "/again" + std::to_string(polygons) + ".wld";
    const std::string small = benchFolder() + "/again_small.wld";
    if (!bench::writeQuadWorld(path, polygons) || !bench::writeQuadWorld(small, 100)) {
        state.SkipWithError("the world was not made");
        return;
    }
    window->LoadWorld(small);
    QApplication::processEvents();
    const auto open = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        window->LoadWorld(path);
        QApplication::processEvents();
        return seconds(std::chrono::steady_clock::now() - t0);
    };
    const double first = open();
    std::vector<double> agains;
    for (auto _ : state) {
        agains.push_back(open());
        if (!window->WorldLoaded) state.SkipWithError("the editor did not open the world");
        state.SetIterationTime(agains.back());
    }
    std::sort(agains.begin(), agains.end());
    const double again = agains.empty() ? 0 : agains[agains.size() / 2];
    state.counters["first_ms"] = 1e3 * first;
    state.counters["again_ms"] = 1e3 * again;
    state.counters["again_per_first"] = first > 0 ? again / first : 0;
    window->UnloadWorld();
}
BENCHMARK(BM_OpenAndOpenAgain)
    ->Arg(100000)
    ->Arg(1000000)
    ->ArgName("polygons")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    const int status = runEditorBenchmarks(argc, argv);
    std::filesystem::remove_all(benchFolder());
    return status;
}
