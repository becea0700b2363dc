// Undo gives every group and polygon a command took out of its father, or moved to
// another, its old place among its siblings: the world saved after Undo is the
// one saved before the command, the one saved after Redo the one saved after it,
// byte for byte, and the group tree shows the engine's order at every step.
#include "scene_world.h"

#include "core/EntityProcedures.h"
#include "core/FakeDeletion.h"
#include "core/GroupPolygonProcedures.h"
#include "core/WindowHooks.h"
#include "scene/AttachGroups.h"
#include "undo/HideUnhide.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>
#include <fstream>
#include <map>
#include <functional>
#include <sstream>

namespace {

// root: A, B, C. B holds no polygon of its own: B1 (squares q0, q1, q2), B2 (no
// polygon of its own: B2a, B2b), B3.
struct World {
    int32_t A = 0, B = 0, C = 0, B1 = 0, B2 = 0, B3 = 0, B2a = 0, B2b = 0;
    std::vector<int32_t> q;
};

class SiblingPlacesTest : public SceneWorldTest {
protected:
    World build() {
        World w;
        w.A = group("A");
        w.B = MakeGroup("B", Globals::RootGrp);
        w.C = group("C");
        w.B1 = MakeGroup("B1", w.B);
        for (double x : {0.0, 20.0, 40.0})
            w.q.push_back(MakePolygon(w.B1, {{x, 0}, {x, 10}, {x + 10, 10}, {x + 10, 0}}));
        for (std::size_t i = 0; i < w.q.size(); ++i)
            OMBREL_polygon_set_name(w.q[i], ("q" + std::to_string(i)).c_str());
        w.B2 = MakeGroup("B2", w.B);
        w.B2a = group("B2a", w.B2);
        w.B2b = group("B2b", w.B2);
        w.B3 = group("B3", w.B);
        rebuildTrees();
        // As an extrusion leaves them: the polygons have nodes of their own.
        for (int32_t q : w.q) form().AddPolNode(q, w.B1);
        return w;
    }

