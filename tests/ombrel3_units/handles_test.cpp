// The handle table's free slots after a world closes: handed out again in the
// order of the slots, so a new world's objects made together lie together,
// and still none of the slots freed last comes back early.
#include "handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using ombrel::HandleTable;
using ombrel::Kind;
using ombrel::Point;

uint32_t slotOf(int32_t handle) { return static_cast<uint32_t>(handle) & 0xFFFFFFu; }

std::vector<int32_t> makePoints(HandleTable& table, std::size_t count) {
    std::vector<int32_t> handles;
    for (std::size_t i = 0; i < count; ++i) handles.push_back(table.create<Point>().handle);
    return handles;
}

TEST(HandleTableTest, AClosedWorldsSlotsComeBackInOrderAndTheLastFreedStillWait) {
    struct Case {
        const char* name;
        // The world's objects erased one by one before it closes, in that order.
        std::vector<std::size_t> (*erased)(std::size_t count);
    };
    const Case cases[] = {
        {"every second one",
         [](std::size_t count) {
             std::vector<std::size_t> out;
             for (std::size_t i = 0; i < count; i += 2) out.push_back(i);
             return out;
         }},
        {"all, from the last made to the first",
         [](std::size_t count) {
             std::vector<std::size_t> out;
             for (std::size_t i = count; i-- > 0;) out.push_back(i);
             return out;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandleTable table;
        // Far more objects than the slots a freed one waits behind.
        const std::vector<int32_t> world = makePoints(table, 200000);
        std::vector<uint32_t> freed;
        for (std::size_t i : c.erased(world.size())) {
            ASSERT_TRUE(table.erase(world[i]));
            freed.push_back(slotOf(world[i]));
        }
        for (int32_t h : world)
            if (table.find(h)) freed.push_back(slotOf(h));
        table.eraseAllExcept(Kind::Surface);
        ASSERT_EQ(table.liveCount(), 0u);

        const std::vector<int32_t> next = makePoints(table, 1000);
        for (std::size_t i = 1; i < next.size(); ++i) ASSERT_EQ(slotOf(next[i]), slotOf(next[i - 1]) + 1) << i;
        // The slots freed last keep their turn at the end of the line.
        for (std::size_t i = freed.size() - 1000; i < freed.size(); ++i)
            ASSERT_EQ(std::ranges::count(next, freed[i], slotOf), 0) << freed[i];
        // The old handles name nothing, though their slots live again.
        for (int32_t h : world) ASSERT_EQ(table.find(h), nullptr);
    }
}

}  // namespace
