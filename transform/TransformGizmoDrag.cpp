// The handle's mouse side: the press, the drag steps, the move step, the redraw
// policy and the undo record a drag leaves.
#include "TransformGizmo.h"

#include "SelectionPlacements.h"

#include "AlignMode.h"
#include "EditModes.h"
#include "TransformLimits.h"

#include "core/CoreError.h"
#include "core/EntityProcedures.h"
#include "core/GroupPolygonProcedures.h"
#include "core/Globals.h"
#include "core/Maths.h"
#include "core/MultipleSelection.h"
#include "core/BoundingBox.h"
#include "core/SelectionCentres.h"
#include "core/TrackProcedures.h"
#include "core/ViewHooks.h"
#include "core/WeldedPoints.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"
#include "entities/CameraGrp.h"
#include "entities/LightGrp.h"
#include "platform/cursor.h"
#include "platform/key_state.h"
#include "platform/virtual_keys.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/DragInProgress.h"
#include "undo/PointPolygonTransformActions.h"
#include "undo/SharedObjects.h"

#include "ombrel.h"
#include "ombrel_groups.h"

#include <cmath>
#include <optional>

namespace {

// Scales screen motion into world length: in DragStep, 50 pixels along the handle's line make one
// GizmoSize of change. For example, 100 pixels with GizmoSize 2 give d = 100 * 2 / 50 = 4.
constexpr double kPixelsPerLength = 50;
// During a rotate or scale drag, a cursor within 10 pixels of a screen edge is put 11 pixels in
// from the opposite edge, so the drag can go on past the screen's end.
constexpr int kWrapMargin = 10;
// Uniform scaling has no line of its own: it follows the screen diagonal up and
// to the right of the handle's centre.
constexpr int kUniformDirection = 50;
// Sets only how fine the move grid is in BeginDragState: the grid is at most one 1024th of the
// length one pixel of motion is worth.
constexpr double kStepsPerPixel = 1024;

// Ctrl picks the redraw. When it is held, every camera is updated; otherwise only this handle's
// view is updated, and the release then updates all of them.
bool ctrlHeld() { return platform::isKeyHeld(platform::vk::Control); }
// Accepts every tool code from ToolMove through ToolScale, so which tools count depends on the
// order of those codes.
bool transformTool(int32_t tool) { return tool >= ToolMove && tool <= ToolScale; }
// These are the entity kinds an object-mode press may drag; SelNone, the background and any other
// kind start nothing.
bool isObjectKind(int32_t kind) {
    return kind == SelGroup || kind == SelCamera || kind == SelTrack || kind == SelLight || kind == SelMultiple;
}

// Makes an undo record of the given action code without pushing it: the caller fills it and then
// hands it to push or drops it.
std::unique_ptr<ActionUndoRedo> newRecord(int32_t code) {
    auto r = std::make_unique<ActionUndoRedo>();
    r->ActionType = code;
    r->SetActionObjects();
    return r;
}

// Ownership of the record passes to the undo stack reached through undo::Shared.
void push(std::unique_ptr<ActionUndoRedo> record) {
    undo::Shared(Globals::UndoRedoStack, "The undo history").Push(std::move(record));
}

// The comparison is exact: only a running scale product of exactly 1 on all three axes counts as
// no scaling, and then FinishRecord records nothing.
bool sameAsStart(const Point3d& f) { return f[0] == 1 && f[1] == 1 && f[2] == 1; }

// Rounds half to even, so 2.5 gives 2 and 3.5 gives 4. A NaN fails both comparisons, so it raises
// the overflow error just like an out-of-range value.
int32_t roundPixel(float v) {
    const double r = Maths::RoundHalfEven(static_cast<double>(v));
    if (!(r >= INT32_MIN && r <= INT32_MAX)) core::raiseError("Overflow: mouse position outside the pixel range");
    return static_cast<int32_t>(r);
}

}  // namespace

// Point and polygon editing need a selected point or polygon, and texture editing never
// transforms. Otherwise the selected kind must lie between SelNone and SelMultiple and must not be
// the background.
bool TransformGizmo::MayTransform() const {
    using namespace Globals;
    if (transform::IsPointEditing()) return NumSelPts > 0;
    if (transform::IsPolygonEditing()) return NumSelPols > 0;
    if (transform::IsTextureEditing()) return false;
    return CurrSelEntityType >= SelNone && CurrSelEntityType <= SelMultiple && CurrSelEntityType != SelBackground;
}

