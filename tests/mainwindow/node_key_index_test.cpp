/*
 * Exercises NodeKeyIndex, a map from tree-node keys to node pointers. Insert returns the slot
 * holding the stored node, or nullptr when the key is already present. Find returns the node, or
 * nullptr for an unknown key. Erase ignores keys that are not there. Size, ForEachNode and Clear
 * cover the whole set.
 */
#include "mainwindow/NodeKeyIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

// Keys held by number and by text never meet: each finds its own node, a second
// use of one is refused, and erasing one leaves the others.
TEST(NodeKeyIndexTest, EveryKeyFindsItsOwnNodeWhicheverWayItIsHeld) {
    // The keys differ only in leading zeros, a sign, letter case, a digit in place of a letter, or
    // numbers of increasing size. Two of them resolving to one entry would show up as a refused
    // insert or a wrong node.
    const std::array<std::string, 13> keys = {
        "Group12",         "Group012",  "Pol12",      "Group",           "12",       "Group4294967295",
        "Group4294967296", "Group99999999999", "CAMERA", "Group-1", "Gr0up12", "Group0", "Pol4294967295",
    };
    // The nodes sit in a fixed array, so their addresses stay put while the index holds pointers
    // to them.
    std::array<QTreeWidgetItem, keys.size()> nodes;
    NodeKeyIndex index;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        QTreeWidgetItem** slot = index.Insert(keys[i], &nodes[i]);
        ASSERT_NE(slot, nullptr) << keys[i];
        EXPECT_EQ(*slot, &nodes[i]);
    }
    EXPECT_EQ(index.Size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(index.Find(keys[i]), &nodes[i]) << keys[i];
        // A second insert of each key, even with a different node, is refused and leaves the first
        // node in place.
        EXPECT_EQ(index.Insert(keys[i], &nodes[0]), nullptr) << keys[i];
    }
    EXPECT_EQ(index.Find("Group13"), nullptr);
    EXPECT_EQ(index.Find("Light12"), nullptr);
    EXPECT_EQ(index.Find("group12"), nullptr);

    index.Erase("Group12");
    index.Erase("CAMERA");
    index.Erase("Light12");  // not there: nothing happens
    EXPECT_EQ(index.Find("Group12"), nullptr);
    EXPECT_EQ(index.Find("CAMERA"), nullptr);
    EXPECT_EQ(index.Find("Group012"), &nodes[1]);
    EXPECT_EQ(index.Find("Pol12"), &nodes[2]);
    EXPECT_EQ(index.Size(), keys.size() - 2);

    std::size_t visited = 0;
    index.ForEachNode([&](QTreeWidgetItem*) { ++visited; });
    EXPECT_EQ(visited, keys.size() - 2);
    index.Clear();
    EXPECT_EQ(index.Find("Pol12"), nullptr);
    EXPECT_EQ(index.Size(), 0u);
}
