/*
 * Implements the creation and deletion undo records. Each Undo or Redo moves an entity or polygons
 * between the world and a fake-deleted state and then flips the record's Undone flag. Release
 * reads that flag to decide whether anything must be destroyed for good: a deletion that stands,
 * or a creation or polygon addition that was undone. Entity records dispatch on the selection kind
 * given when recorded and restore the selection as well. Polygon records keep their lists in
 * GroupPolygons, used from index 1, and refresh the polygon selection, status bar and welded
 * points around each change.
 */
#include "CreationDeletionActions.h"

#include "EntityDeletion.h"
#include "SharedObjects.h"

#include "core/CoreError.h"
#include "core/FakeDeletion.h"
#include "core/Globals.h"
#include "core/SelectionBookkeeping.h"
#include "core/SelectionCentres.h"
#include "core/SelectionChange.h"
#include "core/SelectionMending.h"
#include "core/TrackDeletion.h"
#include "core/WeldedPointsProcedures.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"

#include "ombrel.h"

#include <algorithm>
#include <string>

namespace {

// Raises the error instead of returning, so the setters below never store a kind they cannot
// handle.
[[noreturn]] void cannotRecord(const char* what, int32_t kind) {
    core::raiseError(std::string(what) + " an entity of kind " + std::to_string(kind) +
                     " cannot be recorded for undo");
}

}  // namespace

void RecordedMultiSel::SetToCurrSel() {
    undo::CopyCurrMultiSelWithoutTracks(Entities);
    // Index 0 of both lists is a placeholder, so group i of the selection sits at index i: two
    // groups give Fathers {0, f1, f2} and Places {-1, p1, p2}.
    Fathers.assign(1, 0);
    std::vector<int32_t> groups;
    for (int32_t i = 1; i <= Entities.NumOfGrps(); ++i) {
        Fathers.push_back(OMBREL_group_get_father_group(Entities.GetGrp(i)));
        groups.push_back(Entities.GetGrp(i));
    }
    Places = Globals::PlacesOf(groups);
    Places.insert(Places.begin(), -1);
}

// ---- ActionDelete

void ActionDelete::SetDeletedEntity(int32_t kind, int32_t handle) {
    switch (kind) {
    case SelGroup:
        Father = OMBREL_group_get_father_group(handle);
        // Kept with the father so that UnDeleteGroup puts the group back at the same position
        // among its siblings.
        Place = Globals::GroupPlace(handle);
        break;
    case SelCamera:
    case SelTrack:
    case SelLight: break;
    case SelMultiple: Deleted.SetToCurrSel(); break;
    default: cannotRecord("Deleting", kind);
    }
    // Stored only after the switch, so a rejected kind leaves the record as it was.
    DeletedKind = kind;
    DeletedHandle = handle;
}

void ActionDelete::Undo() {
    switch (DeletedKind) {
    case SelGroup: Globals::UnDeleteGroup(DeletedHandle, Father, Place); break;
    case SelCamera: Globals::UnDeleteCamera(DeletedHandle); break;
    case SelTrack: Globals::UnDeleteTrack(DeletedHandle); break;
    case SelLight: Globals::UnDeleteLight(DeletedHandle); break;
    case SelMultiple:
        Globals::UnDeleteMultiple(Deleted.Entities, Deleted.Fathers, Deleted.Places);
        // The restored entities become the multiple selection, so the SelMultiple selection set
        // below refers to them.
        Globals::CopyMultipleSelection(undo::CurrMultiSel(), Deleted.Entities);
        break;
    default: break;
    }
    // What was selected meanwhile is left, in the trees and panels too.
    Globals::SetPrevSelEntityToCurrSelEntity();
    Globals::CurrSelEntityType = DeletedKind;
    Globals::CurrSelEntityHandle = DeletedHandle;
    Globals::ThingsToDoOnSelectedEntityChange();
    Undone = true;
}

void ActionDelete::Redo() {
    switch (DeletedKind) {
    case SelGroup: Globals::FakeDeleteGroup(DeletedHandle); break;
    case SelCamera: Globals::FakeDeleteCamera(DeletedHandle); break;
    case SelTrack: Globals::FakeDeleteTrack(DeletedHandle); break;
    case SelLight: Globals::FakeDeleteLight(DeletedHandle); break;
    case SelMultiple:
        // The recorded entities, whatever the selection became since.
        Globals::CopyMultipleSelection(undo::CurrMultiSel(), Deleted.Entities);
        Globals::FakeDeleteMultiple();
        break;
    default: break;
    }
    Globals::SetPrevSelEntityToCurrSelEntity();
    Globals::CurrSelEntityType = SelNone;
    Globals::ThingsToDoOnSelectedEntityChange();
    Undone = false;
}

