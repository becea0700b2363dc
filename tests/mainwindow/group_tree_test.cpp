// The group tree: built from the engine (shape, order, hidden marks), nodes that
// lead to their group by handle, renaming by label and by the name field with
// undo, the right button's menu, and the nodes that deletion and undo add and
// remove.
#include "EditorFixture.h"

#include "core/EntityProcedures.h"
#include "core/FakeDeletion.h"
#include "core/WindowHooks.h"
#include "core/Globals.h"
#include "ombrel.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::MsgResult;

// Passes the name and the father group's handle straight to MakeGroup and returns its handle.
// Groups made this way are not in the tree until the tree is populated again or a node is added
// for them.
int32_t makeGroup(const std::string& name, int32_t father) { return MakeGroup(name, father); }

// Adds a 10-by-10 square centred on the origin to the group and returns what MakePolygon returns.
int32_t addSquare(int32_t group) { return MakePolygon(group, {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}}); }

// Builds the tree key of a group's node. For example, KeyedTree::NodeKey joins "Group" and 5 into
// "Group5", as "Camera" and 12 give "Camera12".
std::string groupKey(int32_t g) { return KeyedTree::NodeKey("Group", g); }

// The latest undo record. Tests keep it before an action and compare pointers afterwards to tell
// whether the action recorded anything.
ActionUndoRedo* newest() { return Globals::UndoRedoStack->Retrive(); }

// Adds helpers over the form's group tree. They all go through KeyedTree lookups by key.
class GroupTreeTest : public EditorFixture {
protected:
    KeyedTree& tree() { return *form().trwGroupView; }
    // KeyedTree::Item throws platform::EditorError for a missing key, so tests check absence with
    // Exists rather than with node().
    QTreeWidgetItem* node(int32_t g) { return tree().Item(groupKey(g)); }
    std::string text(int32_t g) { return node(g)->text(0).toStdString(); }
    // Returns "" for a top-level node, which has no parent item. Otherwise it returns the parent
    // node's key.
    std::string parentKey(const std::string& key) {
        QTreeWidgetItem* up = tree().Item(key)->parent();
        return up ? KeyedTree::Key(up) : "";
    }

    // A null item stands for a release over empty space in the tree.
    void release(QTreeWidgetItem* over, Qt::MouseButton button) { ReleaseOverTree(tree(), over, button); }
};

TEST_F(GroupTreeTest, TheTreeHasTheEnginesShapeAndOrderAndNoNodeForADetachedGroup) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    // The root group has no node of its own: groups attached to it are top-level nodes, and the
    // expected key list leaves it out.
    const int32_t root = Globals::RootGrp;
    const int32_t a = makeGroup("a", root);
    const int32_t b = makeGroup("b", root);
    const int32_t a2 = makeGroup("a2", a);  // attach order, not creation order, rules
    const int32_t a1 = makeGroup("a1", a);
    const int32_t a1x = makeGroup("a1x", a1);
    // Made under b and then given father 0, so no group in the tree has it below it and populating
    // skips it.
    const int32_t detached = makeGroup("waiting", b);
    OMBREL_group_set_father_group(detached, 0);
    // Populating rebuilds the nodes from the engine. It is needed because the engine calls above
    // do not touch the tree.
    f.trwGroupView_Populate();

    // Keys come depth-first: a node before its children, and children in the order they were
    // attached. So a2 comes before a1, and a1x follows a1.
    EXPECT_EQ(tree().Keys(), (std::vector<std::string>{groupKey(a), groupKey(a2), groupKey(a1), groupKey(a1x),
                                                       groupKey(b)}));
    EXPECT_EQ(parentKey(groupKey(a)), "");
    EXPECT_EQ(parentKey(groupKey(b)), "");
    EXPECT_EQ(parentKey(groupKey(a1)), groupKey(a));
    EXPECT_EQ(parentKey(groupKey(a1x)), groupKey(a1));
    EXPECT_EQ(text(a1x), "a1x");
    EXPECT_FALSE(tree().Exists(groupKey(detached)));
    // Populated nodes start closed, and the tree accepts input once a world is open.
    EXPECT_FALSE(node(a)->isExpanded());
    EXPECT_TRUE(tree().isEnabled());
}

