// The workspace panel: its pages and which controls each switches on, the
// object, edit and track modes with the frames they show, the group name and
// colour controls, the light colour and the chase buttons.
#include "EditorFixture.h"

#include "core/Globals.h"
#include "core/WindowHooks.h"
#include "ombrel.h"
#include "platform/colour.h"
#include "views/ViewRedraw.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <string>
#include <vector>

namespace {

using platform::rgb;

// Returns whatever the undo stack's Retrive gives; the tests compare these pointers before and
// after an action to tell whether a new record was pushed.
ActionUndoRedo* newest() { return Globals::UndoRedoStack->Retrive(); }

// Collects every entry's text in list order, so a combo's whole list can be checked against an
// expected QStringList in one comparison.
QStringList items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// Adds two helpers to the editor fixture: one opens the small world with its box group selected,
// the other shows a workspace page so that its handler always runs.
class WorkspacePanelTest : public EditorFixture {
protected:
    // The small world's box selected through its node.
    int32_t startWithBox() {
        StartEditor();
        const int32_t box = OpenSmallWorld();
        // The node click goes through the same handler as a user's click, so the selection globals
        // and the group controls are set as the panel expects.
        form().trwGroupView_NodeClick(form().trwGroupView->Item(KeyedTree::NodeKey("Group", box)));
        return box;
    }

    void showPage(int page) {
        // QTabWidget emits no change when the index is already current, so for that page the click
        // handler is called directly; without it, a case on the page already shown would never
        // recompute which controls are on.
        if (form().tabWorkspace->currentIndex() == page)
            form().tabWorkspace_Click(page);
        else
            form().tabWorkspace->setCurrentIndex(page);
    }
};

TEST_F(WorkspacePanelTest, TheSixPagesCarryTheirCaptionsWhole) {
    Form1& f = StartEditor();
    f.show();
    const QStringList captions = {"Groups", "Edit Group", "Background/Camera/Track", "Texture", "Model Gallery",
                                  "Light"};
    // Checked first so that the loop below never indexes past the real tab count.
    ASSERT_EQ(f.tabWorkspace->count(), captions.size());
    const QTabBar* bar = f.tabWorkspace->tabBar();
    EXPECT_EQ(bar->elideMode(), Qt::ElideNone);
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(f.tabWorkspace->tabText(i), captions[i]);
        // A tab narrower than its caption's text advance would cut the caption even without
        // eliding; the index is printed to name the failing tab.
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(captions[i])) << i;
    }
}

TEST_F(WorkspacePanelTest, APageSwitchesOnOnlyItsOwnControlsAndOffersEditingOnlyForAGroup) {
    const int32_t box = startWithBox();
    Form1& f = form();
    const int32_t camera = OMBREL_camera_create("Camera01");
    f.trwCamTrackBK_Populate();  // its marker, for the redraws
    // Pages 3 and 4 have no entry, so while either is shown every control listed here must be off.
    const std::map<int, std::vector<QWidget*>> pageControls = {
        {0, {f.trwGroupView}},
        {1, {f.frmObj, f.frmEditGeom, f.frmEditTexture, f.frmNewObj}},
        {2, {f.trwCamTrackBK, f.frmCam, f.frmBackground, f.frmTrack}},
        {5, {f.trwLight, f.frmLight}},
    };
    struct Case {
        int page;
        int32_t kind, handle;
        QStringList objItems;  // page 1
    };
    // The mode list offers the two editing entries only when the selection kind is SelGroup; with
    // a camera or nothing selected, only "New Object" remains.
    const Case cases[] = {
        {0, SelGroup, box, {}},
        {1, SelGroup, box, {"New Object", "Edit Geometry", "Edit Texture"}},
        {1, SelCamera, camera, {"New Object"}},
        {1, SelNone, 0, {"New Object"}},
        {2, SelCamera, camera, {}},
        {3, SelNone, 0, {}},
        {4, SelGroup, box, {}},
        {5, SelNone, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + ", kind " + std::to_string(c.kind));
        // The selection is set through the globals rather than a click, so the page switch alone
        // has to read it to pick the mode list.
        Globals::CurrSelEntityType = c.kind;
        Globals::CurrSelEntityHandle = c.handle;
        showPage(c.page);
        // Each listed control must be enabled exactly when its page is the one shown, e.g. on page
        // 2 the camera frame is on and the group tree is off.
        for (const auto& [page, controls] : pageControls)
            for (QWidget* control : controls)
                EXPECT_EQ(control->isEnabled(), page == c.page) << control->objectName().toStdString();
        // Showing page 1 also resets the mode combo to "New Object" and shows that frame, whatever
        // the selection.
        if (c.page == 1) {
            EXPECT_EQ(items(f.cmbObj), c.objItems);
            EXPECT_EQ(f.cmbObj->currentText(), "New Object");
            EXPECT_FALSE(f.frmNewObj->isHidden());
        }
    }
}

