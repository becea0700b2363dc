/*
 * Stores a set of point handles in a six-slot array inside the object until it outgrows it, then
 * in a heap block owned by more_. data() returns whichever storage is live.
 */
#include "WeldedPoints.h"

#include "CoreError.h"

#include <algorithm>
#include <string>
#include <utility>

// Members start empty with room kInside and no heap block, so the assignment fills the inline
// array unless the source is larger.
WeldedPoints::WeldedPoints(const WeldedPoints& other) { *this = other; }

WeldedPoints& WeldedPoints::operator=(const WeldedPoints& other) {
    if (this == &other) return *this;
    // A new block is made only when the source exceeds this set's room; otherwise the live storage
    // is reused, inline or heap.
    if (other.size_ > room_) {
        more_ = std::make_unique_for_overwrite<int32_t[]>(other.size_);
        room_ = other.size_;
    }
    std::copy_n(other.data(), other.size_, data());
    size_ = other.size_;
    return *this;
}

WeldedPoints::WeldedPoints(WeldedPoints&& other) noexcept { *this = std::move(other); }

WeldedPoints& WeldedPoints::operator=(WeldedPoints&& other) noexcept {
    if (this == &other) return *this;
    size_ = std::exchange(other.size_, 0);
    // The source ends empty on its own inline array, since its heap block leaves with more_.
    room_ = std::exchange(other.room_, kInside);
    inside_ = other.inside_;
    more_ = std::move(other.more_);
    return *this;
}

int32_t WeldedPoints::Point(int32_t i) const {
    if (i < 1 || i > NumOfPts())
        core::raiseError("Welded point " + std::to_string(i) + " is outside its set of " + std::to_string(NumOfPts()));
    return data()[i - 1];
}

void WeldedPoints::AddPt(int32_t handle) {
    if (size_ == room_) {
        // Room doubles: the seventh point moves the six inline ones into a 12-slot block.
        const uint32_t room = 2 * room_;
        auto grown = std::make_unique_for_overwrite<int32_t[]>(room);
        std::copy_n(data(), size_, grown.get());
        more_ = std::move(grown);
        room_ = room;
    }
    data()[size_++] = handle;
}

bool WeldedPoints::RemovePt(int32_t handle) {
    RemovePtsIf([handle](int32_t pt) { return pt == handle; });
    return true;
}