// While a press is active, the mode taken at the press wins, so a change of edit mode during the
// drag cannot redirect its steps.
TransformGizmo::Mode TransformGizmo::StepMode() const { return pressActive_ ? pressMode_ : transform::CurrentEditMode(); }

// Works like StepMode: it gives the press's tool while a press is active, and the current tool
// otherwise.
int32_t TransformGizmo::StepTool() const { return pressActive_ ? pressTool_ : Globals::CurrToolMode; }

// Clearing the axis as well makes DragStep and MouseUp find AxisNone, so a drag in hand stops
// stepping and its release records nothing.
void TransformGizmo::Hide() {
    shown_ = false;
    TransformationPossible = AxisNone;
}

// Resets every per-drag accumulator at a press: the scale products go to 1, and the angle, move
// totals and moved distance go to 0. It also notes the undo stack's reset count, so FinishRecord
// can tell whether the history was emptied during the drag.
void TransformGizmo::BeginDragState(Mode mode) {
    pressMode_ = mode;
    pressTool_ = Globals::CurrToolMode;
    pending_.reset();
    pressResets_ = Globals::UndoRedoStack ? Globals::UndoRedoStack->Resets() : 0;
    DragAngle = 0;
    ScaleChng = TrkScaleChng = objScaleChng_ = {1, 1, 1};
    dragTotal_ = dragApplied_ = 0;
    movedBy_ = {0, 0, 0};
    // A power of two far below a pixel's worth of motion: coordinates on that grid
    // (zeros, whole and half units) add the steps exactly, so Undo's one
    // subtraction of their sum gives them back bit for bit.
    moveGrid_ = GizmoSize > 0 ? std::exp2(std::floor(std::log2(GizmoSize / kPixelsPerLength / kStepsPerPixel))) : 0;
    // This is the centre that multiple-selection and track turns and scales use for the whole
    // drag, and that their undo records keep.
    pressCentre_ = Globals::CurrSelEntityType == SelMultiple ? Globals::SelObjsAvgCenter : Globals::TrkCenter;
    dragSets_.clear();
    // Polygon drags take the welded point sets once, at the press; MoveSelection and the rotate
    // and scale steps reuse this list while the press is active.
    if (mode == Mode::Polygon) dragSets_ = transform::SelectedWeldedSets();
    // Undo writes these back; they are read at the first motion, so a press
    // on a large group costs nothing and a click reads none.
    pressPlacements_ = {};
    placementsRead_ = false;
}

// Reads the press-time placements at most once per drag. DragStep calls it at the first nonzero
// step, before that step changes anything.
void TransformGizmo::ReadPressPlacements() {
    if (placementsRead_) return;
    placementsRead_ = true;
    pressPlacements_ = transform::ReadSelectionPlacements(pressMode_);
}

// Drops any unpushed start record along with the drag's sets and placements. It must run after
// FinishRecord, which consumes those placements.
void TransformGizmo::EndDragState() {
    pressActive_ = false;
    pending_.reset();
    dragSets_.clear();
    pressPlacements_ = {};
    placementsRead_ = false;
}

