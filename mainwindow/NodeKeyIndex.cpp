/*
 * Keys that split into a word and a number go to byNumber_ under one 64-bit number. The high 32
 * bits hold the word's position in kinds_, counted from 1; the low 32 bits hold the number. Only
 * Insert adds words to kinds_. So for Find or Erase, a splittable key with an unknown word falls
 * back to byText_, where Insert never puts such a key. kinds_ never shrinks, not even on Clear, so
 * a word keeps its number for the index's lifetime.
 */
#include "NodeKeyIndex.h"

#include <charconv>

// Walks back over the trailing digits. Rejected cases: a key that is all digits (no word), one
// with no digits, a leading zero ("Group012", and also "Group0"), or more than ten digits.
// from_chars rejects a ten-digit value beyond 32 bits, such as "Group4294967296". A rejected key
// is held by text.
bool NodeKeyIndex::split(const std::string& key, std::size_t& wordLength, uint32_t& number) {
    std::size_t at = key.size();
    while (at > 0 && key[at - 1] >= '0' && key[at - 1] <= '9') --at;
    if (at == 0 || at == key.size() || key[at] == '0' || key.size() - at > 10) return false;
    const char* end = key.data() + key.size();
    const auto [rest, error] = std::from_chars(key.data() + at, end, number);
    wordLength = at;
    return error == std::errc() && rest == end;
}

uint64_t NodeKeyIndex::kindOf(const std::string& key, std::size_t wordLength) const {
    for (std::size_t i = 0; i < kinds_.size(); ++i)
        if (kinds_[i].size() == wordLength && key.compare(0, wordLength, kinds_[i]) == 0) return i + 1;
    return 0;
}

bool NodeKeyIndex::numbered(const std::string& key, uint64_t& number) const {
    std::size_t word = 0;
    uint32_t n = 0;
    if (!split(key, word, n)) return false;
    const uint64_t kind = kindOf(key, word);
    // With "Group" the first kind learnt (1), "Group12" becomes 1 << 32 | 12 = 4294967308.
    number = kind << 32 | n;
    return kind != 0;
}

QTreeWidgetItem* NodeKeyIndex::Find(const std::string& key) const {
    if (uint64_t n = 0; numbered(key, n)) {
        const auto it = byNumber_.find(n);
        return it == byNumber_.end() ? nullptr : it->second;
    }
    const auto it = byText_.find(key);
    return it == byText_.end() ? nullptr : it->second;
}

QTreeWidgetItem** NodeKeyIndex::Insert(const std::string& key, QTreeWidgetItem* node) {
    std::size_t word = 0;
    uint32_t n = 0;
    if (split(key, word, n)) {
        // A kind is learnt from its first numbered key: a few words, found by a short walk.
        uint64_t kind = kindOf(key, word);
        if (kind == 0) {
            kinds_.push_back(key.substr(0, word));
            kind = kinds_.size();
        }
        // try_emplace leaves an existing entry untouched, so a duplicate key returns null and the
        // node is not stored. The returned pointer addresses the map's value; unordered_map keeps
        // it valid across rehashing until that entry is erased.
        const auto [it, fresh] = byNumber_.try_emplace(kind << 32 | n, node);
        return fresh ? &it->second : nullptr;
    }
    const auto [it, fresh] = byText_.try_emplace(key, node);
    return fresh ? &it->second : nullptr;
}

void NodeKeyIndex::Erase(const std::string& key) {
    if (uint64_t n = 0; numbered(key, n))
        byNumber_.erase(n);
    else
        byText_.erase(key);
}

// kinds_ is kept, so the numbers of kinds already learnt stay the same after a clear.
void NodeKeyIndex::Clear() {
    byNumber_.clear();
    byText_.clear();
}

// Numbered entries come first, then the text ones, each in hash-table order rather than tree
// order.
void NodeKeyIndex::ForEachNode(const std::function<void(QTreeWidgetItem*)>& visit) const {
    for (const auto& entry : byNumber_) visit(entry.second);
    for (const auto& entry : byText_) visit(entry.second);
}
