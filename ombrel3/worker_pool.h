// Worker threads whose exceptions never end the program. The first exception a
// worker or the calling thread's share throws is kept and tells the work to
// stop; the caller throws it once the threads are joined. Leaving the pool's
// scope, by an exception too, stops the work and joins the threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel {

class WorkerPool {
public:
    // stop makes every worker return soon (sets their flag, wakes their waits);
    // it may run more than once, on any of the pool's threads.
    WorkerPool(const char* name, std::function<void()> stop);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Starts a thread running work; false when it cannot be started, its share
    // then left to the others and the calling thread.
    bool start(std::function<void()> work);
    // Runs the calling thread's share; what it throws is kept as a worker's is.
    void here(const std::function<void()>& share);

    // Runs the test's hook before an item of the work, on the thread that does
    // it; what it throws is the item's failure.
    void step(bool callingThread) const;

    bool failed() const { return failed_.load(std::memory_order_acquire); }
    bool empty() const { return threads_.empty(); }
    // Waits for every thread to return by itself.
    void join();
    // Throws the first exception kept, if any.
    void rethrow();
    void finish() {
        join();
        rethrow();
    }

private:
    void fail(std::exception_ptr e);
    void stopWork() noexcept;

    const char* name_;
    std::function<void()> stop_;
    std::vector<std::thread> threads_;
    std::mutex m_;
    std::exception_ptr failure_;
    std::atomic<bool> failed_{false};
};

// A test's hook, run as each worker starts, as each share of the calling thread
// begins and before each item a pool's work steps through (a mesh built ahead),
// with the pool's name; it may throw as the work itself can.
using PoolStepHook = void (*)(const char* pool, bool callingThread);
void setPoolStepHook(PoolStepHook hook);

}  // namespace ombrel
