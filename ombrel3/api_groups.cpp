// Many groups changed in one call.
#include "api_support.h"
#include "model.h"
#include "transform.h"
#include "task_pool.h"

#include "ombrel_groups.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace ombrel;

namespace {

constexpr std::size_t kGroupsPerTask = 64;

// The live groups a list names, and whether none is listed twice or within
// another's subtree: their moves and reads then write apart. Each listed group
// takes the call's stamp, so that a father is found listed without a table.
struct Listed {
    std::vector<Group*> groups;
    bool apart = true;
};

Listed needGroups(int32_t count, const int32_t* handles) {
    if (count < 0) throw ApiError("a count below 0");
    if (count > 0 && !handles) throw ApiError("no list given");
    static uint64_t calls = 0;
    const uint64_t stamp = ++calls;
    Listed listed;
    listed.groups.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        Group& g = need<Group>(handles[i]);
        if (g.listedStamp == stamp) listed.apart = false;
        g.listedStamp = stamp;
        listed.groups.push_back(&g);
    }
    for (std::size_t i = 0; listed.apart && i < listed.groups.size(); ++i)
        for (const Group* f = lookup<Group>(listed.groups[i]->father); f; f = lookup<Group>(f->father))
            if (f->listedStamp == stamp) {
                listed.apart = false;
                break;
            }
    return listed;
}

// f(i) for every listed group, on several threads when their subtrees are
// apart (each then writes only within its own).
void forEachGroup(const std::vector<Group*>& list, bool apart, const std::function<void(std::size_t)>& f) {
    if (!apart) {
        for (std::size_t i = 0; i < list.size(); ++i) f(i);
        return;
    }
    runTasks((list.size() + kGroupsPerTask - 1) / kGroupsPerTask, [&](std::size_t t) {
        const std::size_t end = std::min(list.size(), (t + 1) * kGroupsPerTask);
        for (std::size_t i = t * kGroupsPerTask; i < end; ++i) f(i);
    });
}

// What the one-group calls give, in the frame's order.
void readFrame(const Group& g, double* out) {
    groupLocation(g).to(out + OMBREL_FRAME_LOCATION);
    groupDimensions(g).to(out + OMBREL_FRAME_DIMENSIONS);
    for (int k = 0; k < 3; ++k) g.axes.c[k].to(out + OMBREL_FRAME_AXES + 3 * k);
    g.pivot.to(out + OMBREL_FRAME_PIVOT);
    Box3 box = subtreeTotals(g).worldBox;
    if (box.empty()) box.min = box.max = {};
    box.min.to(out + OMBREL_FRAME_BOX);
    box.max.to(out + OMBREL_FRAME_BOX + 3);
}

}  // namespace

OMBREL_API int32_t OMBREL_ext_groups_move(int32_t count, const int32_t* groups, const double offset[3], int32_t mode) {
    return guarded(__func__, -1, [&] {
        const Vec3 v = needFloats(offset);
        const Listed listed = needGroups(count, groups);
        const std::vector<Group*>& list = listed.groups;
        std::vector<Vec3> shifts;
        shifts.reserve(list.size());
        for (const Group* g : list) shifts.push_back(mode == OMBREL_MODE_OWN_AXES ? g->axes * v : v);
        // A finite shift keeps windings and areas: each subtree's points move
        // apart, then the fathers and the world are marked in the list's order.
        const bool finiteShifts = std::all_of(shifts.begin(), shifts.end(), [](Vec3 s) { return finite(s); });
        if (!finiteShifts || !listed.apart) {
            for (std::size_t i = 0; i < list.size(); ++i) transformSubtree(*list[i], Mat3{}, shifts[i], false);
            return count;
        }
        std::vector<SubtreeMotion> motions(list.size());
        forEachGroup(list, true,
                     [&](std::size_t i) { motions[i] = transformSubtreeWithin(*list[i], Mat3{}, shifts[i], false); });
        for (std::size_t i = 0; i < list.size(); ++i) finishSubtreeMotion(*list[i], motions[i]);
        return count;
    });
}

OMBREL_API int32_t OMBREL_ext_groups_get_frames(int32_t count, const int32_t* groups, double* frames) {
    return guarded(__func__, -1, [&] {
        if (count > 0 && !frames) throw ApiError("no output given");
        const Listed listed = needGroups(count, groups);
        // Reading fills each group's kept totals, within its own subtree.
        forEachGroup(listed.groups, listed.apart,
                     [&](std::size_t i) { readFrame(*listed.groups[i], frames + OMBREL_FRAME_SIZE * i); });
        return count;
    });
}
