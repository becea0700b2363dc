// Moving groups between fathers and dissolving a group into its father: the
// engine, the group tree's nodes (through the window hooks) and the selection.
// Nothing here records an undo step; the commands and records that call these do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Globals {

// The groups whose father is group, in the engine's order.
std::vector<int32_t> ChildGroups(int32_t group);
// Whether it has any: without walking them all.
bool HasChildGroups(int32_t group);
// True when polygons lie in the group itself, not only in its sub-groups.
bool HoldsOwnPolygons(int32_t group);

// One group to go under father (the root group: the top level) at the place
// among its new siblings (last for -1).
struct GroupMove {
    int32_t group = 0;
    int32_t father = 0;
    int32_t place = -1;
};
// The groups go under their fathers, in the list's order, then all to their
// places at once (places counted as they were before any of them moved); their
// nodes are made again with their sub-trees, at the same places among the
// fathers' nodes, in one batch per father. A move the engine refuses (the group
// would hold one of its own fathers) ends the list: the groups before it are
// placed as said, moved (when given) tells how many they are, and the refusal
// is raised.
void ChangeFatherGroups(const std::vector<GroupMove>& moves, std::size_t* moved = nullptr);
// The same, every group under one father, last in the list's order.
void ChangeFatherGroups(const std::vector<int32_t>& groups, int32_t father, std::size_t* moved = nullptr);
// The list of one: a refused move raises an error and changes nothing.
void ChangeFatherGroup(int32_t group, int32_t father, int32_t place = -1);
// Each group where it is now: its father and its place among the father's
// children, the places read in one walk. Given back to ChangeFatherGroups, the
// list puts the groups back there.
std::vector<GroupMove> WhereGroupsAre(const std::vector<int32_t>& groups);
// The moves' groups, in the list's order.
std::vector<int32_t> GroupsOf(const std::vector<GroupMove>& moves);

// The engine side of ungrouping: the child groups (its ChildGroups) go to the
// group's father; a group left without polygons of its own leaves the world,
// fake-deleted (detached, disabled), or destroyed at once when destroyNow. True
// when it left.
bool UngroupInEngine(int32_t group, const std::vector<int32_t>& children, bool destroyNow);
// Ungroups the group: its children move to its father with their sub-trees and
// node images and become the multiple selection; the group keeps its place and
// node while it holds polygons of its own, otherwise it leaves the world as
// UngroupInEngine says. The panels follow and the views are redrawn.
void UngroupGroup(int32_t group, bool destroyNow);
// Takes UngroupGroup(group, false) back: a group that left comes back under
// father at its place, hidden as it was, and the children go under it again in
// their order. The group becomes the selection.
void RegroupGroup(int32_t group, int32_t father, int32_t place, const std::vector<int32_t>& children, bool hidden);

// ---- grouping, attaching and replacing groups
// True when ancestor is the group itself or a father up its chain.
bool IsGroupOrAncestor(int32_t ancestor, int32_t group);
// The groups of CurrMultiSel in its order, leaving out each one whose ancestor is
// selected too: it moves with that ancestor.
std::vector<int32_t> OutermostSelectedGroups();
// The group goes under father in the engine only; a refusal raises an error and
// leaves everything as it was.
void SetFatherGroupOrRaise(int32_t group, int32_t father);
// A fake-deleted group comes back under father at the place (last for -1),
// hidden by its own flag again when it was, with its node and sub-tree.
void UnDeleteGroupAsItWas(int32_t group, int32_t father, bool hidden, int32_t place = -1);
// The group alone becomes the current selection (kind 1 and CurrMultiSel),
// without a record and without the selection-changed path.
void MakeGroupTheSelection(int32_t group);

}  // namespace Globals
