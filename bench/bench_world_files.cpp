// Load and save of a generated world of 100,000 quads (400,000 points), the
// first save of a world whose 1,000 polygons have new light maps, and the save of
// a world of 10,000 maps after saves of it were killed, leaving thousands of maps.
#include "bench_folder.h"
#include "bench_worlds.h"
#include "file_bench_main.h"
#include "ombrel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string& benchFolder() {
    static const std::string dir = bench::runFolder("ombrel3_bench_world_");
    return dir;
}

// Builds the world in the engine and saves it once; returns the file.
std::string makeWorld() {
    std::string path = benchFolder() + "/big.wld";
    bench::writeQuadWorld(path);
    return path;
}

void BM_LoadWorld(benchmark::State& state) {
    std::string path = makeWorld();
    for (auto _ : state) {
        if (OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR) != 0) state.SkipWithError("load failed");
    }
    state.counters["polygons"] = OMBREL_group_get_number_of_polygons(0);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_LoadWorld)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(bench::quoted);

void BM_SaveWorld(benchmark::State& state) {
    makeWorld();
    int32_t root = OMBREL_group_get_using_name("the_world");
    std::string path = benchFolder() + "/again.wld";
    for (auto _ : state) {
        if (OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD) != 0) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(bench::quoted);

// Each save goes to a folder of its own, so every map gets a new file there. The
// folders stay until the end: a file system makes files slowly for a while after
// as many were deleted.
void BM_SaveNewLightMaps(benchmark::State& state) {
    const int kMaps = static_cast<int>(state.range(0));
    OMBREL_engine_hide_log_window();
    OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
    const int32_t root = OMBREL_group_create("the_world");
    const double at[3] = {20, 20, 10};
    const int32_t lamp = OMBREL_light_create("lamp", at);
    OMBREL_light_set_type_of_light(lamp, 8 | 16);
    OMBREL_light_set_distance_reach(lamp, 0);
    std::vector<int32_t> polygons;
    for (int i = 0; i < kMaps; ++i) {
        const int32_t p = bench::addFloorQuad(root, i % 40, i / 40);
        polygons.push_back(p);
    }
    OMBREL_ext_lightmap_begin(root, 16, 1, 1, 0, 2);
    for (const int32_t p : polygons)
        if (OMBREL_polygon_create_lightmap(p, 16, 1, 1, 0, 2) == 0) state.SkipWithError("no light map");
    OMBREL_ext_lightmap_end();
    int run = 0;
    for (auto _ : state) {
        const std::string folder = benchFolder() + "/maps" + std::to_string(++run);
        std::filesystem::create_directories(folder);
        if (OMBREL_engine_save((folder + "/lit.wld").c_str(), root, OMBREL_SAVE_WORLD) != 0)
            state.SkipWithError("save failed");
    }
    state.counters["maps"] = kMaps;
}
BENCHMARK(BM_SaveNewLightMaps)->Arg(1000)->ArgName("maps")->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(bench::quoted);
BENCHMARK(BM_SaveNewLightMaps)->Arg(100000)->ArgName("maps")->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int32_t litGroup(const char* name, int maps, int firstRow, benchmark::State& state) {
    const int32_t group = bench::litGroup(name, maps, firstRow, 4);
    if (!group) state.SkipWithError("no light map");
    return group;
}

// The next save of a world of 10,000 light maps after saves were killed once their
// new maps were in place but not the world (staged 0), or once every new map was
// written under its temporary and none placed (staged 1): the save's sweep
// removes every map they placed or staged, as none had begun to put the world in
// place. Each round, a child saves `leftovers` new maps as that world and dies
// there (OMBREL_DIE_AT); only the next save is timed. 0 leftovers: the plain save.
void BM_SaveAfterKilledSaves(benchmark::State& state) {
    constexpr int kWorldMaps = 10000;
    const int leftovers = static_cast<int>(state.range(0));
    const char* step = state.range(1) ? "fresh-staged" : "fresh-placed";
    OMBREL_engine_hide_log_window();
    OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
    const double at[3] = {50, 50, 10};
    const int32_t lamp = OMBREL_light_create("lamp", at);
    OMBREL_light_set_type_of_light(lamp, 8 | 16);
    OMBREL_light_set_distance_reach(lamp, 0);
    const int32_t world = litGroup("the_world", kWorldMaps, 0, state);
    const int32_t killed = leftovers > 0 ? litGroup("killed", leftovers, kWorldMaps / 100 + 1, state) : 0;
    const std::string folder = benchFolder() + "/killed" + std::to_string(leftovers) + "-" + step;
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/w.wld";
    if (OMBREL_engine_save(path.c_str(), world, OMBREL_SAVE_WORLD) != 0) state.SkipWithError("first save failed");
    for (auto _ : state) {
        if (killed) {
            const pid_t child = ::fork();
            if (child == 0) {
                setenv("OMBREL_DIE_AT", step, 1);
                OMBREL_engine_save(path.c_str(), killed, OMBREL_SAVE_WORLD);
                ::_exit(0);
            }
            int status = 0;
            if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
                state.SkipWithError("the save to be killed was not");
        }
        const auto start = std::chrono::steady_clock::now();
        if (OMBREL_engine_save(path.c_str(), world, OMBREL_SAVE_WORLD) != 0) state.SkipWithError("save failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/bitmaps")) files += entry.is_regular_file();
    state.counters["leftovers"] = leftovers;
    state.counters["maps_after"] = static_cast<double>(files);  // the world's own: none left over
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveAfterKilledSaves)
    ->Args({0, 0})
    ->Args({3000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({45000, 0})
    ->Args({45000, 1})
    ->ArgNames({"leftovers", "staged"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime()
    ->Apply(bench::quoted);

}  // namespace

int main(int argc, char** argv) { return bench::runThenRemove(argc, argv, benchFolder()); }
