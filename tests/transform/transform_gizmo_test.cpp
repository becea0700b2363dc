/*
 * Tests for the transform gizmo on four kinds of selection: a single group, a multiple selection
 * of groups and a camera, points and polygons of a mesh, and track points. Each fixture's SetUp
 * builds the scene and sets the global selection, tool mode and edit page. The tests then drive
 * the gizmo through the fixture's mouse and key helpers, and read the result back through the
 * engine getters and Globals::UndoRedoStack. Many loops reset the stack or end each case with an
 * Undo, so the next case starts from the same scene and records() counts only its own drag.
 */
#include "transform_fixture.h"

#include "undo/DragInProgress.h"
#include "undo/UndoRedoCommands.h"

#include "core/BoundingBox.h"
#include "core/Maths.h"
#include "core/MultipleSelection.h"
#include "core/SelectionCentres.h"
#include "core/WeldedPointsProcedures.h"

namespace {

// One group, "box" at the origin, with its rotate pivot at (1, 1, 0.5). It is the current
// selection, and the selected group's box is initialised from it.
class GizmoGroup : public TransformFixture {
protected:
    void SetUp() override {
        // The base SetUp runs first, so the scene the group is made in already exists.
        TransformFixture::SetUp();
        group = makeGroup("box", {0, 0, 0});
        const double pivot[3] = {1, 1, 0.5};
        OMBREL_group_set_rotate_reference_point(group, pivot);
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = group;
        Globals::SelGrpBndBox->Initialize(group);
    }
    // Handle of the selected group, set in SetUp.
    int32_t group = 0;
};

// Every axis with every tool: the drag changes the group along that axis only,
// leaves one record, and Undo and Redo give back the start and the end exactly.
TEST_F(GizmoGroup, DragAlongEachAxisWithEachToolIsOneRecordThatUndoAndRedoReplay) {
    // Nine cases, tool outer and axis inner. The stack is reset in each case, so records() sees
    // only that case's drag.
    for (int tool : {ToolMove, ToolRotate, ToolScale}) {
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE("tool " + std::to_string(tool) + " axis " + std::to_string(axis));
            Globals::UndoRedoStack->Reset();
            Globals::CurrToolMode = tool;
            const Point3d loc0 = location(group);
            double dims0[3];
            OMBREL_group_get_dimensions(group, dims0);
            const auto before = pointsOfGroup(group);

            dragHandle(axis, 40);
            const auto after = pointsOfGroup(group);
            EXPECT_EQ(records(), 1);
            // worldPerPixel() turns the 40-pixel drag into a world distance. A move must shift the
            // location by 40 * px along the axis, within 3 px, and by nothing on the other axes.
            const double px = worldPerPixel();
            if (tool == ToolMove) {
                const Point3d loc = location(group);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(loc[k] - loc0[k], k == axis ? 40 * px : 0.0, k == axis ? 3 * px : 1e-12);
            } else if (tool == ToolScale) {
                double dims[3];
                OMBREL_group_get_dimensions(group, dims);
                for (int k = 0; k < 3; ++k) {
                    // A zero extent is skipped, since the ratio would divide by zero. 40 pixels
                    // give a ratio of 1.04 on the dragged axis, that is 0.001 a pixel, within
                    // 0.004. The other axes must keep a ratio of 1.
                    if (dims0[k] > 0) {
                        EXPECT_NEAR(dims[k] / dims0[k], k == axis ? 1.04 : 1.0, k == axis ? 0.004 : 1e-9);
                    }
                }
            } else {
                // 0.6 degrees a pixel about the pivot: the coordinate along the axis stays.
                for (std::size_t i = 0; i < after.size(); i += 3)
                    EXPECT_NEAR(after[i + static_cast<std::size_t>(axis)], before[i + static_cast<std::size_t>(axis)], 1e-9);
                // The summed change of the first point's three coordinates must pass 1e-3, so a
                // turn that leaves the points where they were fails.
                EXPECT_GT(std::fabs(after[0] - before[0]) + std::fabs(after[1] - before[1]) + std::fabs(after[2] - before[2]), 1e-3);
                // The top record must hold exactly one rotation, indexed from 1. Its angle is 24
                // degrees within 2, which is 40 pixels × 0.6.
                ASSERT_NE(Globals::UndoRedoStack->Retrive(), nullptr);
                ASSERT_TRUE(Globals::UndoRedoStack->Retrive()->Rotate);
                EXPECT_EQ(Globals::UndoRedoStack->Retrive()->Rotate->NumOfRotations(), 1);
                EXPECT_NEAR(Globals::UndoRedoStack->Retrive()->Rotate->Rotation(1).Angle, 24, 2);
            }
            // Undo must restore the start and Redo the end, each compared within expectNear's
            // tolerance.
            undo::UndoCommand();
            expectNear(pointsOfGroup(group), before);
            undo::RedoCommand();
            expectNear(pointsOfGroup(group), after);
            undo::UndoCommand();  // the next case starts where this one did
        }
    }
}

