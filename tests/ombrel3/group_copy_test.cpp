// Copies of a subtree: structure, naming, reduction and triangulation.
#include "engine_fixture.h"
#include "walk_helpers.h"

#include <cmath>
#include <vector>

namespace {

// Walks the polygon's point list from its first point along next-point links until the handle is
// 0, collecting each point's xyz in list order, so two polygons compare equal only if their
// corners match in the same order.
std::vector<P3> corners(int32_t polygon) {
    std::vector<P3> out;
    for (int32_t pt = OMBREL_polygon_get_first_point(polygon); pt; pt = OMBREL_point_get_next_point(pt)) {
        P3 p;
        OMBREL_point_get_xyz(pt, p.data());
        out.push_back(p);
    }
    return out;
}

// Returns the first three coefficients of the polygon's plane equation; comparing them between
// polygons checks winding, since reversing the point order flips their sign.
P3 normalOf(int32_t polygon) {
    double plane[4];
    OMBREL_polygon_get_plane(polygon, plane);
    return {plane[0], plane[1], plane[2]};
}

// Builds the_world > chair > leg, with a named, coloured, translucent seat square in the chair and
// a small square in the leg, and gives the chair a pivot, physics chase type and dynamic state so
// copies can be checked for carrying each one.
class GroupCopy : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = OMBREL_group_create("the_world");
        top = OMBREL_group_create("chair");
        leg = OMBREL_group_create("leg");
        OMBREL_group_set_father_group(top, root);
        OMBREL_group_set_father_group(leg, top);
        seat = makeSquareFacingUp(top, 0, 0, 1, 2);
        OMBREL_polygon_set_color_fill(seat, 10, 20, 30);
        OMBREL_polygon_set_translucent(seat, OMBREL_BLEND_NORMAL);
        OMBREL_polygon_set_name(seat, "seat");
        makeSquareFacingUp(leg, 0, 0, 0, 0.2);
        double pivot[3] = {1, 2, 3};
        OMBREL_group_set_rotate_reference_point(top, pivot);
        OMBREL_group_set_chase_type(top, OMBREL_CHASE_PHYSICS);
        OMBREL_group_set_dynamic(top);
    }
    int32_t root = 0, top = 0, leg = 0, seat = 0;
};

TEST_F(GroupCopy, DuplicateCopiesStructurePropertiesAndPlace) {
    int32_t copy = OMBREL_group_duplicate_tree(top);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(entityName(copy), "chair_copy");
    EXPECT_EQ(OMBREL_group_get_father_group(copy), root);
    std::vector<int32_t> sub = includedGroups(copy);
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(entityName(sub[0]), "leg");
    EXPECT_NE(sub[0], leg);
    // Two polygons means the count includes the copied leg's square as well as the seat.
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(copy), 2);
    EXPECT_EQ(OMBREL_group_get_chase_type(copy), OMBREL_CHASE_PHYSICS);
    EXPECT_EQ(OMBREL_group_is_static(copy), 0);
    double pivot[3];
    OMBREL_group_get_rotate_reference_point(copy, pivot);
    // Only the z of the pivot {1, 2, 3} is compared.
    EXPECT_EQ(pivot[2], 3);

    int32_t seatCopy = OMBREL_group_get_first_polygon(copy);
    EXPECT_NE(seatCopy, seat);
    EXPECT_EQ(entityName(seatCopy), "seat");
    EXPECT_EQ(corners(seatCopy), corners(seat));
    int32_t r, g, b;
    OMBREL_polygon_get_color(seatCopy, &r, &g, &b);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(OMBREL_polygon_get_translucent(seatCopy), OMBREL_BLEND_NORMAL);
    EXPECT_EQ(OMBREL_polygon_is_in_group(seatCopy, 0), 1);  // added to the world

    // The copy is independent of the original.
    double by[3] = {5, 0, 0};
    // Moving the copy by 5 along x must leave the original seat's first corner at x = -1.
    OMBREL_group_move(copy, by, 0);
    EXPECT_EQ(corners(seat)[0][0], -1);
}

