// The process's own memory, as the benchmarks that measure it read it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

// A size line of /proc/self/status ("VmHWM:", "VmRSS:") in MB; -1 where it cannot be read.
inline double statusMB(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, length) == 0) kb = std::strtod(line + length, nullptr);
    std::fclose(f);
    return kb / 1024;
}

}  // namespace bench
