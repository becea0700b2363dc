// The placement of a group large enough to be read on several threads: every
// number in the one order a placement has, across the threads' chunks.
#include "engine_fixture.h"

#include <cstddef>
#include <vector>

namespace {

std::vector<double> read(int32_t handle, int32_t capacity, double sentinel) {
    std::vector<double> v(static_cast<std::size_t>(capacity) + 6, sentinel);
    const int32_t n = OMBREL_ext_get_placement(handle, v.data(), capacity);
    EXPECT_EQ(n, OMBREL_ext_get_placement(handle, nullptr, 0));
    v.resize(static_cast<std::size_t>(n) + 6);
    return v;
}

// A group of 20,000 squares and triangles holding another
// of 20,000: 40,002 groups and polygons, read by many threads together, where
// the inner group alone is read by one.
TEST_F(EngineTest, ALargeGroupsPlacementHoldsEveryNumberInPlacementOrder) {
    const int32_t outer = OMBREL_group_create("outer");
    const int32_t inner = OMBREL_group_create("inner");
    OMBREL_group_set_father_group(inner, outer);
    for (int32_t g : {outer, inner})
        for (int i = 0; i < 20000; ++i) {
            const double x = i % 200, y = i / 200 + (g == inner ? 500 : 0), z = i % 7;
            if (i % 13 == 0)
                makePolygon(g, {{x, y, z}, {x, y + 0.5, z}, {x + 0.5, y, z}});
            else
                makeSquareFacingUp(g, x, y, z, 0.5);
        }
    const double by[3] = {3, -2, 1};
    OMBREL_group_move(outer, by, 0);
    OMBREL_group_rotate(outer, 33, 0, 1);

    const int32_t n = OMBREL_ext_get_placement(outer, nullptr, 0);
    const std::vector<double> all = read(outer, n, -7);
    // The outer group's own part: 15 numbers of its own, then per polygon 9 of
    // its light-map frame and 6 per point, the position first.
    std::size_t at = 15;
    for (int32_t p = OMBREL_group_get_first_polygon(outer); p; p = OMBREL_group_get_next_polygon(outer, p)) {
        if (OMBREL_polygon_get_group(p) != outer) continue;  // the walk goes on into the inner group
        at += 9;
        for (int32_t q = OMBREL_polygon_get_first_point(p); q; q = OMBREL_point_get_next_point(q)) {
            double xyz[3];
            OMBREL_point_get_xyz(q, xyz);
            for (std::size_t k = 0; k < 3; ++k) ASSERT_EQ(all[at + k], xyz[k]) << "polygon " << p << " at " << at;
            at += 6;
        }
    }
    // Then the inner group's, as its own reading (one thread) gives them.
    const int32_t m = OMBREL_ext_get_placement(inner, nullptr, 0);
    const std::vector<double> own = read(inner, m, -7);
    ASSERT_EQ(at + static_cast<std::size_t>(m), static_cast<std::size_t>(n));
    for (int32_t i = 0; i < m; ++i) ASSERT_EQ(all[at + static_cast<std::size_t>(i)], own[static_cast<std::size_t>(i)]) << i;
    for (std::size_t i = static_cast<std::size_t>(n); i < all.size(); ++i) EXPECT_EQ(all[i], -7);

    // Read up to a capacity in the middle of a chunk: the same first numbers,
    // none after them.
    for (int32_t capacity : {n / 3, n / 2 + 4, n - 3}) {
        SCOPED_TRACE(capacity);
        std::vector<double> part(static_cast<std::size_t>(n), -9);
        EXPECT_EQ(OMBREL_ext_get_placement(outer, part.data(), capacity), n);
        const auto written = static_cast<std::size_t>(capacity / 3 * 3);
        for (std::size_t i = 0; i < part.size(); ++i) ASSERT_EQ(part[i], i < written ? all[i] : -9) << i;
    }
}

}  // namespace
