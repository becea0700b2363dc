// A list of handles in insertion order with O(1) append, erase, membership and
// next. Erased entries leave a hole that a later compaction removes, so erasing
// during a walk keeps the remaining items reachable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ombrel {

// The live entries before each position of a list with holes, in a Fenwick
// tree: a place is then counted in steps that grow with the log of the list,
// not with its holes. Made at the first count after a hole and kept while the
// entries only gain tails and lose items; a list that moves entries drops it.
class LiveCounts {
public:
    bool built() const { return !tree_.empty(); }
    // From the entries, 0 marking a hole.
    void build(const std::vector<int32_t>& entries);
    void drop() { tree_.clear(); }
    // A live entry added at the end, or the one at position at erased.
    void appended();
    void erased(std::size_t at);
    // The live entries before position at.
    int64_t before(std::size_t at) const;

private:
    int64_t prefix(std::size_t count) const;

    // From 1: tree_[i] counts the live entries among the last (lowest bit of i) up to entry i.
    std::vector<int32_t> tree_;
};

class OrderedSet {
public:
    // Appends h; an h already present stays where it is.
    void append(int32_t h);
    bool erase(int32_t h);
    bool contains(int32_t h) const { return pos_.count(h) != 0; }
    int32_t first() const;
    int32_t last() const;
    // The item after h; 0 at the end or when h is not in the list.
    int32_t next(int32_t h) const;
    std::size_t size() const { return pos_.size(); }
    bool empty() const { return pos_.empty(); }
    void clear();
    std::vector<int32_t> toVector() const;
    // The place of h among the items (from 0), or -1 when h is not in the list.
    int64_t indexOf(int32_t h) const;
    // Moves h to the place index among the items, the others keeping their order;
    // false (and no change) when h is not in the list or index is not below size().
    bool moveTo(int32_t h, std::size_t index);
    // The items become order. When it lists them all once each only their
    // places change, and no entry of the map is made or freed.
    void reorder(const std::vector<int32_t>& order);

    template <class F>
    void forEach(F&& f) const {
        for (int32_t h : items_)
            if (h != 0) f(h);
    }

private:
    void compactIfSparse();
    void compact();

    std::vector<int32_t> items_;  // 0 marks an erased entry
    std::unordered_map<int32_t, std::size_t> pos_;
    // Made by a const count: every call into the engine comes from one thread.
    mutable LiveCounts live_;
};

// The same list for polygons, without a map: each polygon keeps its own position in
// the list it is in (Slot::of gives the field, nullptr for a handle that is no live
// polygon). A polygon is in at most one list of each slot kind.
template <class Slot>
class IndexedList {
public:
    void append(int32_t h) {
        if (h == 0 || contains(h)) return;
        uint32_t* at = Slot::of(h);
        if (!at) return;
        compactIfSparse();
        *at = static_cast<uint32_t>(items_.size());
        items_.push_back(h);
        ++live_;
        if (counts_.built()) counts_.appended();
    }
    bool erase(int32_t h) {
        if (!contains(h)) return false;
        items_[*Slot::of(h)] = 0;
        if (counts_.built()) counts_.erased(*Slot::of(h));
        if (--live_ == 0) clear();
        return true;
    }
    bool contains(int32_t h) const {
        if (h == 0) return false;
        const uint32_t* at = Slot::of(h);
        return at && *at < items_.size() && items_[*at] == h;
    }
    int32_t first() const {
        for (int32_t h : items_)
            if (h != 0) return h;
        return 0;
    }
    int32_t last() const {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it)
            if (*it != 0) return *it;
        return 0;
    }
    int32_t next(int32_t h) const {
        if (!contains(h)) return 0;
        for (std::size_t i = *Slot::of(h) + 1; i < items_.size(); ++i)
            if (items_[i] != 0) return items_[i];
        return 0;
    }
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    void clear() {
        items_.clear();
        live_ = 0;
        counts_.drop();
    }
    void reserve(std::size_t n) { items_.reserve(n); }
    // As OrderedSet::reorder.
    void reorder(const std::vector<int32_t>& order) {
        clear();
        reserve(order.size());
        for (int32_t h : order) append(h);
    }
    // As OrderedSet::indexOf and moveTo.
    int64_t indexOf(int32_t h) const {
        if (!contains(h)) return -1;
        const std::size_t at = *Slot::of(h);
        if (items_.size() == live_) return static_cast<int64_t>(at);
        if (!counts_.built()) counts_.build(items_);
        return counts_.before(at);
    }
    bool moveTo(int32_t h, std::size_t index) {
        if (!contains(h) || index >= live_) return false;
        compact();
        const std::size_t from = *Slot::of(h);
        if (from < index)
            std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + index + 1);
        else
            std::rotate(items_.begin() + index, items_.begin() + from, items_.begin() + from + 1);
        for (std::size_t i = std::min(from, index); i <= std::max(from, index); ++i)
            *Slot::of(items_[i]) = static_cast<uint32_t>(i);
        counts_.drop();
        return true;
    }
    std::vector<int32_t> toVector() const {
        std::vector<int32_t> out;
        out.reserve(live_);
        forEach([&](int32_t h) { out.push_back(h); });
        return out;
    }
    template <class F>
    void forEach(F&& f) const {
        for (int32_t h : items_)
            if (h != 0) f(h);
    }
    // The entries as kept, 0 marking an erased one: a walk split into parts goes
    // over ranges of them.
    const std::vector<int32_t>& entries() const { return items_; }

private:
    // As OrderedSet: only on append and move, so erasing during a walk is safe.
    void compactIfSparse() {
        if (items_.size() < 64 || items_.size() < 2 * live_) return;
        compact();
    }
    void compact() {
        if (items_.size() == live_) return;
        std::size_t w = 0;
        for (int32_t h : items_) {
            if (h == 0) continue;
            *Slot::of(h) = static_cast<uint32_t>(w);
            items_[w++] = h;
        }
        items_.resize(w);
        counts_.drop();
    }

    std::vector<int32_t> items_;  // 0 marks an erased entry
    std::size_t live_ = 0;
    mutable LiveCounts counts_;  // as OrderedSet's
};

// Where a polygon keeps its positions in its group's list and in the world list.
struct GroupPolygonSlot {
    static uint32_t* of(int32_t polygon);
};
struct WorldPolygonSlot {
    static uint32_t* of(int32_t polygon);
};

}  // namespace ombrel
