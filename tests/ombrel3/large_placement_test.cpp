// The placement of a group too large for one thread to read at interactive
// speed: read and written in the same order as a group of a few polygons, each
// number where the per-point calls put it.
#include "engine_fixture.h"
#include "ombrel_groups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

// Many thousand own polygons in two groups, 3 to 6 points each, in a tree of
// four groups (one with no polygons): enough for the walk to be split. Every
// coordinate is distinct and exact, so a number read or written out of place
// shows.
struct Tree {
    int32_t top = 0;
    std::map<int32_t, std::vector<int32_t>> own;  // each group's polygons, in the order made
    std::map<int32_t, P3> origin;
};

int32_t addGroup(Tree& t, const char* name, int32_t father, double at) {
    const int32_t g = OMBREL_group_create(name);
    if (father) OMBREL_group_set_father_group(g, father);
    // Set while the group holds no point: where it stands until it has some.
    const double origin[3] = {at, at + 0.5, -at};
    OMBREL_group_set_location(g, origin);
    t.origin[g] = {origin[0], origin[1], origin[2]};
    t.own[g];
    return g;
}

void addPolygons(Tree& t, int32_t group, int count, double tag) {
    for (int i = 0; i < count; ++i) {
        const int32_t p = OMBREL_polygon_create();
        const int corners = 3 + i % 4;
        for (int j = 0; j < corners; ++j) {
            const double rec[6] = {i + 0.125 * j, tag, -j - 0.5, 0, 0, 100};
            const int32_t pt = OMBREL_polygon_add_point(p, rec);
            if ((i + j) % 3 == 0) {
                const double normal[3] = {0.25, tag, i + 0.5 * j};
                OMBREL_point_set_normal(pt, normal);
            }
        }
        OMBREL_polygon_set_group(p, group);
        OMBREL_engine_add_polygon(p);
        t.own[group].push_back(p);
    }
}

// A polygon deleted from the middle of a group's list leaves a hole in it.
void deletePolygon(Tree& t, int32_t group, std::size_t index) {
    std::vector<int32_t>& list = t.own[group];
    ASSERT_EQ(OMBREL_polygon_delete(list[index]), 0);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

Tree makeTree() {
    Tree t;
    t.top = addGroup(t, "top", 0, 1);
    const int32_t a = addGroup(t, "a", t.top, 2);
    const int32_t a1 = addGroup(t, "a1", a, 3);
    addGroup(t, "empty", t.top, 4);
    addPolygons(t, t.top, 16000, 0.25);
    addPolygons(t, a, 6300, 0.5);
    addPolygons(t, a1, 7, 0.75);
    deletePolygon(t, t.top, 9001);
    deletePolygon(t, a, 100);
    double k = 10;
    for (const auto& [g, polygons] : t.own) {
        const double pivot[3] = {k, -k, k + 0.25};
        OMBREL_group_set_rotate_reference_point(g, pivot);
        k += 1;
    }
    return t;
}

void put(std::vector<double>& out, const double* v) { out.insert(out.end(), v, v + 3); }

// The numbers as the per-point and per-group calls give them, in the order of a
// group of a few polygons: each group of the tree in the engine's order (its
// pivot, origin and axes, then its own polygons: the light-map frame, none yet,
// then each point's position and normal); and where each point and pivot goes.
struct Reference {
    std::vector<double> values;
    std::vector<std::pair<int32_t, std::size_t>> pointAt, pivotAt;
};

Reference referenceOf(const Tree& t) {
    Reference r;
    std::vector<int32_t> groups = {t.top};
    for (int32_t g = OMBREL_group_get_first_included_group(t.top); g; g = OMBREL_group_get_next_included_group(t.top, g))
        groups.push_back(g);
    EXPECT_EQ(groups.size(), t.own.size());
    for (int32_t g : groups) {
        double v[3], frame[OMBREL_FRAME_SIZE];
        OMBREL_group_get_rotate_reference_point(g, v);
        r.pivotAt.emplace_back(g, r.values.size());
        put(r.values, v);
        put(r.values, t.origin.at(g).data());
        EXPECT_EQ(OMBREL_ext_groups_get_frames(1, &g, frame), 1);
        for (int k = 0; k < 3; ++k) put(r.values, frame + OMBREL_FRAME_AXES + 3 * k);
        for (int32_t p : t.own.at(g)) {
            r.values.insert(r.values.end(), 9, 0.0);
            for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt)) {
                OMBREL_point_get_xyz(pt, v);
                r.pointAt.emplace_back(pt, r.values.size());
                put(r.values, v);
                OMBREL_ext_point_get_normal(pt, v);
                put(r.values, v);
            }
        }
    }
    return r;
}