// Dragging and the shared drag flag are set for every press, even one that starts nothing, and
// MouseUp clears them. Only a press that passes every check below sets pressActive_; steps taken
// without it move nothing.
void TransformGizmo::MouseDown(int16_t Button, float X, float Y) {
    // Align mode takes the views' releases, so a press here would leave a record
    // that no release completes.
    if (transform::IsAlignMode()) return;
    // Forgets the last cursor foot, so the first step only sets a reference and moves nothing.
    hasLastCursorPos_ = false;
    LastCursorPos = {0, 0};
    Dragging = true;
    undo::TransformDragFlag() = true;
    pressActive_ = false;
    // Only the left button, on a shown handle and with one of the transform tools, can start a
    // drag.
    if (Button != 1 || !shown_ || !transformTool(Globals::CurrToolMode)) return;
    // Moves reach only the active view's handle, so another view's line in hand
    // is whatever its last hover left there.
    MousePos = {roundPixel(X), roundPixel(Y)};
    // The axis is recomputed from the press position, so the drag uses the line under the cursor
    // at the press.
    UpdateTransformationPossible();
    if (TransformationPossible == AxisNone) return;

    using namespace Globals;
    Mode mode = Mode::Object;
    // Chooses the drag's mode from the edit state; an empty selection for that mode starts
    // nothing.
    if (transform::IsPointEditing()) {
        if (NumSelPts <= 0) return;
        mode = Mode::Point;
    } else if (transform::IsPolygonEditing()) {
        // A polygon drag also needs points related to the selected polygons.
        if (NumSelPols <= 0 || NumSelPolsRelatedPts <= 0) return;
        mode = Mode::Polygon;
    } else if (transform::IsTrackPointEditing()) {
        if (NumSelTrkPts <= 0) return;
        mode = Mode::TrackPoint;
    } else if (!isObjectKind(CurrSelEntityType)) {
        return;
    }
    // BeginDragState must run first, because it stores pressTool_, which StartRecord reads.
    BeginDragState(mode);
    pressActive_ = true;
    StartRecord(mode);
}

// Builds the record for whatever must be captured before any motion: the from-location of every
// move, and the scaled entity of a group, track or multiple-selection scale. Rotations and point
// scales get their record at the release instead. A false return leaves pending_ empty, as
// BeginDragState left it.
bool TransformGizmo::StartRecord(Mode mode) {
    using namespace Globals;
    const int32_t tool = pressTool_;
    std::unique_ptr<ActionUndoRedo> rec;
    switch (mode) {
    case Mode::Point:
        if (tool != ToolMove) return false;
        rec = newRecord(ActMoveGrpPoints);
        rec->MoveGrpPoints->SetMovedPtsToCurrSelPts();
        rec->MoveGrpPoints->SetFrmLoc(SelPtsAvgCenter);
        break;
    case Mode::Polygon:
        if (tool != ToolMove) return false;
        rec = newRecord(ActMoveGrpPols);
        rec->MoveGrpPols->SetMovedWeldedPtsToCurrWeldedPts();
        rec->MoveGrpPols->SetFrmLoc(SelPolsAvgCenter);
        break;
    case Mode::TrackPoint:
        if (tool != ToolMove) return false;
        rec = newRecord(ActMoveTrkPts);
        rec->MoveTrkPts->SetMovedTrkPtsToCurrSelTrkPts();
        rec->MoveTrkPts->SetFrmLoc(SelTrkPtsAvgCenter);
        break;
    case Mode::Object:
        if (tool == ToolMove) {
            Point3d loc = {0, 0, 0};
            // This is read before any step, so the record holds where the entity started.
            GetEntityLocation(CurrSelEntityHandle, CurrSelEntityType, loc);
            rec = newRecord(ActMove);
            rec->Move->SetMovedEntity(CurrSelEntityType, CurrSelEntityHandle);
            rec->Move->SetFrmLoc(loc);
        } else if (tool == ToolScale &&
                   (CurrSelEntityType == SelGroup || CurrSelEntityType == SelTrack || CurrSelEntityType == SelMultiple)) {
            rec = newRecord(ActScale);
            rec->ScaleObj->SetScaledEntity(CurrSelEntityType, CurrSelEntityHandle);
        } else {
            return false;  // rotations are recorded at the release
        }
        break;
    }
    pending_ = std::move(rec);
    return true;
}

// Only hovers with a button other than the left one update the axis, so the line in hand stays
// fixed through a left drag. When nothing may be transformed and no drag is in hand, the axis is
// cleared.
void TransformGizmo::MouseMove(int16_t Button, float X, float Y) {
    if (!MayTransform()) {
        if (!Dragging) TransformationPossible = AxisNone;
        return;
    }
    MousePos = {roundPixel(X), roundPixel(Y)};
    if (Button != 1) UpdateTransformationPossible();
    if (Dragging) DragStep(Button, X, Y);
}

