/*
 * Checks entity handles against the engine and removes those that have left the world from the
 * current and previous multiple selections. IsLiveEntity maps a selection kind to the engine's
 * handle kind. IsInWorld adds a per-kind test of still being in the world, and DropOutOfWorld
 * applies that test to every kind in a set. ForgetHandle and ForgetPointsAndPolygons clear
 * selections without asking the engine.
 */
#include "SelectionMending.h"

#include "CoreTypes.h"
#include "Globals.h"
#include "MultipleSelection.h"

#include "ombrel.h"

#include <vector>

namespace Globals {
namespace {

template <class Get, class Remove>
void dropOut(int32_t kind, int32_t count, Get get, Remove remove) {
    // Handles are gathered first and removed afterwards, because removing inside the index loop
    // could shift later entries past i.
    std::vector<int32_t> gone;
    for (int32_t i = 1; i <= count; ++i)
        if (!IsInWorld(kind, get(i))) gone.push_back(get(i));
    for (int32_t h : gone) remove(h);
}

}  // namespace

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
    // Handle 0 is never live, whatever the engine says its kind is.
    return handle != 0 && OMBREL_ext_handle_kind(handle) == engineKind;
}

bool IsInWorld(int32_t kind, int32_t handle) {
    if (!IsLiveEntity(kind, handle)) return false;
    switch (kind) {
    case SelGroup: {
        // Fathers are few; a loop in a broken tree still ends.
        int32_t g = handle;
        // Walks up the fathers until reaching 0 or RootGrp. A group is in the world only if the
        // walk ends at the root. After 100000 steps the walk stops, and the group counts as out
        // unless it has reached the root.
        for (int depth = 0; g != 0 && g != RootGrp && depth < 100000; ++depth) g = OMBREL_group_get_father_group(g);
        return g != 0 && g == RootGrp;
    }
    case SelCamera: return OMBREL_camera_get_save_flag(handle) == 1;
    case SelLight: return OMBREL_ext_light_get_save_flag(handle) == 1;
    case SelTrack: return OMBREL_ext_track_get_save_flag(handle) == 1;
    // Only a background reaches here, since IsLiveEntity refuses every kind not listed.
    default: return true;
    }
}

void DropOutOfWorld(MultipleSelection& selection) {
    auto& s = selection;
    dropOut(SelGroup, s.NumOfGrps(), [&](int32_t i) { return s.GetGrp(i); }, [&](int32_t h) { s.RemoveGrp(h); });
    dropOut(SelCamera, s.NumOfCams(), [&](int32_t i) { return s.GetCam(i); }, [&](int32_t h) { s.RemoveCam(h); });
    dropOut(SelLight, s.NumOfLights(), [&](int32_t i) { return s.GetLight(i); }, [&](int32_t h) { s.RemoveLight(h); });
    dropOut(SelTrack, s.NumOfTracks(), [&](int32_t i) { return s.GetTrack(i); }, [&](int32_t h) { s.RemoveTrack(h); });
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
    // The handle is removed under every kind, because nothing here tells which kind it names.
    for (MultipleSelection* s : {CurrMultiSel.get(), PrevMultiSel.get()}) {
        if (!s) continue;
        s->RemoveGrp(handle);
        s->RemoveCam(handle);
        s->RemoveLight(handle);
        s->RemoveTrack(handle);
    }
}

}  // namespace Globals
