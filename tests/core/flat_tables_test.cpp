/*
 * Tests core::HandleMap and core::CellIndex. The HandleMap test builds a map from several spreads
 * of handles, all with 7 as the value. It checks that each given handle finds 7 and a writable
 * slot, that handles not given and the handle 0 find 0 and a null slot, and that a value written
 * through value() is read back by find(). The CellIndex test adds entries to more cells than asked
 * for and checks that a cell yields its entries newest first, that clear empties it, and that -0.0
 * and 0.0 fall in the same cell.
 */
#include "core/FlatTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Handles as the engine makes them: (generation << 24) | slot.
int32_t handle(uint32_t slot, uint32_t generation = 1) { return static_cast<int32_t>((generation << 24) | slot); }

TEST(HandleMapTest, EveryHandleGivenIsFoundAndNoOtherWhateverTheirSpread) {
    struct Case {
        const char* name;
        std::vector<int32_t> handles;
    };
    std::vector<Case> cases = {{"runs of consecutive slots, some given twice", {}},
                               {"every sixteenth slot, one place within each row", {}},
                               {"reused slots of later generations", {}},
                               {"two runs far apart", {}},
                               {"one", {handle(5)}}};
    // Slots 100 + i + i / 4 form runs of four with one slot skipped: i = 0 to 4 gives 100, 101,
    // 102, 103, 105. The next loop gives slots 100 to 1099 again.
    for (uint32_t i = 0; i < 20000; ++i) cases[0].handles.push_back(handle(100 + i + i / 4));
    for (uint32_t i = 0; i < 1000; ++i) cases[0].handles.push_back(handle(100 + i));
    for (uint32_t i = 0; i < 20000; ++i) cases[1].handles.push_back(handle(3 + 16 * i));
    for (uint32_t i = 0; i < 20000; ++i) cases[2].handles.push_back(handle((i * 7919u) % 65536u, 1 + i % 3));
    for (uint32_t i = 0; i < 20000; ++i) cases[3].handles.push_back(handle(i % 2 ? 1000 + i : 5000000 + i));
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0 handle is added to every case and skipped below, and find(0) must still give 0.
        c.handles.push_back(0);
        core::HandleMap map(c.handles, 7);
        for (int32_t h : c.handles) {
            if (h == 0) continue;
            ASSERT_EQ(map.find(h), 7) << h;
            ASSERT_NE(map.value(h), nullptr);
        }
        std::vector<int32_t> absent = {handle(70000, 4), handle(1), handle(99), handle(6000000)};
        for (int32_t h : absent) {
            // An absent candidate that happens to be among the case's handles is skipped.
            if (std::ranges::count(c.handles, h) != 0) continue;
            EXPECT_EQ(map.find(h), 0) << h;
            EXPECT_EQ(map.value(h), nullptr) << h;
        }
        EXPECT_EQ(map.find(0), 0);
        EXPECT_EQ(map.value(0), nullptr);
        *map.value(c.handles.front()) = 42;
        // The write through value() at the front handle shows in find().
        EXPECT_EQ(map.find(c.handles.front()), 42);
    }
    // A map built from no handles finds nothing.
    EXPECT_EQ(core::HandleMap(std::vector<int32_t>{}, 1).find(handle(1)), 0);
}

TEST(CellIndexTest, ACellHoldsItsEntriesLatestFirstAndNegativeZeroIsZero) {
    core::CellIndex cells(2);
    // More cells than the room asked for: the index grows.
    for (int32_t e = 1; e <= 100; ++e) cells.add(e, {static_cast<double>(e % 10), -0.0, 1});
    std::vector<int32_t> seen;
    cells.forEachIn({3, 0.0, 1}, [&](int32_t e) { seen.push_back(e); });
    // Entries with e % 10 == 3 share the cell at x 3 and come back latest first, 93 down to 3; the
    // -0.0 y they were added with matches the query's 0.0.
    EXPECT_EQ(seen, (std::vector<int32_t>{93, 83, 73, 63, 53, 43, 33, 23, 13, 3}));
    seen.clear();
    cells.forEachIn({3, 0.0, 2}, [&](int32_t e) { seen.push_back(e); });
    // Same x and y but z 2 is another cell, holding nothing.
    EXPECT_TRUE(seen.empty());
    // After clear(0) the cell queried above is empty.
    cells.clear(0);
    cells.forEachIn({3, 0.0, 1}, [&](int32_t e) { seen.push_back(e); });
    EXPECT_TRUE(seen.empty());
    cells.add(7, {-0.0, 0, 0});
    cells.forEachIn({0, 0, 0}, [&](int32_t e) { seen.push_back(e); });
    EXPECT_EQ(seen, std::vector<int32_t>{7});
}

}  // namespace
