/*
 * Implements the pool by running each worker and each calling-thread share inside a try, so any
 * exception, the hook's included, goes to fail. fail keeps only the first one under the mutex,
 * raises failed_ and calls stop so the other threads wind down. join then rethrow, which finish
 * does in that order, hands the kept exception to the caller. The destructor only stops and joins
 * and never rethrows.
 */
#include "worker_pool.h"

#include "thread_start.h"

#include <utility>

namespace ombrel {
namespace {

// Atomic so a test may set the hook while workers read it; the release store pairs with the
// acquire load in runHook.
std::atomic<PoolStepHook> g_hook{nullptr};

void runHook(const char* pool, bool callingThread) {
    if (PoolStepHook hook = g_hook.load(std::memory_order_acquire)) hook(pool, callingThread);
}

}  // namespace

void setPoolStepHook(PoolStepHook hook) { g_hook.store(hook, std::memory_order_release); }

WorkerPool::WorkerPool(const char* name, std::function<void()> stop) : name_(name), stop_(std::move(stop)) {}

// Stopping before joining lets workers blocked in waits return, so join cannot hang; a failure not
// yet rethrown is dropped here.
WorkerPool::~WorkerPool() {
    if (threads_.empty()) return;
    stopWork();
    join();
}

void WorkerPool::step(bool callingThread) const { runHook(name_, callingThread); }

bool WorkerPool::start(std::function<void()> work) {
    // The lambda captures this, so the thread needs the pool alive; the destructor's join ensures
    // that.
    return startWorker(threads_, [this, work = std::move(work)] {
        try {
            runHook(name_, false);
            work();
        } catch (...) {
            fail(std::current_exception());
        }
    });
}

void WorkerPool::here(const std::function<void()>& share) {
    try {
        runHook(name_, true);
        share();
    } catch (...) {
        fail(std::current_exception());
    }
}

void WorkerPool::join() {
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    // Cleared so empty() turns true and the destructor skips a second stop and join.
    threads_.clear();
}

void WorkerPool::rethrow() {
    std::exception_ptr e;
    {
        std::lock_guard<std::mutex> lock(m_);
        e = failure_;
    }
    if (e) std::rethrow_exception(e);
}

void WorkerPool::fail(std::exception_ptr e) {
    {
        std::lock_guard<std::mutex> lock(m_);
        // Later exceptions are dropped and do not call stop again.
        if (failure_) return;
        failure_ = std::move(e);
        failed_.store(true, std::memory_order_release);
    }
    // Called after the lock is released, so m_ is not held while stop wakes the other threads.
    stopWork();
}

void WorkerPool::stopWork() noexcept {
    if (!stop_) return;
    try {
        stop_();
    } catch (...) {
        // Stopping only sets flags and wakes threads; a failure there leaves
        // the threads to end by themselves.
    }
}

}  // namespace ombrel
