// The create panel on the workspace's Edit page and the Create menu that drives it.
#include "EditorFixture.h"

#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/WindowProcedures.h"
#include "ombrel.h"
#include "platform/NumericField.h"
#include "platform/key_state.h"
#include "platform/virtual_keys.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <array>
#include <functional>
#include <string>

namespace {

// Fixture that opens the editor on an empty world and reads back the create panel's three
// dimension fields and three count fields as caption-and-value strings.
class CreatePanelTest : public EditorFixture {
protected:
    // Each test calls this first. The form from StartEditor is kept while OpenEmptyWorld runs, so
    // the panel and the group list start from the same empty world.
    Form1& start() {
        Form1& f = StartEditor();
        OpenEmptyWorld();
        return f;
    }

    // Caption, or "hidden" for a field the user does not see, and the shown value.
    static std::string field(Form1& f, bool count, int i) {
        // count picks the segment row over the dimension row, and i indexes both arrays. The
        // caption comes from Label23 at 25+i for counts or 30+i for dimensions, so i runs 0 to 2.
        const auto k = static_cast<std::size_t>(i);
        QLabel* label = f.Label23.at((count ? 25 : 30) + i);
        QLineEdit* text = count ? f.txtBoxSegments[k] : f.txtBoxDim[k];
        platform::UpDown* spinner = count ? f.updwnBoxSegments[k] : f.updwnBoxDim[k];
        EXPECT_EQ(text->text(), spinner->Tag) << "the field shows its value";
        // Visibility is read from the field's container and must agree with its label, so a row
        // whose label and field disagree fails here rather than in the returned string.
        const bool shown = !(count ? f.fldBoxSegments[k] : f.fldBoxDim[k])->isHidden();
        EXPECT_EQ(shown, !label->isHidden());
        // A hidden field still reports its label and value. A hidden caption may be empty, which
        // gives "hidden " + "" + " 0" for TORUS's depth, hence the two spaces in the cases.
        return (shown ? label->text().toStdString() : "hidden " + label->text().toStdString()) + " " +
               text->text().toStdString();
    }

    // The order is fixed: three dimensions, then three counts. The tests' expected arrays follow
    // this order.
    static std::array<std::string, 6> fields(Form1& f) {
        return {field(f, false, 0), field(f, false, 1), field(f, false, 2),
                field(f, true, 0),  field(f, true, 1),  field(f, true, 2)};
    }

