// The group tree of the workspace's first page: built from the engine, a click
// selects a node's group, a label edit renames its group or polygon, the right
// button opens the group tree menu; and the group name field of the "Edit
// Geometry" frame. A node leads to its entity by the handle in its key only.
#include "Form1.h"
#include "FieldEvents.h"
#include "ModelGalleryInput.h"

#include "core/EntityProcedures.h"
#include "core/FakeDeletion.h"
#include "core/Globals.h"
#include "core/GroupHierarchy.h"
#include "core/StringProcedures.h"
#include "ombrel.h"
#include "platform/error_trap.h"
#include "platform/prompts.h"
#include "scene/GroupSelection.h"
#include "scene/GroupTreeWalk.h"
#include "scene/Renames.h"
#include "views/ViewRedraw.h"

#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr const char* kGroupKind = "Group";
constexpr const char* kPolKind = "Pol";

int32_t handleOf(const std::string& key, const std::string& kind) { return KeyedTree::HandleOf(key, kind); }

std::string groupKey(int32_t group) { return KeyedTree::NodeKey(kGroupKind, group); }

// The key of the node the father's children stand under: the root's are at the top.
std::string parentKeyOf(int32_t father) { return father == Globals::RootGrp ? std::string() : groupKey(father); }

// Whether the group is one of the groups or below one of them.
bool underOneOf(const std::unordered_set<int32_t>& groups, int32_t group) {
    for (int32_t g = group, steps = 0; g != 0 && steps < 10000000; g = OMBREL_group_get_father_group(g), ++steps)
        if (groups.count(g)) return true;
    return false;
}

// Where a node goes among the children of its parent node that are of its kind
// and stand in the engine's order: before the first whose place comes after
// place, else after the last; -1 when there is none. placeOf(i) is child i's
// place, or -1 for a child of another kind. Being in order, those children are
// searched by halving, stepping over the others, so that putting back thousands
// of nodes under one parent costs a few looks each, not a walk over the others.
template <class PlaceOf>
int indexAmongSiblings(int count, int32_t place, PlaceOf&& placeOf) {
    // Children of the kind before lo do not come after place, lastBefore the
    // last of them; firstAfter is the first at or after hi, which does.
    int lo = 0, hi = count, lastBefore = -1, firstAfter = -1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        int at = mid;
        int32_t atPlace = -1;
        while (at < hi && (atPlace = placeOf(at)) < 0) ++at;
        if (atPlace < 0 || atPlace > place) {
            if (atPlace >= 0) firstAfter = at;
            hi = mid;
        } else {
            lastBefore = at;
            lo = at + 1;
        }
    }
    if (firstAfter >= 0) return firstAfter;
    return lastBefore >= 0 ? lastBefore + 1 : -1;
}

}  // namespace

void Form1::connectGroupTree() {
    connectTree(trwGroupView, {&Form1::trwGroupView_NodeClick, &Form1::trwGroupView_AfterLabelEdit, nullptr, nullptr,
                               &Form1::trwGroupView_MouseUp});
    connect(txtSelectedGrpName, &QLineEdit::textChanged, this, [this](const QString&) { txtSelectedGrpName_Change(); });
    auto* field = new FieldEvents(txtSelectedGrpName);
    field->KeyPress = [this](int key) { platform::runTrapped(this, [&] { txtSelectedGrpName_KeyPress(key); }); };
    field->LostFocus = [this] { platform::runTrapped(this, [this] { txtSelectedGrpName_LostFocus(); }); };
}

void Form1::trwGroupView_Reset() { trwGroupView->Clear(); }

void Form1::trwGroupView_Populate() {
    trwGroupView->setEnabled(false);
    trwGroupView->setUpdatesEnabled(false);
    const auto enable = qScopeGuard([this] {
        trwGroupView->setUpdatesEnabled(true);
        trwGroupView->setEnabled(true);
    });
    trwGroupView_Reset();
    trwGroupView_PopulateRecursive(Globals::RootGrp, true);
}

void Form1::trwGroupView_PopulateRecursive(int32_t Grp, bool ChildrenAtTopLevel) {
    // One walk of the engine: every father comes before its children, so each
    // node's parent is already there, at any depth and without recursion.
    const std::string ownKey = ChildrenAtTopLevel ? std::string() : groupKey(Grp);
    for (const scene::GroupAndFather& entry : scene::IncludedGroupsWithFathers(Grp)) {
        const std::string parent = entry.father == Grp ? ownKey : groupKey(entry.father);
        trwGroupView->Add(parent, groupKey(entry.group), Globals::GetEntityName(entry.group),
                          scene::GroupImage(entry.group));
    }
}

