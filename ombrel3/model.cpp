/*
 * Keeps a tree of groups that own polygons, which in turn list points, all reached by handle
 * through lookup, with handle 0 standing for the whole world. Pre-order navigation (preorderNext)
 * drives the polygon walk, subtree listings, height and depth checks, so walkPolygons, walkFirst
 * and walkNext all yield polygons in the same order. Each group caches two layers of totals: own
 * totals, checked against the group's version, and subtree totals, summed recursively from them
 * while a valid flag is set. Boxes, location, size and centre of mass are all read from these
 * caches.
 */
#include "model.h"

#include "api_support.h"
#include "geom.h"
#include "own_totals_fill.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace ombrel {
namespace {

// A group's own polygons go in before any child's, which gives the same pre-order as walkFirst and
// walkNext; children whose handle no longer resolves are skipped with their whole subtree.
void appendWalk(const Group& g, std::vector<int32_t>& out) {
    g.polygons.forEach([&](int32_t p) { out.push_back(p); });
    g.children.forEach([&](int32_t c) {
        if (const Group* child = lookup<Group>(c)) appendWalk(*child, out);
    });
}

// Exact comparison with a default-constructed Mat3, so any rounding difference counts as not
// identity.
bool isIdentity(const Mat3& m) {
    Mat3 id;
    return m.c[0] == id.c[0] && m.c[1] == id.c[1] && m.c[2] == id.c[2];
}

// A point used by several polygons is passed to f once for each of them.
template <class F>
void forEachWalkPoint(const Group& g, F&& f) {
    for (int32_t ph : walkPolygons(g.handle))
        if (const Polygon* p = lookup<Polygon>(ph))
            for (int32_t pt : p->points)
                if (const Point* q = lookup<Point>(pt)) f(q->pos);
}

// The first group at or after start (in root's pre-order) that owns a polygon.
int32_t firstPolygonFrom(int32_t root, int32_t start) {
    // Starts at start itself, not after it, and stops with 0 as soon as a group handle fails to
    // resolve.
    for (int32_t g = start; g != 0; g = preorderNext(root, g)) {
        const Group* rec = lookup<Group>(g);
        if (!rec) return 0;
        if (int32_t p = rec->polygons.first()) return p;
    }
    return 0;
}

}  // namespace

std::vector<int32_t> walkPolygons(int32_t group) {
    std::vector<int32_t> out;
    // The world's own polygon list is returned in its stored order, not grouped.
    if (group == 0) {
        if (World* w = state().world.get()) out = w->polygons.toVector();
        return out;
    }
    if (const Group* g = lookup<Group>(group)) appendWalk(*g, out);
    return out;
}

// Goes to the first child if there is one; otherwise it climbs until some ancestor has a next
// sibling, never past root. Example: root A has children B and C, and B has child D: A→B→D→C→0,
// since from C the climb reaches A, which is root.
int32_t preorderNext(int32_t root, int32_t current) {
    const Group* g = lookup<Group>(current);
    if (!g) return 0;
    if (int32_t c = g->children.first()) return c;
    while (g && g->handle != root) {
        const Group* father = lookup<Group>(g->father);
        if (!father) return 0;
        if (int32_t s = father->children.next(g->handle)) return s;
        g = father;
    }
    return 0;
}

std::vector<int32_t> subtreeGroups(int32_t group, bool includeSelf) {
    std::vector<int32_t> out;
    if (!lookup<Group>(group)) return out;
    if (includeSelf) out.push_back(group);
    // Starting the loop at preorderNext keeps group from being added twice when includeSelf is
    // true.
    for (int32_t g = preorderNext(group, group); g != 0; g = preorderNext(group, g)) out.push_back(g);
    return out;
}

int32_t walkFirst(int32_t group) {
    if (group == 0) {
        World* w = state().world.get();
        return w ? w->polygons.first() : 0;
    }
    if (!lookup<Group>(group)) return 0;
    return firstPolygonFrom(group, group);
}

int32_t walkNext(int32_t group, int32_t polygon) {
    const Polygon* p = lookup<Polygon>(polygon);
    if (!p) return 0;
    if (group == 0) {
        World* w = state().world.get();
        return w ? w->polygons.next(polygon) : 0;
    }
    // A polygon that is outside group, or has no group, ends the walk with 0 rather than jumping
    // elsewhere.
    if (p->group == 0 || !lookup<Group>(group) || !groupContains(group, p->group)) return 0;
    const Group* own = lookup<Group>(p->group);
    if (int32_t n = own->polygons.next(polygon)) return n;
    // After the owning group's last polygon, the walk goes on to the next group in pre-order that
    // owns any polygon.
    return firstPolygonFrom(group, preorderNext(group, p->group));
}

bool groupContains(int32_t group, int32_t descendant) {
    // Climbs father links from descendant, so a group contains itself; the 1 << 20 guard makes a
    // cycle in the links end in false.
    for (int32_t g = descendant, guard = 0; g != 0 && guard < 1 << 20; ++guard) {
        if (g == group) return true;
        const Group* rec = lookup<Group>(g);
        if (!rec) return false;
        g = rec->father;
    }
    return false;
}

