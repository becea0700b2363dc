// The extrude and bevel fields of the polygon frame on a real window: their
// numbers, the spinners' press, steps and release, Enter, the one record of each
// gesture, and a world closed under a finished extrusion.
#include "EditorFixture.h"

#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "geometry/mdlExtrude.h"
#include "ombrel.h"
#include "platform/NumericField.h"
#include "platform/virtual_keys.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "views/ViewRedraw.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

using namespace Globals;
using Vec = std::array<double, 3>;

constexpr int kView = 0;
constexpr int kExtrude = 0, kBevel = 1;

std::map<int32_t, Vec> pointsOfGroup(int32_t group) {
    std::map<int32_t, Vec> out;
    for (int32_t p = OMBREL_group_get_first_polygon(group); p; p = OMBREL_group_get_next_polygon(group, p))
        for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt)) {
            Vec v{};
            OMBREL_point_get_xyz(pt, v.data());
            out[pt] = v;
        }
    return out;
}

double farthest(const std::map<int32_t, Vec>& a, const std::map<int32_t, Vec>& b) {
    double worst = a.size() == b.size() ? 0 : INFINITY;
    for (const auto& [pt, p] : a) {
        auto q = b.find(pt);
        if (q == b.end()) return INFINITY;
        for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::fabs(p[k] - q->second[k]));
    }
    return worst;
}

class ExtrudeBevelFieldsTest : public EditorFixture {
protected:
    // Two squares side by side in "walls", both selected in polygon mode.
    Form1& start() {
        Form1& f = StartEditor();
        openWalls();
        return f;
    }
    void openWalls() {
        Form1& f = form();
        OpenEmptyWorld();
        walls_ = MakeGroup("walls", RootGrp);
        left_ = MakePolygon(walls_, {{-100, -50}, {-100, 50}, {0, 50}, {0, -50}});
        right_ = MakePolygon(walls_, {{0, -50}, {0, 50}, {100, 50}, {100, -50}});
        f.trwGroupView_Populate();
        QApplication::processEvents();
        ::UpdateCameras();
        ClickView(kView, PixelOf(kView, -50, 0));
        ASSERT_EQ(CurrSelEntityHandle, walls_);
        f.tabWorkspace->setCurrentIndex(1);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText("Polygon");
        ClickView(kView, PixelOf(kView, -50, 0));
        ClickView(kView, PixelOf(kView, 50, 0), platform::vk::Control);
        ASSERT_EQ(NumSelPols, 2);
    }

    // Typed key by key over the field's text, then Enter or leaving the field.
    void type(int field, const QString& text, bool enter = true) {
        QLineEdit* edit = form().txtExtBvl[static_cast<std::size_t>(field)];
        edit->selectAll();
        QTest::keyClicks(edit, text);
        if (enter) {
            QTest::keyClick(edit, Qt::Key_Return);
        } else {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(edit, &out);
        }
    }
    // A held arrow: the press is the first step, then more steps, then the release.
    void hold(int field, platform::UpDown::Direction direction, int steps, const std::function<void()>& whileHeld = {}) {
        platform::UpDown* spinner = form().updwnExtBvl[static_cast<std::size_t>(field)];
        spinner->press(direction);
        for (int i = 1; i < steps; ++i) spinner->step();
        if (whileHeld) whileHeld();
        spinner->release();
    }
    QString text(int field) { return form().txtExtBvl[static_cast<std::size_t>(field)]->text(); }

    int32_t walls_ = 0, left_ = 0, right_ = 0;
};

}  // namespace

