// Where an entity stands and how it is turned, read and written back exactly:
// what a host keeps to give back a transform without turning by the inverse.
#include "api_support.h"
#include "lightmap.h"
#include "model.h"
#include "records.h"
#include "task_pool.h"

#include "ombrel_ext.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ombrel {
namespace {

// Records made one after another lie one after another in their pools; the
// walk asks for those this far ahead, across the page ends where the
// processor's own fetching ahead stops.
constexpr std::size_t kFetchAhead = 2048;

void fetchAhead(const void* record, std::size_t bytes) {
    const char* at = static_cast<const char*>(record) + kFetchAhead;
    for (std::size_t line = 0; line < bytes; line += 64) __builtin_prefetch(at + line);
}

// One polygon's vectors in order: its light-map frame, then each live point's
// position and normal. A stale handle gives none. The table is looked up once
// per walk, not per point.
template <class Visit>
void visitPolygon(const HandleTable& handles, int32_t ph, Visit&& v) {
    Polygon* p = handles.find<Polygon>(ph);
    if (!p) return;
    fetchAhead(p, sizeof(Polygon));
    v(p->mapOrigin);
    v(p->mapU);
    v(p->mapV);
    for (int32_t pt : p->points)
        if (Point* q = handles.find<Point>(pt)) {
            fetchAhead(q, sizeof(Point));
            v(q->pos);
            v(q->normal);
        }
}

// What a group holds itself, before its polygons.
template <class Visit>
void visitGroupFrame(Group& g, Visit&& v) {
    v(g.pivot);
    v(g.origin);
    for (Vec3& axis : g.axes.c) v(axis);
}

// Reads (Out) or writes (In) each value in one fixed order.
template <class Visit>
void visitGroupTree(Group& top, Visit&& v) {
    for (int32_t gh : subtreeGroups(top.handle, true)) {
        Group* g = lookup<Group>(gh);
        if (!g) continue;
        visitGroupFrame(*g, v);
        g->polygons.forEach([&](int32_t ph) { visitPolygon(state().handles, ph, v); });
    }
}

// A tree with fewer polygon entries is walked by one thread: waking the pool to
// count, then to visit, costs as much as walking 16,000 quads alone.
constexpr std::size_t kSplitFrom = 20000;
// Polygon entries per task: many tasks per thread, so that a helper slow to
// wake on a busy machine leaves little for the others to wait on.
constexpr std::size_t kEntriesPerPart = 2048;

// A run of a group's polygon entries (the group's own vectors first when the
// run is its first), and the place of its first vector in the tree's order.
struct Part {
    Group* group;
    std::size_t from, to;
    bool withFrame;
    std::size_t at;
};

template <class Visit>
void visitPart(const Part& part, Visit&& v) {
    if (part.withFrame) visitGroupFrame(*part.group, v);
    const HandleTable& handles = state().handles;
    const std::vector<int32_t>& entries = part.group->polygons.entries();
    for (std::size_t i = part.from; i < part.to; ++i)
        if (entries[i] != 0) visitPolygon(handles, entries[i], v);
}

// How a part's vectors are counted: from its polygons' lists of points alone
// (what a live point's record holds is left unread), or by visiting every point
// as the walk does, which skips a stale one.
enum class Count { Listed, Live };

std::size_t vectorsOf(const Part& part, Count how) {
    std::size_t n = 0;
    if (how == Count::Live) {
        visitPart(part, [&](Vec3&) { ++n; });
        return n;
    }
    if (part.withFrame) n += 5;
    const HandleTable& handles = state().handles;
    const std::vector<int32_t>& entries = part.group->polygons.entries();
    for (std::size_t i = part.from; i < part.to; ++i)
        if (const Polygon* p = handles.find<Polygon>(entries[i])) n += 3 + 2 * p->points.size();
    return n;
}

// The walk of a large tree cut into parts in the one-thread walk's order, each
// knowing where its vectors go once counted. No parts for a small tree.
struct SplitWalk {
    std::vector<Part> parts;
    std::size_t vectors = 0;
};

SplitWalk partsOf(Group& top) {
    SplitWalk s;
    std::vector<Group*> groups;
    std::size_t entries = 0;
    for (int32_t gh : subtreeGroups(top.handle, true))
        if (Group* g = lookup<Group>(gh)) {
            groups.push_back(g);
            entries += g->polygons.entries().size();
        }
    if (entries < kSplitFrom) return s;
    for (Group* g : groups) {
        const std::size_t n = g->polygons.entries().size();
        std::size_t from = 0;
        do {
            const std::size_t to = std::min(n, from + kEntriesPerPart);
            s.parts.push_back({g, from, to, from == 0, 0});
            from = to;
        } while (from < n);
    }
    return s;
}

SplitWalk partsOf(int32_t handle) {
    if (state().handles.kindOf(handle) != Kind::Group) return {};
    return partsOf(need<Group>(handle));
}

// Every part's vectors counted on the task pool, then summed in order.
void countParts(SplitWalk& s, Count how) {
    runTasks(s.parts.size(), [&](std::size_t i) { s.parts[i].at = vectorsOf(s.parts[i], how); });
    s.vectors = 0;
    for (Part& part : s.parts) s.vectors += std::exchange(part.at, s.vectors);
}

// The places the latest split walk found, for the next read of the same parts:
// a turn moves points and changes no list, so the reading at its release or in
// its Undo counts nothing. Each part checks its count as it is visited; one
// that no longer holds (a point added since) has the tree counted again.
class KeptPlaces {
public:
    bool give(SplitWalk& s) const {
        if (s.parts.size() != kept_.parts.size()) return false;
        for (std::size_t i = 0; i < s.parts.size(); ++i) {
            const Part &a = s.parts[i], &b = kept_.parts[i];
            if (a.group != b.group || a.from != b.from || a.to != b.to || a.withFrame != b.withFrame) return false;
        }
        s = kept_;
        return true;
    }
    void keep(const SplitWalk& s) { kept_ = s; }

private:
    SplitWalk kept_;  // its groups only compared, never followed
};

KeptPlaces& keptPlaces() {
    static KeptPlaces k;
    return k;
}

// Visits every vector of the walk with its place among them (from 0), the parts
// at the same time on the task pool; none beyond its part's share. False when a
// part met fewer than counted (a stale point its list still names).
template <class Visit>
bool visitSplit(const SplitWalk& s, Visit&& v) {
    std::atomic<bool> asCounted{true};
    runTasks(s.parts.size(), [&](std::size_t i) {
        const std::size_t end = i + 1 < s.parts.size() ? s.parts[i + 1].at : s.vectors;
        std::size_t at = s.parts[i].at;
        visitPart(s.parts[i], [&](Vec3& p) {
            if (at < end) v(p, at);
            ++at;
        });
        if (at != end) asCounted.store(false, std::memory_order_relaxed);
#if defined(__x86_64__)
        _mm_sfence();
#endif
    });
    return asCounted.load(std::memory_order_relaxed);
}

// Writes v past the caches: a large group's numbers are more than they hold,
// and fetching each line of the output before writing it would double what
// goes over the memory bus. Each task fences its writes when done.
void streamTo(const Vec3& v, double* out) {
#if defined(__x86_64__)
    const double in[3] = {v.x, v.y, v.z};
    long long bits[3];
    std::memcpy(bits, in, sizeof bits);
    auto* to = reinterpret_cast<long long*>(out);
    _mm_stream_si64(to, bits[0]);
    _mm_stream_si64(to + 1, bits[1]);
    _mm_stream_si64(to + 2, bits[2]);
#else
    v.to(out);
#endif
}

// Refuses the lot if any value is no finite float, in parts when there are many.
void needFiniteFloats(const double* values, std::size_t count) {
    constexpr std::size_t kPerTask = std::size_t{1} << 16;
    runTasks((count + kPerTask - 1) / kPerTask, [&](std::size_t t) {
        const std::size_t end = std::min(count, (t + 1) * kPerTask);
        for (std::size_t i = t * kPerTask; i < end; ++i) needFloat(values[i]);
    });
}

template <class Visit>
bool visitPlacement(int32_t handle, Visit&& v) {
    switch (state().handles.kindOf(handle)) {
    case Kind::Group: visitGroupTree(need<Group>(handle), v); return true;
    case Kind::Camera: {
        Camera& c = need<Camera>(handle);
        for (Vec3* p : {&c.eye, &c.a1, &c.a2, &c.a3}) v(*p);
        return true;
    }
    case Kind::Light: {
        Light& l = need<Light>(handle);
        v(l.pos);
        v(l.dir);
        return true;
    }
    case Kind::Track:
        for (Vec3& p : need<Track>(handle).pts) v(p);
        return true;
    default: return false;
    }
}

// How many numbers visitPlacement gives, from the kept totals (a group costs a
// walk of its sub-groups, not of its points): 5 vectors per group, 3 per
// polygon and 2 per live point.
std::size_t placementSize(int32_t handle) {
    switch (state().handles.kindOf(handle)) {
    case Kind::Group: {
        const Group& g = need<Group>(handle);
        const SubtreeTotals& t = subtreeTotals(g);
        const std::size_t groups = subtreeGroups(handle, true).size();
        return 3 * (5 * groups + 3 * static_cast<std::size_t>(t.polygonCount) + 2 * static_cast<std::size_t>(t.pointCount));
    }
    case Kind::Camera: return 12;
    case Kind::Light: return 6;
    case Kind::Track: return 3 * need<Track>(handle).pts.size();
    default: throw ApiError("handle " + std::to_string(handle) + " is no group, camera, light or track");
    }
}

}  // namespace
}  // namespace ombrel

