// Groups: the tree, transforms, chase and lights.
#include "api_support.h"
#include "destroy.h"
#include "geom.h"
#include "group_copy.h"
#include "lighting.h"
#include "model.h"
#include "transform.h"

#include "ombrel_ext.h"
#include "ombrel_group.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace ombrel;

namespace {

// Turns a possibly null output pointer into a reference and throws on null, so the call fails
// instead of writing through it.
template <class T>
T& out(T* p) {
    if (!p) throw ApiError("no output given");
    return *p;
}

// A group for a getter where 0 means the whole world: nullptr for 0.
const Group* worldOrGroup(int32_t group) {
    // needWorld is called only for its check, so with no world even group 0 fails.
    needWorld();
    return group == 0 ? nullptr : &need<Group>(group);
}

// Snapshots of the included-group walk, per group, taken by get_first_included_group.
// The cursor remembers where the last step stood, so a walk that follows its own
// answers finds its place at once.
struct IncludedWalk {
    std::vector<int32_t> list;
    std::size_t cursor = 0;
};

struct IncludedSnapshots {
    // Keyed by the group whose sub-groups were listed; each first call replaces that group's
    // entry.
    std::unordered_map<int32_t, IncludedWalk> byGroup;
    std::size_t sweepAt = 64;  // snapshots of destroyed groups are dropped past this many
};

// A function-local static, so every call shares one store and closing the world does not empty it.
IncludedSnapshots& includedSnapshots() {
    static IncludedSnapshots snapshots;
    return snapshots;
}

template <class F>
int32_t setter(const char* fn, int32_t group, F&& f) {
    // A missing group or a throw from f makes the call return -1; success returns 0.
    return guarded(fn, -1, [&] {
        f(need<Group>(group));
        return 0;
    });
}

template <class F>
double getter(const char* fn, int32_t group, F&& f) {
    // A missing group or a throw from f returns 0.0.
    return guarded(fn, 0.0, [&] { return f(need<Group>(group)); });
}

std::string nameOrNone(const char* name, const char* none) {
    // The name is cut before the comparison, so the sentinel is matched against the cut form and
    // is stored as an empty string.
    std::string s = cutName(name);
    return s == none ? std::string() : s;
}


}  // namespace

OMBREL_API int32_t OMBREL_group_create(const char* name) {
    return guarded(__func__, 0, [&] {
        World& w = needWorld();
        Group& g = createObject<Group>();
        g.name = cutName(name);
        // These chase defaults are set here; the other chase fields keep the struct's initial
        // values.
        g.chase.softness = 0.1;
        g.chase.speed = 200;
        g.chase.elasticity = 0.5;
        g.chase.maxSpeed = 200;
        w.groups.append(g.handle);
        touchWorld();
        return g.handle;
    });
}