TEST_F(ExtrudeBevelFieldsTest, TheFieldsSitInThePolygonFrameAndKeepTheirLastNumberWhenLeft) {
    Form1& f = start();
    for (QLineEdit* edit : f.txtExtBvl) EXPECT_TRUE(f.frmEditGeomPolygon->isAncestorOf(edit));
    EXPECT_TRUE(f.frmEditGeomPolygon->isAncestorOf(f.tlbrCut));
    EXPECT_EQ(text(kExtrude), "0");
    EXPECT_EQ(text(kBevel), "1");
    struct Case {
        int field;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {{kExtrude, "12", "12"}, {kExtrude, "abc", "12"}, {kExtrude, "1e999", "12"},
                          {kBevel, "1.5", "1.5"},  {kBevel, "x", "1.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(c.field, c.typed, false);
        EXPECT_EQ(text(c.field), c.kept);
        EXPECT_EQ(f.updwnExtBvl[static_cast<std::size_t>(c.field)]->Tag, c.kept);
    }
    EXPECT_EQ(UndoRedoStack->Retrive() ? UndoRedoStack->Retrive()->ActionType : 0, ActSelectPols);
}

TEST_F(ExtrudeBevelFieldsTest, HoldingTheExtrudeSpinnerPreviewsAndRecordsOneExtrusion) {
    Form1& f = start();
    const auto before = pointsOfGroup(walls_);
    hold(kExtrude, platform::UpDown::Up, 3, [&] {
        EXPECT_EQ(text(kExtrude), "3");
        EXPECT_FALSE(f.ExtBvlSpinReleased);
    });
    EXPECT_EQ(LastErrDescription, "");
    EXPECT_TRUE(f.ExtBvlSpinReleased);
    EXPECT_EQ(text(kExtrude), "0");
    // The running sum moved again at every step: 1 + 2 + 3 along the normal (0, 0, 1).
    for (int32_t pt = OMBREL_polygon_get_first_point(left_); pt; pt = OMBREL_point_get_next_point(pt)) {
        Vec p{};
        OMBREL_point_get_xyz(pt, p.data());
        EXPECT_NEAR(p[2], 6 + 1e-6, 1e-9);
    }
    ASSERT_EQ(UndoRedoStack->Retrive()->ActionType, ActExtrude);
    ASSERT_EQ(mdlExtrude::NumAddedPols, 6);
    for (int32_t i = 1; i <= 6; ++i)
        EXPECT_TRUE(f.trwGroupView->Exists(KeyedTree::NodeKey("Pol", mdlExtrude::AddedPols[static_cast<std::size_t>(i)])));
    const auto extruded = pointsOfGroup(walls_);

    f.mnuUndo_Click();
    EXPECT_LE(farthest(pointsOfGroup(walls_), before), 1e-9);
    f.mnuRedo_Click();
    EXPECT_LE(farthest(pointsOfGroup(walls_), extruded), 1e-9);

    // One more gesture is one more record.
    ActionUndoRedo* last = UndoRedoStack->Retrive();
    hold(kExtrude, platform::UpDown::Down, 1);
    EXPECT_NE(UndoRedoStack->Retrive(), last);
    f.mnuUndo_Click();
    EXPECT_EQ(UndoRedoStack->Retrive(), last);
}

TEST_F(ExtrudeBevelFieldsTest, EnterExtrudesByTheTypedDepth) {
    Form1& f = start();
    type(kExtrude, "10");
    EXPECT_EQ(LastErrDescription, "");
    ASSERT_EQ(UndoRedoStack->Retrive()->ActionType, ActExtrude);
    EXPECT_NEAR(UndoRedoStack->Retrive()->Extrude->Offset()[2], 10 + 1e-6, 1e-9);
    EXPECT_EQ(text(kExtrude), "1");
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(walls_), 2 + 6);
    EXPECT_EQ(f.StatusBarPanel(1), "8");
}

TEST_F(ExtrudeBevelFieldsTest, TheBevelSpinnerScalesByEachStepsFactorAndTypedTinyFactorsAreRefused) {
    Form1& f = start();
    const auto before = pointsOfGroup(walls_);
    hold(kBevel, platform::UpDown::Up, 2, [&] { EXPECT_EQ(text(kBevel), "1.02"); });
    EXPECT_EQ(text(kBevel), "1");
    ASSERT_EQ(UndoRedoStack->Retrive()->ActionType, ActBevel);
    EXPECT_NEAR(UndoRedoStack->Retrive()->Bevel->BevelAmount(), 1.0302, 1e-12);
    Vec corner{};
    OMBREL_point_get_xyz(OMBREL_polygon_get_first_point(left_), corner.data());
    EXPECT_NEAR(corner[0], -100 * 1.0302, 1e-9);
    const auto bevelled = pointsOfGroup(walls_);

    for (const char* typed : {"0", "0.005", "-0.001"}) {
        SCOPED_TRACE(typed);
        ActionUndoRedo* last = UndoRedoStack->Retrive();
        type(kBevel, typed);
        EXPECT_EQ(text(kBevel), "1");  // the last accepted value again
        EXPECT_EQ(f.updwnExtBvl[kBevel]->Tag, "1");
        EXPECT_EQ(UndoRedoStack->Retrive(), last);
        EXPECT_EQ(pointsOfGroup(walls_), bevelled);
    }
    f.mnuUndo_Click();
    EXPECT_EQ(pointsOfGroup(walls_), before);
}

TEST_F(ExtrudeBevelFieldsTest, AfterTheWorldIsClosedNoPolygonOfItIsReached) {
    Form1& f = start();
    type(kExtrude, "5");
    ASSERT_EQ(mdlExtrude::NumAddedPols, 6);
    f.SetCutButtonValue(1);

    // Another world: the old sides are forgotten, and a bevel there names no
    // polygon but its own group's.
    platform_.prompts.answer(platform::MsgResult::No);  // "Save changes?"
    openWalls();
    EXPECT_EQ(mdlExtrude::NumAddedPols, 0);
    EXPECT_EQ(f.CutButtonValue(), 0);
    std::map<int32_t, Vec> marked;
    for (int i = 0; i < 6; ++i) {
        const int32_t p = MakePolygon(walls_, {{300.0 + i * 10, 0}, {300.0 + i * 10, 5}, {305.0 + i * 10, 5}}, 0);
        const double n[3] = {0, 0, 7};
        OMBREL_point_set_normal(OMBREL_polygon_get_first_point(p), n);
        marked[OMBREL_polygon_get_first_point(p)] = {0, 0, 7};
    }
    OMBREL_ext_clear_last_error();
    type(kBevel, "2");
    EXPECT_EQ(LastErrDescription, "");
    EXPECT_STREQ(OMBREL_ext_get_last_error(), "");
    ASSERT_EQ(UndoRedoStack->Retrive()->ActionType, ActBevel);
    for (const auto& [pt, normal] : marked) {
        Vec n{};
        EXPECT_EQ(OMBREL_ext_point_get_normal(pt, n.data()), 1);
        EXPECT_EQ(n, normal);
    }
}

// Ctrl+Z and Ctrl+A are the menu's Undo and Redo; a field that has applied its
// value leaves them to the world, a field still being edited keeps them.
TEST_F(ExtrudeBevelFieldsTest, UndoKeysInAnAppliedFieldActOnTheWorldAndWhileTypingOnTheField) {
    Form1& f = start();
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QLineEdit* depth = f.txtExtBvl[kExtrude];
    depth->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), depth);
    auto polygons = [&] { return OMBREL_group_get_number_of_polygons(walls_); };
    auto key = [&](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k, Qt::ControlModifier); };

    type(kExtrude, "3");
    ASSERT_EQ(polygons(), 8);
    ASSERT_EQ(QApplication::focusWidget(), depth);  // Enter keeps the focus in the field
    const QString applied = depth->text();
    key(Qt::Key_Z);
    EXPECT_EQ(polygons(), 2);
    key(Qt::Key_A);
    EXPECT_EQ(polygons(), 8);
    EXPECT_EQ(depth->text(), applied);

    // Keys typed and not applied: the field's own undo and select-all.
    QTest::keyClicks(depth, "5");
    ASSERT_EQ(depth->text(), applied + "5");
    key(Qt::Key_A);
    EXPECT_EQ(depth->selectedText(), applied + "5");
    key(Qt::Key_Z);
    EXPECT_EQ(depth->text(), applied);
    EXPECT_EQ(polygons(), 8);
    // Undone back to what was applied, the field still keeps its keys.
    key(Qt::Key_Z);
    EXPECT_EQ(polygons(), 8);
    EXPECT_EQ(depth->text(), applied);

    // Leaving the field keeps the typed depth for the next Enter and ends the typing.
    QTest::keyClicks(depth, "7");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(depth, &out);
    key(Qt::Key_Z);
    EXPECT_EQ(polygons(), 2);
    key(Qt::Key_A);
    EXPECT_EQ(polygons(), 8);
    EXPECT_EQ(depth->text(), applied + "7");

    // Nothing left to redo: the key does nothing, in the world or the field.
    depth->setCursorPosition(0);
    key(Qt::Key_A);
    EXPECT_EQ(depth->selectedText(), "");
    EXPECT_EQ(polygons(), 8);

    // A plain text field: Enter applies the name, which the program leaves as typed.
    ClickView(kView, PixelOf(kView, -50, 0));
    ASSERT_EQ(NumSelPols, 1);
    ActionUndoRedo* selected = UndoRedoStack->Retrive();
    f.txtSelPolName->setFocus();
    f.txtSelPolName->selectAll();
    QTest::keyClicks(f.txtSelPolName, "door");
    QTest::keyClick(f.txtSelPolName, Qt::Key_Return);
    ASSERT_EQ(GetEntityName(left_), "door");
    key(Qt::Key_Z);
    EXPECT_NE(UndoRedoStack->Retrive(), selected);
    EXPECT_EQ(NumSelPols, 2);
    EXPECT_EQ(LastErrDescription, "");
}