std::vector<double> placementOf(int32_t handle) {
    const int32_t n = OMBREL_ext_get_placement(handle, nullptr, 0);
    EXPECT_GT(n, 0) << OMBREL_ext_get_last_error();
    std::vector<double> v(static_cast<std::size_t>(std::max(n, 0)));
    EXPECT_EQ(OMBREL_ext_get_placement(handle, v.data(), n), n);
    return v;
}

int32_t setPlacement(int32_t handle, const std::vector<double>& v) {
    return OMBREL_ext_set_placement(handle, v.data(), static_cast<int32_t>(v.size()));
}

// The first place where two lists differ, or -1 when they are equal.
long firstDifference(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return static_cast<long>(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return static_cast<long>(i);
    return -1;
}

// Points and pivots whose own calls do not give the numbers at their places.
int misplaced(const Reference& r, const std::vector<double>& values) {
    int off = 0;
    double v[3];
    for (const auto& [pt, at] : r.pointAt) {
        OMBREL_point_get_xyz(pt, v);
        off += !(v[0] == values[at] && v[1] == values[at + 1] && v[2] == values[at + 2]);
    }
    for (const auto& [g, at] : r.pivotAt) {
        OMBREL_group_get_rotate_reference_point(g, v);
        off += !(v[0] == values[at] && v[1] == values[at + 1] && v[2] == values[at + 2]);
    }
    return off;
}

using LargePlacement = EngineTest;

TEST_F(LargePlacement, ReadAndWrittenInTheOrderOfTheNumbersPerPoint) {
    const Tree t = makeTree();
    const Reference ref = referenceOf(t);
    ASSERT_GT(ref.values.size(), 700000u);
    const std::vector<double> read = placementOf(t.top);
    EXPECT_EQ(firstDifference(read, ref.values), -1);

    // Room for less than all: the first numbers only, nothing written past them.
    const std::size_t room = ref.values.size() * 3 / 5 + 1;
    std::vector<double> cut(ref.values.size(), -7.0);
    EXPECT_EQ(OMBREL_ext_get_placement(t.top, cut.data(), static_cast<int32_t>(room)), static_cast<int32_t>(read.size()));
    std::vector<double> expected(ref.values.begin(), ref.values.begin() + static_cast<std::ptrdiff_t>(room / 3 * 3));
    expected.resize(ref.values.size(), -7.0);
    EXPECT_EQ(firstDifference(cut, expected), -1);

    // Every number changed is written to its own place and read back as written.
    std::vector<double> changed = read;
    for (std::size_t i = 0; i < changed.size(); ++i) changed[i] += 0.0625 * static_cast<double>(i % 13 + 1);
    ASSERT_EQ(setPlacement(t.top, changed), 0) << OMBREL_ext_get_last_error();
    EXPECT_EQ(firstDifference(placementOf(t.top), changed), -1);
    EXPECT_EQ(misplaced(ref, changed), 0);

    // A refused write changes nothing: one number that is no finite float, far
    // into the list or near its start, or one number too few.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::size_t at;
        double value;
    } bad[] = {{changed.size() - 20, std::nan("")}, {changed.size() / 2 + 1, -inf}, {270001, 1e300}, {4, inf}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.at);
        std::vector<double> v = read;
        v[b.at] = b.value;
        EXPECT_EQ(setPlacement(t.top, v), -1);
        EXPECT_EQ(firstDifference(placementOf(t.top), changed), -1);
    }
    std::vector<double> fewer(read.begin(), read.end() - 3);
    EXPECT_EQ(setPlacement(t.top, fewer), -1);
    EXPECT_EQ(misplaced(ref, changed), 0);

    ASSERT_EQ(setPlacement(t.top, read), 0);
    EXPECT_EQ(firstDifference(placementOf(t.top), ref.values), -1);
    EXPECT_EQ(misplaced(ref, read), 0);

    // A point added to a polygon far into the list after a read, then a polygon
    // deleted there: each next read has every later number in its place.
    Tree now = t;
    const double rec[6] = {0.5, 0.25, 99, 0, 0, 100};
    ASSERT_NE(OMBREL_polygon_add_point(now.own.at(now.top)[11000], rec), 0);
    EXPECT_EQ(firstDifference(placementOf(now.top), referenceOf(now).values), -1);
    deletePolygon(now, now.top, 11500);
    EXPECT_EQ(firstDifference(placementOf(now.top), referenceOf(now).values), -1);
}

}  // namespace
