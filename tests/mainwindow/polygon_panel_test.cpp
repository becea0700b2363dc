// The polygon frame of "Edit Geometry" on a real window: polygons picked in a
// view, the frame filled from them, their name, flip, delete, detach, rotated
// flag, light diminution, blending filter and transparent colour, each change
// undone and redone.
#include "EditorFixture.h"

#include "bmp_writer.h"

#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"
#include "core/WeldedPoints.h"
#include "ombrel.h"
#include "platform/colour.h"
#include "platform/NumericField.h"
#include "platform/virtual_keys.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "views/ViewRedraw.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Globals;

constexpr int kView = 0;

// The three polygon properties the panel edits, read and written together so a case can set,
// compare and restore them as one; code is the blending value behind the filter list, and these
// tests expect 82 to show "Normal", 34 "Light Source", 66 "Bright Translucent", 81 "Inverse", 68
// "Control" and 0 "Disable Blending".
struct Values {
    int32_t rotated;
    double dimu;
    int32_t code;
};

// Reads all three properties straight from the engine, so a check sees what is in force and not
// what the controls show.
Values valuesOf(int32_t p) {
    return {OMBREL_polygon_is_rotated(p), OMBREL_polygon_get_light_diminution(p), OMBREL_polygon_get_translucent(p)};
}

// Writes the values straight into the engine, past the panel, so no undo record is pushed and the
// panel only shows them once the polygon is picked again.
void setValues(int32_t p, const Values& v) {
    OMBREL_polygon_set_rotated(p, v.rotated);
    OMBREL_polygon_set_light_diminution(p, v.dimu);
    OMBREL_polygon_set_translucent(p, v.code);
}

// Walks the polygon's point list from its first point until the next handle is 0 and returns the
// corners in list order; a flip is detected by this order coming back reversed.
std::vector<std::array<double, 3>> positionsOf(int32_t polygon) {
    std::vector<std::array<double, 3>> out;
    for (int32_t pt = OMBREL_polygon_get_first_point(polygon); pt; pt = OMBREL_point_get_next_point(pt)) {
        std::array<double, 3> p{};
        OMBREL_point_get_xyz(pt, p.data());
        out.push_back(p);
    }
    return out;
}


// The history as the menu and its cursor show it.
struct History {
    // The record the stack currently points to, plus whether the Undo and Redo menu items are
    // visible; two equal snapshots mean no record was pushed and the cursor did not move.
    const ActionUndoRedo* next;
    bool undo, redo;
    bool operator==(const History&) const = default;
};

// Each test builds its world through start(), then drives the real controls and compares engine
// values, controls and history; pols_ and walls_ are only filled after start().
class PolygonPanelTest : public EditorFixture {
protected:
    // A group "walls" of three squares side by side in the top view, and another
    // group below them; "walls" is selected and edited in polygon mode.
    Form1& start() {
        Form1& f = StartEditor();
        OpenEmptyWorld();
        walls_ = MakeGroup("walls", RootGrp);
        // Square i is centred at x = -150 + 150 * i and spans 100 units in each direction, e.g.
        // square 2 covers x 100 to 200, so the squares are 50 units apart and share no corner.
        for (double x : {-150.0, 0.0, 150.0})
            pols_.push_back(MakePolygon(walls_, {{x - 50, -50}, {x - 50, 50}, {x + 50, 50}, {x + 50, -50}}));
        other_ = MakeGroup("other", RootGrp);
        // The second group lies at y -300 to -200, clear of every point the tests click.
        MakePolygon(other_, {{-50, -300}, {-50, -200}, {50, -200}, {50, -300}});
        f.trwGroupView_Populate();
        QApplication::processEvents();
        ::UpdateCameras();
        // The centre (0, 0) falls inside square 1, so this click selects the group "walls" and not
        // a single polygon.
        ClickView(kView, PixelOf(kView, 0, 0));
        EXPECT_EQ(CurrSelEntityHandle, walls_);
        // Workspace tab 1, then "Edit Geometry", then "Polygon" is the path that brings up the
        // polygon frame; IsPolygonEditing confirms that the mode was reached.
        f.tabWorkspace->setCurrentIndex(1);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText("Polygon");
        EXPECT_TRUE(IsPolygonEditing());
        return f;
    }

    // Clicks the squares (by index) in the view: the first replaces the
    // selection, the others are added with Ctrl; none clicks empty space.
    void pickInOrder(const std::vector<int>& squares) {
        bool first = true;
        for (int i : squares) {
            // Square i is hit at its centre, e.g. i = 2 gives x = 150; every click after the first
            // holds Control so it adds to the selection.
            ClickView(kView, PixelOf(kView, -150.0 + 150.0 * i, 0), first ? 0 : platform::vk::Control);
            first = false;
        }
        // With no squares given, (0, 150) is above all three squares (they span y -50 to 50), so
        // this click clears the polygon selection.
        if (first) ClickView(kView, PixelOf(kView, 0, 150));
        // The selected count must equal the number of indices given; being an ASSERT inside a
        // helper, a failure here only leaves the helper, not the calling test.
        ASSERT_EQ(NumSelPols, static_cast<int32_t>(squares.size()));
    }
    void pick(std::initializer_list<int> squares) { pickInOrder(squares); }

    void chooseFilter(const char* text) {
        Form1& f = form();
        // findText gives -1 for an entry that is not in the list, which the assertion reports
        // together with the text.
        const int i = f.cmbPolFilter->findText(text);
        ASSERT_GE(i, 0) << text;
        f.cmbPolFilter->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so it is emitted here to run the panel's handling as a real pick would.
        emit f.cmbPolFilter->activated(i);
    }

