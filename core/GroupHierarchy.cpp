/*
 * Moves groups between fathers in the engine, then remakes their tree nodes through the window
 * hooks, keeping the selection in step. Moves go one by one through SetFatherGroupOrRaise; then
 * all places are set in one PutAtPlaces call, and the nodes are removed and added back in batches.
 * A refused move ends the list, but the groups moved before it are still placed and their nodes
 * remade before the refusal is rethrown. Ungrouping lifts the children to the group's father and
 * fake-deletes or destroys the group unless it holds polygons of its own; RegroupGroup takes that
 * back.
 */
#include "GroupHierarchy.h"

#include "CoreError.h"
#include "FakeDeletion.h"
#include "Globals.h"
#include "MultipleSelection.h"
#include "SelectionChange.h"
#include "SelectionMending.h"
#include "WindowHooks.h"
#include "WindowProcedures.h"

#include "ombrel.h"

#include <exception>
#include <string>
#include <unordered_set>
#include <utility>

namespace Globals {
namespace {

MultipleSelection& currentSelection() {
    // Callers that need a selection get a raised error instead of a null dereference.
    if (!CurrMultiSel) core::raiseError("The current selection has not been created");
    return *CurrMultiSel;
}

// The nodes go with their sub-trees and come back under their fathers' nodes,
// in one batch per father: one at a time, each would be found among its
// siblings to be taken out.
void remakeNodes(const std::vector<std::pair<int32_t, int32_t>>& groupsAndFathers) {
    if (groupsAndFathers.empty()) return;
    std::vector<int32_t> groups;
    groups.reserve(groupsAndFathers.size());
    for (const auto& [g, father] : groupsAndFathers) groups.push_back(g);
    // Every node is removed before any is added back, each with its own father.
    RemoveGroupNodes(groups);
    AddGroupNodes(groupsAndFathers);
}

std::vector<std::pair<int32_t, int32_t>> allUnder(const std::vector<int32_t>& groups, int32_t father) {
    std::vector<std::pair<int32_t, int32_t>> out;
    out.reserve(groups.size());
    for (int32_t g : groups) out.emplace_back(g, father);
    return out;
}

}  // namespace

std::vector<int32_t> ChildGroups(int32_t group) {
    std::vector<int32_t> children;
    // The included-groups walk can reach deeper sub-groups; the father check keeps the direct
    // children only.
    for (int32_t g = OMBREL_group_get_first_included_group(group); g != 0;
         g = OMBREL_group_get_next_included_group(group, g))
        if (OMBREL_group_get_father_group(g) == group) children.push_back(g);
    return children;
}

bool HoldsOwnPolygons(int32_t group) {
    // The walk starts with the group's own polygons, then goes down its sub-groups.
    const int32_t first = OMBREL_group_get_first_polygon(group);
    // A group whose polygons all lie in sub-groups gives a first polygon whose group is a
    // sub-group, so false. An empty group gives 0, also false.
    return first != 0 && OMBREL_polygon_get_group(first) == group;
}

void ChangeFatherGroups(const std::vector<GroupMove>& moves, std::size_t* moved) {
    std::vector<int32_t> groups, places;
    std::vector<std::pair<int32_t, int32_t>> nodes;
    groups.reserve(moves.size());
    places.reserve(moves.size());
    nodes.reserve(moves.size());
    std::exception_ptr refused;
    for (const GroupMove& m : moves) {
        try {
            SetFatherGroupOrRaise(m.group, m.father);
        } catch (...) {
            // The exception is kept, not rethrown here, so the groups already moved still get
            // their places and nodes below.
            refused = std::current_exception();
            break;
        }
        groups.push_back(m.group);
        places.push_back(m.place);
        nodes.emplace_back(m.group, m.father);
    }
    // One engine call for every place: set one at a time, each would walk the
    // father's children.
    PutAtPlaces(groups, places);
    remakeNodes(nodes);
    // Counts only the moves the engine accepted: three moves with the second refused give 1.
    if (moved) *moved = groups.size();
    // Raised last, once the engine and the tree agree for every group that moved.
    if (refused) std::rethrow_exception(refused);
}

void ChangeFatherGroups(const std::vector<int32_t>& groups, int32_t father, std::size_t* moved) {
    std::vector<GroupMove> moves;
    moves.reserve(groups.size());
    // The place is left at -1, so each group goes last, in the list's order.
    for (int32_t g : groups) moves.push_back({g, father});
    ChangeFatherGroups(moves, moved);
}

void ChangeFatherGroup(int32_t group, int32_t father, int32_t place) { ChangeFatherGroups({{group, father, place}}); }

std::vector<GroupMove> WhereGroupsAre(const std::vector<int32_t>& groups) {
    // One engine call for every place; places[i] belongs to groups[i].
    const std::vector<int32_t> places = PlacesOf(groups);
    std::vector<GroupMove> moves;
    moves.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        moves.push_back({groups[i], OMBREL_group_get_father_group(groups[i]), places[i]});
    return moves;
}

std::vector<int32_t> GroupsOf(const std::vector<GroupMove>& moves) {
    std::vector<int32_t> groups;
    groups.reserve(moves.size());
    for (const GroupMove& m : moves) groups.push_back(m.group);
    return groups;
}

// Stops at the first included group instead of collecting them all as ChildGroups does.
bool HasChildGroups(int32_t group) { return OMBREL_group_get_first_included_group(group) != 0; }

bool UngroupInEngine(int32_t group, const std::vector<int32_t>& children, bool destroyNow) {
    const int32_t father = OMBREL_group_get_father_group(group);
    // The children move before the own-polygon check, so they leave even when the group stays.
    for (int32_t child : children) OMBREL_group_set_father_group(child, father);
    // Polygons of its own keep the group in the world: only its sub-groups leave it.
    if (HoldsOwnPolygons(group)) return false;
    if (destroyNow) {
        DeleteGroupPermanently(group);
    } else {
        // The group is detached and disabled directly: no node hook runs here, and UngroupGroup
        // deals with the nodes.
        OMBREL_group_set_father_group(group, 0);
        OMBREL_group_disable(group, 1);
    }
    // Reached only when the group left the world.
    ForgetWhatLeftTheWorld();
    return true;
}

void UngroupGroup(int32_t group, bool destroyNow) {
    const auto& h = core::windowHooks();
    MultipleSelection& selection = currentSelection();
    // The father and children are read before UngroupInEngine changes them.
    const int32_t father = OMBREL_group_get_father_group(group);
    const std::vector<int32_t> children = ChildGroups(group);
    const bool left = UngroupInEngine(group, children, destroyNow);

    // Emptied before the children's nodes are remade and the children are added as the new
    // selection.
    selection.Reset();
    remakeNodes(allUnder(children, father));
    selection.AddGrpList(children);
    // Only a group that left loses its node; one holding polygons keeps its node and place.
    if (left) core::callHook(h.removeGroupNode, group);
    // Destroyed, it never comes back: nothing would read its node.
    if (left && destroyNow) core::callHook(h.forgetGroupNodeAside, group);

    // The children are now a multiple selection, with no previous entity.
    CurrSelEntityType = SelMultiple;
    PrevSelEntityType = SelNone;
    ThingsToDoOnSelectedEntityChange();
    core::callHook(h.selectGroupNode, 0);
    core::callHook(h.resetObjModeCombo);
    UpdateCameras();
}

void RegroupGroup(int32_t group, int32_t father, int32_t place, const std::vector<int32_t>& children, bool hidden) {
    const auto& h = core::windowHooks();
    // Father 0 marks a group that left when ungrouped. One that kept its polygons still has its
    // father and needs no bringing back.
    if (OMBREL_group_get_father_group(group) == 0) UnDeleteGroupAsItWas(group, father, hidden, place);
    // The children go back under the group, last in their list's order.
    ChangeFatherGroups(children, group);

    SetPrevSelEntityToCurrSelEntity();
    CurrSelEntityType = SelGroup;
    CurrSelEntityHandle = group;
    core::callHook(h.selectGroupNode, group);
    ThingsToDoOnSelectedEntityChange();
}

// ---- grouping, attaching and replacing groups

bool IsGroupOrAncestor(int32_t ancestor, int32_t group) {
    // A chain longer than the world's groups can only be a loop: stop there.
    for (int32_t g = group, steps = 0; g != 0 && steps < 10000000; g = OMBREL_group_get_father_group(g), ++steps)
        if (g == ancestor) return true;
    // The chain reached 0 without meeting ancestor.
    return false;
}

std::vector<int32_t> OutermostSelectedGroups() {
    std::vector<int32_t> out;
    if (!CurrMultiSel) return out;
    const MultipleSelection& sel = *CurrMultiSel;
    std::unordered_set<int32_t> selected;
    for (int32_t i = 1; i <= sel.NumOfGrps(); ++i) selected.insert(sel.GetGrp(i));
    for (int32_t i = 1; i <= sel.NumOfGrps(); ++i) {
        const int32_t g = sel.GetGrp(i);
        bool underSelected = false;
        // Climbs until 0 or RootGrp, stopping at the first selected ancestor. With A and its
        // grandchild C both selected, C's chain meets A, so only A is kept.
        for (int32_t f = OMBREL_group_get_father_group(g); f != 0 && f != RootGrp && !underSelected;
             f = OMBREL_group_get_father_group(f))
            underSelected = selected.count(f) != 0;
        if (!underSelected) out.push_back(g);
    }
    return out;
}

void SetFatherGroupOrRaise(int32_t group, int32_t father) {
    OMBREL_group_set_father_group(group, father);
    // The engine's refusal shows only as an unchanged father, so the father is read back and
    // compared.
    if (OMBREL_group_get_father_group(group) != father)
        core::raiseError("The group " + std::to_string(group) + " cannot go under the group " +
                         std::to_string(father) + ": a group cannot hold one of its own fathers");
}

void UnDeleteGroupAsItWas(int32_t group, int32_t father, bool hidden, int32_t place) {
    OMBREL_group_set_father_group(group, father);
    PutGroupAt(group, place);
    // The hidden flag comes from the caller, not from the set FakeDeletion keeps.
    OMBREL_group_disable(group, hidden ? 1 : 0);
    core::callHook(core::windowHooks().addGroupNode, group, father);
}

void MakeGroupTheSelection(int32_t group) {
    CurrSelEntityType = SelGroup;
    CurrSelEntityHandle = group;
    // Without CurrMultiSel, only the kind and handle are set.
    if (!CurrMultiSel) return;
    CurrMultiSel->Reset();
    CurrMultiSel->AddGrpHandles(group);
}

}  // namespace Globals