// Returning to the groups page must select the chosen group's node again and expand its parent,
// even after another page cleared the selection and collapsed the parent.
TEST_F(WorkspacePanelTest, TheGroupsPageShowsTheSelectedGroupsNode) {
    StartEditor();
    const int32_t box = OpenSmallWorld();
    Form1& f = form();
    const int32_t inner = OMBREL_group_create("inner");
    // The inner group is made a child of the box, and the tree is rebuilt so that a node exists
    // for it.
    OMBREL_group_set_father_group(inner, box);
    f.trwGroupView_Populate();
    f.trwGroupView_NodeClick(f.trwGroupView->Item(KeyedTree::NodeKey("Group", inner)));
    f.tabWorkspace->setCurrentIndex(2);
    // On another page the parent is collapsed and the selection cleared, so that the return to
    // page 0 alone must restore both.
    f.trwGroupView->Item(KeyedTree::NodeKey("Group", box))->setExpanded(false);
    f.trwGroupView->SetSelectedItem(nullptr);
    f.tabWorkspace->setCurrentIndex(0);
    EXPECT_EQ(f.trwGroupView->SelectedItem(), f.trwGroupView->Item(KeyedTree::NodeKey("Group", inner)));
    EXPECT_TRUE(f.trwGroupView->Item(KeyedTree::NodeKey("Group", box))->isExpanded());
}

