// Loads the world cannot hold, and what each leaves in memory once refused: a
// quad world of 1,000,000 polygons opened and closed again (as the editor
// closes an Open that leaves no room for its own objects), the same world merged
// and taken back (a merge without room for its markers), the same file with its
// words parted by tabs past the room (refused before anything is made), and an
// .x mesh past the room (met part-way and undone). Each runs once in a fresh
// process: kept_MB is the resident set it leaves beyond where it started,
// heap_kept_MB the allocator's bytes in use beyond that (reserved and never
// touched included), peak_MB what it added at its highest, undo_ms how long the
// step that takes it back (the close, the deletion, the refused call) took.
#include "bench_folder.h"
#include "bench_memory.h"
#include "bench_worlds.h"
#include "ombrel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPolygons = 1000000;
constexpr int kMeshFaces = 500000;

const std::string& benchFolder() {
    static const std::string dir = bench::runFolder("ombrel3_bench_refused_");
    return dir;
}

double heapMB() {
    const struct mallinfo2 m = ::mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024 * 1024);
}

std::string quadFile() {
    static const std::string path = [] {
        const std::string p = benchFolder() + "/quads.wld";
        if (!bench::writeQuadWorld(p, kPolygons)) return std::string();
        OMBREL_engine_close();
        return p;
    }();
    return path;
}

// The quad world with every blank outside its quoted names a tab.
std::string tabbedFile() {
    static const std::string path = [] {
        const std::string source = quadFile();
        if (source.empty()) return std::string();
        std::ifstream in(source, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        bool quoted = false;
        for (char& c : s) {
            if (c == '"') quoted = !quoted;
            if (c == ' ' && !quoted) c = '\t';
        }
        const std::string p = benchFolder() + "/tabbed.wld";
        std::ofstream(p, std::ios::binary) << s;
        return p;
    }();
    return path;
}

// A strip of triangles: each face makes a polygon and three points.
std::string meshFile() {
    static const std::string path = [] {
        const std::string p = benchFolder() + "/strip.x";
        std::ofstream out(p, std::ios::binary);
        const int vertices = kMeshFaces + 2;
        out << "xof 0303txt 0032\nMesh strip {\n" << vertices << ";\n";
        for (int i = 0; i < vertices; ++i)
            out << i / 2 << ";" << i % 2 << ";0;" << (i + 1 < vertices ? "," : ";") << "\n";
        out << kMeshFaces << ";\n";
        for (int i = 0; i < kMeshFaces; ++i)
            out << "3;" << i << "," << i + 1 << "," << i + 2 << ";" << (i + 1 < kMeshFaces ? "," : ";") << "\n";
        out << "}\n";
        return p;
    }();
    return path;
}

// The child's side: the scenario run from an engine opened empty, its figures printed.
int printRefusal(const std::string& scenario, const std::string& file) {
    OMBREL_engine_hide_log_window();
    OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
    OMBREL_group_create("the_world");
    ::malloc_trim(0);
    const double rss = bench::statusMB("VmRSS:"), heap = heapMB();
    bool refused = false;
    const double at[3] = {0, 0, 0};
    auto undo = std::chrono::steady_clock::now();
    if (scenario == "open") {
        refused = OMBREL_engine_load_world(file.c_str(), "", "", OMBREL_LOAD_EDITOR) == 0;
        undo = std::chrono::steady_clock::now();
        OMBREL_engine_close();
    } else if (scenario == "merge") {
        const int32_t merged = OMBREL_engine_add_world(file.c_str(), "", "", at);
        undo = std::chrono::steady_clock::now();
        refused = merged != 0 && OMBREL_group_delete_members(merged) == 0;
    } else {
        // Past the room by half of what the file makes.
        OMBREL_ext_limit_object_room(scenario == "tabs" ? kPolygons * 5 / 2 : kMeshFaces * 2);
        refused = OMBREL_engine_add_world(file.c_str(), "", "", at) == 0;
        OMBREL_ext_limit_object_room(-1);
    }
    const double undoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - undo).count();
    if (!refused) return 1;
    std::printf("%.1f %.1f %.1f %.1f\n", bench::statusMB("VmRSS:") - rss, heapMB() - heap,
                bench::statusMB("VmHWM:") - rss, undoMs);
    return 0;
}

void BM_RefusedLoadKeeps(benchmark::State& state, const char* scenario, std::string (*file)()) {
    const std::string path = file();
    if (path.empty()) {
        state.SkipWithError("the file was not made");
        return;
    }
    double figures[4] = {-1, -1, -1, -1};
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) break;
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::execl("/proc/self/exe", "bench_refused_loads", "--refuse", scenario, path.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char text[128] = {};
        const ssize_t n = child < 0 ? -1 : ::read(fds[0], text, sizeof text - 1);
        ::close(fds[0]);
        int status = 0;
        if (child > 0) ::waitpid(child, &status, 0);
        if (n <= 0 || std::sscanf(text, "%lf %lf %lf %lf", &figures[0], &figures[1], &figures[2], &figures[3]) != 4)
            state.SkipWithError("the load was not refused as it should be");
    }
    state.counters["kept_MB"] = figures[0];
    state.counters["heap_kept_MB"] = figures[1];
    state.counters["peak_MB"] = figures[2];
    state.counters["undo_ms"] = figures[3];
}

BENCHMARK_CAPTURE(BM_RefusedLoadKeeps, open_closed, "open", quadFile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefusedLoadKeeps, merge_taken_back, "merge", quadFile)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefusedLoadKeeps, tabs_past_room, "tabs", tabbedFile)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefusedLoadKeeps, x_mesh_part_way, "mesh", meshFile)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--refuse") == 0) return printRefusal(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    OMBREL_engine_close();
    std::filesystem::remove_all(benchFolder());
    return 0;
}
