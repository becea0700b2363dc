// What a command that makes many objects needs when memory runs short part-way:
// the selection as it stood before, and a way to take out what it made.
#pragma once

#include "core/MultipleSelection.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace geometry {

// The selection, current and previous, as it stood when this was made.
class SelectionBefore {
public:
    SelectionBefore();
    // Puts it back, with the status bar and the panels that show it.
    void Restore() const;

private:
    int32_t type_, handle_, prevType_, prevHandle_;
    MultipleSelection current_, previous_;
};

// Groups made that could not be shown or recorded go again, out of the tree too.
void TakeBackGroups(const std::vector<int32_t>& groups);

// Polygons a command made, listed from index 1 with their count, out of the
// world and the tree; the list is left empty.
void TakeBackPolygons(std::vector<int32_t>& fromOne, int32_t& count);

// Runs a step of taking back; memory short again passes over it, so that the
// steps after it still run.
void TakeBackStep(const std::function<void()>& step);

}  // namespace geometry