// Counts fathers above the group: a top-level group is 0, and an unknown handle is 0 too.
int groupDepth(int32_t group) {
    int depth = 0;
    for (const Group* g = lookup<Group>(group); g && g->father != 0 && depth < 1 << 20; g = lookup<Group>(g->father))
        ++depth;
    return depth;
}

int subtreeHeight(int32_t group) {
    // The pre-order meets each father before its children.
    std::unordered_map<int32_t, int> below{{group, 0}};
    // A group without children has height 0; each level of descendants adds one.
    int height = 0;
    for (int32_t g = preorderNext(group, group); g != 0; g = preorderNext(group, g)) {
        const int level = below[lookup<Group>(g)->father] + 1;
        below[g] = level;
        height = std::max(height, level);
    }
    return height;
}

void checkNesting(int32_t group, int32_t father) {
    // Example: a father at depth 2 and a group with subtree height 3 give 2 + 1 + 3 = 6 levels.
    // Without a father, the group is top level and only its height counts.
    const int depth = (father ? groupDepth(father) + 1 : 0) + subtreeHeight(group);
    if (depth > OMBREL_GROUP_MAX_DEPTH)
        throw ApiError("groups nested deeper than " + std::to_string(OMBREL_GROUP_MAX_DEPTH) +
                       " levels: a world file so deep cannot be read back");
}

std::vector<Vec3> polygonPositions(const Polygon& polygon) {
    std::vector<Vec3> pos;
    polygonPositionsInto(polygon, pos);
    return pos;
}

void polygonPositionsInto(const Polygon& polygon, std::vector<Vec3>& out) {
    // out is cleared and refilled so that callers can reuse its storage across polygons; points
    // that fail to resolve are dropped, so out can be shorter than points.
    out.clear();
    out.reserve(polygon.points.size());
    for (int32_t h : polygon.points)
        if (const Point* p = lookup<Point>(h)) out.push_back(p->pos);
}

bool polygonPlane(const Polygon& polygon, Vec3& normal, double& d) {
    std::vector<Vec3> pos = polygonPositions(polygon);
    return planeOf(pos.data(), pos.size(), normal, d);
}

bool planeOf(const Vec3* pos, std::size_t count, Vec3& normal, double& d) {
    // Newell's normal points to the side from which the points run anticlockwise;
    // the visible side is the clockwise one.
    Vec3 n = newellNormal(pos, count);
    double len = length(n);
    // !(len > 1e-300) also rejects a NaN length.
    if (count < 3 || !(len > 1e-300) || !std::isfinite(len)) {
        normal = {};
        d = 0;
        return false;
    }
    Vec3 centre;
    for (std::size_t i = 0; i < count; ++i) centre += pos[i];
    normal = -(n / len);
    centre = centre / static_cast<double>(count);
    // With this d, dot(normal, x) + d is zero at the mean of the points.
    d = -dot(normal, centre);
    return true;
}

bool polygonDrawable(const Polygon& polygon) {
    // Drawable means added, enabled, in a group, with three points or more, no disabled ancestor,
    // inside the render group when one is set, and a valid plane.
    if (!polygon.added || !polygon.enabled || polygon.group == 0 || polygon.points.size() < 3) return false;
    World* w = state().world.get();
    if (!w) return false;
    for (int32_t g = polygon.group, guard = 0; g != 0 && guard < 1 << 20; ++guard) {
        const Group* rec = lookup<Group>(g);
        if (!rec || rec->disabled) return false;
        g = rec->father;
    }
    if (w->renderGroup != 0 && !groupContains(w->renderGroup, polygon.group)) return false;
    Vec3 n;
    double d;
    return polygonPlane(polygon, n, d);
}

bool hasArea(const Vec3* pos, std::size_t n) {
    if (n < 3) return false;
    double len = length(newellNormal(pos, n));
    return len > 1e-300 && std::isfinite(len);
}

// Counts, the box and the point sum take every polygon; areaBox and drawBox take only polygons
// with three points and a non-vanishing normal, and drawBox also needs added and enabled.
void addOwnPolygon(OwnTotals& t, const Polygon& p, const Vec3* pos, std::size_t n) {
    ++t.polygons;
    t.points += static_cast<int64_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        t.box.add(pos[i]);
        t.pointSum += pos[i];
    }
    if (n < 3) return;
    double len = length(newellNormal(pos, n));
    if (!(len > 1e-300)) return;
    if (std::isfinite(len))
        for (std::size_t i = 0; i < n; ++i) t.areaBox.add(pos[i]);
    if (p.added && p.enabled)
        for (std::size_t i = 0; i < n; ++i) t.drawBox.add(pos[i]);
}

const OwnTotals& ownTotals(const Group& group) {
    OwnTotals& t = group.own;
    // group.own is written through a const Group, and it is rebuilt whenever its version differs
    // from the group's.
    if (t.version == group.version) return t;
    t = OwnTotals{};
    std::vector<Vec3> pos;
    group.polygons.forEach([&](int32_t ph) {
        if (const Polygon* p = lookup<Polygon>(ph)) {
            polygonPositionsInto(*p, pos);
            addOwnPolygon(t, *p, pos.data(), pos.size());
        }
    });
    t.version = group.version;
    return t;
}

