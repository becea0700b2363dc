/*
 * Turns a failed engine call into BuildStopped with the engine's reason; MakePolygon deletes its
 * new polygon when make throws, then rethrows.
 */
#include "PolygonMaking.h"

#include "core/EngineReason.h"
#include "ombrel.h"

namespace geometry {

void StopWithEngineReason() { throw BuildStopped(core::EngineReason()); }

int32_t MakePolygon(const std::function<void(int32_t polygon)>& make) {
    const int32_t polygon = OMBREL_polygon_create();
    if (polygon == 0) StopWithEngineReason();
    try {
        make(polygon);
    } catch (...) {
        OMBREL_polygon_delete(polygon);
        throw;
    }
    return polygon;
}

}  // namespace geometry