// Every kind of copy draws from one name sequence: "_copy", then "_copy2", "_copy3" and so on,
// skipping names already taken.
TEST_F(GroupCopy, CopyNamesCountUpUntilUnique) {
    EXPECT_EQ(entityName(OMBREL_group_duplicate_tree(top)), "chair_copy");
    EXPECT_EQ(entityName(OMBREL_group_create_copy_made_of_triangles(top)), "chair_copy2");
    EXPECT_EQ(entityName(OMBREL_group_create_reduced_copy(top, 0)), "chair_copy3");
    // A 254-character name cannot take "_copy" whole, so it is cut to 249 characters and the copy
    // keeps the length of 254.
    std::string longName(254, 'n');
    OMBREL_group_set_name(leg, longName.c_str());
    std::string copied = entityName(OMBREL_group_duplicate_tree(leg));
    EXPECT_EQ(copied.size(), 254u);
    EXPECT_EQ(copied.substr(249), "_copy");
    // Shortened between characters: the "€" that would be cut goes whole.
    OMBREL_group_set_name(leg, (std::string(248, 'n') + "\xE2\x82\xAC" + "xyz").c_str());
    EXPECT_EQ(entityName(OMBREL_group_duplicate_tree(leg)), std::string(248, 'n') + "_copy");
}

// Many copies in one call are named as one call after another would name them:
// over names taken before (by a group, or by a group below a copied one), by
// earlier copies of the same call, and across calls; a stale handle stops the
// call there and the copies made before it stay.
TEST_F(GroupCopy, ManyCopiesInOneCallAreNamedAsOneCopyAfterAnother) {
    const int32_t stool = OMBREL_group_create("stool");
    OMBREL_group_set_father_group(stool, root);
    const int32_t taken = OMBREL_group_create("stool_copy2");
    OMBREL_group_set_father_group(taken, root);
    OMBREL_group_set_name(leg, "chair_copy");  // below the chair: copied with it
    // Trace: leg now holds "chair_copy", so the chair gets chair_copy2; the stool gets stool_copy;
    // the chair again gets chair_copy3; leg gets chair_copy_copy; the stool skips stool_copy and
    // the taken stool_copy2 to reach stool_copy3; the chair then gets chair_copy4.
    const std::vector<int32_t> sources = {top, stool, top, leg, stool, top};
    // Filled with -1 so that any slot the call fails to write would show up.
    std::vector<int32_t> copies(sources.size(), -1);
    ASSERT_EQ(OMBREL_ext_group_duplicate_trees(sources.data(), 6, copies.data()), 6);
    std::vector<std::string> names;
    for (int32_t c : copies) names.push_back(entityName(c));
    EXPECT_EQ(names, (std::vector<std::string>{"chair_copy2", "stool_copy", "chair_copy3", "chair_copy_copy",
                                               "stool_copy3", "chair_copy4"}));
    for (std::size_t i = 0; i < copies.size(); ++i)
        EXPECT_EQ(OMBREL_group_get_father_group(copies[i]), OMBREL_group_get_father_group(sources[i])) << i;
    const std::vector<int32_t> below = includedGroups(copies[0]);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(entityName(below[0]), "chair_copy");  // a sub-group keeps its name
    // The sequence continues across calls: chair_copy2 to chair_copy4 and the sub-group named
    // chair_copy are all taken.
    EXPECT_EQ(entityName(OMBREL_group_duplicate_tree(top)), "chair_copy5");
    // Two long names that differ only where they are cut for "_copy".
    const int32_t longA = OMBREL_group_create((std::string(249, 'n') + "aaaaa").c_str());
    const int32_t longB = OMBREL_group_create((std::string(249, 'n') + "bbbbb").c_str());
    const std::vector<int32_t> longOnes = {longA, longB};
    std::vector<int32_t> longCopies(2, 0);
    ASSERT_EQ(OMBREL_ext_group_duplicate_trees(longOnes.data(), 2, longCopies.data()), 2);
    EXPECT_EQ(entityName(longCopies[0]), std::string(249, 'n') + "_copy");
    EXPECT_EQ(entityName(longCopies[1]), std::string(248, 'n') + "_copy2");

    const int32_t gone = OMBREL_group_create("gone");
    // Deleting the group's members leaves "gone" as a stale handle for the call below.
    OMBREL_group_delete_members(gone);
    const std::vector<int32_t> broken = {stool, gone, top};
    std::vector<int32_t> made(3, 0);
    OMBREL_ext_clear_last_error();
    // The call stops at the stale handle and returns 1; the stool copy made before it stays, the
    // second slot stays 0, and an error message is set.
    EXPECT_EQ(OMBREL_ext_group_duplicate_trees(broken.data(), 3, made.data()), 1);
    EXPECT_EQ(entityName(made[0]), "stool_copy4");
    EXPECT_EQ(made[1], 0);
    EXPECT_NE(std::string(OMBREL_ext_get_last_error()), "");
    // A count of zero returns 0 even with a null output array, while null sources or a negative
    // count return -1.
    EXPECT_EQ(OMBREL_ext_group_duplicate_trees(broken.data(), 0, nullptr), 0);
    EXPECT_EQ(OMBREL_ext_group_duplicate_trees(nullptr, 2, made.data()), -1);
    EXPECT_EQ(OMBREL_ext_group_duplicate_trees(broken.data(), -1, made.data()), -1);
}

