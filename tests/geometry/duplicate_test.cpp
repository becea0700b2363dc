/*
 * Tests the Duplicate dialog and `geometry::ShowDuplicateDialog`. A window callback queued on the
 * prompt double fills in `formDuplicate` and presses OK or Cancel. The tests then check the copies
 * made under `RootGrp`, their `_copy` names, their locations k offsets from their sources, the new
 * selection, the node hooks and the single `ActCreate` undo record. They also cover rollback when
 * memory runs out and the dialog's own field rules. `SetUp` logs node additions as (group, father)
 * pairs into `nodes` and removals into `removedNodes`; tests that replace these hooks must leave
 * them usable afterwards.
 */
#include "builder_fixture.h"

#include "geometry/formDuplicate.h"

#include "core/Globals.h"
#include "platform/NumericField.h"
#include "platform/doubles/test_application.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/UndoRedoCommands.h"
#include "walk_helpers.h"

#include "../support/ObjectCreationFails.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <new>

namespace {

class DuplicateTest : public BuilderFixture {
protected:
    // The test application is set up first, ahead of the fixture's own setup.
    void SetUp() override {
        platform::doubles::testApplication();
        BuilderFixture::SetUp();
        core::windowHooks().addGroupNode = [this](int32_t g, int32_t father) { nodes.emplace_back(g, father); };
        core::windowHooks().removeGroupNode = [this](int32_t g) { removedNodes.push_back(g); };
    }

    // Opens the dialog; set fills it in before OK is pressed. Checks that OK
    // closes it, whatever happened.
    void duplicate(int copies, Point3d offset, const std::function<void(formDuplicate&)>& set = {}) {
        // The callback is queued before `ShowDuplicateDialog` opens the window, so it runs while
        // the dialog is shown.
        platform_.prompts.answerWindow<formDuplicate>([&](formDuplicate& d) {
            if (copies > 1) {
                // Pressing Up takes the count from 1 to 2 and each step adds one. For 12 copies,
                // the press plus 10 steps gives 12, which the label check confirms.
                d.updwnCopies->press(platform::UpDown::Up);
                for (int i = 2; i < copies; ++i) d.updwnCopies->step();
                d.updwnCopies->release();
            }
            EXPECT_EQ(d.lblCopies->text(), QString::number(copies));
            // Offsets go in as text, as a user would type them.
            for (std::size_t i = 0; i < 3; ++i) d.txtOffset[i]->setText(platform::NumberText(offset[i]));
            if (set) set(d);
            d.cmdOK->click();
            EXPECT_FALSE(d.isVisible());
        });
        geometry::ShowDuplicateDialog(nullptr);
    }

    static Point3d location(int32_t g) {
        Point3d at{};
        // Reads the group's location into x, y and z.
        OMBREL_group_get_location(g, &at[0], &at[1], &at[2]);
        return at;
    }

    // Sets the single selection and also puts the group alone in the multiple selection.
    static void selectGroup(int32_t g) {
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = g;
        Globals::CurrMultiSel->Reset();
        Globals::CurrMultiSel->AddGrpHandles(g);
    }