    static int32_t groupCount() {
        int32_t n = 0;
        // Walks the engine's group list until it returns handle 0. On an empty world this counts
        // the root group alone, which is why the refused-value test expects 1.
        for (int32_t g = OMBREL_group_get_first_group(); g != 0; g = OMBREL_group_get_next(g)) ++n;
        return n;
    }
};

TEST_F(CreatePanelTest, EachKindShowsItsFieldsDefaultsAndMinimums) {
    Form1& f = start();
    EXPECT_EQ(f.cmdCreate->text(), "&Create");
    EXPECT_EQ(f.cmbNewObjType->currentText(), "BOX");
    EXPECT_EQ(fields(f), (std::array<std::string, 6>{"Depth 100", "Width 100", "Height 100", "Depth Segs 1",
                                                      "Width Segs 1", "Height Segs 1"}));
    // minimums is compared with Globals::BoxSegments after each switch, so choosing a kind sets
    // the lower bounds of its three counts there; for example TORUS gives 3, 3, 1.
    struct Case {
        const char* kind;
        std::array<std::string, 6> fields;
        std::array<int32_t, 3> minimums;
    };
    const Case cases[] = {
        {"TORUS", {"hidden  0", "Radius1 200", "Radius2 60", "Segments 10", "Sides 8", "hidden  1"}, {3, 3, 1}},
        {"BOX", {"Depth 100", "Width 100", "Height 100", "Depth Segs 1", "Width Segs 1", "Height Segs 1"}, {1, 1, 1}},
        {"PLANE", {"hidden  0", "Width 100", "Height 100", "hidden  1", "Width Segs 1", "Height Segs 1"}, {1, 1, 1}},
        {"SPHERE", {"hidden  0", "hidden  0", "Radius 100", "Segments 9", "hidden  1", "hidden  1"}, {1, 1, 1}},
        {"CYLINDER",
         {"hidden  0", "Radius 100", "Height 300", "hidden Cap Segs 1", "Sides 10", "Height Segs 1"}, {1, 3, 1}},
        {"CONE", {"hidden  0", "Radius 100", "Height 200", "hidden Cap Segs 1", "Sides 10", "Height Segs 1"}, {1, 3, 1}},
    };
    for (const Case& c : cases) {
        f.txtBoxDim[2]->setText("7");  // typed values of the kind before are not kept
        f.cmbNewObjType->setCurrentText(c.kind);
        EXPECT_EQ(fields(f), c.fields) << c.kind;
        EXPECT_EQ(Globals::BoxSegments, c.minimums) << c.kind;
    }
    // setCurrentText only picks listed items, so the combo is made editable to hold a lowercase
    // name. The change handler is then called by hand, and the CONE height of 200 left by the loop
    // must survive it.
    f.cmbNewObjType->setEditable(true);
    f.cmbNewObjType->setEditText("cone");  // any other text changes nothing
    f.cmbNewObjType_Change();
    EXPECT_EQ(field(f, false, 2), "Height 200");
}

TEST_F(CreatePanelTest, FieldsTakeWhatIsTypedWhenLeft) {
    Form1& f = start();
    f.cmbNewObjType->setCurrentText("CYLINDER");
    struct Case {
        bool count;
        int index;
        const char* keys;  // typed over the field's whole text; '\b' is Backspace
        const char* shown;  // once the field is left
    };
    // Rows of one field follow each other: what is no value brings the row before's back.
    const Case cases[] = {
        {false, 1, "12.5", "12.5"}, {false, 1, "abc", "12.5"}, {false, 1, "-", "12.5"},
        {false, 1, ".", "12.5"},    {false, 1, "\b", "12.5"}, {false, 1, "1e999", "12.5"},
        {false, 1, "1e13", "12.5"}, {false, 1, "-50", "-50"},  {false, 1, "0", "0"},
        {true, 2, "2.5", "2"},      {true, 2, "3.5", "4"},     {true, 2, "x", "4"},
        {true, 2, "-7", "1"},       {true, 1, "0", "3"},       {true, 1, "1e999", "3"},
        {true, 1, "12", "12"},      {true, 1, "5000", "5000"},
    };
    // The rows share fields, so each expected text depends on the row before. For example "abc"
    // after "12.5" leaves 12.5, and "-7" in CYLINDER's height segments rises to its minimum of 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto k = static_cast<std::size_t>(c.index);
        QLineEdit* text = c.count ? f.txtBoxSegments[k] : f.txtBoxDim[k];
        // Selecting all first makes the typed keys replace the whole text instead of appending to
        // it.
        text->selectAll();
        for (const char* key = c.keys; *key; ++key) {
            if (*key == '\b') QTest::keyClick(text, Qt::Key_Backspace);
            else QTest::keyClicks(text, QString(QLatin1Char(*key)));
        }
        // Values are taken when the field loses focus, so a FocusOut event is sent directly rather
        // than moving real focus, which would depend on window activation.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(text, &out);
        EXPECT_EQ(text->text(), c.shown);
        // The spinner's Tag must carry the accepted text, the same agreement field() checks.
        // Counts round: "2.5" gives 2 and "3.5" gives 4.
        EXPECT_EQ((c.count ? f.updwnBoxSegments[k] : f.updwnBoxDim[k])->Tag, c.shown);
    }
}

// The step is folded into the typed text and then clamped. 0.5 down gives 1, not -0.5, and 0.5 up
// gives 1.5. Value() returns to 0, so the spinner keeps no offset of its own.
TEST_F(CreatePanelTest, SpinnersFoldTheirStepIntoTheValueAndRestAtZero) {
    Form1& f = start();
    f.txtBoxDim[0]->setText("0.5");
    f.updwnBoxDim[0]->clickDown();
    EXPECT_EQ(f.txtBoxDim[0]->text(), "1");  // a dimension stays at 1 or more
    f.txtBoxDim[0]->setText("0.5");
    f.updwnBoxDim[0]->clickUp();
    EXPECT_EQ(f.txtBoxDim[0]->text(), "1.5");
    EXPECT_EQ(f.updwnBoxDim[0]->Value(), 0);

    f.cmbNewObjType->setCurrentText("CONE");
    platform::UpDown* sides = f.updwnBoxSegments[1];
    sides->press(platform::UpDown::Down);  // held down well past the minimum
    // Twenty steps down from CONE's 10 sides would pass 3, CONE's minimum for sides, and the field
    // stops there.
    for (int i = 0; i < 20; ++i) sides->step();
    sides->release();
    EXPECT_EQ(f.txtBoxSegments[1]->text(), "3");
    sides->press(platform::UpDown::Up);
    for (int i = 0; i < 4; ++i) sides->step();
    sides->release();
    EXPECT_EQ(f.txtBoxSegments[1]->text(), "8");
    EXPECT_EQ(sides->Value(), 0);
}

