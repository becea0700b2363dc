/*
 * Owns set-aside group nodes: a new one replaces and deletes the group's old one.
 */
#include "GroupNodesAside.h"

void GroupNodesAside::Keep(int32_t group, QTreeWidgetItem* node) {
    // operator[] adds a null entry for a new group, so the delete then does nothing.
    QTreeWidgetItem*& kept = nodes_[group];
    delete kept;
    kept = node;
}

void GroupNodesAside::Clear() {
    qDeleteAll(nodes_);
    nodes_.clear();
}