    // Node additions in call order as (group, father).
    std::vector<std::pair<int32_t, int32_t>> nodes;
    std::vector<int32_t> removedNodes;
};

TEST_F(DuplicateTest, OneCopyLiesOnItsGroupAndIsSelectedAlone) {
    const int32_t a = makeGroup("A", {10, 20, 30});
    selectGroup(a);
    // A zero offset puts the copy exactly on its source.
    duplicate(1, {0, 0, 0});
    const int32_t copy = Globals::CurrSelEntityHandle;
    ASSERT_NE(copy, a);
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(nameOf(copy), "A_copy");
    EXPECT_EQ(location(copy), location(a));
    EXPECT_EQ(OMBREL_group_get_father_group(copy), Globals::RootGrp);
    EXPECT_EQ(nodes, (std::vector<std::pair<int32_t, int32_t>>{{copy, Globals::RootGrp}}));
    // The source becomes the previous selection.
    EXPECT_EQ(Globals::PrevSelEntityHandle, a);

    // Undo detaches the copy, removes its node and selects the source again.
    undo::UndoCommand();
    EXPECT_EQ(OMBREL_group_get_father_group(copy), 0);
    EXPECT_EQ(removedNodes, std::vector<int32_t>{copy});
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(Globals::CurrSelEntityHandle, a);
}

TEST_F(DuplicateTest, SeveralCopiesLieOffsetsApartInOrderAndAreSelectedTogether) {
    const int32_t a = makeGroup("A", {0, 0, 0});
    const int32_t b = makeGroup("B", {0, 40, 0});
    const int32_t camera = OMBREL_camera_create("cam");
    Globals::CurrMultiSel->Reset();
    Globals::CurrMultiSel->AddGrpHandles(a);
    Globals::CurrMultiSel->AddGrpHandles(b);
    Globals::CurrMultiSel->AddCamHandles(camera);
    Globals::CurrSelEntityType = SelMultiple;

    // Several copies are one creation of kind 6.
    platform_.prompts.answerWindow<formDuplicate>([&](formDuplicate& d) {
        // One click raises the copies to 2; the offset is 100 along x.
        d.updwnCopies->clickUp();
        d.txtOffset[0]->setText("100");
        d.cmdOK->click();
    });
    geometry::ShowDuplicateDialog(nullptr);
    EXPECT_EQ(Globals::UndoRedoStack->Retrive()->ActionType, ActCreate);

    const MultipleSelection& sel = *Globals::CurrMultiSel;
    EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
    // Two groups times two copies; the camera is left out of the new selection.
    ASSERT_EQ(sel.NumOfGrps(), 4);
    EXPECT_EQ(sel.NumOfCams(), 0);
    // The copies are made round by round, A then B in each; round k is 100 × k from its source and
    // from round 2 on carries suffix k.
    const char* names[] = {"A_copy", "B_copy", "A_copy2", "B_copy2"};
    const int32_t sources[] = {a, b, a, b};
    const double steps[] = {1, 1, 2, 2};
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t copy = sel.GetGrp(i + 1);
        EXPECT_EQ(nameOf(copy), names[i]);
        EXPECT_EQ(OMBREL_group_get_father_group(copy), Globals::RootGrp);
        const Point3d from = location(sources[i]), to = location(copy);
        EXPECT_DOUBLE_EQ(to[0], from[0] + 100 * steps[i]);
        EXPECT_DOUBLE_EQ(to[1], from[1]);
        // Nodes are added in the same order as the selection.
        EXPECT_EQ(nodes[static_cast<std::size_t>(i)].first, copy);
    }
    EXPECT_EQ(OMBREL_camera_get_first_camera(), camera);  // the camera was not copied
    EXPECT_EQ(OMBREL_camera_get_next_camera(camera), 0);

    // Undo takes all four copies out and gives the old selection back; Redo
    // brings the same copies back as the selection.
    std::vector<int32_t> copies;
    // Handles are captured before Undo, which changes the selection.
    for (int32_t i = 1; i <= 4; ++i) copies.push_back(sel.GetGrp(i));
    undo::UndoCommand();
    for (int32_t copy : copies) EXPECT_EQ(OMBREL_group_get_father_group(copy), 0);
    EXPECT_EQ(removedNodes, copies);
    EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
    // Undo gives back the original two groups and the camera.
    EXPECT_EQ(sel.NumOfGrps(), 2);
    EXPECT_EQ(sel.NumOfCams(), 1);
    undo::RedoCommand();
    for (int32_t copy : copies) EXPECT_EQ(OMBREL_group_get_father_group(copy), Globals::RootGrp);
    ASSERT_EQ(sel.NumOfGrps(), 4);
    // Redo brings back the very same handles, in the same order.
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(sel.GetGrp(i + 1), copies[static_cast<std::size_t>(i)]);
}

