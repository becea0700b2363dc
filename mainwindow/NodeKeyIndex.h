// The nodes of a tree by key. Most keys are a kind word and a handle
// ("Group12"): those are held by number, so that adding and removing a hundred
// thousand costs neighbouring slots of one table instead of hashing each text
// to a far one; the other keys ("CAMERA") by text.
#pragma once

#include <QTreeWidgetItem>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class NodeKeyIndex {
public:
    QTreeWidgetItem* Find(const std::string& key) const;
    // The slot of a new key, or null when the key is there already. A slot
    // stays where it is until its key is erased.
    QTreeWidgetItem** Insert(const std::string& key, QTreeWidgetItem* node);
    void Erase(const std::string& key);
    void Clear();
    std::size_t Size() const { return byNumber_.size() + byText_.size(); }
    void ForEachNode(const std::function<void(QTreeWidgetItem*)>& visit) const;

private:
    // The key as a kind word and a decimal number written as such (no sign, no
    // leading zero, within 32 bits), or false.
    static bool split(const std::string& key, std::size_t& wordLength, uint32_t& number);
    // The key's entry in byNumber_, when it splits and its kind is known.
    bool numbered(const std::string& key, uint64_t& number) const;
    // The kind word's number, 0 for a word not seen yet: no key of it is held by number.
    uint64_t kindOf(const std::string& key, std::size_t wordLength) const;

    std::vector<std::string> kinds_;
    std::unordered_map<uint64_t, QTreeWidgetItem*> byNumber_;
    std::unordered_map<std::string, QTreeWidgetItem*> byText_;
};
