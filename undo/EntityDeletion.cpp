/*
 * Provides deletion that can be taken back for cameras and lights, and for multiple selections of
 * groups and cameras. A fake deletion hides the entity's marker in the shared camera or light
 * list, clears its engine save flag and takes its tree node away through the window hooks.
 * Undeletion runs those steps the other way round, and permanent deletion forgets the handle,
 * drops the marker and destroys the engine object. A light's own switched-off state survives the
 * round trip in a static set. The functions for multiple selections leave the selection empty and
 * update the cameras.
 */
#include "EntityDeletion.h"

#include "SharedObjects.h"

#include "core/FakeDeletion.h"
#include "core/SelectionChange.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"

#include "ombrel.h"

#include <algorithm>
#include <unordered_set>

namespace Globals {
namespace {

// The current selection becomes the previous one before it is cleared, and the shared multiple
// selection is emptied with it.
void selectNothing() {
    SetPrevSelEntityToCurrSelEntity();
    CurrSelEntityType = SelNone;
    undo::CurrMultiSel().Reset();
    ThingsToDoOnSelectedEntityChange();
    UpdateCameras();
}

// Lights the user had switched off before deleting them: bringing one back
// must not switch it on.
std::unordered_set<int32_t>& lightsOffBeforeDeletion() {
    // There is one set for the whole program, shared by every record; a light sits in it only
    // between its fake deletion and its undeletion or final deletion.
    static std::unordered_set<int32_t> lights;
    return lights;
}

// A group below a selected one, at any depth, comes back with that one's sub-tree.
bool holdsGroupOrAncestor(const MultipleSelection& selection, int32_t group) {
    // The walk checks the group itself first, then each father in turn, and stops at handle 0 or
    // after 10,000,000 steps. Example: with group 7 under 3 and 3 under 0, it checks 7, then 3,
    // then stops.
    for (int32_t g = group, steps = 0; g != 0 && steps < 10000000; g = OMBREL_group_get_father_group(g), ++steps)
        if (selection.HasGrp(g)) return true;
    return false;
}

template <class Get, class Remove>
void dropStale(int32_t kind, int32_t count, Get get, Remove remove) {
    // The stale handles are gathered first and removed afterwards, because removing them inside
    // the loop would shift the indices 1..count that get reads.
    std::vector<int32_t> stale;
    for (int32_t i = 1; i <= count; ++i)
        if (!IsLiveEntity(kind, get(i))) stale.push_back(get(i));
    for (int32_t h : stale) remove(h);
}

}  // namespace

void FakeDeleteCamera(int32_t camera) {
    undo::SceneCameras().HideUnhide(camera, 1);
    OMBREL_camera_set_save_flag(camera, 0);
    ForgetWhatLeftTheWorld();
    // The camera's views are released before its node goes; UnDeleteCamera makes the node again
    // before it restores the views.
    core::callHook(core::windowHooks().releaseViewsOfCamera, camera);
    core::callHook(core::windowHooks().removeCameraNode, camera);
}

void UnDeleteCamera(int32_t camera) {
    // A merge in between rebuilt the markers of the saved cameras only.
    if (!undo::SceneCameras().HideUnhide(camera, 0)) undo::SceneCameras().Add(camera);
    OMBREL_camera_set_save_flag(camera, 1);
    core::callHook(core::windowHooks().addCameraNode, camera);
    core::callHook(core::windowHooks().restoreViewsOfCamera, camera);
}

void DeleteCameraPermanently(int32_t camera) {
    ForgetHandle(camera);
    undo::SceneCameras().Remove(camera);
    OMBREL_camera_delete(camera);
}

void FakeDeleteLight(int32_t light) {
    undo::SceneLights().HideUnhide(light, 1);
    OMBREL_light_set_save_flag(light, 0);
    // The light's own state is noted before it is forced off; erase clears an entry left by an
    // earlier deletion of a light that was on.
    if (OMBREL_light_is_disabled(light) == 1)
        lightsOffBeforeDeletion().insert(light);
    else
        lightsOffBeforeDeletion().erase(light);
    OMBREL_light_disable(light, 1);
    ForgetWhatLeftTheWorld();
    core::callHook(core::windowHooks().removeLightNode, light);
}

void UnDeleteLight(int32_t light) {
    if (!undo::SceneLights().HideUnhide(light, 0))
        undo::SceneLights().Add(light, (OMBREL_light_get_type_of_light(light) & 1) != 0 ? 1 : 0);
    OMBREL_light_set_save_flag(light, 1);
    // erase returns 1 only when the light was off before deletion, so it stays off; 0 switches it
    // on. The entry is used up either way.
    OMBREL_light_disable(light, lightsOffBeforeDeletion().erase(light) > 0 ? 1 : 0);
    core::callHook(core::windowHooks().addLightNode, light);
}

void DeleteLightPermanently(int32_t light) {
    ForgetHandle(light);
    // The entry goes too, so the set holds no handle of a destroyed light.
    lightsOffBeforeDeletion().erase(light);
    undo::SceneLights().Remove(light);
    OMBREL_light_delete(light);
}

void FakeDeleteMultiple() {
    const MultipleSelection& selection = undo::CurrMultiSel();
    std::vector<int32_t> groups;
    for (int32_t i = 1; i <= selection.NumOfGrps(); ++i) groups.push_back(selection.GetGrp(i));
    std::vector<int32_t> cameras;
    for (int32_t i = 1; i <= selection.NumOfCams(); ++i) cameras.push_back(selection.GetCam(i));
    // Each deletion takes what it deleted out of the selection read here.
    FakeDeleteGroups(groups);
    for (int32_t c : cameras) FakeDeleteCamera(c);
    selectNothing();
}

void UnDeleteMultiple(const MultipleSelection& selection, const std::vector<int32_t>& fathers,
                      const std::vector<int32_t>& places) {
    // Lists run from index 1, so fathers of size 3 covers two groups. With three groups selected,
    // only the first two come back.
    const int32_t groups = std::min<int32_t>(selection.NumOfGrps(), static_cast<int32_t>(fathers.size()) - 1);
    // All groups are back in the engine before any node is made: a selected group
    // below another selected one then comes with its father's sub-tree, whatever
    // the order of the selection.
    std::vector<int32_t> handles{0};
    for (int32_t i = 1; i <= groups; ++i) {
        handles.push_back(selection.GetGrp(i));
        OMBREL_group_set_father_group(handles.back(), fathers[static_cast<std::size_t>(i)]);
    }
    PutAtPlaces(handles, groups, places);
    for (int32_t i = 1; i <= groups; ++i) ShowAsBeforeDeletion(handles[static_cast<std::size_t>(i)]);
    // Last deleted, first back: each node finds the siblings it stood among.
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (int32_t i = groups; i >= 1; --i) {
        const int32_t father = fathers[static_cast<std::size_t>(i)];
        // A group whose father, or an ancestor of it, is selected gets no node of its own.
        // Example: A under the root and B under A, both selected: only A is listed, and B arrives
        // in A's sub-tree.
        if (!holdsGroupOrAncestor(selection, father)) nodes.emplace_back(selection.GetGrp(i), father);
    }
    AddGroupNodes(nodes);
    for (int32_t i = 1; i <= selection.NumOfCams(); ++i) UnDeleteCamera(selection.GetCam(i));
    selectNothing();
}

int32_t CurrentLiveEntity(int32_t kind) {
    return CurrSelEntityType == kind && IsLiveEntity(kind, CurrSelEntityHandle) ? CurrSelEntityHandle : 0;
}

void DropStaleEntities(MultipleSelection& selection) {
    auto& s = selection;
    dropStale(SelGroup, s.NumOfGrps(), [&](int32_t i) { return s.GetGrp(i); }, [&](int32_t h) { s.RemoveGrp(h); });
    dropStale(SelCamera, s.NumOfCams(), [&](int32_t i) { return s.GetCam(i); }, [&](int32_t h) { s.RemoveCam(h); });
    dropStale(SelLight, s.NumOfLights(), [&](int32_t i) { return s.GetLight(i); }, [&](int32_t h) { s.RemoveLight(h); });
    dropStale(SelTrack, s.NumOfTracks(), [&](int32_t i) { return s.GetTrack(i); }, [&](int32_t h) { s.RemoveTrack(h); });
}

void DeleteMultiplePermanently(const MultipleSelection& selection) {
    // Lights and tracks in the selection are left alone, matching FakeDeleteMultiple.
    for (int32_t i = 1; i <= selection.NumOfGrps(); ++i) DeleteGroupPermanently(selection.GetGrp(i));
    for (int32_t i = 1; i <= selection.NumOfCams(); ++i) DeleteCameraPermanently(selection.GetCam(i));
}

}  // namespace Globals
