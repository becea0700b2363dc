// Selections name only what is in the world: a group that left it never comes
// back as the selection through a band or a click, nothing made without a world
// outlives the next one's start, and the numeric dialog moves only the polygons
// and points selected in the group edited.
#include "saved_world.h"
#include "scene_world.h"

#include "core/WindowProcedures.h"
#include "platform/key_state.h"
#include "platform/virtual_keys.h"
#include "mainwindow/formCreateTrack.h"
#include "mainwindow/formTemplate.h"
#include "transform/frmTransformParameters.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <string>

namespace {

using namespace Globals;

class SelectionMendingTest : public SceneWorldTest {
protected:
    // A group with one square of its own, far from all the views show at their
    // start: no band or click of the test meets it.
    static int32_t farGroup(const std::string& name) {
        const int32_t g = MakeGroup(name, RootGrp);
        MakePolygon(g, {{50000, 50000}, {50000, 50010}, {50010, 50010}, {50010, 50000}}, 50000);
        return g;
    }
    void clickNode(int32_t group) {
        form().tabWorkspace->setCurrentIndex(0);
        form().trwGroupView_NodeClick(form().trwGroupView->Item(groupKey(group)));
    }
    void objectPage() {
        form().tabWorkspace->setCurrentIndex(1);
        form().cmbObj->setCurrentText("Object");
    }
    // A release in view 0 from one pixel to another (the same for a click) with
    // the key held.
    void gesture(int key, int x0, int y0, int x1, int y1) {
        Form1& f = form();
        platform::clearKeyState();
        platform::setKeyHeld(key, true);
        f.picWindow_MouseDown(0, 1, 0, x0, y0);
        f.picWindow_MouseMove(0, 1, 0, x1, y1);
        f.picWindow_MouseUp(0, 1, 0, x1, y1);
        platform::clearKeyState();
    }
    // Each save to a file of its own: a save never asks to replace one.
    std::string saved() {
        return SavedWorldText(form(), platform_, tempPath("saved" + std::to_string(++saves_) + ".wld"));
    }
    static bool named(const MultipleSelection& s, int32_t group) { return s.HasGrp(group); }
    // The views drawn again: a selection that names what is gone fails here.
    static void redraw() { ::UpdateCameras(); }

private:
    int saves_ = 0;
};

}  // namespace

