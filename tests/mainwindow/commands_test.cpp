// What the commands of the Edit, View, Group and polygon menus and of the group
// tree's menu show while they work: the views drawn once by a command, once by
// its Undo and once by its Redo; and on the commands whose work grows with the
// world, the wait state (busy pointer and "Please wait!") from after their
// prompts until their redraw is done, then the pointer as it was.
#include "scene_world.h"

#include "texture_files.h"

#include "core/WindowHooks.h"
#include "mainwindow/formError.h"
#include "platform/error_trap.h"
#include "scene/formSelectionWindow.h"
#include "textures/TextureNodes.h"
#include "undo/ActionUndoRedo.h"
#include "views/PicWindow.h"
#include "views/ViewRedraw.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Globals;

// One menu or button command as the tests drive it: before runs on a fresh world and queues every
// prompt answer, run fires the command once, recorded is compared with newestType() after run, and
// waits picks the commands the wait-state test checks.
struct Command {
    const char* name;
    std::function<void()> before;  // selection, mode and the prompts' answers
    std::function<void()> run;
    int32_t recorded;  // the action the command pushes; 0 for none
    bool waits;        // its work grows with the world: it shows the wait state
};

// The wait state as the window shows it, read each time the window starts or
// ends it while this lives.
class WaitWatch {
public:
    // The stored hook is copied into original_ before it is replaced, so the replacement can chain
    // to it and the destructor can put it back.
    WaitWatch(Form1& form, const platform::doubles::ScriptedPrompts& prompts)
        : original_(core::windowHooks().setMousePtrToHourGlass) {
        core::windowHooks().setMousePtrToHourGlass = [this, &form, &prompts](bool restore) {
            // The window's own handling runs first, so the fields below read the status text,
            // cursor and view pointer as the window has just set them.
            original_(restore);
            // A true argument ends the wait state: only the end count and the redraw counter are
            // kept, so the redraw difference covers exactly the work done while waiting.
            if (restore) {
                ++ends;
                redrawsAtEnd = views::FullRedraws();
                return;
            }
            // A false argument starts the wait state; the prompt count here lets a test check that
            // no prompt came after the wait began.
            ++starts;
            status = form.StatusBarPanel(3);
            cursor = form.cursor().shape();
            viewPointer = form.picWindow[0]->MousePointer();
            promptsAtStart = prompts.shown().size();
            redrawsAtStart = views::FullRedraws();
        };
    }
    // The hook is global to the window, so it must be restored before the captured form and
    // prompts go out of scope; copying is deleted for the same reason.
    ~WaitWatch() { core::windowHooks().setMousePtrToHourGlass = original_; }
    WaitWatch(const WaitWatch&) = delete;
    WaitWatch& operator=(const WaitWatch&) = delete;

    int starts = 0, ends = 0;
    QString status;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    int viewPointer = 0;
    std::size_t promptsAtStart = 0;
    uint64_t redrawsAtStart = 0, redrawsAtEnd = 0;

private:
    std::function<void(bool)> original_;
};

// Each test opens the editor once in SetUp and builds a new world per command with freshWorld, so
// one command's changes never reach the next.
class CommandsTest : public SceneWorldTest {
protected:
    void SetUp() override { StartEditor(); }

    // A new world: "a" of two squares, "b" holding "inner", one square each,
    // and a texture listed in the textures tree.
    void freshWorld() {
        // The No answer is queued only while a world is loaded, so the first freshWorld queues
        // nothing.
        if (form().WorldLoaded) platform_.prompts.answer(platform::MsgResult::No);
        OpenEmptyWorld();
        a = group("a");
        MakePolygon(a, {{20, 20}, {20, 30}, {30, 30}, {30, 20}});
        b = group("b");
        inner = group("inner", b);
        // An ASSERT in a void helper only returns from the helper; the calling test goes on, and
        // gtest records the failure.
        wall = files.load("wall");
        ASSERT_NE(wall, 0);
        rebuildTrees();
        // The textures tree is filled here so that textureChosen finds the node under
        // MapKey(wall).
        form().trwTextures_Populate();
    }

