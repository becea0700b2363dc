// Undo and Redo give back exactly what each gesture did, read in the saved file:
// after Undo the save equals the one made before the gesture, after Redo the one
// made after it, and a gesture that changed nothing leaves no record.
#include "cam_track_world.h"
#include "saved_world.h"

#include "platform/key_state.h"
#include "platform/virtual_keys.h"
#include "transform/TransformGizmo.h"
#include "transform/frmTransformParameters.h"
#include "undo/ActionUndoRedo.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolBar>

#include <functional>
#include <string>

namespace {

constexpr int kTop = 0;

class ExactUndoTest : public CamTrackWorldTest {
protected:
    // Each save in a file of its own, so that none asks to replace another.
    std::string save(const std::string& name) {
        return SavedWorldText(form(), platform_, tempPath(name + std::to_string(++saves_) + ".wld"));
    }
    int saves_ = 0;

    // The selected group's geometry edited in the part ("Point" or "Polygon").
    void editGeometry(int32_t group, const char* part) {
        Form1& f = form();
        f.trwGroupView_NodeClick(f.trwGroupView->Item(groupKey(group)));
        ASSERT_EQ(Globals::CurrSelEntityHandle, group);
        f.tabWorkspace->setCurrentIndex(1);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText(part);
    }

    // The tool's handle in the Top view dragged along x by the pixels, as the
    // mouse does; false when the view shows no handle to drag.
    bool dragHandle(int32_t tool, double pixels) {
        Form1& f = form();
        f.SetToolMode(tool);
        UpdateCameras();
        const TransformGizmo& gizmo = *f.ViewGizmos[kTop];
        if (!gizmo.IsShown()) {
            f.SetToolMode(ToolSelect);
            return false;
        }
        DragHandleAlongX(kTop, pixels, 8);
        f.SetToolMode(ToolSelect);
        return true;
    }

    // The numeric dialog's World Scale, the three factors typed and applied.
    void worldScale(const char* factor) {
        Globals::CurrToolMode = ToolScale;
        platform_.prompts.answerWindow<frmTransformParameters>([factor](frmTransformParameters& d) {
            d.txtWScale[0]->setText(factor);
            d.txtWScale[1]->setText(factor);
            enter(d.txtWScale[2], factor);
        });
        transform::OpenTransformDialog(&form(), frmTransformParameters::ScaleTransform);
        Globals::CurrToolMode = ToolSelect;
    }

    // Undo gives the save before, Redo the save after, round after round.
    void expectUndoRedo(const std::string& before, const std::string& after, int rounds) {
        Form1& f = form();
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            f.mnuUndo_Click();
            EXPECT_EQ(LastErrDescription, "");
            EXPECT_EQ(save("undone"), before);
            f.mnuRedo_Click();
            EXPECT_EQ(LastErrDescription, "");
            EXPECT_EQ(save("redone"), after);
        }
    }
};

}  // namespace

