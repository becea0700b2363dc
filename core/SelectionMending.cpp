#include "SelectionMending.h"

#include "CoreTypes.h"
#include "Globals.h"
#include "MultipleSelection.h"

#include "ombrel.h"

namespace Globals {

bool IsLiveEntity(int32_t kind, int32_t handle) {
    int32_t engineKind = OMBREL_KIND_NONE;
    switch (kind) {
    case SelGroup: engineKind = OMBREL_KIND_GROUP; break;
    case SelCamera: engineKind = OMBREL_KIND_CAMERA; break;
    case SelTrack: engineKind = OMBREL_KIND_TRACK; break;
    case SelLight: engineKind = OMBREL_KIND_LIGHT; break;
    case SelBackground: engineKind = OMBREL_KIND_BACKGROUND; break;
    default: return false;
    }
    return handle != 0 && OMBREL_ext_handle_kind(handle) == engineKind;
}

bool IsInWorld(int32_t kind, int32_t handle) {
    if (!IsLiveEntity(kind, handle)) return false;
    switch (kind) {
    case SelGroup: {
        // Fathers are few; a loop in a broken tree still ends.
        int32_t g = handle;
        for (int depth = 0; g != 0 && g != RootGrp && depth < 100000; ++depth) g = OMBREL_group_get_father_group(g);
        return g != 0 && g == RootGrp;
    }
    case SelCamera: return OMBREL_camera_get_save_flag(handle) == 1;
    case SelLight: return OMBREL_ext_light_get_save_flag(handle) == 1;
    case SelTrack: return OMBREL_ext_track_get_save_flag(handle) == 1;
    default: return true;
    }
}

void DropOutOfWorld(MultipleSelection& selection) {
    selection.RemoveWhere([](int32_t kind, int32_t handle) { return !IsInWorld(kind, handle); });
}

void ForgetWhatLeftTheWorld() {
    if (CurrMultiSel) DropOutOfWorld(*CurrMultiSel);
    if (PrevMultiSel) DropOutOfWorld(*PrevMultiSel);
}

void ForgetPointsAndPolygons() {
    NumSelPts = 0;
    NumSelPtsPols = 0;
    NumSelPols = 0;
    NumSelPolsRelatedPts = 0;
}

void ForgetHandle(int32_t handle) {
    for (MultipleSelection* s : {CurrMultiSel.get(), PrevMultiSel.get()}) {
        // Only a set that holds it changes: a changed list reads its boxes again.
        if (!s || !(s->HasGrp(handle) || s->HasCam(handle) || s->HasLight(handle) || s->HasTrack(handle))) continue;
        s->RemoveWhere([handle](int32_t, int32_t h) { return h == handle; });
    }
}

}  // namespace Globals
