#include "placement_read.h"

#include "api_support.h"
#include "model.h"
#include "records.h"
#include "thread_start.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <thread>
#include <vector>

namespace ombrel {
namespace {

// Below this many polygons one thread reads as fast as starting others takes.
constexpr std::size_t kParallelFrom = 32768;
constexpr std::size_t kPerChunk = 8192;

// A group (its own numbers) or one of its polygons, in placement order.
struct Item {
    int32_t handle;
    bool group;
};

// Counts (out == nullptr) or writes the numbers of one item; n is its offset.
int64_t visitItem(const Item& item, double* out, int64_t n, int64_t capacity) {
    const int64_t start = n;
    auto put = [&](const Vec3& v) {
        if (out && n + 3 <= capacity) v.to(out + n);
        n += 3;
    };
    if (item.group) {
        const Group* g = lookup<Group>(item.handle);
        if (!g) return 0;
        put(g->pivot);
        put(g->origin);
        for (const Vec3& axis : g->axes.c) put(axis);
        return n - start;
    }
    const Polygon* p = lookup<Polygon>(item.handle);
    if (!p) return 0;
    put(p->mapOrigin);
    put(p->mapU);
    put(p->mapV);
    for (int32_t pt : p->points)
        if (const Point* q = lookup<Point>(pt)) {
            put(q->pos);
            put(q->normal);
        }
    return n - start;
}

// Runs job(chunk) for every chunk on the workers that start and this thread.
template <class Job>
void forEachChunk(std::size_t chunks, const Job& job) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t c; (c = next++) < chunks;) job(c);
    };
    std::vector<std::thread> threads;
    const std::size_t helpers = std::min<std::size_t>(chunks, std::max(1u, std::thread::hardware_concurrency())) - 1;
    for (std::size_t t = 0; t < helpers; ++t)
        if (!startWorker(threads, work)) break;
    work();
    for (std::thread& t : threads) t.join();
}

}  // namespace

bool readLargeGroupPlacement(int32_t group, double* values, int32_t capacity, int32_t& count) {
    std::vector<Item> items;
    for (int32_t gh : subtreeGroups(group, true)) {
        const Group* g = lookup<Group>(gh);
        if (!g) continue;
        items.push_back({gh, true});
        g->polygons.forEach([&](int32_t ph) { items.push_back({ph, false}); });
    }
    if (items.size() < kParallelFrom) return false;
    const std::size_t chunks = (items.size() + kPerChunk - 1) / kPerChunk;
    auto range = [&](std::size_t c) {
        const std::size_t from = c * kPerChunk;
        return std::pair{from, std::min(items.size(), from + kPerChunk)};
    };
    // Each chunk's size first, so that every chunk knows where its numbers go.
    std::vector<int64_t> offsets(chunks + 1, 0);
    forEachChunk(chunks, [&](std::size_t c) {
        int64_t n = 0;
        for (auto [i, end] = range(c); i < end; ++i) n += visitItem(items[i], nullptr, 0, 0);
        offsets[c + 1] = n;
    });
    for (std::size_t c = 0; c < chunks; ++c) offsets[c + 1] += offsets[c];
    if (offsets[chunks] > INT32_MAX) throw ApiError("the placement holds too many numbers");
    count = static_cast<int32_t>(offsets[chunks]);
    if (capacity <= 0) return true;
    forEachChunk(chunks, [&](std::size_t c) {
        int64_t n = offsets[c];
        if (n >= capacity) return;
        for (auto [i, end] = range(c); i < end; ++i) n += visitItem(items[i], values, n, capacity);
    });
    return true;
}

}  // namespace ombrel