void ActionDelete::Release() {
    // An undone deletion has the entity back in the world, so there is nothing left to finish.
    if (Undone) return;
    switch (DeletedKind) {
    case SelGroup: Globals::DeleteGroupPermanently(DeletedHandle); break;
    case SelCamera: Globals::DeleteCameraPermanently(DeletedHandle); break;
    case SelTrack: Globals::DeleteTrackPermanently(DeletedHandle); break;
    case SelLight: Globals::DeleteLightPermanently(DeletedHandle); break;
    case SelMultiple: Globals::DeleteMultiplePermanently(Deleted.Entities); break;
    default: break;
    }
}

// ---- ActionCreate

void ActionCreate::SetCreatedEntity(int32_t kind, int32_t handle) {
    switch (kind) {
    case SelGroup: Father = OMBREL_group_get_father_group(handle); break;
    case SelCamera:
    case SelTrack:
    case SelLight: break;
    case SelMultiple: Created.SetToCurrSel(); break;
    default: cannotRecord("Creating", kind);
    }
    CreatedKind = kind;
    CreatedHandle = handle;
    // The created entity is the current selection and the one before it the previous selection, so
    // Undo gives back the old selection and Redo the new one.
    SelectionChange.SetNewSelToCurrSel();
    SelectionChange.SetOldSelToPrevSel();
}

void ActionCreate::Undo() {
    switch (CreatedKind) {
    case SelGroup:
        Globals::FakeDeleteGroup(CreatedHandle);
        undo::TakeOutOfWorld(Merged);
        break;
    case SelCamera:
        Globals::FakeDeleteCamera(CreatedHandle);
        Globals::CurrSelEntityType = SelNone;
        break;
    case SelLight:
        Globals::FakeDeleteLight(CreatedHandle);
        Globals::CurrSelEntityType = SelNone;
        break;
    case SelTrack: Globals::FakeDeleteTrack(CreatedHandle); break;
    case SelMultiple:
        Globals::CopyMultipleSelection(undo::CurrMultiSel(), Created.Entities);
        Globals::FakeDeleteMultiple();
        break;
    default: break;
    }
    SelectionChange.Undo();
    // Set last, once the entity and the selection have changed; Release reads it to know the
    // creation is out of the world.
    Undone = true;
}

void ActionCreate::Redo() {
    switch (CreatedKind) {
    case SelGroup:
        // Only the father is recorded for a created group, not a place.
        Globals::UnDeleteGroup(CreatedHandle, Father);
        undo::BringBackToWorld(Merged);
        break;
    case SelCamera:
        // Right after the creation no view looked through the camera: released
        // while none does, it has no view to look through again.
        core::callHook(core::windowHooks().releaseViewsOfCamera, CreatedHandle);
        Globals::UnDeleteCamera(CreatedHandle);
        break;
    case SelTrack: Globals::UnDeleteTrack(CreatedHandle); break;
    case SelLight: Globals::UnDeleteLight(CreatedHandle); break;
    case SelMultiple:
        Globals::UnDeleteMultiple(Created.Entities, Created.Fathers, Created.Places);
        Globals::CopyMultipleSelection(undo::CurrMultiSel(), Created.Entities);
        break;
    default: break;
    }
    SelectionChange.Redo();
    Globals::ThingsToDoOnSelectedEntityChange();
    Undone = false;
}

void ActionCreate::Release() {
    // Only an undone creation is out of the world; one still in force stays.
    if (!Undone) return;
    switch (CreatedKind) {
    case SelGroup:
        Globals::DeleteGroupPermanently(CreatedHandle);
        undo::DestroyForGood(Merged);
        break;
    case SelCamera: Globals::DeleteCameraPermanently(CreatedHandle); break;
    case SelTrack: Globals::DeleteTrackPermanently(CreatedHandle); break;
    case SelLight: Globals::DeleteLightPermanently(CreatedHandle); break;
    case SelMultiple: Globals::DeleteMultiplePermanently(Created.Entities); break;
    default: break;
    }
}

