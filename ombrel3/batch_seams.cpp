#include "batch_seams.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace ombrel {
namespace {

int errorNamed(const std::string& name) {
    static const struct {
        const char* name;
        int error;
    } kErrors[] = {{"EIO", EIO},       {"ENOSPC", ENOSPC}, {"EACCES", EACCES},         {"EPERM", EPERM},
                   {"EBUSY", EBUSY},   {"ENOLCK", ENOLCK}, {"ENOMEM", ENOMEM},         {"EINTR", EINTR},
                   {"ENOSYS", ENOSYS}, {"EOPNOTSUPP", EOPNOTSUPP}};
    for (const auto& e : kErrors)
        if (name == e.name) return e.error;
    return 0;
}

// Whether this ask is the n-th since the variable took its value (env, or none).
bool nthAsk(const char* variable, const char* env, long n) {
    static std::mutex mutex;
    static std::map<std::string, std::pair<std::string, long>> asks;  // by variable: its value, asks since
    std::lock_guard<std::mutex> lock(mutex);
    auto& [value, count] = asks[variable];
    if (!env) {
        value.clear();
        return false;
    }
    if (value != env) {
        value = env;
        count = 0;
    }
    return ++count == n;
}

// The error of a value "<what> <error>[ <n>]" of the variable for what, or 0.
// With n, only the n-th ask since the variable took this value gets it.
int errorAsked(const char* variable, const char* what) {
    const char* env = std::getenv(variable);
    if (!env) return 0;
    const std::string value = env;
    const std::size_t space = value.find(' ');
    if (space == std::string::npos || value.compare(0, space, what) != 0) return 0;
    const std::size_t end = value.find(' ', space + 1);
    const int error = errorNamed(value.substr(space + 1, end - (space + 1)));
    if (end == std::string::npos) return error;
    return nthAsk(variable, env, std::strtol(value.c_str() + end + 1, nullptr, 10)) ? error : 0;
}

}  // namespace

void dieHereIfAsked(const char* step) {
    const char* env = std::getenv("OMBREL_DIE_AT");
    if (env && std::strcmp(env, step) == 0) ::kill(::getpid(), SIGKILL);
    const char* stop = std::getenv("OMBREL_STOP_AT");
    if (stop && std::strcmp(stop, step) == 0) ::kill(::getpid(), SIGSTOP);
}

void pauseHereIfAsked(const char* step) {
    const char* env = std::getenv("OMBREL_PAUSE_AT");
    if (!env) return;
    const std::string value = env;
    const std::size_t space = value.find(' ');
    if (space == std::string::npos || value.compare(0, space, step) != 0) return;
    // Once for each value: what the caller does next (a save asked again) goes on.
    if (!nthAsk("OMBREL_PAUSE_AT", env, 1)) return;
    const int fd = ::open(value.c_str() + space + 1, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    ::close(fd);
}

int syncFailureAsked(const char* what) { return errorAsked("OMBREL_SYNC_FAILS", what); }

int lockFailureAsked() {
    const char* env = std::getenv("OMBREL_LOCK_FAILS");
    return env ? errorNamed(env) : 0;
}

int removalFailureAsked(const char* what) { return errorAsked("OMBREL_REMOVAL_FAILS", what); }

Placing placingAsked() {
    const char* env = std::getenv("OMBREL_PLACE_PLAIN");
    if (!env) return Placing::Usual;
    if (std::strcmp(env, "1") == 0) return Placing::Plain;
    return std::strcmp(env, "link") == 0 ? Placing::ByLink : Placing::Usual;
}

bool listingFailureAsked() {
    const char* env = std::getenv("OMBREL_LISTING_FAILS");
    return nthAsk("OMBREL_LISTING_FAILS", env, env ? std::strtol(env, nullptr, 10) : 0);
}

}  // namespace ombrel
