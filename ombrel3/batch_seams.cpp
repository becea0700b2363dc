#include "batch_seams.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unistd.h>

namespace ombrel {

void dieHereIfAsked(const char* step) {
    const char* env = std::getenv("OMBREL_DIE_AT");
    if (env && std::strcmp(env, step) == 0) ::kill(::getpid(), SIGKILL);
    const char* stop = std::getenv("OMBREL_STOP_AT");
    if (stop && std::strcmp(stop, step) == 0) ::kill(::getpid(), SIGSTOP);
}

int syncFailureAsked(const char* what) {
    const char* env = std::getenv("OMBREL_SYNC_FAILS");
    if (!env) return 0;
    const std::string value = env;
    const std::size_t space = value.find(' ');
    if (space == std::string::npos || value.compare(0, space, what) != 0) return 0;
    const std::string error = value.substr(space + 1);
    return error == "EIO" ? EIO : error == "ENOSPC" ? ENOSPC : 0;
}

bool placingWithoutNoReplace() {
    const char* env = std::getenv("OMBREL_PLACE_PLAIN");
    return env && std::strcmp(env, "1") == 0;
}

bool listingFailureAsked() {
    static std::mutex mutex;
    static std::string value;
    static long readings = 0;
    const char* env = std::getenv("OMBREL_LISTING_FAILS");
    std::lock_guard<std::mutex> lock(mutex);
    if (!env) {
        value.clear();
        return false;
    }
    if (value != env) {
        value = env;
        readings = 0;
    }
    return ++readings == std::strtol(env, nullptr, 10);
}

}  // namespace ombrel
