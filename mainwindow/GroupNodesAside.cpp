#include "GroupNodesAside.h"

void GroupNodesAside::Keep(int32_t group, QTreeWidgetItem* node) { nodes_[group].reset(node); }

std::unique_ptr<QTreeWidgetItem> GroupNodesAside::Take(int32_t group) {
    const auto it = nodes_.find(group);
    if (it == nodes_.end()) return nullptr;
    std::unique_ptr<QTreeWidgetItem> node = std::move(it->second);
    nodes_.erase(it);
    return node;
}
