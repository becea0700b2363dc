// The engine's sibling lists against a plain vector: after any mix of appends,
// erasures (holes), moves, new orders and compactions, every item's place, the
// walk and the next item are the vector's.
#include "ordered_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using ombrel::IndexedList;
using ombrel::OrderedSet;

constexpr int32_t kHandles = 400;

// Where a test polygon keeps its position: handles 1 .. kHandles.
struct TestSlot {
    static uint32_t* of(int32_t h) {
        static std::vector<uint32_t> slots(kHandles + 1, UINT32_MAX);
        return h > 0 && h <= kHandles ? &slots[static_cast<std::size_t>(h)] : nullptr;
    }
};

template <class List>
void expectSame(const List& list, const std::vector<int32_t>& model, const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(list.size(), model.size());
    std::vector<int32_t> walked;
    list.forEach([&](int32_t h) { walked.push_back(h); });
    ASSERT_EQ(walked, model);
    for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(list.indexOf(model[i]), static_cast<int64_t>(i)) << "item " << model[i];
        ASSERT_EQ(list.next(model[i]), i + 1 < model.size() ? model[i + 1] : 0);
    }
    for (int32_t h = 1; h <= kHandles; ++h) {
        if (std::ranges::find(model, h) == model.end()) {
            ASSERT_EQ(list.indexOf(h), -1) << "absent " << h;
        }
    }
}

// Random steps, weighted towards the ones that leave holes and ask for places
// between them (as thousands of siblings ungrouped or deleted one after another).
template <class List>
void runSteps(unsigned seed) {
    List list;
    std::vector<int32_t> model;
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int step = 0; step < 1500; ++step) {
        const std::size_t what = pick(20);
        std::string name;
        if (what < 8 || model.empty()) {
            const auto h = static_cast<int32_t>(pick(kHandles) + 1);
            list.append(h);
            if (std::ranges::find(model, h) == model.end()) model.push_back(h);
            name = "append " + std::to_string(h);
        } else if (what < 16) {
            const int32_t h = model[pick(model.size())];
            EXPECT_TRUE(list.erase(h));
            std::erase(model, h);
            name = "erase " + std::to_string(h);
        } else if (what < 18) {
            const int32_t h = model[pick(model.size())];
            const std::size_t to = pick(model.size());
            ASSERT_TRUE(list.moveTo(h, to));
            std::erase(model, h);
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(to), h);
            name = "move " + std::to_string(h) + " to " + std::to_string(to);
        } else if (what < 19) {
            std::ranges::shuffle(model, random);
            list.reorder(model);
            name = "reorder";
        } else {
            // Erase the whole tail, then ask: the holes are all at the end.
            while (model.size() > 1 && pick(4) != 0) {
                EXPECT_TRUE(list.erase(model.back()));
                model.pop_back();
            }
            name = "erase the tail";
        }
        expectSame(list, model, "step " + std::to_string(step) + ": " + name);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(OrderedSetPlaces, PlacesAmongHolesAreThoseOfAPlainList) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        runSteps<OrderedSet>(seed);
        runSteps<IndexedList<TestSlot>>(seed);
    }
}

// The case that made places slow: a long list, most of it erased from the
// front and middle, new items appended after the holes, every place asked.
TEST(OrderedSetPlaces, ItemsAppendedAfterManyHolesCountOnlyTheLiveOnesBefore) {
    OrderedSet list;
    std::vector<int32_t> model;
    for (int32_t h = 1; h <= 300; ++h) {
        list.append(h);
        model.push_back(h);
    }
    for (int32_t h = 1; h <= 300; h += 3) {
        list.erase(h);
        std::erase(model, h);
    }
    expectSame(list, model, "every third erased");
    for (int32_t h = 301; h <= 350; ++h) {
        list.append(h);
        model.push_back(h);
        ASSERT_EQ(list.indexOf(h), static_cast<int64_t>(model.size()) - 1);
    }
    for (int32_t h : {2, 150, 349}) {
        list.erase(h);
        std::erase(model, h);
    }
    expectSame(list, model, "appended after the holes, then more erased");
}

}  // namespace