    // The group selected in the group tree's page.
    void objectMode(int32_t g) {
        // Page 0 is the group tree's page; select then sets a plain object selection of one group.
        form().tabWorkspace->setCurrentIndex(0);
        select(SelGroup, g);
    }
    // The group selected through its node and edited in "Edit Geometry" > part.
    void geometryMode(int32_t g, const char* part) {
        Form1& f = form();
        // The node click happens before the tab and combo changes, so the geometry editor opens on
        // that group.
        f.trwGroupView_NodeClick(f.trwGroupView->Item(groupKey(g)));
        f.tabWorkspace->setCurrentIndex(1);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText(part);
    }
    void polygonsSelected(int32_t g) {
        geometryMode(g, "Polygon");
        form().mnuSelectAll_Click();
        // Aborts the helper when Select All picks no polygon, since the polygon commands need at
        // least one.
        ASSERT_GT(NumSelPols, 0);
    }
    void textureChosen() {
        // Selecting the node does not apply it by itself; the NodeClick call makes the texture the
        // chosen one for the apply buttons.
        form().trwTextures->SetSelectedItem(form().trwTextures->Item(textures::MapKey(wall)));
        form().trwTextures_NodeClick();
    }

    // The list is built anew on each call; its lambdas hold the form pointer and this, so they
    // read the members a, b, inner and wall as the latest freshWorld set them.
    std::vector<Command> commands() {
        Form1* const f = &form();
        auto answer = [this](const char* text) { platform_.prompts.answerInput(text); };
        return {
            {"Select All", [=, this] { objectMode(a); }, [=] { f->mnuSelectAll->trigger(); }, ActSelect, true},
            // In point and polygon editing the object selection stays: no record.
            {"Select All, polygons", [=, this] { geometryMode(a, "Polygon"); }, [=] { f->mnuSelectAll->trigger(); }, 0,
             true},
            {"Select All, points", [=, this] { geometryMode(a, "Point"); }, [=] { f->mnuSelectAll->trigger(); }, 0,
             true},
            {"Select Invert", [=, this] { objectMode(a); }, [=] { f->mnuSelectInvert->trigger(); }, ActSelect, true},
            {"Select Invert, polygons",
             [=, this] {
                 geometryMode(a, "Polygon");
                 // The selection array is used from index 1 here, with NumSelPols counting
                 // entries, so exactly one polygon of a is selected and Invert has a known start.
                 SelPols[1] = PolygonsOf(a)[0];
                 NumSelPols = 1;
             },
             [=] { f->mnuSelectInvert->trigger(); }, 0, true},
            {"Fetch",
             [=, this] {
                 // Hold is done and acknowledged beforehand, so Fetch has something to fetch;
                 // Fetch is listed as neither recorded nor waiting.
                 f->mnuHold_Click();
                 platform_.prompts.answer(platform::MsgResult::OK);
             },
             [=] { f->mnuFetch->trigger(); }, 0, false},
            {"Hide Selected", [=, this] { objectMode(a); }, [=] { f->mnuHideSelected->trigger(); }, ActHide, true},
            {"Hide Selected, several", [=, this] { selectMultiple({a, b}); }, [=] { f->mnuHideSelected->trigger(); },
             ActHide, true},
            {"Hide UnSelected", [=, this] { objectMode(a); }, [=] { f->mnuHideUnSelected->trigger(); }, ActHide, true},
            {"Unhide All",
             [=, this] {
                 selectMultiple({a, b});
                 // Hiding both groups first gives Unhide All something to bring back; the hide's
                 // own redraw and record come before the counts are taken.
                 f->mnuHideSelected->trigger();
             },
             [=] { f->mnuUnhideAll->trigger(); }, ActUnhide, true},
            {"Group",
             [=, this] {
                 selectMultiple({a, b});
                 answer("set");
             },
             [=] { f->mnuGroup->trigger(); }, ActGroupTogather, true},
            {"Ungroup", [=, this] { objectMode(b); }, [=] { f->mnuUngroup->trigger(); }, ActUnGroup, true},
            {"Attach",
             [=, this] {
                 objectMode(b);
                 // The selection window is answered by selecting only the line whose handle is a
                 // and pressing OK, so b is attached to a.
                 platform_.prompts.answerWindow<formSelectionWindow>([=, this](formSelectionWindow& w) {
                     QListWidget* list = w.ShownList();
                     for (int i = 0; i < list->count(); ++i)
                         list->item(i)->setSelected(formSelectionWindow::LineHandle(list->item(i)) == a);
                     w.cmdOk->click();
                 });
             },
             [=] { f->mnuAttach->trigger(); }, ActChangeFatherGrp, true},
            {"Detach", [=, this] { objectMode(inner); }, [=] { f->mnuDetach->trigger(); }, ActChangeFatherGrp, false},
            {"Ungroup All",
             [=, this] {
                 objectMode(b);
                 platform_.prompts.answer(platform::MsgResult::Yes);
             },
             [=] { f->mnuUngroupAll->trigger(); }, 0, true},
            {"Delete", [=, this] { objectMode(a); }, [=] { f->mnuGrpDelete->trigger(); }, ActDelete, true},
            {"Delete key, several", [=, this] { selectMultiple({a, b}); }, [=] { f->DeleteSelEntity(); }, ActDelete, true},
            {"tree: Remove From Group", [=, this] { objectMode(inner); }, [=] { f->mnuGroupMenuRemoveFrmGrp->trigger(); },
             ActChangeFatherGrp, false},
            {"tree: Ungroup", [=, this] { objectMode(b); }, [=] { f->mnuGroupMenuUngroup->trigger(); }, ActUnGroup, true},
            {"tree: Remove Light", [=, this] { objectMode(a); }, [=] { f->mnuGroupMenuRemoveLight->trigger(); }, 0, false},
            {"tree: Remove Light Maps", [=, this] { objectMode(a); }, [=] { f->mnuGroupMenuRemoveLightMaps->trigger(); },
             0, false},
            {"tree: Delete", [=, this] { objectMode(a); }, [=] { f->mnuGroupMenuDelete->trigger(); }, ActDelete, true},
            {"tree: Hide", [=, this] { objectMode(a); }, [=] { f->mnuGroupMenuHide->trigger(); }, ActHide, true},
            {"tree: Unhide",
             [=, this] {
                 objectMode(a);
                 f->mnuGroupMenuHide->trigger();
                 // The group is selected again after the hide, so the tree's Unhide acts on a.
                 objectMode(a);
             },
             [=] { f->mnuGroupMenuUnhide->trigger(); }, ActUnhide, true},
            {"Flip", [=, this] { polygonsSelected(a); }, [=] { f->cmdFlipPol->click(); }, ActPolsFlip, true},
            {"Delete polygons", [=, this] { polygonsSelected(a); }, [=] { f->cmdDeletePol->click(); }, ActDeleteGrpPols,
             true},
            {"Detach polygons",
             [=, this] {
                 polygonsSelected(a);
                 answer("part");
             },
             [=] { f->cmdDetachPols->click(); }, ActDetachPols, true},
            {"Triangulate", [=, this] { geometryMode(a, "Polygon"); }, [=] { f->cmdTriangulate->click(); }, ActReplaceGrp,
             true},
            {"Reduce",
             [=, this] {
                 geometryMode(a, "Polygon");
                 answer("90");
             },
             [=] { f->cmdReducePols->click(); }, ActReplaceGrp, true},
            {"Extrude",
             [=, this] {
                 polygonsSelected(a);
                 // The text is typed during setup and only the Return key is sent in run, so the
                 // redraw counted belongs to the extrusion alone.
                 f->txtExtBvl[0]->setText("5");
             },
             [=] { QTest::keyClick(f->txtExtBvl[0], Qt::Key_Return); }, ActExtrude, true},
            {"Bevel",
             [=, this] {
                 polygonsSelected(a);
                 f->txtExtBvl[1]->setText("0.5");
             },
             [=] { QTest::keyClick(f->txtExtBvl[1], Qt::Key_Return); }, ActBevel, true},
            {"Planar mapping",
             [=, this] {
                 polygonsSelected(a);
                 f->cmbObj->setCurrentText("Edit Texture");
             },
             [=] { f->cmdPlanarMap->click(); }, ActChngTextureCoords, true},
            {"Colour",
             [=, this] {
                 objectMode(a);
                 f->tabWorkspace->setCurrentIndex(1);
                 platform_.prompts.answerColour(0x102030);
             },
             [=] { f->cmdGrpClr->click(); }, ActApplyTextureToGrp, true},
            {"Texture, several groups",
             [=, this] {
                 selectMultiple({a, b});
                 textureChosen();
             },
             [=] { f->cmdTextureApplyToSel[0]->click(); }, ActApplyTextureToGrp, true},
        };
    }

