// Records whose Undo selects a group select it as a group, whatever kind the
// selection before them was (a camera, say).
#include "scene_world.h"

#include "core/WindowProcedures.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <vector>

namespace {

class UndoSelectionKindTest : public SceneWorldTest {
protected:
    void clickNode(int32_t group) {
        form().tabWorkspace->setCurrentIndex(0);
        form().trwGroupView_NodeClick(form().trwGroupView->Item(groupKey(group)));
    }
    void editGeometry(const char* mode) {
        Form1& f = form();
        f.tabWorkspace->setCurrentIndex(1);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText(mode);
    }
    void selectAllPolygons() {
        editGeometry("Polygon");
        form().mnuSelectAll->trigger();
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
        // Select All of the polygons leaves the object selection as it was and
        // records nothing: the next Undo is the command's own.
        ActionUndoRedo* newest = Globals::UndoRedoStack->Retrive();
        selectAllPolygons();
        ASSERT_EQ(Globals::UndoRedoStack->Retrive(), newest);
        if (newest->ActionType == ActSelect) f.mnuUndo->trigger();  // the click after the command
        f.mnuUndo->trigger();
        EXPECT_EQ(Globals::LastErrDescription, "");
        EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
        EXPECT_EQ(Globals::CurrSelEntityHandle, expected);
        ASSERT_NE(f.trwGroupView->SelectedItem(), nullptr);
        EXPECT_EQ(KeyedTree::Key(f.trwGroupView->SelectedItem()), groupKey(expected));
    }
}

// Select All and Select Invert while editing points or polygons change only the
// edited group's points or polygons and record no object selection: the Undo
// after them gives back the selection before the last record, with no point or
// polygon of one group selected in another, and its Redo the one after.
TEST_F(UndoSelectionKindTest, SelectAllAndInvertOfPointsOrPolygonsLeaveNoOtherGroupsSelection) {
    struct Case {
        const char* mode;
        bool invert;
    };
    const Case cases[] = {{"Point", false}, {"Polygon", false}, {"Point", true}, {"Polygon", true}};
    Form1& f = start();
    auto ownGroupsOnly = [] {
        for (int32_t i = 1; i <= Globals::NumSelPols; ++i)
            EXPECT_EQ(OMBREL_polygon_get_group(Globals::SelPols[i]), Globals::CurrSelEntityHandle);
        for (int32_t i = 1; i <= Globals::NumSelPtsPols; ++i)
            EXPECT_EQ(OMBREL_polygon_get_group(Globals::SelPtsPols[i]), Globals::CurrSelEntityHandle);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.invert ? " invert" : " all"));
        platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
        OpenEmptyWorld();
        f.PresetCreatePanel("Sphere");
        const int32_t first = Globals::CurrSelEntityHandle;
        f.PresetCreatePanel("Sphere");
        const int32_t second = Globals::CurrSelEntityHandle;
        ASSERT_NE(first, second);
        clickNode(first);
        editGeometry(c.mode);
        f.mnuSelectAll->trigger();  // the first sphere's points or polygons
        clickNode(second);
        editGeometry(c.mode);
        ActionUndoRedo* newest = Globals::UndoRedoStack->Retrive();
        ASSERT_EQ(newest->ActionType, ActSelect);
        (c.invert ? f.mnuSelectInvert : f.mnuSelectAll)->trigger();
        ASSERT_GT(Globals::NumSelPts + Globals::NumSelPols, 0);
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), newest);
        f.mnuUndo->trigger();  // the click on the second sphere
        EXPECT_EQ(Globals::LastErrDescription, "");
        EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
        EXPECT_EQ(Globals::CurrSelEntityHandle, first);
        ownGroupsOnly();
        f.mnuRedo->trigger();
        EXPECT_EQ(Globals::CurrSelEntityHandle, second);
        ownGroupsOnly();
    }
}
