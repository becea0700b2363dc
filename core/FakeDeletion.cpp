/*
 * Deleting a group or polygon here only detaches and disables it, so an undo can bring it back. A
 * group goes to father 0 and is disabled. Its own hidden flag is first kept in a static set, so
 * bringing it back restores it. A polygon goes to group 0. Each deletion calls
 * ForgetWhatLeftTheWorld after the engine changes and before the window hooks remove tree nodes.
 * The place helpers read and set an entity's index among its siblings, one at a time or for a
 * whole list in one engine call.
 */
#include "FakeDeletion.h"

#include "SelectionMending.h"
#include "WindowHooks.h"

#include "ombrel.h"
#include "ombrel_places.h"

#include <algorithm>
#include <unordered_set>

namespace Globals {

namespace {

// Groups the user had hidden before they were deleted: bringing one back must
// not show it.
std::unordered_set<int32_t>& hiddenBeforeDeletion() {
    static std::unordered_set<int32_t> groups;
    return groups;
}

void takeOut(int32_t group) {
    if (OMBREL_ext_group_get_own_disabled(group) == 1)
        hiddenBeforeDeletion().insert(group);
    else
        hiddenBeforeDeletion().erase(group);
    OMBREL_group_set_father_group(group, 0);
    OMBREL_group_disable(group, 1);
}

}  // namespace

void ShowAsBeforeDeletion(int32_t group) {
    // erase gives 1 only for a group recorded as hidden, so one lookup restores the flag and drops
    // the entry. A recorded group gets disable(group, 1); any other gets disable(group, 0).
    OMBREL_group_disable(group, hiddenBeforeDeletion().erase(group) > 0 ? 1 : 0);
}

void FakeDeleteGroup(int32_t group) {
    takeOut(group);
    // Runs once the engine has changed and before the node hook. FakeDeleteGroups calls it once
    // for the whole batch.
    ForgetWhatLeftTheWorld();
    core::callHook(core::windowHooks().removeGroupNode, group);
}

void FakeDeleteGroups(const std::vector<int32_t>& groups) {
    for (int32_t g : groups) takeOut(g);
    ForgetWhatLeftTheWorld();
    RemoveGroupNodes(groups);
}

void RemoveGroupNodes(const std::vector<int32_t>& groups) {
    const auto& h = core::windowHooks();
    // A window that takes batches gets the whole list in one call. Otherwise each group goes
    // through removeGroupNode in turn.
    if (h.removeGroupNodes) return h.removeGroupNodes(groups);
    for (int32_t g : groups) core::callHook(h.removeGroupNode, g);
}

void AddGroupNodes(const std::vector<std::pair<int32_t, int32_t>>& groupsAndFathers) {
    const auto& h = core::windowHooks();
    if (h.addGroupNodes) return h.addGroupNodes(groupsAndFathers);
    for (const auto& [g, father] : groupsAndFathers) core::callHook(h.addGroupNode, g, father);
}

int32_t GroupPlace(int32_t group) { return OMBREL_ext_group_get_index(group); }

int32_t PolygonPlace(int32_t polygon) { return OMBREL_ext_polygon_get_index(polygon); }

void PutGroupAt(int32_t group, int32_t place) {
    // A negative place means none: no engine write. A group already at its place is not written
    // either.
    if (place >= 0 && GroupPlace(group) != place) OMBREL_ext_group_set_index(group, place);
}

void PutPolygonAt(int32_t polygon, int32_t place) {
    if (place >= 0 && PolygonPlace(polygon) != place) OMBREL_ext_polygon_set_index(polygon, place);
}

std::vector<int32_t> PlacesOf(const std::vector<int32_t>& handles) {
    std::vector<int32_t> places(handles.size(), -1);
    // places starts at -1 for every handle. An empty list skips the engine and gives an empty
    // vector.
    if (!handles.empty())
        OMBREL_ext_get_indices(handles.data(), static_cast<int32_t>(handles.size()), places.data());
    return places;
}

void PutAtPlaces(const std::vector<int32_t>& handles, const std::vector<int32_t>& places) {
    // Only pairs present in both lists are set: with 5 handles and 3 places, only the first 3
    // handles move.
    const std::size_t n = std::min(handles.size(), places.size());
    if (n > 0) OMBREL_ext_set_indices(handles.data(), places.data(), static_cast<int32_t>(n));
}

void UnDeleteGroup(int32_t group, int32_t father, int32_t place) {
    OMBREL_group_set_father_group(group, father);
    // The father is set first, so the place counts among the new father's children. The node is
    // added last, once the group is in place.
    PutGroupAt(group, place);
    ShowAsBeforeDeletion(group);
    core::callHook(core::windowHooks().addGroupNode, group, father);
}

void DeleteGroupPermanently(int32_t group) {
    // No record can bring the group back now, so its remembered hidden flag is dropped before it
    // is destroyed.
    hiddenBeforeDeletion().erase(group);
    ForgetHandle(group);
    OMBREL_group_delete_members(group);
    core::callHook(core::windowHooks().forgetGroupNodeAside, group);
}

void FakeDeletePol(int32_t polygon) {
    OMBREL_polygon_set_group(polygon, 0);
    if (OMBREL_polygon_is_valid(polygon)) OMBREL_polygon_disable(polygon);
    // Only the polygons made by extrusion and cutting have nodes: a missing one,
    // or any failure of the tree, is passed over.
    try {
        core::callHook(core::windowHooks().removePolNode, polygon);
    } catch (...) {
    }
}

void UnDeletePol(int32_t polygon, int32_t group) {
    OMBREL_polygon_set_group(polygon, group);
    // The tree is left alone: polygon nodes are made only by the tools that make
    // the polygons.
    if (OMBREL_polygon_is_valid(polygon)) OMBREL_polygon_enable(polygon);
}

int32_t PolygonGroup(int32_t polygon) { return OMBREL_polygon_get_group(polygon); }

void DeletePolPermanently(int32_t polygon) { OMBREL_polygon_delete(polygon); }

}  // namespace Globals
