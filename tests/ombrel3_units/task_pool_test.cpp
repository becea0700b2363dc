// A child forked from a process whose kept helpers had started runs its tasks
// on its own thread and ends with the status it exits with: the helpers, and the
// locks they may have held, exist only in the parent.
#include "task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

std::atomic<bool> inChild{false};

}  // namespace

// LeakSanitizer's check at a program's end stops the program's other threads
// first, which hangs in a child forked from a threaded program: the child's
// memory is its parent's to account for.
extern "C" int __lsan_is_turned_off() { return inChild ? 1 : 0; }

namespace {

// Every task of a run of count, once.
bool runsEveryTask(std::size_t count) {
    std::vector<std::atomic<int>> runs(count);
    ombrel::runTasks(count, [&](std::size_t i) { ++runs[i]; });
    for (const auto& r : runs)
        if (r != 1) return false;
    return true;
}

TEST(TaskPool, AChildForkedAfterThePoolStartedEndsWithItsStatus) {
    ASSERT_TRUE(runsEveryTask(1000));
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const pid_t child = ::fork();
        if (child == 0) {
            inChild = true;
            // exit, not _exit: the program's own ending runs, the pool's included.
            std::exit(runsEveryTask(1000) ? 0 : 3);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(runsEveryTask(1000)) << "the parent's pool still works";
    }
}

}  // namespace
