// The Group menu: the items each selection offers, and grouping the selected
// groups under a new group with its record, which moves exactly these groups
// back and forth by handle and destroys the group it made only when released
// while undone.
#include "EditorFixture.h"

#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "core/SelectionCentres.h"
#include "core/SelectionChange.h"
#include "ombrel.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QMenu>

#include <set>
#include <string>
#include <vector>

namespace {

// The tree's key for a group's node, built from the group's handle, so two groups with the same
// name still get different keys.
std::string groupKey(int32_t g) { return KeyedTree::NodeKey("Group", g); }

// Helpers that read the Group menu and the group tree through the fixture's form, and set a
// multiple selection the way the editor's own selection path does.
class GroupMenuTest : public EditorFixture {
protected:
    KeyedTree& tree() { return *form().trwGroupView; }
    // Expects the group to have a node in the tree, since the item is used without a check;
    // returns "" for a top-level node, which has no parent item.
    std::string parentKey(int32_t g) {
        const QTreeWidgetItem* up = tree().Item(groupKey(g))->parent();
        return up ? KeyedTree::Key(up) : "";
    }
    // A set of the visible actions' object names, so each case compares the items offered
    // regardless of their order in the menu.
    std::set<std::string> shownItems() {
        std::set<std::string> out;
        for (QAction* a : form().mnuGrp->actions())
            if (a->isVisible()) out.insert(a->objectName().toStdString());
        return out;
    }
    // The state of the menu's own title action, which the tests treat as whether the Group menu
    // can be opened at all.
    bool menuEnabled() { return form().mnuGrp->menuAction()->isEnabled(); }
    // The groups become the multiple selection as a rubber band would leave it.
    void selectGroups(const std::vector<int32_t>& groups, const std::vector<int32_t>& lights = {}) {
        using namespace Globals;
        // The previous selection is recorded before the lists change, so the change handlers can
        // compare old and new.
        SetPrevSelEntityToCurrSelEntity();
        // Reset first so groups from an earlier selection do not stay in the lists.
        CurrMultiSel->Reset();
        for (int32_t g : groups) CurrMultiSel->AddGrpHandles(g);
        for (int32_t l : lights) CurrMultiSel->AddLightHandles(l);
        CurrSelEntityType = SelMultiple;
        // The average centre and then the change handlers run only after the type and lists are
        // complete, so the handlers (which also set the Group menu) see the final selection.
        ComputeSelObjsAvgCenter();
        ThingsToDoOnSelectedEntityChange();
    }
    std::vector<int32_t> selectedGroups() {
        std::vector<int32_t> out;
        // The multiple selection is indexed from 1 to NumOfGrps, in the order the groups were
        // added.
        for (int32_t i = 1; i <= Globals::CurrMultiSel->NumOfGrps(); ++i) out.push_back(Globals::CurrMultiSel->GetGrp(i));
        return out;
    }
};

TEST_F(GroupMenuTest, TheItemsFollowTheSelection) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    const int32_t root = Globals::RootGrp;
    const int32_t plain = MakeGroup("plain", root);
    const int32_t holder = MakeGroup("holder", root);
    const int32_t nestedPlain = MakeGroup("nestedPlain", holder);
    const int32_t nestedHolder = MakeGroup("nestedHolder", holder);
    MakeGroup("leaf", nestedHolder);
    const double at[3] = {0, 0, 0};
    const int32_t light = OMBREL_light_create("lamp", at);
    f.trwGroupView_Populate();
    EXPECT_FALSE(menuEnabled()) << "a new world selects nothing";

