/*
 * Records the grouping of the outermost selected groups under a new group and plays it back. Undo
 * puts each child back under its former father and fake-deletes the new group. Redo brings that
 * same group back under the root group with its own disabled state, then moves the children in
 * again. Undone tracks which way the record was last played, and Release checks it before it may
 * destroy the group.
 */
#include "GroupTogatherAction.h"

#include "SharedObjects.h"

#include "core/FakeDeletion.h"
#include "core/GroupHierarchy.h"
#include "core/SelectionChange.h"

#include "ombrel.h"

void ActionGroupTogather::SetChildGrpsToCurrGrpSelection() {
    Children = Globals::WhereGroupsAre(Globals::OutermostSelectedGroups());
}

void ActionGroupTogather::SetNewFatherGrp(int32_t group) { NewFather = group; }

void ActionGroupTogather::Undo() {
    using namespace Globals;
    ChangeFatherGroups(Children);
    // This is read before the fake deletion switches the group off, so Redo gives back the user's
    // own setting.
    NewFatherHidden = OMBREL_ext_group_get_own_disabled(NewFather) == 1;
    FakeDeleteGroup(NewFather);

    SetPrevSelEntityToCurrSelEntity();
    MultipleSelection& multi = undo::CurrMultiSel();
    multi.Reset();
    for (const GroupMove& c : Children) multi.AddGrpHandles(c.group);
    CurrSelEntityType = SelMultiple;
    // The new group's node went with it: no node of it to leave.
    if (PrevSelEntityHandle == NewFather) PrevSelEntityType = SelNone;
    ThingsToDoOnSelectedEntityChange();
    Undone = true;
}

void ActionGroupTogather::Redo() {
    using namespace Globals;
    UnDeleteGroupAsItWas(NewFather, RootGrp, NewFatherHidden);
    ChangeFatherGroups(GroupsOf(Children), NewFather);
    SetPrevSelEntityToCurrSelEntity();
    CurrSelEntityType = SelGroup;
    CurrSelEntityHandle = NewFather;
    ThingsToDoOnSelectedEntityChange();
    Undone = false;
}

void ActionGroupTogather::Release() {
    // The record was redone, or the handle no longer names a group: nothing is destroyed.
    if (!Undone || NewFather == 0 || OMBREL_ext_handle_kind(NewFather) != OMBREL_KIND_GROUP) return;
    // Only while it stays out of the world and holds none of the groups it held.
    if (OMBREL_group_get_father_group(NewFather) != 0 || OMBREL_group_get_first_included_group(NewFather) != 0)
        return;
    Globals::DeleteGroupPermanently(NewFather);
}
