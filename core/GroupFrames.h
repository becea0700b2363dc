// Many groups read in one engine call (OMBREL_ext_groups_get_frames), for the
// selections of thousands of groups a drag reads every step.
#pragma once

#include "ombrel_groups.h"

#include <cstdint>
#include <vector>

namespace core {

// Fills frames with OMBREL_FRAME_SIZE numbers a group; false, with frames
// undefined, for an empty list or one the engine refused (a group gone), which
// the caller then reads group by group.
bool ReadGroupFrames(const std::vector<int32_t>& groups, std::vector<double>& frames);

}  // namespace core
