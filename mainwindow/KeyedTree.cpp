#include "KeyedTree.h"

#include "platform/error_trap.h"
#include "platform/virtual_keys.h"

#include <QDropEvent>
#include <QFont>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

#include <charconv>

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// Hands the text of a finished label edit to the tree's handler instead of
// writing it into the node.
class LabelDelegate : public QStyledItemDelegate {
public:
    explicit LabelDelegate(KeyedTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        auto* field = qobject_cast<QLineEdit*>(editor);
        QTreeWidgetItem* node = tree_->itemFromIndex(index);
        if (field && node) tree_->EndLabelEdit(node, field->text().toStdString());
    }

private:
    KeyedTree* tree_;
};

// Every node below (and with) the given one, parents first; no recursion, so a
// world nested a thousand deep costs no stack.
template <class Visit>
void walk(QTreeWidgetItem* top, Visit&& visit) {
    std::vector<QTreeWidgetItem*> stack{top};
    while (!stack.empty()) {
        QTreeWidgetItem* node = stack.back();
        stack.pop_back();
        visit(node);
        for (int i = node->childCount() - 1; i >= 0; --i) stack.push_back(node->child(i));
    }
}

// Sets of nodes as sorted lists: among a hundred thousand, one allocation and a
// search by halving cost less than a hash set's node for each.
std::vector<QTreeWidgetItem*> sorted(std::vector<QTreeWidgetItem*> nodes) {
    std::ranges::sort(nodes);
    return nodes;
}

bool holds(const std::vector<QTreeWidgetItem*>& set, const QTreeWidgetItem* node) {
    return std::binary_search(set.begin(), set.end(), node);
}

}  // namespace

KeyedTree::KeyedTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new LabelDelegate(this));
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (NodeExpand && !reopening_) NodeExpand(node);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        if (NodeCollapse) NodeCollapse(node);
    });
}

std::string KeyedTree::NodeKey(const std::string& kind, int32_t handle) {
    return kind + std::to_string(handle);
}

int32_t KeyedTree::HandleOf(const std::string& key, const std::string& kind) {
    if (key.size() <= kind.size() || key.compare(0, kind.size(), kind) != 0) return 0;
    int32_t handle = 0;
    const char* end = key.data() + key.size();
    const auto [rest, error] = std::from_chars(key.data() + kind.size(), end, handle);
    return error == std::errc() && rest == end ? handle : 0;
}

bool KeyedTree::IsHiddenImage(const std::string& image) {
    static const std::array<std::string, 4> hidden = {"Group Invisible", "Pol Invisible", "Cam Invisible",
                                                      "Light Invisible"};
    for (const std::string& name : hidden)
        if (image == name) return true;
    return false;
}

void KeyedTree::SetImagePicture(const std::string& image, const QIcon& picture) {
    pictures_[image] = {QString::fromStdString(image), picture};
}

QTreeWidgetItem* KeyedTree::Add(const std::string& parentKey, const std::string& key, const std::string& text,
                                const std::string& image, int index) {
    if (byKey_.Find(key)) throw platform::EditorError("Key is not unique in collection");
    QTreeWidgetItem* parent = parentKey.empty() ? nullptr : Item(parentKey);
    QTreeWidgetItem* node = makeNode(key, text, image);
    const int count = parent ? parent->childCount() : topLevelItemCount();
    const int at = index < 0 || index > count ? count : index;
    if (parent)
        parent->insertChild(at, node);
    else
        insertTopLevelItem(at, node);
    byKey_.Insert(key, node);
    return node;
}

// Filled before it goes in: a change to a node in the tree makes the model look
// for its row, one sibling at a time, so among thousands each change would cost
// a walk over them.
QTreeWidgetItem* KeyedTree::makeNode(const std::string& key, const std::string& text, const std::string& image) {
    auto* node = new QTreeWidgetItem();
    node->setText(0, QString::fromStdString(text));
    node->setData(0, kKeyRole, QString::fromStdString(key));
    setEditable(node);
    SetImage(node, image);
    return node;
}

QTreeWidgetItem* KeyedTree::Find(const std::string& key) const {
    return byKey_.Find(key);
}

QTreeWidgetItem* KeyedTree::Item(const std::string& key) const {
    QTreeWidgetItem* node = byKey_.Find(key);
    if (!node) throw platform::EditorError("Element not found");
    return node;
}

bool KeyedTree::Exists(const std::string& key) const { return byKey_.Find(key) != nullptr; }