// Twelve copies of five groups, among names taken already: copy k of each lies
// k offsets from its source, all are made while the wait state is on, and one
// Undo takes every one back.
TEST_F(DuplicateTest, ManyCopiesOfAMultipleSelectionAreMadeWaitingAndUndoneAtOnce) {
    constexpr int kCopies = 12;
    const char* names[] = {"A", "B", "C", "D", "E"};
    std::vector<int32_t> sources;
    for (int i = 0; i < 5; ++i) sources.push_back(makeGroup(names[i], {0, 10.0 * i, 0}));
    makeGroup("B_copy2", {0, 0, 50});  // taken: the second copy of B is B_copy3
    Globals::CurrMultiSel->Reset();
    for (int32_t g : sources) Globals::CurrMultiSel->AddGrpHandles(g);
    Globals::CurrSelEntityType = SelMultiple;
    std::vector<bool> waits;
    bool waiting = false;
    // `restore` false starts the wait and true ends it; `waiting` tracks which state is on.
    core::windowHooks().setMousePtrToHourGlass = [&](bool restore) {
        waits.push_back(restore);
        waiting = !restore;
    };
    core::windowHooks().addGroupNode = [&](int32_t g, int32_t father) {
        // Every node must be added while the wait is on.
        EXPECT_TRUE(waiting);
        nodes.emplace_back(g, father);
    };
    ASSERT_EQ(Globals::UndoRedoStack->Retrive(), nullptr);

    duplicate(kCopies, {2.5, 0, -1});
    // Twelve rounds still give exactly one start and one end of the wait.
    EXPECT_EQ(waits, (std::vector<bool>{false, true}));
    ASSERT_NE(Globals::UndoRedoStack->Retrive(), nullptr);
    EXPECT_EQ(Globals::UndoRedoStack->Retrive()->ActionType, ActCreate);
    const MultipleSelection& sel = *Globals::CurrMultiSel;
    ASSERT_EQ(sel.NumOfGrps(), 5 * kCopies);
    ASSERT_EQ(nodes.size(), static_cast<std::size_t>(5 * kCopies));
    std::vector<int32_t> copies;
    for (int k = 1; k <= kCopies; ++k) {
        for (int i = 0; i < 5; ++i) {
            // Round k of source i sits at (k-1) × 5 + i + 1; for example, B's second copy (k=2,
            // i=1) is at 7.
            const int32_t copy = sel.GetGrp((k - 1) * 5 + i + 1);
            SCOPED_TRACE(std::string(names[i]) + " copy " + std::to_string(k));
            // Round 1 has no suffix and round k has suffix k, except for B, whose taken B_copy2
            // moves it to k+1: B's twelfth copy is B_copy13.
            const int n = k == 1 ? 0 : std::string(names[i]) == "B" ? k + 1 : k;
            EXPECT_EQ(nameOf(copy), std::string(names[i]) + "_copy" + (n == 0 ? "" : std::to_string(n)));
            EXPECT_EQ(OMBREL_group_get_father_group(copy), Globals::RootGrp);
            const Point3d from = location(sources[static_cast<std::size_t>(i)]), to = location(copy);
            // Offset (2.5, 0, -1) × k: C's twelfth copy lies 30 along x and 12 down in z from C.
            EXPECT_DOUBLE_EQ(to[0], from[0] + 2.5 * k);
            EXPECT_DOUBLE_EQ(to[1], from[1]);
            EXPECT_DOUBLE_EQ(to[2], from[2] - k);
            EXPECT_EQ(nodes[copies.size()], std::pair(copy, Globals::RootGrp));
            copies.push_back(copy);
        }
    }

    undo::UndoCommand();
    // After one Undo the history is empty, so all 60 copies shared one record.
    EXPECT_EQ(Globals::UndoRedoStack->Retrive(), nullptr);  // one record took them all
    for (int32_t copy : copies) EXPECT_EQ(OMBREL_group_get_father_group(copy), 0);
    EXPECT_EQ(removedNodes, copies);
    ASSERT_EQ(sel.NumOfGrps(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sel.GetGrp(i + 1), sources[static_cast<std::size_t>(i)]);
}

TEST_F(DuplicateTest, ACopyOfANestedGroupIsATopLevelGroupWithItsWholeSubtree) {
    const int32_t outer = makeGroup("outer", {0, 0, 0});
    // `inner` sits under `outer`, and `deepest` under `inner`.
    const int32_t inner = makeGroup("inner", {5, 0, 0}, outer);
    const int32_t deepest = makeGroup("deepest", {0, 5, 0}, inner);
    OMBREL_group_disable(deepest, 1);
    selectGroup(inner);
    duplicate(1, {0, 0, -7.5});
    const int32_t copy = Globals::CurrSelEntityHandle;
    // The copy goes to the root while its source stays under `outer`.
    EXPECT_EQ(OMBREL_group_get_father_group(copy), Globals::RootGrp);
    EXPECT_EQ(OMBREL_group_get_father_group(inner), outer);
    const std::vector<int32_t> below = includedGroups(copy);
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(nameOf(below[0]), "deepest");
    EXPECT_EQ(OMBREL_group_is_disable(below[0]), 1);  // the copy keeps its source's hidden state
    // The count covers the copied subtree: two squares from `inner`'s copy and two from
    // `deepest`'s.
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(copy), 4);
    const Point3d was = location(inner), now = location(copy);
    // Only z moves, by the offset.
    EXPECT_DOUBLE_EQ(now[2], was[2] - 7.5);
}