// A father's geometry editing reaches its sub-groups' polygons: deleting them,
// cutting one, detaching them or deleting their points and undoing puts each
// back into its own group at its place, so the crates move with their faces again.
TEST_F(ExactUndoTest, PolygonsOfSubGroupsComeBackIntoTheirGroupsAtTheirPlaces) {
    Form1& f = start();
    struct Gesture {
        const char* name;
        const char* part;
        std::function<void()> run;
        std::function<void()> prepare = nullptr;  // before the save the Undo gives back
    };
    auto cutFirstCrateFace = [&] {
        ClickView(kTop, PixelOf(kTop, -80, -20));
        ASSERT_EQ(Globals::NumSelPols, 1);
        QAction* cut = f.tlbrCut->actions().value(0);
        ASSERT_NE(cut, nullptr);
        if (!cut->isChecked()) cut->trigger();
        const auto from = PixelOf(kTop, -110, -15), to = PixelOf(kTop, -55, -15);
        f.picWindow_MouseDown(kTop, 1, 0, static_cast<float>(from[0]), static_cast<float>(from[1]));
        for (int step = 1; step <= 3; ++step)
            f.picWindow_MouseMove(kTop, 1, 0, static_cast<float>(from[0] + (to[0] - from[0]) * step / 3.0),
                                  static_cast<float>(from[1]));
        f.picWindow_MouseUp(kTop, 1, 0, static_cast<float>(to[0]), static_cast<float>(to[1]));
        f.SetCutButtonValue(0);
    };
    const Gesture gestures[] = {
        {"Delete of every polygon", "Polygon",
         [&] {
             f.mnuSelectAll_Click();
             ASSERT_EQ(Globals::NumSelPols, 5);
             f.cmdDeletePol->click();
         }},
        {"Cut across a crate's face", "Polygon", cutFirstCrateFace},
        {"Detach of every polygon", "Polygon",
         [&] {
             f.mnuSelectAll_Click();
             ASSERT_EQ(Globals::NumSelPols, 5);
             platform_.prompts.answerInput("loose");
             f.cmdDetachPols->click();
         }},
        {"Delete of every point", "Point",
         [&] {
             f.mnuSelectAll_Click();
             ASSERT_GT(Globals::NumSelPts, 0);
             f.DeleteSelEntity();
         }},
        {"Delete of every point after a numeric scaling", "Point",
         [&] {
             ASSERT_GT(Globals::NumSelPts, 0);
             f.DeleteSelEntity();
         },
         [&] {
             f.mnuSelectAll_Click();
             worldScale("2");
         }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        if (f.WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
        OpenEmptyWorld();
        // "boxes" holds a face of its own after two crates of two faces each.
        const int32_t boxes = MakeGroup("boxes", Globals::RootGrp);
        const int32_t crate1 = MakeGroup("crate1", boxes), crate2 = MakeGroup("crate2", boxes);
        MakePolygon(crate1, {{-100, -40}, {-100, 0}, {-60, 0}, {-60, -40}});
        MakePolygon(crate1, {{-50, -40}, {-50, 0}, {-10, 0}, {-10, -40}});
        MakePolygon(crate2, {{10, -40}, {10, 0}, {50, 0}, {50, -40}});
        MakePolygon(crate2, {{60, -40}, {60, 0}, {100, 0}, {100, -40}});
        MakePolygon(boxes, {{-20, 20}, {-20, 60}, {20, 60}, {20, 20}});
        const std::vector<int32_t> own1 = PolygonsOf(crate1), own2 = PolygonsOf(crate2);
        rebuildTrees();
        UpdateCameras();
        editGeometry(boxes, g.part);
        if (g.prepare) g.prepare();
        const std::string before = save("before");

        g.run();
        EXPECT_EQ(LastErrDescription, "");
        const std::string after = save("after");
        ASSERT_NE(after, before) << "the gesture changed the world";

        f.mnuUndo_Click();
        EXPECT_EQ(LastErrDescription, "");
        EXPECT_EQ(PolygonsOf(crate1), own1);
        EXPECT_EQ(PolygonsOf(crate2), own2);
        EXPECT_EQ(save("undone"), before);
        f.mnuRedo_Click();
        EXPECT_EQ(save("redone"), after);
        f.mnuUndo_Click();
        EXPECT_EQ(save("undone again"), before);

        // The crate takes its faces along.
        f.tabWorkspace->setCurrentIndex(0);
        f.trwGroupView_NodeClick(f.trwGroupView->Item(groupKey(crate1)));
        ASSERT_EQ(Globals::CurrSelEntityHandle, crate1);
        const int32_t face = own1.front();
        double was[3] = {0, 0, 0}, is[3] = {0, 0, 0};
        OMBREL_point_get_xyz(OMBREL_polygon_get_first_point(face), was);
        ASSERT_TRUE(dragHandle(ToolMove, 60));
        OMBREL_point_get_xyz(OMBREL_polygon_get_first_point(face), is);
        EXPECT_NE(is[0], was[0]);
    }
}

// Scaling an empty group with a camera or a light about their common centre,
// by the handle or by the dialog's World Scale, and undoing it gives back the
// group's pivot exactly, however many times Undo and Redo follow each other.
TEST_F(ExactUndoTest, AScaleOfAnEmptyGroupWithACameraOrALightGivesItsPivotBack) {
    Form1& f = start();
    for (const bool withCamera : {true, false}) {
        for (const bool byHandle : {true, false}) {
            SCOPED_TRACE(std::string(withCamera ? "camera" : "light") + (byHandle ? ", handle" : ", World Scale"));
            if (f.WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
            OpenEmptyWorld();
            const int32_t empty = MakeGroup("left", Globals::RootGrp);
            const double origin[3] = {12.5, -3.25, 4}, pivot[3] = {36.65234375, 8.125, -2.5};
            OMBREL_group_set_location(empty, origin);
            OMBREL_group_set_rotate_reference_point(empty, pivot);
            const int32_t other = withCamera ? cameraAt("Cam01", {-30, 20, 10}, {1, 0, 0}) : light("Lamp01");
            rebuildTrees();
            if (withCamera)
                selectMultiple({empty}, {other});
            else
                selectMultiple({empty}, {}, {other});
            const std::string before = save("before");

            if (byHandle)
                ASSERT_TRUE(dragHandle(ToolScale, 70));
            else
                worldScale("1.7");
            EXPECT_EQ(LastErrDescription, "");
            const std::string after = save("after");
            ASSERT_NE(after, before);
            expectUndoRedo(before, after, 4);
        }
    }
}

// The handle's Move, Rotate and Scale on every page of the workspace panel,
// with each kind of entity selected: a drag that changes the world is undone to
// the save before it and redone to the save after it; one that changes nothing
// (a track is moved, turned and scaled only on the track page) records nothing.
TEST_F(ExactUndoTest, AHandleDragRecordsExactlyWhatItChanged) {
    Form1& f = start();
    const int32_t trk = track("Track01", {100, 0, 0, 0, 100, 0, -100, 0, 0, 0, -100, 0});
    const int32_t cam = cameraAt("Cam01", {-30, 20, 10}, {1, 0, 0});
    const int32_t lamp = light("Lamp01");
    const int32_t crates = group("crates");
    const int32_t empty = MakeGroup("left", Globals::RootGrp);
    const double origin[3] = {12.5, -3.25, 4}, pivot[3] = {36.65234375, 8.125, -2.5};
    OMBREL_group_set_location(empty, origin);
    OMBREL_group_set_rotate_reference_point(empty, pivot);
    rebuildTrees();
    struct Selected {
        const char* name;
        int32_t kind, handle;
    };
    const Selected selections[] = {
        {"track", SelTrack, trk}, {"camera", SelCamera, cam}, {"light", SelLight, lamp},
        {"group", SelGroup, crates}, {"empty group", SelGroup, empty},
    };
    int trackChanges = 0, trackStill = 0;
    for (const Selected& s : selections) {
        for (int page = 0; page < f.tabWorkspace->count(); ++page) {
            for (const int32_t tool : {ToolMove, ToolRotate, ToolScale}) {
                SCOPED_TRACE(std::string(s.name) + ", page " + std::to_string(page) + ", tool " + std::to_string(tool));
                select(s.kind, s.handle);
                f.tabWorkspace->setCurrentIndex(page);
                ActionUndoRedo* top = Globals::UndoRedoStack->Retrive();
                // Drawn first: a drawing binds the lights to the polygons they reach, which the file keeps.
                UpdateCameras();
                const std::string before = save("before");
                ASSERT_TRUE(dragHandle(tool, 50)) << "the handle shows";
                EXPECT_EQ(LastErrDescription, "");
                const std::string after = save("after");
                if (after == before) {
                    EXPECT_EQ(Globals::UndoRedoStack->Retrive(), top) << "a drag that changed nothing was recorded";
                    if (s.kind == SelTrack) ++trackStill;
                    continue;
                }
                ASSERT_NE(Globals::UndoRedoStack->Retrive(), top);
                if (s.kind == SelTrack) ++trackChanges;
                expectUndoRedo(before, after, 2);
                f.mnuUndo_Click();  // the next case starts from the same world
                EXPECT_EQ(save("undone"), before);
            }
        }
    }
    // The track page moves, turns and scales the track; the other pages leave it.
    EXPECT_EQ(trackChanges, 3);
    EXPECT_EQ(trackStill, 3 * (f.tabWorkspace->count() - 1));
}

// A group turned off the world's axes, holding a turned child, scaled by the
// handle along one axis, alone or selected with its child and a camera (the
// child scaled with its father and again on its own, which no scaling back
// undoes): Undo gives back the very pivots and points of both, Redo the ones
// the drag left.
TEST_F(ExactUndoTest, AHandleScalingOfATurnedGroupWithAChildComesBackExactly) {
    Form1& f = start();
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "group" : "group, child and camera");
        if (f.WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
        OpenEmptyWorld();
        const int32_t outer = group("outer");
        const int32_t inner = group("inner", outer);
        OMBREL_group_rotate(inner, 25, 0, 1);
        OMBREL_group_rotate(outer, 53, 0, 2);
        OMBREL_group_rotate(outer, 61, 0, 0);
        const int32_t cam = alone ? 0 : cameraAt("Cam01", {-30, 20, 10}, {1, 0, 0});
        rebuildTrees();
        if (alone)
            select(SelGroup, outer);
        else
            selectMultiple({outer, inner}, {cam});
        UpdateCameras();
        const std::string before = save("before");

        ASSERT_TRUE(dragHandle(ToolScale, 70));
        EXPECT_EQ(LastErrDescription, "");
        const std::string after = save("after");
        ASSERT_NE(after, before);
        expectUndoRedo(before, after, 3);
    }
}