    // Holds the texture files that freshWorld loads; wall keeps the handle of the loaded one,
    // which freshWorld requires to be nonzero.
    TextureFiles files;
    int32_t a = 0, b = 0, inner = 0, wall = 0;
};

// For every command the redraw counter must rise by exactly one across the command, across its
// Undo and across its Redo, with no error description set.
TEST_F(CommandsTest, EachCommandItsUndoAndItsRedoDrawTheViewsOnce) {
    Form1& f = form();
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.name);
        freshWorld();
        c.before();
        // The top of the undo stack is taken after before, so actions pushed during setup, such as
        // the hide before Unhide, are not counted against the command.
        ActionUndoRedo* newest = UndoRedoStack->Retrive();
        uint64_t from = views::FullRedraws();
        c.run();
        EXPECT_EQ(views::FullRedraws() - from, 1u) << "the command";
        EXPECT_EQ(LastErrDescription, "");
        // Commands recording nothing must leave the same top action; Undo and Redo are then not
        // tried.
        if (!c.recorded) {
            EXPECT_EQ(UndoRedoStack->Retrive(), newest) << "nothing recorded";
            continue;
        }
        ASSERT_NE(UndoRedoStack->Retrive(), newest);
        ASSERT_EQ(newestType(), c.recorded);
        from = views::FullRedraws();
        f.mnuUndo->trigger();
        EXPECT_EQ(views::FullRedraws() - from, 1u) << "its Undo";
        from = views::FullRedraws();
        f.mnuRedo->trigger();
        EXPECT_EQ(views::FullRedraws() - from, 1u) << "its Redo";
        EXPECT_EQ(LastErrDescription, "");
    }
}

