#include "ChangeFatherAction.h"

#include "SharedObjects.h"

#include "core/FakeDeletion.h"
#include "core/GroupHierarchy.h"
#include "core/SelectionChange.h"
#include "core/WindowHooks.h"

#include <utility>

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
    // Every group under its former father, then all at the places they had
    // before any of them moved, in one go.
    std::vector<int32_t> groups, places;
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (const Move& m : Moved) {
        Globals::SetFatherGroupOrRaise(m.Group, m.OldFather);
        groups.push_back(m.Group);
        places.push_back(m.OldPlace);
        nodes.emplace_back(m.Group, m.OldFather);
    }
    Globals::PutAtPlaces(groups, places);
    moveNodes(groups, nodes);
    if (!Moved.empty()) SelectGroup(Flag != 0 ? Moved.front().OldFather : NewFather);
}

void ActionChangeFatherGrp::Redo() {
    std::vector<int32_t> groups;
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (const Move& m : Moved) {
        Globals::SetFatherGroupOrRaise(m.Group, NewFather);
        groups.push_back(m.Group);
        nodes.emplace_back(m.Group, NewFather);
    }
    moveNodes(groups, nodes);
    if (!Moved.empty()) SelectGroup(Flag != 0 ? Moved.front().Group : NewFather);
}

// The nodes follow in one batch per father, each with its sub-tree.
void ActionChangeFatherGrp::moveNodes(const std::vector<int32_t>& groups,
                                      const std::vector<std::pair<int32_t, int32_t>>& nodes) {
    Globals::RemoveGroupNodes(groups);
    Globals::AddGroupNodes(nodes);
}

// The selected group changes, so the panels follow it: a name typed afterwards
// must reach the group the tree shows selected.
void ActionChangeFatherGrp::SelectGroup(int32_t group) const {
    Globals::SetPrevSelEntityToCurrSelEntity();
    Globals::CurrSelEntityHandle = group;
    core::callHook(core::windowHooks().selectGroupNode, group);
    undo::SelGrpBndBox().Initialize(group);
    Globals::ThingsToDoOnSelectedEntityChange();
}