// Select All, one group of it picked in the tree and deleted, then something
// else made or picked: a band or a click with Shift or Ctrl over empty space
// takes away or adds nothing, and the deleted group never becomes the selection,
// nor does the record of the gesture bring it back.
TEST_F(SelectionMendingTest, ABandOrClickWithShiftOrCtrlNeverSelectsADeletedGroup) {
    Form1& f = start();
    struct Before {
        const char* name;
        std::function<void(int32_t other)> make;
        bool ctrlKeeps;  // a Ctrl gesture adds to it (a track is not added to)
    };
    const Before befores[] = {
        {"a camera", [&](int32_t) { f.mnuCamera->trigger(); }, true},
        {"a light", [&](int32_t) { f.mnuOmnidirectional->trigger(); }, true},
        {"a track", [&](int32_t) { f.mnuCircular->trigger(); }, false},
        {"another group", [&](int32_t other) { clickNode(other); }, true},
        {"nothing", [](int32_t) {}, true},
    };
    struct Gesture {
        const char* name;
        int key;
        bool band;
    };
    const Gesture gestures[] = {
        {"Shift band", platform::vk::Shift, true},
        {"Shift click", platform::vk::Shift, false},
        {"Ctrl band", platform::vk::Control, true},
        {"Ctrl click", platform::vk::Control, false},
    };
    for (const Before& b : befores) {
        for (const Gesture& g : gestures) {
            SCOPED_TRACE(std::string(b.name) + ", " + g.name);
            LastErrDescription.clear();
            platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
            OpenEmptyWorld();
            farGroup("kept");
            const int32_t deleted = farGroup("deleted"), other = farGroup("other");
            rebuildTrees();
            objectPage();
            f.mnuSelectAll->trigger();
            ASSERT_EQ(CurrSelEntityType, SelMultiple);
            clickNode(deleted);
            ASSERT_EQ(CurrSelEntityHandle, deleted);
            f.mnuGrpDelete->trigger();
            ASSERT_EQ(CurrSelEntityType, SelNone);
            // Gone from the world, gone from every selection set.
            EXPECT_FALSE(named(*CurrMultiSel, deleted));
            EXPECT_FALSE(named(*PrevMultiSel, deleted));
            b.make(other);
            ASSERT_EQ(LastErrDescription, "");
            const int32_t kind = CurrSelEntityType, handle = CurrSelEntityHandle;
            const std::string before = saved();
            const int depth = undoable();

            if (g.band)
                gesture(g.key, 2, 2, 14, 16);
            else
                gesture(g.key, 3, 3, 3, 3);
            EXPECT_EQ(LastErrDescription, "");
            const bool keeps = g.key == platform::vk::Shift || b.ctrlKeeps;
            EXPECT_EQ(CurrSelEntityType, keeps ? kind : SelNone);
            if (keeps && kind != SelNone) {
                EXPECT_EQ(CurrSelEntityHandle, handle);
            }
            EXPECT_FALSE(named(*CurrMultiSel, deleted));
            EXPECT_FALSE(named(*PrevMultiSel, deleted));
            redraw();
            EXPECT_EQ(LastErrDescription, "");
            const std::string after = saved();

            if (undoable() > depth) {
                f.mnuUndo->trigger();
                EXPECT_EQ(LastErrDescription, "");
                EXPECT_EQ(CurrSelEntityType, kind);
                EXPECT_EQ(saved(), before);
                f.mnuRedo->trigger();
                EXPECT_EQ(LastErrDescription, "");
                EXPECT_NE(CurrSelEntityHandle, deleted);
                EXPECT_EQ(saved(), after);
                redraw();
                EXPECT_EQ(LastErrDescription, "");
            }
        }
    }
}

// With no world open the Create menu's items are off and their commands make
// nothing; a selection left over from the world closed goes too: New and Open
// then start with nothing selected, draw, and save what they would have saved.
TEST_F(SelectionMendingTest, WithNoWorldNothingIsMadeAndTheNextWorldStartsWithNothingSelected) {
    Form1& f = StartEditor();
    const std::string small = SaveSmallWorldFile("small.wld");
    struct Next {
        const char* name;
        std::function<void()> open;
    };
    const Next nexts[] = {
        {"New", [&] {
             platform_.prompts.answerWindow<formTemplate>([](formTemplate& w) { w.cmdCancel_Click(); });
             f.mnuNew->trigger();
         }},
        {"Open", [&] {
             platform_.prompts.answerOpenFile(small);
             f.mnuOpenFile->trigger();
         }},
    };
    std::vector<std::string> fresh;
    for (const Next& n : nexts) {
        n.open();
        ASSERT_TRUE(f.WorldLoaded);
        fresh.push_back(saved());
        platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
        f.mnuCloseFile->trigger();
    }

    int32_t stale = 0;  // a group of the world closed
    struct Make {
        const char* name;
        std::function<void()> make;
    };
    const Make makes[] = {
        {"Standard Groups > Sphere", [&] { f.PresetCreatePanel("Sphere"); }},
        {"the Create panel's button", [&] { f.cmdCreate_Click(); }},
        {"Camera", [&] { f.CreateNewCamera(); }},
        {"Light", [&] { f.CreateNewLight(1); }},
        {"Circular track", [&] { f.mnuCircular_Click(); }},
        {"Custom track", [&] { f.mnuCustom_Click(); }},
        {"a selection left from the world closed",
         [&] {
             CurrSelEntityType = PrevSelEntityType = SelGroup;
             CurrSelEntityHandle = PrevSelEntityHandle = stale;
         }},
    };
    for (const Make& m : makes) {
        for (std::size_t k = 0; k < std::size(nexts); ++k) {
            SCOPED_TRACE(std::string(m.name) + ", then " + nexts[k].name);
            LastErrDescription.clear();
            OpenEmptyWorld();
            stale = farGroup("stale");
            rebuildTrees();
            platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
            f.mnuCloseFile->trigger();
            ASSERT_FALSE(f.WorldLoaded);
            for (QAction* item : {f.mnuPlane, f.mnuBox, f.mnuSphere, f.mnuCylinder, f.mnuCone, f.mnuTorus, f.mnuCamera,
                                  f.mnuOmnidirectional, f.mnuDirectional, f.mnuCircular, f.mnuCustom, f.mnuLightMaps})
                EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();

            const int64_t room = OMBREL_ext_get_object_room();
            m.make();
            EXPECT_EQ(LastErrDescription, "");
            EXPECT_FALSE(formCreateTrack::CustomTrkMode);
            EXPECT_EQ(OMBREL_ext_get_object_room(), room) << "the engine made an object";

            nexts[k].open();
            ASSERT_TRUE(f.WorldLoaded);
            redraw();
            EXPECT_EQ(LastErrDescription, "");
            EXPECT_EQ(CurrSelEntityType, SelNone);
            EXPECT_EQ(PrevSelEntityType, SelNone);
            EXPECT_EQ(saved(), fresh[k]);
            platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
            f.mnuCloseFile->trigger();
        }
    }
}