void TransformGizmo::DragStep(int16_t Button, float X, float Y) {
    (void)X, (void)Y;
    // The step works in screen coordinates from the platform cursor rather than the event's X and
    // Y, so a wrapped cursor is measured where it was put.
    platform::ScreenPoint cursor = platform::GetCursorPos();
    // The left button must still be physically held, as well as reported by the event.
    if (!platform::isKeyHeld(platform::vk::LButton) || Button != 1 || TransformationPossible == AxisNone) return;
    if (!pressActive_) return;

    const int32_t tool = pressTool_;
    // Only rotate and scale wrap the cursor; a move stops at the edge. For example, with a screen
    // height of 1080, a cursor at y 1075 is at least 1070 and goes to y 11. Only one edge is
    // handled per step.
    if (tool == ToolRotate || tool == ToolScale) {
        const platform::ScreenSize screen = platform::cursor().screenSize();
        const int w = screen.width, h = screen.height;
        bool wrapped = true;
        if (cursor.y >= h - kWrapMargin) cursor.y = kWrapMargin + 1;
        else if (cursor.y <= kWrapMargin) cursor.y = h - kWrapMargin - 1;
        else if (cursor.x >= w - kWrapMargin) cursor.x = kWrapMargin + 1;
        else if (cursor.x <= kWrapMargin) cursor.x = w - kWrapMargin - 1;
        else wrapped = false;
        if (wrapped) {
            // Forgetting the last foot keeps the jump itself from counting as motion; the next
            // step only sets a new reference.
            hasLastCursorPos_ = false;
            LastCursorPos = {0, 0};
            platform::SetCursorPos(cursor.x, cursor.y);
        }
    }

    const PixelPt c = Center2D;
    // The line runs from the handle's centre to the axis end. For AxisAll it goes 50 pixels right
    // and 50 pixels up on screen.
    const PixelPt e = TransformationPossible == AxisAll
                          ? PixelPt{c[0] + kUniformDirection, c[1] - kUniformDirection}
                          : AxisEnd2D(TransformationPossible);
    PixelPt foot = {0, 0};
    // foot is the cursor's projection onto that line, so only motion along the line counts.
    Maths::ClosestPointOnLine2D({cursor.x, cursor.y}, c, e, foot);

    // The view repeats each move through its handle update: a step at the same
    // place moves nothing, so it redraws nothing either.
    if (hasLastCursorPos_ && GizmoSize > 0 && foot != LastCursorPos) {
        double d = Maths::Distance2D(foot, LastCursorPos) * GizmoSize / kPixelsPerLength;
        // The sign comes from the dot product of the foot's backward motion with the line's
        // direction. For example, c (0, 0), e (100, 0), last foot (40, 0) and new foot (60, 0)
        // give along = -20 * 100 = -2000, so d stays positive: motion toward the axis end grows
        // the transform.
        const double along = double(LastCursorPos[0] - foot[0]) * (e[0] - c[0]) +
                             double(LastCursorPos[1] - foot[1]) * (e[1] - c[1]);
        if (along > 0) d = -d;
        // The press placements are read just before the first real change, so undo holds the state
        // from before it.
        if (d != 0) ReadPressPlacements();
        if (tool == ToolMove) {
            // dragTotal_ keeps the exact distance asked for, and only its grid-snapped value minus
            // what is already applied gets moved, so rounding never builds up. With a grid of
            // 0.25, an ask of 0.3 snaps to 0.25 and moves 0.25; a later 0.1 makes 0.4, which snaps
            // to 0.5 and moves another 0.25.
            const double asked = dragTotal_ + d;
            double step = (moveGrid_ > 0 ? moveGrid_ * std::round(asked / moveGrid_) : asked) - dragApplied_;
            Point3d offset = {0, 0, 0};
            // Only axes 0 to 2 give an offset. Any other axis value leaves it zero, and
            // MoveSelection then moves nothing.
            if (TransformationPossible >= 0 && TransformationPossible <= 2)
                offset[static_cast<std::size_t>(TransformationPossible)] = step;
            // A step that would take the selection out of reach is dropped whole.
            if (transform::MoveStaysInWorld(transform::SelectionReach(pressMode_), offset)) {
                // dragTotal_ advances only when the step is taken, so a refused ask is forgotten
                // rather than held for later.
                dragTotal_ = asked;
                dragApplied_ += step;
                MoveSelection(step);
            }
        } else if (tool == ToolRotate) {
            // d / GizmoSize is one unit per 50 pixels, which Rotate turns into 30 degrees.
            double amount = d / GizmoSize;
            Rotate(amount);
        } else if (tool == ToolScale) {
            // This is twice the rotate rate: 50 pixels give 2 units, which ChangeScale turns into
            // a factor change of 0.05.
            double amount = 2 * d / GizmoSize;
            ChangeScale(amount);
        }
        using namespace Globals;
        const bool pointsOrPols = pressMode_ == Mode::Point || pressMode_ == Mode::Polygon;
        // The edited group's box follows its points too.
        if (CurrSelEntityType == SelGroup) undo::SelGrpBndBox().Initialize(CurrSelEntityHandle);
        // Many groups are read once, after the move: the common centre takes
        // their pivots and the redraw below their boxes, as read here.
        std::optional<MultipleSelection::BoxesKept> kept;
        if (!pointsOrPols && CurrSelEntityType == SelMultiple) {
            MultipleSelection& sel = undo::CurrMultiSel();
            ComputeSelObjsAvgCenterFrom(sel.InitializeBndBoxes());
            kept.emplace(sel);
        }
        // Point and polygon steps revalidate the edited group's polygons before the redraw.
        if (pointsOrPols) ValidateGroupPolygons(CurrSelEntityHandle);
        RefreshViewOrViews();
    }
    // The foot is stored after every step, including the first and any step that moved nothing, so
    // the next step measures from here.
    LastCursorPos = foot;
    hasLastCursorPos_ = true;
}

