/*
 * Undo and Redo for move, rotate and scale records. Each record stores the kind and handle of what
 * was edited. For a multiple selection it also stores a copy without tracks and the centre current
 * when the record is set. Undo and Redo apply the edit backward or forward, then write back the
 * exact recorded placements, through WriteBack or the Exact pair, so rounding does not build up.
 * Afterwards the selection's bounding boxes and the view of a viewed camera are brought up to
 * date.
 */
#include "ObjectTransformActions.h"

#include "MultipleSelectionSteps.h"
#include "SharedObjects.h"

#include "core/EntityLocations.h"
#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/Maths.h"
#include "core/SelectionCentres.h"
#include "core/TrackProcedures.h"

#include "ombrel.h"

namespace {

// The track procedures work about TrkCenter; a recorded centre stands in for it
// while they run, so undo turns about the very point the edit used.
class TrackCentreOverride {
public:
    // The current TrkCenter is saved before the recorded centre replaces it. The destructor puts
    // it back when the scope ends, including when a track procedure throws.
    explicit TrackCentreOverride(const Point3d& centre) : saved_(Globals::TrkCenter) { Globals::TrkCenter = centre; }
    ~TrackCentreOverride() { Globals::TrkCenter = saved_; }
    // Copying is deleted so the saved centre is restored exactly once.
    TrackCentreOverride(const TrackCentreOverride&) = delete;
    TrackCentreOverride& operator=(const TrackCentreOverride&) = delete;

private:
    Point3d saved_;
};

// The check is on the current selection, not on the record's handle, so a record for a group
// refreshes nothing while something else is selected.
void refreshSelGrpBndBoxIfGroup() {
    if (Globals::CurrSelEntityType == SelGroup) undo::SelGrpBndBox().Initialize(Globals::CurrSelEntityHandle);
}

// A zero factor maps to 1, so Undo never divides by zero: 2 gives 0.5, and 0 gives 1, leaving that
// axis to the exact write-back.
double reciprocal(double f) { return f == 0 ? 1.0 : 1.0 / f; }

}  // namespace

// ---- ActionMove

void ActionMove::Undo() { MoveTo(FrmLoc, ToLoc, -1); }
// Redo goes to ToLoc from FrmLoc with sign +1, and Undo above mirrors it with -1. The sign flips a
// recorded MovedBy, and its own sign picks which end WriteBack restores.
void ActionMove::Redo() { MoveTo(ToLoc, FrmLoc, 1); }

void ActionMove::SetMovedEntity(int32_t kind, int32_t handle) {
    MovedEntityType = kind;
    MovedEntityHandle = handle;
    // Tracks are left out of the copy, so a multiple move later shifts only groups, lights and
    // cameras.
    if (kind == SelMultiple) undo::CopyCurrMultiSelWithoutTracks(MovedMultiSel);
}

void ActionMove::MoveTo(const Point3d& loc, const Point3d& from, double sign) {
    const int32_t h = MovedEntityHandle;
    Point3d offset;
    // With a recorded offset, MovedBy times the sign is applied. Otherwise the offset is the
    // vector from from to loc, so undoing a move from (0,0,0) to (5,0,0) gives (-5,0,0).
    if (hasMovedBy_)
        offset = {sign * MovedBy[0], sign * MovedBy[1], sign * MovedBy[2]};
    else
        Maths::VectorFromTo(from, loc, offset);
    const bool after = sign > 0;
    switch (MovedEntityType) {
    case SelGroup:
        if (hasMovedBy_)
            OMBREL_group_move(h, offset.data(), 0);
        else
            OMBREL_group_set_location(h, loc.data());
        // The write-back runs before the bounding box is rebuilt, so the box reflects the exact
        // placement.
        WriteBack(after);
        undo::SelGrpBndBox().Initialize(h);
        break;
    case SelCamera:
        // Cameras and lights are always placed at loc, so the offset is unused for them.
        undo::SceneCameras().SetLocation(h, loc);
        WriteBack(after);
        Globals::SyncViewIfSelIsViewedCam();
        break;
    case SelTrack:
        if (hasMovedBy_)
            Globals::MoveTrack(h, offset);
        else
            Globals::SetTrackLocation(h, loc);
        WriteBack(after);
        Globals::UpdateTrackCenter();
        break;
    case SelLight:
        undo::SceneLights().SetLocation(h, loc);
        WriteBack(after);
        break;
    case SelMultiple: {
        const MultipleSelection& sel = MovedMultiSel;
        // Every member moves by the same offset, because members stand at different places. Loc
        // then becomes the selection's average centre.
        for (int32_t i = 1; i <= sel.NumOfGrps(); ++i) OMBREL_group_move(sel.GetGrp(i), offset.data(), 0);
        for (int32_t i = 1; i <= sel.NumOfLights(); ++i) undo::SceneLights().Move(sel.GetLight(i), offset);
        for (int32_t i = 1; i <= sel.NumOfCams(); ++i) undo::SceneCameras().Move(sel.GetCam(i), offset);
        WriteBack(after);
        undo::CurrMultiSel().InitializeBndBoxes();
        Globals::SelObjsAvgCenter = loc;
        break;
    }
    default: break;
    }
}

