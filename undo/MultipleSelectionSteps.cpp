/*
 * Turns and scales each member of a multiple selection about a shared centre. Groups are changed
 * through engine calls. Lights and cameras are turned through the scene objects, and only groups
 * are scaled.
 */
#include "MultipleSelectionSteps.h"

#include "PointPolygonTransformActions.h"
#include "SharedObjects.h"

#include "core/EntityLocations.h"
#include "core/MultipleSelection.h"

#include "ombrel.h"

namespace undo {

void TurnMultipleSelection(const MultipleSelection& sel, double angle, int32_t axis, const Point3d& c) {
    for (int32_t i = 1; i <= sel.NumOfGrps(); ++i) {
        const int32_t g = sel.GetGrp(i);
        // The group's own rotate reference point is saved, replaced by c for the turn, then put
        // back. The group therefore turns about the shared centre but keeps its own pivot
        // afterwards.
        Point3d pivot = {0, 0, 0};
        OMBREL_group_get_rotate_reference_point(g, pivot.data());
        OMBREL_group_set_rotate_reference_point(g, c.data());
        OMBREL_group_rotate(g, angle, 0, axis);
        OMBREL_group_set_rotate_reference_point(g, pivot.data());
    }
    // Lights and cameras take the shared centre directly with the flag set to true, so no pivot
    // swap is needed.
    for (int32_t i = 1; i <= sel.NumOfLights(); ++i) SceneLights().Rotate(sel.GetLight(i), angle, axis, true, c[0], c[1], c[2]);
    for (int32_t i = 1; i <= sel.NumOfCams(); ++i) SceneCameras().Rotate(sel.GetCam(i), angle, axis, true, c[0], c[1], c[2]);
}

// Cameras and lights in the selection are left alone: scaling changes groups only.
void ScaleMultipleSelection(const MultipleSelection& sel, const Point3d& f, const Point3d& centre) {
    for (int32_t i = 1; i <= sel.NumOfGrps(); ++i) {
        const int32_t g = sel.GetGrp(i);
        const Point3d loc = core::groupLocation(g);
        const Point3d moved = ScaleAbout(loc, centre, f);
        // Moved, not placed: a group without points takes its pivot along, as
        // one with points does, so scaling back about the group gives it back.
        const Point3d offset = {moved[0] - loc[0], moved[1] - loc[1], moved[2] - loc[2]};
        OMBREL_group_move(g, offset.data(), 0);
        // The scale follows the move, so the group ends at its scaled place with its size changed
        // by f.
        OMBREL_group_scale(g, 0, f[0], f[1], f[2]);
    }
}

}  // namespace undo