TEST_F(CreatePanelTest, RefusedValuesCreateAndRecordNothing) {
    Form1& f = start();
    struct Case {
        const char* kind;
        bool count;
        int index;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"BOX", false, 0, "0", "Invalid Parameter - Depth"},
        {"SPHERE", false, 2, "0", "Invalid Parameter - Radius"},
        {"CONE", false, 1, "0", "Invalid Parameter - Radius"},
        {"CONE", false, 2, "0", "Invalid Parameter - Height"},
        {"CYLINDER", false, 1, "0", "Invalid Parameter - Radius"},
        {"TORUS", false, 2, "0", "Invalid Parameter - Radius2"},
        {"BOX", true, 1, "1001", "Invalid Parameter - Width Segs"},
        {"BOX", true, 0, "2000", "Invalid Parameter - Depth Segs"},
        {"PLANE", true, 1, "1000", "Invalid Parameter - Too many polygons."},
        {"SPHERE", true, 0, "400", "Invalid Parameter - Too many polygons."},
        {"CYLINDER", true, 1, "101", "Only Cylinders with a max of 100 sides are supported."},
    };
    for (const Case& c : cases) {
        f.cmbNewObjType->setCurrentText(c.kind);
        f.cmbNewObjType_Change();  // the kind's defaults again, also when it stays chosen
        // PLANE's height segments are raised to 300 so that 1000 width segments hit the polygon
        // limit. Every other kind keeps the defaults restored just above.
        if (c.kind == std::string("PLANE")) f.txtBoxSegments[2]->setText("300");
        const auto k = static_cast<std::size_t>(c.index);
        (c.count ? f.txtBoxSegments[k] : f.txtBoxDim[k])->setText(QString::fromLatin1(c.typed));
        // The prompt count is read before the click and an OK answer is queued, so Create must
        // raise exactly one new message box, with the Information icon.
        const std::size_t shown = platform_.prompts.shown().size();
        platform_.prompts.answer(platform::MsgResult::OK);
        f.cmdCreate->click();
        ASSERT_EQ(platform_.prompts.shown().size(), shown + 1) << c.message;
        EXPECT_EQ(platform_.prompts.shown().back().text, c.message);
        EXPECT_EQ(platform_.prompts.shown().back().icon, platform::MsgIcon::Information);
        EXPECT_EQ(groupCount(), 1) << c.message;  // the root group alone
        // Besides building no group, a refused value must push nothing onto the undo stack.
        EXPECT_FALSE(Globals::UndoRedoStack->HoldsAnyRecord()) << c.message;
        EXPECT_EQ(f.StatusBarPanel(3), "") << c.message;  // no "Please wait!" left behind
    }
}

TEST_F(CreatePanelTest, TheCreateMenuBuildsTheKindWithItsDefaults) {
    Form1& f = start();
    f.cmbNewObjType->setCurrentText("TORUS");
    // The menu switches the combo from TORUS to BOX and builds at once. A default box has 6
    // polygons, one per face at 1 segment each.
    f.mnuBox->trigger();
    EXPECT_EQ(f.cmbNewObjType->currentText(), "BOX");
    const int32_t first = Globals::CurrSelEntityHandle;
    EXPECT_EQ(Globals::GetEntityName(first), "Box01");
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(first), 6);

    // Typed values give way to the defaults when the menu chooses the same kind.
    f.txtBoxDim[0]->setText("7");
    f.txtBoxSegments[1]->setText("5");
    f.mnuBox->trigger();
    const int32_t second = Globals::CurrSelEntityHandle;
    // Names count up per kind, so the second box is Box02 even though the first is still there.
    EXPECT_EQ(Globals::GetEntityName(second), "Box02");
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(second), 6);
    double dims[3] = {};
    OMBREL_group_get_dimensions(second, dims);
    EXPECT_EQ(dims[0], 100);
    EXPECT_EQ(f.txtBoxDim[0]->text(), "100");

    f.mnuTorus->trigger();
    // The TORUS defaults of 10 segments and 8 sides give 10 × 8 = 80 polygons.
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(Globals::CurrSelEntityHandle), 80);
}