// Hovering a point 0.7 of the way along each line sets TransformationPossible to that axis's
// index, and a point away from the lines gives 4. With the Scale tool and Shift held, hovering the
// Y line gives 3 instead.
TEST_F(GizmoGroup, HoverTellsTheLineUnderTheMouseAndShiftScalesUniformly) {
    drawHandle();
    for (int axis = 0; axis < 3; ++axis) {
        moveMouse(0, onAxis(axis, 0.7));
        EXPECT_EQ(gizmo->TransformationPossible, axis);
    }
    moveMouse(0, {5, 5});
    EXPECT_EQ(gizmo->TransformationPossible, 4);

    Globals::CurrToolMode = ToolScale;
    platform::setKeyHeld(platform::vk::Shift, true);
    moveMouse(0, onAxis(1, 0.7));
    EXPECT_EQ(gizmo->TransformationPossible, 3);
    // Only the x extent is kept, read through a lambda so the value can be const.
    const double dims0 = [&] { double d[3]; OMBREL_group_get_dimensions(group, d); return d[0]; }();
    pressOn(1);
    dragAlong(1, 30);
    release();
    // Shift is released only after release(), so it is held for the whole drag.
    platform::setKeyHeld(platform::vk::Shift, false);
    double dims[3];
    OMBREL_group_get_dimensions(group, dims);
    // The drag was along Y, so a changed x extent shows that more than the dragged axis scaled.
    EXPECT_NE(dims[0], dims0);  // all three axes scale
    EXPECT_EQ(records(), 1);
}

// A redraw while hovering must leave the view's buffer byte for byte as it was. It must show the
// transient layer once and repaint no camera views.
TEST_F(GizmoGroup, TheHoverDrawsOnlyTheHandleOnTheViewsLayer) {
    drawHandle();
    const std::vector<uint8_t> rendered = buffer_;
    moveMouse(0, onAxis(0, 0.5));
    // The call log is cleared after the hover, so only the Draw call below is counted.
    window.calls.clear();
    gizmo->Draw(group, camera_, true);
    EXPECT_EQ(buffer_, rendered);  // the view's buffer is not touched
    EXPECT_EQ(window.count("TransientShown"), 1);
    EXPECT_EQ(window.count("UpdateCameras") + window.count("UpdateCamerasSingle"), 0);
    // The line in hand is yellow on the layer.
    const PixelPt mid = onAxis(0, 0.5);
    // A 3 × 3 neighbourhood around the line's midpoint is searched, so a line drawn one pixel off
    // still counts.
    bool yellow = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            yellow |= platform::GetPixel(layer_.dc(), mid[0] + dx, mid[1] + dy) == platform::rgb(255, 255, 0);
    EXPECT_TRUE(yellow);
}

// Without Ctrl, each of the 8 steps repaints one view and the release repaints all views once.
// With Ctrl, each step repaints all views and the release adds no repaint, so the full-repaint
// count is 8 rather than 9.
TEST_F(GizmoGroup, CtrlRepaintsAllViewsEachStepAndSkipsTheFinalRepaint) {
    struct Case {
        bool ctrl;
        int singles, alls;
    };
    for (Case c : {Case{false, 8, 1}, Case{true, 0, 8}}) {
        SCOPED_TRACE(c.ctrl);
        pressOn(0);
        // Ctrl is set after the press, and the log is cleared after it too, so only the steps and
        // the release are counted.
        platform::setKeyHeld(platform::vk::Control, c.ctrl);
        window.calls.clear();
        dragAlong(0, 40);  // 8 steps after the starting move
        release();
        platform::setKeyHeld(platform::vk::Control, false);
        EXPECT_EQ(window.count("UpdateCamerasSingle"), c.singles);
        EXPECT_EQ(window.count("UpdateCameras"), c.alls);
    }
}