TEST_F(DuplicateTest, AStaleGroupEndsTheCopiesAndWhatWasMadeStaysUndoable) {
    const int32_t a = makeGroup("A", {0, 0, 0});
    const int32_t gone = makeGroup("gone", {50, 0, 0});
    Globals::CurrMultiSel->Reset();
    Globals::CurrMultiSel->AddGrpHandles(a);
    Globals::CurrMultiSel->AddGrpHandles(gone);
    Globals::CurrSelEntityType = SelMultiple;
    // `gone` is deleted while still listed in the multiple selection.
    OMBREL_group_delete_members(gone);
    ASSERT_FALSE(alive(gone));

    platform_.prompts.answerWindow<formDuplicate>([&](formDuplicate& d) {
        // Queued inside the dialog callback for the error window that follows OK.
        platform_.prompts.answer(platform::MsgResult::OK);  // the error window, once
        d.cmdOK->click();
        EXPECT_FALSE(d.isVisible());
    });
    geometry::ShowDuplicateDialog(nullptr);
    // Two prompts: the dialog, then the error.
    ASSERT_EQ(platform_.prompts.shown().size(), 2u);
    EXPECT_EQ(platform_.prompts.shown()[1].title, "Error");
    EXPECT_NE(LastErrDescription, "");

    // The copy of A made before the failure stays and becomes the only selection, as one group.
    const int32_t a1 = Globals::CurrSelEntityHandle;
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(nameOf(a1), "A_copy");
    EXPECT_EQ(Globals::CurrMultiSel->NumOfGrps(), 1);
    EXPECT_EQ(Globals::CurrMultiSel->GetGrp(1), a1);
    EXPECT_EQ(nodes, (std::vector<std::pair<int32_t, int32_t>>{{a1, Globals::RootGrp}}));  // none for the failure

    // Undo still takes that copy away and gives back the earlier multiple selection.
    undo::UndoCommand();
    EXPECT_EQ(OMBREL_group_get_father_group(a1), 0);
    EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
}

