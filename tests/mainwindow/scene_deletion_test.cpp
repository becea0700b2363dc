// Deleting from the window: the Delete key by selection and workspace mode, the
// trees' Delete items, Undo bringing back exactly what went, and merges while a
// deletion can still be undone.
#include "scene_world.h"

#include "platform/key_state.h"
#include "platform/virtual_keys.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>

#include <functional>

namespace {

// Switches to the workspace's second tab, then picks "Edit Geometry" and the given part, which is
// the mode the point and polygon cases below set before Delete is pressed.
void editGeometry(Form1& f, const char* part) {
    f.tabWorkspace->setCurrentIndex(1);
    f.cmbObj->setCurrentText("Edit Geometry");
    f.cmbObjEditGeom->setCurrentText(part);
}

// Adds two helpers on top of the scene world: one that drives the Delete key as the window
// receives it, and one that seeds the history with a harmless record.
class SceneDeletionTest : public SceneWorldTest {
protected:
    // Delete is noted as down only after the key state is cleared, so no key left down by an
    // earlier step is seen with it. Form_KeyDown then runs with both arguments zero and
    // PicBoxHasFocus set, as if the picture box had focus.
    void pressDelete() {
        form().PicBoxHasFocus = true;
        platform::clearKeyState();
        platform::noteKeyDown(platform::vk::Delete);
        form().Form_KeyDown(0, 0);
    }
    // Pushes a bare ActSelect record. A command that records nothing leaves it as the newest type,
    // while one that records pushes above it, so newestType() tells the two apart.
    static void pushSelectionRecord() {
        auto r = std::make_unique<ActionUndoRedo>();
        r->ActionType = ActSelect;
        Globals::UndoRedoStack->Push(std::move(r));
    }
};

TEST_F(SceneDeletionTest, TheDeleteKeyDeletesBySelectionKindAndWorkspaceMode) {
    // Handles of the five objects each case builds afresh; zero until the loop makes them.
    struct World {
        int32_t box = 0, cam = 0, lamp = 0, track = 0, sky = 0;
    };
    // prepare sets the selection and workspace mode before Delete; check asserts what Delete left
    // behind.
    struct Case {
        const char* name;
        std::function<void(Form1&, const World&)> prepare;
        std::function<void(Form1&, const World&)> check;
    };
    // Counts calls of the replaced cmdEditPtDelete_Click, so the point-editing case can prove
    // Delete went to the point frame exactly once instead of deleting the group.
    int points = 0;
    // The group kept its place under the root, its tree node and the group selection.
    auto groupStays = [](Form1& f, const World& w) {
        EXPECT_EQ(OMBREL_group_get_father_group(w.box), Globals::RootGrp);
        EXPECT_TRUE(f.trwGroupView->Exists(groupKey(w.box)));
        EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    };
    // The group is detached (father 0) and its node gone, an ActDelete record is newest, and the
    // selection is cleared. The object combo is back to its single "New Object" entry and status
    // panel 1 reads "0".
    auto groupGoes = [](Form1& f, const World& w) {
        EXPECT_EQ(OMBREL_group_get_father_group(w.box), 0);
        EXPECT_FALSE(f.trwGroupView->Exists(groupKey(w.box)));
        EXPECT_EQ(newestType(), ActDelete);
        EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
        EXPECT_EQ(f.cmbObj->count(), 1);
        EXPECT_EQ(f.cmbObj->currentText(), "New Object");
        EXPECT_EQ(f.StatusBarPanel(1), "0");
    };
    const Case cases[] = {
        {"group, object mode", [](Form1&, const World& w) { select(SelGroup, w.box); }, groupGoes},
        {"group, new object on the edit page",
         [](Form1& f, const World& w) {
             // The edit page with "New Object" chosen still deletes the whole group, as in object
             // mode.
             select(SelGroup, w.box);
             f.tabWorkspace->setCurrentIndex(1);
             f.cmbObj->setCurrentText("New Object");
         },
         groupGoes},
        {"group, point editing",
         [](Form1& f, const World& w) {
             select(SelGroup, w.box);
             // In point editing, Delete is handed to the point frame; the group itself stays.
             editGeometry(f, "Point");
         },
         [&](Form1& f, const World& w) {
             EXPECT_EQ(points, 1);
             groupStays(f, w);
         }},
        {"group, polygon editing",
         [](Form1& f, const World& w) {
             select(SelGroup, w.box);
             editGeometry(f, "Polygon");
             // The polygon selection is filled from index 1, with NumSelPols as its count, so one
             // selected polygon sits in SelPols[1].
             Globals::NumSelPols = 1;
             Globals::SelPols[1] = OMBREL_group_get_first_polygon(w.box);
         },
         [&](Form1& f, const World& w) {
             // The polygon frame's Delete: the selected polygons go, the group stays.
             EXPECT_EQ(OMBREL_group_get_number_of_polygons(w.box), 0);
             EXPECT_EQ(newestType(), ActDeleteGrpPols);
             groupStays(f, w);
         }},
        {"camera", [](Form1&, const World& w) { select(SelCamera, w.cam); },
         [](Form1& f, const World& w) {
             // A deleted camera keeps existing with its save flag cleared, which lets Undo bring
             // it back; its tree node and the selection go.
             EXPECT_EQ(OMBREL_camera_get_save_flag(w.cam), 0);
             EXPECT_FALSE(f.trwCamTrackBK->Exists(cameraKey(w.cam)));
             EXPECT_EQ(newestType(), ActDelete);
             EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
         }},
        {"light", [](Form1&, const World& w) { select(SelLight, w.lamp); },
         [](Form1& f, const World& w) {
             // A deleted light is unsaved and also disabled, so it no longer acts in the scene
             // while Undo can still restore it.
             EXPECT_EQ(OMBREL_ext_light_get_save_flag(w.lamp), 0);
             EXPECT_EQ(OMBREL_light_is_disabled(w.lamp), 1);
             EXPECT_FALSE(f.trwLight->Exists(lightKey(w.lamp)));
             EXPECT_EQ(newestType(), ActDelete);
         }},
        {"track", [](Form1&, const World& w) { select(SelTrack, w.track); },
         [](Form1& f, const World& w) {
             // The track object stays alive but drops out of the track list that first_track
             // walks.
             EXPECT_TRUE(alive(w.track));
             EXPECT_EQ(OMBREL_track_get_first_track(), 0);  // no longer saved
             EXPECT_FALSE(f.trwCamTrackBK->Exists(KeyedTree::NodeKey("Track", w.track)));
             EXPECT_EQ(newestType(), ActDelete);
             EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
         }},
        {"background", [](Form1&, const World& w) { select(SelBackground, w.sky); },
         [](Form1& f, const World& w) {
             // A background is destroyed outright, so the seeded ActSelect stays newest: no record
             // is made for it.
             EXPECT_FALSE(alive(w.sky));
             EXPECT_FALSE(f.trwCamTrackBK->Exists(KeyedTree::NodeKey("Background", w.sky)));
             EXPECT_EQ(newestType(), ActSelect);  // deleted for good, not recorded
         }},
        {"multiple selection", [](Form1&, const World& w) { selectMultiple({w.box}, {w.cam}, {w.lamp}); },
         [](Form1& f, const World& w) {
             // A multiple selection deletes its group and camera in one ActDelete record but
             // leaves its light saved and in the tree.
             EXPECT_EQ(OMBREL_group_get_father_group(w.box), 0);
             EXPECT_EQ(OMBREL_camera_get_save_flag(w.cam), 0);
             // Lights of a multiple selection stay.
             EXPECT_TRUE(f.trwLight->Exists(lightKey(w.lamp)));
             EXPECT_EQ(OMBREL_ext_light_get_save_flag(w.lamp), 1);
             EXPECT_EQ(newestType(), ActDelete);
         }},
        {"nothing", [](Form1&, const World&) { select(SelNone, 0); },
         [](Form1& f, const World& w) {
             // With nothing selected, Delete records nothing and the tree is untouched.
             EXPECT_EQ(newestType(), ActSelect);
             EXPECT_TRUE(f.trwGroupView->Exists(groupKey(w.box)));
         }},
    };
    // The editor starts once; each case opens an empty world and unloads it at the end, so no case
    // sees another's objects.
    Form1& f = StartEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenEmptyWorld();
        // The replacement is set again after each world opens, and points is zeroed with it.
        f.cmdEditPtDelete_Click = [&] { ++points; };
        points = 0;
        World w;
        w.box = group("box");
        w.cam = camera("cam");
        w.lamp = light("lamp");
        // Two points of three coordinates each, (0,0,0) and (10,0,0), hence the count of 2.
        const double points3[6] = {0, 0, 0, 10, 0, 0};
        w.track = OMBREL_track_create("trk", 0, points3, 2);
        w.sky = OMBREL_background_create("sky", 0);
        // The trees are rebuilt after all five objects exist, so each check on a missing node
        // means Delete removed it.
        rebuildTrees();
        c.prepare(f, w);
        pushSelectionRecord();  // so a command that records nothing leaves it the newest
        pressDelete();
        c.check(f, w);
        f.UnloadWorld();
    }
}