TEST_F(GizmoGroup, UndoAndRedoWaitForTheReleaseAndTheReleaseCompletesOnlyItsOwnRecord) {
    // A finished Z drag leaves a record before the X drag starts, so an Undo during the X drag
    // would have something to take back.
    dragHandle(2, 20);  // an earlier record to undo
    const Point3d afterFirst = location(group);
    pressOn(0);
    dragAlong(0, 30);
    EXPECT_TRUE(undo::IsTransformDragInProgress());
    undo::UndoCommand();
    // The location differs from afterFirst's x, so the Undo issued mid-drag changed nothing.
    EXPECT_NE(location(group)[0], afterFirst[0]);  // nothing was undone mid-drag
    release();
    EXPECT_FALSE(undo::IsTransformDragInProgress());
    const Point3d end = location(group);
    // After the release, Undo takes back only the X drag, returning to afterFirst. Redo goes back
    // to the released end.
    undo::UndoCommand();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(location(group)[k], afterFirst[k], 1e-12);
    undo::RedoCommand();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(location(group)[k], end[k], 1e-12);

    // The history is emptied during a drag: the release leaves it alone.
    pressOn(1);
    dragAlong(1, 10);
    // The stack is emptied mid-drag. The release must not push its record onto the emptied
    // history.
    Globals::UndoRedoStack->Reset();
    release();
    EXPECT_EQ(Globals::UndoRedoStack->Retrive(), nullptr);
}

// A press at (3, 3), beside every line, followed by a drag to (40, 40) must push nothing.
TEST_F(GizmoGroup, APressBesideTheLinesOrOnAHandleNotShownRecordsNothing) {
    drawHandle();
    moveMouse(0, {3, 3});
    // LButton is marked held before MouseDown, so the press is seen with the button down.
    platform::setKeyHeld(platform::vk::LButton, true);
    gizmo->MouseDown(1, 3, 3);
    moveMouse(1, {40, 40});
    gizmo->MouseUp(1, 40, 40);
    EXPECT_EQ(records(), 0);

    // The handle went away (nothing selected): the old line is not in hand.
    drawHandle();
    moveMouse(0, onAxis(0, 0.6));
    // The hover puts X in hand. Then the selection is cleared and the handle redrawn, so it is not
    // shown, and a press must still record nothing.
    ASSERT_EQ(gizmo->TransformationPossible, 0);
    Globals::CurrSelEntityType = SelNone;
    drawHandle();
    EXPECT_FALSE(gizmo->IsShown());
    gizmo->MouseDown(1, 0, 0);
    gizmo->MouseUp(1, 0, 0);
    EXPECT_EQ(records(), 0);
}

// A view's handle hears of moves only while its view is active, so its line in
// hand may be stale (X from construction); the press decides by itself.
TEST_F(GizmoGroup, APressTakesTheLineUnderItWhateverTheLastHoverFound) {
    // The gizmo is rebuilt for each tool, so TransformationPossible holds its constructed X with
    // no hover since.
    for (int tool : {ToolMove, ToolRotate, ToolScale}) {
        SCOPED_TRACE(tool);
        Globals::UndoRedoStack->Reset();
        Globals::CurrToolMode = tool;
        gizmo = std::make_unique<TransformGizmo>(0);
        drawHandle();
        ASSERT_EQ(gizmo->TransformationPossible, 0);
        const auto start = pointsOfGroup(group);

        platform::setKeyHeld(platform::vk::LButton, true);
        // pressAt_ is kept equal to the point passed to MouseDown.
        pressAt_ = {5, 5};  // far from every line
        gizmo->MouseDown(1, 5, 5);
        dragAlong(0, 60);
        release();
        // Exact equality: a press far from the lines must not move the group at all, even with X
        // in hand.
        EXPECT_EQ(pointsOfGroup(group), start);
        EXPECT_EQ(records(), 0);

        // The Y line, never hovered: Y is the axis in hand.
        platform::setKeyHeld(platform::vk::LButton, true);
        pressAt_ = onAxis(1, 0.6);
        gizmo->MouseDown(1, static_cast<float>(pressAt_[0]), static_cast<float>(pressAt_[1]));
        dragAlong(1, 30);
        release();
        EXPECT_EQ(records(), 1);
        const auto moved = pointsOfGroup(group);
        bool changed = false;
        for (std::size_t i = 0; i < moved.size(); ++i) {
            // Index i % 3 == 1 is a y coordinate. For Move and Scale, every x and z must stay and
            // some y must change. For Rotate about Y, every y must stay and some x or z must
            // change.
            const bool alongY = i % 3 == 1;
            // A move or a scale along Y changes only y; a turn about Y all but y.
            if (alongY == (tool == ToolRotate)) EXPECT_NEAR(moved[i], start[i], 1e-9) << i;
            else changed |= std::fabs(moved[i] - start[i]) > 1e-6;
        }
        EXPECT_TRUE(changed);
        // Undo returns the group to start for the next tool.
        undo::UndoCommand();
    }
}