void Form1::trwGroupView_NodeClick(QTreeWidgetItem* Node) {
    if (!WorldLoaded || !Node) return;
    const int32_t group = handleOf(KeyedTree::Key(Node), kGroupKind);
    if (group != 0 && scene::SelectGroupFromTree(group)) UpdateCameras();
}

std::optional<std::string> Form1::trwGroupView_AfterLabelEdit(QTreeWidgetItem* Node, const std::string& NewString) {
    const std::string key = KeyedTree::Key(Node);
    if (const int32_t group = handleOf(key, kGroupKind)) return scene::RenameGroupFromLabel(group, NewString);
    if (const int32_t polygon = handleOf(key, kPolKind)) return scene::RenamePolygonFromLabel(polygon, NewString);
    return std::nullopt;
}

void Form1::trwGroupView_MouseUp(int Button, int, int x, int y) {
    if (!WorldLoaded || Button != 2) return;
    // Menu, record and command all concern the group under the pointer.
    QTreeWidgetItem* node = trwGroupView->itemAt(x, y);
    if (!node || handleOf(KeyedTree::Key(node), kGroupKind) == 0) return;
    trwGroupView->SetSelectedItem(node);
    trwGroupView_NodeClick(node);
    if (SetGroupMenuItems) SetGroupMenuItems();
    platform::popupMenu(*mnuGroupMenu, trwGroupView->viewport()->mapToGlobal(QPoint(x, y)));
}

// ---- the group name field

bool Form1::GrpNameEditMarked() const { return EditMarked(txtSelectedGrpName); }

void Form1::txtSelectedGrpName_Change() {
    // Typed or written by the program, a change on the "Edit Group" page is unapplied.
    if (tabWorkspace->currentIndex() == 1) SetEditMark(txtSelectedGrpName, true);
}

void Form1::txtSelectedGrpName_KeyPress(int KeyAscii) {
    using namespace Globals;
    if (KeyAscii == 27) {
        txtSelectedGrpName_LostFocus();
        SetEditMark(txtSelectedGrpName, false);
        return;
    }
    if (KeyAscii != 13 || CurrSelEntityType != SelGroup) return;
    const std::string text = txtSelectedGrpName->text().toStdString();
    if (Trim(text).empty()) {
        // No group is named by blanks: the name stays and is shown again.
        txtSelectedGrpName->setText(QString::fromStdString(GetEntityName(CurrSelEntityHandle)));
        SetEditMark(txtSelectedGrpName, false);
        return;
    }
    // Taken as typed, even when another group has the name; not recorded for undo.
    // Node and field show the name as the engine keeps it.
    const std::string stored = StoredName(text);
    trwGroupView->Item(groupKey(CurrSelEntityHandle))->setText(0, QString::fromStdString(stored));
    if (stored != text) txtSelectedGrpName->setText(QString::fromStdString(stored));
    SetEditMark(txtSelectedGrpName, false);
    OMBREL_group_set_name(CurrSelEntityHandle, text.c_str());
}

void Form1::txtSelectedGrpName_LostFocus() {
    // An edit not confirmed with Enter is dropped.
    if (Globals::CurrSelEntityType != SelGroup) return;
    txtSelectedGrpName->setText(QString::fromStdString(Globals::GetEntityName(Globals::CurrSelEntityHandle)));
}

// ---- nodes added and removed by deletion, undo and the tools that make polygons

void Form1::AddGroupNode(int32_t Grp, int32_t Father) {
    addGroupNodeAlone(Grp, Father);
    restorePolNodesBelow({Grp});
}

void Form1::addGroupNodeAlone(int32_t Grp, int32_t Father) {
    const std::string parent = parentKeyOf(Father);
    int index = -1;
    if (const auto place = groupNodePlaces_.find(Grp); place != groupNodePlaces_.end()) {
        if (place->parentKey == parent) index = place->index;
        groupNodePlaces_.erase(place);
    }
    if (const int engineIndex = groupNodeIndexAsInEngine(parent, Grp, Father); engineIndex >= 0) index = engineIndex;
    if (std::unique_ptr<QTreeWidgetItem> node = groupNodeBack(Grp)) {
        trwGroupView->PutBack(parent, node.get(), index);
        node.release();
        return;
    }
    trwGroupView->Add(parent, groupKey(Grp), Globals::GetEntityName(Grp), scene::GroupImage(Grp), index);
    trwGroupView_PopulateRecursive(Grp);
}