// ---- ActionRotate

void ActionRotate::Undo() {
    // With no recorded rotations nothing is turned or written back.
    if (Rotations.NumOfRotations() < 1) return;
    // What stands at the other end is read before turning, because Restore needs the marks from
    // before the inverse.
    const std::vector<bool> standing = Exact.StandingBefore(false);
    // Each recorded turn is replayed through Turn in the order forEachUndone gives it.
    Rotations.forEachUndone([this](double a, int32_t axis) { Turn(a, axis); });
    Exact.Restore(false, standing);
    AfterTurning();
}

void ActionRotate::Redo() {
    if (Rotations.NumOfRotations() < 1) return;
    const std::vector<bool> standing = Exact.StandingBefore(true);
    Rotations.forEachRedone([this](double a, int32_t axis) { Turn(a, axis); });
    Exact.Restore(true, standing);
    AfterTurning();
}

void ActionRotate::SetRotatedEntity(int32_t kind, int32_t handle) {
    RotatedEntityType = kind;
    RotatedEntityHandle = handle;
    if (kind == SelMultiple) {
        undo::CopyCurrMultiSelWithoutTracks(RotatedMultiSel);
        // A multiple selection turns about its average centre, and a track about TrkCenter, both
        // as they stood when the record was set.
        RotCenter = Globals::SelObjsAvgCenter;
    } else if (kind == SelTrack) {
        RotCenter = Globals::TrkCenter;
    }
}

void ActionRotate::Turn(double a, int32_t axis) {
    const int32_t h = RotatedEntityHandle;
    const Point3d& c = RotCenter;
    switch (RotatedEntityType) {
    case SelGroup: OMBREL_group_rotate(h, a, 0, axis); break;
    case SelCamera:
        undo::SceneCameras().Rotate(h, a, axis, false, 0, 0, 0);
        Globals::SyncViewIfSelIsViewedCam();
        break;
    case SelTrack: {
        // The recorded centre replaces TrkCenter only for the duration of RotateTrack.
        TrackCentreOverride centre(c);
        Globals::RotateTrack(h, a, axis);
        break;
    }
    case SelLight: undo::SceneLights().Rotate(h, a, axis, false, 0, 0, 0); break;
    case SelMultiple: undo::TurnMultipleSelection(RotatedMultiSel, a, axis, c); break;
    default: break;
    }
}

void ActionRotate::AfterTurning() {
    if (RotatedEntityType == SelGroup) refreshSelGrpBndBoxIfGroup();
    if (RotatedEntityType == SelMultiple) undo::CurrMultiSel().InitializeBndBoxes();
    // Cameras in a multiple selection can also be viewed, so both kinds resync the view.
    if (RotatedEntityType == SelCamera || RotatedEntityType == SelMultiple) Globals::SyncViewIfSelIsViewedCam();
}

// ---- ActionScale

void ActionScale::Undo() {
    Point3d f;
    // Example: factors (2, 0.5, 0) give (0.5, 2, 1).
    for (int k = 0; k < 3; ++k) f[k] = reciprocal(ScaleChng[k]);
    // A scaling along a turned group's axes skews the groups it holds, which no
    // scaling by the reciprocals straightens: what stood where the scaling left
    // it is given back exactly.
    const std::vector<bool> standing = Exact.StandingBefore(false);
    Apply(f);
    Exact.Restore(false, standing);
    AfterScaling();
}

void ActionScale::Redo() {
    const std::vector<bool> standing = Exact.StandingBefore(true);
    Apply(ScaleChng);
    Exact.Restore(true, standing);
    AfterScaling();
}

void ActionScale::SetScaledEntity(int32_t kind, int32_t handle) {
    ScaledEntityType = kind;
    ScaledEntityHandle = handle;
    if (kind == SelMultiple) {
        undo::CopyCurrMultiSelWithoutTracks(ScaledMultiSel);
        ScaleCenter = Globals::SelObjsAvgCenter;
    } else if (kind == SelTrack) {
        // A track scales about its own centre at record time; a single group's scale needs no
        // centre.
        Globals::GetTrackCenter(handle, ScaleCenter);
    }
}

void ActionScale::Apply(const Point3d& f) {
    const int32_t h = ScaledEntityHandle;
    switch (ScaledEntityType) {
    case SelGroup: OMBREL_group_scale(h, 0, f[0], f[1], f[2]); break;
    case SelTrack: {
        TrackCentreOverride centre(ScaleCenter);
        Globals::ScaleTrack(h, f);
        break;
    }
    case SelMultiple: undo::ScaleMultipleSelection(ScaledMultiSel, f, ScaleCenter); break;
    default: break;  // cameras and lights keep their size
    }
}

void ActionScale::AfterScaling() {
    // Only the record's own kind decides which bounding boxes are rebuilt.
    if (ScaledEntityType == SelGroup) undo::SelGrpBndBox().Initialize(ScaledEntityHandle);
    if (ScaledEntityType == SelMultiple) undo::CurrMultiSel().InitializeBndBoxes();
}