// With the Scale tool and an X press, a step of 1e300 is fed straight to ChangeScale.
TEST_F(GizmoGroup, AStepThatWouldTakeTheGroupOutOfReachIsIgnored) {
    Globals::CurrToolMode = ToolScale;
    const auto start = pointsOfGroup(group);
    pressOn(0);
    double amount = 1e300;
    gizmo->ChangeScale(amount);
    release();
    // Exact equality: the step changed nothing. The Undo after it must leave the points as they
    // are too.
    EXPECT_EQ(pointsOfGroup(group), start);
    undo::UndoCommand();
    EXPECT_EQ(pointsOfGroup(group), start);
}

// Undo takes back exactly the offsets the drag added: coordinates the engine
// can hold exactly through the move (zeros, whole and half units) come back
// bit for bit, and Redo gives the dragged ones again.
TEST_F(GizmoGroup, MovingAndUndoingGivesBackTheExactCoordinates) {
    // The pivot is put at the origin, and the test checks that Undo leaves it there exactly.
    const double origin[3] = {0, 0, 0};
    OMBREL_group_set_rotate_reference_point(group, origin);
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const auto start = pointsOfGroup(group);
        dragHandle(axis, 37);
        const auto moved = pointsOfGroup(group);
        ASSERT_NE(moved, start);
        undo::UndoCommand();
        // EXPECT_EQ, not expectNear: each coordinate must come back bit for bit after a 37-pixel
        // drag.
        EXPECT_EQ(pointsOfGroup(group), start);
        Point3d pivot;
        OMBREL_group_get_rotate_reference_point(group, pivot.data());
        EXPECT_EQ(pivot, (Point3d{0, 0, 0}));
        undo::RedoCommand();
        EXPECT_EQ(pointsOfGroup(group), moved);
        undo::UndoCommand();
    }
}

// A scale step of -1e6 on X must still leave a positive x extent, and Undo then Redo must give the
// shrunk points again.
TEST_F(GizmoGroup, AScaleStepNeverFlattensTheGroup) {
    Globals::CurrToolMode = ToolScale;
    pressOn(0);
    double amount = -1e6;  // a step far beyond the line's start
    gizmo->ChangeScale(amount);
    release();
    double dims[3];
    OMBREL_group_get_dimensions(group, dims);
    EXPECT_GT(dims[0], 0);
    const auto shrunk = pointsOfGroup(group);
    undo::UndoCommand();
    undo::RedoCommand();
    expectNear(pointsOfGroup(group), shrunk);
}

// ---- multiple selection

class GizmoMultiple : public TransformFixture {
protected:
    // Two groups and a camera at (2, -8, 3) are added to the scene and to the multiple selection.
    // The average centre is computed only after all three are in it.
    void SetUp() override {
        TransformFixture::SetUp();
        g1 = makeGroup("a", {-4, 0, 0});
        g2 = makeGroup("b", {6, 3, 1});
        cam = OMBREL_camera_create("cam");
        double at[3] = {2, -8, 3};
        OMBREL_camera_set_location1(cam, at);
        Globals::SceneCameras->Add(cam);
        Globals::CurrMultiSel->AddGrpHandles(g1);
        Globals::CurrMultiSel->AddGrpHandles(g2);
        Globals::CurrMultiSel->AddCamHandles(cam);
        Globals::CurrSelEntityType = SelMultiple;
        Globals::ComputeSelObjsAvgCenter();
    }
    // Both groups' points, then the camera location, in one vector, so one comparison covers every
    // selected object.
    std::vector<double> state() const {
        auto v = pointsOfGroup(g1);
        auto w = pointsOfGroup(g2);
        v.insert(v.end(), w.begin(), w.end());
        double c[3];
        OMBREL_camera_get_location1(cam, c);
        v.insert(v.end(), c, c + 3);
        return v;
    }
    // Handles set in SetUp.
    int32_t g1 = 0, g2 = 0, cam = 0;
};

