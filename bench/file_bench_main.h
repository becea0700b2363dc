// What the benchmarks of saved files share: figures quoted as the min, median
// and mean of three repetitions, and a main that closes the engine and removes
// the folder the files went to once every benchmark asked for has run.
#pragma once

#include "ombrel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

inline void quoted(benchmark::internal::Benchmark* b) {
    b->Repetitions(3)->ReportAggregatesOnly(true)->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

inline int runThenRemove(int argc, char** argv, const std::string& folder) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    OMBREL_engine_close();
    std::filesystem::remove_all(folder);
    return 0;
}

}  // namespace bench
