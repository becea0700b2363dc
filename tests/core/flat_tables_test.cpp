#include "core/FlatTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Handles as the engine makes them: (generation << 24) | slot.
int32_t handle(uint32_t slot, uint32_t generation = 1) { return static_cast<int32_t>((generation << 24) | slot); }

TEST(HandleMapTest, EveryHandleKeepsItsFirstValueWhateverTheirSpread) {
    struct Case {
        const char* name;
        std::vector<int32_t> handles;
    };
    std::vector<Case> cases = {{"runs of consecutive slots", {}},
                               {"every sixteenth slot, one place within each row", {}},
                               {"reused slots of later generations", {}},
                               {"a table of one", {handle(5)}}};
    for (uint32_t i = 0; i < 20000; ++i) cases[0].handles.push_back(handle(100 + i + i / 4));
    for (uint32_t i = 0; i < 20000; ++i) cases[1].handles.push_back(handle(3 + 16 * i));
    for (uint32_t i = 0; i < 20000; ++i) cases[2].handles.push_back(handle((i * 7919u) % 65536u, 1 + i % 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::HandleMap map(c.handles.size());
        for (std::size_t i = 0; i < c.handles.size(); ++i) map.insert(c.handles[i], static_cast<int32_t>(i + 1));
        for (int32_t h : c.handles) map.insert(h, -1);
        for (std::size_t i = 0; i < c.handles.size(); ++i) {
            ASSERT_EQ(map.find(c.handles[i]), static_cast<int32_t>(i + 1)) << i;
            ASSERT_NE(map.value(c.handles[i]), nullptr);
        }
        const int32_t absent = handle(70000, 4);
        ASSERT_EQ(std::ranges::count(c.handles, absent), 0);
        EXPECT_EQ(map.find(absent), 0);
        EXPECT_EQ(map.value(absent), nullptr);
        EXPECT_EQ(map.find(0), 0);
        EXPECT_EQ(map.value(0), nullptr);
        *map.value(c.handles.front()) = 42;
        EXPECT_EQ(map.find(c.handles.front()), 42);
    }
}

TEST(CellIndexTest, ACellHoldsItsEntriesLatestFirstAndNegativeZeroIsZero) {
    core::CellIndex cells(2);
    // More cells than the room asked for: the index grows.
    for (int32_t e = 1; e <= 100; ++e) cells.add(e, {static_cast<double>(e % 10), -0.0, 1});
    std::vector<int32_t> seen;
    cells.forEachIn({3, 0.0, 1}, [&](int32_t e) { seen.push_back(e); });
    EXPECT_EQ(seen, (std::vector<int32_t>{93, 83, 73, 63, 53, 43, 33, 23, 13, 3}));
    seen.clear();
    cells.forEachIn({3, 0.0, 2}, [&](int32_t e) { seen.push_back(e); });
    EXPECT_TRUE(seen.empty());
    cells.clear(0);
    cells.forEachIn({3, 0.0, 1}, [&](int32_t e) { seen.push_back(e); });
    EXPECT_TRUE(seen.empty());
    cells.add(7, {-0.0, 0, 0});
    cells.forEachIn({0, 0, 0}, [&](int32_t e) { seen.push_back(e); });
    EXPECT_EQ(seen, std::vector<int32_t>{7});
}

}  // namespace
