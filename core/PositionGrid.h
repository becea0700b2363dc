// The grid that finds the positions lying within the welding tolerance of each
// other: those share a cell or lie in neighbouring ones.
#pragma once

#include "CoreTypes.h"

#include <cmath>
#include <cstddef>

namespace core {

// Points this close on every axis are at the same place.
inline constexpr double kSamePlaceTolerance = 1e-9;
inline constexpr double kGridCell = 1e-6;

inline Point3d GridCellOf(const Point3d& p) {
    return {std::floor(p[0] / kGridCell), std::floor(p[1] / kGridCell), std::floor(p[2] / kGridCell)};
}

// Calls visit(cell) for every grid cell a point within the tolerance of p can
// lie in: p's own cell, and a neighbour only across a face p lies that close to.
template <class Visit>
void ForEachCellInReach(const Point3d& p, Visit visit) {
    Point3d lo, hi;
    for (std::size_t k = 0; k < 3; ++k) {
        lo[k] = std::floor((p[k] - kSamePlaceTolerance) / kGridCell);
        hi[k] = std::floor((p[k] + kSamePlaceTolerance) / kGridCell);
    }
    for (double x = lo[0]; x <= hi[0]; ++x)
        for (double y = lo[1]; y <= hi[1]; ++y)
            for (double z = lo[2]; z <= hi[2]; ++z) visit(Point3d{x, y, z});
}

// Less than the tolerance apart on every axis.
inline bool SamePlace(const Point3d& a, const Point3d& b) {
    for (std::size_t k = 0; k < 3; ++k)
        if (!(std::fabs(a[k] - b[k]) < kSamePlaceTolerance)) return false;
    return true;
}

}  // namespace core
