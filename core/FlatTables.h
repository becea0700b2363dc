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

// Point handles to numbers, all given at the start. A group's points are made
// together, so their handles mostly lie close together in a few ranges: then
// the table is made of pages of consecutive handles, each page a block of
// slots indexed by the handle's place in it, found through a small table of
// pages. It is at most twice as large as a hash table would be (handles spaced
// out by the other objects made with them), and a walk in the order
// the points were made reads it from start to end. Otherwise it is an open
// hash table: runs of 16 consecutive handles share a row, the rows are spread
// by the high bits of a Fibonacci hash, which puts consecutive rows far apart,
// and a slot taken is passed by steps of 17: into the next row, where a step of
// 1 would run into the rest of its own row and make long chains of whole rows.
class HandleMap {
public:
    // Every handle (0 is none) with the same value.
    template <class Handles>
    HandleMap(const Handles& handles, int32_t value) {
        std::size_t count = 0;
        for (int32_t h : handles) count += h != 0 ? 1 : 0;
        const std::size_t size = std::max<std::size_t>(32, FlatTableSize(count));
        if (!paged(handles, 2 * size / kPage)) {
            slots_.assign(size, Slot{});
            mask_ = size - 1;
            shift_ = 64 + 4 - std::countr_zero(size);
        }
        for (int32_t h : handles)
            if (h != 0) {
                Slot& s = slots_[slotOf(h)];
                if (s.key == 0) s = {h, value};
            }
    }
    // The handle's value, or 0 when it was not given.
    int32_t find(int32_t handle) const {
        const std::size_t i = given(handle);
        return i < slots_.size() ? slots_[i].value : 0;
    }
    // The value of a handle given, for the caller to change; null for one not given.
    int32_t* value(int32_t handle) {
        const std::size_t i = given(handle);
        return i < slots_.size() ? &slots_[i].value : nullptr;
    }

private:
    struct Slot {
        int32_t key = 0;  // 0 is free: no handle is 0
        int32_t value = 0;
    };
    static constexpr std::size_t kPage = 4096;
    static constexpr int kPageBits = 12;

    // The pages holding the handles, unless that takes more than most of them.
    template <class Handles>
    bool paged(const Handles& handles, std::size_t most) {
        if (most == 0) return false;
        pages_.assign(FlatTableSize(most), Page{});
        std::size_t made = 0;
        for (int32_t h : handles) {
            if (h == 0) continue;
            Page& p = pages_[pageSlot(h)];
            if (p.block >= 0) continue;
            if (made == most) {
                pages_.clear();
                return false;
            }
            p = {h >> kPageBits, static_cast<int32_t>(made++)};
        }
        slots_.assign(made * kPage, Slot{});
        return true;
    }
    // The page's slot in pages_, or the free one where it would go.
    std::size_t pageSlot(int32_t handle) const {
        const int32_t page = handle >> kPageBits;
        const std::size_t mask = pages_.size() - 1;
        std::size_t i = static_cast<std::size_t>(static_cast<uint32_t>(page) * 0x9e3779b9u) & mask;
        while (pages_[i].block >= 0 && pages_[i].page != page) i = (i + 1) & mask;
        return i;
    }
    // The slot of a handle given, or slots_.size().
    std::size_t given(int32_t handle) const {
        const std::size_t none = slots_.size();
        if (handle == 0) return none;
        if (!pages_.empty() && pages_[pageSlot(handle)].block < 0) return none;
        const std::size_t i = slotOf(handle);
        return slots_[i].key == handle ? i : none;
    }
    // The handle's slot, or the free one where it would go; paged, its page is there.
    std::size_t slotOf(int32_t handle) const {
        if (!pages_.empty())
            return static_cast<std::size_t>(pages_[pageSlot(handle)].block) * kPage +
                   (static_cast<uint32_t>(handle) & (kPage - 1));
        const uint64_t h = static_cast<uint32_t>(handle);
        const uint64_t row = ((h >> 4) * 0x9e3779b97f4a7c15ull) >> shift_;
        std::size_t i = static_cast<std::size_t>((row << 4) | (h & 15)) & mask_;
        while (slots_[i].key != 0 && slots_[i].key != handle) i = (i + 17) & mask_;
        return i;
    }

    struct Page {
        int32_t page = 0;
        int32_t block = -1;  // -1 is free
    };
    std::vector<Slot> slots_;
    std::vector<Page> pages_;  // empty for the hash table
    std::size_t mask_ = 0;
    int shift_ = 0;  // hashed: leaves the row number's bits, the table's less the four within a row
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