TEST_F(WorkspacePanelTest, EachModeComboShowsOneFrameAndEditingRebuildsTheWeldedPoints) {
    startWithBox();
    Form1& f = form();
    f.tabWorkspace->setCurrentIndex(1);
    // shown may be null, as for the "Track" entry, which has no frame of its own; welded says
    // whether any welded points exist after the switch.
    struct Case {
        QComboBox* combo;
        const char* text;
        QWidget* shown;
        std::vector<QWidget*> hidden;
        bool welded;
    };
    // The cases run in order and build on each other: the geometry combo is switched only after
    // "Edit Geometry" has shown its frame.
    const Case cases[] = {
        {f.cmbObj, "Edit Geometry", f.frmEditGeom, {f.frmNewObj, f.frmEditTexture}, false},
        {f.cmbObjEditGeom, "Polygon", f.frmEditGeomPolygon, {f.frmEditGeomPoint, f.frmEditTexture}, true},
        {f.cmbObjEditGeom, "Point", f.frmEditGeomPoint, {f.frmEditGeomPolygon}, false},
        {f.cmbObj, "Edit Texture", f.frmEditTexture, {f.frmNewObj, f.frmEditGeom}, true},
        {f.cmbObj, "New Object", f.frmNewObj, {f.frmEditGeom, f.frmEditTexture}, false},
        {f.cmbTrackPoint, "Point", f.frmTrackPoint, {}, false},
        {f.cmbTrackPoint, "Track", nullptr, {f.frmTrackPoint}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared before each switch, so a non-zero count afterwards can only come from this
        // case's change.
        Globals::NumWeldedPts = 0;
        c.combo->setCurrentText(c.text);
        // A non-editable combo keeps its old entry when the text is not in its list, so this
        // guards against a case passing on a stale mode.
        ASSERT_EQ(c.combo->currentText(), c.text);
        if (c.shown) {
            EXPECT_FALSE(c.shown->isHidden());
        }
        for (QWidget* w : c.hidden) EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        // Only "Polygon" and "Edit Texture" rebuild the welded points; every other mode leaves the
        // count at zero.
        EXPECT_EQ(Globals::NumWeldedPts > 0, c.welded);
    }
}

// A style that flashes the chosen entry keeps the list up for a moment after
// the choice; the plain one closes it at once.
class FlashingStyle : public QProxyStyle {
public:
    // Answers 1 for the flash hint, so a combo's list flashes the chosen entry before closing;
    // every other hint is left to the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_Menu_FlashTriggeredItem) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST_F(WorkspacePanelTest, AModeChosenInItsListSwitchesOnceTheListHasClosedUnderTheWaitState) {
    startWithBox();
    Form1& f = form();
    f.show();
    // Records what the wrapped hourglass hook saw at its start (restore false) and its end
    // (restore true); the start defaults fail the checks if no start is ever seen.
    struct Seen {
        QComboBox* combo = nullptr;
        int starts = 0, ends = 0;
        bool listUpAtStart = true, weldedAtStart = true, weldedAtEnd = false;
        QString status;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        uint64_t redrawsAtStart = 0, redrawsAtEnd = 0;
    } seen;
    auto& hook = core::windowHooks().setMousePtrToHourGlass;
    // The original is kept and put back by the scope guard on every exit, including an ASSERT that
    // stops a case early.
    const auto original = hook;
    const auto putBack = qScopeGuard([&] { hook = original; });
    hook = [&](bool restore) {
        // The original runs first, so the status text and cursor read below are the ones the wait
        // really put up.
        original(restore);
        if (restore) {
            ++seen.ends;
            seen.weldedAtEnd = Globals::NumWeldedPts > 0;
            seen.redrawsAtEnd = views::FullRedraws();
            return;
        }
        ++seen.starts;
        // combo is null until a case sets it, so a wait started by the page switch reads as no
        // list showing.
        seen.listUpAtStart = seen.combo && seen.combo->view()->isVisible();
        seen.weldedAtStart = Globals::NumWeldedPts > 0;
        seen.status = f.StatusBarPanel(3);
        seen.cursor = f.cursor().shape();
        seen.redrawsAtStart = views::FullRedraws();
    };
    struct Case {
        int page;
        QComboBox* combo;
        const char* text;
        QWidget* shown;
        bool welded;
    };
    const Case cases[] = {
        {1, f.cmbObj, "Edit Geometry", f.frmEditGeom, false},
        {1, f.cmbObjEditGeom, "Polygon", f.frmEditGeomPolygon, true},
        {1, f.cmbObjEditGeom, "Point", f.frmEditGeomPoint, false},
        {1, f.cmbObj, "Edit Texture", f.frmEditTexture, true},
        {1, f.cmbObj, "New Object", f.frmNewObj, false},
        {2, f.cmbTrackPoint, "Point", f.frmTrackPoint, false},
        {2, f.cmbTrackPoint, "Track", nullptr, false},
    };
    // The window owns it: a combo may still use it when a case stops early.
    auto* flashing = new FlashingStyle;
    flashing->setParent(&f);
    // Each case runs twice, first with the plain style, then with the flashing one, whose list
    // closes only after a delay.
    for (const bool flash : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (flash ? ", flashing style" : ", plain style"));
            seen = Seen{};  // a page switch waits too; only the choice's wait is looked at
            if (f.tabWorkspace->currentIndex() != c.page) f.tabWorkspace->setCurrentIndex(c.page);
            // The track frame shows as when a track is selected.
            if (c.combo == f.cmbTrackPoint) f.frmTrack->setVisible(true);
            c.combo->setStyle(flash ? static_cast<QStyle*>(flashing) : nullptr);
            Globals::NumWeldedPts = 0;
            // Reset again once the page switch is over, so starts and ends count only the choice's
            // wait.
            seen = Seen{};
            seen.combo = c.combo;
            // Chosen as a user chooses: the list opened, the entry picked with Enter.
            c.combo->showPopup();
            // The list must be open, or the Enter below would not reach the view that picks the
            // entry.
            ASSERT_TRUE(c.combo->view()->isVisible());
            // findText gives the entry's row; Enter then picks whichever row is current in the
            // view.
            c.combo->view()->setCurrentIndex(c.combo->model()->index(c.combo->findText(c.text), 0));
            QTest::keyClick(c.combo->view(), Qt::Key_Return);
            // The flashing style closes the list some 80 ms later.
            EXPECT_TRUE(QTest::qWaitFor([&] { return seen.ends > 0; }, 5000)) << "the switch never ended";
            ASSERT_EQ(c.combo->currentText(), c.text);
            EXPECT_EQ(seen.starts, 1);
            EXPECT_EQ(seen.ends, 1);
            // The wait must start only after the list has closed, which under the flashing style
            // is later than the key press.
            EXPECT_FALSE(seen.listUpAtStart) << "the wait started over the open list";
            EXPECT_FALSE(seen.weldedAtStart) << "the work started before the wait";
            EXPECT_EQ(seen.status, "Please wait!");
            EXPECT_EQ(seen.cursor, Qt::WaitCursor);
            // Over once the switch is done: its frame, its points and its redraw.
            EXPECT_EQ(seen.weldedAtEnd, c.welded);
            // Exactly one full redraw happens between the start and the end of the wait.
            EXPECT_EQ(seen.redrawsAtEnd - seen.redrawsAtStart, 1u);
            if (c.shown) {
                EXPECT_FALSE(c.shown->isHidden());
            }
            EXPECT_EQ(f.StatusBarPanel(3), "");
            EXPECT_EQ(f.cursor().shape(), Qt::ArrowCursor);
            // Put back to the plain style, so the next case starts as the loop expects.
            c.combo->setStyle(nullptr);
        }
    }
}