// Every occurrence of from in the merged bitmaps becomes to; the record's other handles are left
// alone.
void ActionCreate::ReplaceHandle(int32_t from, int32_t to) { std::ranges::replace(Merged.Bitmaps, from, to); }

// ---- polygons

void GroupPolygons::FakeDelete() const { Globals::FakeDeletePols(Pols, Count); }
void GroupPolygons::UnDelete() const { Globals::UnDeletePols(Pols, Count, Groups, Places); }
void GroupPolygons::DeletePermanently() const { Globals::DeletePolsPermanently(Pols, Count); }

void ActionDeleteGrpPols::Undo() {
    Deleted.UnDelete();
    undo::AddPolNodes(WithNodes);
    Globals::SelPols.checkCount(Deleted.Count);
    // The selection count and list are rewritten to exactly the polygons that came back.
    Globals::NumSelPols = Deleted.Count;
    WriteHandleList(Globals::SelPols, Deleted.Pols, Deleted.Count);
    // The handle and the moves that follow start from these polygons' centre,
    // not from the one of whatever was selected before the Undo.
    Globals::ComputeSelPolsAvgCenter();
    Globals::UpdateEditGeomTabBasedOnPolsSelected();
    Globals::UpdateStatusBar();
    RebuildWeldedPointsWhileEditingGeometry();
    Undone = true;
}

void ActionDeleteGrpPols::Redo() {
    Deleted.FakeDelete();
    // The points or polygons selected were those deleted again.
    Globals::ForgetPointsAndPolygons();
    Globals::UpdateEditGeomTabBasedOnPolsSelected();
    Globals::UpdateStatusBar();
    RebuildWeldedPointsWhileEditingGeometry();
    Undone = false;
}

void ActionDeleteGrpPols::Release() {
    if (!Undone) Deleted.DeletePermanently();
}

// Read when the record is set, so the edited group must be the current selection at that time.
int32_t ActionDeleteGrpPols::CurrentGroup() { return Globals::CurrSelEntityHandle; }

void ActionDeleteGrpPols::NoteNodes() {
    // Cleared first so that setting the record again does not keep an older list.
    WithNodes.clear();
    const auto& h = core::windowHooks();
    // Without the hook no polygon is noted, so Undo adds no nodes.
    if (!h.hasPolNode) return;
    for (int32_t i = 1; i <= Deleted.Count; ++i) {
        // Lists are read from index 1; index 0 is a placeholder.
        const int32_t polygon = Deleted.Pols[static_cast<std::size_t>(i)];
        if (h.hasPolNode(polygon)) WithNodes.push_back(polygon);
    }
}

// Point editing moves welded points too, so its table must see the polygons that
// came back or went, not only polygon editing's.
void ActionDeleteGrpPols::RebuildWeldedPointsWhileEditingGeometry() const {
    if (!Globals::IsPolygonEditing() && !Globals::IsPointEditing()) return;
    Globals::BuildWeldedPoints(Deleted.Group);
    // The selected polygons' related points are recomputed from the table just built.
    Globals::UpdateSelPolsRelatedPtsArray();
}

void ActionAddPols::Undo() {
    Added.FakeDelete();
    Globals::UpdateStatusBar();
    Undone = true;
}

void ActionAddPols::Redo() {
    Added.UnDelete();
    // Pols[1..Count] without the placeholder at 0: Pols {0, a, b} with Count 2 gives {a, b}.
    // Unlike a deletion's Undo, every added polygon is offered a node, and those that already have
    // one are passed over.
    undo::AddPolNodes(std::vector<int32_t>(Added.Pols.begin() + 1, Added.Pols.begin() + 1 + Added.Count));
    Globals::UpdateStatusBar();
    Undone = false;
}

void ActionAddPols::Release() {
    if (Undone) Added.DeletePermanently();
}

int32_t ActionAddPols::CurrentGroup() { return Globals::CurrSelEntityHandle; }

void undo::AddPolNodes(const std::vector<int32_t>& polygons) {
    const auto& h = core::windowHooks();
    for (int32_t polygon : polygons) {
        // With no hasPolNode hook, every polygon is offered to addPolNode.
        if (h.hasPolNode && h.hasPolNode(polygon)) continue;
        // As on their removal, a tree that cannot take the node leaves the polygon as it is.
        try {
            // Each node goes under the polygon's group as read now.
            core::callHook(h.addPolNode, polygon, Globals::PolygonGroup(polygon));
        } catch (...) {
        }
    }
}
