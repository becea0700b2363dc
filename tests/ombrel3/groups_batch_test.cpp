// Many groups moved and read in one call: the very numbers the one-group calls
// give, whether the groups' subtrees lie apart (moved on several threads) or not.
#include "engine_fixture.h"

#include "ombrel_groups.h"

#include <cmath>
#include <vector>

namespace {

// Two twin sets of groups in one world: one is moved or read by the list call,
// the other group by group, and the two must agree to the last bit.
struct Twins {
    std::vector<int32_t> listed, alone;
    std::vector<int32_t> listedChildren, aloneChildren;  // every fifth group has one
    int32_t listedFather = 0, aloneFather = 0;           // whose totals follow the moves
};

// A group of three turned and shifted squares, some with a child group or a
// pivot of their own, every seventh empty; turned groups have axes of their own.
int32_t makeGroup(int i, std::vector<int32_t>& children) {
    const int32_t g = OMBREL_group_create("g");
    if (i % 7 == 6) return g;  // no points: its location is its origin
    for (int k = 0; k < 3; ++k) makeSquareFacingUp(g, 0.1 * i + 3.3 * k, -0.7 * i, 0.013 * i * k, 1.1 + 0.01 * k);
    if (i % 3 == 0) OMBREL_group_rotate(g, 17.0 + i, 0, i % 3);
    if (i % 4 == 1) {
        const double pivot[3] = {0.5 * i, 2.0 * i, -1.0 * i};
        OMBREL_group_set_rotate_reference_point(g, pivot);
    }
    if (i % 5 == 0) {
        const int32_t child = OMBREL_group_create("child");
        makeSquareFacingUp(child, 0.3 * i, 5, -2, 0.5);
        OMBREL_group_set_father_group(child, g);
        children.push_back(child);
    }
    return g;
}

Twins makeTwins(int count) {
    Twins t;
    t.listedFather = OMBREL_group_create("listed");
    t.aloneFather = OMBREL_group_create("alone");
    for (int i = 0; i < count; ++i) {
        t.listed.push_back(makeGroup(i, t.listedChildren));
        OMBREL_group_set_father_group(t.listed.back(), t.listedFather);
        t.alone.push_back(makeGroup(i, t.aloneChildren));
        OMBREL_group_set_father_group(t.alone.back(), t.aloneFather);
    }
    return t;
}

std::vector<double> framesOneByOne(const std::vector<int32_t>& groups) {
    std::vector<double> out;
    for (int32_t g : groups) {
        double f[OMBREL_FRAME_SIZE] = {};
        OMBREL_group_get_location(g, &f[OMBREL_FRAME_LOCATION], &f[OMBREL_FRAME_LOCATION + 1],
                                  &f[OMBREL_FRAME_LOCATION + 2]);
        OMBREL_group_get_dimensions(g, &f[OMBREL_FRAME_DIMENSIONS]);
        OMBREL_group_calculate_axis_system(g, &f[OMBREL_FRAME_AXES], &f[OMBREL_FRAME_AXES + 3],
                                           &f[OMBREL_FRAME_AXES + 6]);
        OMBREL_group_get_rotate_reference_point(g, &f[OMBREL_FRAME_PIVOT]);
        OMBREL_group_get_bounding_box(g, &f[OMBREL_FRAME_BOX]);
        out.insert(out.end(), f, f + OMBREL_FRAME_SIZE);
    }
    return out;
}

std::vector<double> framesAtOnce(const std::vector<int32_t>& groups) {
    std::vector<double> out(OMBREL_FRAME_SIZE * groups.size(), -7);
    EXPECT_EQ(OMBREL_ext_groups_get_frames(static_cast<int32_t>(groups.size()), groups.data(), out.data()),
              static_cast<int32_t>(groups.size()));
    return out;
}

// Every point of the group's subtree, in walk order.
std::vector<double> points(int32_t g) {
    std::vector<double> out;
    for (int32_t p = OMBREL_group_get_first_polygon(g); p; p = OMBREL_group_get_next_polygon(g, p))
        for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt)) {
            double xyz[3];
            OMBREL_point_get_xyz(pt, xyz);
            out.insert(out.end(), xyz, xyz + 3);
        }
    return out;
}