// Applies one move step of d along the axis in hand, choosing the target from the press's mode; d
// is read but never changed. Only object moves add to movedBy_, which FinishRecord puts into the
// Move record.
void TransformGizmo::MoveSelection(double& d) {
    if (d == 0 || TransformationPossible < 0 || TransformationPossible > 2) return;
    Point3d offset = {0, 0, 0};
    offset[static_cast<std::size_t>(TransformationPossible)] = d;

    using namespace Globals;
    const int32_t h = CurrSelEntityHandle;
    switch (pressMode_) {
    case Mode::Point:
        // Selected point lists are indexed from 1.
        for (int32_t i = 1; i <= NumSelPts; ++i) {
            Point3d p = undo::ReadPoint(SelPts[i]);
            Maths::AddVector(p, offset);
            undo::WritePoint(SelPts[i], p);
        }
        // The centre is recomputed after each step, so the handle and the release's to-location
        // follow the points.
        ComputeSelPtsAvgCenter();
        return;
    case Mode::Polygon:
        for (WeldedPoints* set : dragSets_)
            undo::MoveWeldedSet(*set, [&](Point3d p) {
                Maths::AddVector(p, offset);
                return p;
            });
        ComputeSelPolsAvgCenter();
        return;
    case Mode::TrackPoint:
        for (int32_t i = 1; i <= NumSelTrkPts; ++i) {
            // at() range-checks each index into the track point list.
            const int32_t n = SelTrkPts.at(static_cast<std::size_t>(i));
            Point3d p = {0, 0, 0};
            OMBREL_track_get_point(h, n, p.data());
            Maths::AddVector(p, offset);
            OMBREL_track_set_point(h, n, p.data());
        }
        ComputeSelTrackPtsAvgCenter();
        return;
    case Mode::Object: break;
    }
    switch (CurrSelEntityType) {
    case SelGroup: OMBREL_group_move(h, offset.data(), 0); break;
    case SelMultiple: {
        const MultipleSelection& sel = undo::CurrMultiSel();
        // One call moves thousands of groups, spread over the cores; a refused
        // list (a group gone) moves those that are left one by one.
        const std::vector<int32_t>& groups = sel.GrpHandles();
        if (OMBREL_ext_groups_move(static_cast<int32_t>(groups.size()), groups.data(), offset.data(), 0) < 0)
            for (int32_t g : groups) OMBREL_group_move(g, offset.data(), 0);
        for (int32_t i = 1; i <= sel.NumOfCams(); ++i) undo::SceneCameras().Move(sel.GetCam(i), offset);
        for (int32_t i = 1; i <= sel.NumOfLights(); ++i) undo::SceneLights().Move(sel.GetLight(i), offset);
        break;
    }
    case SelCamera:
        undo::SceneCameras().Move(h, offset);
        // A camera seen through a view makes that view follow it.
        SyncViewIfSelIsViewedCam();
        break;
    case SelLight: undo::SceneLights().Move(h, offset); break;
    case SelTrack:
        // A track not shown on the Track page is not moved, and movedBy_ is left as it was.
        if (!transform::IsTrackOnPageAs("Track")) return;
        MoveTrack(h, offset);
        UpdateTrackCenter();
        break;
    default: return;
    }
    // This line is reached only for an object move that actually happened.
    Maths::AddVector(movedBy_, offset);
}