using namespace ombrel;

OMBREL_API int32_t OMBREL_ext_get_placement(int32_t handle, double* values, int32_t capacity) {
    return guarded(__func__, -1, [&] {
        if (capacity > 0 && !values) throw ApiError("no output given");
        // Asked only how many: the totals tell without a walk of the points.
        if (capacity <= 0) {
            const std::size_t size = placementSize(handle);
            if (size > static_cast<std::size_t>(INT32_MAX)) throw ApiError("the placement holds too many numbers");
            return static_cast<int32_t>(size);
        }
        // Counted from the polygons' lists, unless the latest count holds; if a
        // part's count does not (or a list names a stale point), read again as
        // counted point by point.
        SplitWalk split = partsOf(handle);
        if (!split.parts.empty()) {
            if (!keptPlaces().give(split)) countParts(split, Count::Listed);
            const auto room = static_cast<std::size_t>(capacity);
            auto read = [&] {
                if (3 * split.vectors > static_cast<std::size_t>(INT32_MAX))
                    throw ApiError("the placement holds too many numbers");
                return visitSplit(split, [&](Vec3& p, std::size_t at) {
                    if (3 * at + 3 <= room) streamTo(p, values + 3 * at);
                });
            };
            if (!read()) {
                countParts(split, Count::Live);
                read();
            }
            keptPlaces().keep(split);
            return static_cast<int32_t>(3 * split.vectors);
        }
        int32_t n = 0;
        const bool known = visitPlacement(handle, [&](Vec3& p) {
            if (n + 3 <= capacity) p.to(values + n);
            n += 3;
        });
        if (!known) throw ApiError("handle " + std::to_string(handle) + " is no group, camera, light or track");
        return n;
    });
}