void KeyedTree::forget(QTreeWidgetItem* node) {
    const auto one = [this](QTreeWidgetItem* n) {
        byKey_.Erase(Key(n));
        // A node that comes back is plain, as a new one would be.
        if (!bold_.empty() && bold_.erase(n) > 0) {
            QFont font = n->font(0);
            font.setBold(false);
            n->setFont(0, font);
        }
    };
    if (node->childCount() == 0)
        one(node);  // most are leaves: no walk to set up
    else
        walk(node, one);
}

void KeyedTree::Remove(const std::string& key) {
    QTreeWidgetItem* node = Item(key);
    forget(node);
    delete node;  // takes the children with it
}

QTreeWidgetItem* KeyedTree::TakeOut(const std::string& key) {
    QTreeWidgetItem* node = Item(key);
    forget(node);
    (node->parent() ? node->parent() : invisibleRootItem())->removeChild(node);
    return node;
}

void KeyedTree::RemoveMany(const std::vector<QTreeWidgetItem*>& nodes) {
    for (QTreeWidgetItem* node : TakeOutMany(nodes)) delete node;
}

std::vector<QTreeWidgetItem*> KeyedTree::TakeOutMany(const std::vector<QTreeWidgetItem*>& nodes) {
    std::vector<QTreeWidgetItem*> going = sorted(nodes);
    going.erase(std::unique(going.begin(), going.end()), going.end());
    // A node below another that goes, goes with it; the others by parent.
    std::vector<std::pair<QTreeWidgetItem*, QTreeWidgetItem*>> byParent;
    for (QTreeWidgetItem* node : going) {
        bool below = false;
        for (QTreeWidgetItem* up = node->parent(); up && !below; up = up->parent()) below = holds(going, up);
        if (!below) byParent.emplace_back(node->parent() ? node->parent() : invisibleRootItem(), node);
    }
    std::ranges::sort(byParent);
    std::vector<QTreeWidgetItem*> out;
    out.reserve(byParent.size());
    for (auto from = byParent.begin(); from != byParent.end();) {
        QTreeWidgetItem* parent = from->first;
        const auto to = std::find_if(from, byParent.end(), [&](const auto& e) { return e.first != parent; });
        const auto count = static_cast<std::size_t>(to - from);
        const std::size_t first = out.size();
        for (auto e = from; e != to; ++e) out.push_back(e->second);  // sorted, as byParent is
        from = to;
        if (count * kFewAmongMany < static_cast<std::size_t>(parent->childCount())) {
            for (std::size_t i = first; i < out.size(); ++i) {
                forget(out[i]);
                parent->removeChild(out[i]);
            }
            continue;
        }
        const std::vector<QTreeWidgetItem*> goingHere(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
        out.resize(first);
        std::vector<Child> rest;
        std::vector<QTreeWidgetItem*> kept;
        rest.reserve(static_cast<std::size_t>(parent->childCount()) - count);
        kept.reserve(rest.capacity());
        for (int i = 0; i < parent->childCount(); ++i)
            if (QTreeWidgetItem* child = parent->child(i); !holds(goingHere, child)) {
                rest.push_back({child, {}, {}, {}});
                kept.push_back(child);
            }
        replaceChildren(parent, rest, sorted(std::move(kept)), {}, &out);
    }
    return out;
}

bool KeyedTree::takenOut(const QTreeWidgetItem* node) const {
    return node && !node->treeWidget() && !node->parent() && node != invisibleRootItem();
}

void KeyedTree::enterKeys(QTreeWidgetItem* node) {
    if (node->childCount() == 0) {  // most are leaves: no walk to set up
        if (!byKey_.Insert(Key(node), node)) throw platform::EditorError("Key is not unique in collection");
        return;
    }
    std::vector<std::string> entered;
    bool clash = false;
    walk(node, [&](QTreeWidgetItem* n) {
        if (clash) return;
        std::string key = Key(n);
        if (byKey_.Insert(key, n))
            entered.push_back(std::move(key));
        else
            clash = true;
    });
    if (!clash) return;
    for (const std::string& key : entered) byKey_.Erase(key);
    throw platform::EditorError("Key is not unique in collection");
}

void KeyedTree::PutBack(const std::string& parentKey, QTreeWidgetItem* node, int index) {
    if (!takenOut(node)) throw platform::EditorError("Element not found");
    QTreeWidgetItem* parent = parentKey.empty() ? invisibleRootItem() : Item(parentKey);
    enterKeys(node);
    const int count = parent->childCount();
    parent->insertChild(index < 0 || index > count ? count : index, node);
}

void KeyedTree::ReplaceChildren(const std::string& parentKey, const std::vector<Child>& children) {
    QTreeWidgetItem* const root = invisibleRootItem();
    QTreeWidgetItem* parent = parentKey.empty() ? root : Item(parentKey);
    std::vector<QTreeWidgetItem*> kept, returning;
    kept.reserve(children.size());
    for (const Child& c : children) {
        if (!c.node) continue;
        if (takenOut(c.node))
            returning.push_back(c.node);
        else if (c.node->treeWidget() != this || (c.node->parent() ? c.node->parent() : root) != parent)
            throw platform::EditorError("Element not found");
        else
            kept.push_back(c.node);
    }
    kept = sorted(std::move(kept));
    const std::vector<QTreeWidgetItem*> returningSorted = sorted(returning);
    if (std::ranges::adjacent_find(kept) != kept.end() ||
        std::ranges::adjacent_find(returningSorted) != returningSorted.end())
        throw platform::EditorError("Element not found");
    // The new keys are held in the index at once, and the keys of the nodes
    // coming back entered: a second use of one is found there; the new nodes
    // fill the places held.
    std::vector<QTreeWidgetItem**> held;
    std::size_t entered = 0;
    const auto undoKeys = [&] {
        // The held keys are those of the first new children.
        std::size_t erased = 0;
        for (auto c = children.begin(); erased < held.size(); ++c)
            if (!c->node) {
                byKey_.Erase(c->key);
                ++erased;
            }
        for (std::size_t i = 0; i < entered; ++i) forget(returning[i]);
    };
    for (const Child& c : children) {
        if (c.node) continue;
        QTreeWidgetItem** at = byKey_.Insert(c.key, nullptr);
        if (!at) {
            undoKeys();
            throw platform::EditorError("Key is not unique in collection");
        }
        held.push_back(at);
    }
    try {
        for (; entered < returning.size(); ++entered) enterKeys(returning[entered]);
    } catch (...) {
        undoKeys();
        throw;
    }
    replaceChildren(parent, children, kept, held);
}

void KeyedTree::replaceChildren(QTreeWidgetItem* parent, const std::vector<Child>& children,
                                const std::vector<QTreeWidgetItem*>& kept,
                                const std::vector<QTreeWidgetItem**>& held,
                                std::vector<QTreeWidgetItem*>* dropped) {
    QTreeWidgetItem* const root = invisibleRootItem();
    // The selected node, when it is below a child that goes, goes with it.
    QTreeWidgetItem* current = currentItem();
    const bool currentSelected = current && current->isSelected();
    QTreeWidgetItem* top = current;
    while (top && (top->parent() ? top->parent() : root) != parent) top = top->parent();
    const bool currentUnder = top != nullptr, currentStays = !currentUnder || holds(kept, top);
    const bool parentOpen = parent != root && parent->isExpanded();
    const std::vector<QTreeWidgetItem*> open = openBelow(parent, kept);

    const QList<QTreeWidgetItem*> old = parent->takeChildren();
    for (QTreeWidgetItem* node : old) {
        if (holds(kept, node)) continue;
        forget(node);
        if (dropped)
            dropped->push_back(node);
        else
            delete node;
    }
    QList<QTreeWidgetItem*> list;
    list.reserve(static_cast<qsizetype>(children.size()));
    auto slot = held.begin();
    for (const Child& c : children) {
        QTreeWidgetItem* node = c.node;
        if (!node) **slot++ = node = makeNode(c.key, c.text, c.image);
        list.append(node);
    }
    parent->addChildren(list);

    reopening_ = true;
    const auto reopened = qScopeGuard([this] { reopening_ = false; });
    if (parentOpen) parent->setExpanded(true);
    reopenBelow(parent, open);
    if (currentUnder && currentStays)
        selectionModel()->setCurrentIndex(indexFromItem(current), currentSelected ? QItemSelectionModel::ClearAndSelect
                                                                                  : QItemSelectionModel::NoUpdate);
    else if (currentUnder)
        SetSelectedItem(nullptr);
}

// Rows found from the parent's index down, never by the model's search for a
// node among its siblings, which would walk them for each node. Leaves too: a
// node left open when its last child went shows its next child open, as it
// would had it stayed in the tree.
std::vector<QTreeWidgetItem*> KeyedTree::openBelow(QTreeWidgetItem* parent,
                                                   const std::vector<QTreeWidgetItem*>& kept) const {
    std::vector<QTreeWidgetItem*> open;
    const QAbstractItemModel* m = model();
    std::vector<QModelIndex> stack;
    const QModelIndex top = parent == invisibleRootItem() ? QModelIndex() : indexFromItem(parent);
    for (int row = 0; row < parent->childCount(); ++row)
        if (holds(kept, parent->child(row))) stack.push_back(m->index(row, 0, top));
    while (!stack.empty()) {
        const QModelIndex at = stack.back();
        stack.pop_back();
        QTreeWidgetItem* node = itemFromIndex(at);
        if (isExpanded(at)) open.push_back(node);
        for (int row = 0; row < node->childCount(); ++row) stack.push_back(m->index(row, 0, at));
    }
    return sorted(std::move(open));
}

void KeyedTree::reopenBelow(QTreeWidgetItem* parent, const std::vector<QTreeWidgetItem*>& open) {
    if (open.empty()) return;
    const QAbstractItemModel* m = model();
    std::vector<QModelIndex> stack;
    const QModelIndex top = parent == invisibleRootItem() ? QModelIndex() : indexFromItem(parent);
    // Only down to the open nodes: the others' indexes are never made.
    const auto worthAVisit = [&](const QTreeWidgetItem* node) { return node->childCount() > 0 || holds(open, node); };
    for (int row = 0; row < parent->childCount(); ++row)
        if (worthAVisit(parent->child(row))) stack.push_back(m->index(row, 0, top));
    while (!stack.empty()) {
        const QModelIndex at = stack.back();
        stack.pop_back();
        QTreeWidgetItem* node = itemFromIndex(at);
        if (holds(open, node)) setExpanded(at, true);
        for (int row = 0; row < node->childCount(); ++row)
            if (worthAVisit(node->child(row))) stack.push_back(m->index(row, 0, at));
    }
}

void KeyedTree::Clear() {
    byKey_.Clear();
    bold_.clear();
    clear();
}

std::string KeyedTree::Key(const QTreeWidgetItem* node) {
    const QString key = node->data(0, kKeyRole).toString();
    // Keys are a kind word and digits: copied as they are, without the trip
    // through UTF-8 that costs an allocation for each of many thousands.
    std::string text(static_cast<std::size_t>(key.size()), '\0');
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c >= 0x80) return key.toStdString();
        text[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return text;
}

std::string KeyedTree::ParentKey(const QTreeWidgetItem* node) { return node->parent() ? Key(node->parent()) : ""; }

int KeyedTree::IndexAmongSiblings(const QTreeWidgetItem* node) const {
    QTreeWidgetItem* parent = node->parent();
    auto* item = const_cast<QTreeWidgetItem*>(node);
    return parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
}

std::string KeyedTree::Image(const QTreeWidgetItem* node) {
    return node->data(0, kImageRole).toString().toStdString();
}

void KeyedTree::SetImages(const std::vector<ImageChange>& changes) {
    // Nodes out of the tree (taken out, or being made) tell no view.
    std::size_t shown = 0;
    for (const ImageChange& c : changes) shown += c.node->treeWidget() == this ? 1 : 0;
    if (shown < 2) {
        for (const ImageChange& c : changes) SetImage(c.node, c.image);
        return;
    }
    // Rows neither come nor go: the selection and the open nodes, held by
    // persistent indexes, stay through the new layout.
    QAbstractItemModel* m = model();
    emit m->layoutAboutToBeChanged();
    const auto laidOut = qScopeGuard([m] { emit m->layoutChanged(); });
    const QSignalBlocker quiet(m);
    for (const ImageChange& c : changes) SetImage(c.node, c.image);
}

void KeyedTree::SetImage(QTreeWidgetItem* node, const std::string& image) {
    // A registered image's name is shared by its nodes, not made again for each.
    const auto it = pictures_.find(image);
    // A node brought back mostly keeps its image: setting it again would make
    // the model look for its row.
    if (it != pictures_.end() && node->data(0, kImageRole).toString() == it->second.name) return;
    if (it == pictures_.end()) {
        node->setData(0, kImageRole, QString::fromStdString(image));
        node->setIcon(0, QIcon());
    } else {
        node->setData(0, kImageRole, it->second.name);
        node->setIcon(0, it->second.picture);
    }
}

bool KeyedTree::Bold(const QTreeWidgetItem* node) { return node->font(0).bold(); }

void KeyedTree::SetBold(QTreeWidgetItem* node, bool bold) {
    QFont font = node->font(0);
    font.setBold(bold);
    node->setFont(0, font);
    if (bold)
        bold_.insert(node);
    else
        bold_.erase(node);
}

void KeyedTree::ClearBold() {
    const std::vector<QTreeWidgetItem*> nodes(bold_.begin(), bold_.end());
    for (QTreeWidgetItem* node : nodes) SetBold(node, false);
}

QTreeWidgetItem* KeyedTree::SelectedItem() const { return currentItem(); }

void KeyedTree::SetSelectedItem(QTreeWidgetItem* node) {
    setCurrentItem(node);
    if (!node) clearSelection();
}

void KeyedTree::EnsureVisible(QTreeWidgetItem* node) {
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent()) up->setExpanded(true);
    scrollToItem(node);
}