// The camera menu's Delete acts on the camera tree's selected node, even while a group is the
// current selection.
TEST_F(SceneDeletionTest, TheCameraMenuDeletesTheRightPressedCameraAndUndoBringsBackExactlyIt) {
    Form1& f = start();
    const int32_t box = group("box");
    const int32_t first = camera("first"), second = camera("second");
    rebuildTrees();
    select(SelGroup, box);
    // A right press on the camera's node selects the node only.
    f.trwCamTrackBK->SetSelectedItem(f.trwCamTrackBK->Item(cameraKey(second)));
    // The group box stays in place while the camera goes; the selection is still cleared and the
    // tree's selection moves up to the "CAMERA" folder.
    f.mnuCamTrkBkMenuDelete_Click();
    EXPECT_EQ(OMBREL_camera_get_save_flag(second), 0);
    // The camera's marker group is disabled along with the cleared save flag.
    EXPECT_EQ(OMBREL_group_is_disable(cameraMarker(second)), 1);
    EXPECT_EQ(OMBREL_camera_get_save_flag(first), 1);
    EXPECT_EQ(OMBREL_group_get_father_group(box), Globals::RootGrp);
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
    EXPECT_EQ(KeyedTree::Key(f.trwCamTrackBK->SelectedItem()), "CAMERA");

    // Undo puts the camera back after the first one, keeping creation order, and selects it rather
    // than the group that was selected before.
    f.mnuUndo_Click();
    EXPECT_EQ(OMBREL_camera_get_save_flag(second), 1);
    EXPECT_EQ(childKeys(*f.trwCamTrackBK, "CAMERA"), (std::vector<std::string>{cameraKey(first), cameraKey(second)}));
    EXPECT_EQ(Globals::CurrSelEntityType, SelCamera);
    EXPECT_EQ(Globals::CurrSelEntityHandle, second);

    // Deleted again and pushed off the history: exactly that camera is destroyed.
    f.mnuRedo_Click();
    // Three fresh records push the redone deletion off the history; dropping that record destroys
    // only the second camera, and the first and its marker live on.
    for (int i = 0; i < 3; ++i) pushSelectionRecord();
    EXPECT_FALSE(alive(second));
    EXPECT_TRUE(alive(first));
    EXPECT_TRUE(alive(cameraMarker(first)));

    // A folder node deletes nothing.
    f.trwCamTrackBK->SetSelectedItem(f.trwCamTrackBK->Item("CAMERA"));
    // Deleting with a folder node selected must add no undoable record and leave the first camera
    // saved.
    const int before = undoable();
    f.mnuCamTrkBkMenuDelete_Click();
    EXPECT_EQ(undoable(), before);
    EXPECT_EQ(OMBREL_camera_get_save_flag(first), 1);
}

