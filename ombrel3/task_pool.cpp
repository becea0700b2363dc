#include "task_pool.h"

#include "thread_start.h"

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <pthread.h>
#include <thread>
#include <utility>
#include <vector>

namespace ombrel {
namespace {

// Set in a child forked from a process whose pool had started: the helpers exist
// only in the parent, and its locks may have been held there at the fork.
std::atomic<bool> forkedChild{false};

class Pool {
public:
    Pool() {
        const unsigned n = workerThreadCount();
        ::pthread_atfork(nullptr, nullptr, [] { forkedChild.store(true, std::memory_order_relaxed); });
        for (unsigned i = 1; i < n; ++i)
            if (!startWorker(workers_, [this] { work(); })) break;
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    std::size_t threads() const { return forkedChild.load(std::memory_order_relaxed) ? 1 : workers_.size() + 1; }

    // False when a call holds the pool already (another thread's, or a task's
    // own call): its caller then works alone.
    bool run(std::size_t count, const std::function<void(std::size_t)>& task) {
        if (busy_.exchange(true, std::memory_order_acquire)) return false;
        {
            std::lock_guard<std::mutex> lock(m_);
            task_ = &task;
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            ++generation_;
        }
        wake_.notify_all();
        claim(task, count);
        std::unique_lock<std::mutex> lock(m_);
        // A helper that has not joined by now finds no job and claims nothing.
        task_ = nullptr;
        done_.wait(lock, [this] { return working_ == 0; });
        std::exception_ptr failure = std::exchange(failure_, nullptr);
        lock.unlock();
        busy_.store(false, std::memory_order_release);
        if (failure) std::rethrow_exception(failure);
        return true;
    }

private:
    // The first failure ends the claiming; the caller throws it once all stopped.
    void claim(const std::function<void(std::size_t)>& task, std::size_t count) {
        try {
            for (std::size_t i = next_.fetch_add(1, std::memory_order_relaxed); i < count;
                 i = next_.fetch_add(1, std::memory_order_relaxed))
                task(i);
        } catch (...) {
            next_.store(count, std::memory_order_relaxed);
            std::lock_guard<std::mutex> lock(m_);
            if (!failure_) failure_ = std::current_exception();
        }
    }

    void work() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (!task_) continue;
            const std::function<void(std::size_t)>& task = *task_;
            const std::size_t count = count_;
            ++working_;
            lock.unlock();
            claim(task, count);
            lock.lock();
            if (--working_ == 0) done_.notify_all();
        }
    }

    std::atomic<bool> busy_{false};
    std::mutex m_;
    std::condition_variable wake_, done_;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    uint64_t generation_ = 0;
    int working_ = 0;
    bool stop_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> workers_;
};

// The pool lives until the program ends, but a forked child leaves it alone:
// joining threads that were never its own, or destroying a condition the
// parent's helpers were waiting on, would never return or crash.
class KeptPool {
public:
    KeptPool() : pool_(new (storage_) Pool) {}
    ~KeptPool() {
        if (!forkedChild.load(std::memory_order_relaxed)) pool_->~Pool();
    }
    KeptPool(const KeptPool&) = delete;
    KeptPool& operator=(const KeptPool&) = delete;
    Pool& get() { return *pool_; }

private:
    alignas(Pool) unsigned char storage_[sizeof(Pool)];
    Pool* pool_;
};

Pool& pool() {
    static KeptPool p;
    return p.get();
}

}  // namespace

void runTasks(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (count == 0) return;
    if (count > 1 && pool().threads() > 1 && pool().run(count, task)) return;
    for (std::size_t i = 0; i < count; ++i) task(i);
}

std::size_t taskThreads() { return pool().threads(); }

}  // namespace ombrel
