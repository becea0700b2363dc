/*
 * Undo records for moving, rotating and scaling either a group's selected points or the welded
 * point sets behind its selected polygons. Each action is filled from the current selection by its
 * Set… method before any Undo or Redo. That call copies the point handles or welded sets, and for
 * rotate and scale also the centre, so later selection changes don't touch the record. Undo
 * applies the inverse transform and Redo the forward one, both through the helpers in namespace
 * undo. Rotate and scale then call exact.RestoreBefore or RestoreAfter, and each path then
 * revalidates polygons and refreshes the selected group's box.
 */
#include "PointPolygonTransformActions.h"

#include "HandleList.h"
#include "SharedObjects.h"

#include "core/GroupPolygonProcedures.h"
#include "core/Globals.h"
#include "core/Maths.h"
#include "core/SelectionCentres.h"

#include "ombrel.h"

#include <algorithm>
#include <string>

namespace undo {

// Reads the engine's coordinates of a point handle into a Point3d that starts at the origin.
Point3d ReadPoint(int32_t point) {
    Point3d p = {0, 0, 0};
    OMBREL_point_get_xyz(point, p.data());
    return p;
}

void WritePoint(int32_t point, const Point3d& p) { OMBREL_point_set_xyz(point, p.data()); }

// Only the two coordinates across the axis change; the one along it stays. Axis 0 turns y and z, 1
// turns x and z, 2 turns x and y; any other axis returns p as it was.
Point3d TurnAbout(const Point3d& p, const Point3d& centre, double angle, int32_t axis) {
    int first = 0, second = 0;
    switch (axis) {
    case 0: first = 1, second = 2; break;
    case 1: first = 0, second = 2; break;
    case 2: first = 0, second = 1; break;
    default: return p;
    }
    Point3d d;
    // d is the vector from centre to p; its two components are rotated in place, then centre is
    // added back to give the turned point.
    Maths::VectorFromTo(centre, p, d);
    Maths::RotatePoint2D(d[first], d[second], angle, d[first], d[second]);
    Maths::AddVector(d, centre);
    return d;
}

// Scales each coordinate's distance from the centre: p (2,3,4), centre (0,0,0), f (2,1,0.5) gives
// (4,3,2).
Point3d ScaleAbout(const Point3d& p, const Point3d& centre, const Point3d& f) {
    Point3d r;
    // A factor of 1 leaves its axis alone, as scaling about the centre would round it.
    for (int k = 0; k < 3; ++k) r[k] = f[k] == 1 ? p[k] : centre[k] + (p[k] - centre[k]) * f[k];
    return r;
}

// The factors that undo a scale, for Undo: f (2,0,0.5) gives (0.5,1,2). A zero factor, having no
// reciprocal, becomes 1 and leaves its axis alone.
Point3d Reciprocals(const Point3d& f) {
    Point3d r;
    for (int k = 0; k < 3; ++k) r[k] = f[k] == 0 ? 1.0 : 1.0 / f[k];
    return r;
}

// Deep-copies the WeldedPoints entry of each point related to the selected polygons (1-based,
// 1..NumSelPolsRelatedPts), so later edits of Globals::WeldedPts leave the record as it was. A
// missing entry raises an error naming its index; a negative count reserves nothing and copies
// nothing.
WeldedSetList CopySelPolsWeldedSets() {
    WeldedSetList copy;
    copy.reserve(static_cast<std::size_t>(std::max(Globals::NumSelPolsRelatedPts, 0)));
    for (int32_t i = 1; i <= Globals::NumSelPolsRelatedPts; ++i) {
        const auto& entry = Globals::WeldedPts[Globals::SelPolsRelatedPts[i]];
        if (!entry) core::raiseError("Welded point entry " + std::to_string(Globals::SelPolsRelatedPts[i]) + " does not exist");
        copy.push_back(std::make_shared<WeldedPoints>(*entry));
    }
    return copy;
}

}  // namespace undo