// Deleting the selected camera or light takes its panel away with the selection;
// Undo brings both back.
TEST_F(SceneDeletionTest, DeletingTheSelectedCameraOrLightTakesItsPanelAwayAndUndoBringsItBack) {
    // All three ways remove the selected object and hide its panel; the loop then runs Undo and
    // Redo three times to show the panel follows the selection each time.
    Form1& f = start();
    const int32_t cam = camera("cam"), lamp = light("lamp");
    rebuildTrees();
    struct Case {
        const char* name;
        int32_t kind, handle;
        QWidget* panel;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"the camera menu's Delete", SelCamera, cam, f.frmCam, [&] {
             f.trwCamTrackBK->SetSelectedItem(f.trwCamTrackBK->Item(cameraKey(cam)));
             f.mnuCamTrkBkMenuDelete_Click();
         }},
        {"the Delete key on a camera", SelCamera, cam, f.frmCam, [&] { pressDelete(); }},
        {"the light menu's Delete", SelLight, lamp, f.frmLight, [&] { f.mnuLightMenuDelete_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.kind, c.handle);
        // Selecting the object must show its panel first, or hiding it afterwards would prove
        // nothing.
        ASSERT_FALSE(c.panel->isHidden());
        c.remove();
        ASSERT_EQ(Globals::CurrSelEntityType, SelNone);
        EXPECT_TRUE(c.panel->isHidden());
        for (int round = 0; round < 3; ++round) {
            f.mnuUndo_Click();
            ASSERT_EQ(Globals::CurrSelEntityHandle, c.handle);
            EXPECT_FALSE(c.panel->isHidden());
            f.mnuRedo_Click();
            ASSERT_EQ(Globals::CurrSelEntityType, SelNone);
            EXPECT_TRUE(c.panel->isHidden());
        }
        // The final Undo restores the object, so the next case can select the same camera again.
        f.mnuUndo_Click();
    }
}

