/*
 * Exercises the pool of spare value arrays. A large array given back is kept and serves a later
 * request of close size, but not one of half that size. At most two arrays wait, a small one is
 * freed on release, and resetting an undo stack empties the pool.
 */
#include "undo/ValueArrays.h"

#include "undo/ActionUndoRedo_Stack.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

constexpr std::size_t kLarge = std::size_t{8} << 20;  // 64 MiB of doubles

TEST(ValueArraysTest, ALargeArrayGivenBackServesTheNextOfItsSizeAndNoMuchSmallerOne) {
    undo::FreeSpareValues();
    const double* first = nullptr;
    {
        undo::ValueArray a = undo::TakeValues(kLarge);
        first = a.get();
        a[kLarge - 1] = 1;
    }
    EXPECT_EQ(undo::SpareValueArrays(), 1u);
    {
        // Half the size: the spare would hold its surplus as long as the record.
        undo::ValueArray half = undo::TakeValues(kLarge / 2);
        EXPECT_NE(half.get(), first);
        EXPECT_EQ(undo::SpareValueArrays(), 1u);
    }
    {
        // A request 100 below the first size gets the very same block back.
        undo::ValueArray again = undo::TakeValues(kLarge - 100);
        EXPECT_EQ(again.get(), first);
    }
    undo::FreeSpareValues();
    EXPECT_EQ(undo::SpareValueArrays(), 0u);
}

TEST(ValueArraysTest, AtMostTwoSparesWaitAndSmallArraysAreFreed) {
    undo::FreeSpareValues();
    {
        undo::ValueArray small = undo::TakeValues(1000);
        // The three large arrays are released at the end of the scope, yet only two are kept, and
        // the small one is not kept at all.
        undo::ValueArray a = undo::TakeValues(kLarge), b = undo::TakeValues(kLarge), c = undo::TakeValues(kLarge);
    }
    EXPECT_EQ(undo::SpareValueArrays(), 2u);
    undo::FreeSpareValues();
}

TEST(ValueArraysTest, ResettingTheHistoryFreesTheSpares) {
    { undo::ValueArray a = undo::TakeValues(kLarge); }
    ASSERT_EQ(undo::SpareValueArrays(), 1u);
    ActionUndoRedo_Stack stack;
    stack.Reset();
    EXPECT_EQ(undo::SpareValueArrays(), 0u);
}

}  // namespace
