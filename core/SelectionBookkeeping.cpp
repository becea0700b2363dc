/*
 * Keeps the current and previous selection records in step. It copies the current multiple
 * selection into the previous one and compares the two kind by kind. It also answers whether a
 * given camera, light or group is selected, and builds a selection's bounding box through engine
 * calls. MultipleSelection members are read by 1-based index. The copy and compare functions raise
 * a core error when either shared set has not been created. The Is...Selected tests instead treat
 * a missing set as not selected.
 */
#include "SelectionBookkeeping.h"

#include "CoreError.h"
#include "Globals.h"
#include "MultipleSelection.h"
#include "TrackProcedures.h"

#include "entities/CameraGrp.h"
#include "entities/LightGrp.h"
#include "ombrel.h"

namespace Globals {
namespace {

// Reports a missing shared selection as a core error that names it, so callers can work on a plain
// reference.
MultipleSelection& need(const std::shared_ptr<MultipleSelection>& sel, const char* name) {
    if (!sel) core::raiseError(std::string(name) + " has not been created");
    return *sel;
}

// True when entries 1..count match in order. The caller has already compared the sizes, and a
// count of 0 gives true.
bool sameList(int32_t count, auto getCurr, auto getPrev) {
    for (int32_t i = 1; i <= count; ++i)
        if (getCurr(i) != getPrev(i)) return false;
    return true;
}

// Each of these gives 0 when its global list is absent, and markerBox treats 0 as "no marker".
int32_t cameraMarker(int32_t camera) { return SceneCameras ? SceneCameras->GetCamGrp(camera) : 0; }
int32_t lightMarker(int32_t light) { return SceneLights ? SceneLights->GetLightGrp(light) : 0; }

// The marker's box, or a box of zero size at the entity when it has no marker:
// group 0 would mean the whole world to the engine.
void markerBox(int32_t marker, const Point3d& location, Box6d& box) {
    if (marker != 0) {
        OMBREL_group_get_bounding_box(marker, box.data());
        return;
    }
    box = {location[0], location[1], location[2], location[0], location[1], location[2]};
}

void cameraBox(int32_t camera, Box6d& box) {
    Point3d loc = {0, 0, 0};
    OMBREL_camera_get_location1(camera, loc.data());
    markerBox(cameraMarker(camera), loc, box);
}

void lightBox(int32_t light, Box6d& box) {
    Point3d loc = {0, 0, 0};
    OMBREL_light_get_location(light, loc.data());
    markerBox(lightMarker(light), loc, box);
}

// Grows box to contain part. Indexes 0..2 hold the minimum x, y, z and 3..5 the maximum. Example:
// box {0,0,0,1,1,1} widened by {-2,0,0,0.5,3,0} becomes {-2,0,0,1,3,1}.
void widen(Box6d& box, const Box6d& part) {
    for (int k = 0; k < 3; ++k) {
        if (part[k] < box[k]) box[k] = part[k];
        if (part[k + 3] > box[k + 3]) box[k + 3] = part[k + 3];
    }
}

}  // namespace

void SaveMultiSelAsPrev() {
    MultipleSelection& prev = need(PrevMultiSel, "The previous selection");
    const MultipleSelection& curr = need(CurrMultiSel, "The current selection");
    // Copying a set into itself would empty it at Reset before it is read.
    if (&prev == &curr) return;
    prev.Reset();
    // Groups are added as one list; lights, cameras and tracks one handle at a time.
    prev.AddGrpList(curr.GrpHandles());
    for (int32_t i = 1; i <= curr.NumOfLights(); ++i) prev.AddLightHandles(curr.GetLight(i));
    for (int32_t i = 1; i <= curr.NumOfCams(); ++i) prev.AddCamHandles(curr.GetCam(i));
    for (int32_t i = 1; i <= curr.NumOfTracks(); ++i) prev.AddTrackHandles(curr.GetTrack(i));
}

void CopyMultipleSelection(MultipleSelection& dst, const MultipleSelection& src) {
    if (&dst == &src) return;
    dst.Reset();
    for (int32_t i = 1; i <= src.NumOfCams(); ++i) dst.AddCamHandles(src.GetCam(i));
    dst.AddGrpList(src.GrpHandles());
    for (int32_t i = 1; i <= src.NumOfLights(); ++i) dst.AddLightHandles(src.GetLight(i));
    for (int32_t i = 1; i <= src.NumOfTracks(); ++i) dst.AddTrackHandles(src.GetTrack(i));
}

bool IsMultiSelSameAsPrev() {
    const MultipleSelection& c = need(CurrMultiSel, "The current selection");
    const MultipleSelection& p = need(PrevMultiSel, "The previous selection");
    // The sizes are compared first, so each element loop below can use one bound for both sets.
    if (c.TotalEntities() != p.TotalEntities() || c.NumOfCams() != p.NumOfCams() ||
        c.NumOfGrps() != p.NumOfGrps() || c.NumOfLights() != p.NumOfLights() || c.NumOfTracks() != p.NumOfTracks())
        return false;
    return sameList(c.NumOfCams(), [&](int32_t i) { return c.GetCam(i); }, [&](int32_t i) { return p.GetCam(i); }) &&
           sameList(c.NumOfGrps(), [&](int32_t i) { return c.GetGrp(i); }, [&](int32_t i) { return p.GetGrp(i); }) &&
           sameList(c.NumOfLights(), [&](int32_t i) { return c.GetLight(i); },
                    [&](int32_t i) { return p.GetLight(i); }) &&
           sameList(c.NumOfTracks(), [&](int32_t i) { return c.GetTrack(i); },
                    [&](int32_t i) { return p.GetTrack(i); });
}

bool IsCurrSelSameAsPrevSel() {
    if (CurrSelEntityType != PrevSelEntityType) return false;
    if (CurrSelEntityType == SelMultiple) return IsMultiSelSameAsPrev();
    return CurrSelEntityHandle == PrevSelEntityHandle;
}

bool IsCamSelected(int32_t camera) {
    if (CurrSelEntityType == SelCamera) return CurrSelEntityHandle == camera;
    // A multiple selection counts only when CurrMultiSel exists and holds the camera. Any other
    // selection kind gives false.
    return CurrSelEntityType == SelMultiple && CurrMultiSel && CurrMultiSel->HasCam(camera);
}

bool IsLightSelected(int32_t light) {
    if (CurrSelEntityType == SelLight) return CurrSelEntityHandle == light;
    return CurrSelEntityType == SelMultiple && CurrMultiSel && CurrMultiSel->HasLight(light);
}

bool IsGrpSelected(int32_t group) {
    if (CurrSelEntityType == SelGroup) return CurrSelEntityHandle == group;
    return CurrSelEntityType == SelMultiple && CurrMultiSel && CurrMultiSel->HasGrp(group);
}

// For a single entity, box is overwritten. For SelMultiple, box is only widened, so its incoming
// contents are the starting bounds.
void GetSelectionBoundingBox(int32_t kind, int32_t handle, Box6d& box, const MultipleSelection& selection) {
    switch (kind) {
    case SelGroup: OMBREL_group_get_bounding_box(handle, box.data()); break;
    case SelCamera: cameraBox(handle, box); break;
    case SelTrack: GetTrackExtents(handle, box); break;
    case SelLight: lightBox(handle, box); break;
    case SelMultiple: {
        Box6d part;
        for (int32_t i = 1; i <= selection.NumOfGrps(); ++i) {
            // part starts equal to box, so any coordinate the engine call does not set leaves box
            // unchanged after widening.
            part = box;
            OMBREL_group_get_bounding_box(selection.GetGrp(i), part.data());
            widen(box, part);
        }
        // Cameras and lights overwrite part fully through cameraBox and lightBox. The selection's
        // tracks add nothing to the box.
        for (int32_t i = 1; i <= selection.NumOfCams(); ++i) {
            cameraBox(selection.GetCam(i), part);
            widen(box, part);
        }
        for (int32_t i = 1; i <= selection.NumOfLights(); ++i) {
            lightBox(selection.GetLight(i), part);
            widen(box, part);
        }
        break;
    }
    default:
        // Any other kind takes the box of group 0, the whole world, and only when it has polygons.
        // Otherwise box is left as given.
        if (OMBREL_group_get_number_of_polygons(0) != 0) OMBREL_group_get_bounding_box(0, box.data());
        break;
    }
}

}  // namespace Globals
