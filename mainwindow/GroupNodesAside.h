// The nodes of groups a deletion took out of the group tree, kept whole with
// the nodes below them while the engine keeps their groups for Undo: bringing
// back thousands then reuses them instead of making each anew.
#pragma once

#include <QTreeWidgetItem>

#include <cstdint>
#include <memory>
#include <unordered_map>

class GroupNodesAside {
public:
    // Takes the node, which is out of every tree; an older one of the group is deleted.
    void Keep(int32_t group, QTreeWidgetItem* node);
    // The group's node, or null.
    std::unique_ptr<QTreeWidgetItem> Take(int32_t group);
    // The group is gone for good: so is its node.
    void Drop(int32_t group) { nodes_.erase(group); }
    void Clear() { nodes_.clear(); }
    std::size_t Count() const { return nodes_.size(); }

private:
    std::unordered_map<int32_t, std::unique_ptr<QTreeWidgetItem>> nodes_;
};
