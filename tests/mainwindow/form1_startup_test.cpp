// The load step: what the editor holds after it, and the order of its visible steps.
#include "EditorFixture.h"

#include "core/Camera.h"
#include "core/Globals.h"
#include "ombrel_loader.h"
#include "platform/key_state.h"
#include "platform/settings.h"
#include "views/PicWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QGroupBox>
#include <QMenu>
#include <QTabWidget>

#include <set>

namespace {

// Collects every item's text in index order, so one comparison checks both the contents and the
// order of a combo; an empty combo gives an empty list.
QStringList items(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
}

}  // namespace

using StartUpTest = EditorFixture;

// StartEditor with no command line, so every check here is of the state the load step leaves when
// no world is open.
TEST_F(StartUpTest, LeavesTheDefaultsWithNoWorldOpen) {
    Form1& f = StartEditor();
    using namespace Globals;
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.WorldLoaded);
    EXPECT_EQ(f.windowTitle(), "TALVORA");
    EXPECT_FALSE(f.tabWorkspace->isEnabled());
    EXPECT_EQ(f.tabWorkspace->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(NavSpeedFactor, 1.0);
    EXPECT_EQ(BoxSegments, (std::array<int32_t, 3>{1, 1, 1}));
    EXPECT_TRUE(ShowBndBox);
    EXPECT_FALSE(f.ShowWireframe);
    EXPECT_EQ(CurrToolMode, ToolSelect);
    EXPECT_EQ(BndBoxDrawWidth, 1);
    EXPECT_EQ(GizmoDrawWidth, 2);
    // Seven distinct handles make a set of seven, so the size check shows no two pens share a
    // handle, and the zero check shows none was left at zero.
    const std::set<platform::GdiObject> pens = {PenWhite, PenRed, PenBlue, PenRedThick, PenGreenThick, PenBlueThick,
                                                PenYellowThick};
    EXPECT_EQ(pens.size(), 7u);
    EXPECT_FALSE(pens.count(0));
    for (const auto& camera : ViewCams) EXPECT_TRUE(camera);
    EXPECT_TRUE(CurrMultiSel && PrevMultiSel && SceneCameras && SceneLights && SelGrpBndBox && OverlayLine &&
                OverlayWireframe);
    for (PicWindow* view : f.picWindow) {
        EXPECT_EQ(view->MousePointer(), 99);
        EXPECT_EQ(view->MouseIcon(), "Select");
    }
    EXPECT_EQ(items(f.cmbTrackPoint), QStringList({"Track", "Point"}));
    EXPECT_EQ(f.cmbTrackPoint->currentText(), "Track");
    EXPECT_EQ(items(f.cmbNewObjType), QStringList({"PLANE", "BOX", "SPHERE", "CONE", "CYLINDER", "TORUS"}));
    EXPECT_EQ(f.cmbNewObjType->currentText(), "BOX");
    EXPECT_EQ(f.cmbPolFilter->count(), 9);
    EXPECT_EQ(f.cmbPolFilter->currentText(), "Disable Blending");
    EXPECT_EQ(f.cmbObj->currentText(), "New Object");
    // The combo change handlers ran: the start page shows the create panel.
    EXPECT_FALSE(f.frmNewObj->isHidden());
    EXPECT_TRUE(f.frmEditGeom->isHidden());
    EXPECT_FALSE(f.frmEditGeomPoint->isHidden());
    EXPECT_TRUE(f.frmEditGeomPolygon->isHidden());
    for (QMenu* popup : {f.mnuModelGallery, f.mnuTexture, f.mnuWinView, f.mnuGroupMenu, f.mnuLightMenu,
                         f.mnuCamTrkBkMenu})
        EXPECT_FALSE(popup->isVisible());
}

// The path has spaces of its own and is quoted inside extra spaces; CurrWorldFile must equal the
// bare path, so the quotes and the outer spaces are stripped while the inner spaces are kept.
TEST_F(StartUpTest, SplashComesBeforeTheCommandLineWorldAndTipsAfterTheWindowIsShown) {
    const std::string file = SaveSmallWorldFile("a world with spaces.wld");
    Form1& f = BuildEditor("  \"" + file + "\"  ");
    std::vector<std::string> order;
    // Each hook records its turn and checks the window as it stands when called: the splash runs
    // before the window shows or any world loads, and the tips run after both.
    f.ShowSplash = [&] {
        order.push_back("splash");
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.WorldLoaded);
    };
    f.ShowTips = [&] {
        order.push_back("tips");
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(f.WorldLoaded);
    };
    // Form_Load reports success with true; the test with no engine entry points expects false.
    ASSERT_TRUE(f.Form_Load());
    EXPECT_EQ(order, (std::vector<std::string>{"splash", "tips"}));
    EXPECT_EQ(Globals::CurrWorldFile, file);
    EXPECT_EQ(f.windowTitle().toStdString(), "TALVORA [" + file + "]");
    EXPECT_TRUE(f.tabWorkspace->isEnabled());
}