// Each tool drags the Z handle 60 pixels. Undo and Redo must restore the whole state within 1e-9.
TEST_F(GizmoMultiple, RotationAndScalingKeepThePressCentreForTheWholeDrag) {
    for (int tool : {ToolRotate, ToolScale, ToolMove}) {
        SCOPED_TRACE(tool);
        Globals::CurrToolMode = tool;
        const auto before = state();
        const Point3d centre = Globals::SelObjsAvgCenter;
        Point3d camAt;
        OMBREL_camera_get_location1(cam, camAt.data());
        // r0 is the camera's distance from the centre taken before the drag. A rotation about that
        // centre keeps it within 1e-9.
        const double r0 = Maths::Distance(camAt, centre);
        dragHandle(2, 60);
        const auto after = state();
        if (tool == ToolRotate) {
            // The camera swung about the press centre, step after step.
            OMBREL_camera_get_location1(cam, camAt.data());
            EXPECT_NEAR(Maths::Distance(camAt, centre), r0, 1e-9);
        }
        undo::UndoCommand();
        expectNear(state(), before, 1e-9);
        undo::RedoCommand();
        expectNear(state(), after, 1e-9);
        undo::UndoCommand();
        // The centre is recomputed after the Undo, so the next tool starts from the restored
        // scene's centre.
        Globals::ComputeSelObjsAvgCenter();
    }
}

TEST_F(GizmoMultiple, MovingAndUndoingGivesBackTheExactCoordinates) {
    // The camera is moved to the origin and the centre recomputed before the start state is read.
    const double origin[3] = {0, 0, 0};
    OMBREL_camera_set_location1(cam, origin);
    Globals::ComputeSelObjsAvgCenter();
    const auto start = state();
    dragHandle(0, 41);
    const auto moved = state();
    ASSERT_NE(moved, start);
    undo::UndoCommand();
    // Exact equality after a 41-pixel X drag and its Undo. Redo must give the dragged state
    // exactly.
    EXPECT_EQ(state(), start);
    undo::RedoCommand();
    EXPECT_EQ(state(), moved);
}

// Each step reads the moved groups once for the common centre and the boxes:
// both are what a fresh read gives, step after step, and a group moved after
// the step is read again.
TEST_F(GizmoMultiple, EachMoveStepsCentreAndBoxesAreTheGroupsAsMoved) {
    Globals::CurrToolMode = ToolMove;
    // For each group, indexed from 1 to NumOfGrps(), the stored box's drawn corners must equal
    // those of a box freshly initialised from the group.
    auto expectBoxesFresh = [&] {
        for (int32_t n = 1; n <= Globals::CurrMultiSel->NumOfGrps(); ++n) {
            BoundingBox box;
            box.Initialize(Globals::CurrMultiSel->GetGrp(n));
            EXPECT_EQ(Globals::CurrMultiSel->GetGrpBndBox(n).DrawnCorners(), box.DrawnCorners()) << n;
        }
    };
    pressOn(0);
    const Point3d start = Globals::SelObjsAvgCenter;
    for (double pixels : {10.0, 20.0, 35.0}) {
        SCOPED_TRACE(pixels);
        dragAlong(0, pixels);
        const Point3d centre = Globals::SelObjsAvgCenter;
        Globals::ComputeSelObjsAvgCenter();
        // The centre the step left is compared exactly with a fresh ComputeSelObjsAvgCenter().
        EXPECT_EQ(centre, Globals::SelObjsAvgCenter);
        expectBoxesFresh();
    }
    EXPECT_NE(Globals::SelObjsAvgCenter, start);
    const double aside[3] = {0, 7, 0};
    // g1 is moved by (0, 7, 0) outside the gizmo, with a 0 return expected. InitializeBndBoxes()
    // must then give boxes matching a fresh read.
    ASSERT_EQ(OMBREL_group_move(g1, aside, 0), 0);
    Globals::CurrMultiSel->InitializeBndBoxes();
    expectBoxesFresh();
    release();
}

// ---- points, polygons and track points