    std::string save() {
        const std::string path = tempPath("places" + std::to_string(++saves_) + ".wld");
        platform_.prompts.answerSaveFile(path);
        EXPECT_TRUE(form().mnuSaveAs_Click());
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The group tree's nodes depth first; its group nodes alone, and the
    // engine's groups in the same walk: the tree must show the engine's order.
    std::vector<std::string> treeNodes() { return form().trwGroupView->Keys(); }
    std::vector<std::string> treeGroups() {
        std::vector<std::string> keys;
        for (const std::string& key : treeNodes())
            if (KeyedTree::HandleOf(key, "Group") != 0) keys.push_back(key);
        return keys;
    }
    static std::vector<std::string> engineGroups() {
        std::vector<std::string> keys;
        const int32_t root = Globals::RootGrp;
        for (int32_t g = OMBREL_group_get_first_included_group(root); g;
             g = OMBREL_group_get_next_included_group(root, g))
            keys.push_back(groupKey(g));
        return keys;
    }

    // "before", "father" and "after" under the root, the father with that many
    // squares of its own besides its first; the father.
    static int32_t fatherWithSquares(int count, std::vector<int32_t>& squares) {
        group("before");
        const int32_t father = group("father");
        group("after");
        for (int i = 0; i < count; ++i) {
            const double x = 20.0 + 6 * i;
            squares.push_back(MakePolygon(father, {{x, 0}, {x, 4}, {x + 4, 4}, {x + 4, 0}}));
        }
        return father;
    }

    // Every node's image, and the keys of the open nodes.
    std::map<std::string, std::string> images() {
        std::map<std::string, std::string> out;
        for (const std::string& key : treeNodes()) out[key] = KeyedTree::Image(form().trwGroupView->Item(key));
        return out;
    }
    std::vector<std::string> openNodes() {
        std::vector<std::string> out;
        for (const std::string& key : treeNodes())
            if (form().trwGroupView->Item(key)->isExpanded()) out.push_back(key);
        return out;
    }

    // B1's squares of those positions selected in "Polygon" mode.
    void editPolygons(const World& w, const std::vector<int>& squares) {
        std::vector<int32_t> polygons;
        for (int i : squares) polygons.push_back(w.q[static_cast<std::size_t>(i)]);
        editPolygons(w.B1, polygons);
    }
    void editPolygons(int32_t group, const std::vector<int32_t>& polygons) {
        select(SelGroup, group);
        Form1& f = form();
        f.tabWorkspace->setCurrentIndex(1);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText("Polygon");
        Globals::SelPols.checkCount(static_cast<int32_t>(polygons.size()));
        Globals::NumSelPols = static_cast<int32_t>(polygons.size());
        for (std::size_t i = 0; i < polygons.size(); ++i) Globals::SelPols[static_cast<int32_t>(i) + 1] = polygons[i];
    }

    // Undo, Redo, Undo again: each save and tree as before or after the command.
    void expectUndoAndRedoGiveBack(const std::string& before, const std::vector<std::string>& treeBefore,
                                   const std::string& after, const std::vector<std::string>& treeAfter) {
        Form1& f = form();
        f.mnuUndo_Click();
        EXPECT_EQ(save(), before) << "Undo";
        EXPECT_EQ(treeNodes(), treeBefore) << "Undo";
        f.mnuRedo_Click();
        EXPECT_EQ(save(), after) << "Redo";
        EXPECT_EQ(treeNodes(), treeAfter) << "Redo";
        f.mnuUndo_Click();
        EXPECT_EQ(save(), before) << "Undo again";
        EXPECT_EQ(treeNodes(), treeBefore) << "Undo again";
        EXPECT_EQ(Globals::LastErrDescription, "");
    }

    int saves_ = 0;
};

TEST_F(SiblingPlacesTest, UndoPutsEveryEntityBackAtItsPlaceAndRedoWhereTheCommandPutIt) {
    using Command = std::function<void(Form1&, const World&)>;
    auto deleteGroup = [](int32_t World::*g) -> Command {
        return [g](Form1& f, const World& w) {
            select(SelGroup, w.*g);
            f.DeleteSelEntity();
        };
    };
    auto deleteGroups = [](std::vector<int32_t World::*> gs) -> Command {
        return [gs](Form1& f, const World& w) {
            Globals::CurrMultiSel->Reset();
            for (auto g : gs) Globals::CurrMultiSel->AddGrpHandles(w.*g);
            Globals::CurrSelEntityType = SelMultiple;
            f.DeleteSelEntity();
        };
    };
    auto ungroup = [](int32_t World::*g) -> Command {
        return [g](Form1& f, const World& w) {
            select(SelGroup, w.*g);
            f.mnuUngroup_Click();
        };
    };
    auto detach = [](int32_t World::*g) -> Command {
        return [g](Form1& f, const World& w) {
            select(SelGroup, w.*g);
            f.mnuDetach_Click();
        };
    };
    auto groupTogether = [this](std::vector<int32_t World::*> gs) -> Command {
        return [this, gs](Form1& f, const World& w) {
            Globals::CurrMultiSel->Reset();
            for (auto g : gs) Globals::CurrMultiSel->AddGrpHandles(w.*g);
            Globals::CurrSelEntityType = SelMultiple;
            platform_.prompts.answerInput("together");
            f.mnuGroup_Click();
        };
    };
    auto attach = [](std::vector<int32_t World::*> gs, int32_t World::*receiver) -> Command {
        return [gs, receiver](Form1&, const World& w) {
            select(SelGroup, w.*receiver);
            std::vector<int32_t> groups;
            for (auto g : gs) groups.push_back(w.*g);
            scene::AttachGroupsUnder(groups, w.*receiver);
        };
    };
    auto triangulate = [](int32_t World::*g) -> Command {
        return [g](Form1& f, const World& w) {
            select(SelGroup, w.*g);
            f.cmdTriangulate_Click();
        };
    };
    auto deletePolygons = [this](std::vector<int> qs) -> Command {
        return [this, qs](Form1& f, const World& w) {
            editPolygons(w, qs);
            f.cmdDeletePol_Click();
        };
    };
    auto detachPolygons = [this](std::vector<int> qs) -> Command {
        return [this, qs](Form1& f, const World& w) {
            editPolygons(w, qs);
            platform_.prompts.answerInput("apart");
            f.cmdDetachPols_Click();
        };
    };
    struct Case {
        const char* command;
        const char* place;
        Command run;
    };
    const Case cases[] = {
        {"Delete", "first", deleteGroup(&World::A)},
        {"Delete", "middle", deleteGroup(&World::B)},
        {"Delete", "last", deleteGroup(&World::C)},
        {"Delete", "nested", deleteGroup(&World::B2)},
        {"multiple Delete", "first and last", deleteGroups({&World::C, &World::A})},
        {"multiple Delete", "nested, with its father's sibling", deleteGroups({&World::B3, &World::B1, &World::A})},
        {"multiple Delete", "a father with its child", deleteGroups({&World::B2a, &World::B})},
        {"Ungroup", "middle", ungroup(&World::B)},
        {"Ungroup", "nested", ungroup(&World::B2)},
        {"Remove From Group", "first", detach(&World::B1)},
        {"Remove From Group", "middle", detach(&World::B2)},
        {"Remove From Group", "last", detach(&World::B3)},
        {"Remove From Group", "nested", detach(&World::B2a)},
        {"Group Together", "first and last", groupTogether({&World::A, &World::C})},
        {"Group Together", "nested and first", groupTogether({&World::B2a, &World::A})},
        {"Group Together", "nested", groupTogether({&World::B1, &World::B3})},
        {"attach", "first", attach({&World::A}, &World::C)},
        {"attach", "nested", attach({&World::B1}, &World::B3)},
        {"attach", "last and first", attach({&World::C, &World::A}, &World::B2)},
        {"attach", "nested, first and last", attach({&World::B1, &World::B3}, &World::A)},
        {"attach", "from two fathers", attach({&World::B3, &World::A, &World::B2a}, &World::C)},
        {"Triangulate", "first", triangulate(&World::A)},
        {"Triangulate", "nested", triangulate(&World::B1)},
        {"polygon Delete", "first", deletePolygons({0})},
        {"polygon Delete", "middle", deletePolygons({1})},
        {"polygon Delete", "last", deletePolygons({2})},
        {"polygon Delete", "last and first", deletePolygons({2, 0})},
        {"polygon Detach", "middle", detachPolygons({1})},
        {"polygon Detach", "first and last", detachPolygons({0, 2})},
    };
    Form1& f = StartEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", " + c.place);
        if (f.WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);  // keep none of it
        OpenEmptyWorld();
        const World w = build();
        const std::string before = save();
        const std::vector<std::string> treeBefore = treeNodes();
        ASSERT_EQ(treeGroups(), engineGroups());
        const int records = undoable();