// ---- colours

class ColourTest : public WorkspacePanelTest {
protected:
    // What a polygon is filled with; the colour is kept only for a plain fill, so two fills
    // compare by what is in force.
    struct Fill {
        int32_t animation, bitmap, colour;
        bool operator==(const Fill&) const = default;
    };
    static Fill fillOf(int32_t p) {
        Fill f{OMBREL_polygon_get_animation(p), OMBREL_polygon_get_bitmap_handle(p), 0};
        int32_t r = 0, g = 0, b = 0;
        OMBREL_polygon_get_color(p, &r, &g, &b);
        // For example, a polygon with a bitmap compares equal whatever colour values it still
        // holds, because colour stays 0.
        if (f.animation == 0 && f.bitmap == 0) f.colour = rgb(r, g, b);
        return f;
    }

    // The box's polygons: one animated, one with a bitmap, one plain.
    void start() {
        box = startWithBox();
        const std::string picture = tempPath("brick.bmp");
        // A 2x2 red image saved to a temporary file gives the engine a bitmap it can load.
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
        const int32_t bitmap = OMBREL_bitmap_load(picture.c_str(), -1);
        const int32_t animation = OMBREL_animation_create("flames");
        ASSERT_TRUE(bitmap && animation);
        for (int32_t p = OMBREL_group_get_first_polygon(box); p; p = OMBREL_group_get_next_polygon(box, p))
            pols.push_back(p);
        // The small world's box starts with exactly two polygons; a third is built below.
        ASSERT_EQ(pols.size(), 2u);
        const int32_t third = OMBREL_polygon_create();
        // The third polygon copies the first one's points, raised by 50 on z, with the same
        // trailing values for each point.
        for (int32_t q = OMBREL_polygon_get_first_point(pols[0]); q; q = OMBREL_point_get_next_point(q)) {
            double at[3] = {0, 0, 0};
            OMBREL_point_get_xyz(q, at);
            const double record[6] = {at[0], at[1], at[2] + 50, 0, 0, 100};
            OMBREL_polygon_add_point(third, record);
        }
        OMBREL_polygon_set_group(third, box);
        // The new polygon is put in the box and added to the engine, so that the group walk and
        // the editor both see it.
        OMBREL_engine_add_polygon(third);
        pols.push_back(third);
        OMBREL_polygon_set_animation(pols[0], animation);
        OMBREL_polygon_set_bitmap_fill(pols[1], bitmap);
        OMBREL_polygon_set_color_fill(pols[2], 1, 2, 3);
        // Snapshot of each polygon's fill before any colouring, used by expected and after every
        // Undo.
        for (int32_t p : pols) before.push_back(fillOf(p));
        form().tabWorkspace->setCurrentIndex(1);
        // Edit Geometry mode shows the frame that holds the group colour button.
        form().cmbObj->setCurrentText("Edit Geometry");
    }

