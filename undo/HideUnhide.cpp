/*
 * Hides and shows groups, cameras and lights by collecting HiddenImage entries into a HideChanges
 * batch and applying the batch in one pass. The Add functions only collect entries.
 * HideUnhideChanges hands the whole batch to the window's setHiddenImages hook, then disables or
 * enables each group, or each camera's or light's marker group, in the engine. Every single-entity
 * and whole-world entry point builds a batch and ends there. Hidden state is read back only
 * through window hooks, and the selection queries climb father groups up to the root group.
 */
#include "HideUnhide.h"

#include "SharedObjects.h"

#include "core/MultipleSelection.h"
#include "core/ObjectSelection.h"
#include "core/SelectionChange.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"

#include <functional>

namespace Globals {
namespace {

// An unset hook answers false, so while no hook is installed nothing counts as hidden.
bool ask(const std::function<bool(int32_t)>& hook, int32_t handle) { return hook && hook(handle); }

// A zero marker handle is skipped, so a camera or light whose GetCamGrp or GetLightGrp returns 0
// leaves the engine untouched.
void disableMarker(int32_t marker, bool hide) {
    if (marker != 0) OMBREL_group_disable(marker, hide ? 1 : 0);
}

// Even one entity goes through a batch, so the tree image and the engine change by the same path
// as for many.
void hideUnhideOne(int32_t kind, int32_t handle, bool hide) { HideUnhideChanges({{kind, handle, hide}}); }

}  // namespace

bool IsGrpHidden(int32_t group) { return ask(core::windowHooks().isGrpHidden, group); }
bool IsCamHidden(int32_t camera) { return ask(core::windowHooks().isCamHidden, camera); }
bool IsLightHidden(int32_t light) { return ask(core::windowHooks().isLightHidden, light); }

// Selection indices are 1-based and run up to the count inclusive; entries keep selection order
// within each kind.
void AddHideUnhideEach(HideChanges& changes, const MultipleSelection& entities, bool hide) {
    for (int32_t i = 1; i <= entities.NumOfGrps(); ++i) changes.push_back({SelGroup, entities.GetGrp(i), hide});
    for (int32_t i = 1; i <= entities.NumOfCams(); ++i) changes.push_back({SelCamera, entities.GetCam(i), hide});
    for (int32_t i = 1; i <= entities.NumOfLights(); ++i) changes.push_back({SelLight, entities.GetLight(i), hide});
}

void AddHideUnhideEntity(HideChanges& changes, int32_t kind, int32_t handle, bool hide) {
    switch (kind) {
    case SelGroup:
    case SelCamera:
    case SelLight: changes.push_back({kind, handle, hide}); break;
    // The handle is ignored here; the current multiple selection supplies the entries.
    case SelMultiple: AddHideUnhideEach(changes, undo::CurrMultiSel(), hide); break;
    // Other kinds add nothing, and HideUnhideChanges then returns at once on the empty batch.
    default: break;
    }
}

void HideUnhideChanges(const HideChanges& changes) {
    // An empty batch returns before the hook, so the window never receives an empty update.
    if (changes.empty()) return;
    // The trees' images change first, in one call for the whole batch, and the engine follows in
    // the loop.
    core::callHook(core::windowHooks().setHiddenImages, changes);
    for (const core::HiddenImage& c : changes) {
        switch (c.kind) {
        case SelGroup: OMBREL_group_disable(c.handle, c.hidden ? 1 : 0); break;
        // A camera or light is hidden through its marker group, never through the camera or light
        // itself.
        case SelCamera: disableMarker(undo::SceneCameras().GetCamGrp(c.handle), c.hidden); break;
        case SelLight: disableMarker(undo::SceneLights().GetLightGrp(c.handle), c.hidden); break;
        default: break;
        }
    }
}

void HideUnhideGroup(int32_t group, bool hide) { hideUnhideOne(SelGroup, group, hide); }
void HideUnhideCamera(int32_t camera, bool hide) { hideUnhideOne(SelCamera, camera, hide); }
void HideUnhideLight(int32_t light, bool hide) { hideUnhideOne(SelLight, light, hide); }

void HideUnhideMultiple(bool hide) { HideUnhideEntity(SelMultiple, 0, hide); }

void HideUnhideEntity(int32_t kind, int32_t handle, bool hide) {
    HideChanges changes;
    AddHideUnhideEntity(changes, kind, handle, hide);
    HideUnhideChanges(changes);
}

std::unordered_set<int32_t> TopLevelGroupsOfSelection() {
    std::unordered_set<int32_t> top;
    // A selected group nested two levels inside top-level group T inserts T, not the group itself.
    if (CurrSelEntityType == SelGroup) top.insert(GetTopMostFatherGrpExcludingRootGrp(CurrSelEntityHandle));
    if (CurrSelEntityType == SelMultiple && CurrMultiSel)
        for (int32_t i = 1; i <= CurrMultiSel->NumOfGrps(); ++i)
            top.insert(GetTopMostFatherGrpExcludingRootGrp(CurrMultiSel->GetGrp(i)));
    // A zero result from the lookup is removed, so it never counts as a kept group.
    top.erase(0);
    return top;
}

std::vector<int32_t> HiddenAncestorsOfSelection() {
    std::vector<int32_t> selected;
    if (CurrSelEntityType == SelGroup) selected.push_back(CurrSelEntityHandle);
    if (CurrSelEntityType == SelMultiple && CurrMultiSel)
        for (int32_t i = 1; i <= CurrMultiSel->NumOfGrps(); ++i) selected.push_back(CurrMultiSel->GetGrp(i));
    std::vector<int32_t> hidden;
    std::unordered_set<int32_t> seen;
    // The climb stops at 0, at the root group, or at a father already seen, whose own fathers were
    // climbed the first time. For example, with A and B both inside P, which is inside Q, A visits
    // P and Q, and B stops at P.
    for (int32_t g : selected)
        for (int32_t f = OMBREL_group_get_father_group(g); f != 0 && f != RootGrp && seen.insert(f).second;
             f = OMBREL_group_get_father_group(f))
            if (IsGrpHidden(f)) hidden.push_back(f);
    return hidden;
}

void HideUnhideAllGroups(bool hide, const std::unordered_set<int32_t>& kept) {
    HideChanges changes;
    ForEachTopLevelGroup([&](int32_t g) {
        // Kept groups get no entry at all, so their hidden state stays as it is.
        if (!kept.contains(g)) changes.push_back({SelGroup, g, hide});
    });
    HideUnhideChanges(changes);
}

void HideUnhideAllCameras(bool hide) {
    HideChanges changes;
    // Only saved cameras are visited, so view cameras are never touched.
    ForEachWorldCamera([&](int32_t c) { changes.push_back({SelCamera, c, hide}); });
    HideUnhideChanges(changes);
}

void HideUnhideAllLights(bool hide) {
    HideChanges changes;
    ForEachWorldLight([&](int32_t l) { changes.push_back({SelLight, l, hide}); });
    HideUnhideChanges(changes);
}

void DeselectAfterHide() {
    // The previous selection is recorded before it is cleared, so the change handling that follows
    // sees what was selected.
    SetPrevSelEntityToCurrSelEntity();
    CurrSelEntityType = SelNone;
    ThingsToDoOnSelectedEntityChange();
    UpdateCameras();
}

void RedrawAfterHideUnhide() { UpdateCameras(); }

}  // namespace Globals