// Memory that runs out part-way, in the engine's copies or in the editor's own
// steps after them: a message says what could not be done, the world and the
// history are as they were (Undo and Redo take back and bring back what they
// did before), no error window, and the dialog stays open for fewer copies.
TEST_F(DuplicateTest, MemoryRunningOutPartWayIsToldAndLeavesWorldAndHistoryAsTheyWere) {
    const int32_t a = makeGroup("A", {0, 0, 0});
    const int32_t b = makeGroup("B", {0, 40, 0});
    selectGroup(a);
    // The earlier duplicate leaves a record that Undo and Redo must still handle after each failed
    // attempt.
    duplicate(1, {5, 0, 0});  // something for Undo and Redo to act on
    const int32_t earlier = Globals::CurrSelEntityHandle;
    // Cleared so the later empty check concerns only these attempts.
    LastErrDescription.clear();
    constexpr int kObjects = 11;  // one copy of A or B: the group and two squares of four points
    struct Case {
        const char* name;
        int engineFails;  // the object of the engine's copies that fails; 0: none
        int nodeFails;    // the node of the tree that fails; 0: none
    };
    // Copies go A then B in each round, so B's first copy is objects 12..22 and kObjects + 4 = 15
    // falls inside it. With three rounds of two groups, 3 × 2 × 11 = 66 is the very last object.
    const Case cases[] = {
        {"the engine's first object", 1, 0},
        {"a point of the first copy of B", kObjects + 4, 0},
        {"the last object of the last copy", 3 * 2 * kObjects, 0},
        {"the tree's second node", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection is reset for every case, so each attempt copies A and B.
        Globals::CurrMultiSel->Reset();
        Globals::CurrMultiSel->AddGrpHandles(a);
        Globals::CurrMultiSel->AddGrpHandles(b);
        Globals::CurrSelEntityType = SelMultiple;
        // The root's groups, object room and history top are snapshotted, to be compared once the
        // attempt is taken back.
        const std::vector<int32_t> groups = includedGroups(Globals::RootGrp);
        const int64_t room = OMBREL_ext_get_object_room();
        const ActionUndoRedo* last = Globals::UndoRedoStack->Retrive();
        nodes.clear();
        removedNodes.clear();
        int nodesMade = 0;
        core::windowHooks().addGroupNode = [&](int32_t g, int32_t father) {
            // The counter starts each case at 0 and is bumped before the compare, so a `nodeFails`
            // of 0 never throws.
            if (++nodesMade == c.nodeFails) throw std::bad_alloc();
            nodes.emplace_back(g, father);
        };
        const std::size_t shownBefore = platform_.prompts.shown().size();
        {
            // The shortage covers only the dialog attempt and ends before Undo and Redo run.
            const ObjectCreationFails shortage(c.engineFails);
            platform_.prompts.answerWindow<formDuplicate>([&](formDuplicate& d) {
                // Press then one step makes 3 copies, the number the message names.
                d.updwnCopies->press(platform::UpDown::Up);
                d.updwnCopies->step();
                d.updwnCopies->release();
                // The answer for the memory message shown after OK.
                platform_.prompts.answer(platform::MsgResult::OK);
                d.cmdOK->click();
                // After the failure the dialog stays open, and Cancel is needed to close it.
                EXPECT_TRUE(d.isVisible());  // open for another count
                d.cmdCancel->click();
            });
            geometry::ShowDuplicateDialog(nullptr);
        }
        const auto& shown = platform_.prompts.shown();
        // Only the dialog and the memory message are shown, with no error window.
        ASSERT_EQ(shown.size(), shownBefore + 2);  // the dialog, then the message
        EXPECT_EQ(shown.back().title, "TALVORA");
        EXPECT_EQ(shown.back().text, "There is not enough memory to make 3 copies of 2 groups: no copy was made.");
        EXPECT_EQ(LastErrDescription, "");

        // The root's groups are as before and every object made was released.
        EXPECT_EQ(includedGroups(Globals::RootGrp), groups);
        EXPECT_EQ(OMBREL_ext_get_object_room(), room);
        // Nodes that were shown went again.
        for (const auto& node : nodes) EXPECT_NE(std::ranges::count(removedNodes, node.first), 0);
        EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
        ASSERT_EQ(Globals::CurrMultiSel->NumOfGrps(), 2);
        EXPECT_EQ(Globals::CurrMultiSel->GetGrp(1), a);
        EXPECT_EQ(Globals::CurrMultiSel->GetGrp(2), b);
        // The history top is the same record as before the attempt.
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), last);
        // The earlier copy can still be undone and redone, and the history top stays that record.
        undo::UndoCommand();
        EXPECT_EQ(OMBREL_group_get_father_group(earlier), 0);
        undo::RedoCommand();
        EXPECT_EQ(OMBREL_group_get_father_group(earlier), Globals::RootGrp);
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), last);
    }
    // The per-case hook captured `c` and `nodesMade` by reference, so it is replaced with one that
    // captures only the fixture.
    core::windowHooks().addGroupNode = [this](int32_t g, int32_t father) { nodes.emplace_back(g, father); };
}

TEST_F(DuplicateTest, WithoutAGroupNothingIsCopiedAndNothingChanges) {
    const int32_t camera = OMBREL_camera_create("cam");
    Globals::CurrMultiSel->Reset();
    Globals::CurrMultiSel->AddCamHandles(camera);
    Globals::CurrSelEntityType = SelMultiple;
    // Only a camera is selected, so there is nothing to duplicate.
    const int32_t groups = static_cast<int32_t>(includedGroups(Globals::RootGrp).size());
    // Even with three copies asked for, no group, node or record appears and the selection is
    // kept.
    duplicate(3, {1, 1, 1});
    EXPECT_EQ(static_cast<int32_t>(includedGroups(Globals::RootGrp).size()), groups);
    EXPECT_EQ(Globals::CurrSelEntityType, SelMultiple);
    EXPECT_EQ(Globals::CurrMultiSel->NumOfCams(), 1);
    EXPECT_EQ(Globals::UndoRedoStack->Retrive(), nullptr);
    EXPECT_TRUE(nodes.empty());
}

