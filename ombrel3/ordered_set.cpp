/*
 * Implements OrderedSet as an entry vector with a handle-to-position map, plus LiveCounts, a
 * Fenwick tree over the entries' live flags. Erasing zeroes an entry in place, so positions stay
 * valid until append or moveTo compacts the vector. indexOf builds the tree only when holes exist.
 * Append and erase keep a built tree current; anything that moves entries drops it, and the next
 * count rebuilds it.
 */
#include "ordered_set.h"

#include <algorithm>
#include <cstdint>

namespace ombrel {
namespace {

// Two's complement isolates the lowest set bit: 12 (1100) gives 4.
std::size_t lowestBit(std::size_t i) { return i & (~i + 1); }

}  // namespace

// Linear build: each node adds its own entry, then passes its total to its parent i +
// lowestBit(i). For entries [5,0,7], tree becomes [0,1,1,1] and prefix(3) = tree[3] + tree[2] = 2.
void LiveCounts::build(const std::vector<int32_t>& entries) {
    tree_.assign(entries.size() + 1, 0);
    for (std::size_t i = 1; i < tree_.size(); ++i) {
        tree_[i] += entries[i - 1] != 0 ? 1 : 0;
        if (const std::size_t up = i + lowestBit(i); up < tree_.size()) tree_[up] += tree_[i];
    }
}

void LiveCounts::appended() {
    const std::size_t i = tree_.size();
    // Node i covers entries i-lowestBit(i)+1..i, so it holds that range's live count taken from
    // prefixes, plus 1 for the new entry. For i = 4 this is 1 + prefix(3) - prefix(0).
    tree_.push_back(static_cast<int32_t>(1 + prefix(i - 1) - prefix(i - lowestBit(i))));
}

void LiveCounts::erased(std::size_t at) {
    // Entry positions start at 0 and tree nodes at 1, hence at + 1.
    for (std::size_t i = at + 1; i < tree_.size(); i += lowestBit(i)) --tree_[i];
}

int64_t LiveCounts::before(std::size_t at) const { return prefix(at); }

int64_t LiveCounts::prefix(std::size_t count) const {
    int64_t n = 0;
    for (std::size_t i = count; i > 0; i -= lowestBit(i)) n += tree_[i];
    return n;
}

void OrderedSet::append(int32_t h) {
    // 0 is the hole marker, so it cannot be stored.
    if (h == 0 || contains(h)) return;
    // Compacting first makes the recorded position the index after holes are removed.
    compactIfSparse();
    pos_.emplace(h, items_.size());
    items_.push_back(h);
    if (live_.built()) live_.appended();
}

bool OrderedSet::erase(int32_t h) {
    auto it = pos_.find(h);
    if (it == pos_.end()) return false;
    items_[it->second] = 0;
    if (live_.built()) live_.erased(it->second);
    pos_.erase(it);
    // Dropping all holes once the list is empty keeps the vector from growing.
    if (pos_.empty()) clear();
    return true;
}

int32_t OrderedSet::first() const {
    for (int32_t h : items_)
        if (h != 0) return h;
    return 0;
}

int32_t OrderedSet::last() const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (*it != 0) return *it;
    return 0;
}

int32_t OrderedSet::next(int32_t h) const {
    auto it = pos_.find(h);
    if (it == pos_.end()) return 0;
    for (std::size_t i = it->second + 1; i < items_.size(); ++i)
        if (items_[i] != 0) return items_[i];
    return 0;
}

void OrderedSet::clear() {
    items_.clear();
    pos_.clear();
    live_.drop();
}

void OrderedSet::reorder(const std::vector<int32_t>& order) {
    // Each item met is marked: one met twice, or one not in the list, means
    // order is not the same items, and the list is made anew from it.
    constexpr std::size_t kMet = SIZE_MAX;
    // Matched positions are overwritten with kMet; on success every one is reassigned below, and
    // on failure clear() discards them.
    bool same = order.size() == pos_.size();
    for (std::size_t i = 0; i < order.size() && same; ++i) {
        const auto it = pos_.find(order[i]);
        same = it != pos_.end() && it->second != kMet;
        if (same) it->second = kMet;
    }
    if (!same) {
        clear();
        for (int32_t h : order) append(h);
        return;
    }
    items_ = order;
    for (std::size_t i = 0; i < items_.size(); ++i) pos_.find(items_[i])->second = i;
    live_.drop();
}

std::vector<int32_t> OrderedSet::toVector() const {
    std::vector<int32_t> out;
    out.reserve(pos_.size());
    forEach([&](int32_t h) { out.push_back(h); });
    return out;
}

int64_t OrderedSet::indexOf(int32_t h) const {
    auto it = pos_.find(h);
    if (it == pos_.end()) return -1;
    // Without holes, a stored position equals the index.
    if (items_.size() == pos_.size()) return static_cast<int64_t>(it->second);
    if (!live_.built()) live_.build(items_);
    return live_.before(it->second);
}

bool OrderedSet::moveTo(int32_t h, std::size_t index) {
    if (!contains(h) || index >= pos_.size()) return false;
    // After compaction, positions equal indices, which the rotation relies on.
    compact();
    const std::size_t from = pos_[h];
    if (from < index)
        std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + index + 1);
    else
        std::rotate(items_.begin() + index, items_.begin() + from, items_.begin() + from + 1);
    // Only entries between from and index moved.
    for (std::size_t i = std::min(from, index); i <= std::max(from, index); ++i) pos_[items_[i]] = i;
    live_.drop();
    return true;
}

// Compacts only on append and move, never during erase, so a walk that erases the
// item it stands on can still ask for the next of an item it has not erased.
void OrderedSet::compactIfSparse() {
    // Compacts once there are at least 64 entries and holes are at least as many as live items.
    if (items_.size() < 64 || items_.size() < 2 * pos_.size()) return;
    compact();
}

void OrderedSet::compact() {
    if (items_.size() == pos_.size()) return;
    std::size_t w = 0;
    for (int32_t h : items_) {
        if (h == 0) continue;
        pos_[h] = w;
        items_[w++] = h;
    }
    items_.resize(w);
    live_.drop();
}

}  // namespace ombrel
