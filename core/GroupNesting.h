// Groups nest at most OMBREL_GROUP_MAX_DEPTH levels below a top group, the depth
// the world reader reads back: a command that would nest them deeper changes
// nothing and says so, so that every world the editor saves opens again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The level the deepest group of the groups' subtrees would stand at under
// father (0: none), with `between` new groups in between.
int DeepestLevelUnder(const std::vector<int32_t>& groups, int32_t father, int between = 0);

// "The groups would nest more than 1000 levels deep: a world saved so could not
// be opened again."
std::string TooDeepSentence();

// True when the groups may go under father with `between` new groups in
// between; otherwise shows TooDeepSentence() and returns false.
bool RoomToNest(const std::vector<int32_t>& groups, int32_t father, int between = 0);

}  // namespace core