OMBREL_API int32_t OMBREL_group_delete_members(int32_t group) {
    return guarded(__func__, -1, [&] {
        need<Group>(group);
        destroyGroupTree(group);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_duplicate_tree(int32_t group) {
    return guarded(__func__, 0, [&] { return duplicateTree(need<Group>(group)); });
}

OMBREL_API int32_t OMBREL_ext_group_duplicate_trees(const int32_t* groups, int32_t count, int32_t* copies) {
    // Worked out before the guard so it is still known afterwards. A count of 0 is accepted with
    // null arrays; a negative count, or a null array with count above 0, makes listed false.
    const bool listed = count >= 0 && (count == 0 || (groups && copies));
    int32_t made = 0;
    const int32_t result = guarded(__func__, -1, [&] {
        if (!listed) throw ApiError("no list given");
        // Each copy is written as soon as it is made, so made counts the entries filled even when
        // a later copy throws.
        duplicateTrees(groups, count, [&](int32_t copy) { copies[made++] = copy; });
        return made;
    });
    // Stopped part-way, the copies made are the caller's; the last error says why.
    return listed ? made : result;
}

OMBREL_API int32_t OMBREL_group_create_reduced_copy(int32_t group, double level) {
    return guarded(__func__, 0, [&] { return reducedCopy(need<Group>(group), level); });
}

OMBREL_API int32_t OMBREL_group_create_copy_made_of_triangles(int32_t group) {
    return guarded(__func__, 0, [&] { return triangulatedCopy(need<Group>(group)); });
}

OMBREL_API int32_t OMBREL_group_get_using_name(const char* name) {
    return guarded(__func__, 0, [&] {
        World& w = needWorld();
        // Found as it was kept: an over-long name finds the name it was cut to.
        const std::string wanted = cutName(name);
        // A group with a father is preferred over a top-level one. For example, with top-level A
        // named "car" first and child B named "car" later, fatherless becomes A, found becomes B,
        // and B is returned.
        int32_t fatherless = 0, found = 0;
        w.groups.forEach([&](int32_t h) {
            const Group* g = lookup<Group>(h);
            // Once a group with a father matches, all later groups are ignored.
            if (found || !g || g->name != wanted) return;
            if (g->father != 0) found = h;
            else if (!fatherless) fatherless = h;
        });
        return found ? found : fatherless;
    });
}

OMBREL_API int32_t OMBREL_group_set_name(int32_t group, const char* name) {
    return setter(__func__, group, [&](Group& g) { g.name = cutName(name); });
}

OMBREL_API int32_t OMBREL_group_get_first_group(void) {
    return guarded(__func__, 0, [&] { return needWorld().groups.first(); });
}

OMBREL_API int32_t OMBREL_group_get_next(int32_t group) {
    return guarded(__func__, 0, [&] {
        need<Group>(group);
        // The order comes from the world's group list; group is only checked to exist.
        return needWorld().groups.next(group);
    });
}

OMBREL_API int32_t OMBREL_group_get_first_included_group(int32_t group) {
    return guarded(__func__, 0, [&] {
        need<Group>(group);
        auto& snapshots = includedSnapshots();
        // Sweeping every stored walk on every call made a walk per group quadratic;
        // sweeping when the store has doubled keeps it to a constant per call.
        if (snapshots.byGroup.size() >= snapshots.sweepAt) {
            // Removes snapshots whose group no longer exists, then sets the next threshold to
            // twice the survivors, never below 64; for example, 100 live entries put the next
            // sweep at 200.
            std::erase_if(snapshots.byGroup, [](const auto& entry) { return !lookup<Group>(entry.first); });
            snapshots.sweepAt = std::max<std::size_t>(64, 2 * snapshots.byGroup.size());
        }
        // A fresh list is taken on each first call, so calling it again restarts the walk.
        std::vector<int32_t> list = subtreeGroups(group, false);
        // A group without sub-groups (most of them) stores no walk.
        if (list.empty()) {
            snapshots.byGroup.erase(group);
            return 0;
        }
        IncludedWalk& walk = snapshots.byGroup[group];
        walk.list = std::move(list);
        // The cursor sits on the front, which is returned, so a next step from that answer finds
        // its place without a search.
        walk.cursor = 0;
        return walk.list.front();
    });
}

OMBREL_API int32_t OMBREL_group_get_next_included_group(int32_t group, int32_t current) {
    return guarded(__func__, 0, [&] {
        need<Group>(group);
        // The position after current, skipping groups destroyed since the snapshot;
        // -1 when current is not in the list.
        auto nextAfter = [&](const std::vector<int32_t>& list, std::size_t& cursor) -> int32_t {
            std::size_t at = cursor;
            // The cursor is tried first; the list is searched only when the cursor does not sit on
            // current, as when a caller steps out of order.
            if (at >= list.size() || list[at] != current) {
                auto it = std::find(list.begin(), list.end(), current);
                if (it == list.end()) return -1;
                at = static_cast<std::size_t>(it - list.begin());
            }
            // Destroyed groups are skipped, and the cursor stops on the returned entry so the next
            // call with it as current needs no search.
            for (++at; at < list.size(); ++at)
                if (lookup<Group>(list[at])) {
                    cursor = at;
                    return list[at];
                }
            // At the end, the cursor is parked past the list and 0 ends the walk.
            cursor = list.size();
            return 0;
        };
        auto& snapshots = includedSnapshots();
        if (auto s = snapshots.byGroup.find(group); s != snapshots.byGroup.end()) {
            int32_t n = nextAfter(s->second.list, s->second.cursor);
            // -1 means current was not in the snapshot, so a fresh list is built below instead.
            if (n >= 0) return n;
        }
        std::size_t cursor = 0;
        // With no snapshot, or with current outside it, a new list is searched; -1 from that
        // search becomes 0 as well.
        int32_t n = nextAfter(subtreeGroups(group, false), cursor);
        return n > 0 ? n : 0;
    });
}

OMBREL_API int32_t OMBREL_group_get_father_group(int32_t group) {
    return guarded(__func__, 0, [&] { return need<Group>(group).father; });
}

OMBREL_API int32_t OMBREL_group_set_father_group(int32_t group, int32_t father) {
    return guarded(__func__, -1, [&] {
        Group& g = need<Group>(group);
        Group* f = father ? &need<Group>(father) : nullptr;
        // Both checks run before anything changes, so a refused move leaves the tree as it was; a
        // father already inside the group's subtree is refused.
        if (f && groupContains(group, father)) throw ApiError("a group cannot become its own descendant");
        if (f) checkNesting(group, father);
        // The old father's totals are touched before unlinking and the new father's after linking;
        // a father of 0 leaves the group at the top with no children list to join.
        touchTotals(g.father);
        // lookup lets an old father that no longer exists pass without error.
        if (Group* old = lookup<Group>(g.father)) old->children.erase(group);
        g.father = father;
        if (f) f->children.append(group);
        touchTotals(father);
        touchBindings();
        touchWorld();
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_get_first_polygon(int32_t group) {
    return guarded(__func__, 0, [&] {
        World& w = needWorld();
        if (group != 0) need<Group>(group);
        // Group 0 starts a walk over the whole world; the scope is recorded on the world.
        w.walkScope = group;
        return walkFirst(group);
    });
}

OMBREL_API int32_t OMBREL_group_get_next_polygon(int32_t group, int32_t polygon) {
    return guarded(__func__, 0, [&] {
        // Called only for its checks; 0 is accepted as the whole world.
        worldOrGroup(group);
        need<Polygon>(polygon);
        return walkNext(group, polygon);
    });
}

OMBREL_API int32_t OMBREL_group_get_number_of_polygons(int32_t group) {
    return guarded(__func__, 0, [&] {
        const Group* g = worldOrGroup(group);
        return g ? subtreePolygonCount(*g) : worldPolygonCount();
    });
}

OMBREL_API int32_t OMBREL_group_get_location(int32_t group, double* x, double* y, double* z) {
    return guarded(__func__, -1, [&] {
        if (!x || !y || !z) throw ApiError("no output given");
        const Group* g = worldOrGroup(group);
        // Group 0 reports the centre of the world's bounding box.
        Vec3 at = g ? groupLocation(*g) : groupWorldBox(0).centre();
        *x = at.x;
        *y = at.y;
        *z = at.z;
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_set_location(int32_t group, const double location[3]) {
    return guarded(__func__, -1, [&] {
        Group& g = need<Group>(group);
        Vec3 to = inputPosition(needFloats(location));
        // A group with no points has no location to measure, so its origin is set directly.
        // Otherwise it moves by the difference: for example, from (1,2,3) to (4,2,3) is a shift of
        // (3,0,0).
        if (subtreeTotals(g).pointCount == 0) {
            g.origin = to;
            touchGroup(group);
        } else {
            moveGroup(g, to - groupLocation(g));
        }
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_move(int32_t group, const double offset[3], int32_t mode) {
    return guarded(__func__, -1, [&] {
        Group& g = need<Group>(group);
        Vec3 v = needFloats(offset);
        // In own-axes mode the offset is given in the group's frame; for example, (1,0,0) moves
        // the group along its first axis column.
        moveGroup(g, mode == OMBREL_MODE_OWN_AXES ? g.axes * v : v);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_rotate(int32_t group, double angle_degrees, int32_t mode, int32_t axis) {
    return guarded(__func__, -1, [&] {
        Group& g = need<Group>(group);
        if (axis < 0 || axis > 2) throw ApiError("axis must be 0, 1 or 2");
        // Both checks run before rotating, so a NaN or infinite angle never reaches the group.
        if (!std::isfinite(angle_degrees)) throw ApiError("angle is not finite");
        // Own-axes mode uses the group's axis column; any other mode uses the same column of a
        // default-built Mat3.
        Vec3 along = mode == OMBREL_MODE_OWN_AXES ? g.axes.c[axis] : Mat3{}.c[axis];
        rotateGroup(g, along, angle_degrees);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_scale(int32_t group, int32_t mode, double fx, double fy, double fz) {
    return guarded(__func__, -1, [&] {
        Group& g = need<Group>(group);
        // Mode 1 passes false and any other mode passes true; each factor must pass needFloat.
        scaleGroup(g, {needFloat(fx), needFloat(fy), needFloat(fz)}, mode != 1);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_get_rotate_reference_point(int32_t group, double point[3]) {
    return guarded(__func__, -1, [&] {
        if (!point) throw ApiError("no output given");
        // Group 0 reports the world box centre instead of a stored pivot.
        const Group* g = worldOrGroup(group);
        (g ? g->pivot : groupWorldBox(0).centre()).to(point);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_set_rotate_reference_point(int32_t group, const double point[3]) {
    return setter(__func__, group, [&](Group& g) { g.pivot = inputPosition(needFloats(point)); });
}

OMBREL_API int32_t OMBREL_group_get_dimensions(int32_t group, double dims[3]) {
    return guarded(__func__, -1, [&] {
        if (!dims) throw ApiError("no output given");
        const Group* g = worldOrGroup(group);
        (g ? groupDimensions(*g) : groupWorldBox(0).size()).to(dims);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_get_bounding_box(int32_t group, double box[6]) {
    return guarded(__func__, -1, [&] {
        if (!box) throw ApiError("no output given");
        worldOrGroup(group);
        Box3 b = groupWorldBox(group);
        // An empty box is reported as six zeros.
        if (b.empty()) b.min = b.max = {};
        b.min.to(box);
        b.max.to(box + 3);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_get_center_of_mass(int32_t group, double point[3]) {
    return guarded(__func__, -1, [&] {
        if (!point) throw ApiError("no output given");
        // For group 0, the world box centre is reported as the centre of mass.
        const Group* g = worldOrGroup(group);
        (g ? groupCentreOfMass(*g) : groupWorldBox(0).centre()).to(point);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_calculate_axis_system(int32_t group, double x_axis[3], double y_axis[3],
                                                     double z_axis[3]) {
    return guarded(__func__, -1, [&] {
        Group& g = need<Group>(group);
        if (!x_axis || !y_axis || !z_axis) throw ApiError("no output given");
        // The stored axes are copied out as columns; nothing is computed here.
        Mat3 a = g.axes;
        a.c[0].to(x_axis);
        a.c[1].to(y_axis);
        a.c[2].to(z_axis);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_rotate_to_match_axis_system(int32_t group, const double a1[3], const double a2[3],
                                                           const double a3[3]) {
    return guarded(__func__, -1, [&] {
        Group& g = need<Group>(group);
        Mat3 frame;
        // A false from frameFromAxes fails the call before the group is changed.
        if (!frameFromAxes(needFloats(a1), needFloats(a2), needFloats(a3), frame)) throw ApiError("the first axis is zero");
        matchGroupAxes(g, frame);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_convert_point_to_world_space_fast(int32_t group, const double local[3],
                                                                 double world[3]) {
    return guarded(__func__, -1, [&] {
        Group& g = need<Group>(group);
        // Only the group's axes multiply the point and no location is added, so local (0,0,0)
        // always maps to (0,0,0).
        Vec3 v = needFloats(local);
        if (!world) throw ApiError("no output given");
        (g.axes * v).to(world);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_disable(int32_t group, int32_t disable) {
    return setter(__func__, group, [&](Group& g) {
        // Only the group's own flag changes; sub-groups count as disabled through is_disable
        // walking up their fathers.
        g.disabled = disable != 0;
        touchTotals(group);
        touchWorld();
    });
}

OMBREL_API int32_t OMBREL_group_is_disable(int32_t group) {
    return guarded(__func__, 0, [&] {
        need<Group>(group);
        // Walks up through the fathers; any disabled one makes the answer 1, and a father that no
        // longer exists ends the walk with 0.
        for (int32_t g = group; g != 0;) {
            const Group* rec = lookup<Group>(g);
            if (!rec) break;
            if (rec->disabled) return 1;
            g = rec->father;
        }
        return 0;
    });
}

// The group's own flag, whatever its fathers say: what the world file keeps.
OMBREL_API int32_t OMBREL_ext_group_get_own_disabled(int32_t group) {
    return guarded(__func__, 0, [&] { return need<Group>(group).disabled ? 1 : 0; });
}

// Only the looks of the groups that hold polygons change, as a call per polygon
// would leave them, at a cost of one step a group.
OMBREL_API int32_t OMBREL_ext_group_set_orientation(int32_t group) {
    return guarded(__func__, -1, [&] {
        need<Group>(group);
        // Groups in the subtree with no polygons of their own are skipped.
        for (int32_t h : subtreeGroups(group, true))
            if (const Group* g = lookup<Group>(h); g && g->polygons.size() > 0) touchGroupLook(h);
        return 0;
    });
}

namespace {

// A top-level group, or one whose father is gone, has no place among siblings, so the index calls
// fail with -1.
Group& needFather(const Group& g) {
    Group* f = lookup<Group>(g.father);
    if (!f) throw ApiError("the group has no father");
    return *f;
}

}  // namespace

OMBREL_API int32_t OMBREL_ext_group_get_index(int32_t group) {
    return guarded(__func__, -1, [&] {
        const Group& g = need<Group>(group);
        return static_cast<int32_t>(needFather(g).children.indexOf(group));
    });
}

OMBREL_API int32_t OMBREL_ext_group_set_index(int32_t group, int32_t index) {
    return guarded(__func__, -1, [&] {
        const Group& g = need<Group>(group);
        Group& f = needFather(g);
        // Negative indexes are refused before the cast, which would otherwise turn them into huge
        // sizes.
        if (index < 0 || !f.children.moveTo(group, static_cast<std::size_t>(index)))
            throw ApiError("the place is beyond the father's children");
        touchWorld();
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_is_group(int32_t handle, int32_t reserved) {
    // Not guarded, and reserved is ignored; an unknown handle just gives 0.
    return lookup<Group>(handle) ? 1 : 0;
}

OMBREL_API int32_t OMBREL_group_is_static(int32_t group) {
    return guarded(__func__, 0, [&] { return need<Group>(group).isStatic ? 1 : 0; });
}

OMBREL_API int32_t OMBREL_group_set_static(int32_t group) {
    return setter(__func__, group, [&](Group& g) { g.isStatic = true; });
}

OMBREL_API int32_t OMBREL_group_set_dynamic(int32_t group) {
    return setter(__func__, group, [&](Group& g) { g.isStatic = false; });
}

OMBREL_API int32_t OMBREL_group_set_bitmap(int32_t group, int32_t bitmap) {
    return setter(__func__, group, [&](Group& g) {
        // Bitmap 0 switches every walked polygon to colour fill; any other value must name an
        // existing bitmap.
        if (bitmap != 0) need<Bitmap>(bitmap);
        for (int32_t ph : walkPolygons(g.handle)) {
            Polygon* p = lookup<Polygon>(ph);
            if (!p) continue;
            p->fill = bitmap ? FillKind::Bitmap : FillKind::Colour;
            p->bitmap = bitmap;
            // The animation is cleared, and the polygon's own group, which may be a sub-group, has
            // its look refreshed.
            p->animation = 0;
            touchGroupLook(p->group);
        }
    });
}

OMBREL_API int32_t OMBREL_group_set_color(int32_t group, const uint8_t rgb[3]) {
    return setter(__func__, group, [&](Group& g) {
        // Checked inside the setter, so a missing group is reported before a missing colour.
        if (!rgb) throw ApiError("no colour given");
        for (int32_t ph : walkPolygons(g.handle)) {
            Polygon* p = lookup<Polygon>(ph);
            if (!p) continue;
            p->fill = FillKind::Colour;
            p->colour = {rgb[0], rgb[1], rgb[2]};
            p->bitmap = p->animation = 0;
            touchGroupLook(p->group);
        }
    });
}

OMBREL_API int32_t OMBREL_group_is_bitmap_used(int32_t group, int32_t bitmap) {
    return guarded(__func__, 0, [&] {
        worldOrGroup(group);
        // Bitmap 0 never counts as used; group 0 searches the whole world.
        if (bitmap == 0) return 0;
        for (int32_t ph : walkPolygons(group)) {
            const Polygon* p = lookup<Polygon>(ph);
            if (p && p->fill == FillKind::Bitmap && p->bitmap == bitmap) return 1;
        }
        return 0;
    });
}

OMBREL_API int32_t OMBREL_group_remove_light(int32_t group) {
    return setter(__func__, group, [&](Group& g) {
        // Only polygons that have lights are cleared and have their group touched; bindings are
        // touched once, after the loop.
        for (int32_t ph : walkPolygons(g.handle))
            if (Polygon* p = lookup<Polygon>(ph); p && !p->lights.empty()) {
                p->lights.clear();
                touchGroupLook(p->group);
            }
        touchBindings();
    });
}

OMBREL_API int32_t OMBREL_group_get_chase_type(int32_t group) {
    return guarded(__func__, 0, [&] { return need<Group>(group).chase.type; });
}

OMBREL_API int32_t OMBREL_group_set_chase_type(int32_t group, int32_t chase_type) {
    return setter(__func__, group, [&](Group& g) { g.chase.type = chase_type; });
}

OMBREL_API double OMBREL_group_get_chase_distance(int32_t group) {
    return getter(__func__, group, [](Group& g) { return g.chase.distance; });
}

OMBREL_API int32_t OMBREL_group_set_chase_distance(int32_t group, double distance) {
    return setter(__func__, group, [&](Group& g) { g.chase.distance = needFloat(distance); });
}

OMBREL_API double OMBREL_group_get_chase_softness(int32_t group) {
    return getter(__func__, group, [](Group& g) { return g.chase.softness; });
}

OMBREL_API int32_t OMBREL_group_set_chase_softness(int32_t group, double softness) {
    return setter(__func__, group, [&](Group& g) { g.chase.softness = needFloat(softness); });
}

OMBREL_API int32_t OMBREL_group_get_chase_offset(int32_t group, double offset[3]) {
    // A getter routed through setter, so it returns 0 on success and -1 for a missing group or a
    // null output; the same holds for the other offset and force getters.
    return setter(__func__, group, [&](Group& g) { g.chase.offset.to(&out(offset)); });
}

OMBREL_API int32_t OMBREL_group_set_chase_offset(int32_t group, const double offset[3]) {
    return setter(__func__, group, [&](Group& g) { g.chase.offset = needFloats(offset); });
}

OMBREL_API int32_t OMBREL_group_set_name_to_chase(int32_t group, const char* name) {
    // "NO_CHASE" is stored as an empty name, as "NO_TRACK" is for the track name below.
    return setter(__func__, group, [&](Group& g) { g.chase.nameToChase = nameOrNone(name, "NO_CHASE"); });
}

OMBREL_API double OMBREL_group_get_absolute_speed(int32_t group) {
    return getter(__func__, group, [](Group& g) { return g.chase.speed; });
}

OMBREL_API int32_t OMBREL_group_set_absolute_speed(int32_t group, double speed) {
    return setter(__func__, group, [&](Group& g) { g.chase.speed = needFloat(speed); });
}

OMBREL_API int32_t OMBREL_group_get_track_handle(int32_t group) {
    return guarded(__func__, 0, [&] {
        const std::string& wanted = need<Group>(group).chase.trackName;
        int32_t found = 0;
        // An empty track name returns 0 without a search; otherwise the first track in world order
        // with that name wins.
        if (wanted.empty()) return 0;
        needWorld().tracks.forEach([&](int32_t h) {
            const Track* t = lookup<Track>(h);
            if (!found && t && t->name == wanted) found = h;
        });
        return found;
    });
}

OMBREL_API int32_t OMBREL_group_set_track_name(int32_t group, const char* track_name) {
    return setter(__func__, group, [&](Group& g) { g.chase.trackName = nameOrNone(track_name, "NO_TRACK"); });
}

OMBREL_API int32_t OMBREL_group_get_track_offset(int32_t group, double offset[3]) {
    return setter(__func__, group, [&](Group& g) { g.chase.trackOffset.to(&out(offset)); });
}

OMBREL_API int32_t OMBREL_group_set_track_offset(int32_t group, const double offset[3]) {
    return setter(__func__, group, [&](Group& g) { g.chase.trackOffset = needFloats(offset); });
}

OMBREL_API int32_t OMBREL_group_get_physics_force(int32_t group, double force[3]) {
    return setter(__func__, group, [&](Group& g) { g.chase.force.to(&out(force)); });
}

OMBREL_API int32_t OMBREL_group_set_physics_force(int32_t group, const double force[3]) {
    return setter(__func__, group, [&](Group& g) { g.chase.force = needFloats(force); });
}

OMBREL_API double OMBREL_group_get_physics_friction(int32_t group) {
    return getter(__func__, group, [](Group& g) { return g.chase.friction; });
}

OMBREL_API int32_t OMBREL_group_set_physics_friction(int32_t group, double friction) {
    return setter(__func__, group, [&](Group& g) { g.chase.friction = needFloat(friction); });
}

OMBREL_API double OMBREL_group_get_physics_elasticity(int32_t group) {
    return getter(__func__, group, [](Group& g) { return g.chase.elasticity; });
}

OMBREL_API int32_t OMBREL_group_set_physics_elasticity(int32_t group, double elasticity) {
    return setter(__func__, group, [&](Group& g) { g.chase.elasticity = needFloat(elasticity); });
}

OMBREL_API double OMBREL_group_get_physics_maxspeed(int32_t group) {
    return getter(__func__, group, [](Group& g) { return g.chase.maxSpeed; });
}

OMBREL_API int32_t OMBREL_group_set_physics_maxspeed(int32_t group, double max_speed) {
    return setter(__func__, group, [&](Group& g) { g.chase.maxSpeed = needFloat(max_speed); });
}

OMBREL_API int32_t OMBREL_group_get_falling_from_track_params(int32_t group, int32_t* falling, double* height,
                                                             int32_t* value) {
    return setter(__func__, group, [&](Group& g) {
        // All three outputs are checked before any of them is written.
        if (!falling || !height || !value) throw ApiError("no output given");
        *falling = g.chase.falling ? 1 : 0;
        *height = g.chase.fallHeight;
        *value = g.chase.fallValue;
    });
}

OMBREL_API int32_t OMBREL_group_set_falling_from_track(int32_t group, double height, int32_t value) {
    return setter(__func__, group, [&](Group& g) {
        // The height is checked before falling is set, so a bad height leaves the flag unchanged.
        g.chase.fallHeight = needFloat(height);
        g.chase.falling = true;
        g.chase.fallValue = value;
    });
}

OMBREL_API int32_t OMBREL_group_unset_falling_from_track(int32_t group) {
    // Only the flag is cleared; the height and value stay and are still reported by the getter.
    return setter(__func__, group, [&](Group& g) { g.chase.falling = false; });
}