        c.run(f, w);
        ASSERT_EQ(undoable(), records + 1) << "the command was recorded";
        const std::string after = save();
        const std::vector<std::string> treeAfter = treeNodes();
        EXPECT_EQ(treeGroups(), engineGroups());
        ASSERT_NE(after, before);

        expectUndoAndRedoGiveBack(before, treeBefore, after, treeAfter);
    }
}

// Many sibling groups and polygons, the father's polygon nodes before or after
// its group nodes in the tree: Undo of deleting a scattered few puts each node
// back among the others where it stood (the place is found by halving over the
// siblings, which must step over the nodes of the other kind).
TEST_F(SiblingPlacesTest, ManySiblingsComeBackAmongNodesOfTheOtherKindWhereTheyStood) {
    constexpr int kChildren = 24, kPolygons = 12;
    const std::vector<int> scattered = {0, 5, 6, 9};  // and the last
    Form1& f = StartEditor();
    for (const bool polygonsFirst : {false, true}) {
        for (const bool groupsDeleted : {true, false}) {
            SCOPED_TRACE(std::string(polygonsFirst ? "polygon nodes first" : "group nodes first") +
                         (groupsDeleted ? ", groups deleted" : ", polygons deleted"));
            if (f.WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
            OpenEmptyWorld();
            std::vector<int32_t> polygons, children;
            const int32_t father = fatherWithSquares(kPolygons, polygons);
            auto makeChildren = [&] {
                for (int i = 0; i < kChildren; ++i) children.push_back(group("child" + std::to_string(i), father));
            };
            if (polygonsFirst) {
                rebuildTrees();
                for (int32_t q : polygons) f.AddPolNode(q, father);
                makeChildren();
                for (int32_t c : children) f.AddGroupNode(c, father);
            } else {
                makeChildren();
                rebuildTrees();
                for (int32_t q : polygons) f.AddPolNode(q, father);
            }
            const QTreeWidgetItem* fatherNode = f.trwGroupView->Item(groupKey(father));
            ASSERT_EQ(fatherNode->childCount(), kPolygons + kChildren);
            ASSERT_EQ(KeyedTree::HandleOf(KeyedTree::Key(fatherNode->child(0)), "Pol") != 0, polygonsFirst)
                << "the layout asked for";
            ASSERT_EQ(treeGroups(), engineGroups());

            const std::string before = save();
            const std::vector<std::string> treeBefore = treeNodes();
            const int records = undoable();
            if (groupsDeleted) {
                Globals::CurrMultiSel->Reset();
                for (int i : scattered) Globals::CurrMultiSel->AddGrpHandles(children[static_cast<std::size_t>(i)]);
                Globals::CurrMultiSel->AddGrpHandles(children.back());
                Globals::CurrSelEntityType = SelMultiple;
                f.DeleteSelEntity();
            } else {
                std::vector<int32_t> chosen;
                for (int i : scattered) chosen.push_back(polygons[static_cast<std::size_t>(i)]);
                chosen.push_back(polygons.back());
                editPolygons(father, chosen);
                f.cmdDeletePol_Click();
            }
            ASSERT_EQ(undoable(), records + 1) << "the deletion was recorded";
            const std::string after = save();
            const std::vector<std::string> treeAfter = treeNodes();
            ASSERT_EQ(treeAfter.size(), treeBefore.size() - scattered.size() - 1);

            expectUndoAndRedoGiveBack(before, treeBefore, after, treeAfter);
        }
    }
}

// Thousands of sibling groups, some hidden, some holding a group of their own,
// among their father's polygon nodes (before or after them), the father and a
// child open: deleting many of the shown ones (one batch for the father) or a few (one
// at a time) and Undo give the tree, its images, its open nodes, the selection
// and the save back as they were.
TEST_F(SiblingPlacesTest, ThousandsOfSiblingsComeBackWithTheirImagesOpenNodesAndSelection) {
    constexpr int kChildren = 2000, kPolygons = 6;
    struct Case {
        const char* deleted;
        std::function<bool(int)> takes;
    };
    const Case cases[] = {
        // Of the hidden ones none: an undeleted group is shown again.
        {"every third", [](int i) { return i % 3 == 0 && i % 7 != 3; }},
        {"a scattered few", [](int i) { return i == 4 || i == 999 || i == kChildren - 1; }},
    };
    Form1& f = StartEditor();
    for (const bool polygonsFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(polygonsFirst ? "polygon nodes first, " : "polygon nodes last, ") + c.deleted);
            if (f.WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
            OpenEmptyWorld();
            std::vector<int32_t> polygons, children;
            const int32_t father = fatherWithSquares(kPolygons, polygons);
            for (int i = 0; i < kChildren; ++i) {
                const int32_t child = MakeGroup("child" + std::to_string(i), father);
                MakePolygon(child, {{0, 0}, {0, 1}, {1, 1}});
                if (i % 7 == 3) OMBREL_group_disable(child, 1);
                if (i % 50 == 11) MakePolygon(MakeGroup("inner" + std::to_string(i), child), {{0, 0}, {0, 2}, {2, 2}});
                children.push_back(child);
            }
            rebuildTrees();
            if (polygonsFirst) {
                // Polygon nodes go after the group nodes; put them first.
                QTreeWidgetItem* fatherNode = f.trwGroupView->Item(groupKey(father));
                const QList<QTreeWidgetItem*> groupNodes = fatherNode->takeChildren();
                for (int32_t q : polygons) f.AddPolNode(q, father);
                fatherNode->addChildren(groupNodes);
            } else {
                for (int32_t q : polygons) f.AddPolNode(q, father);
            }
            const QTreeWidgetItem* fatherNode = f.trwGroupView->Item(groupKey(father));
            ASSERT_EQ(KeyedTree::HandleOf(KeyedTree::Key(fatherNode->child(0)), "Pol") != 0, polygonsFirst);
            f.trwGroupView->Item(groupKey(father))->setExpanded(true);
            f.trwGroupView->Item(groupKey(children[161]))->setExpanded(true);  // stays

            const std::string before = save();
            const std::vector<std::string> treeBefore = treeNodes();
            const auto imagesBefore = images();
            const auto openBefore = openNodes();
            ASSERT_EQ(openBefore.size(), 2u);
            ASSERT_EQ(std::ranges::count_if(imagesBefore, [](const auto& e) { return e.second == "Group Invisible"; }),
                      (kChildren - 4) / 7 + 1);
            std::vector<int32_t> chosen;
            for (int i = 0; i < kChildren; ++i)
                if (c.takes(i)) chosen.push_back(children[static_cast<std::size_t>(i)]);
            Globals::CurrMultiSel->Reset();
            for (int32_t g : chosen) Globals::CurrMultiSel->AddGrpHandles(g);
            Globals::CurrSelEntityType = SelMultiple;
            f.DeleteSelEntity();
            const std::string after = save();
            const std::vector<std::string> treeAfter = treeNodes();
            EXPECT_EQ(treeGroups(), engineGroups());
            std::size_t inner = 0;  // the inner groups of the chosen ones go with them
            for (int i = 11; i < kChildren; i += 50) inner += c.takes(i) ? 1 : 0;
            EXPECT_EQ(treeAfter.size(), treeBefore.size() - chosen.size() - inner);
            EXPECT_EQ(openNodes(), openBefore);
            for (const auto& [key, image] : images()) EXPECT_EQ(image, imagesBefore.at(key)) << key;

            f.mnuUndo_Click();
            EXPECT_TRUE(save() == before) << "the save after Undo differs";
            EXPECT_TRUE(treeNodes() == treeBefore);
            EXPECT_TRUE(images() == imagesBefore);
            EXPECT_EQ(openNodes(), openBefore);
            EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
            ASSERT_EQ(Globals::CurrMultiSel->NumOfGrps(), static_cast<int32_t>(chosen.size()));
            for (std::size_t i = 0; i < chosen.size(); ++i)
                EXPECT_EQ(Globals::CurrMultiSel->GetGrp(static_cast<int32_t>(i) + 1), chosen[i]);
            f.mnuRedo_Click();
            f.mnuUndo_Click();  // the first Undo, Redo and Undo again
            expectUndoAndRedoGiveBack(before, treeBefore, after, treeAfter);
        }
    }
}