// Undo takes a group's selection back in the tree too: its row is no longer
// highlighted, and the next click on it selects it again instead of renaming it.
TEST_F(GroupTreeTest, UndoOfAGroupsSelectionTakesItsHighlightAndAClickSelectsItAgain) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    const int32_t box = makeGroup("box", Globals::RootGrp);
    makeGroup("shelf", Globals::RootGrp);
    f.trwGroupView_Populate();
    tree().show();
    // Sends a press and a release at the centre of box's row. The wait is one double-click
    // interval plus 100 ms, so the next round's click is not taken as a double click.
    auto click = [&] {
        const QPointF at = tree().visualItemRect(node(box)).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, tree().viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(tree().viewport(), &e);
        }
        QTest::qWait(QApplication::doubleClickInterval() + 100);
    };
    // A click on a row that is already selected can open the inline label editor. This checks for
    // a visible QLineEdit in the viewport.
    auto labelEditorOpen = [&] {
        QLineEdit* editor = tree().viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    // Three rounds show the cycle repeats: after each undo, the click selects box again instead of
    // renaming it.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        click();
        ASSERT_EQ(Globals::CurrSelEntityHandle, box);
        EXPECT_TRUE(node(box)->isSelected());
        EXPECT_FALSE(labelEditorOpen());
        // Undoing the selection record leaves SelNone, with no highlighted or bold row.
        f.mnuUndo_Click();
        ASSERT_EQ(Globals::CurrSelEntityType, SelNone);
        EXPECT_FALSE(node(box)->isSelected());
        EXPECT_FALSE(KeyedTree::Bold(node(box)));
    }
}

TEST_F(GroupTreeTest, HiddenGroupsAreStillMarkedAfterASaveAndAReload) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    const int32_t root = Globals::RootGrp;
    // An empty father means the root. image is the node image expected after the reload.
    struct Spec {
        const char* name;
        const char* father;
        bool hidden;
        const char* image;
    };
    // A hidden top-level group, a hidden child of a shown one, and their children.
    const Spec specs[] = {
        {"hiddenTop", "", true, "Group Invisible"},  {"underHidden", "hiddenTop", false, "Group"},
        {"shown", "", false, "Group"},               {"hiddenChild", "shown", true, "Group Invisible"},
        {"underHiddenChild", "hiddenChild", false, "Group"},
    };
    for (const Spec& s : specs) {
        // The specs list each father before its children, so looking up the father by name finds a
        // group that already exists.
        const int32_t father = *s.father ? OMBREL_group_get_using_name(s.father) : root;
        const int32_t g = makeGroup(s.name, father);
        addSquare(g);
        // Hiding is set per group: a child of a hidden group keeps its own flag off and its
        // "Group" image.
        if (s.hidden) OMBREL_group_disable(g, 1);
    }
    const std::string path = tempPath("hidden.wld");
    // The save is expected to return 0.
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), root, 0x1203), 0);
    f.LoadWorld(path);
    ASSERT_TRUE(f.WorldLoaded);
    for (const Spec& s : specs) {
        // The reload makes new groups, so each one is found again by name rather than by its
        // earlier handle.
        const int32_t g = OMBREL_group_get_using_name(s.name);
        ASSERT_NE(g, 0) << s.name;
        EXPECT_EQ(KeyedTree::Image(node(g)), s.image) << s.name;
        // IsGrpHidden reads the node's image, so this checks the image and the hidden state
        // against each other.
        EXPECT_EQ(f.IsGrpHidden(g), s.hidden) << s.name;
    }
}