// A field keeps the Undo and Redo keys from the moment it takes the focus (a
// click into it, no key typed yet) until Enter applies its value; then they act
// on the world. Each case starts with the extrusion undone, so Redo has work.
TEST_F(ExtrudeBevelFieldsTest, AFieldKeepsTheUndoKeysFromItsFocusUntilItsValueIsApplied) {
    Form1& f = start();
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QLineEdit* depth = f.txtExtBvl[kExtrude];
    depth->setFocus();
    type(kExtrude, "3");
    ASSERT_EQ(OMBREL_group_get_number_of_polygons(walls_), 8);
    f.mnuUndo_Click();
    ASSERT_EQ(OMBREL_group_get_number_of_polygons(walls_), 2);
    const ActionUndoRedo* undone = UndoRedoStack->Retrive();
    const QString shown = depth->text();  // the depth the undone extrusion gave the field

    struct Case {
        const char* name;
        QLineEdit* field;
        const char* typed;
        bool enter;
        std::vector<Qt::Key> keys;
        QString text;      // the field's text after the keys
        QString selected;  // its selected text
        int polygons;      // the world's after the keys
    };
    const Case cases[] = {
        {"clicked into, Ctrl+A selects its text", depth, "", false, {Qt::Key_A}, shown, shown, 2},
        {"clicked into, Ctrl+Z has nothing to undo there", depth, "", false, {Qt::Key_Z}, shown, "", 2},
        {"typed, Ctrl+Z twice undoes the typing only", depth, "5", false, {Qt::Key_Z, Qt::Key_Z}, shown, "", 2},
        {"typed, Ctrl+Z then Ctrl+A selects the text", depth, "5", false, {Qt::Key_Z, Qt::Key_A}, shown, shown, 2},
        {"after Enter, Ctrl+Z is the world's Undo", depth, "", true, {Qt::Key_Z}, shown, "", 2},
        {"after Enter, Ctrl+Z then Ctrl+A: the world's Redo", depth, "", true, {Qt::Key_Z, Qt::Key_A}, shown, "", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.field->isEnabled());
        f.tabWorkspace->setFocus();
        QTest::mouseClick(c.field, Qt::LeftButton, {}, QPoint(2, c.field->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        c.field->setCursorPosition(c.field->text().size());
        QTest::keyClicks(c.field, c.typed);
        // Enter on the applied depth makes the extrusion again: the world's Undo has it.
        if (c.enter) QTest::keyClick(c.field, Qt::Key_Return);
        const ActionUndoRedo* before = UndoRedoStack->Retrive();
        for (Qt::Key k : c.keys) QTest::keyClick(c.field, k, Qt::ControlModifier);
        EXPECT_EQ(c.field->text(), c.text);
        EXPECT_EQ(c.field->selectedText(), c.selected);
        EXPECT_EQ(OMBREL_group_get_number_of_polygons(walls_), c.polygons);
        if (!c.enter) {
            EXPECT_EQ(UndoRedoStack->Retrive(), before);
        }
        // Back to the extrusion undone, Redo ready, for the next case.
        if (OMBREL_group_get_number_of_polygons(walls_) == 8) f.mnuUndo_Click();
        ASSERT_EQ(OMBREL_group_get_number_of_polygons(walls_), 2);
        EXPECT_EQ(UndoRedoStack->Retrive(), undone);
    }
    EXPECT_EQ(LastErrDescription, "");
}

// Undo and Redo of an extrusion give back the very coordinates, whatever sums
// the gesture made on the way (a cone's sloping sides round in the last digits).
TEST_F(ExtrudeBevelFieldsTest, UndoAndRedoOfAnExtrusionGiveBackTheVeryCoordinates) {
    Form1& f = StartEditor();
    OpenEmptyWorld();
    f.PresetCreatePanel("Cone");
    const int32_t cone = CurrSelEntityHandle;
    f.tabWorkspace->setCurrentIndex(1);
    f.cmbObj->setCurrentText("Edit Geometry");
    f.cmbObjEditGeom->setCurrentText("Polygon");
    f.mnuSelectAll->trigger();
    ASSERT_GT(NumSelPols, 1);
    const auto before = pointsOfGroup(cone);

    type(kExtrude, "3");
    ASSERT_EQ(UndoRedoStack->Retrive()->ActionType, ActExtrude);
    const auto extruded = pointsOfGroup(cone);
    f.mnuUndo->trigger();
    EXPECT_EQ(pointsOfGroup(cone), before);
    f.mnuRedo->trigger();
    EXPECT_EQ(pointsOfGroup(cone), extruded);
    EXPECT_EQ(LastErrDescription, "");
}

// A bevel right after an extrusion sets the side polygons' normals from their
// planes: its Undo gives every point the normal it had, and Redo the new one
// again, typed or by the spinner.
TEST_F(ExtrudeBevelFieldsTest, UndoOfABevelAfterAnExtrusionGivesTheNormalsBack) {
    auto normals = [this] {
        std::map<int32_t, std::array<double, 3>> out;
        for (int32_t p = OMBREL_group_get_first_polygon(walls_); p; p = OMBREL_group_get_next_polygon(walls_, p))
            for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt)) {
                std::array<double, 3> n{};
                OMBREL_ext_point_get_normal(pt, n.data());
                out[pt] = n;
            }
        return out;
    };
    struct Case {
        const char* name;
        std::function<void()> bevel;
    };
    const Case cases[] = {
        {"typed", [this] { type(kBevel, "1.5"); }},
        {"spinner", [this] { hold(kBevel, platform::UpDown::Up, 20); }},
    };
    Form1& f = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) {
            platform_.prompts.answer(platform::MsgResult::No);
            openWalls();
        }
        type(kExtrude, "-14");
        ASSERT_EQ(UndoRedoStack->Retrive()->ActionType, ActExtrude);
        const auto extruded = normals();
        const auto at = pointsOfGroup(walls_);
        c.bevel();
        ASSERT_EQ(UndoRedoStack->Retrive()->ActionType, ActBevel);
        const auto bevelled = normals();
        ASSERT_NE(bevelled, extruded) << "the bevel set the side polygons' normals";
        f.mnuUndo->trigger();
        EXPECT_EQ(pointsOfGroup(walls_), at);
        EXPECT_EQ(normals(), extruded);
        f.mnuRedo->trigger();
        EXPECT_EQ(normals(), bevelled);
        EXPECT_EQ(LastErrDescription, "");
    }
}