std::unique_ptr<QTreeWidgetItem> Form1::groupNodeBack(int32_t Grp) {
    std::unique_ptr<QTreeWidgetItem> top = groupNodesAside_.Take(Grp);
    if (!top) return nullptr;
    if (top->childCount() == 0) {  // most are leaves
        if (OMBREL_group_get_first_included_group(Grp) != 0) return nullptr;
        refreshGroupNode(top.get(), Grp);
        return top;
    }
    // The group nodes below must be the group's sub-groups, each under its
    // father, and the polygon nodes polygons of the group above them.
    std::vector<std::pair<int32_t, int32_t>> held, shown;
    for (const scene::GroupAndFather& e : scene::IncludedGroupsWithFathers(Grp)) held.emplace_back(e.group, e.father);
    std::vector<std::pair<QTreeWidgetItem*, int32_t>> groupNodes{{top.get(), Grp}};
    bool fits = true;
    std::vector<QTreeWidgetItem*> stack{top.get()};
    while (!stack.empty() && fits) {
        QTreeWidgetItem* above = stack.back();
        stack.pop_back();
        const int32_t father = handleOf(KeyedTree::Key(above), kGroupKind);
        for (int i = 0; i < above->childCount() && fits; ++i) {
            QTreeWidgetItem* n = above->child(i);
            const std::string key = KeyedTree::Key(n);
            if (const int32_t g = handleOf(key, kGroupKind)) {
                shown.emplace_back(g, father);
                groupNodes.emplace_back(n, g);
            } else if (const int32_t pol = handleOf(key, kPolKind)) {
                fits = OMBREL_ext_handle_kind(pol) == OMBREL_KIND_POLYGON && OMBREL_polygon_get_group(pol) == father;
            } else {
                fits = false;
            }
            stack.push_back(n);
        }
    }
    std::ranges::sort(held);
    std::ranges::sort(shown);
    if (!fits || held != shown) return nullptr;
    for (const auto& [node, g] : groupNodes) refreshGroupNode(node, g);
    return top;
}

// Name and hidden image as they are now: bringing a group back shows it.
void Form1::refreshGroupNode(QTreeWidgetItem* node, int32_t Grp) {
    const QString name = QString::fromStdString(Globals::GetEntityName(Grp));
    if (node->text(0) != name) node->setText(0, name);
    trwGroupView->SetImage(node, scene::GroupImage(Grp));
}

void Form1::AddGroupNodes(const std::vector<std::pair<int32_t, int32_t>>& GroupsAndFathers) {
    // By father, in the order of the list.
    std::vector<int32_t> fathers;
    std::unordered_map<int32_t, std::vector<int32_t>> byFather;
    for (const auto& [group, father] : GroupsAndFathers) {
        auto& groups = byFather[father];
        if (groups.empty()) fathers.push_back(father);
        groups.push_back(group);
    }
    std::vector<int32_t> added;
    for (int32_t father : fathers) {
        const std::vector<int32_t>& groups = byFather[father];
        const std::string parent = parentKeyOf(father);
        const QTreeWidgetItem* parentNode =
            parent.empty() ? trwGroupView->invisibleRootItem() : trwGroupView->Item(parent);
        if (groups.size() * KeyedTree::kFewAmongMany < static_cast<std::size_t>(parentNode->childCount())) {
            for (int32_t g : groups) addGroupNodeAlone(g, father);
        } else {
            std::vector<std::unique_ptr<QTreeWidgetItem>> back;  // held until the tree has them
            std::vector<int32_t> made;
            back.reserve(groups.size());
            trwGroupView->ReplaceChildren(parent, mergedChildren(parent, father, groups, back, made));
            for (auto& node : back) node.release();
            for (int32_t g : made) trwGroupView_PopulateRecursive(g);
        }
        added.insert(added.end(), groups.begin(), groups.end());
    }
    if (!polNodesAway_.empty()) restorePolNodesBelow({added.begin(), added.end()});
}

