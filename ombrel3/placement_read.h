// Reading a large group's placement on several threads: one core's share of the
// memory bandwidth cannot keep up with a walk of millions of points.
#pragma once

#include <cstdint>

namespace ombrel {

// Writes, up to capacity, the numbers of group's subtree in the order of a
// placement (per group pivot, origin and axes, then per own polygon its light-map
// frame and its live points' positions and normals) and returns how many there
// are; false when the group is too small to be worth the threads.
bool readLargeGroupPlacement(int32_t group, double* values, int32_t capacity, int32_t& count);

}  // namespace ombrel