std::vector<std::string> KeyedTree::Keys() const {
    std::vector<std::string> keys;
    for (int i = 0; i < topLevelItemCount(); ++i)
        walk(topLevelItem(i), [&keys](QTreeWidgetItem* n) { keys.push_back(Key(n)); });
    return keys;
}

void KeyedTree::setEditable(QTreeWidgetItem* node) const {
    node->setFlags(labelEdit_ ? node->flags() | Qt::ItemIsEditable : node->flags() & ~Qt::ItemIsEditable);
}

void KeyedTree::SetLabelEditHandler(LabelEditHandler handler) {
    labelEdit_ = std::move(handler);
    setEditTriggers(labelEdit_ ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                               : QAbstractItemView::NoEditTriggers);
    byKey_.ForEachNode([this](QTreeWidgetItem* node) { setEditable(node); });
}

void KeyedTree::StartLabelEdit(QTreeWidgetItem* node) {
    if (labelEdit_) editItem(node, 0);
}

void KeyedTree::EndLabelEdit(QTreeWidgetItem* node, const std::string& text) {
    if (!labelEdit_) return;
    // The handler may rebuild nodes; the key finds this one again if it is still there.
    const std::string key = Key(node);
    const std::optional<std::string> kept = labelEdit_(node, text);
    if (kept && Exists(key)) Item(key)->setText(0, QString::fromStdString(*kept));
}