class GizmoGeometry : public TransformFixture {
protected:
    // A mesh group under the root holds three squares. Welded points are built only after all
    // polygons exist, and page 1 in "Edit Geometry" mode is shown.
    void SetUp() override {
        TransformFixture::SetUp();
        group = OMBREL_group_create("mesh");
        OMBREL_group_set_father_group(group, Globals::RootGrp);
        // Two squares sharing the edge x = 1; a third square apart.
        left = polygon({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
        right = polygon({{1, -1, 0}, {1, 1, 0}, {3, 1, 0}, {3, -1, 0}});
        polygon({{-1, 4, 2}, {-1, 6, 2}, {1, 6, 2}, {1, 4, 2}});
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = group;
        Globals::BuildWeldedPoints(group);
        window.page = 1;
        window.objMode = "Edit Geometry";
    }
    // Each corner becomes a six-value record: its xyz, then 0, 0, 100 as given. The polygon gets
    // its group before it is added to the engine.
    int32_t polygon(std::initializer_list<std::array<double, 3>> corners) {
        int32_t p = OMBREL_polygon_create();
        for (const auto& c : corners) {
            double rec[6] = {c[0], c[1], c[2], 0, 0, 100};
            OMBREL_polygon_add_point(p, rec);
        }
        OMBREL_polygon_set_group(p, group);
        OMBREL_engine_add_polygon(p);
        return p;
    }
    // SelPts is filled from index 1, since NumSelPts is incremented before each store.
    void selectPoints(std::vector<int32_t> pts) {
        window.editGeom = "Point";
        Globals::NumSelPts = 0;
        for (int32_t p : pts) Globals::SelPts[++Globals::NumSelPts] = p;
        Globals::ComputeSelPtsAvgCenter();
    }
    // The selected polygon sits at index 1. Its related points are gathered before the centre is
    // computed from them.
    void selectPolygon(int32_t pol) {
        window.editGeom = "Polygon";
        Globals::NumSelPols = 1;
        Globals::SelPols[1] = pol;
        Globals::UpdateSelPolsRelatedPtsArray();
        Globals::ComputeSelPolsAvgCenter();
    }
    // left and right share the edge x = 1. The third square is not kept.
    int32_t group = 0, left = 0, right = 0;
};

TEST_F(GizmoGeometry, PointsAndPolygonsMoveTurnAndScaleWithOneRecordEach) {
    // pts[0] and pts[2] are the corners (-1, -1, 0) and (1, 1, 0). pts[3] is (1, -1, 0), whose
    // twin is right's first point.
    const auto pts = pointsOf(left);
    for (bool polygons : {false, true}) {
        for (int tool : {ToolMove, ToolRotate, ToolScale}) {
            SCOPED_TRACE(std::string(polygons ? "polygons" : "points") + " tool " + std::to_string(tool));
            Globals::UndoRedoStack->Reset();
            Globals::CurrToolMode = tool;
            if (polygons) selectPolygon(left);
            else selectPoints({pts[0], pts[2]});
            const auto before = pointsOfGroup(group);
            dragHandle(0, 35);
            const auto after = pointsOfGroup(group);
            EXPECT_EQ(records(), 1);
            EXPECT_NE(after, before);
            // The welded twins of the left square's corners in the right square
            // follow a polygon drag and stay where they are in a point drag.
            const auto twin = pointsOf(right);
            double a[3], b[3];
            OMBREL_point_get_xyz(twin[0], a);
            OMBREL_point_get_xyz(pts[3], b);
            const std::vector<double> twinAt(a, a + 3), cornerAt(b, b + 3);
            const std::vector<double> unmoved = {1, -1, 0};
            // Exact equality. In a polygon drag the twin ends where the left square's corner went.
            // In a point drag pts[3] is not selected, so the twin must still be at (1, -1, 0).
            EXPECT_EQ(twinAt, polygons ? cornerAt : unmoved);
            undo::UndoCommand();
            expectNear(pointsOfGroup(group), before);
            undo::RedoCommand();
            expectNear(pointsOfGroup(group), after);
            undo::UndoCommand();
        }
    }
}

// The selected group's box follows its points through the drag, its Undo and
// its Redo.
TEST_F(GizmoGeometry, PointAndPolygonDragsRefitTheGroupsBox) {
    Globals::SelGrpBndBox->Initialize(group);
    // The smallest and largest of the selection box's 8 world corners must match the group's
    // bounding box. That box is read as three minima followed by three maxima, within 1e-9.
    auto expectBoxFits = [this](const char* when) {
        SCOPED_TRACE(when);
        Box6d b;
        OMBREL_group_get_bounding_box(group, b.data());
        Point3d lo = Globals::SelGrpBndBox->WorldCorner(0), hi = lo;
        for (int i = 1; i < 8; ++i) {
            const Point3d c = Globals::SelGrpBndBox->WorldCorner(i);
            for (std::size_t k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
        }
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(lo[k], b[k], 1e-9) << k;
            EXPECT_NEAR(hi[k], b[k + 3], 1e-9) << k;
        }
    };
    const auto pts = pointsOf(left);
    for (bool polygons : {false, true}) {
        for (int tool : {ToolMove, ToolRotate, ToolScale}) {
            SCOPED_TRACE(std::string(polygons ? "polygons" : "points") + " tool " + std::to_string(tool));
            Globals::CurrToolMode = tool;
            if (polygons) selectPolygon(left);
            else selectPoints({pts[0], pts[1]});
            // Minus 60 pixels drives the selected side out past the group's other side, so the
            // group's box must grow.
            dragHandle(0, -60);  // out past the group's side
            expectBoxFits("after the drag");
            undo::UndoCommand();
            expectBoxFits("after Undo");
            undo::RedoCommand();
            expectBoxFits("after Redo");
            undo::UndoCommand();
        }
    }
}

// The hover first puts X in hand. With both selection counts set to 0, a press and release in
// either sub mode must leave the stack empty.
TEST_F(GizmoGeometry, AnEmptyPointOrPolygonSelectionPushesNothing) {
    const auto pts = pointsOf(left);
    selectPoints({pts[0]});
    drawHandle();
    moveMouse(0, onAxis(0, 0.6));
    ASSERT_EQ(gizmo->TransformationPossible, 0);
    for (const char* sub : {"Point", "Polygon"}) {
        window.editGeom = sub;
        Globals::NumSelPts = Globals::NumSelPols = 0;
        platform::setKeyHeld(platform::vk::LButton, true);
        gizmo->MouseDown(1, 0, 0);
        gizmo->MouseUp(1, 0, 0);
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), nullptr) << sub;
    }
}