// A background deleted from the menu is destroyed at once. The tree's selection falls to the
// "BACKGROUND" folder, and the history stays empty, so it cannot be undone.
TEST_F(SceneDeletionTest, ABackgroundIsDeletedAtOnceAndForGood) {
    Form1& f = start();
    const int32_t sky = OMBREL_background_create("sky", 0);
    rebuildTrees();
    f.trwCamTrackBK->SetSelectedItem(f.trwCamTrackBK->Item(KeyedTree::NodeKey("Background", sky)));
    f.mnuCamTrkBkMenuDelete_Click();
    EXPECT_FALSE(alive(sky));
    EXPECT_EQ(KeyedTree::Key(f.trwCamTrackBK->SelectedItem()), "BACKGROUND");
    EXPECT_FALSE(Globals::UndoRedoStack->HoldsAnyRecord());
}

// The group menu's Delete takes a group's whole sub-tree; Undo must restore its position,
// children, hidden state and selection.
TEST_F(SceneDeletionTest, DeleteAndUndoOfAGroupFromTheGroupMenu) {
    Form1& f = start();
    const int32_t father = group("father");
    const int32_t other = group("other");
    const int32_t child = group("child", father);
    const int32_t grandchild = group("grandchild", child);
    rebuildTrees();
    select(SelGroup, child);
    f.mnuGroupMenuHide_Click();
    // The child is selected again after Hide, so Delete acts on it whatever selection Hide left.
    select(SelGroup, child);
    f.mnuGroupMenuDelete_Click();
    EXPECT_FALSE(f.trwGroupView->Exists(groupKey(grandchild)));
    EXPECT_EQ(f.StatusBarPanel(1), "2");
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);

    f.mnuUndo_Click();
    // Back at the end of its father's children, with its sub-tree, hidden as the
    // deletion found it: the Hide before it is still in the history.
    EXPECT_EQ(parentKey(*f.trwGroupView, groupKey(child)), groupKey(father));
    EXPECT_EQ(parentKey(*f.trwGroupView, groupKey(grandchild)), groupKey(child));
    EXPECT_EQ(image(*f.trwGroupView, groupKey(child)), "Group Invisible");
    EXPECT_TRUE(disabled(child));
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(Globals::CurrSelEntityHandle, child);
    EXPECT_TRUE(alive(other));
}

