// Copies of a group's subtree: exact, reduced by vertex clustering, and made of
// triangles. Each copy gets the original's father and place; its top group is
// named "<name>_copy" ("_copy2", "_copy3"... until no group has that name).
#pragma once

#include "records.h"

#include <cstdint>
#include <functional>

namespace ombrel {

int32_t duplicateTree(const Group& group);
// duplicateTree of each group in turn, named as one call after another would
// name them, handing each copy to made; the world's names are read once. A
// handle that is no group raises its error there, the copies made so far kept.
// Memory running out part-way leaves no copy half made: the copy being made
// goes, those made before it stay (each copy below alike).
void duplicateTrees(const int32_t* groups, int32_t count, const std::function<void(int32_t copy)>& made);
// level: cell size in percent of the group's largest dimension; <= 0 copies exactly.
int32_t reducedCopy(const Group& group, double level);
int32_t triangulatedCopy(const Group& group);

}  // namespace ombrel