namespace {

const SubtreeTotals& subtreeTotalsOf(const Group& group) {
    SubtreeTotals& t = group.totals;
    if (t.valid) return t;
    const OwnTotals& own = ownTotals(group);
    SubtreeTotals fresh;
    fresh.polygonCount = own.polygons;
    fresh.pointCount = own.points;
    fresh.pointSum = own.pointSum;
    fresh.worldBox = own.box;
    // A disabled group leaves drawBox empty for its whole subtree, children included.
    if (!group.disabled) fresh.drawBox = own.drawBox;
    group.children.forEach([&](int32_t ch) {
        const Group* child = lookup<Group>(ch);
        if (!child) return;
        const SubtreeTotals& c = subtreeTotalsOf(*child);
        fresh.polygonCount += c.polygonCount;
        fresh.pointCount += c.pointCount;
        fresh.pointSum += c.pointSum;
        fresh.worldBox.add(c.worldBox);
        if (!group.disabled) fresh.drawBox.add(c.drawBox);
    });
    // The axes box is cached on its own by groupOwnBox, so its fields are carried over when the
    // sums are rebuilt.
    fresh.axesBoxValid = t.axesBoxValid;
    fresh.axesBox = t.axesBox;
    fresh.valid = true;
    t = fresh;
    return t;
}

}  // namespace

const SubtreeTotals& subtreeTotals(const Group& group) {
    // The points are read on several threads; the sums are then added up in
    // the one order as before, so every total stays exactly the same.
    if (!group.totals.valid) fillStaleOwnTotals(group);
    return subtreeTotalsOf(group);
}

// An explicit stack is used instead of recursion, and any subtree with valid totals is counted
// from its cache without being descended.
int32_t subtreePolygonCount(const Group& group) {
    // The lists keep their counts: no polygon is read.
    int32_t count = 0;
    std::vector<const Group*> todo{&group};
    while (!todo.empty()) {
        const Group* g = todo.back();
        todo.pop_back();
        if (g->totals.valid) {
            count += g->totals.polygonCount;
            continue;
        }
        count += static_cast<int32_t>(g->polygons.size());
        g->children.forEach([&](int32_t c) {
            if (const Group* child = lookup<Group>(c)) todo.push_back(child);
        });
    }
    return count;
}

Box3 groupWorldBox(int32_t group) {
    // For a group this is the box of every point in its subtree; for the world, only the draw
    // boxes of top-level groups are joined.
    if (group != 0) {
        const Group* g = lookup<Group>(group);
        return g ? subtreeTotals(*g).worldBox : Box3{};
    }
    Box3 box;
    World* w = state().world.get();
    if (!w) return box;
    w->groups.forEach([&](int32_t h) {
        const Group* g = lookup<Group>(h);
        if (g && g->father == 0) box.add(subtreeTotals(*g).drawBox);
    });
    return box;
}

Box3 groupOwnBox(const Group& group) {
    const SubtreeTotals& totals = subtreeTotals(group);
    // With identity axes the world box already is the group's own box, so no points are read.
    if (isIdentity(group.axes)) return totals.worldBox;
    SubtreeTotals& t = group.totals;
    if (!t.axesBoxValid) {
        // Each point is multiplied by the transposed axes, and the result is cached until
        // axesBoxValid is cleared.
        Mat3 toLocal = group.axes.transposed();
        Box3 box;
        forEachWalkPoint(group, [&](Vec3 p) { box.add(toLocal * p); });
        t.axesBox = box;
        t.axesBoxValid = true;
    }
    return t.axesBox;
}

Vec3 groupLocation(const Group& group) {
    if (subtreeTotals(group).pointCount == 0) return group.origin;
    // The box centre is mapped back through the axes; a group with no points sits at its origin.
    return group.axes * groupOwnBox(group).centre();
}

Vec3 groupDimensions(const Group& group) {
    if (subtreeTotals(group).pointCount == 0) return {};
    return groupOwnBox(group).size();
}

Vec3 groupCentreOfMass(const Group& group) {
    const SubtreeTotals& totals = subtreeTotals(group);
    if (totals.pointCount == 0) return groupLocation(group);
    // A point shared by several polygons is counted once for each of them in this mean.
    return totals.pointSum / static_cast<double>(totals.pointCount);
}

int32_t worldPolygonCount() {
    int32_t count = 0;
    World* w = state().world.get();
    if (!w) return 0;
    w->groups.forEach([&](int32_t h) {
        const Group* g = lookup<Group>(h);
        // Only top-level groups that are not disabled are counted, each with its whole subtree.
        if (g && g->father == 0 && !g->disabled) count += subtreePolygonCount(*g);
    });
    return count;
}

// Positions are snapped to the micro grid only when autoCorrectMode is 1.
Vec3 inputPosition(Vec3 p) { return state().autoCorrectMode == 1 ? snapToMicroGrid(p) : p; }

}  // namespace ombrel
