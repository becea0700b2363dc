/*
 * Reads environment settings that cap how many workers each pool may start and set the thread
 * count, falling back to the core count.
 */
#include "thread_start.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

namespace ombrel {

bool workerStartRefused(std::size_t index) {
    const char* env = std::getenv("OMBREL_WORKER_STARTS");
    if (!env || !*env) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long allowed = std::strtoull(env, &end, 10);
    // A value with trailing text, or one out of range, refuses no start.
    if (*end != '\0' || errno == ERANGE) return false;
    return index >= allowed;
}

unsigned workerThreadCount() {
    if (const char* env = std::getenv("OMBREL_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        // Only a leading number counts; values above 256 become 256.
        if (end != env && n >= 1) return static_cast<unsigned>(std::min(n, 256L));
    }
    // A core count reported as 0 still gives 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace ombrel
