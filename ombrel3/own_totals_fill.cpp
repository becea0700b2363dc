#include "own_totals_fill.h"

#include "api_support.h"
#include "model.h"
#include "task_pool.h"

#include <vector>

namespace ombrel {
namespace {

// About a millisecond of points per task: enough to pay for the hand-over,
// small enough that groups of very different sizes still share out evenly.
constexpr std::size_t kPolygonsPerTask = 4096;

struct Stale {
    std::vector<const Group*> groups;
    std::size_t polygons = 0;
};

// The groups below group (itself included) whose subtree totals are cleared and
// whose own totals are out of date. A subtree still valid is not entered: its
// totals are reused as they are.
Stale staleGroups(const Group& group) {
    Stale stale;
    std::vector<const Group*> todo{&group};
    while (!todo.empty()) {
        const Group* g = todo.back();
        todo.pop_back();
        if (g->totals.valid) continue;
        if (g->own.version != g->version && g->polygons.size() > 0) {
            stale.groups.push_back(g);
            stale.polygons += g->polygons.size();
        }
        g->children.forEach([&](int32_t c) {
            if (const Group* child = lookup<Group>(c)) todo.push_back(child);
        });
    }
    return stale;
}

}  // namespace

void fillStaleOwnTotals(const Group& group) {
    const Stale stale = staleGroups(group);
    if (stale.groups.size() < 2 || stale.polygons < 2 * kPolygonsPerTask || taskThreads() < 2) return;
    // Runs of whole groups of about kPolygonsPerTask polygons each: each task
    // writes only the own totals of its groups.
    std::vector<std::size_t> starts{0};
    std::size_t run = 0;
    for (std::size_t i = 0; i + 1 < stale.groups.size(); ++i) {
        run += stale.groups[i]->polygons.size();
        if (run >= kPolygonsPerTask) {
            starts.push_back(i + 1);
            run = 0;
        }
    }
    starts.push_back(stale.groups.size());
    runTasks(starts.size() - 1, [&](std::size_t t) {
        for (std::size_t i = starts[t]; i < starts[t + 1]; ++i) ownTotals(*stale.groups[i]);
    });
}

}  // namespace ombrel
