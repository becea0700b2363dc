// Loading a picture file (read, decode, palette) at 2048, 4096 and 8192 pixels a
// side, 1x, 4x and 16x the pixels, up to the engine's ceiling: the time, the time
// a megapixel (flat when the cost follows the size) and the peak resident size
// the load adds, beside what its planes take.
#include "bmp_builder.h"
#include "jpeg_builder.h"
#include "peak_memory.h"

#include "image_io.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <malloc.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum Kind { kBaseline, kProgressive, kBmp24 };

// A gradient with noise, so the files compress about as photos do.
uint8_t sample(int x, int y, int k, int side) {
    uint32_t s = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ uint32_t(k) * 97u;
    s ^= s >> 13, s *= 0x5bd1e995u, s ^= s >> 15;
    return uint8_t(((x + y * (k + 1)) * 255 / (2 * side) + (s & 31)) & 255);
}

// The pictures' folder, gone at the end: the largest files take 200 MB.
struct Folder {
    std::filesystem::path path;
    Folder() : path(std::filesystem::temp_directory_path() / ("ombrel3_bench_pictures_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::string pictureFile(Kind kind, int side) {
    static const Folder folder;
    const std::string name =
        std::to_string(int(kind)) + "_" + std::to_string(side) + (kind == kBmp24 ? ".bmp" : ".jpg");
    const std::string path = (folder.path / name).string();
    if (std::filesystem::exists(path)) return path;
    std::vector<uint8_t> bytes;
    if (kind == kBmp24) {
        bmptest::BmpSpec s;
        s.width = s.height = side;
        s.pixels.resize(std::size_t(side) * std::size_t(side) * 3);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                for (int k = 0; k < 3; ++k)
                    s.pixels[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 3 + std::size_t(k)] =
                        sample(x, y, k, side);
        bytes = bmptest::makeBmp(s);
    } else {
        bytes = jpegtest::writeJpeg(
            side, side, 3, JCS_RGB, 90,
            [side](int y, uint8_t* row) {
                for (int x = 0; x < side; ++x)
                    for (int k = 0; k < 3; ++k) row[x * 3 + k] = sample(x, y, k, side);
            },
            [kind](jpeg_compress_struct& cinfo) {
                if (kind == kProgressive) jpeg_simple_progression(&cinfo);
            });
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

void BM_LoadPicture(benchmark::State& state) {
    const auto kind = Kind(state.range(0));
    const int side = int(state.range(1));
    const std::string path = pictureFile(kind, side);
    // A fixed threshold: freed planes go back to the system, so each load's peak
    // is its own and not the pages an earlier one left in the heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    long peakKb = 0;
    double seconds = 0;
    for (auto _ : state) {
        ombrel::clearImageCache();
        const long before = peakmemory::restartPeak();
        const auto start = std::chrono::steady_clock::now();
        auto image = ombrel::loadImageFile(path);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peakKb = std::max(peakKb, peakmemory::peakKb() - before);
        benchmark::DoNotOptimize(image->rgba.data());
    }
    const double pixels = double(side) * side;
    state.counters["MP"] = pixels / 1e6;
    state.counters["ms/MP"] = seconds * 1e3 / double(state.iterations()) / (pixels / 1e6);
    state.counters["peak MB"] = double(peakKb) / 1024;
    state.counters["planes MB"] = pixels * 5 / (1 << 20);  // colour and index
    state.counters["file MB"] = double(std::filesystem::file_size(path)) / (1 << 20);
}
BENCHMARK(BM_LoadPicture)
    ->ArgNames({"kind", "side"})
    ->ArgsProduct({{kBaseline, kProgressive, kBmp24}, {2048, 4096, 8192}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
