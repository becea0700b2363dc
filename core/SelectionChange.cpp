/*
 * Carries out a change of the selected entity. When the current type and handle differ from the
 * previous ones, it clears the point and polygon picks and lets the window layer update its tree
 * and panels through hooks. It then sets up the core state for the new kind. Changed or not, it
 * then refreshes the group menu items and the status bar. It also copies the current selection
 * record to the previous one and back.
 */
#include "SelectionChange.h"

#include "BoundingBox.h"
#include "Camera.h"
#include "CoreTypes.h"
#include "Globals.h"
#include "MultipleSelection.h"
#include "SelectionBookkeeping.h"
#include "SelectionCentres.h"
#include "SelectionMending.h"
#include "ViewHooks.h"
#include "WindowHooks.h"
#include "WindowProcedures.h"

#include "platform/key_state.h"
#include "platform/virtual_keys.h"

namespace Globals {
namespace {

// For a multiple selection the two sets are compared member by member; for other kinds, only the
// handles.
bool unchanged() {
    if (PrevSelEntityType != CurrSelEntityType) return false;
    if (CurrSelEntityType == SelMultiple) return IsMultiSelSameAsPrev();
    return PrevSelEntityHandle == CurrSelEntityHandle;
}

// Ctrl+Shift while a group gets selected turns the active view towards it.
void pointActiveViewAtGroup(int32_t group) {
    if (!platform::isKeyHeld(platform::vk::Control) || !platform::isKeyHeld(platform::vk::Shift)) return;
    const auto& active = core::windowHooks().activeView;
    // Without an activeView hook, view 0 is turned.
    const int view = active ? active() : 0;
    Camera* cam = ViewCams[static_cast<std::size_t>(view)].get();
    if (!cam) return;
    cam->SetLookAtOffset(0, 0);
    cam->PointAtGrp(group);
    cam->Update();
    core::callHook(core::viewHooks().updateCamerasSingle, view);
}

// The set the bands add to and take from holds the one entity selected, and
// nothing another selection left in it.
void selectOnly(void (MultipleSelection::*add)(int32_t)) {
    if (!CurrMultiSel) return;
    CurrMultiSel->Reset();
    (CurrMultiSel.get()->*add)(CurrSelEntityHandle);
}

// The core's share of entering the current kind; false ends the path.
bool enterCurrentKind() {
    const auto& h = core::windowHooks();
    // goOn is true when no panel hook is set. Only the camera case acts on it; the other kinds go
    // on regardless.
    const bool goOn = h.enterSelectionPanel ? h.enterSelectionPanel(CurrSelEntityType, CurrSelEntityHandle) : true;
    switch (CurrSelEntityType) {
    case SelGroup:
        if (SelGrpBndBox) SelGrpBndBox->Initialize(CurrSelEntityHandle);
        selectOnly(&MultipleSelection::AddGrpHandles);
        pointActiveViewAtGroup(CurrSelEntityHandle);
        break;
    case SelCamera:
        selectOnly(&MultipleSelection::AddCamHandles);
        // A false from the panel hook skips UpdateCameras. Through the false return, it also skips
        // the menu and status bar refresh in ThingsToDoOnSelectedEntityChange.
        if (!goOn) return false;
        UpdateCameras();
        break;
    case SelLight: selectOnly(&MultipleSelection::AddLightHandles); break;
    case SelTrack: selectOnly(&MultipleSelection::AddTrackHandles); break;
    case SelBackground:
        if (CurrMultiSel) CurrMultiSel->Reset();
        break;
    // A multiple selection keeps its set and only gets its centre recomputed.
    case SelMultiple: ComputeSelObjsAvgCenter(); break;
    default: break;
    }
    return true;
}

}  // namespace

void SetPrevSelEntityToCurrSelEntity() {
    PrevSelEntityType = CurrSelEntityType;
    PrevSelEntityHandle = CurrSelEntityHandle;
    // A single selection needs only type and handle. A multiple one copies its whole set, which
    // raises a core error if either set is missing.
    if (CurrSelEntityType == SelMultiple) SaveMultiSelAsPrev();
}

void SetCurrSelEntityToPrevSelEntity() {
    CurrSelEntityType = PrevSelEntityType;
    CurrSelEntityHandle = PrevSelEntityHandle;
    // The copy back is skipped when either set is missing, leaving CurrMultiSel as it was.
    if (PrevSelEntityType == SelMultiple && CurrMultiSel && PrevMultiSel)
        CopyMultipleSelection(*CurrMultiSel, *PrevMultiSel);
}

void treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected() {
    core::callHook(core::windowHooks().selectionChangedUi);
}

void ThingsToDoOnSelectedEntityChange() {
    if (!unchanged()) {
        ForgetPointsAndPolygons();
        treeViewHighlightCurrentSelectedAndDeHighlightPrevSelected();
        // The hook gets the old kind and the new one before enterCurrentKind sets up the new kind.
        core::callHook(core::windowHooks().leaveSelectionPanel, PrevSelEntityType, CurrSelEntityType);
        if (!enterCurrentKind()) return;
    }
    core::callHook(core::windowHooks().enableGrpMenuItems);
    UpdateStatusBar();
}

}  // namespace Globals
