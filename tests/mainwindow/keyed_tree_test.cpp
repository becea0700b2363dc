#include "mainwindow/KeyedTree.h"

#include "EditorFixture.h"
#include "platform/error_trap.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <map>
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

// Images changed together, one node alone or many among siblings and below
// them, some out of the tree: each node shows the last image listed for it, the
// open nodes, the selection and the bold node stay, and the view paints again.
TEST_F(KeyedTreeTest, ImagesChangedInOneBatchKeepOpenNodesAndSelectionAndShowAgain) {
    KeyedTree tree;
    for (const auto& [image, colour] : {std::pair("Group", Qt::green), std::pair("Group Invisible", Qt::gray)}) {
        QPixmap picture(16, 16);
        picture.fill(colour);
        tree.SetImagePicture(image, QIcon(picture));
    }
    tree.resize(200, 400);
    tree.show();
    for (int i = 0; i < 60; ++i) {
        const std::string key = "Group" + std::to_string(i);
        tree.Add("", key, key, i % 4 == 0 ? "Group Invisible" : "Group");
        if (i % 10 == 3) tree.Add(key, "Inner" + std::to_string(i), "inner", "Group");
    }
    tree.Item("Group13")->setExpanded(true);
    tree.Item("Group33")->setExpanded(true);
    tree.SetSelectedItem(tree.Item("Inner13"));
    tree.SetBold(tree.Item("Group5"), true);
    QTreeWidgetItem* out = tree.TakeOut("Group59");

    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++*count;
            return false;
        }
    } counter(&paints);
    tree.viewport()->installEventFilter(&counter);
    // Until no paint is due any more.
    const auto settle = [&] {
        do {
            paints = 0;
            QTest::qWait(30);
        } while (paints > 0);
    };

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> images;  // key, image; "Group59" is out of the tree
    };
    const Case cases[] = {
        {"one node", {{"Group1", "Group Invisible"}}},
        {"one node in the tree, one out of it", {{"Inner13", "Group Invisible"}, {"Group59", "Group Invisible"}}},
        {"many among siblings and below them, one twice",
         {{"Group0", "Group"}, {"Group2", "Group Invisible"}, {"Inner33", "Group Invisible"}, {"Group5", "Group Invisible"},
          {"Group40", "Group"}, {"Group0", "Group Invisible"}, {"Group58", "Group Invisible"},
          {"Group59", "Group"}}},
        {"many, the same images again", {{"Group2", "Group Invisible"}, {"Group4", "Group Invisible"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> expected;
        for (const std::string& key : tree.Keys()) expected[key] = KeyedTree::Image(tree.Item(key));
        std::vector<KeyedTree::ImageChange> changes;
        for (const auto& [key, image] : c.images) {
            changes.push_back({key == "Group59" ? out : tree.Item(key), image});
            if (key != "Group59") expected[key] = image;
        }
        settle();
        tree.SetImages(changes);
        for (const auto& [key, image] : expected) EXPECT_EQ(KeyedTree::Image(tree.Item(key)), image) << key;
        if (c.images.back().first == "Group59") {
            EXPECT_EQ(KeyedTree::Image(out), c.images.back().second);
        }
        EXPECT_TRUE(tree.Item("Group13")->isExpanded());
        EXPECT_TRUE(tree.Item("Group33")->isExpanded());
        EXPECT_FALSE(tree.Item("Group3")->isExpanded());
        EXPECT_EQ(tree.SelectedItem(), tree.Item("Inner13"));
        EXPECT_TRUE(tree.Item("Inner13")->isSelected());
        EXPECT_TRUE(KeyedTree::Bold(tree.Item("Group5")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; })) << "the view shows the new images";
    }
    delete out;
}

// A parent's children replaced in one batch: the ones kept stay with their
// sub-trees, open and selected as they were (a node open when its last child
// went too, as its next child shows); removed ones take their keys with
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
    // Open, then left by their last child, at the top and deeper down.
    tree.Item("Group40")->setExpanded(true);
    tree.Remove("Pol40");
    tree.Add("deep", "deeper", "deeper");
    tree.Item("deep")->setExpanded(true);
    tree.Remove("deeper");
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
    // Their next children show them open, as they would without the batch.
    tree.Add("Group40", "Pol40", "p");
    tree.Add("deep", "deeper", "deeper");
    EXPECT_TRUE(tree.Item("Group40")->isExpanded());
    EXPECT_TRUE(tree.Item("deep")->isExpanded());
    EXPECT_FALSE(tree.Item("Group42")->isExpanded());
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

// Nodes taken out leave the tree and the index with everything below them, plain
// again; they come back, listed among a parent's children or put back alone,
// with their sub-trees; a key of them used meanwhile refuses the return and
// changes nothing.
TEST_F(KeyedTreeTest, NodesTakenOutComeBackWithEverythingBelowThem) {
    KeyedTree tree;
    tree.Add("", "top", "top");
    for (int i = 0; i < 40; ++i) {
        const std::string key = "Group" + std::to_string(i);
        tree.Add("top", key, key);
        tree.Add(key, "Pol" + std::to_string(i), "p");
    }
    tree.SetBold(tree.Item("Group3"), true);
    const int count = tree.Count();

    // One of many goes alone, three of forty in one batch.
    std::vector<QTreeWidgetItem*> out = tree.TakeOutMany({tree.Item("Group20")});
    for (QTreeWidgetItem* node : tree.TakeOutMany({tree.Item("Group3"), tree.Item("Group7"), tree.Item("Group9")}))
        out.push_back(node);
    QTreeWidgetItem* last = tree.TakeOut("Group39");
    ASSERT_EQ(out.size(), 4u);
    for (QTreeWidgetItem* node : out) {
        EXPECT_EQ(node->treeWidget(), nullptr);
        EXPECT_EQ(node->parent(), nullptr);
        EXPECT_FALSE(tree.Exists(KeyedTree::Key(node)));
        EXPECT_FALSE(tree.Exists(KeyedTree::Key(node->child(0))));
    }
    EXPECT_EQ(tree.Count(), count - 10);
    QTreeWidgetItem* three = out[1];
    ASSERT_EQ(KeyedTree::Key(three), "Group3");
    EXPECT_FALSE(KeyedTree::Bold(three));

    // Meanwhile a new node took Pol7: Group7 cannot come back, and nothing changes.
    tree.Add("top", "Pol7", "taken");
    const std::vector<std::string> before = tree.Keys();
    QTreeWidgetItem* seven = out[2];
    ASSERT_EQ(KeyedTree::Key(seven), "Group7");
    EXPECT_THROW(tree.PutBack("top", seven, 0), platform::EditorError);
    EXPECT_THROW(tree.ReplaceChildren("top", {{three, {}, {}, {}}, {seven, {}, {}, {}}}), platform::EditorError);
    EXPECT_EQ(tree.Keys(), before);
    EXPECT_FALSE(tree.Exists("Group7"));
    EXPECT_FALSE(tree.Exists("Group3"));
    EXPECT_EQ(seven->treeWidget(), nullptr);
    delete seven;
    tree.Remove("Pol7");

    // The others come back: two listed among the present children, one alone.
    std::vector<KeyedTree::Child> list{{out[3], {}, {}, {}}, {three, {}, {}, {}}};
    QTreeWidgetItem* top = tree.Item("top");
    for (int i = 0; i < top->childCount(); ++i) list.push_back({top->child(i), {}, {}, {}});
    tree.ReplaceChildren("top", list);
    tree.PutBack("top", out[0], 2);
    tree.PutBack("", last);
    EXPECT_EQ(top->child(0), tree.Item("Group9"));
    EXPECT_EQ(top->child(1), tree.Item("Group3"));
    EXPECT_EQ(top->child(2), tree.Item("Group20"));
    EXPECT_EQ(top->child(3), tree.Item("Group0"));
    EXPECT_EQ(tree.Item("Pol3")->parent(), tree.Item("Group3"));
    EXPECT_EQ(tree.Item("Pol39")->parent(), tree.Item("Group39"));
    EXPECT_EQ(tree.Item("Group39")->parent(), nullptr);
    EXPECT_EQ(tree.Count(), count - 2);
    // A node of the tree is no node taken out.
    EXPECT_THROW(tree.PutBack("top", tree.Item("Group1")), platform::EditorError);
}