namespace {

// Handle lists are 1-based: index 0 is skipped, so points must hold at least count + 1 entries.
template <class Each>
void forEachPoint(const std::vector<int32_t>& points, int32_t count, Each each) {
    for (int32_t i = 1; i <= count; ++i) each(points[static_cast<std::size_t>(i)]);
}

// where maps a position to its new one; every copied set is moved through it by MoveWeldedSet.
template <class Where>
void moveSets(const WeldedSetList& sets, Where where) {
    for (const auto& set : sets) undo::MoveWeldedSet(*set, where);
}

// Does nothing while no selection bounding box exists.
void refreshGroupBox(int32_t group) {
    if (Globals::SelGrpBndBox) Globals::SelGrpBndBox->Initialize(group);
}

// The box drawn around the edited group follows its points.
void refreshSelectedGroupBox() {
    if (Globals::CurrSelEntityType == SelGroup) refreshGroupBox(Globals::CurrSelEntityHandle);
}

}  // namespace

// ---- points

void ActionMoveGrpPoints::ComputeMoveOffset() { Maths::VectorFromTo(FrmLoc, ToLoc, offset); }

// sign is -1 for Undo and +1 for Redo: with FrmLoc (0,0,0) and ToLoc (1,2,0), Undo subtracts
// (1,2,0) from every point and Redo adds it. The offset is recomputed each time from the two
// locations.
void ActionMoveGrpPoints::Shift(double sign) {
    ComputeMoveOffset();
    forEachPoint(points, count, [&](int32_t pt) {
        Point3d p = undo::ReadPoint(pt);
        for (int k = 0; k < 3; ++k) p[k] += sign * offset[k];
        undo::WritePoint(pt, p);
    });
    WriteBack(sign > 0);
    // The average centre is recomputed from the moved points before the polygons are validated and
    // the box redrawn.
    Globals::ComputeSelPtsAvgCenter();
    Globals::ValidateGroupPolygons(group);
    refreshSelectedGroupBox();
}

void ActionMoveGrpPoints::Undo() { Shift(-1); }
void ActionMoveGrpPoints::Redo() { Shift(1); }

void ActionMoveGrpPoints::SetMovedPtsToCurrSelPts() {
    count = Globals::NumSelPts;
    points = CopyHandleList(Globals::SelPts, count);
    group = Globals::CurrSelEntityHandle;
}

void ActionRotateGrpPoints::Turn(double angle, int32_t axis) {
    forEachPoint(points, count, [&](int32_t pt) { undo::WritePoint(pt, undo::TurnAbout(undo::ReadPoint(pt), centre, angle, axis)); });
}

// Each recorded (angle, axis) turn is replayed by steps, then exact.RestoreBefore runs after the
// arithmetic, so what it restores is what remains.
void ActionRotateGrpPoints::Undo() {
    steps.forEachUndone([this](double a, int32_t axis) { Turn(a, axis); });
    exact.RestoreBefore();
    Globals::ValidateGroupPolygons(group);
    refreshSelectedGroupBox();
}

void ActionRotateGrpPoints::Redo() {
    steps.forEachRedone([this](double a, int32_t axis) { Turn(a, axis); });
    exact.RestoreAfter();
    Globals::ValidateGroupPolygons(group);
    refreshSelectedGroupBox();
}

void ActionRotateGrpPoints::SetRotatedPtsToCurrSelPts() {
    count = Globals::NumSelPts;
    points = CopyHandleList(Globals::SelPts, count);
    group = Globals::CurrSelEntityHandle;
    // Captured once, so every Undo and Redo turns about the same centre even after the selection
    // changes.
    centre = Globals::SelPtsAvgCenter;
}

void ActionScaleGrpPoints::Apply(const Point3d& f) {
    forEachPoint(points, count, [&](int32_t pt) { undo::WritePoint(pt, undo::ScaleAbout(undo::ReadPoint(pt), centre, f)); });
}

// Refreshes the recorded group's box whatever is selected now, unlike the move and rotate actions.
void ActionScaleGrpPoints::Finish() {
    Globals::ValidateGroupPolygons(group);
    refreshGroupBox(group);
}