void KeyedTree::Rekey(const std::string& key, const std::string& newKey) {
    QTreeWidgetItem* node = Item(key);
    if (newKey == key) return;
    if (byKey_.Find(newKey)) throw platform::EditorError("Key is not unique in collection");
    byKey_.Erase(key);
    byKey_.Insert(newKey, node);
    node->setData(0, kKeyRole, QString::fromStdString(newKey));
}

// ---- presses, drags and drops

void KeyedTree::EnableDragDrop() {
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A copy: the view never removes the dragged node itself after the drop.
    setDefaultDropAction(Qt::CopyAction);
}

void KeyedTree::mousePressEvent(QMouseEvent* event) {
    // A highlighted row whose entity is not the selection (after a right press,
    // for one) is selected by the click, not renamed.
    const QTreeWidgetItem* node = itemAt(event->position().toPoint());
    clickMayRename_ = node && node->isSelected() && (!ClickSelects || !ClickSelects(node) || Bold(node));
    QTreeWidget::mousePressEvent(event);
    if (!MouseDown) return;
    const int button = platform::mouseButtonCode(event->button());
    const int shift = platform::shiftCode(event->modifiers().toInt());
    const QPoint at = event->position().toPoint();
    platform::runTrapped(this, [&] { MouseDown(button, shift, at.x(), at.y()); });
}

