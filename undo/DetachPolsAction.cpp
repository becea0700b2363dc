#include "DetachPolsAction.h"

#include "core/FakeDeletion.h"
#include "core/Globals.h"
#include "core/GroupPolygonProcedures.h"
#include "core/SelectionChange.h"
#include "core/WindowProcedures.h"

#include "ombrel.h"

void ActionDetachPols::Undo() {
    for (int32_t i = 1; i <= Count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        OMBREL_polygon_set_group(Pols[k], Groups[k] != 0 ? Groups[k] : OldGrp);
    }
    Globals::PutAtPlaces(Pols, Count, Places);
    Globals::FakeDeleteGroup(NewGrp);
    Globals::ValidateGroupPolygons(OldGrp);
    Select(OldGrp);
}

void ActionDetachPols::Redo() {
    MovePolsTo(NewGrp);
    Globals::UnDeleteGroup(NewGrp, Globals::RootGrp);
    Globals::ValidateGroupPolygons(OldGrp);
    Globals::ValidateGroupPolygons(NewGrp);
    Select(NewGrp);
}

void ActionDetachPols::SetDetachedPolsToCurrSel() {
    Pols = CopyHandleList(Globals::SelPols, Globals::NumSelPols);
    Count = Globals::NumSelPols;
    Groups = Globals::PolygonGroups(Pols, Count, 0);
    Places = Globals::PolygonPlaces(Pols, Count);
}

void ActionDetachPols::MovePolsTo(int32_t group) const {
    for (int32_t i = 1; i <= Count; ++i) OMBREL_polygon_set_group(Pols[static_cast<std::size_t>(i)], group);
}

// The group becomes the selection, whatever kind a selection undone or redone
// since left current. The previous selection is forgotten, so the panels follow
// even when it named this same group.
void ActionDetachPols::Select(int32_t group) {
    Globals::CurrSelEntityType = SelGroup;
    Globals::CurrSelEntityHandle = group;
    Globals::PrevSelEntityType = SelNone;
    Globals::ThingsToDoOnSelectedEntityChange();
    Globals::UpdateStatusBar();
}