// Factors (2,2,2) are undone by scaling with (0.5,0.5,0.5) about the same centre.
void ActionScaleGrpPoints::Undo() {
    Apply(undo::Reciprocals(factors_));
    exact.RestoreBefore();
    Finish();
}

void ActionScaleGrpPoints::Redo() {
    Apply(factors_);
    exact.RestoreAfter();
    Finish();
}

void ActionScaleGrpPoints::SetScaledPtsToCurrSelPts() {
    count = Globals::NumSelPts;
    points = CopyHandleList(Globals::SelPts, count);
    group = Globals::CurrSelEntityHandle;
    centre = Globals::SelPtsAvgCenter;
}

// ---- polygons (welded point sets)

void ActionMoveGrpPols::SetToLoc(const Point3d& loc) {
    // The offset follows ToLoc at once, so Shift uses it as stored rather than recomputing it.
    ToLoc = loc;
    Maths::VectorFromTo(FrmLoc, ToLoc, offset);
}

// Each welded set moves by sign times the offset. This action keeps no group handle, so polygons
// are validated only while a group is the current selection.
void ActionMoveGrpPols::Shift(double sign) {
    moveSets(sets, [&](Point3d p) {
        for (int k = 0; k < 3; ++k) p[k] += sign * offset[k];
        return p;
    });
    WriteBack(sign > 0);
    Globals::ComputeSelPolsAvgCenter();
    if (Globals::CurrSelEntityType == SelGroup) Globals::ValidateGroupPolygons(Globals::CurrSelEntityHandle);
    refreshSelectedGroupBox();
}

void ActionMoveGrpPols::Undo() { Shift(-1); }
void ActionMoveGrpPols::Redo() { Shift(1); }

void ActionMoveGrpPols::SetMovedWeldedPtsToCurrWeldedPts() {
    sets = undo::CopySelPolsWeldedSets();
    // count is the number of copied welded sets, not of points.
    count = static_cast<int32_t>(sets.size());
}

void ActionRotateGrpPols::Turn(double angle, int32_t axis) {
    moveSets(sets, [&](const Point3d& p) { return undo::TurnAbout(p, centre, angle, axis); });
}

void ActionRotateGrpPols::Undo() {
    steps.forEachUndone([this](double a, int32_t axis) { Turn(a, axis); });
    exact.RestoreBefore();
    Globals::ValidateGroupPolygons(group);
    refreshSelectedGroupBox();
}

void ActionRotateGrpPols::Redo() {
    steps.forEachRedone([this](double a, int32_t axis) { Turn(a, axis); });
    exact.RestoreAfter();
    Globals::ValidateGroupPolygons(group);
    refreshSelectedGroupBox();
}

void ActionRotateGrpPols::SetRotatedWeldedPtsToCurrWeldedPts() {
    sets = undo::CopySelPolsWeldedSets();
    count = static_cast<int32_t>(sets.size());
    group = Globals::CurrSelEntityHandle;
    // The polygons' average centre, captured once, like the point actions' centre.
    centre = Globals::SelPolsAvgCenter;
}

void ActionScaleGrpPols::Apply(const Point3d& f) {
    moveSets(sets, [&](const Point3d& p) { return undo::ScaleAbout(p, centre, f); });
}

void ActionScaleGrpPols::Finish() {
    Globals::ValidateGroupPolygons(group);
    refreshGroupBox(group);
}

void ActionScaleGrpPols::Undo() {
    // Same inverse as the point scale: reciprocal factors, then RestoreBefore.
    Apply(undo::Reciprocals(factors_));
    exact.RestoreBefore();
    Finish();
}

void ActionScaleGrpPols::Redo() {
    Apply(factors_);
    exact.RestoreAfter();
    Finish();
}

void ActionScaleGrpPols::SetScaledWeldedPtsToCurrWeldedPts() {
    sets = undo::CopySelPolsWeldedSets();
    count = static_cast<int32_t>(sets.size());
    group = Globals::CurrSelEntityHandle;
    centre = Globals::SelPolsAvgCenter;
}
