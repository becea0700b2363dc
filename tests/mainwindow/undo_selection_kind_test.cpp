// Records whose Undo selects a group select it as a group, whatever kind a
// selection undone just before left current (a camera, say).
#include "scene_world.h"

#include "core/WindowProcedures.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

class UndoSelectionKindTest : public SceneWorldTest {
protected:
    void clickNode(int32_t group) {
        form().tabWorkspace->setCurrentIndex(0);
        form().trwGroupView_NodeClick(form().trwGroupView->Item(groupKey(group)));
    }
    // Select All of the group's polygons records the object selection against
    // the one before the last command: here the camera.
    void selectAllPolygons() {
        Form1& f = form();
        f.tabWorkspace->setCurrentIndex(1);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText("Polygon");
        f.mnuSelectAll->trigger();
    }
};

}  // namespace

TEST_F(UndoSelectionKindTest, UndoSelectsTheGroupAfterAnUndoneSelectionOfACamera) {
    struct Case {
        const char* name;
        std::function<int32_t(Form1&)> command;  // returns the group Undo is to select
    };
    const Case cases[] = {
        {"the polygon frame's Detach",
         [this](Form1& f) {
             f.PresetCreatePanel("Sphere");
             const int32_t sphere = Globals::CurrSelEntityHandle;
             f.mnuCamera->trigger();
             clickNode(sphere);
             selectAllPolygons();
             platform_.prompts.answerInput("small16");
             f.cmdDetachPols->click();
             clickNode(Globals::CurrSelEntityHandle);
             return sphere;
         }},
        {"the Group menu's Detach",
         [this](Form1& f) {
             const int32_t outer = group("outer");
             const int32_t inner = group("inner", outer);
             rebuildTrees();
             f.mnuCamera->trigger();
             clickNode(inner);
             f.mnuDetach->trigger();
             return outer;
         }},
    };
    Form1& f = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
        OpenEmptyWorld();
        const int32_t expected = c.command(f);
        selectAllPolygons();
        ASSERT_EQ(Globals::UndoRedoStack->Retrive()->ActionType, ActSelect);
        f.mnuUndo->trigger();
        ASSERT_EQ(Globals::CurrSelEntityType, SelCamera);
        f.mnuUndo->trigger();
        EXPECT_EQ(Globals::LastErrDescription, "");
        EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
        EXPECT_EQ(Globals::CurrSelEntityHandle, expected);
        ASSERT_NE(f.trwGroupView->SelectedItem(), nullptr);
        EXPECT_EQ(KeyedTree::Key(f.trwGroupView->SelectedItem()), groupKey(expected));
    }
}