// The father's nodes with the groups' new nodes among them, each where one at a
// time would put it: before the first present sibling group that comes after it
// in the engine, else after the last; without such a sibling, where it stood
// when it was taken out (its row in the list as it was then); else last, in the
// engine's order.
std::vector<KeyedTree::Child> Form1::mergedChildren(const std::string& parentKey, int32_t Father,
                                                   const std::vector<int32_t>& groups,
                                                   std::vector<std::unique_ptr<QTreeWidgetItem>>& back,
                                                   std::vector<int32_t>& made) {
    QTreeWidgetItem* parent = parentKey.empty() ? trwGroupView->invisibleRootItem() : trwGroupView->Item(parentKey);
    const int count = parent->childCount();
    // The engine's place of each present child that is a group of the father's, -1 for the others.
    std::vector<int32_t> siblings(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        const int32_t sibling = handleOf(KeyedTree::Key(parent->child(i)), kGroupKind);
        if (sibling != 0 && OMBREL_group_get_father_group(sibling) == Father) siblings[static_cast<std::size_t>(i)] = sibling;
    }
    std::vector<int32_t> siblingPlaces = Globals::PlacesOf(siblings);
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == 0) siblingPlaces[i] = -1;

    struct Coming {
        int32_t group, place;
        int before = -1;  // the present child it goes before (count: after the last)
        int row = -1;     // else its row in the list as it was
    };
    std::vector<Coming> anchored, atRows, last;
    const std::vector<int32_t> places = Globals::PlacesOf(groups);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        Coming c{groups[i], places[i]};
        if (c.place >= 0)
            c.before = indexAmongSiblings(count, c.place, [&](int k) { return siblingPlaces[static_cast<std::size_t>(k)]; });
        if (const auto it = groupNodePlaces_.find(c.group); it != groupNodePlaces_.end()) {
            if (it->parentKey == parentKey) c.row = it->index;
            groupNodePlaces_.erase(it);
        }
        (c.before >= 0 ? anchored : c.row >= 0 ? atRows : last).push_back(c);
    }
    const auto placeOrLast = [](const Coming& c) { return c.place < 0 ? INT32_MAX : c.place; };
    std::ranges::stable_sort(anchored, {}, [&](const Coming& c) { return std::pair(c.before, placeOrLast(c)); });
    std::ranges::stable_sort(atRows, {}, &Coming::row);
    std::ranges::stable_sort(last, {}, placeOrLast);

    std::vector<KeyedTree::Child> children;
    children.reserve(static_cast<std::size_t>(count) + groups.size());
    const auto add = [&](const Coming& c) {
        if (std::unique_ptr<QTreeWidgetItem> node = groupNodeBack(c.group)) {
            children.push_back({node.get(), {}, {}, {}});
            back.push_back(std::move(node));
            return;
        }
        children.push_back({nullptr, groupKey(c.group), Globals::GetEntityName(c.group), scene::GroupImage(c.group)});
        made.push_back(c.group);
    };
    auto nextAnchored = anchored.begin();
    auto nextAtRow = atRows.begin();
    const auto addDueRows = [&] {
        for (; nextAtRow != atRows.end() && static_cast<std::size_t>(nextAtRow->row) <= children.size(); ++nextAtRow)
            add(*nextAtRow);
    };
    for (int k = 0; k <= count; ++k) {
        for (; nextAnchored != anchored.end() && nextAnchored->before == k; ++nextAnchored) {
            addDueRows();
            add(*nextAnchored);
        }
        addDueRows();
        if (k < count) children.push_back({parent->child(k), {}, {}, {}});
    }
    for (; nextAtRow != atRows.end(); ++nextAtRow) add(*nextAtRow);
    for (const Coming& c : last) add(c);
    return children;
}

void Form1::restorePolNodesBelow(const std::unordered_set<int32_t>& Grps) {
    if (polNodesAway_.empty()) return;
    for (auto it = polNodesAway_.begin(); it != polNodesAway_.end();) {
        const int32_t group = OMBREL_ext_handle_kind(*it) == OMBREL_KIND_POLYGON ? OMBREL_polygon_get_group(*it) : 0;
        if (group != 0 && underOneOf(Grps, group) && trwGroupView->Exists(groupKey(group))) {
            // It may have come back already with a group node kept aside.
            if (!trwGroupView->Exists(KeyedTree::NodeKey(kPolKind, *it))) AddPolNode(*it, group);
            it = polNodesAway_.erase(it);
        } else {
            ++it;
        }
    }
}

// Sibling nodes stand in the engine's order of the father's children: the node
// goes before the first sibling group that comes after it there, else after the
// last sibling group; -1 when the father's node shows no other group.
int Form1::groupNodeIndexAsInEngine(const std::string& parentKey, int32_t Grp, int32_t Father) const {
    const int32_t place = Globals::GroupPlace(Grp);
    if (place < 0) return -1;
    QTreeWidgetItem* parent = parentKey.empty() ? trwGroupView->invisibleRootItem() : trwGroupView->Item(parentKey);
    return indexAmongSiblings(parent->childCount(), place, [&](int i) {
        const int32_t sibling = handleOf(KeyedTree::Key(parent->child(i)), kGroupKind);
        return sibling == 0 || sibling == Grp || OMBREL_group_get_father_group(sibling) != Father
                   ? -1
                   : Globals::GroupPlace(sibling);
    });
}