TEST_F(GroupTreeTest, UndoOfAnAddedWorldTakesItsNodeAwayAndRedoBringsItBackWithItsChildren) {
    const std::string path = SaveSmallWorldFile("crate.wld");
    Form1& f = StartEditor();
    OpenEmptyWorld();
    // Returns the handle of the group holding the added world; the test stops on 0.
    const int32_t added = AddWorldFromMenu(path);
    ASSERT_NE(added, 0);
    const int32_t box = OMBREL_group_get_first_included_group(added);
    ASSERT_NE(box, 0);
    ASSERT_TRUE(tree().Exists(groupKey(box)));

    // Undo takes away the added group's node together with the nodes below it, and leaves nothing
    // selected.
    f.mnuUndo->trigger();
    EXPECT_FALSE(tree().Exists(groupKey(added)));
    EXPECT_FALSE(tree().Exists(groupKey(box)));
    EXPECT_EQ(tree().SelectedItem(), nullptr);

    // Redo puts the group back at the top level with box again below it.
    f.mnuRedo->trigger();
    ASSERT_TRUE(tree().Exists(groupKey(added)));
    EXPECT_EQ(parentKey(groupKey(added)), "");
    EXPECT_EQ(parentKey(groupKey(box)), groupKey(added));
    EXPECT_EQ(text(box), "box");
}

TEST_F(GroupTreeTest, ANodeSelectsItsOwnGroupEvenWhenAnotherHasItsName) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    const int32_t first = makeGroup("twin", Globals::RootGrp);
    const int32_t second = makeGroup("twin", Globals::RootGrp);
    f.trwGroupView_Populate();
    // Each click in second, first, second changes the selection, so each click pushes one
    // ActSelect record and moves the bold mark.
    for (int32_t g : {second, first, second}) {
        ActionUndoRedo* before = newest();
        f.trwGroupView_NodeClick(node(g));
        EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
        EXPECT_EQ(Globals::CurrSelEntityHandle, g);
        ASSERT_NE(newest(), before);
        EXPECT_EQ(newest()->ActionType, ActSelect);
        EXPECT_TRUE(KeyedTree::Bold(node(g)));
    }
    // After the last click only second is bold.
    EXPECT_FALSE(KeyedTree::Bold(node(first)));
}