void KeyedTree::mouseReleaseEvent(QMouseEvent* event) {
    const EditTriggers triggers = editTriggers();
    if (!clickMayRename_) setEditTriggers(triggers & ~QAbstractItemView::SelectedClicked);
    QTreeWidget::mouseReleaseEvent(event);
    setEditTriggers(triggers);
    clickMayRename_ = false;
    // What the release ran (a menu's Delete) may have moved other rows under the
    // pointer, which the view then highlights: the highlighted row stays the node
    // the handlers made current.
    if (QTreeWidgetItem* current = currentItem(); current && !current->isSelected()) setCurrentItem(current);
}

void KeyedTree::dragEnterEvent(QDragEnterEvent* event) {
    if (!DragDrop) return QTreeWidget::dragEnterEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void KeyedTree::dragMoveEvent(QDragMoveEvent* event) {
    if (!DragDrop) return QTreeWidget::dragMoveEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (DragOver) {
        const QPoint at = event->position().toPoint();
        platform::runTrapped(this, [&] { DragOver(event->mimeData(), at.x(), at.y()); });
    }
}

void KeyedTree::dropEvent(QDropEvent* event) {
    if (!DragDrop) return QTreeWidget::dropEvent(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QPoint at = event->position().toPoint();
    platform::runTrapped(this, [&] { DragDrop(event->mimeData(), at.x(), at.y()); });
}