OMBREL_API int32_t OMBREL_ext_set_placement(int32_t handle, const double* values, int32_t count) {
    return guarded(__func__, -1, [&] {
        if (count > 0 && !values) throw ApiError("no values given");
        // Counted point by point: the count is checked before anything is written.
        SplitWalk split = partsOf(handle);
        countParts(split, Count::Live);
        std::size_t needed = 3 * split.vectors;
        if (split.parts.empty() && !visitPlacement(handle, [&](Vec3&) { needed += 3; }))
            throw ApiError("handle " + std::to_string(handle) + " is no group, camera, light or track");
        // Values read before the entity gained or lost points fit it no longer.
        if (count < 0 || needed != static_cast<std::size_t>(count))
            throw ApiError(std::to_string(count) + " values given where " + std::to_string(needed) + " are needed");
        needFiniteFloats(values, needed);
        if (!split.parts.empty()) {
            visitSplit(split, [&](Vec3& p, std::size_t at) { p = Vec3::from(values + 3 * at); });
            keptPlaces().keep(split);
        } else {
            int32_t n = 0;
            visitPlacement(handle, [&](Vec3& p) {
                p = Vec3::from(values + n);
                n += 3;
            });
        }
        const Kind kind = state().handles.kindOf(handle);
        if (kind == Kind::Group) {
            for (int32_t g : subtreeGroups(handle, true)) touchGroup(g);
            touchTotals(handle);
            touchWorld();
        } else if (kind == Kind::Light) {
            touchLighting();
        }
        return 0;
    });
}
