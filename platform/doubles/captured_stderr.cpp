/*
 * Sends file descriptor 2 to an unnamed temporary file while the object lives. text() reads that
 * file from its start, and the destructor puts the saved descriptor back.
 */
#include "captured_stderr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace platform::doubles {

CapturedStderr::CapturedStderr() {
    char name[] = "/tmp/talvora-stderr-XXXXXX";
    file_ = mkstemp(name);
    if (file_ < 0) {
        ADD_FAILURE() << "no temporary file for standard error";
        return;
    }
    // Unlinked at once: the open descriptor keeps the data readable, and the file goes when
    // closed.
    unlink(name);
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(file_, 2);
}

CapturedStderr::~CapturedStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    close(file_);
}

std::string CapturedStderr::text() const {
    if (file_ < 0) return {};
    std::fflush(stderr);
    std::string out;
    char buffer[4096];
    for (off_t at = 0;;) {
        // pread leaves the shared offset alone, so later writes still append after the text read
        // here.
        const ssize_t n = pread(file_, buffer, sizeof buffer, at);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return out;
}

}  // namespace platform::doubles
