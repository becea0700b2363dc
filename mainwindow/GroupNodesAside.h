// The nodes of groups a deletion took out of the group tree, kept whole with
// the nodes below them while the engine keeps their groups for Undo: bringing
// back thousands then reuses them instead of making each anew.
#pragma once

#include <QHash>
#include <QTreeWidgetItem>

#include <cstdint>
#include <memory>

class GroupNodesAside {
public:
    GroupNodesAside() = default;
    GroupNodesAside(const GroupNodesAside&) = delete;
    GroupNodesAside& operator=(const GroupNodesAside&) = delete;
    ~GroupNodesAside() { Clear(); }

    // Takes the node, which is out of every tree; an older one of the group is deleted.
    void Keep(int32_t group, QTreeWidgetItem* node);
    // The group's node, or null.
    std::unique_ptr<QTreeWidgetItem> Take(int32_t group) { return std::unique_ptr<QTreeWidgetItem>(nodes_.take(group)); }
    // The group is gone for good: so is its node.
    void Drop(int32_t group) { delete nodes_.take(group); }
    void Clear();
    std::size_t Count() const { return static_cast<std::size_t>(nodes_.size()); }

private:
    // Owned; a table without an allocation for each entry, as thousands come and go at once.
    QHash<int32_t, QTreeWidgetItem*> nodes_;
};
