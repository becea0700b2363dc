/*
 * Turns selection gestures and the deletion of selected points' polygons into undo records pushed
 * onto the global history. Each selection gesture makes a record with newRecord, stores the old
 * selection, runs the core selection procedures, then stores the new selection and pushes.
 * Deletion pushes its record before the polygons are fake-deleted. Window state is read through
 * optional hooks: a missing hook reads as view 0, not the object page and not texturing.
 */
#include "SelectionGestures.h"

#include "ActionUndoRedo.h"
#include "ActionUndoRedo_Stack.h"
#include "EntityDeletion.h"

#include "core/CoreError.h"
#include "core/FakeDeletion.h"
#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "core/ObjectSelection.h"
#include "core/PointSelection.h"
#include "core/PolygonSelection.h"
#include "core/SelectionMending.h"
#include "core/SelectionBookkeeping.h"
#include "core/SelectionCentres.h"
#include "core/WeldedPointsProcedures.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"

#include <memory>

namespace Globals {
namespace {

// The workspace page number compared with the workspacePage hook.
constexpr int kObjectPage = 1;

// Raises an error rather than returning null when no history exists.
ActionUndoRedo_Stack& history() {
    if (!UndoRedoStack) core::raiseError("The undo history has not been created");
    return *UndoRedoStack;
}

// The type is set before SetActionObjects; callers then use the member that matches it (SelectObj,
// SelectPts, SelectPols, DeleteGrpPols).
std::unique_ptr<ActionUndoRedo> newRecord(ActionTypeCode code) {
    auto record = std::make_unique<ActionUndoRedo>();
    record->ActionType = code;
    record->SetActionObjects();
    return record;
}

int activeView() {
    const auto& hook = core::windowHooks().activeView;
    return hook ? hook() : 0;
}

bool onObjectPage() {
    const auto& hook = core::windowHooks().workspacePage;
    return hook && hook() == kObjectPage;
}

bool texturing() {
    const auto& hook = core::windowHooks().objModeText;
    return hook && hook() == "Edit Texture";
}

// Every entity of the previous selection is still in the world.
bool previousSelectionInWorld() {
    // A single previous entity counts when it is still in the world, and no selection always
    // counts. A multiple selection counts only when each of its groups, cameras and lights is in
    // the world, or when it has no stored selection.
    if (PrevSelEntityType != SelMultiple)
        return PrevSelEntityType == SelNone || IsInWorld(PrevSelEntityType, PrevSelEntityHandle);
    if (!PrevMultiSel) return true;
    const MultipleSelection& s = *PrevMultiSel;
    for (int32_t i = 1; i <= s.NumOfGrps(); ++i)
        if (!IsInWorld(SelGroup, s.GetGrp(i))) return false;
    for (int32_t i = 1; i <= s.NumOfCams(); ++i)
        if (!IsInWorld(SelCamera, s.GetCam(i))) return false;
    for (int32_t i = 1; i <= s.NumOfLights(); ++i)
        if (!IsInWorld(SelLight, s.GetLight(i))) return false;
    return true;
}

}  // namespace

void RecordSelectionChange() {
    if (IsCurrSelSameAsPrevSel()) return;
    // A previous selection the world no longer holds (an undo took its creation
    // back) is no selection a record may bring back.
    if (!previousSelectionInWorld()) return;
    auto record = newRecord(ActSelect);
    record->SelectObj->SetNewSelToCurrSel();
    record->SelectObj->SetOldSelToPrevSel();
    history().Push(std::move(record));
}

// Acts only with the select tool, in point editing, with a group selected. The old points are
// stored before the rectangle's corners are taken, widened and used to select by key state.
void SelectGrpPts() {
    if (CurrToolMode != ToolSelect || !IsPointEditing() || CurrSelEntityType != SelGroup) return;
    auto record = newRecord(ActSelectPts);
    record->SelectPts->SetOldSelPts(SelPts, NumSelPts);
    int32_t ux = 0, uy = 0, lx = 0, ly = 0;
    SetUpperAndLowerCorners(ux, uy, lx, ly);
    WidenPointSelRect(ux, uy, lx, ly);
    SelectPtsByKeyState(ux, uy, lx, ly);
    UpdateSelPtsPolArray();
    ComputeSelPtsAvgCenter();
    DrawSelectedPts(activeView());
    record->SelectPts->SetNewSelPts(SelPts, NumSelPts);
    history().Push(std::move(record));
}

void SelectGrpPols() {
    // Polygon selection needs the object page and a selected group, and then either polygon
    // editing or texture editing.
    if (CurrToolMode != ToolSelect || !onObjectPage() || CurrSelEntityType != SelGroup) return;
    if (!IsPolygonEditing() && !texturing()) return;
    auto record = newRecord(ActSelectPols);
    record->SelectPols->SetOldSelPols(SelPols, NumSelPols);
    int32_t ux = 0, uy = 0, lx = 0, ly = 0;
    SetUpperAndLowerCorners(ux, uy, lx, ly);
    SelectPolsByKeyState(ux, uy, lx, ly);
    UpdateEditGeomTabBasedOnPolsSelected();
    UpdateSelPolsRelatedPtsArray();
    ComputeSelPolsAvgCenter();
    DrawSelectedPols(activeView());
    record->SelectPols->SetNewSelPols(SelPols, NumSelPols);
    history().Push(std::move(record));
}

// With no points selected nothing happens. The record stores the polygons before FakeDeletePols
// and ForgetPointsAndPolygons run and is pushed first.
void DeleteSelPtsPols() {
    if (NumSelPts == 0) return;
    auto record = newRecord(ActDeleteGrpPols);
    record->DeleteGrpPols->SetDeletedPols(SelPtsPols, NumSelPtsPols);
    history().Push(std::move(record));
    FakeDeletePols(SelPtsPols, NumSelPtsPols);
    ForgetPointsAndPolygons();
    UpdateStatusBar();
    UpdateCameras();
}

}  // namespace Globals