// With Ctrl held, every camera is updated; otherwise only this handle's view is updated, through
// the view hooks.
void TransformGizmo::RefreshViewOrViews() {
    if (ctrlHeld()) {
        Globals::UpdateCameras();
        return;
    }
    core::callHook(core::viewHooks().updateCamerasSingle, view_);
}

void TransformGizmo::MouseUp(int16_t Button, float X, float Y) {
    (void)X, (void)Y;
    // The drag flags are cleared before any check, matching MouseDown, which set them for every
    // press.
    hasLastCursorPos_ = false;
    LastCursorPos = {0, 0};
    Dragging = false;
    undo::TransformDragFlag() = false;
    const bool active = pressActive_;
    // This is the press's tool if a press was active, and the current tool otherwise.
    const int32_t tool = StepTool();

    using namespace Globals;
    // Steps taken without Ctrl redrew only one view, so the release updates all cameras.
    if (!ctrlHeld() && transformTool(tool)) UpdateCameras();
    if (transform::IsTrackOnPageAs("Track")) {
        UpdateTrackCenter();
        UpdateCameras();
    }
    if (transformTool(tool)) RefillEntityPanel();

    // A record is finished only for a left-button release of an active press that still has an
    // axis in hand.
    if (Button == 1 && transformTool(tool) && TransformationPossible != AxisNone && active) FinishRecord(pressMode_);
    EndDragState();
}