// Undo of a deletion gives each group back shown or hidden as it was, alone or
// in a multiple selection, and Redo of the deletion then Undo again keeps it so.
TEST_F(SceneDeletionTest, UndoOfADeletionKeepsHiddenGroupsHidden) {
    Form1& f = start();
    const int32_t hidden = group("hidden");
    const int32_t shown = group("shown");
    rebuildTrees();
    select(SelGroup, hidden);
    // The menu actions are triggered as QActions here, the path a real menu click takes.
    f.mnuHideSelected->trigger();
    ASSERT_TRUE(disabled(hidden));
    struct Case {
        const char* name;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"the Group menu's Delete", [&] {
             select(SelGroup, hidden);
             f.mnuGrpDelete->trigger();
         }},
        {"Delete of a multiple selection", [&] {
             selectMultiple({hidden, shown});
             pressDelete();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.remove();
        ASSERT_FALSE(f.trwGroupView->Exists(groupKey(hidden)));
        // Two passes run Undo, Redo, Undo, so a restored group must come back hidden or shown as
        // before even after its deletion was redone.
        for (int pass = 0; pass < 2; ++pass) {
            f.mnuUndo->trigger();
            EXPECT_TRUE(disabled(hidden));
            EXPECT_EQ(image(*f.trwGroupView, groupKey(hidden)), "Group Invisible");
            EXPECT_FALSE(disabled(shown));
            EXPECT_EQ(image(*f.trwGroupView, groupKey(shown)), "Group");
            if (pass == 0) f.mnuRedo->trigger();
        }
    }
    // None of the deletions or restorations may leave an error description behind.
    EXPECT_EQ(Globals::LastErrDescription, "");
}

// Three siblings a, b, c, at the top of the tree or inside a group: after each
// command, its Undo and its Redo, every node stands where it stood.
TEST_F(SceneDeletionTest, ANodeKeepsItsPlaceAmongItsSiblingsThroughACommandItsUndoAndRedo) {
    using Keys = std::vector<std::string>;
    struct Case {
        const char* name;
        // Runs the command on the siblings and answers the sibling keys it should leave.
        std::function<Keys(Form1&, const std::vector<int32_t>&)> command;
    };
    // Reducing or triangulating b puts a new group in b's place and selects it, so the expected
    // keys take that group from the current selection handle.
    const auto replacingB = [](const std::vector<int32_t>& g) {
        return Keys{groupKey(g[0]), groupKey(Globals::CurrSelEntityHandle), groupKey(g[2])};
    };
    const Case cases[] = {
        {"reduce b",
         [&](Form1& f, const std::vector<int32_t>& g) {
             select(SelGroup, g[1]);
             // The reduce command asks for a value; the answer is queued before the click that
             // asks.
             platform_.prompts.answerInput("0.5");
             f.cmdReducePols_Click();
             return replacingB(g);
         }},
        {"triangulate b",
         [&](Form1& f, const std::vector<int32_t>& g) {
             select(SelGroup, g[1]);
             f.cmdTriangulate_Click();
             return replacingB(g);
         }},
        {"delete b",
         [](Form1& f, const std::vector<int32_t>& g) {
             select(SelGroup, g[1]);
             f.mnuGroupMenuDelete_Click();
             return Keys{groupKey(g[0]), groupKey(g[2])};
         }},
        {"delete a and c together",
         [](Form1& f, const std::vector<int32_t>& g) {
             selectMultiple({g[0], g[2]});
             f.DeleteSelEntity();
             return Keys{groupKey(g[1])};
         }},
    };
    Form1& f = start();
    // Each case runs twice: with the siblings at the top of the tree, then inside a group called
    // "shelf".
    for (const bool nested : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (nested ? ", inside a group" : ", at the top"));
            // Answers No to the save question that opening an empty world over a changed one
            // raises.
            platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
            OpenEmptyWorld();
            const int32_t father = nested ? group("shelf") : Globals::RootGrp;
            const std::vector<int32_t> g = {group("a", father), group("b", father), group("c", father)};
            rebuildTrees();
            // Children of the root show as top-level items, so they are read from the tree's top
            // level instead of under a parent node.
            const auto siblings = [&] {
                if (nested) return childKeys(*f.trwGroupView, groupKey(father));
                Keys keys;
                for (int i = 0; i < f.trwGroupView->topLevelItemCount(); ++i)
                    keys.push_back(KeyedTree::Key(f.trwGroupView->topLevelItem(i)));
                return keys;
            };
            // Each case runs Undo, Redo, Undo, so a node must return to the same place from both
            // directions.
            const Keys before = siblings();
            const Keys after = c.command(f, g);
            EXPECT_EQ(siblings(), after);
            f.mnuUndo_Click();
            EXPECT_EQ(siblings(), before);
            f.mnuRedo_Click();
            EXPECT_EQ(siblings(), after);
            f.mnuUndo_Click();
            EXPECT_EQ(siblings(), before);
        }
    }
}

