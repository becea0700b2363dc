#include "ChangeFatherAction.h"

#include "SharedObjects.h"

#include "core/GroupHierarchy.h"
#include "core/SelectionChange.h"
#include "core/WindowHooks.h"

void ActionChangeFatherGrp::SetParameters(int32_t oldFather, int32_t newFather, int32_t group, int32_t flag,
                                          int32_t oldPlace) {
    NewFather = newFather;
    Flag = flag;
    AddMovedGrp(group, oldFather, oldPlace);
}

void ActionChangeFatherGrp::AddMovedGrp(int32_t group, int32_t oldFather, int32_t oldPlace) {
    Moved.push_back({group, oldFather, oldPlace});
}

void ActionChangeFatherGrp::Undo() {
    // Every group under its former father at the place it had before any of
    // them moved.
    Globals::ChangeFatherGroups(Moved);
    if (!Moved.empty()) SelectGroup(Flag != 0 ? Moved.front().father : NewFather);
}

void ActionChangeFatherGrp::Redo() {
    Globals::ChangeFatherGroups(Globals::GroupsOf(Moved), NewFather);
    if (!Moved.empty()) SelectGroup(Flag != 0 ? Moved.front().group : NewFather);
}

// The selected group changes, so the panels follow it: a name typed afterwards
// must reach the group the tree shows selected.
void ActionChangeFatherGrp::SelectGroup(int32_t group) const {
    Globals::SetPrevSelEntityToCurrSelEntity();
    // A group, whatever kind a selection undone or redone since left current.
    Globals::CurrSelEntityType = SelGroup;
    Globals::CurrSelEntityHandle = group;
    core::callHook(core::windowHooks().selectGroupNode, group);
    undo::SelGrpBndBox().Initialize(group);
    Globals::ThingsToDoOnSelectedEntityChange();
}
