#include "batch_seams.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace ombrel {

void dieHereIfAsked(const char* step) {
    const char* env = std::getenv("OMBREL_DIE_AT");
    if (env && std::strcmp(env, step) == 0) ::kill(::getpid(), SIGKILL);
}

bool placingWithoutNoReplace() {
    const char* env = std::getenv("OMBREL_PLACE_PLAIN");
    return env && std::strcmp(env, "1") == 0;
}

}  // namespace ombrel
