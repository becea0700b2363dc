#include "mainwindow/KeyedTree.h"

#include "EditorFixture.h"
#include "platform/error_trap.h"

#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

using KeyedTreeTest = EditorFixture;

TEST_F(KeyedTreeTest, NodesAreFoundByKeyAndAMissingKeyIsAnError) {
    KeyedTree tree;
    tree.Add("", "CAMERA", "CAMERA", "Folder");
    tree.Add("CAMERA", KeyedTree::NodeKey("Camera", 12), "cam", "Camera");
    tree.Add("Camera12", KeyedTree::NodeKey("Track", 3), "trk", "Track");
    EXPECT_EQ(tree.Item("Camera12")->text(0), "cam");
    EXPECT_EQ(tree.Item("Camera12")->parent(), tree.Item("CAMERA"));
    EXPECT_EQ(tree.Keys(), (std::vector<std::string>{"CAMERA", "Camera12", "Track3"}));
    EXPECT_THROW(tree.Item("Camera13"), platform::EditorError);
    EXPECT_THROW(tree.Add("", "CAMERA", "again"), platform::EditorError);
    EXPECT_THROW(tree.Add("Nowhere", "Light1", "light"), platform::EditorError);
    // Removing a node takes its subtree and its keys.
    tree.Remove("Camera12");
    EXPECT_FALSE(tree.Exists("Track3"));
    EXPECT_EQ(tree.Count(), 1);
    tree.Clear();
    EXPECT_FALSE(tree.Exists("CAMERA"));
}

TEST_F(KeyedTreeTest, TheImageRecordsHiddenState) {
    Form1& f = StartEditor();
    const int32_t group = OpenSmallWorld();
    EXPECT_FALSE(f.IsGrpHidden(group));
    QTreeWidgetItem* node = f.trwGroupView->Item(KeyedTree::NodeKey("Group", group));
    f.trwGroupView->SetImage(node, "Group Invisible");
    EXPECT_TRUE(f.IsGrpHidden(group));
    EXPECT_EQ(KeyedTree::Image(node), "Group Invisible");
    // A group without a node is an error for the handler's trap, not a guess.
    EXPECT_THROW(f.IsGrpHidden(group + 1000), platform::EditorError);
}

// A parent's children replaced in one batch: the ones kept stay with their
// sub-trees, open and selected as they were; removed ones take their keys with
// them; a wrong list changes nothing. RemoveMany takes a few of many one at a
// time and many in one batch, with the same result.
TEST_F(KeyedTreeTest, ChildrenReplacedInOneBatchKeepTheirOpenNodesAndTheSelection) {
    KeyedTree tree;
    tree.resize(200, 400);
    tree.show();
    tree.Add("", "top", "top");
    std::vector<std::string> keys;
    for (int i = 0; i < 80; ++i) {
        keys.push_back("Group" + std::to_string(i));
        tree.Add("top", keys.back(), keys.back(), i % 5 == 0 ? "Group Invisible" : "Group");
        tree.Add(keys.back(), "Pol" + std::to_string(i), "p");
    }
    tree.Add("Pol10", "deep", "deep");
    tree.Item("top")->setExpanded(true);
    tree.Item("Group10")->setExpanded(true);
    tree.Item("Pol10")->setExpanded(true);
    tree.Item("Group13")->setExpanded(true);  // goes
    tree.SetSelectedItem(tree.Item("Pol10"));
    int opened = 0;
    tree.NodeExpand = [&](QTreeWidgetItem*) { ++opened; };

    const auto childKeys = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < tree.Item("top")->childCount(); ++i) out.push_back(KeyedTree::Key(tree.Item("top")->child(i)));
        return out;
    };
    const std::vector<std::string> before = tree.Keys();
    EXPECT_THROW(tree.ReplaceChildren("top", {{tree.Item("Pol3"), {}, {}, {}}}), platform::EditorError);
    EXPECT_THROW(tree.ReplaceChildren("top", {{nullptr, "new", "n", ""}, {nullptr, "new", "n", ""}}),
                 platform::EditorError);
    EXPECT_THROW(tree.ReplaceChildren("top", {{nullptr, "Group3", "n", ""}}), platform::EditorError);
    EXPECT_EQ(tree.Keys(), before);
    EXPECT_FALSE(tree.Exists("new"));

    // New nodes among every second child, in reverse order.
    std::vector<KeyedTree::Child> list;
    std::vector<std::string> expected;
    for (int i = 79; i >= 0; --i) {
        if (i % 2 == 0) {
            list.push_back({tree.Item(keys[static_cast<std::size_t>(i)]), {}, {}, {}});
            expected.push_back(keys[static_cast<std::size_t>(i)]);
        }
        if (i % 8 == 1) {
            list.push_back({nullptr, "New" + std::to_string(i), "new", "Group Invisible"});
            expected.push_back("New" + std::to_string(i));
        }
    }
    tree.ReplaceChildren("top", list);
    EXPECT_EQ(childKeys(), expected);
    EXPECT_FALSE(tree.Exists("Group3"));
    EXPECT_FALSE(tree.Exists("Pol3"));
    EXPECT_EQ(KeyedTree::Image(tree.Item("New9")), "Group Invisible");
    EXPECT_EQ(KeyedTree::Image(tree.Item("Group20")), "Group Invisible");
    EXPECT_TRUE(tree.Item("top")->isExpanded());
    EXPECT_TRUE(tree.Item("Group10")->isExpanded());
    EXPECT_TRUE(tree.Item("Pol10")->isExpanded());
    EXPECT_FALSE(tree.Item("Group14")->isExpanded());
    EXPECT_EQ(tree.SelectedItem(), tree.Item("Pol10"));
    EXPECT_TRUE(tree.Item("Pol10")->isSelected());
    EXPECT_EQ(opened, 0);  // opened again, not by a user

    // A few of many go one at a time, many in one batch: the same either way.
    for (const std::vector<std::string>& gone :
         {std::vector<std::string>{"Group12"}, std::vector<std::string>{"Group10", "Group14", "Group16", "New9",
                                                                         "Group0", "Pol2", "Group2"}}) {
        std::vector<std::string> left = childKeys();
        std::erase_if(left, [&](const std::string& k) { return std::ranges::find(gone, k) != gone.end(); });
        std::vector<QTreeWidgetItem*> nodes;
        for (const std::string& k : gone) nodes.push_back(tree.Item(k));
        tree.RemoveMany(nodes);
        EXPECT_EQ(childKeys(), left);
        for (const std::string& k : gone) EXPECT_FALSE(tree.Exists(k)) << k;
    }
    EXPECT_FALSE(tree.Exists("deep"));
    EXPECT_EQ(tree.SelectedItem(), nullptr);  // it went with Group10
    EXPECT_TRUE(tree.Item("Group18")->parent() == tree.Item("top"));
}