// Ungroup and Group Together move their groups' nodes in one batch per father:
// the tree (every node's text, image and open state, in order) and the save
// after the command and after each of three Undo and Redo in a row are those of
// moving the nodes one at a time, each Undo saves the world as it was before the
// command and each Redo as the command left it. Holes that a deletion and an
// earlier ungroup left in the fathers' lists count for nothing in any place the
// engine gives.
TEST_F(SiblingPlacesTest, GroupCommandsMoveNodesAsOneAtATimeWouldAndPlacesCountOnlyTheLiveSiblings) {
    constexpr int kChildren = 60;
    constexpr int kSteps = 7;  // the command, then Undo and Redo three times
    // Under the father: s0..s7, the holder (h0..h59, h5 holding h5in), t0..t3
    // (t1 holding t1in) and "other" (o0, o1); s2 and h10 are deleted.
    struct Built {
        int32_t father = 0, holder = 0, h5in = 0, t1in = 0;
        std::vector<int32_t> siblings, children, others;  // siblings: s0..s7, t0..t3
    };
    using Chosen = std::function<std::vector<int32_t>(const Built&)>;
    struct Case {
        const char* name;
        bool nested;          // the holder and its siblings under a group, not at the top
        bool ownPolygons;     // the holder keeps polygons of its own, with their nodes
        bool earlierUngroup;  // "other" ungrouped before, as well as the deletions
        Chosen together;      // the groups grouped together; none: the holder is ungrouped
    };
    // The holder's children, first and last among them, h7 hidden, h5 with its
    // own child chosen too (it goes with h5), beside the deleted h10.
    const Chosen oneFather = [](const Built& b) {
        std::vector<int32_t> out;
        for (std::size_t i : {59u, 0u, 4u, 5u, 7u, 9u, 11u, 30u}) out.push_back(b.children[i]);
        out.push_back(b.h5in);
        return out;
    };
    // From the holder (one of its many: a node that goes alone), the father, t1,
    // and o1, which is the father's after the earlier ungroup.
    const Chosen severalFathers = [](const Built& b) {
        return std::vector<int32_t>{b.siblings[6], b.children[22], b.t1in, b.siblings[1], b.others[1], b.siblings[11]};
    };
    const Case cases[] = {
        {"Ungroup at the top, the holder leaves", false, false, true, nullptr},
        {"Ungroup at the top, the holder stays", false, true, false, nullptr},
        {"Ungroup nested, the holder leaves", true, false, false, nullptr},
        {"Ungroup nested, the holder stays", true, true, true, nullptr},
        {"Group Together from one father", false, true, true, oneFather},
        {"Group Together from one father, nested", true, false, false, oneFather},
        {"Group Together from several fathers", false, false, true, severalFathers},
        {"Group Together from several fathers, nested", true, true, false, severalFathers},
    };
    Form1& f = StartEditor();
    auto& hooks = core::windowHooks();
    const auto removeMany = hooks.removeGroupNodes;
    const auto addMany = hooks.addGroupNodes;
    const auto restore = qScopeGuard([&] {
        hooks.removeGroupNodes = removeMany;
        hooks.addGroupNodes = addMany;
    });
    // Each group's place is its rank among its father's children.
    const auto expectPlacesAreRanks = [] {
        for (int32_t father = OMBREL_group_get_first_group(); father; father = OMBREL_group_get_next(father)) {
            int32_t rank = 0;
            for (int32_t g = OMBREL_group_get_first_included_group(father); g;
                 g = OMBREL_group_get_next_included_group(father, g))
                if (OMBREL_group_get_father_group(g) == father) {
                    EXPECT_EQ(Globals::GroupPlace(g), rank++) << Globals::GetEntityName(g);
                }
        }
    };
    const auto nodes = [&] {
        std::vector<std::string> out;
        for (const std::string& key : treeNodes()) {
            const QTreeWidgetItem* node = f.trwGroupView->Item(key);
            out.push_back(node->text(0).toStdString() + " " + KeyedTree::Image(node) +
                          (node->isExpanded() ? " open" : ""));
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> trees[2][kSteps];
        std::string saves[2][kSteps];
        for (const bool oneAtATime : {false, true}) {
            SCOPED_TRACE(oneAtATime ? "one node at a time" : "one batch per father");
            hooks.removeGroupNodes = oneAtATime ? nullptr : removeMany;
            hooks.addGroupNodes = oneAtATime ? nullptr : addMany;
            if (f.WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
            OpenEmptyWorld();
            Built b;
            b.father = c.nested ? group("outer") : Globals::RootGrp;
            for (int i = 0; i < 8; ++i) b.siblings.push_back(group("s" + std::to_string(i), b.father));
            b.holder = c.ownPolygons ? group("holder", b.father) : MakeGroup("holder", b.father);
            for (int i = 0; i < 4; ++i) b.siblings.push_back(group("t" + std::to_string(i), b.father));
            b.t1in = group("t1in", b.siblings[9]);
            for (int i = 0; i < kChildren; ++i) b.children.push_back(group("h" + std::to_string(i), b.holder));
            b.h5in = group("h5in", b.children[5]);
            const int32_t other = MakeGroup("other", b.father);
            b.others = {group("o0", other), group("o1", other)};
            std::vector<int32_t> squares;
            if (c.ownPolygons)
                for (int i = 0; i < 3; ++i)
                    squares.push_back(MakePolygon(b.holder, {{50.0 + i, 0}, {50.0 + i, 1}, {51.0 + i, 1}}));
            rebuildTrees();
            // The holder's polygon nodes stand before its group nodes, as an extrusion leaves them.
            if (c.ownPolygons) {
                QTreeWidgetItem* holderNode = f.trwGroupView->Item(groupKey(b.holder));
                const QList<QTreeWidgetItem*> groupNodes = holderNode->takeChildren();
                for (int32_t q : squares) f.AddPolNode(q, b.holder);
                holderNode->addChildren(groupNodes);
            }
            Globals::HideUnhideGroup(b.children[7], true);
            if (c.nested) f.trwGroupView->Item(groupKey(b.father))->setExpanded(true);
            f.trwGroupView->Item(groupKey(b.holder))->setExpanded(true);
            f.trwGroupView->Item(groupKey(b.children[5]))->setExpanded(true);
            f.trwGroupView->Item(groupKey(b.siblings[9]))->setExpanded(true);

            // Holes in the father's list before the holder and after it, and in the holder's.
            for (int32_t gone : {b.siblings[2], b.children[10]}) {
                select(SelGroup, gone);
                f.DeleteSelEntity();
            }
            if (c.earlierUngroup) {
                select(SelGroup, other);
                f.mnuUngroup_Click();
            }
            expectPlacesAreRanks();
            const std::string before = save();
            if (c.together) {
                Globals::CurrMultiSel->Reset();
                for (int32_t g : c.together(b)) Globals::CurrMultiSel->AddGrpHandles(g);
                Globals::CurrSelEntityType = SelMultiple;
                platform_.prompts.answerInput("together");
                f.mnuGroup_Click();
                ASSERT_EQ(newestType(), ActGroupTogather);
            } else {
                select(SelGroup, b.holder);
                f.mnuUngroup_Click();
                ASSERT_EQ(newestType(), ActUnGroup);
                EXPECT_EQ(Globals::CurrMultiSel->NumOfGrps(), kChildren - 1);
            }
            for (int step = 0; step < kSteps; ++step) {
                SCOPED_TRACE("step " + std::to_string(step));
                if (step % 2 == 1) f.mnuUndo_Click();
                if (step > 0 && step % 2 == 0) f.mnuRedo_Click();
                expectPlacesAreRanks();
                EXPECT_EQ(treeGroups(), engineGroups());
                trees[oneAtATime][step] = nodes();
                saves[oneAtATime][step] = save();
                // Undo gives the world before the command, Redo the one after.
                if (step == 0) {
                    EXPECT_FALSE(saves[oneAtATime][0] == before) << "the command changed nothing";
                } else {
                    const std::string& expected = step % 2 == 1 ? before : saves[oneAtATime][0];
                    EXPECT_TRUE(saves[oneAtATime][step] == expected) << "the save after step " << step;
                }
            }
            EXPECT_EQ(Globals::LastErrDescription, "");
        }
        for (int step = 0; step < kSteps; ++step) {
            SCOPED_TRACE(step == 0 ? "the command" : step % 2 == 1 ? "Undo" : "Redo");
            EXPECT_EQ(trees[0][step], trees[1][step]);
            EXPECT_TRUE(saves[0][step] == saves[1][step]) << "the saves differ";
        }
        EXPECT_NE(trees[0][0], trees[0][1]);
    }
}

// Group Together makes the children's nodes anew under the new group; Ungroup
// All destroys the groups it empties: neither keeps a node aside that nothing
// would read. Undo and Redo of Group Together still give the tree back.
TEST_F(SiblingPlacesTest, NoNodeIsKeptAsideThatNothingWillRead) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    std::vector<int32_t> parts;
    for (int i = 0; i < 50; ++i) parts.push_back(group("p" + std::to_string(i)));
    const int32_t holder = MakeGroup("holder", Globals::RootGrp);
    const int32_t middle = MakeGroup("middle", holder);
    for (int i = 0; i < 3; ++i) group("m" + std::to_string(i), middle);
    rebuildTrees();
    const std::vector<std::string> start = treeNodes();

    Globals::CurrMultiSel->Reset();
    for (int32_t p : parts) Globals::CurrMultiSel->AddGrpHandles(p);
    Globals::CurrSelEntityType = SelMultiple;
    platform_.prompts.answerInput("together");
    f.mnuGroup_Click();
    ASSERT_EQ(newestType(), ActGroupTogather);
    EXPECT_EQ(f.GroupNodesKeptAside(), 0u);
    const std::vector<std::string> grouped = treeNodes();
    f.mnuUndo_Click();
    EXPECT_EQ(treeNodes(), start);
    f.mnuRedo_Click();
    EXPECT_EQ(treeNodes(), grouped);
    f.mnuUndo_Click();
    EXPECT_EQ(treeNodes(), start);

    Globals::UndoRedoStack->Reset();
    const std::size_t aside = f.GroupNodesKeptAside(), places = f.GroupNodePlacesKept();
    select(SelGroup, holder);
    platform_.prompts.answer(platform::MsgResult::Yes);
    f.mnuUngroupAll_Click();
    EXPECT_FALSE(alive(middle));
    EXPECT_EQ(f.GroupNodesKeptAside(), aside);
    EXPECT_EQ(f.GroupNodePlacesKept(), places);
    EXPECT_EQ(Globals::LastErrDescription, "");
}

TEST_F(SiblingPlacesTest, TheSampleWorldSavesAsItWasAfterDeletingTheRoomAndUndoing) {
    Form1& f = StartEditor();
    f.LoadWorld(std::string(TALVORA_PROGRAM_DIR) + "/Sample/Sample.wld");
    ASSERT_TRUE(f.WorldLoaded);
    const std::string before = save();
    const std::vector<std::string> treeBefore = treeNodes();
    select(SelGroup, OMBREL_group_get_using_name("room"));
    f.DeleteSelEntity();
    ASSERT_EQ(newestType(), ActDelete);
    f.mnuUndo_Click();
    EXPECT_EQ(save(), before);
    EXPECT_EQ(treeNodes(), treeBefore);
}

}  // namespace