TEST_F(GroupCopy, TrianglesKeepWindingAndData) {
    int32_t g = OMBREL_group_create("shapes");
    // An L-shaped (concave) hexagon seen from +z, and a convex pentagon.
    int32_t concave = makePolygon(g, {{0, 0, 0}, {0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}});
    int32_t convex = makePolygon(g, {{0, 0, 5}, {0, 2, 5}, {1, 3, 5}, {2, 2, 5}, {2, 0, 5}});
    double uv[2] = {0.25, 0.75};
    OMBREL_point_set_bitmap_xy(OMBREL_polygon_get_first_point(concave), concave, uv);
    OMBREL_polygon_set_light_diminution(concave, 40);

    int32_t copy = OMBREL_group_create_copy_made_of_triangles(g);
    // A fan of an n-gon yields n - 2 triangles: 6 - 2 = 4 for the hexagon and 5 - 2 = 3 for the
    // pentagon.
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(copy), 4 + 3);
    double area = 0;
    bool uvSeen = false;
    for (int32_t p = OMBREL_group_get_first_polygon(copy); p; p = OMBREL_group_get_next_polygon(copy, p)) {
        std::vector<P3> c = corners(p);
        ASSERT_EQ(c.size(), 3u);
        // Both sources are wound the same way, so every triangle, including the pentagon's at z =
        // 5, must share the hexagon's normal.
        EXPECT_EQ(normalOf(p), normalOf(concave)) << "winding kept";
        // Triangles at z = 0 come from the L; half the absolute cross product of two edges gives
        // each one's area.
        if (c[0][2] == 0) {
            area += std::fabs((c[1][0] - c[0][0]) * (c[2][1] - c[0][1]) - (c[2][0] - c[0][0]) * (c[1][1] - c[0][1])) / 2;
            EXPECT_EQ(OMBREL_polygon_get_light_diminution(p), 40);
        }
        for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt)) {
            double got[2];
            OMBREL_point_get_bitmap_xy(pt, got);
            // The texture coordinate set on the hexagon's first point must reach at least one
            // triangle corner.
            if (got[0] == 0.25 && got[1] == 0.75) uvSeen = true;
        }
    }
    // The L is a 2 x 2 square minus a 1 x 1 corner, so its area is 4 - 1 = 3.
    EXPECT_DOUBLE_EQ(area, 3);  // the triangles cover the L exactly
    EXPECT_TRUE(uvSeen);
    (void)convex;
}

TEST_F(GroupCopy, ReducedCopyMergesPointsByCell) {
    int32_t g = OMBREL_group_create("grid");
    // A 10 x 10 grid of unit squares over 10 x 10.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) makeSquareFacingUp(g, i + 0.5, j + 0.5, 0, 1);
    // Per these cases, the cell side is a tenth of the level. At 50 the cells are 5 wide, and only
    // the squares with lower-left corners at (4,4), (4,9), (9,4) and (9,9) put their four corners
    // in distinct cells. A square such as (4,0) to (5,1) drops to two points.
    struct Case { double level; int expected; } cases[] = {
        {0, 100}, {-5, 100},   // exact copies
        {5, 100},              // cells of 0.5: every corner alone
        {50, 4},               // cells of 5 (0..5, 5..10, 10..): only squares across a cell corner keep 3+ points
        {200, 0},              // one cell: every polygon collapses
    };
    for (const Case& c : cases) {
        int32_t copy = OMBREL_group_create_reduced_copy(g, c.level);
        ASSERT_NE(copy, 0) << c.level;
        EXPECT_EQ(OMBREL_group_get_number_of_polygons(copy), c.expected) << c.level;
        // Each copy's members are deleted before the next case, and the final check confirms that
        // the source grid stays intact.
        OMBREL_group_delete_members(copy);
    }
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(g), 100);
}

}  // namespace
