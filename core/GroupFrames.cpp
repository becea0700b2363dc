/*
 * Reads the frames of many groups in one engine call, OMBREL_FRAME_SIZE numbers a group, true only
 * when the engine reports every group read.
 */
#include "GroupFrames.h"

namespace core {

bool ReadGroupFrames(const std::vector<int32_t>& groups, std::vector<double>& frames) {
    // The engine counts in 32 bits.
    if (groups.empty() || groups.size() > static_cast<std::size_t>(INT32_MAX / OMBREL_FRAME_SIZE)) return false;
    frames.resize(OMBREL_FRAME_SIZE * groups.size());
    const auto count = static_cast<int32_t>(groups.size());
    return OMBREL_ext_groups_get_frames(count, groups.data(), frames.data()) == count;
}

}  // namespace core