    // A coloured polygon must show a plain fill in the new colour; any other keeps its snapshot,
    // e.g. pols[0] keeps its animation when it was not coloured.
    Fill expected(bool coloured, int32_t colour, std::size_t i) const { return coloured ? Fill{0, 0, colour} : before[i]; }

    int32_t box = 0;
    std::vector<int32_t> pols;
    std::vector<Fill> before;
};

TEST_F(ColourTest, TheGroupOrItsSelectedPolygonsTakeTheColourAndUndoGivesEachItsFillBack) {
    start();
    Form1& f = form();
    struct Case {
        const char* name;
        const char* editMode;
        std::vector<int> selected;  // indices into pols
        std::vector<bool> coloured;
    };
    // The group is coloured whole unless polygon mode has a selection; only then do just the
    // selected polygons take the colour.
    const Case cases[] = {
        {"the whole group", "Point", {}, {true, true, true}},
        {"polygon mode without a selected polygon", "Polygon", {}, {true, true, true}},
        {"polygon mode", "Polygon", {1, 2}, {false, true, true}},
        {"selected polygons outside polygon mode", "Point", {1}, {true, true, true}},
    };
    // Moved on every case, so each one's colour differs from the last and a leftover value cannot
    // pass.
    int32_t colour = rgb(10, 20, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.cmbObjEditGeom->setCurrentText(c.editMode);
        Globals::NumSelPols = 0;
        // SelPols is filled from index 1, the count being bumped before each store, so NumSelPols
        // ends equal to the number selected.
        for (int i : c.selected) Globals::SelPols[++Globals::NumSelPols] = pols[static_cast<std::size_t>(i)];
        colour += rgb(1, 1, 1);
        platform_.prompts.answerColour(colour);
        f.cmdGrpClr->click();
        for (std::size_t i = 0; i < pols.size(); ++i) EXPECT_EQ(fillOf(pols[i]), expected(c.coloured[i], colour, i)) << i;
        EXPECT_EQ(Form1::BackColor(f.cmdGrpClr), colour);
        // The change is recorded on the undo stack as ActApplyTextureToGrp.
        ASSERT_EQ(newest()->ActionType, ActApplyTextureToGrp);
        // The button shows the colour in force of the polygon it colours: the
        // first selected in polygon mode, else the group's first.
        const bool polygonMode = c.editMode == std::string("Polygon") && !c.selected.empty();
        const int32_t shown = pols[polygonMode ? static_cast<std::size_t>(c.selected[0]) : 0];
        int32_t r = 0, g = 0, b = 0;
        f.mnuUndo->trigger();
        for (std::size_t i = 0; i < pols.size(); ++i) EXPECT_EQ(fillOf(pols[i]), before[i]) << i;
        OMBREL_polygon_get_color(shown, &r, &g, &b);
        // The restored colour must differ from the applied one, or the button check after Undo
        // would prove nothing.
        ASSERT_NE(rgb(r, g, b), colour);
        EXPECT_EQ(Form1::BackColor(f.cmdGrpClr), rgb(r, g, b)) << "after Undo";
        f.mnuRedo->trigger();
        for (std::size_t i = 0; i < pols.size(); ++i) EXPECT_EQ(fillOf(pols[i]), expected(c.coloured[i], colour, i)) << i;
        EXPECT_EQ(Form1::BackColor(f.cmdGrpClr), colour) << "after Redo";
        // The last Undo returns every polygon to its snapshot before the next case starts.
        f.mnuUndo->trigger();
    }
    EXPECT_EQ(LastErrDescription, "");
}