    // kind and handle are written straight into the selection globals; groups and lights fill the
    // multiple selection and matter only for SelMultiple.
    struct Case {
        const char* name;
        int32_t kind;
        int32_t handle;
        std::vector<int32_t> groups, lights;  // of a multiple selection
        bool enabled;
        std::set<std::string> shown;
    } cases[] = {
        {"nothing", SelNone, 0, {}, {}, false, {"mnuGrpDelete"}},
        {"a camera", SelCamera, 5, {}, {}, false, {"mnuGrpDelete"}},
        {"a light", SelLight, light, {}, {}, false, {"mnuGrpDelete"}},
        {"a group and a light", SelMultiple, 0, {plain}, {light}, false, {"mnuGrpDelete"}},
        {"two groups and a light", SelMultiple, 0, {plain, holder}, {light}, true, {"mnuGroup"}},
        {"a top-level group", SelGroup, plain, {}, {}, true, {"mnuGrpDelete", "mnuProperties"}},
        {"a nested group", SelGroup, nestedPlain, {}, {}, true, {"mnuDetach", "mnuGrpDelete", "mnuProperties"}},
        {"a top-level group of groups", SelGroup, holder, {}, {}, true,
         {"mnuUngroup", "mnuAttach", "mnuUngroupAll", "mnuGrpDelete", "mnuProperties"}},
        {"a nested group of groups", SelGroup, nestedHolder, {}, {}, true,
         {"mnuUngroup", "mnuAttach", "mnuUngroupAll", "mnuDetach", "mnuGrpDelete", "mnuProperties"}},
    };
    // The table's first five rows show that a single light, or only one group beside a light,
    // disables the menu, while two groups offer only Group. Ungroup, Attach and Ungroup All appear
    // only for a group holding groups, and Detach only for a nested group.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Globals::CurrSelEntityType = c.kind;
        Globals::CurrSelEntityHandle = c.handle;
        Globals::CurrMultiSel->Reset();
        for (int32_t g : c.groups) Globals::CurrMultiSel->AddGrpHandles(g);
        for (int32_t l : c.lights) Globals::CurrMultiSel->AddLightHandles(l);
        // The selection is set without the change handlers, so the menu is refreshed here by hand;
        // this checks the item rules alone.
        f.EnableGrpMenuItems();
        EXPECT_EQ(menuEnabled(), c.enabled);
        EXPECT_EQ(shownItems(), c.shown);
    }

    // The selection path sets the menu; a world change turns it off again.
    f.trwGroupView_NodeClick(tree().Item(groupKey(holder)));
    // This time the node click alone must have enabled the menu, without calling
    // EnableGrpMenuItems.
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(f.mnuUngroup->isVisible());
    // The open world asks before it is discarded; No discards it unsaved.
    platform_.prompts.answer(platform::MsgResult::No);
    OpenEmptyWorld();
    EXPECT_FALSE(menuEnabled());
}