// Only commands with waits set are checked: one start and one end, the start after every prompt,
// one redraw inside the wait, and the status text, cursor and view pointer back as they were.
TEST_F(CommandsTest, LongCommandsShowTheWaitStateUntilTheirRedrawIsDoneThenThePointerAsItWas) {
    Form1& f = form();
    for (const Command& c : commands()) {
        if (!c.waits) continue;
        SCOPED_TRACE(c.name);
        freshWorld();
        c.before();
        const int pointerBefore = f.picWindow[0]->MousePointer();
        // The watch is installed after before, so only starts and ends caused by run are counted.
        WaitWatch seen(f, platform_.prompts);
        c.run();
        EXPECT_EQ(LastErrDescription, "");
        // Started once, after every prompt the command asked, and ended once.
        EXPECT_EQ(seen.starts, 1);
        EXPECT_EQ(seen.ends, 1);
        // shown().size() after run equal to the count at the start means the command asked nothing
        // once the wait had begun.
        EXPECT_EQ(seen.promptsAtStart, platform_.prompts.shown().size());
        EXPECT_EQ(seen.status, "Please wait!");
        EXPECT_EQ(seen.cursor, Qt::WaitCursor);
        // The view's pointer value during the wait is compared to the literal 11; after the end it
        // must equal the value read before the command.
        EXPECT_EQ(seen.viewPointer, 11);
        EXPECT_EQ(seen.redrawsAtEnd - seen.redrawsAtStart, 1u) << "the redraw is part of the wait";
        EXPECT_EQ(f.StatusBarPanel(3), "");
        EXPECT_EQ(f.cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(f.picWindow[0]->MousePointer(), pointerBefore);
    }
}

// A command that fails half way ends its wait state and draws at most once.
TEST_F(CommandsTest, AFailingCommandEndsItsWaitState) {
    Form1& f = form();
    freshWorld();
    selectMultiple({a, b});
    // The second group's node is gone: changing its picture fails.
    f.trwGroupView->Remove(groupKey(b));
    // The error window is closed, and a No answer is queued for the message shown after it.
    platform_.prompts.answerWindow<formError>([](formError& w) { w.close(); }).answer(platform::MsgResult::No);
    const int pointerBefore = f.picWindow[0]->MousePointer();
    const uint64_t from = views::FullRedraws();
    WaitWatch seen(f, platform_.prompts);
    f.mnuHideSelected->trigger();
    EXPECT_NE(LastErrDescription, "");
    EXPECT_EQ(seen.starts, 1);
    EXPECT_EQ(seen.ends, 1);
    // A failing command may stop before drawing, so the redraw counter may rise by zero or one,
    // but by no more.
    EXPECT_LE(views::FullRedraws() - from, 1u);
    EXPECT_EQ(f.StatusBarPanel(3), "");
    EXPECT_EQ(f.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(f.picWindow[0]->MousePointer(), pointerBefore);
}

}  // namespace
