// One set of coincident points of the edited group, moved together as one vertex.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

class WeldedPoints {
public:
    WeldedPoints() = default;
    WeldedPoints(const WeldedPoints& other);
    WeldedPoints& operator=(const WeldedPoints& other);
    WeldedPoints(WeldedPoints&& other) noexcept;
    WeldedPoints& operator=(WeldedPoints&& other) noexcept;
    ~WeldedPoints() = default;

    int32_t NumOfPts() const { return static_cast<int32_t>(size_); }
    // The i-th point, i from 1; a position outside 1..NumOfPts raises an error.
    int32_t Point(int32_t i) const;
    void AddPt(int32_t handle);
    // Drops every occurrence of the handle; an absent one changes nothing.
    bool RemovePt(int32_t handle);
    // Drops every point for which leaves(point) is true.
    template <class Leaves>
    void RemovePtsIf(Leaves leaves) {
        int32_t* first = data();
        size_ = static_cast<uint32_t>(std::remove_if(first, first + size_, leaves) - first);
    }

private:
    // A point of a grid meets up to six polygons: a set that size lives inside
    // its entry, so a table of hundreds of thousands of sets takes one block each.
    static constexpr uint32_t kInside = 6;

    int32_t* data() { return more_ ? more_.get() : inside_.data(); }
    const int32_t* data() const { return more_ ? more_.get() : inside_.data(); }

    uint32_t size_ = 0;
    uint32_t room_ = kInside;
    std::array<int32_t, kInside> inside_{};
    std::unique_ptr<int32_t[]> more_;  // when the set outgrows inside_
};