// Takes the start record out of pending_, so it is destroyed at return unless a branch pushes it.
// Moves complete that record; rotations and point or track-point scales build a new one; object
// scales complete the record StartRecord made.
void TransformGizmo::FinishRecord(Mode mode) {
    using namespace Globals;
    const int32_t tool = pressTool_;
    std::unique_ptr<ActionUndoRedo> started = std::move(pending_);
    ActionUndoRedo* rec = started.get();
    const int32_t axis = TransformationPossible;
    // Without a motion nothing changed: nothing to record or read (a turn by 0
    // would only round the world when undone).
    if (!placementsRead_) return;
    // The history was emptied during the drag (the world closed): a record now
    // would name what went with it.
    if (!UndoRedoStack || UndoRedoStack->Resets() != pressResets_) return;
    // These are the placements after the drag, compared with those read at the press.
    undo::Placements after = transform::ReadSelectionPlacements(mode);
    // A drag that changed nothing (a track on a page that does not move it, a
    // way there and back) records nothing; the rounding it left goes too.
    if (pressPlacements_.WithinRoundingOf(after)) {
        pressPlacements_.Restore();
        return;
    }
    // Moves both placement sets into the action, so each path may call it at most once.
    auto exact = [&](auto& action) { action.SetPlacements(std::move(pressPlacements_), std::move(after)); };

    switch (mode) {
    case Mode::Point:
        if (tool == ToolMove) {
            // A move needs the record made at the press; without it, nothing is pushed.
            if (!rec || !rec->MoveGrpPoints) return;
            // The to-location is the centre after the drag.
            ComputeSelPtsAvgCenter();
            rec->MoveGrpPoints->SetToLoc(SelPtsAvgCenter);
            exact(*rec->MoveGrpPoints);
            push(std::move(started));
        } else if (tool == ToolRotate) {
            auto r = newRecord(ActRotateGrpPoints);
            r->RotateGrpPoints->SetRotatedPtsParentGrp(CurrSelEntityHandle);
            r->RotateGrpPoints->SetRotatedPtsToCurrSelPts();
            r->RotateGrpPoints->AddRotation(DragAngle, axis);
            exact(*r->RotateGrpPoints);
            push(std::move(r));
        } else if (!sameAsStart(ScaleChng)) {
            auto r = newRecord(ActScaleGrpPoints);
            r->ScaleGrpPoints->SetScaledPtsToCurrSelPts();
            r->ScaleGrpPoints->SetScaleChng(ScaleChng);
            exact(*r->ScaleGrpPoints);
            push(std::move(r));
        }
        break;
    case Mode::Polygon:
        if (tool == ToolMove) {
            if (!rec || !rec->MoveGrpPols) return;
            ComputeSelPolsAvgCenter();
            rec->MoveGrpPols->SetToLoc(SelPolsAvgCenter);
            exact(*rec->MoveGrpPols);
            push(std::move(started));
        } else if (tool == ToolRotate) {
            auto r = newRecord(ActRotateGrpPols);
            r->RotateGrpPols->SetRotatedPolsParentGrp(CurrSelEntityHandle);
            r->RotateGrpPols->SetRotatedWeldedPtsToCurrWeldedPts();
            r->RotateGrpPols->AddRotation(DragAngle, axis);
            exact(*r->RotateGrpPols);
            push(std::move(r));
        } else if (!sameAsStart(ScaleChng)) {
            auto r = newRecord(ActScaleGrpPols);
            r->ScaleGrpPols->SetScaledWeldedPtsToCurrWeldedPts();
            r->ScaleGrpPols->SetScaleChng(ScaleChng);
            exact(*r->ScaleGrpPols);
            push(std::move(r));
        }
        break;
    case Mode::TrackPoint:
        if (tool == ToolMove) {
            if (!rec || !rec->MoveTrkPts) return;
            ComputeSelTrackPtsAvgCenter();
            rec->MoveTrkPts->SetToLoc(SelTrkPtsAvgCenter);
            exact(*rec->MoveTrkPts);
            push(std::move(started));
        } else if (tool == ToolRotate) {
            auto r = newRecord(ActRotateTrkPts);
            r->RotateTrkPts->SetRotatedTrkPtsToCurrSelTrkPts();
            r->RotateTrkPts->AddRotation(DragAngle, axis);
            exact(*r->RotateTrkPts);
            push(std::move(r));
        } else if (!sameAsStart(TrkScaleChng)) {
            auto r = newRecord(ActScaleTrkPts);
            r->ScaleTrkPts->SetScaledTrkPtsToCurrSelPts();
            r->ScaleTrkPts->SetScaleChng(TrkScaleChng);
            exact(*r->ScaleTrkPts);
            push(std::move(r));
        }
        break;
    case Mode::Object:
        if (tool == ToolMove) {
            if (!rec || !rec->Move) return;
            Point3d loc = {0, 0, 0};
            GetEntityLocation(CurrSelEntityHandle, CurrSelEntityType, loc);
            rec->Move->SetToLoc(loc);
            // movedBy_ is the sum of the object steps actually taken.
            rec->Move->SetMovedBy(movedBy_);
            exact(*rec->Move);
            push(std::move(started));
        } else if (tool == ToolRotate) {
            auto r = newRecord(ActRotate);
            r->Rotate->SetRotatedEntity(CurrSelEntityType, CurrSelEntityHandle);
            // Only multiple selections and tracks turn about the press centre; for other kinds the
            // record keeps no centre.
            if (CurrSelEntityType == SelMultiple || CurrSelEntityType == SelTrack) r->Rotate->SetRotCenter(pressCentre_);
            r->Rotate->AddRotation(DragAngle, axis);
            exact(*r->Rotate);
            push(std::move(r));
        } else if (rec && rec->ScaleObj) {
            rec->ScaleObj->SetScaleChng(objScaleChng_);
            exact(*rec->ScaleObj);
            if (CurrSelEntityType == SelMultiple || CurrSelEntityType == SelTrack)
                rec->ScaleObj->SetScaleCenter(pressCentre_);
            push(std::move(started));
        }
        break;
    }
    // Reached only when the chosen branch did not return early; BeginDragState resets these values
    // again at the next press.
    DragAngle = 0;
    ScaleChng = TrkScaleChng = objScaleChng_ = {1, 1, 1};
}