TEST_F(ColourTest, ACancelledDialogChangesAndRecordsNothingAndTheDialogOpensOnTheShownColour) {
    start();
    Form1& f = form();
    // Answers are used in order: the first click gets a colour, the second a cancel, and the
    // third, with no group selected, another colour that must not be applied.
    platform_.prompts.answerColour(rgb(7, 8, 9)).answerColour(std::nullopt).answerColour(rgb(4, 5, 6));
    f.cmdGrpClr->click();
    ActionUndoRedo* coloured = newest();
    f.cmdGrpClr->click();
    // After the cancel the newest record is still the one the first click made.
    EXPECT_EQ(newest(), coloured);
    EXPECT_EQ(fillOf(pols[2]).colour, rgb(7, 8, 9));
    // With no group selected the dialog shows, and nothing more happens.
    Globals::CurrSelEntityType = SelNone;
    f.cmdGrpClr->click();
    EXPECT_EQ(newest(), coloured);
    EXPECT_EQ(fillOf(pols[2]).colour, rgb(7, 8, 9));
    const auto& shown = platform_.prompts.shown();
    ASSERT_GE(shown.size(), 3u);
    // The last two dialogs opened on the colour the button showed, the one applied by the first
    // click.
    EXPECT_EQ(shown[shown.size() - 2].initialColour, rgb(7, 8, 9));
    EXPECT_EQ(shown.back().initialColour, rgb(7, 8, 9));
}

TEST_F(ColourTest, SelectingAGroupShowsItsFirstPolygonsColourUnlessItHasNone) {
    start();
    Form1& f = form();
    // The first polygon gets a plain colour, so that the button has a known value to show.
    OMBREL_polygon_set_color_fill(pols[0], 50, 60, 70);
    const int32_t empty = OMBREL_group_create("empty");
    OMBREL_group_set_father_group(empty, Globals::RootGrp);
    // The node is added to the tree, so that the empty group can be clicked like any other.
    f.AddGroupNode(empty, Globals::RootGrp);
    f.trwGroupView_NodeClick(f.trwGroupView->Item(KeyedTree::NodeKey("Group", empty)));
    f.trwGroupView_NodeClick(f.trwGroupView->Item(KeyedTree::NodeKey("Group", box)));
    EXPECT_EQ(Form1::BackColor(f.cmdGrpClr), rgb(50, 60, 70));
    EXPECT_EQ(f.txtSelectedGrpName->text(), "box");
    f.trwGroupView_NodeClick(f.trwGroupView->Item(KeyedTree::NodeKey("Group", empty)));
    // A group without polygons leaves the button showing the colour it had.
    EXPECT_EQ(Form1::BackColor(f.cmdGrpClr), rgb(50, 60, 70));
    EXPECT_EQ(f.txtSelectedGrpName->text(), "empty");
}