TEST_F(GroupMenuTest, GroupingIsUndoneAndRedoneByHandleWithEachChildsOwnFather) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    const int32_t root = Globals::RootGrp;
    const int32_t shelf = MakeGroup("shelf", root);
    // Two groups named "twin" under different fathers: Undo must send each back to its own father,
    // which their names cannot tell apart.
    const int32_t first = MakeGroup("twin", root);
    const int32_t second = MakeGroup("twin", shelf);  // the same name, another father
    MakePolygon(first, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    MakePolygon(second, {{20, 0}, {20, 10}, {30, 10}, {30, 0}});
    // With "pair" and "pair01" taken, the answer "  pair " is trimmed to "pair" and the new group
    // becomes "pair02".
    MakeGroup("pair", root);
    MakeGroup("pair01", root);
    OMBREL_group_disable(second, 1);  // hidden: its node keeps saying so wherever it goes
    f.trwGroupView_Populate();
    selectGroups({first, second});
    auto image = [&](int32_t g) { return KeyedTree::Image(tree().Item(groupKey(g))); };

    platform_.prompts.answerInput("  pair ");
    f.mnuGroup->trigger();
    const int32_t pair = Globals::CurrSelEntityHandle;
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(Globals::GetEntityName(pair), "pair02");
    EXPECT_EQ(parentKey(pair), "");
    EXPECT_EQ(tree().Item(groupKey(pair))->text(0).toStdString(), "pair02");
    for (int32_t child : {first, second}) {
        EXPECT_EQ(OMBREL_group_get_father_group(child), pair);
        EXPECT_EQ(parentKey(child), groupKey(pair));
    }
    // Panel 1 shows 2, one square from each child.
    EXPECT_EQ(f.StatusBarPanel(1).toStdString(), "2");
    EXPECT_EQ(image(pair), "Group");
    EXPECT_EQ(image(second), "Group Invisible");
    // Kept to check that later Undo and Redo steps reuse this record and push none of their own.
    ActionUndoRedo* record = Globals::UndoRedoStack->Retrive();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->ActionType, ActGroupTogather);

    // Two rounds show the same record can be undone and redone more than once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        f.mnuUndo_Click();
        EXPECT_EQ(OMBREL_group_get_father_group(first), root);
        EXPECT_EQ(OMBREL_group_get_father_group(second), shelf);
        EXPECT_EQ(parentKey(first), "");
        EXPECT_EQ(parentKey(second), groupKey(shelf));
        EXPECT_EQ(image(second), "Group Invisible");
        EXPECT_EQ(image(first), "Group");
        // Undone, the new group has no father and no node but is still a live group handle, so
        // Redo can attach it again.
        EXPECT_EQ(OMBREL_group_get_father_group(pair), 0);
        EXPECT_EQ(OMBREL_ext_handle_kind(pair), OMBREL_KIND_GROUP) << "not destroyed while it can come back";
        EXPECT_FALSE(tree().Exists(groupKey(pair)));
        EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
        EXPECT_EQ(selectedGroups(), (std::vector<int32_t>{first, second}));

        f.mnuRedo_Click();
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), record) << "neither step pushes a record";
        // Redo brings back the same handle, not a newly made group.
        EXPECT_EQ(Globals::CurrSelEntityHandle, pair) << "the same group comes back";
        EXPECT_EQ(OMBREL_group_get_father_group(pair), root);
        EXPECT_EQ(parentKey(pair), "");
        for (int32_t child : {first, second}) EXPECT_EQ(parentKey(child), groupKey(pair));
        EXPECT_EQ(image(pair), "Group");
        EXPECT_EQ(image(second), "Group Invisible");
    }

    // Released while done, the group stays; released while undone, it goes then.
    Globals::UndoRedoStack->Reset();
    // Reset while the grouping was done leaves the group in the world under the root.
    EXPECT_EQ(OMBREL_group_get_father_group(pair), root);
    // first now sits under pair; grouping it with shelf and undoing leaves the new group out of
    // the world.
    selectGroups({first, shelf});
    platform_.prompts.answerInput("other");
    f.mnuGroup_Click();
    const int32_t other = Globals::CurrSelEntityHandle;
    f.mnuUndo_Click();
    EXPECT_EQ(OMBREL_ext_handle_kind(other), OMBREL_KIND_GROUP);
    Globals::UndoRedoStack->Reset();
    // Released while undone, the record destroys that group, and first and shelf keep the fathers
    // the Undo gave them.
    EXPECT_EQ(OMBREL_ext_handle_kind(other), 0);
    EXPECT_EQ(OMBREL_group_get_father_group(first), pair);
    EXPECT_EQ(OMBREL_group_get_father_group(shelf), root);
}

TEST_F(GroupMenuTest, ASelectedDescendantMovesWithItsAncestorAndABlankNameDoesNothing) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    const int32_t root = Globals::RootGrp;
    const int32_t table = MakeGroup("table", root);
    const int32_t leg = MakeGroup("leg", table);
    const int32_t chair = MakeGroup("chair", root);
    f.trwGroupView_Populate();

    // Both an empty answer and one of blanks count as no name: the tree keys, the record stack and
    // the multiple selection stay as they were.
    for (const char* answer : {"", "   "}) {
        selectGroups({table, leg, chair});
        ActionUndoRedo* before = Globals::UndoRedoStack->Retrive();
        // A snapshot of every node key, so any added or moved node makes the comparison fail.
        const std::vector<std::string> keys = tree().Keys();
        platform_.prompts.answerInput(answer);
        f.mnuGroup_Click();
        EXPECT_EQ(tree().Keys(), keys);
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), before);
        EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
    }

    // The rubber band in add mode can hold a group and one of its own.
    selectGroups({leg, table, chair});
    // leg is listed before its ancestor table; only table and chair go under "set", while leg
    // stays under table.
    platform_.prompts.answerInput("set");
    f.mnuGroup_Click();
    const int32_t set = Globals::CurrSelEntityHandle;
    EXPECT_EQ(OMBREL_group_get_father_group(table), set);
    EXPECT_EQ(OMBREL_group_get_father_group(chair), set);
    EXPECT_EQ(OMBREL_group_get_father_group(leg), table);
    EXPECT_EQ(parentKey(leg), groupKey(table));
    // Undo puts table back under the root and leaves leg under table.
    f.mnuUndo_Click();
    EXPECT_EQ(OMBREL_group_get_father_group(table), root);
    EXPECT_EQ(OMBREL_group_get_father_group(leg), table);
    EXPECT_EQ(parentKey(leg), groupKey(table));
}