TEST_F(StartUpTest, TheKeysGoWhereTheFocusFrameSays) {
    const std::string world = SaveSmallWorldFile("start.wld");
    Form1& f = BuildEditor(world);
    // Until a view holds the focus the frame wears the lost-focus colour.
    EXPECT_TRUE(f.shpFocus->styleSheet().contains("rgb(0, 0, 225)"));
    ASSERT_TRUE(f.Form_Load());
    QApplication::processEvents();
    ASSERT_TRUE(f.WorldLoaded);
    // The focus check comes after processEvents, because the view takes the focus only once queued
    // events have run.
    EXPECT_EQ(QApplication::focusWidget(), f.picWindow[0]);
    EXPECT_TRUE(f.PicBoxHasFocus);
    EXPECT_TRUE(f.shpFocus->styleSheet().contains("rgb(255, 255, 0)"));
    // A plain key now reaches the shortcuts.
    QKeyEvent w(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier);
    // W is recorded as held in the platform key state before the press event is sent, so the state
    // and the event agree that the key is down.
    platform::noteKeyDown('W');
    QApplication::sendEvent(QApplication::focusWidget(), &w);
    EXPECT_TRUE(f.ViewMaximized);
}

TEST_F(StartUpTest, TipsFollowTheirSetting) {
    struct Case {
        const char* stored;  // nullptr = never stored
        bool shown;
    };
    // Only a stored "0" hides the tips; a missing setting, "1" and any other value such as "7" all
    // show them.
    const Case cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"7", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        // The Options section is deleted first so a value stored by one case cannot reach the
        // next.
        platform::deleteSetting("Options");
        if (c.stored) platform::saveSetting("Options", "Show Tips at Startup", c.stored);
        Form1& f = BuildEditor();
        bool shown = false;
        f.ShowTips = [&] { shown = true; };
        ASSERT_TRUE(f.Form_Load());
        EXPECT_EQ(shown, c.shown);
        // AppTerminating is raised only around close, which ends this case's editor before the
        // next BuildEditor and leaves the flag false afterwards.
        Globals::AppTerminating = true;
        f.close();
        Globals::AppTerminating = false;
    }
}

// A command line of spaces alone counts as empty: no world is opened and no prompt appears.
TEST_F(StartUpTest, ACommandLineOfSpacesOpensNothing) {
    Form1& f = StartEditor("    ");
    EXPECT_FALSE(f.WorldLoaded);
    EXPECT_TRUE(platform_.prompts.shown().empty());
}

TEST_F(StartUpTest, ACommandLineWorldThatFailsToLoadLeavesNoWorld) {
    std::string status = "not shown";
    // status starts as "not shown" and changes only when the callback runs, so finding it empty
    // also proves the prompt's callback ran.
    platform_.prompts.answer(platform::MsgResult::OK, [&] { status = form().StatusBarPanel(3).toStdString(); });
    Form1& f = StartEditor(tempPath("missing.wld"));
    EXPECT_EQ(status, "");  // the wait is over under the message
    ASSERT_EQ(platform_.prompts.shown().size(), 1u);
    const std::string said = platform_.prompts.shown()[0].text;
    // The first line of the message is its heading; the path is searched for only after the first
    // newline, so it has to appear in the body.
    EXPECT_EQ(said.substr(0, said.find('\n')), "Error Loading World");
    EXPECT_NE(said.find(tempPath("missing.wld"), said.find('\n')), std::string::npos) << said;
    EXPECT_FALSE(f.WorldLoaded);
    EXPECT_TRUE(f.isVisible());
    // Save stays disabled because a failed load leaves no world to save.
    EXPECT_FALSE(f.mnuSave->isEnabled());
}

TEST_F(StartUpTest, AnEngineWithoutItsEntryPointsEndsTheProgramBeforeAnyWindow) {
    // Unloading the engine before the editor is built leaves Form_Load without the entry points it
    // checks, so it shows one critical prompt, sets QuitFlag and returns false before the splash
    // or the window appears.
    ombrel_loader::unload();
    platform_.prompts.answer(platform::MsgResult::OK);
    Form1& f = BuildEditor();
    bool splash = false;
    f.ShowSplash = [&] { splash = true; };
    EXPECT_FALSE(f.Form_Load());
    ASSERT_EQ(platform_.prompts.shown().size(), 1u);
    EXPECT_EQ(platform_.prompts.shown()[0].text, "Incorrect ombrel3.dll version encountered. Terminating...");
    EXPECT_EQ(platform_.prompts.shown()[0].icon, platform::MsgIcon::Critical);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(splash);
    EXPECT_TRUE(f.QuitFlag);
}
