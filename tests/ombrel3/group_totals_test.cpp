// A subtree's totals (box, count, centre of mass, location, dimensions): read on
// several threads for a big subtree, one group at a time for a small one, and
// the same to the last bit either way; the polygon count follows every edit.
#include "engine_fixture.h"
#include "walk_helpers.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Irregular fractions, so that sums taken in another order round otherwise.
class Numbers {
public:
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 200.0 - 100.0;
    }

private:
    uint64_t state_ = 88172645463325252ULL;
};

int32_t child(const std::string& name, int32_t father) {
    int32_t g = OMBREL_group_create(name.c_str());
    OMBREL_group_set_father_group(g, father);
    return g;
}

// A quad near a random place; every seventh one flat (no area), every
// eleventh one kept out of the world's list.
void addQuads(int32_t group, int count, Numbers& n) {
    for (int i = 0; i < count; ++i) {
        const double x = n.next(), y = n.next(), z = n.next();
        const bool flat = i % 7 == 3;
        int32_t p = OMBREL_polygon_create();
        const double corners[4][3] = {{x, y, z},
                                      {x + 0.5 * n.next() / 100, y + 1, flat ? z : z + 0.25},
                                      {x + 1, y + 1 + n.next() / 1000, z},
                                      {x + 1, y, flat ? z : z - n.next() / 400}};
        for (const auto& c : corners) {
            const double rec[6] = {c[0], flat ? y : c[1], c[2], 0, 0, 100};
            OMBREL_polygon_add_point(p, rec);
        }
        OMBREL_polygon_set_group(p, group);
        if (i % 11 != 5) OMBREL_engine_add_polygon(p);
    }
}

// the_world: 30 quads, then six groups of 40 quads with three children of 600
// each: 11,070 polygons, too many for one thread, while a group of six and its
// children (1,840) stays below that. One child is turned, one group hidden.
int32_t buildWorld() {
    Numbers n;
    const int32_t root = OMBREL_group_create("the_world");
    addQuads(root, 30, n);
    for (int i = 0; i < 6; ++i) {
        const int32_t mid = child("g" + std::to_string(i), root);
        addQuads(mid, 40, n);
        for (int j = 0; j < 3; ++j) addQuads(child("g" + std::to_string(i) + "_" + std::to_string(j), mid), 600, n);
    }
    OMBREL_group_rotate(OMBREL_group_get_using_name("g2_1"), 23, OMBREL_MODE_WORLD, 1);
    OMBREL_group_disable(OMBREL_group_get_using_name("g4"), 1);
    return root;
}

// The root and its groups in pre-order.
std::vector<int32_t> treeOf(int32_t root) {
    std::vector<int32_t> groups{root};
    for (int32_t g : includedGroups(root)) groups.push_back(g);
    return groups;
}

// Everything the engine answers about each group, and about the world (group 0).
std::vector<double> answers(const std::vector<int32_t>& groups) {
    std::vector<double> out;
    auto put = [&](const double* v, int count) { out.insert(out.end(), v, v + count); };
    for (int32_t g : groups) {
        double box[6], mass[3], loc[3], dims[3];
        out.push_back(OMBREL_group_get_number_of_polygons(g));
        OMBREL_group_get_bounding_box(g, box);
        OMBREL_group_get_center_of_mass(g, mass);
        OMBREL_group_get_location(g, &loc[0], &loc[1], &loc[2]);
        OMBREL_group_get_dimensions(g, dims);
        put(box, 6);
        put(loc, 3);
        put(dims, 3);
        if (g != 0) put(mass, 3);
    }
    return out;
}

using GroupTotals = EngineTest;

TEST_F(GroupTotals, TheWholeTreeAskedFirstAnswersAsEachGroupAskedFromTheLeavesUp) {
    std::vector<int32_t> tree = treeOf(buildWorld());
    tree.push_back(0);
    // The root first: every group's points are read at once, on several threads.
    const std::vector<double> atOnce = answers(tree);

    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    std::vector<int32_t> again = treeOf(buildWorld());
    // The leaves first, then their fathers, the world last: each small subtree
    // read on one thread, the big ones from the totals of their children.
    for (auto g = again.rbegin(); g != again.rend(); ++g) answers({*g});
    again.push_back(0);
    ASSERT_EQ(again.size(), tree.size());
    EXPECT_EQ(answers(again), atOnce);
}

TEST_F(GroupTotals, BoxAndCountOfABigTreeAreThoseOfItsPoints) {
    const int32_t root = buildWorld();
    double box[6];
    ASSERT_EQ(OMBREL_group_get_bounding_box(root, box), 0);
    const int walked = static_cast<int>(groupWalk(root).size());
    EXPECT_EQ(walked, 30 + 6 * (40 + 3 * 600));
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(root), walked);

    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (int32_t p : groupWalk(root)) {
        int32_t handles[8];
        double xyz[24];
        const int32_t n = OMBREL_ext_polygon_get_points(p, handles, xyz, 8);
        ASSERT_EQ(n, 4);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], xyz[3 * i + k]);
                high[k] = std::max(high[k], xyz[3 * i + k]);
            }
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(box[k], low[k]) << k;
        EXPECT_EQ(box[k + 3], high[k]) << k;
    }
}

// The count is read from the groups' lists where no totals are kept, and from
// the totals where they are: both must follow every edit of the tree.
TEST_F(GroupTotals, PolygonCountFollowsEveryEditWithTotalsKeptOrNot) {
    struct Case {
        const char* label;
        std::function<void(int32_t a, int32_t a1, int32_t b)> edit;
    };
    const Case cases[] = {
        {"nothing", [](int32_t, int32_t, int32_t) {}},
        {"a polygon deleted", [](int32_t, int32_t a1, int32_t) { OMBREL_polygon_delete(OMBREL_group_get_first_polygon(a1)); }},
        {"a polygon moved to another group",
         [](int32_t, int32_t a1, int32_t b) { OMBREL_polygon_set_group(OMBREL_group_get_first_polygon(a1), b); }},
        {"a polygon taken out of every group",
         [](int32_t a, int32_t, int32_t) { OMBREL_polygon_set_group(OMBREL_group_get_first_polygon(a), 0); }},
        {"a polygon made", [](int32_t, int32_t, int32_t b) { makeSquareFacingUp(b, 5, 5, 5, 1); }},
        {"a subgroup moved to another father", [](int32_t, int32_t a1, int32_t b) { OMBREL_group_set_father_group(a1, b); }},
        {"a subgroup's members deleted", [](int32_t a, int32_t, int32_t) { OMBREL_group_delete_members(a); }},
        {"a subgroup hidden", [](int32_t a, int32_t, int32_t) { OMBREL_group_disable(a, 1); }},
    };
    for (const Case& c : cases)
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (kept ? ", totals kept" : ", no totals kept"));
            ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
            const int32_t root = OMBREL_group_create("the_world");
            const int32_t a = child("a", root), a1 = child("a1", a), b = child("b", root);
            Numbers n;
            addQuads(root, 2, n);
            addQuads(a, 3, n);
            addQuads(a1, 4, n);
            addQuads(b, 5, n);
            double box[6];
            if (kept) OMBREL_group_get_bounding_box(root, box);
            c.edit(a, a1, b);
            if (kept) OMBREL_group_get_bounding_box(root, box);
            for (int32_t g : treeOf(root)) {
                if (OMBREL_ext_handle_kind(g) != OMBREL_KIND_GROUP) continue;
                EXPECT_EQ(OMBREL_group_get_number_of_polygons(g), static_cast<int32_t>(groupWalk(g).size()))
                    << entityName(g);
            }
        }
}

}  // namespace
