// Flat hash tables for the editor's per-point and per-position bookkeeping over
// hundreds of thousands of points: open addressing in plain arrays, so that
// filling one allocates a few blocks and a lookup reads a cache line or two.
#pragma once

#include "CoreTypes.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace core {

// Exact coordinates as bits: -0.0 must be made 0.0 first to hash alike.
inline std::size_t HashPosition(const double* p) {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int k = 0; k < 3; ++k) {
        uint64_t bits;
        std::memcpy(&bits, &p[k], sizeof bits);
        h = (h ^ bits) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    return static_cast<std::size_t>(h);
}

// A power of two at least twice count: the tables stay at most half full.
inline std::size_t FlatTableSize(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    return size;
}

// Point handles to numbers (not 0) in one array of pairs. Handles made one
// after another are mostly consecutive numbers: runs of 16 of them share a row
// of the table, so a walk over a group's points reads it a cache line at a
// time. The rows are spread by the high bits of a Fibonacci hash, which puts
// consecutive rows far apart, and a slot taken is passed by steps of 17: into
// the next row, where a step of 1 would run into the rest of its own row and
// make long chains of whole rows.
class HandleMap {
public:
    explicit HandleMap(std::size_t count)
        : slots_(std::max<std::size_t>(32, FlatTableSize(count))),
          mask_(slots_.size() - 1),
          shift_(64 + 4 - std::countr_zero(slots_.size())) {}
    // A handle given twice keeps its first value.
    void insert(int32_t handle, int32_t value) {
        if (handle == 0) return;
        Slot& s = slots_[slotOf(handle)];
        if (s.key != 0) return;
        s = {handle, value};
    }
    // The handle's value, or 0 when it was never given.
    int32_t find(int32_t handle) const { return handle == 0 ? 0 : slots_[slotOf(handle)].value; }
    // The value of a handle given before, for the caller to change; null for
    // one never given.
    int32_t* value(int32_t handle) {
        if (handle == 0) return nullptr;
        Slot& s = slots_[slotOf(handle)];
        return s.key == handle ? &s.value : nullptr;
    }

private:
    struct Slot {
        int32_t key = 0;  // 0 is free: no handle is 0
        int32_t value = 0;
    };
    std::size_t slotOf(int32_t handle) const {
        const uint64_t h = static_cast<uint32_t>(handle);
        const uint64_t row = ((h >> 4) * 0x9e3779b97f4a7c15ull) >> shift_;
        std::size_t i = static_cast<std::size_t>((row << 4) | (h & 15)) & mask_;
        while (slots_[i].key != 0 && slots_[i].key != handle) i = (i + 17) & mask_;
        return i;
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    int shift_ = 0;  // leaves the row number's bits: the table's, less the four within a row
};

// Numbered entries (from 1) by a grid cell each, with no allocation per entry:
// a flat table of each cell's latest entry, and each entry's link to the one
// entered before it in its cell. An entry number may be skipped.
class CellIndex {
public:
    explicit CellIndex(std::size_t entries = 0) { resize(FlatTableSize(entries)); }
    void add(int32_t entry, const Point3d& at) {
        const Point3d cell = plain(at);
        const auto e = static_cast<std::size_t>(entry);
        if (cells_.size() <= e) {
            cells_.resize(e + 1);
            before_.resize(e + 1);
        }
        cells_[e] = cell;
        std::size_t i = slotOf(cell);
        if (slots_[i] == 0) {
            if (2 * (++used_) > slots_.size()) {
                resize(2 * slots_.size());
                i = slotOf(cell);
            }
        }
        before_[e] = slots_[i];
        slots_[i] = entry;
    }
    // Every entry in the cell, the latest first.
    template <class Visit>
    void forEachIn(const Point3d& cell, Visit visit) const {
        for (int32_t e = slots_[slotOf(plain(cell))]; e != 0; e = before_[static_cast<std::size_t>(e)]) visit(e);
    }
    // Empty again, with room for that many entries.
    void clear(std::size_t entries) {
        cells_.clear();
        before_.clear();
        slots_.clear();
        used_ = 0;
        resize(FlatTableSize(entries));
    }

private:
    // -0.0 and 0.0 are one cell, and must hash alike.
    static Point3d plain(const Point3d& cell) { return {cell[0] + 0.0, cell[1] + 0.0, cell[2] + 0.0}; }
    // The slot holding the cell's chain, or the free slot where it would go.
    std::size_t slotOf(const Point3d& cell) const {
        for (std::size_t i = HashPosition(cell.data()) & mask_;; i = (i + 1) & mask_) {
            const int32_t e = slots_[i];
            if (e == 0 || cells_[static_cast<std::size_t>(e)] == cell) return i;
        }
    }
    void resize(std::size_t size) {
        std::vector<int32_t> heads;
        for (int32_t e : slots_)
            if (e != 0) heads.push_back(e);
        slots_.assign(size, 0);
        mask_ = size - 1;
        for (int32_t e : heads) slots_[slotOf(cells_[static_cast<std::size_t>(e)])] = e;
    }

    std::vector<int32_t> slots_;  // a cell's latest entry; 0 is free
    std::vector<Point3d> cells_;  // by entry
    std::vector<int32_t> before_;  // by entry: the cell's entry before it, or 0
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

}  // namespace core
