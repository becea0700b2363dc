// The process's peak resident size, restarted around a piece of work, so a test
// can bound what a decode costs.
#pragma once

#include <fstream>
#include <string>

namespace peakmemory {

// The peak resident size in kB (-1 where the kernel does not say).
inline long peakKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The peak resident size in kB, after the kernel restarts it from the present size.
inline long restartPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
    return peakKb();
}

}  // namespace peakmemory