TEST_F(WorkspacePanelTest, TheLightColourChangesTheSelectedLightWithoutARecord) {
    startWithBox();
    Form1& f = form();
    const double at[3] = {0, 0, 0};
    const int32_t light = OMBREL_light_create("Light01", at);
    f.trwLight_Populate();  // its marker, for the redraws
    // The newest record before any change; the light colour must leave it in place.
    ActionUndoRedo* before = newest();
    platform_.prompts.answerColour(rgb(200, 100, 50)).answerColour(rgb(1, 2, 3));
    f.cmdLightColor_Click();  // a group is selected: only the button changes
    uint8_t colour[3] = {0, 0, 0};
    OMBREL_light_get_color(light, colour);
    // The light's colour after the first click, taken to show that the second answer differs from
    // it.
    const std::array<uint8_t, 3> untouched = {colour[0], colour[1], colour[2]};
    EXPECT_EQ(Form1::BackColor(f.cmdLightColor), rgb(200, 100, 50));
    Globals::CurrSelEntityType = SelLight;
    Globals::CurrSelEntityHandle = light;
    // With the light selected, the second answer is applied to the light itself.
    f.cmdLightColor_Click();
    OMBREL_light_get_color(light, colour);
    EXPECT_EQ((std::array<uint8_t, 3>{colour[0], colour[1], colour[2]}), (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_NE(untouched, (std::array<uint8_t, 3>{1, 2, 3}));
    // No undo record is made for a light's colour.
    EXPECT_EQ(newest(), before);
}

TEST_F(WorkspacePanelTest, ThePointFrameDeletesAndTellsTheSelectionToIgnoreBackfacedPoints) {
    const int32_t box = startWithBox();
    Form1& f = form();
    // The hook reads the checkbox, so it follows each change of the check state.
    EXPECT_FALSE(core::windowHooks().ignoreBackFacedForPtSel());
    f.chkIgnoreBackFacedForPtSel->setChecked(true);
    EXPECT_TRUE(core::windowHooks().ignoreBackFacedForPtSel());
    const int32_t polygon = OMBREL_group_get_first_polygon(box);
    // The point selection is 1-based: count 1 with its entry at index 1, and the same for the
    // polygons holding the points.
    Globals::NumSelPts = 1;
    Globals::SelPts[1] = OMBREL_polygon_get_first_point(polygon);
    Globals::NumSelPtsPols = 1;
    Globals::SelPtsPols[1] = polygon;
    f.cmdEditPtDelete->click();
    // The delete is recorded as ActDeleteGrpPols, and the polygon holding the point is no longer
    // the group's first.
    EXPECT_EQ(newest()->ActionType, ActDeleteGrpPols);
    EXPECT_NE(OMBREL_group_get_first_polygon(box), polygon);
}

TEST_F(WorkspacePanelTest, BothChaseButtonsOpenTheChaseDialog) {
    startWithBox();
    Form1& f = form();
    int shown = 0;
    // The dialog is swapped for a counter, so each button press is counted and no window opens.
    f.ShowCamChaseParams = [&shown] { ++shown; };
    f.cmdCamEditChase->click();
    f.cmdEditGeomChase->click();
    EXPECT_EQ(shown, 2);
    // The group's controls live in the geometry frame, the others in their pages' frames.
    for (QWidget* w : std::initializer_list<QWidget*>{f.txtSelectedGrpName, f.cmdGrpClr, f.chkGrpDyn, f.cmdTriangulate,
                                                      f.cmdReducePols, f.cmdEditGeomChase})
        EXPECT_TRUE(f.frmEditGeom->isAncestorOf(w)) << w->objectName().toStdString();
    // The camera's chase button sits in the camera frame, apart from the geometry one.
    EXPECT_TRUE(f.frmCam->isAncestorOf(f.cmdCamEditChase));
    EXPECT_TRUE(f.frmLight->isAncestorOf(f.cmdLightColor));
    EXPECT_TRUE(f.frmTrack->isAncestorOf(f.cmbTrackPoint));
    EXPECT_TRUE(f.frmTrack->isAncestorOf(f.frmTrackPoint));
}

}  // namespace