    void typeLightDimu(const QString& text) {
        // Setting the text only marks the field as edited; the Return key is what applies it.
        form().txtPolLightDimu->setText(text);
        QTest::keyClick(form().txtPolLightDimu, Qt::Key_Return);
    }

    History history() const {
        return {UndoRedoStack->Retrive(), form_().mnuUndo->isVisible(), form_().mnuRedo->isVisible()};
    }
    // Casts away const only to reach form(); history() reads through it and changes nothing.
    const Form1& form_() const { return const_cast<PolygonPanelTest*>(this)->form(); }

    // A 2 x 2 palette picture whose index 5 is (200, 100, 50), in the test's folder.
    int32_t loadBitmap(const std::string& name, int32_t transparentIndex) {
        // Every palette entry is black except index 3, (9, 8, 7), and index 5, (200, 100, 50); the
        // 2 x 2 pixels use only these two indices.
        std::vector<TestRgb> palette(256, TestRgb{0, 0, 0});
        palette[3] = {9, 8, 7};
        palette[5] = {200, 100, 50};
        const std::string path = tempPath(name);
        writeBmp8(path, 2, 2, palette, {5, 3, 5, 3});
        // A transparentIndex of -1 loads the bitmap without a transparent colour, which later
        // reads back as a transparent index of -1.
        const int32_t b = OMBREL_bitmap_load(path.c_str(), transparentIndex);
        EXPECT_NE(b, 0) << OMBREL_ext_get_last_error();
        return b;
    }

    // pols_ holds the three squares left to right, so its index matches the square index that
    // pick() and pickInOrder() take.
    int32_t walls_ = 0, other_ = 0;
    std::vector<int32_t> pols_;
};