TEST_F(GroupMenuTest, UngroupRecordsOnceAndUngroupAllFlattensForGoodWithoutHistory) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    const int32_t root = Globals::RootGrp;
    // top > {middle1 > {leaf1, leaf2}, middle2 > {leaf3 > leaf4}}: only the leaves hold polygons.
    const int32_t top = MakeGroup("top", root);
    const int32_t middle1 = MakeGroup("middle1", top);
    const int32_t middle2 = MakeGroup("middle2", top);
    const int32_t leaf1 = MakeGroup("leaf1", middle1);
    const int32_t leaf2 = MakeGroup("leaf2", middle1);
    const int32_t leaf3 = MakeGroup("leaf3", middle2);
    const int32_t leaf4 = MakeGroup("leaf4", leaf3);
    for (int32_t g : {leaf1, leaf2, leaf3, leaf4}) MakePolygon(g, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    f.trwGroupView_Populate();
    // The root counts the leaves' four squares; flattening must keep all of them.
    const int32_t polygons = OMBREL_group_get_number_of_polygons(root);

    // Group > Ungroup: one record, which one Undo takes back whole.
    f.trwGroupView_NodeClick(tree().Item(groupKey(middle1)));
    // Cleared first so the Ungroup record is the only one on the stack, which the check after Undo
    // relies on.
    Globals::UndoRedoStack->Reset();
    f.mnuUngroup->trigger();
    EXPECT_EQ(OMBREL_group_get_father_group(leaf1), top);
    // The freed children become the selection.
    EXPECT_EQ(selectedGroups(), (std::vector<int32_t>{leaf1, leaf2}));
    ASSERT_NE(Globals::UndoRedoStack->Retrive(), nullptr);
    EXPECT_EQ(Globals::UndoRedoStack->Retrive()->ActionType, ActUnGroup);
    f.mnuUndo_Click();
    EXPECT_EQ(OMBREL_group_get_father_group(leaf1), middle1);
    EXPECT_EQ(OMBREL_group_get_father_group(middle1), top);
    EXPECT_EQ(Globals::UndoRedoStack->Pop(), nullptr) << "a single record";

    // Ungroup All: anything but Yes keeps the history; Yes clears it and flattens.
    const std::string warning =
        "This action cannot be undone. All previous undo's will be cleared!. Do you wish to continue?";
    f.trwGroupView_NodeClick(tree().Item(groupKey(top)));
    // Neither No nor Cancel goes ahead: the records and the hierarchy stay.
    for (platform::MsgResult answer : {platform::MsgResult::No, platform::MsgResult::Cancel}) {
        platform_.prompts.answer(answer);
        f.mnuUngroupAll->trigger();
        EXPECT_TRUE(Globals::UndoRedoStack->HoldsAnyRecord());
        EXPECT_EQ(OMBREL_group_get_father_group(middle1), top);
    }
    platform_.prompts.answer(platform::MsgResult::Yes);
    f.mnuUngroupAll->trigger();
    // The prompt is checked after the Yes run, as the last message shown.
    EXPECT_EQ(platform_.prompts.shown().back().text, warning);
    EXPECT_EQ(platform_.prompts.shown().back().buttons, platform::MsgButtons::YesNoCancel);
    EXPECT_EQ(platform_.prompts.shown().back().icon, platform::MsgIcon::Question);
    EXPECT_FALSE(Globals::UndoRedoStack->HoldsAnyRecord());
    EXPECT_FALSE(f.mnuUndo->isVisible()) << "nothing is left to undo";
    // The three groups that held only groups are destroyed, not just detached.
    for (int32_t emptied : {top, middle1, middle2}) EXPECT_EQ(OMBREL_ext_handle_kind(emptied), 0) << emptied;
    for (int32_t leaf : {leaf1, leaf2, leaf3, leaf4}) {
        EXPECT_EQ(OMBREL_group_get_father_group(leaf), root) << leaf;
        EXPECT_EQ(parentKey(leaf), "");
    }
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(root), polygons);
    // Four nodes, one per leaf; the root has no node of its own, as the "" parent keys of
    // top-level groups show.
    EXPECT_EQ(tree().Count(), 4);
    // Nothing stays selected after the flattening, so the Group menu is disabled.
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
    EXPECT_FALSE(menuEnabled());
}

}  // namespace