class GizmoTrackPoints : public TransformFixture {
protected:
    // A track with four points given as twelve coordinates. SelTrkPts starts at index 1, so with
    // NumSelTrkPts 2 the selected points are 1 and 2.
    void SetUp() override {
        TransformFixture::SetUp();
        const double pts[] = {0, 0, 0, 6, 2, 0, 8, 7, 3, 2, 6, -2};
        track = OMBREL_track_create("path", 0, pts, 4);
        Globals::CurrSelEntityType = SelTrack;
        Globals::CurrSelEntityHandle = track;
        window.page = 2;
        trackPoint = "Point";
        Globals::SelTrkPts = {0, 1, 2};
        Globals::NumSelTrkPts = 2;
        Globals::ComputeSelTrackPtsAvgCenter();
    }
    // All track points flattened into x, y, z triples.
    std::vector<double> trackPoints() const {
        std::vector<double> v;
        for (int32_t i = 0; i < OMBREL_track_get_number_of_points(track); ++i) {
            double p[3];
            OMBREL_track_get_point(track, i, p);
            v.insert(v.end(), p, p + 3);
        }
        return v;
    }
    int32_t track = 0;
};

TEST_F(GizmoTrackPoints, SelectedTrackPointsMoveTurnAndScaleAndReplayOnTheRecordedPoints) {
    for (int tool : {ToolMove, ToolRotate, ToolScale}) {
        SCOPED_TRACE(tool);
        Globals::UndoRedoStack->Reset();
        Globals::CurrToolMode = tool;
        // The selection is set again in each case, because the case below replaces it.
        Globals::SelTrkPts = {0, 1, 2};
        Globals::NumSelTrkPts = 2;
        Globals::ComputeSelTrackPtsAvgCenter();
        const auto before = trackPoints();
        dragHandle(1, 30);
        const auto after = trackPoints();
        EXPECT_EQ(records(), 1);
        // Only the selected points 1 and 2 moved.
        for (int i : {0, 9, 10, 11}) EXPECT_EQ(after[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]);
        EXPECT_NE(after, before);
        // Another selection in between does not change what the record replays.
        Globals::SelTrkPts = {0, 3};
        Globals::NumSelTrkPts = 1;
        Globals::SelTrkPtsAvgCenter = {50, 50, 50};
        undo::UndoCommand();
        expectNear(trackPoints(), before);
        undo::RedoCommand();
        expectNear(trackPoints(), after);
        undo::UndoCommand();
    }
}

}  // namespace