// A group made after the trees were built and then emptied: it has no node and stands for a stale
// handle.
TEST_F(SceneDeletionTest, StaleOrEmptySelectionsDeleteNothing) {
    Form1& f = start();
    const int32_t box = group("box");
    rebuildTrees();
    const int32_t gone = group("gone");
    OMBREL_group_delete_members(gone);
    // The stale handle is tried under each selection kind; none may push a record.
    for (int32_t kind : {SelGroup, SelCamera, SelLight, SelBackground}) {
        SCOPED_TRACE(kind);
        Globals::CurrSelEntityType = kind;
        Globals::CurrSelEntityHandle = gone;
        f.DeleteSelEntity();
        EXPECT_FALSE(Globals::UndoRedoStack->HoldsAnyRecord());
    }
    // A stale group in a multiple selection is left out of the record.
    Globals::CurrSelEntityType = SelNone;
    selectMultiple({box});
    Globals::CurrMultiSel->AddGrpHandles(gone);
    f.DeleteSelEntity();
    // Undo restores box only: the stale group gets no node and the multiple selection holds one
    // group.
    f.mnuUndo_Click();
    EXPECT_EQ(OMBREL_group_get_father_group(box), Globals::RootGrp);
    EXPECT_FALSE(f.trwGroupView->Exists(groupKey(gone)));
    EXPECT_EQ(Globals::CurrMultiSel->NumOfGrps(), 1);
}

// A light deleted before another world is merged stays deleted after the merge, and two Undos
// bring it back.
TEST_F(SceneDeletionTest, ALightDeletedBeforeAMergeStaysDeletedAndUndoBringsItBack) {
    const std::string other = SaveSmallWorldFile("other.wld");
    Form1& f = start();
    const int32_t lamp = light("lamp");
    const int32_t keep = light("keep");
    rebuildTrees();
    select(SelLight, lamp);
    f.mnuLightMenuDelete_Click();
    // The merge must succeed, answering nonzero, or the Undo steps below would undo something
    // else.
    ASSERT_NE(AddWorldFromMenu(other), 0);
    EXPECT_FALSE(f.trwLight->Exists(lightKey(lamp)));
    EXPECT_TRUE(f.trwLight->Exists(lightKey(keep)));
    EXPECT_EQ(OMBREL_ext_light_get_save_flag(lamp), 0);

    f.mnuUndo_Click();  // the merge
    f.mnuUndo_Click();  // the deletion
    EXPECT_TRUE(f.trwLight->Exists(lightKey(lamp)));
    EXPECT_EQ(OMBREL_ext_light_get_save_flag(lamp), 1);
    EXPECT_EQ(OMBREL_light_is_disabled(lamp), 0);
    // The restored light has a marker again, and that marker is not disabled.
    ASSERT_NE(lightMarker(lamp), 0);
    EXPECT_FALSE(disabled(lightMarker(lamp)));
    EXPECT_EQ(Globals::CurrSelEntityHandle, lamp);
}

}  // namespace