using GroupsBatch = EngineTest;

TEST_F(GroupsBatch, ManyGroupsMoveAndReadAsEachAlone) {
    struct Case {
        const char* what;
        int32_t mode;
        double offset[3];
        // The listed groups' indexes into the set: those apart, or with a
        // father and its own child, or one listed twice.
        enum { Apart, FatherAndChild, Twice } list;
    };
    const Case cases[] = {
        {"apart, world axes", OMBREL_MODE_WORLD, {0.1, -3.7, 1e-3}, Case::Apart},
        {"apart, own axes", OMBREL_MODE_OWN_AXES, {2.5, 0, -0.3}, Case::Apart},
        {"a father and its child", OMBREL_MODE_WORLD, {-1, 1.25, 7}, Case::FatherAndChild},
        {"one listed twice", OMBREL_MODE_OWN_AXES, {0.7, 0.7, 0.7}, Case::Twice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Twins t = makeTwins(300);
        auto extend = [&](std::vector<int32_t>& list, const std::vector<int32_t>& children) {
            if (c.list == Case::FatherAndChild) list.push_back(children[1]);  // group 5's
            if (c.list == Case::Twice) list.push_back(list[17]);
        };
        extend(t.listed, t.listedChildren);
        extend(t.alone, t.aloneChildren);
        // Read before any move, then after each of three moves.
        EXPECT_EQ(framesAtOnce(t.listed), framesOneByOne(t.alone));
        for (int step = 0; step < 3; ++step) {
            ASSERT_EQ(OMBREL_ext_groups_move(static_cast<int32_t>(t.listed.size()), t.listed.data(), c.offset, c.mode),
                      static_cast<int32_t>(t.listed.size()));
            for (int32_t g : t.alone) OMBREL_group_move(g, c.offset, c.mode);
            EXPECT_EQ(framesAtOnce(t.listed), framesOneByOne(t.alone)) << "step " << step;
            EXPECT_EQ(framesOneByOne(t.listed), framesOneByOne(t.alone)) << "step " << step;
            EXPECT_EQ(framesOneByOne({t.listedFather}), framesOneByOne({t.aloneFather})) << "step " << step;
        }
        for (std::size_t i = 0; i < t.listed.size(); ++i) ASSERT_EQ(points(t.listed[i]), points(t.alone[i])) << i;
        OMBREL_engine_close();
        ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    }
}

// A list the engine refuses moves nothing and writes nothing.
TEST_F(GroupsBatch, RefusedListsChangeNothing) {
    Twins t = makeTwins(3);
    const int32_t gone = OMBREL_group_get_first_polygon(t.listed[0]);  // no group
    const double offset[3] = {1, 2, 3}, endless[3] = {1, INFINITY, 0};
    const std::vector<int32_t> withGone = {t.listed[0], gone, t.listed[1]};
    const std::vector<double> before = framesOneByOne(t.listed);
    EXPECT_EQ(OMBREL_ext_groups_move(-1, t.listed.data(), offset, 0), -1);
    EXPECT_EQ(OMBREL_ext_groups_move(2, nullptr, offset, 0), -1);
    EXPECT_EQ(OMBREL_ext_groups_move(3, t.listed.data(), nullptr, 0), -1);
    EXPECT_EQ(OMBREL_ext_groups_move(3, t.listed.data(), endless, 0), -1);
    EXPECT_EQ(OMBREL_ext_groups_move(3, withGone.data(), offset, 0), -1);
    EXPECT_EQ(framesOneByOne(t.listed), before);

    std::vector<double> frames(3 * OMBREL_FRAME_SIZE, -7);
    EXPECT_EQ(OMBREL_ext_groups_get_frames(3, withGone.data(), frames.data()), -1);
    EXPECT_EQ(OMBREL_ext_groups_get_frames(3, t.listed.data(), nullptr), -1);
    EXPECT_EQ(OMBREL_ext_groups_get_frames(-2, t.listed.data(), frames.data()), -1);
    EXPECT_EQ(frames, std::vector<double>(3 * OMBREL_FRAME_SIZE, -7));
    EXPECT_EQ(OMBREL_ext_groups_move(0, nullptr, offset, 0), 0);
}

}  // namespace