TEST_F(CreatePanelTest, ANewPrimitiveIsATopLevelNodeThatUndoTakesAway) {
    Form1& f = start();
    f.cmbNewObjType->setCurrentText("SPHERE");
    f.txtBoxDim[2]->setText("-50");  // a negative radius is built as given
    f.cmdCreate->click();
    const int32_t sphere = Globals::CurrSelEntityHandle;
    ASSERT_EQ(Globals::CurrSelEntityType, SelGroup);
    // Tree nodes are keyed by the "Group" prefix and the handle, so the same key finds the node
    // again after Redo.
    const std::string key = KeyedTree::NodeKey("Group", sphere);
    ASSERT_TRUE(f.trwGroupView->Exists(key));
    QTreeWidgetItem* node = f.trwGroupView->Item(key);
    // A null parent means the new shape sits at the top of the tree, not under the selection.
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(node->text(0), "Sphere01");
    EXPECT_EQ(KeyedTree::Image(node), "Group");
    EXPECT_EQ(f.StatusBarPanel(2), "200");
    EXPECT_EQ(f.StatusBarPanel(3), "");

    // Undo removes the node and clears the selection. Redo puts the same handle back under RootGrp
    // and selects it again, so handles held before Undo stay valid.
    f.mnuUndo_Click();
    EXPECT_FALSE(f.trwGroupView->Exists(key));
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
    f.mnuRedo_Click();
    EXPECT_TRUE(f.trwGroupView->Exists(key));
    EXPECT_EQ(OMBREL_group_get_father_group(sphere), Globals::RootGrp);
    EXPECT_EQ(Globals::CurrSelEntityHandle, sphere);
}

}  // namespace

// A shape made from the Create menu, then taken away from the Group menu while
// the panel still shows it: a rubber band in a view and the views go on.
TEST_F(CreatePanelTest, AShapeTakenAwayAfterTheCreateMenuLeavesNothingSelectedThatIsGone) {
    Form1& f = start();
    struct Case {
        const char* name;
        std::function<void()> takeAway;
    };
    // Both cases capture f by reference; each loop run makes a fresh cone and then removes it the
    // case's way.
    const Case cases[] = {
        {"Delete", [&] { f.mnuGrpDelete->trigger(); }},
        {"Undo", [&] { f.mnuUndo->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.PresetCreatePanel("Cone");
        ASSERT_EQ(Globals::CurrSelEntityType, SelGroup);
        c.takeAway();
        // An empty LastErrDescription after the removal shows the removal itself raised no error
        // before the band is drawn.
        ASSERT_EQ(Globals::LastErrDescription, "");
        // A band with Shift takes from the selection as it stands.
        platform::clearKeyState();
        platform::setKeyHeld(platform::vk::Shift, true);
        // The band runs from (20,20) to (60,80) in view 0 with Shift held, while the panel still
        // shows the removed cone; it must not throw.
        EXPECT_NO_THROW({
            f.picWindow_MouseDown(0, 1, 1, 20, 20);
            f.picWindow_MouseMove(0, 1, 1, 60, 80);
            f.picWindow_MouseUp(0, 1, 1, 60, 80);
        });
        platform::clearKeyState();
        EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
        ::UpdateCameras();
        EXPECT_EQ(Globals::LastErrDescription, "");
    }
}

// Undoing a shape made from the Create menu leaves the sphere before it selected
// and its geometry edited; Select All there records no selection whose undo
// would bring back the shape the history took away.
TEST_F(CreatePanelTest, SelectAllAfterAnUndoneShapeRecordsNothingThatSelectsIt) {
    Form1& f = start();
    // The sphere is made first so that undoing the cone has an earlier shape to return the
    // selection to.
    f.PresetCreatePanel("Sphere");
    const int32_t sphere = Globals::CurrSelEntityHandle;
    f.PresetCreatePanel("Cone");
    f.mnuUndo->trigger();
    ASSERT_EQ(Globals::CurrSelEntityHandle, sphere);
    ASSERT_TRUE(Globals::IsPolygonEditing() || Globals::IsPointEditing());
    // Retrive gives the newest undo record. It is compared by pointer after Select All to show
    // that nothing was pushed.
    ActionUndoRedo* newest = Globals::UndoRedoStack->Retrive();

    f.mnuSelectAll->trigger();
    EXPECT_EQ(Globals::UndoRedoStack->Retrive(), newest);
    // This Undo reaches the record before Select All and must not select a group. Redo must then
    // end on the sphere with no error.
    f.mnuUndo->trigger();
    EXPECT_EQ(Globals::LastErrDescription, "");
    EXPECT_NE(Globals::CurrSelEntityType, SelGroup);
    f.mnuRedo->trigger();
    EXPECT_EQ(Globals::LastErrDescription, "");
    EXPECT_EQ(Globals::CurrSelEntityHandle, sphere);
}
