// The undo record of moving groups under another father: Remove From Group (one
// group to the top level) and attaching groups under a chosen group.
#pragma once

#include "core/GroupHierarchy.h"

#include <cstdint>
#include <vector>

class ActionChangeFatherGrp {
public:
    // The groups go back under their former fathers.
    void Undo();
    // They go under the new father again.
    void Redo();
    // One moved group with its former father, the new father and the flag: a
    // non-zero flag selects the former father after Undo and the group after
    // Redo (Remove From Group), 0 the new father both times (attach). oldPlace is
    // the group's place among its former father's children before the command
    // moved any group (-1: put it back last).
    void SetParameters(int32_t oldFather, int32_t newFather, int32_t group, int32_t flag, int32_t oldPlace = -1);
    // Another group the same command moved under the same new father, after the
    // ones already recorded; oldPlace is its place before the first group moved.
    void AddMovedGrp(int32_t group, int32_t oldFather, int32_t oldPlace = -1);

private:
    void SelectGroup(int32_t group) const;

    // Each with its former father and place.
    std::vector<Globals::GroupMove> Moved;
    int32_t NewFather = 0;
    int32_t Flag = 0;
};