void Form1::RemoveGroupNode(int32_t Grp) {
    const std::string key = groupKey(Grp);
    if (trwGroupView->Exists(key)) {
        const QTreeWidgetItem* node = trwGroupView->Item(key);
        notePolNodesBelow(node);
        groupNodePlaces_[Grp] = {KeyedTree::ParentKey(node), trwGroupView->IndexAmongSiblings(node)};
        groupNodesAside_.Keep(Grp, trwGroupView->TakeOut(key));
    }
    trwGroupView->SetSelectedItem(nullptr);
}

void Form1::RemoveGroupNodes(const std::vector<int32_t>& Grps) { removeGroupNodes(Grps, true); }

void Form1::removeGroupNodes(const std::vector<int32_t>& Grps, bool keepAside) {
    struct Going {
        QTreeWidgetItem* parent;
        QTreeWidgetItem* node;
        int32_t group;
    };
    std::vector<Going> going;
    going.reserve(Grps.size());
    for (int32_t g : Grps) {
        QTreeWidgetItem* node = trwGroupView->Find(groupKey(g));
        if (!node) continue;
        notePolNodesBelow(node);
        going.push_back({node->parent() ? node->parent() : trwGroupView->invisibleRootItem(), node, g});
    }
    // Each parent's rows read once, for all its children that go.
    std::ranges::sort(going, {}, [](const Going& e) { return std::pair(e.parent, e.node); });
    if (keepAside) {
        for (auto from = going.begin(); from != going.end();) {
            QTreeWidgetItem* parent = from->parent;
            const auto to = std::find_if(from, going.end(), [&](const Going& e) { return e.parent != parent; });
            const std::string parentKey = parent == trwGroupView->invisibleRootItem() ? "" : KeyedTree::Key(parent);
            for (int row = 0; row < parent->childCount(); ++row) {
                const auto it = std::lower_bound(from, to, parent->child(row),
                                                 [](const Going& e, const QTreeWidgetItem* n) { return e.node < n; });
                if (it != to && it->node == parent->child(row)) groupNodePlaces_[it->group] = {parentKey, row};
            }
            from = to;
        }
    }
    std::vector<QTreeWidgetItem*> nodes;
    nodes.reserve(going.size());
    for (const Going& e : going) nodes.push_back(e.node);
    for (QTreeWidgetItem* node : trwGroupView->TakeOutMany(nodes)) {
        if (keepAside)
            groupNodesAside_.Keep(handleOf(KeyedTree::Key(node), kGroupKind), node);
        else
            delete node;
    }
    trwGroupView->SetSelectedItem(nullptr);
}

// The node itself is a group's: only nodes below it can be a polygon's.
void Form1::notePolNodesBelow(const QTreeWidgetItem* node) {
    std::vector<const QTreeWidgetItem*> below;
    for (int i = 0; i < node->childCount(); ++i) below.push_back(node->child(i));
    while (!below.empty()) {
        const QTreeWidgetItem* n = below.back();
        below.pop_back();
        if (const int32_t pol = handleOf(KeyedTree::Key(n), kPolKind)) polNodesAway_.insert(pol);
        for (int i = 0; i < n->childCount(); ++i) below.push_back(n->child(i));
    }
}

void Form1::AddPolNode(int32_t Pol, int32_t Grp) {
    // As for groups: before the first polygon node that comes after it in the
    // group, else after the last, so that a polygon put back last does not land
    // after the group nodes that follow its siblings.
    const std::string parent = groupKey(Grp);
    int index = -1;
    if (const int32_t place = Globals::PolygonPlace(Pol); place >= 0) {
        const QTreeWidgetItem* node = trwGroupView->Item(parent);
        index = indexAmongSiblings(node->childCount(), place, [&](int i) {
            const int32_t sibling = handleOf(KeyedTree::Key(node->child(i)), kPolKind);
            return sibling == 0 || sibling == Pol || OMBREL_polygon_get_group(sibling) != Grp
                       ? -1
                       : Globals::PolygonPlace(sibling);
        });
    }
    trwGroupView->Add(parent, KeyedTree::NodeKey(kPolKind, Pol), Globals::GetEntityName(Pol), "Pol", index);
}

void Form1::RemovePolNode(int32_t Pol) {
    const std::string key = KeyedTree::NodeKey(kPolKind, Pol);
    if (trwGroupView->Exists(key)) trwGroupView->Remove(key);
}