TEST_F(DuplicateTest, CancelChangesNothing) {
    const int32_t a = makeGroup("A", {0, 0, 0});
    selectGroup(a);
    // Cancel is the only action taken.
    platform_.prompts.answerWindow<formDuplicate>([](formDuplicate& d) { d.cmdCancel->click(); });
    geometry::ShowDuplicateDialog(nullptr);
    EXPECT_EQ(includedGroups(Globals::RootGrp), std::vector<int32_t>{a});
    EXPECT_EQ(Globals::UndoRedoStack->Retrive(), nullptr);
}

// Typed key by key over the whole text ('\b' is Backspace), then left: what is
// no offset brings the one in force back.
TEST_F(DuplicateTest, TheFieldsKeepTheLastOffsetTyped) {
    // Built directly, without `ShowDuplicateDialog`, to check its starting title and copy count.
    formDuplicate d;
    EXPECT_EQ(d.windowTitle(), "Duplicate.");
    EXPECT_EQ(d.lblCopies->text(), "1");
    QLineEdit* x = d.txtOffset[0];
    struct Case {
        const char* keys;
        const char* typed;
        const char* shown;
    };
    // Keys that cannot form a number, such as "abc" and "inf", are refused and the text stays.
    // Text that is typed but is not an offset in force ("." or "1e999" or "1e13") goes back to the
    // last one in force, 12.5, when the field is left.
    const Case cases[] = {{"\b", "", "0"},          {"-", "-", "0"},         {"12.5", "12.5", "12.5"},
                          {"abc", "12.5", "12.5"},   {".", ".", "12.5"},      {"1e999", "1e999", "12.5"},
                          {"1e13", "1e13", "12.5"},  {"inf", "12.5", "12.5"}, {"-25", "-25", "-25"},
                          {"12.5", "12.5", "12.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Selecting everything makes the typed keys replace the whole text.
        x->selectAll();
        for (const char* k = c.keys; *k; ++k) {
            const bool back = *k == '\b';
            const QString text = back ? QString() : QString(QLatin1Char(*k));
            // Each character is sent as a key whose text is that character; Backspace is sent with
            // no text.
            QKeyEvent key(QEvent::KeyPress, back ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier, text);
            QApplication::sendEvent(x, &key);
        }
        EXPECT_EQ(x->text(), c.typed);
        // Leaving the field is what settles the shown text and the `Tag`.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(x, &out);
        EXPECT_EQ(x->text(), c.shown);
        // The up-down's `Tag` holds the offset in force as text.
        EXPECT_EQ(d.updwnOffset[0]->Tag, c.shown);
    }
    // Each click steps the offset by 1: 12.5 up to 13.5 and back.
    d.updwnOffset[0]->clickUp();
    EXPECT_EQ(x->text(), "13.5");
    d.updwnOffset[0]->clickDown();
    EXPECT_EQ(x->text(), "12.5");

    // The copy count is never typed: held at either end it stops there.
    d.updwnCopies->press(platform::UpDown::Up);
    // 120 steps up stop at 99, and 120 steps down stop at 1.
    for (int i = 0; i < 120; ++i) d.updwnCopies->step();
    d.updwnCopies->release();
    EXPECT_EQ(d.lblCopies->text(), "99");
    d.updwnCopies->press(platform::UpDown::Down);
    for (int i = 0; i < 120; ++i) d.updwnCopies->step();
    d.updwnCopies->release();
    EXPECT_EQ(d.lblCopies->text(), "1");
}

TEST_F(DuplicateTest, ALargeSubtreeIsCopiedWhole) {
    const int32_t top = makeGroup("big", {0, 0, 0});
    int32_t father = top;
    // Four nested levels of 2500 unit squares each, every level inside the last.
    for (int level = 0; level < 4; ++level) {
        const int32_t g = OMBREL_group_create(("level" + std::to_string(level)).c_str());
        OMBREL_group_set_father_group(g, father);
        for (int i = 0; i < 2500; ++i) square(g, {double(i), double(level), 0}, 1);
        father = g;
    }
    selectGroup(top);
    duplicate(1, {0, 0, 0});
    const int32_t copy = Globals::CurrSelEntityHandle;
    // 10002 is the two polygons of `big` itself plus 4 × 2500 from the levels.
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(copy), 10002);
    // All four nested levels are listed below the copy.
    EXPECT_EQ(includedGroups(copy).size(), 4u);
}

}  // namespace