// Colouring the one selected polygon takes its bitmap and with it its
// transparent colour; Undo and Redo show each as it is in force again.
TEST_F(PolygonPanelTest, AColourItsUndoAndRedoShowTheColourAndTransparentColourInForce) {
    Form1& f = start();
    // The colour is set before the bitmap and read back afterwards, so own is the colour in force
    // once the bitmap is on.
    OMBREL_polygon_set_color_fill(pols_[1], 10, 20, 30);
    OMBREL_polygon_set_bitmap_fill(pols_[1], loadBitmap("keyed.bmp", 5));
    pick({1});
    int32_t r = 0, g = 0, b = 0;
    OMBREL_polygon_get_color(pols_[1], &r, &g, &b);
    const int32_t own = platform::rgb(r, g, b), keyed = platform::rgb(200, 100, 50), chosen = platform::rgb(90, 80, 70);
    // If the chosen colour matched the polygon's own, before and after would share a colour and
    // the colour half of the check would prove nothing.
    ASSERT_NE(own, chosen);
    struct Shown {
        int32_t colour;
        bool transparent;
        int32_t transparentColour;
        bool operator==(const Shown&) const = default;
    };
    auto shown = [&] {
        return Shown{Form1::BackColor(f.cmdGrpClr), f.chkEditPolTrans->isChecked(),
                     Form1::BackColor(f.cmdPoltextureTransparentClr)};
    };
    // Before the change the box is ticked and the button shows palette index 5, the transparent
    // index the bitmap was loaded with; after it the box is clear and the button falls back to the
    // face colour.
    const Shown before{own, true, keyed}, after{chosen, false, Form1::ButtonFaceColour};
    ASSERT_EQ(shown(), before);
    // The answer is queued before the click, so the colour dialog the button opens receives it.
    platform_.prompts.answerColour(chosen);
    f.cmdGrpClr->click();
    ASSERT_EQ(UndoRedoStack->Retrive()->ActionType, ActApplyTextureToGrp);
    EXPECT_EQ(shown(), after) << "coloured";
    f.mnuUndo->trigger();
    // Undo must put index 5 back on the polygon itself, not only on the controls.
    EXPECT_EQ(OMBREL_polygon_get_transparent_index(pols_[1]), 5);
    EXPECT_EQ(shown(), before) << "after Undo";
    f.mnuRedo->trigger();
    EXPECT_EQ(shown(), after) << "after Redo";
    f.mnuUndo->trigger();
    EXPECT_EQ(shown(), before) << "after Undo again";
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(PolygonPanelTest, TheFrameShowsTheOneSelectedPolygonOrHowManyAreSelected) {
    Form1& f = start();
    OMBREL_polygon_set_name(pols_[0], "north");
    OMBREL_polygon_set_color_fill(pols_[0], 10, 20, 30);
    // Polygon 0 is rotated, diminished 12.5 and uses code 82, which the first case expects the
    // list to show as "Normal".
    setValues(pols_[0], {1, 12.5, 82});
    OMBREL_polygon_set_bitmap_fill(pols_[1], loadBitmap("keyed.bmp", 5));
    // Code 34 shows "Light Source", and this bitmap's transparent index 5 turns the button to
    // (200, 100, 50).
    setValues(pols_[1], {0, 40, 34});
    OMBREL_polygon_set_bitmap_fill(pols_[2], loadBitmap("plain.bmp", -1));
    setValues(pols_[2], {0, 0, 7});  // a code without an entry

    struct Case {
        const char* name;
        std::vector<int> squares;
        QString nameText;
        bool nameEnabled;
        bool rotated;
        QString dimu;
        QString filter;
        bool transparent;
        int32_t buttonColour;
    };
    const int32_t face = Form1::ButtonFaceColour;
    const Case cases[] = {
        {"one polygon", {0}, "north", true, true, "12.5", "Normal", false, face},
        {"one with a transparent index", {1}, "", true, false, "40", "Light Source", true, platform::rgb(200, 100, 50)},
        // An unknown code leaves the list as it was.
        {"one with a bitmap and no index", {2}, "", true, false, "0", "Light Source", false, face},
        // The other controls keep what they showed.
        {"three", {2, 0, 1}, "3 Pols selected", false, false, "0", "Light Source", false, face},
        {"none", {}, "None", false, false, "0", "Light Source", false, face},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run in order, so a case that leaves a control alone expects whatever the case
        // before it showed, e.g. "Light Source" stays from polygon 1 through polygons 2, three and
        // none.
        pickInOrder(c.squares);
        EXPECT_EQ(f.txtSelPolName->text(), c.nameText);
        EXPECT_EQ(f.txtSelPolName->isEnabled(), c.nameEnabled);
        EXPECT_EQ(f.chkPolRotated->isChecked(), c.rotated);
        EXPECT_EQ(f.txtPolLightDimu->text(), c.dimu);
        EXPECT_EQ(f.cmbPolFilter->currentText(), c.filter);
        EXPECT_EQ(f.chkEditPolTrans->isChecked(), c.transparent);
        EXPECT_EQ(f.cmdPoltextureTransparentClr->isEnabled(), c.transparent);
        EXPECT_EQ(Form1::BackColor(f.cmdPoltextureTransparentClr), c.buttonColour);
        // The name is compared as a std::string so that the text is compared and not the pointer.
        if (c.name == std::string("one polygon")) {
            EXPECT_EQ(Form1::BackColor(f.cmdGrpClr), platform::rgb(10, 20, 30));
        }
        // Filling the frame records nothing but the selection itself.
        EXPECT_EQ(UndoRedoStack->Retrive()->ActionType, ActSelectPols);
    }
    // Undoing a selection fills the frame again; so does Select All.
    f.mnuUndo_Click();
    EXPECT_EQ(f.txtSelPolName->text(), "3 Pols selected");
    pick({0});
    // Select All takes every polygon of "walls", three here, so the field shows the count again.
    f.mnuSelectAll_Click();
    EXPECT_EQ(f.txtSelPolName->text(), "3 Pols selected");
    // "Ignore Backfaced" starts unticked and is what the polygon picking asks.
    EXPECT_FALSE(f.chkIgnoreBackFacedForPolSel->isChecked());
    f.chkIgnoreBackFacedForPolSel->setChecked(true);
    // Ticking the box is read straight back through the window hook, the value the polygon picking
    // consults.
    EXPECT_TRUE(core::windowHooks().ignoreBackFacedForPolSel());
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(PolygonPanelTest, EachPropertyChangeIsUndonePolygonByPolygonAndRedoneForAll) {
    Form1& f = start();
    // Each polygon starts with its own value of every property, so Undo can only pass if it
    // restores each one separately.
    const Values own[] = {{1, 10, 49}, {0, 55.5, 82}, {1, 0, 34}};
    struct Case {
        const char* name;
        std::function<void()> change;
        // Only the field of the property under test is filled; the comparison and merge functions
        // read no other field.
        Values now;  // the one value of the changed property; the others unused
        std::function<bool(const Values&, const Values&)> same;
        std::function<Values(Values, const Values&)> withNew;
    };
    const Case cases[] = {
        {"rotated flag", [&] { f.chkPolRotated->click(); }, {0, 0, 0},
         [](const Values& a, const Values& b) { return a.rotated == b.rotated; },
         [](Values v, const Values& n) { v.rotated = n.rotated; return v; }},
        {"light diminution", [&] { typeLightDimu("42"); }, {0, 42, 0},
         [](const Values& a, const Values& b) { return a.dimu == b.dimu; },
         [](Values v, const Values& n) { v.dimu = n.dimu; return v; }},
        {"blending filter", [&] { chooseFilter("Bright Translucent"); }, {0, 0, 66},
         [](const Values& a, const Values& b) { return a.code == b.code; },
         [](Values v, const Values& n) { v.code = n.code; return v; }},
    };
    for (const Case& c : cases) {
        // The second pass gives polygon 1 the new value beforehand; Undo must still put each
        // polygon back to exactly its own earlier value, including the one that did not change.
        for (bool oneAlreadyThere : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (oneAlreadyThere ? ", the second already at the new value" : ""));
            std::vector<Values> before(std::begin(own), std::end(own));
            if (oneAlreadyThere) before[1] = c.withNew(before[1], c.now);
            // The values go in directly, before the pick, so the panel reads them when the
            // polygons are selected.
            for (std::size_t i = 0; i < 3; ++i) setValues(pols_[i], before[i]);
            // The first polygon shows its values; then all three are selected.
            pick({0, 1, 2});
            // The box shows the first polygon's flag (1): its click clears it.
            c.change();
            // After the change all three polygons hold the new value, e.g. a light diminution of
            // 42 on each.
            for (int32_t p : pols_) EXPECT_TRUE(c.same(valuesOf(p), c.now));
            // Undo must restore all three fields, so the properties not under test are checked as
            // well.
            f.mnuUndo_Click();
            for (std::size_t i = 0; i < 3; ++i) {
                const Values v = valuesOf(pols_[i]);
                EXPECT_EQ(v.rotated, before[i].rotated) << i;
                EXPECT_EQ(v.dimu, before[i].dimu) << i;
                EXPECT_EQ(v.code, before[i].code) << i;
            }
            f.mnuRedo_Click();
            for (int32_t p : pols_) EXPECT_TRUE(c.same(valuesOf(p), c.now));
        }
    }
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(PolygonPanelTest, TheControlsFollowUndoAndRedoWithoutRecordingAgain) {
    Form1& f = start();
    // All polygons start at a rotated flag of 0, a light diminution of 5 and code 0, the values
    // Undo must bring back to the controls.
    for (int32_t p : pols_) setValues(p, {0, 5, 0});
    pick({0, 1});
    f.chkPolRotated->click();
    typeLightDimu("12.5");
    chooseFilter("Inverse");
    // Snapshot after the three changes; after undoing and redoing all of them the history must
    // match it, which shows the controls updating from Undo and Redo pushed no records of their
    // own.
    const History done = history();
    f.mnuUndo_Click();  // the filter
    // Undoing the filter brings code 0 back, which the list shows as "Disable Blending".
    EXPECT_EQ(f.cmbPolFilter->currentText(), "Disable Blending");
    f.mnuUndo_Click();  // the light diminution
    EXPECT_EQ(f.txtPolLightDimu->text(), "5");
    f.mnuUndo_Click();  // the flag
    EXPECT_FALSE(f.chkPolRotated->isChecked());
    f.mnuRedo_Click();
    f.mnuRedo_Click();
    f.mnuRedo_Click();
    EXPECT_TRUE(f.chkPolRotated->isChecked());
    EXPECT_EQ(f.txtPolLightDimu->text(), "12.5");
    EXPECT_EQ(f.cmbPolFilter->currentText(), "Inverse");
    EXPECT_EQ(history(), done);
    // Only polygons 0 and 1 were picked; each now holds the flag 1, 12.5 and 81, the "Inverse"
    // code.
    for (int32_t p : {pols_[0], pols_[1]}) {
        const Values v = valuesOf(p);
        EXPECT_EQ(v.rotated, 1);
        EXPECT_EQ(v.dimu, 12.5);
        EXPECT_EQ(v.code, 81);
    }
}

TEST_F(PolygonPanelTest, ChangesThatChangeNothingLeaveTheHistoryAsItWas) {
    Form1& f = start();
    // Every polygon holds the same values, so each case below asks for something already in force
    // or has nothing to act on.
    for (int32_t p : pols_) setValues(p, {1, 30, 82});
    // One empty input answer is queued for each of the two Detach cases; the final check requires
    // that both were used.
    platform_.prompts.answerInput("").answerInput("");
    struct Case {
        const char* name;
        std::vector<int> squares;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"the rotated box without polygons", {}, [&] { f.chkPolRotated->click(); }},
        {"the rotated flag all have", {0, 1}, [&] {
             // The box is set to unticked first, so the click ticks it and asks for the flag 1
             // that both polygons already have.
             f.SetPolRotatedBox(false);
             f.chkPolRotated->click();
         }},
        {"the filter all have", {0, 2}, [&] { chooseFilter("Normal"); }},
        {"a light diminution all have", {0, 1, 2}, [&] { typeLightDimu("30"); }},
        {"a light diminution above 100 when all have 100", {0}, [&] {
             // Polygon 0 is set to 100 so that the refused 250 would leave it at 100, and it goes
             // back to 30 afterwards so the shared value check below still holds.
             OMBREL_polygon_set_light_diminution(pols_[0], 100);
             typeLightDimu("250");
             OMBREL_polygon_set_light_diminution(pols_[0], 30);
         }},
        {"text that is no number", {0}, [&] {
             // None of these is a finite number: "1e999" overflows to infinity and "" holds no
             // number, so none may apply a value or push a record.
             for (const char* text : {"abc", "1e999", "nan", "inf", ""}) typeLightDimu(text);
         }},
        {"Flip without polygons", {}, [&] { f.cmdFlipPol->click(); }},
        {"Delete without polygons", {}, [&] { f.cmdDeletePol->click(); }},
        {"Detach cancelled", {1}, [&] { f.cmdDetachPols->click(); }},
        {"Detach with an empty name", {1}, [&] { f.cmdDetachPols->click(); }},
    };
    // Despite its name, groups holds the number of polygons in "walls", which no case may change.
    const int32_t groups = OMBREL_group_get_number_of_polygons(walls_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the three-square case uses Select All; every other case picks its squares one by
        // one.
        if (c.squares.size() == 3) {
            f.mnuSelectAll_Click();
        } else {
            pickInOrder(c.squares);
        }
        // With no polygon selected a click on the box must leave its tick as it was, so the state
        // before the action is kept for that check.
        const bool box = f.chkPolRotated->isChecked();
        const History before = history();
        c.action();
        EXPECT_EQ(history(), before);
        for (int32_t p : pols_) {
            const Values v = valuesOf(p);
            EXPECT_EQ(v.rotated, 1);
            EXPECT_EQ(v.dimu, 30);
            EXPECT_EQ(v.code, 82);
        }
        if (c.squares.empty()) {
            EXPECT_EQ(f.chkPolRotated->isChecked(), box);
        }
        EXPECT_EQ(OMBREL_group_get_number_of_polygons(walls_), groups);
        // Every case must leave the group "walls" selected, the Detach cases included.
        EXPECT_EQ(CurrSelEntityHandle, walls_);
    }
    EXPECT_EQ(platform_.prompts.pendingAnswers(), 0u);
    EXPECT_EQ(LastErrDescription, "");
}

// 0 to 100 applies, anything else is refused; the spinner shows the value
// rounded, halves to even, and the field the value in force.
TEST_F(PolygonPanelTest, LightDiminutionTakes0To100AndTheFieldShowsTheValueInForce) {
    Form1& f = start();
    struct Case {
        const char* text;
        double applied;
        int spinner;
        QString shown;  // the field after applying
    };
    const Case cases[] = {
        {"100", 100, 100, "100"},
        {"250", 100, 100, "100"},  // refused: 100 stays in force
        {"0", 0, 0, "0"},
        {"-5", 0, 0, "0"},
        {"12.5", 12.5, 12, "12.5"},
        {"12.25", 12.25, 12, "12.25"},
        {"13.5", 13.5, 14, "13.5"},
        {" 7 ", 7, 7, "7"},
    };
    pick({0, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        typeLightDimu(c.text);
        EXPECT_EQ(OMBREL_polygon_get_light_diminution(pols_[0]), c.applied);
        EXPECT_EQ(OMBREL_polygon_get_light_diminution(pols_[2]), c.applied);
        EXPECT_EQ(f.updwnPolLightDimu->Value(), c.spinner);
        EXPECT_EQ(f.txtPolLightDimu->text(), c.shown);
        EXPECT_FALSE(f.PolLightDimuEditMarked());
        // For a refused entry the top record is still the one from the previous accepted change,
        // which has the same type.
        EXPECT_EQ(UndoRedoStack->Retrive()->ActionType, ActChngPolLightDimu);
    }
    // Polygon 1 was never picked, so it keeps the light diminution of 0 it started with.
    EXPECT_EQ(OMBREL_polygon_get_light_diminution(pols_[1]), 0);
    // An arrow applies at once: 7 + 1.
    QToolButton* up = nullptr;
    for (QToolButton* arrow : f.updwnPolLightDimu->findChildren<QToolButton*>())
        if (arrow->arrowType() == Qt::UpArrow) up = arrow;
    ASSERT_NE(up, nullptr);
    up->click();
    EXPECT_EQ(f.txtPolLightDimu->text(), "8");
    // The arrow applies without Return, here 7 + 1 = 8 on polygon 2 as well.
    EXPECT_EQ(OMBREL_polygon_get_light_diminution(pols_[2]), 8);
    f.mnuUndo_Click();
    EXPECT_EQ(OMBREL_polygon_get_light_diminution(pols_[2]), 7);
    // Typing marks the field until it is applied; leaving it applies too.
    f.txtPolLightDimu->setText("33");
    EXPECT_TRUE(f.PolLightDimuEditMarked());
    // Leaving the field applies the marked text to the selected polygons, e.g. 33 on polygon 0.
    f.txtPolLightDimu_LostFocus();
    EXPECT_EQ(OMBREL_polygon_get_light_diminution(pols_[0]), 33);
    EXPECT_FALSE(f.PolLightDimuEditMarked());
}

TEST_F(PolygonPanelTest, AStalePolygonInTheSelectionIsRefusedQuietly) {
    Form1& f = start();
    // Both squares are picked through the panel before polygon 1 is deleted straight in the
    // engine, so the selection keeps a handle to a polygon that is gone.
    pick({0, 1});
    // Gone from the engine behind the panel's back.
    OMBREL_polygon_delete(pols_[1]);
    const auto corners = positionsOf(pols_[0]);
    f.cmdFlipPol->click();
    // Flip still reverses the polygon that is left, and Undo puts its corners back, with no error
    // recorded.
    EXPECT_NE(positionsOf(pols_[0]), corners);
    f.mnuUndo_Click();
    EXPECT_EQ(positionsOf(pols_[0]), corners);
    // Three records, the history's whole length.
    f.chkPolRotated->click();
    typeLightDimu("64");
    chooseFilter("Control");
    const Values v = valuesOf(pols_[0]);
    // The box showed polygon 0's flag 0, so its click sets 1; "Control" is code 68.
    EXPECT_EQ(v.rotated, 1);
    EXPECT_EQ(v.dimu, 64);
    EXPECT_EQ(v.code, 68);
    for (int i = 0; i < 3; ++i) f.mnuUndo_Click();
    const Values back = valuesOf(pols_[0]);
    // Three Undos take back the filter, the light diminution and the flag, leaving 0, 0 and 0, the
    // values the polygon started with.
    EXPECT_EQ(back.rotated, 0);
    EXPECT_EQ(back.dimu, 0);
    EXPECT_EQ(back.code, 0);
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(PolygonPanelTest, TheTransparentColourIsRefusedInTheOrderOfItsChecks) {
    Form1& f = start();
    const int32_t animation = OMBREL_animation_create("flames");
    OMBREL_polygon_set_animation(pols_[0], animation);
    OMBREL_polygon_set_bitmap_fill(pols_[2], loadBitmap("wall.bmp", -1));
    std::vector<int> pickerModes;
    // The picker is replaced by a recorder, so an accepted request only adds its mode to
    // pickerModes and opens nothing.
    f.ShowTrnsClrPcr = [&](int mode) { pickerModes.push_back(mode); };
    const std::string none = "Please selecet at least one polygon.";
    const std::string single = "Please selecet a single polygon only.";
    const std::string animated =
        "Selected polygon uses 2D animation. To change transparent color you will need to edit the animation.";
    const std::string noBitmap = "Selected polygon doesn't have a bitmap assigned to it.";
    struct Case {
        const char* name;
        std::vector<int> squares;
        std::string message;  // "" = accepted
    };
    const Case cases[] = {
        {"no polygon", {}, none},
        {"an animated polygon", {0}, animated},
        {"a polygon without a bitmap", {1}, noBitmap},
        {"two polygons", {1, 2}, single},
        {"two polygons, the first animated", {0, 2}, single},
        {"a polygon with a bitmap", {2}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pickInOrder(c.squares);
        ASSERT_FALSE(f.chkEditPolTrans->isChecked());
        const History before = history();
        const std::size_t shown = platform_.prompts.shown().size();
        // The box.
        if (!c.message.empty()) platform_.prompts.answer(platform::MsgResult::OK);
        f.chkEditPolTrans->click();
        EXPECT_EQ(f.chkEditPolTrans->isChecked(), c.message.empty());
        EXPECT_EQ(f.cmdPoltextureTransparentClr->isEnabled(), c.message.empty());
        // After the click has been handled the skip flag is clear again.
        EXPECT_FALSE(f.SkipPolTransClick);
        // The button, enabled or not, asks the same.
        if (!c.message.empty()) platform_.prompts.answer(platform::MsgResult::OK);
        // The handler is called directly, since a click on a disabled button would do nothing; it
        // must run the same checks as the box.
        f.cmdPoltextureTransparentClr_Click();
        const auto& prompts = platform_.prompts.shown();
        if (c.message.empty()) {
            EXPECT_EQ(prompts.size(), shown);
            // Only the last case is accepted, so the picker has been asked for exactly once, in
            // mode 0.
            EXPECT_EQ(pickerModes, std::vector<int>{0});
            // Unchecking changes nothing on the polygon.
            f.chkEditPolTrans->click();
            EXPECT_FALSE(f.cmdPoltextureTransparentClr->isEnabled());
        } else {
            // A refused request shows two messages, one for the box and one for the button, each
            // with the same text, title and icon.
            ASSERT_EQ(prompts.size(), shown + 2);
            for (std::size_t i = shown; i < shown + 2; ++i) {
                EXPECT_EQ(prompts[i].text, c.message);
                EXPECT_EQ(prompts[i].title, "TALVORA");
                EXPECT_EQ(prompts[i].icon, platform::MsgIcon::Information);
            }
        }
        EXPECT_EQ(history(), before);
    }
    // Opening the picker changed nothing: the bitmap still has no transparent index.
    EXPECT_EQ(OMBREL_polygon_get_transparent_index(pols_[2]), -1);
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(PolygonPanelTest, TheTransparentColourRecordWritesTheBoxWithoutItsClickHandling) {
    Form1& f = start();
    // The shared bitmap starts with transparent index 3, whose palette colour is (9, 8, 7).
    const int32_t plain = loadBitmap("brick.bmp", 3);
    for (int32_t p : {pols_[0], pols_[1]}) OMBREL_polygon_set_bitmap_fill(p, plain);
    pick({0, 1});
    // What the picker records: the index 3 of both polygons' bitmap becomes 5.
    auto pickIndex = [&](int32_t index) {
        // Builds a record the way the picker does: it keeps the selected polygon and group, the
        // old index, the flag that all polygons using the same bitmap are affected, and the new
        // index, and is pushed after the engine has already been changed.
        auto r = ActionUndoRedo::New(ActChngPolTrnsIndx);
        r->ChngPolTransIndx->SetSel_PolandFatherGrp(SelPols[1], CurrSelEntityHandle);
        r->ChngPolTransIndx->SetPrevTrnsIndx(OMBREL_polygon_get_transparent_index(SelPols[1]));
        r->ChngPolTransIndx->SetAffectAllPolsWithSameMapNameFlag(true);
        // The bitmap is loaded again by its entity name with the new index and set on both
        // polygons, so the engine holds the new index before the record is pushed.
        const int32_t keyed = OMBREL_bitmap_load(GetEntityName(plain).c_str(), index);
        for (int32_t p : {pols_[0], pols_[1]}) OMBREL_polygon_set_bitmap_fill(p, keyed);
        r->ChngPolTransIndx->SetNewTrnsIndx(index);
        UndoRedoStack->Push(std::move(r));
    };
    pickIndex(5);
    // The second record takes the index from 5 to -1, so the stack holds 3 to 5 and then 5 to -1.
    pickIndex(-1);
    const std::size_t shown = platform_.prompts.shown().size();

    f.mnuUndo_Click();  // back to 5
    EXPECT_TRUE(f.chkEditPolTrans->isChecked());
    EXPECT_TRUE(f.cmdPoltextureTransparentClr->isEnabled());
    EXPECT_EQ(Form1::BackColor(f.cmdPoltextureTransparentClr), platform::rgb(200, 100, 50));
    f.mnuUndo_Click();  // back to 3
    EXPECT_TRUE(f.chkEditPolTrans->isChecked());
    EXPECT_EQ(Form1::BackColor(f.cmdPoltextureTransparentClr), platform::rgb(9, 8, 7));
    f.mnuRedo_Click();
    f.mnuRedo_Click();  // to none
    EXPECT_FALSE(f.chkEditPolTrans->isChecked());
    EXPECT_FALSE(f.cmdPoltextureTransparentClr->isEnabled());
    EXPECT_EQ(Form1::BackColor(f.cmdPoltextureTransparentClr), Form1::ButtonFaceColour);
    for (int32_t p : {pols_[0], pols_[1]}) EXPECT_EQ(OMBREL_polygon_get_transparent_index(p), -1);
    f.mnuUndo_Click();  // to 5 again
    EXPECT_TRUE(f.chkEditPolTrans->isChecked());
    for (int32_t p : {pols_[0], pols_[1]}) EXPECT_EQ(OMBREL_polygon_get_transparent_index(p), 5);
    // Two polygons are selected, yet no record showed a message.
    EXPECT_EQ(platform_.prompts.shown().size(), shown);
    EXPECT_FALSE(f.SkipPolTransClick);

    // The user's next click is handled: unchecking, then checking with two polygons.
    f.chkEditPolTrans->click();
    EXPECT_FALSE(f.cmdPoltextureTransparentClr->isEnabled());
    platform_.prompts.answer(platform::MsgResult::OK);
    f.chkEditPolTrans->click();
    // The next click is handled normally: checking with two polygons shows the single-polygon
    // message and the box stays unticked.
    ASSERT_EQ(platform_.prompts.shown().size(), shown + 1);
    EXPECT_EQ(platform_.prompts.shown().back().text, "Please selecet a single polygon only.");
    EXPECT_FALSE(f.chkEditPolTrans->isChecked());
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(PolygonPanelTest, TheNameFieldRenamesTheOnePolygonOnEnterOnly) {
    Form1& f = start();
    OMBREL_polygon_set_name(pols_[1], "door");
    // The polygon gets a node in the group tree, so each rename can also be checked on the node's
    // text.
    f.AddPolNode(pols_[1], walls_);
    const std::string key = KeyedTree::NodeKey("Pol", pols_[1]);
    pick({1});
    EXPECT_EQ(f.txtSelPolName->text(), "door");
    const History before = history();

    struct Case {
        const char* name;
        QString typed;
        int key;  // Qt key ending the edit; 0: the field loses focus
        std::string engineName;
    };
    const Case cases[] = {
        {"Enter applies as typed", "  porte d'entrée ", Qt::Key_Return, "  porte d'entrée "},
        {"Escape puts the engine name back", "gate", Qt::Key_Escape, "  porte d'entrée "},
        {"leaving drops the edit", "hatch", 0, "  porte d'entrée "},
        {"an empty name is applied too", "", Qt::Key_Return, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.txtSelPolName->setText(c.typed);
        EXPECT_TRUE(f.PolNameEditMarked());
        if (c.key) {
            // A key ending the edit is sent as a real key press to the field.
            QTest::keyClick(f.txtSelPolName, static_cast<Qt::Key>(c.key));
        } else {
            // Leaving the field drops the typed text instead of applying it.
            f.txtSelPolName_LostFocus();
        }
        EXPECT_EQ(GetEntityName(pols_[1]), c.engineName);
        EXPECT_EQ(f.trwGroupView->Item(key)->text(0).toStdString(), c.engineName);
        // Only the cases ending with a key are checked for a cleared mark; the lost-focus case is
        // not checked.
        if (c.key) {
            EXPECT_FALSE(f.PolNameEditMarked());
        }
        // After Escape or leaving, the field shows the engine name again and not the typed text.
        if (c.key != Qt::Key_Return) {
            EXPECT_EQ(f.txtSelPolName->text().toStdString(), c.engineName);
        }
    }
    // Renaming pushes no record, so the history is still as it was before the cases.
    EXPECT_EQ(history(), before);

    // With two polygons the field does nothing.
    pick({0, 1});
    f.txtSelPolName->setText("both");
    // With two polygons selected, typing does not mark the field.
    EXPECT_FALSE(f.PolNameEditMarked());
    // 13 is the carriage return, the Enter key, sent straight to the handler; with two polygons it
    // renames neither one.
    f.txtSelPolName_KeyPress(13);
    EXPECT_EQ(GetEntityName(pols_[0]), "");
    EXPECT_EQ(GetEntityName(pols_[1]), "");
}

TEST_F(PolygonPanelTest, FlipAndDeleteAreUndoneAndRedone) {
    Form1& f = start();
    pick({0, 1});
    const auto first = positionsOf(pols_[0]);
    const auto reversed = std::vector<std::array<double, 3>>(first.rbegin(), first.rend());
    f.cmdFlipPol->click();
    EXPECT_EQ(UndoRedoStack->Retrive()->ActionType, ActPolsFlip);
    EXPECT_EQ(positionsOf(pols_[0]), reversed);
    // A second flip reverses the corners again and so restores the first order.
    f.cmdFlipPol->click();
    EXPECT_EQ(positionsOf(pols_[0]), first);
    // Undo takes back only the second flip, leaving the reversed order.
    f.mnuUndo_Click();
    EXPECT_EQ(positionsOf(pols_[0]), reversed);
    f.mnuRedo_Click();
    EXPECT_EQ(positionsOf(pols_[0]), first);

    f.cmdDeletePol->click();
    // Deleting polygons 0 and 1 leaves only polygon 2 in "walls".
    EXPECT_EQ(PolygonsOf(walls_), std::vector<int32_t>{pols_[2]});
    EXPECT_EQ(NumSelPols, 0);
    EXPECT_EQ(f.txtSelPolName->text(), "None");
    EXPECT_EQ(f.StatusBarPanel(2), "1");
    // The squares share no corner, so each has four welded points of its own: 4 with one square
    // left, 12 once Undo brings the other two back.
    EXPECT_EQ(NumWeldedPts, 4);
    f.mnuUndo_Click();
    EXPECT_EQ(PolygonsOf(walls_).size(), 3u);
    // Undo restores the deleted polygons and selects them again.
    EXPECT_EQ(SelectedPolygons(), (std::vector<int32_t>{pols_[0], pols_[1]}));
    EXPECT_EQ(NumWeldedPts, 12);
    EXPECT_EQ(f.StatusBarPanel(2), "3");
    f.mnuRedo_Click();
    EXPECT_EQ(PolygonsOf(walls_), std::vector<int32_t>{pols_[2]});
    EXPECT_EQ(LastErrDescription, "");
}

// The name field follows the polygon selection through a deletion, its Undo and
// its Redo; with nothing selected it is a plain, disabled "None".
TEST_F(PolygonPanelTest, TheNameFieldFollowsADeletionItsUndoAndItsRedo) {
    Form1& f = start();
    OMBREL_polygon_set_name(pols_[0], "north");
    struct Case {
        const char* name;
        std::vector<int> squares;
        // A name typed into the field and not applied before Delete; after Undo the field must
        // show the engine name instead.
        QString typed;  // left unapplied before the deletion
        QString shown;  // with the polygons back
        bool enabled;
    };
    const Case cases[] = {
        {"one named polygon", {0}, "half typed", "north", true},
        {"two polygons", {1, 2}, "", "2 Pols selected", false},
    };
    auto expectNone = [&] {
        EXPECT_EQ(f.txtSelPolName->text(), "None");
        EXPECT_FALSE(f.txtSelPolName->isEnabled());
        EXPECT_FALSE(f.PolNameEditMarked());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pickInOrder(c.squares);
        if (!c.typed.isEmpty()) {
            f.txtSelPolName->setText(c.typed);
            ASSERT_TRUE(f.PolNameEditMarked());
        }
        f.cmdDeletePol->click();
        expectNone();
        // Three rounds of Undo and Redo check that the field follows the selection each time and
        // not only on the first pass.
        for (int round = 0; round < 3; ++round) {
            f.mnuUndo_Click();
            ASSERT_EQ(NumSelPols, static_cast<int32_t>(c.squares.size()));
            EXPECT_EQ(f.txtSelPolName->text(), c.shown);
            EXPECT_EQ(f.txtSelPolName->isEnabled(), c.enabled);
            f.mnuRedo_Click();
            ASSERT_EQ(NumSelPols, 0);
            expectNone();
        }
        // The last Undo brings the deleted polygons back for the next case.
        f.mnuUndo_Click();
    }
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(PolygonPanelTest, DetachMakesANamedGroupThatUndoTakesAwayAndRedoBringsBack) {
    Form1& f = start();
    pick({0, 2});
    platform_.prompts.answerInput("Détaché");
    f.cmdDetachPols->click();
    const auto& asked = platform_.prompts.shown().back();
    EXPECT_EQ(asked.text, "New Group Name:");
    EXPECT_EQ(asked.title, "Detach Polygons.");
    // Detach selects the new group, so its handle is read from the current selection.
    const int32_t made = CurrSelEntityHandle;
    ASSERT_NE(made, walls_);
    EXPECT_EQ(GetEntityName(made), "Détaché");
    EXPECT_EQ(PolygonsOf(made), (std::vector<int32_t>{pols_[0], pols_[2]}));
    EXPECT_EQ(PolygonsOf(walls_), std::vector<int32_t>{pols_[1]});
    EXPECT_EQ(OMBREL_group_get_father_group(made), RootGrp);
    std::array<double, 3> pivot{};
    OMBREL_group_get_rotate_reference_point(made, pivot.data());
    // The new group's rotation reference point is the origin.
    EXPECT_EQ(pivot, (std::array<double, 3>{0, 0, 0}));
    const std::string key = KeyedTree::NodeKey("Group", made);
    ASSERT_TRUE(f.trwGroupView->Exists(key));
    // The group's node is a top-level item of the tree, since Qt gives top-level items no parent.
    EXPECT_EQ(f.trwGroupView->Item(key)->parent(), nullptr);
    EXPECT_EQ(f.trwGroupView->Item(key)->text(0), "Détaché");
    EXPECT_EQ(f.txtSelectedGrpName->text(), "Détaché");
    EXPECT_EQ(NumSelPols, 0);
    EXPECT_EQ(UndoRedoStack->Retrive()->ActionType, ActDetachPols);

    for (int round = 0; round < 2; ++round) {
        f.mnuUndo_Click();
        EXPECT_EQ(PolygonsOf(walls_).size(), 3u);
        // Undo does not destroy the group: it loses its father group, is disabled and its tree
        // node is removed, while its handle stays valid for Redo.
        EXPECT_EQ(OMBREL_group_get_father_group(made), 0);
        EXPECT_EQ(OMBREL_group_is_disable(made), 1);
        EXPECT_FALSE(f.trwGroupView->Exists(key));
        EXPECT_EQ(CurrSelEntityHandle, walls_);
        EXPECT_EQ(f.txtSelectedGrpName->text(), "walls");
        f.mnuRedo_Click();
        // Redo brings back the same group handle with the same two polygons and enables it again.
        EXPECT_EQ(CurrSelEntityHandle, made);
        EXPECT_EQ(PolygonsOf(made), (std::vector<int32_t>{pols_[0], pols_[2]}));
        EXPECT_EQ(OMBREL_group_is_disable(made), 0);
        EXPECT_TRUE(f.trwGroupView->Exists(key));
        EXPECT_EQ(f.txtSelectedGrpName->text(), "Détaché");
    }
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(PolygonPanelTest, DetachNeedsOneSelectedGroup) {
    Form1& f = start();
    pick({0});
    // A multiple selection keeps its polygons but detaches nothing, asking nothing.
    CurrSelEntityType = SelMultiple;
    const History before = history();
    f.cmdDetachPols->click();
    EXPECT_EQ(history(), before);
    EXPECT_EQ(PolygonsOf(walls_).size(), 3u);
    // The selection type is set back to a single group after the check.
    CurrSelEntityType = SelGroup;
}

}  // namespace
