// The objects of a .x file made into the open world: frames become groups,
// meshes polygons, materials colours and bitmaps.
#pragma once

#include "io_build.h"
#include "x_objects.h"

#include <memory>
#include <vector>

namespace ombrel::xfile {

// Top-level frames and meshes get father 0. Throws ApiError naming
// places.worldFile and the offset of the object at fault.
void buildObjects(const std::vector<std::unique_ptr<XObject>>& top, ImportBuilder& builder, const FilePlaces& places);

}  // namespace ombrel::xfile