// Polygons (or points) selected in one group, then another group or the same
// one picked again, with none selected: the numeric dialog's Move, Rotate and
// Scale change nothing and record nothing.
TEST_F(SelectionMendingTest, TheNumericDialogMovesNothingWhenNothingIsSelectedInTheEditedGroup) {
    Form1& f = start();
    auto editGeometry = [&](const char* mode) {
        f.tabWorkspace->setCurrentIndex(1);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText(mode);
    };
    auto typeAndEnter = [](QLineEdit* field, const char* text) {
        field->setText(QString::fromUtf8(text));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
    };
    struct Tool {
        const char* name;
        int32_t tool;
        std::function<void(frmTransformParameters&)> act;
    };
    const Tool tools[] = {
        {"Move", ToolMove, [&](frmTransformParameters& d) { typeAndEnter(d.txtOffset[2], "15"); }},
        {"Rotate", ToolRotate, [&](frmTransformParameters& d) { typeAndEnter(d.txtWRotate[2], "30"); }},
        {"Scale", ToolScale, [&](frmTransformParameters& d) { typeAndEnter(d.txtWScale[2], "3"); }},
    };
    struct Case {
        const char* name;
        const char* mode;
        bool sameGroup;
    };
    const Case cases[] = {
        {"polygons, another group", "Polygon", false},
        {"polygons, the same group", "Polygon", true},
        {"points, another group", "Point", false},
        {"points, the same group", "Point", true},
    };
    for (const Case& c : cases) {
        for (const Tool& t : tools) {
            SCOPED_TRACE(std::string(c.name) + ", " + t.name);
            LastErrDescription.clear();
            platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
            OpenEmptyWorld();
            // The big one has more welded points than the small one has.
            f.mnuSphere->trigger();
            const int32_t big = CurrSelEntityHandle;
            f.mnuBox->trigger();
            const int32_t small = CurrSelEntityHandle;
            clickNode(big);
            editGeometry(c.mode);
            f.mnuSelectAll->trigger();
            ASSERT_GT(std::string(c.mode) == "Polygon" ? NumSelPols : NumSelPts, 0);
            clickNode(small);
            if (c.sameGroup) clickNode(big);
            editGeometry(c.mode);
            ASSERT_EQ(NumSelPols, 0);
            ASSERT_EQ(NumSelPts, 0);
            const std::string before = saved();
            const int depth = undoable();

            CurrToolMode = t.tool;
            platform_.prompts.answerWindow<frmTransformParameters>([&](frmTransformParameters& d) { t.act(d); });
            transform::OpenTransformDialog(&f, t.tool - ToolMove);
            EXPECT_EQ(LastErrDescription, "");
            EXPECT_EQ(saved(), before);
            EXPECT_EQ(undoable(), depth);
        }
    }
}