TEST_F(GroupTreeTest, AClickChangesAndRecordsTheSelectionOnlyWhenItDiffers) {
    Form1& f = StartEditor();
    const int32_t box = OpenSmallWorld();
    const int32_t other = makeGroup("other", Globals::RootGrp);
    f.trwGroupView_Populate();
    const int32_t polygon = OMBREL_group_get_first_polygon(box);
    // The polygon node is added by hand under box.
    f.AddPolNode(polygon, box);
    // A group node whose handle, INT32_MAX, names no group.
    tree().Add("", KeyedTree::NodeKey("Group", INT32_MAX), "nowhere", "Group");  // names no group
    // The node is added before OMBREL_group_delete_members runs on gone, so the tree still holds a
    // node that the "gone" case clicks.
    const int32_t gone = makeGroup("gone", other);
    f.AddGroupNode(gone, other);
    OMBREL_group_delete_members(gone);

    // before runs ahead of the click. kind and handle are the selection expected after the click,
    // and recorded says whether a new undo record is expected.
    struct Case {
        const char* name;
        std::function<void()> before;
        std::string key;
        int32_t kind, handle;
        bool recorded;
    };
    // The cases run in order on shared state. Once box is selected, a repeat click records
    // nothing. Resetting only the type brings the click back. The last three clicks leave box
    // selected and record nothing.
    const Case cases[] = {
        {"another group", [] {}, groupKey(box), SelGroup, box, true},
        {"the selected group again", [] {}, groupKey(box), SelGroup, box, false},
        // Hide leaves kind 0 with the handle as it was: the group can be picked again.
        {"the group just hidden", [] { Globals::CurrSelEntityType = SelNone; }, groupKey(box), SelGroup, box, true},
        {"a polygon node", [] {}, KeyedTree::NodeKey("Pol", polygon), SelGroup, box, false},
        {"a handle that names no group", [] {}, KeyedTree::NodeKey("Group", INT32_MAX), SelGroup, box, false},
        {"a group that is gone", [] {}, groupKey(gone), SelGroup, box, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        ActionUndoRedo* before = newest();
        f.trwGroupView_NodeClick(tree().Item(c.key));
        EXPECT_EQ(Globals::CurrSelEntityType, c.kind);
        EXPECT_EQ(Globals::CurrSelEntityHandle, c.handle);
        EXPECT_EQ(newest() != before, c.recorded);
    }
    // The clicks that are passed over leave no error description behind.
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(GroupTreeTest, AMouseClickOnANodeSelectsItsGroup) {
    Form1& f = StartEditor();
    const int32_t box = OpenSmallWorld();
    f.tabWorkspace->setCurrentIndex(0);
    tree().show();
    // The press carries LeftButton among the buttons held and the release carries none, as Qt
    // reports a real click.
    const QPoint at = tree().visualItemRect(node(box)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, tree().viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree().viewport(), &e);
    }
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(Globals::CurrSelEntityHandle, box);
}

TEST_F(GroupTreeTest, TheRightButtonSelectsTheGroupUnderThePointerBeforeItsMenuPopsUp) {
    Form1& f = StartEditor();
    const int32_t box = OpenSmallWorld();
    const int32_t polygon = OMBREL_group_get_first_polygon(box);
    f.AddPolNode(polygon, box);
    node(box)->setExpanded(true);
    bool selectedBeforeMenu = false;
    // Replacing the hook shows whether the selection had already moved to box when the menu's
    // items were being set.
    f.SetGroupMenuItems = [&] { selectedBeforeMenu = Globals::CurrSelEntityHandle == box; };

    // Scripts the menu's answer. An empty answer leaves the menu without choosing an item.
    platform_.prompts.answerMenu("");
    release(node(box), Qt::RightButton);
    EXPECT_TRUE(selectedBeforeMenu);
    EXPECT_EQ(tree().SelectedItem(), node(box));
    EXPECT_EQ(newest()->ActionType, ActSelect);
    ASSERT_EQ(platform_.prompts.shown().size(), 2u);  // the template chooser, then the menu
    EXPECT_EQ(platform_.prompts.shown().back().text, "mnuGroupMenu");

    // A polygon node, empty space and the left button pop nothing up (an
    // unscripted menu would fail the test).
    selectedBeforeMenu = false;
    // None of these three releases shows a prompt or runs the hook, so the count stays at 2 and
    // the flag stays false.
    release(tree().Item(KeyedTree::NodeKey("Pol", polygon)), Qt::RightButton);
    release(nullptr, Qt::RightButton);
    release(node(box), Qt::LeftButton);
    EXPECT_EQ(platform_.prompts.shown().size(), 2u);
    EXPECT_FALSE(selectedBeforeMenu);
}

// ---- renaming

class GroupRenameTest : public GroupTreeTest {
protected:
    // Selects box before naming the polygon, so the name field shows box's name and the polygon
    // node shows "Extruded Pol".
    void start() {
        StartEditor();
        box = OpenSmallWorld();
        other = makeGroup("other", Globals::RootGrp);
        form().trwGroupView_Populate();
        form().trwGroupView_NodeClick(node(box));
        polygon = OMBREL_group_get_first_polygon(box);
        OMBREL_polygon_set_name(polygon, "Extruded Pol");
        form().AddPolNode(polygon, box);
    }
    int32_t box = 0, other = 0, polygon = 0;
};

TEST_F(GroupRenameTest, LabelEditsRenameTheirGroupOrPolygonOnceWithARecord) {
    start();
    Form1& f = form();
    // polygonNode picks the polygon's node instead of box's. engineName is the engine's name after
    // the edit.
    struct Case {
        const char* name;
        bool polygonNode;
        std::string typed;
        std::string engineName;  // afterwards
        bool recorded;
    };
    // The cases share state. After "other" becomes "other01", retyping "other" records nothing,
    // because box already has that name. Padding is trimmed for both kinds of node. Blanks only
    // are refused for a group but clear a polygon's name with a record, and empty text is refused
    // for both.
    const Case cases[] = {
        {"its own name", false, "box", "box", false},
        {"its own name padded", false, "  box ", "box", false},
        {"another group's name", false, "other", "other01", true},
        {"that name again: its own other01 is free", false, "other", "other01", false},
        {"a free name padded", false, "  crate  ", "crate", true},
        {"blanks only", false, "   ", "crate", false},
        {"empty", false, "", "crate", false},
        {"a long name of other characters", false, std::string(120, 'x') + "Çà\"q\\" + std::string(126, 'y'),
         std::string(120, 'x') + "Çà\"q\\" + std::string(126, 'y'), true},
        {"a polygon padded", true, "  Lid ", "Lid", true},
        {"a polygon the same", true, "Lid", "Lid", false},
        {"a polygon blanks only", true, "  ", "", true},
        {"a polygon empty", true, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t handle = c.polygonNode ? polygon : box;
        QTreeWidgetItem* n = c.polygonNode ? tree().Item(KeyedTree::NodeKey("Pol", polygon)) : node(box);
        const std::string textBefore = n->text(0).toStdString();
        ActionUndoRedo* before = newest();
        tree().EndLabelEdit(n, c.typed);
        EXPECT_EQ(Globals::GetEntityName(handle), c.engineName);
        // A refused edit keeps the label's old text. Any other edit shows the engine's name, so "
        // crate  " shows "crate".
        const bool refused = c.typed.empty() || (!c.polygonNode && c.typed.find_first_not_of(' ') == std::string::npos);
        EXPECT_EQ(n->text(0).toStdString(), refused ? textBefore : c.engineName);
        // The name field follows only box, which is the selected group.
        if (!c.polygonNode) {
            EXPECT_EQ(f.txtSelectedGrpName->text().toStdString(), c.engineName);
        }
        ASSERT_EQ(newest() != before, c.recorded);
        if (c.recorded) {
            EXPECT_EQ(newest()->ActionType, ActRenameEntity);
        }
    }
    EXPECT_EQ(Globals::GetEntityName(other), "other");
}

// The engine keeps 254 bytes of a name; "€" takes three.
TEST_F(GroupRenameTest, NamesFitTheEngineBetweenCharacters) {
    start();
    const std::string euro = "\xE2\x82\xAC";
    // 251 bytes plus the three-byte euro makes 254. Adding "01" would need 256 bytes, so the euro
    // is dropped whole and the result is 251 'a' plus "01", 253 bytes.
    const std::string full = std::string(251, 'a') + euro;  // the euro sits across the cut for "01"
    struct Case {
        const char* name;
        std::string otherName, typed;
        std::string result;  // of "box"
    };
    // The second case types 257 bytes and is cut back to full's 254. The third is cut to full,
    // which other holds, and so falls back to the "01" form.
    const Case cases[] = {
        {"a full-length name taken", full, full, std::string(251, 'a') + "01"},
        {"a longer name, free", "other", full + euro, full},
        {"a longer name cut to one taken", full, full + euro, std::string(251, 'a') + "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets both names in the engine and in the nodes, because the case before
        // renamed box.
        for (const auto& [g, name] : {std::pair{other, c.otherName}, std::pair{box, std::string("box")}}) {
            OMBREL_group_set_name(g, name.c_str());
            node(g)->setText(0, QString::fromStdString(name));
        }
        ActionUndoRedo* before = newest();
        tree().EndLabelEdit(node(box), c.typed);
        EXPECT_EQ(Globals::GetEntityName(box), c.result);
        EXPECT_EQ(text(box), c.result);
        EXPECT_EQ(Globals::GetEntityName(other), c.otherName);
        EXPECT_NE(newest(), before);
    }
}

TEST_F(GroupRenameTest, UndoAndRedoSwitchTheNamesOfNodeEngineAndField) {
    start();
    Form1& f = form();
    // Three renames push three records, and the undos below take them back newest first.
    tree().EndLabelEdit(node(box), "crate");
    tree().EndLabelEdit(tree().Item(KeyedTree::NodeKey("Pol", polygon)), "Lid");
    // A rename of a group that is not selected leaves the field alone.
    tree().EndLabelEdit(node(other), "shelf");
    EXPECT_EQ(f.txtSelectedGrpName->text(), "crate");

    // The first undo takes back only other's rename, so the field still shows crate.
    f.mnuUndo->trigger();
    EXPECT_EQ(text(other), "other");
    EXPECT_EQ(Globals::GetEntityName(other), "other");
    EXPECT_EQ(f.txtSelectedGrpName->text(), "crate");
    // Polygon nodes do not come back with their polygons: the name does anyway.
    f.RemovePolNode(polygon);
    // The polygon's name comes back in the engine without its node.
    f.mnuUndo->trigger();
    EXPECT_EQ(Globals::GetEntityName(polygon), "Extruded Pol");
    // Undoing box's rename restores its node, its engine name and the name field together.
    f.mnuUndo->trigger();
    EXPECT_EQ(text(box), "box");
    EXPECT_EQ(Globals::GetEntityName(box), "box");
    EXPECT_EQ(f.txtSelectedGrpName->text(), "box");

    // Three redos replay the renames in their first order.
    for (int i = 0; i < 3; ++i) f.mnuRedo->trigger();
    EXPECT_EQ(text(box), "crate");
    EXPECT_EQ(f.txtSelectedGrpName->text(), "crate");
    EXPECT_EQ(Globals::GetEntityName(polygon), "Lid");
    EXPECT_EQ(Globals::GetEntityName(other), "shelf");
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(GroupRenameTest, TheLabelEditorOfTheTreeRenamesThroughTheSameHandler) {
    start();
    tree().show();
    // Selects box and opens the tree's own editor for it. That editor is a QLineEdit child of the
    // viewport.
    tree().SetSelectedItem(node(box));
    tree().StartLabelEdit(node(box));
    auto* editor = tree().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("  pallet ");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();  // the editor commits once the key press is over
    // The padding was trimmed, as EndLabelEdit trims it.
    EXPECT_EQ(text(box), "pallet");
    EXPECT_EQ(Globals::GetEntityName(box), "pallet");
    // The gallery's tree has no label editing.
    EXPECT_FALSE(form().trwModel->LabelEditing());
    EXPECT_TRUE(tree().LabelEditing());
}

TEST_F(GroupRenameTest, TheNameFieldRenamesOnEnterAndDropsAnEditOnEscapeOrLeaving) {
    start();
    Form1& f = form();
    // On page 1 a change to the field marks an edit. On page 0 it does not, as the end of the test
    // checks.
    f.tabWorkspace->setCurrentIndex(1);
    QLineEdit& field = *f.txtSelectedGrpName;
    // None of the cases below may push an undo record.
    ActionUndoRedo* before = newest();
    struct Case {
        const char* name;
        std::string typed;
        int key;  // 13 Enter, 27 Escape, 0 the field left
        std::string engineName, nodeText, fieldText;
    };
    // The cases share state. Enter takes " shelf " as typed. Blanks only, Escape and leaving the
    // field all keep " shelf " everywhere.
    const Case cases[] = {
        // Taken as typed, even a name another group has; never recorded.
        {"a duplicate name", "other", 13, "other", "other", "other"},
        {"padded text", " shelf ", 13, " shelf ", " shelf ", " shelf "},
        {"blanks only", "   ", 13, " shelf ", " shelf ", " shelf "},
        {"Escape", "crate", 27, " shelf ", " shelf ", " shelf "},
        {"the field left", "crate", 0, " shelf ", " shelf ", " shelf "},
        // Shown as the engine keeps it: 254 bytes, cut before the character across.
        {"a name too long", std::string(253, 'w') + "\xC3\xA9", 13, std::string(253, 'w'), std::string(253, 'w'),
         std::string(253, 'w')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field.setText(QString::fromStdString(c.typed));
        // Setting the text marks an edit on this page.
        EXPECT_TRUE(f.GrpNameEditMarked());
        if (c.key)
            f.txtSelectedGrpName_KeyPress(c.key);
        else
            f.txtSelectedGrpName_LostFocus();
        EXPECT_EQ(Globals::GetEntityName(box), c.engineName);
        EXPECT_EQ(text(box), c.nodeText);
        EXPECT_EQ(field.text().toStdString(), c.fieldText);
        // Leaving puts the name back but the mark stays until Enter or Escape.
        EXPECT_EQ(f.GrpNameEditMarked(), c.key == 0);
    }
    EXPECT_EQ(newest(), before);
    EXPECT_EQ(Globals::GetEntityName(other), "other");

    // On another page a change leaves no mark.
    f.txtSelectedGrpName_KeyPress(27);
    f.tabWorkspace->setCurrentIndex(0);
    field.setText("x");
    EXPECT_FALSE(f.GrpNameEditMarked());
}

// ---- nodes of deletion and undo, and bad input

TEST_F(GroupTreeTest, DeletionAndUndoAddAndRemoveNodesThroughTheHooks) {
    Form1& f = StartEditor();
    const int32_t box = OpenSmallWorld();
    const int32_t inner = makeGroup("inner", box);
    const int32_t sub = makeGroup("sub", inner);
    // inner is hidden so that its node must come back with the "Group Invisible" image.
    OMBREL_group_disable(inner, 1);
    f.trwGroupView_Populate();
    // Selecting inner first shows that removing its node also clears the selection.
    f.trwGroupView_NodeClick(node(inner));
    auto& hooks = core::windowHooks();

    hooks.removeGroupNode(inner);
    EXPECT_FALSE(tree().Exists(groupKey(inner)));
    EXPECT_FALSE(tree().Exists(groupKey(sub)));
    EXPECT_EQ(tree().SelectedItem(), nullptr);
    // The node comes back with its sub-tree and images taken from the engine: inner hidden, sub
    // shown.
    hooks.addGroupNode(inner, box);
    EXPECT_EQ(parentKey(groupKey(inner)), groupKey(box));
    EXPECT_EQ(parentKey(groupKey(sub)), groupKey(inner));
    EXPECT_EQ(KeyedTree::Image(node(inner)), "Group Invisible");
    EXPECT_EQ(KeyedTree::Image(node(sub)), "Group");
    // Re-adding box under the root group makes it a top-level node.
    hooks.removeGroupNode(box);
    hooks.addGroupNode(box, Globals::RootGrp);
    EXPECT_EQ(parentKey(groupKey(box)), "");

    const int32_t polygon = OMBREL_group_get_first_polygon(box);
    OMBREL_polygon_set_name(polygon, "Cut Pol");
    // The node takes the polygon's engine name and the "Pol" image.
    hooks.addPolNode(polygon, box);
    QTreeWidgetItem* pol = tree().Item(KeyedTree::NodeKey("Pol", polygon));
    EXPECT_EQ(pol->parent(), node(box));
    EXPECT_EQ(pol->text(0), "Cut Pol");
    EXPECT_EQ(KeyedTree::Image(pol), "Pol");
    hooks.removePolNode(polygon);
    EXPECT_FALSE(tree().Exists(KeyedTree::NodeKey("Pol", polygon)));
    hooks.removePolNode(polygon);  // a missing node is passed over
    // Bringing polygons back leaves the tree alone.
    Globals::UnDeletePols(std::vector<int32_t>{0, polygon}, 1, box);
    EXPECT_FALSE(tree().Exists(KeyedTree::NodeKey("Pol", polygon)));
}

// A deleted group's node waits aside with what was below it: Undo brings it back
// as the engine has the group then (shown again), a sub-tree that no longer fits
// the engine is made anew, and the node goes when its group goes for good.
TEST_F(GroupTreeTest, ADeletedGroupsNodeComesBackAsTheEngineHasItAndGoesWithItsGroup) {
    Form1& f = StartEditor();
    const int32_t box = OpenSmallWorld();
    const int32_t inner = makeGroup("inner", box);
    const int32_t sub = makeGroup("sub", inner);
    const int32_t polygon = addSquare(inner);
    const int32_t leaf = makeGroup("leaf", box);
    OMBREL_group_disable(inner, 1);
    OMBREL_group_disable(leaf, 1);
    f.trwGroupView_Populate();
    f.AddPolNode(polygon, inner);  // as a cut leaves it

    // inner has nodes below it and leaf has none. Both are hidden, and both should come back
    // hidden after undo.
    for (const int32_t g : {inner, leaf}) {
        SCOPED_TRACE(g == inner ? "with nodes below" : "alone");
        const std::vector<std::string> before = tree().Keys();
        ASSERT_EQ(KeyedTree::Image(node(g)), "Group Invisible");
        f.trwGroupView_NodeClick(node(g));
        // The deleted group's node is kept aside rather than destroyed, so the count of kept nodes
        // is 1.
        f.mnuGroupMenuDelete_Click();
        EXPECT_FALSE(tree().Exists(groupKey(g)));
        EXPECT_EQ(f.GroupNodesKeptAside(), 1u);
        // Undo puts the node back at its place, so every key returns in the same order.
        f.mnuUndo_Click();
        EXPECT_EQ(tree().Keys(), before);
        // Hidden before its deletion, an undeleted group is hidden again.
        EXPECT_EQ(KeyedTree::Image(node(g)), "Group Invisible");
        EXPECT_EQ(OMBREL_ext_group_get_own_disabled(g), 1);
        EXPECT_EQ(f.GroupNodesKeptAside(), 0u);
    }
    EXPECT_EQ(parentKey(groupKey(sub)), groupKey(inner));

    // Out of the tree, its sub-group moves to box: the sub-tree kept no longer fits.
    auto& hooks = core::windowHooks();
    // While inner's node is out, sub moves to box in the engine and gets its own node there.
    hooks.removeGroupNode(inner);
    OMBREL_group_set_father_group(sub, box);
    hooks.addGroupNode(sub, box);
    // inner's kept sub-tree still holds sub, which no longer fits the engine, so inner is made
    // anew. Its one child is the polygon node.
    hooks.addGroupNode(inner, box);
    EXPECT_EQ(parentKey(groupKey(sub)), groupKey(box));
    EXPECT_EQ(parentKey(groupKey(inner)), groupKey(box));
    EXPECT_EQ(node(inner)->childCount(), 1);
    EXPECT_EQ(tree().Item(KeyedTree::NodeKey("Pol", polygon))->parent(), node(inner));
    EXPECT_EQ(Globals::LastErrDescription, "");

    // Later records push the deletion out of the history: inner is gone for
    // good, and so is its node; the deletions still undoable keep theirs.
    f.trwGroupView_NodeClick(node(inner));
    f.mnuGroupMenuDelete_Click();
    // Each deletion below pushes records; the engine keeping inner as a group no longer, checked
    // below, shows its deletion has left the history.
    std::vector<int32_t> later;
    for (const char* name : {"a", "b", "c"}) {
        later.push_back(makeGroup(name, box));
        // Populating is needed because makeGroup alone adds no node to click.
        f.trwGroupView_Populate();
        f.trwGroupView_NodeClick(node(later.back()));
        f.mnuGroupMenuDelete_Click();
    }
    EXPECT_NE(OMBREL_ext_handle_kind(inner), OMBREL_KIND_GROUP);
    // Counts the later groups whose deletions are still undoable, so that each one still has its
    // node and its place kept.
    const auto undoable = std::ranges::count_if(later, [](int32_t g) { return OMBREL_ext_handle_kind(g) == OMBREL_KIND_GROUP; });
    EXPECT_GE(undoable, 1);
    EXPECT_EQ(f.GroupNodesKeptAside(), static_cast<std::size_t>(undoable));
    EXPECT_EQ(f.GroupNodePlacesKept(), static_cast<std::size_t>(undoable));
    // Another world: none is kept.
    platform_.prompts.answer(MsgResult::No);
    OpenSmallWorld();
    EXPECT_EQ(f.GroupNodesKeptAside(), 0u);
}

TEST_F(GroupTreeTest, AWorldAThousandDeepAndLongForeignNamesAreShownWhole) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    // ü 2, the three single-byte marks 3, 244 'n', € 3 and ö 2 add up to 254 bytes.
    const std::string name = "ü\"\\'" + std::string(244, 'n') + "€ö";  // 254 bytes
    ASSERT_EQ(name.size(), 254u);
    std::vector<int32_t> chain{Globals::RootGrp};
    // chain holds the root group plus 1000 groups, each under the one before it. Only the root has
    // no node, so the tree has 1000 nodes.
    for (int i = 0; i < 1000; ++i) chain.push_back(makeGroup(i == 999 ? name : "link", chain.back()));
    f.trwGroupView_Populate();
    EXPECT_EQ(tree().Count(), 1000);
    EXPECT_EQ(parentKey(groupKey(chain[1000])), groupKey(chain[999]));
    EXPECT_EQ(text(chain[1000]), name);
    // Selecting the deepest node opens every node above it.
    f.trwGroupView_NodeClick(node(chain[1000]));
    EXPECT_EQ(Globals::CurrSelEntityHandle, chain[1000]);
    // The deepest node was opened up to and shown.
    EXPECT_TRUE(node(chain[1])->isExpanded());
    // Unloading the world empties the tree.
    f.UnloadWorld();
    EXPECT_EQ(tree().Count(), 0);
}

}  // namespace
