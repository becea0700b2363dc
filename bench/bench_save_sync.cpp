// What making a save durable costs beside another program's unwritten data: the
// re-save of a world of 10 light maps (only the world file is written) and the
// save of a world of 10,000 new maps, each on a quiet disk and right after a
// child process wrote a gigabyte to the same file system without syncing it.
#include "bench_folder.h"
#include "bench_worlds.h"
#include "file_bench_main.h"
#include "ombrel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Beside the build, not in /tmp: the disk the user's worlds are on.
const std::string& benchFolder() {
    static const std::string dir = bench::runFolder("ombrel3_bench_sync_", std::filesystem::current_path());
    return dir;
}

// A gigabyte written by another process and left to the kernel to write back.
bool dirtyGigabyte(const std::string& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) ::_exit(1);
        std::vector<char> block(std::size_t(1) << 20, 'x');
        for (int i = 0; i < 1024; ++i)
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) ::_exit(1);
        ::_exit(::close(fd) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Args: the world's maps; 1 when another program's gigabyte waits to be written.
// 10 maps: the world is saved once beforehand and each timed save rewrites it;
// more: each timed save goes to a new folder and writes every map.
void BM_SaveBesideUnwrittenData(benchmark::State& state) {
    const int maps = static_cast<int>(state.range(0));
    const bool dirty = state.range(1) != 0;
    OMBREL_engine_hide_log_window();
    OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
    const double at[3] = {50, 50, 10};
    const int32_t lamp = OMBREL_light_create("lamp", at);
    OMBREL_light_set_type_of_light(lamp, 8 | 16);
    OMBREL_light_set_distance_reach(lamp, 0);
    const int32_t world = bench::litGroup("the_world", maps, 0, 4);
    if (!world) state.SkipWithError("no light map");
    const std::string base = benchFolder() + "/" + std::to_string(maps) + (dirty ? "-dirty" : "-quiet");
    const std::string resaved = base + "/w.wld";
    std::filesystem::create_directories(base);
    const bool again = maps <= 10;
    if (again && OMBREL_engine_save(resaved.c_str(), world, OMBREL_SAVE_WORLD) != 0) state.SkipWithError("first save failed");
    int run = 0;
    for (auto _ : state) {
        const std::string hog = benchFolder() + "/unwritten.bin";
        if (dirty && !dirtyGigabyte(hog)) state.SkipWithError("the gigabyte was not written");
        std::string path = resaved;
        if (!again) {
            path = base + "/" + std::to_string(++run);
            std::filesystem::create_directories(path);
            path += "/w.wld";
        }
        const auto start = std::chrono::steady_clock::now();
        if (OMBREL_engine_save(path.c_str(), world, OMBREL_SAVE_WORLD) != 0) state.SkipWithError("save failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::filesystem::remove(hog);
    }
    state.counters["maps"] = maps;
    state.counters["cores"] = static_cast<double>(::sysconf(_SC_NPROCESSORS_ONLN));
}
BENCHMARK(BM_SaveBesideUnwrittenData)
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->ArgNames({"maps", "unwritten_GiB"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime()
    ->Apply(bench::quoted);

}  // namespace

int main(int argc, char** argv) { return bench::runThenRemove(argc, argv, benchFolder()); }
