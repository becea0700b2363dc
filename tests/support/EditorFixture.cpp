/*
 * Sets up and drives the editor under test. One QApplication serves the whole test program. For
 * each test, the fixture resets the editor's globals, links the engine library into a fresh
 * program folder inside a temporary directory, and loads it from there. Free helpers build groups
 * and polygons straight through the engine calls. Tests then build or start the main window, open
 * an empty or small world, and feed it clicks and drags through the handlers its views call, while
 * the platform doubles answer prompts and follow the cursor. The destructor undoes this in reverse
 * order, so each test starts from the same state.
 */
#include "EditorFixture.h"

#include "core/Camera.h"
#include "core/Globals.h"
#include "mainwindow/formTemplate.h"
#include "ombrel.h"
#include "ombrel_loader.h"
#include "platform/key_state.h"
#include "platform/virtual_keys.h"
#include "transform/TransformGizmo.h"
#include "platform/program.h"
#include "views/PicWindow.h"
#include "undo/DragInProgress.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// One application for the whole test program, ended before the program's exit
// handlers run (Qt cannot be torn down from them).
class ApplicationEnvironment : public ::testing::Environment {
public:
    // An application is made only if none exists yet. argc and argv are static because
    // QApplication refers to them for as long as it lives, so they must outlast this call.
    void SetUp() override {
        if (QApplication::instance()) return;
        static int argc = 1;
        static char name[] = "editor-tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    // Destroying the application here, in gtest's environment teardown, ends Qt after the last
    // test but before the program's exit handlers run.
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};

// Registering at static initialisation hands the environment to gtest. gtest calls SetUp before
// the first test and TearDown after the last one.
[[maybe_unused]] const auto* g_environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// The editor's shared state as a fresh program has it.
void resetGlobals() {
    using namespace Globals;
    AppTerminating = false;
    LastErrDescription.clear();
    CurrSelEntityType = PrevSelEntityType = SelNone;
    CurrSelEntityHandle = PrevSelEntityHandle = 0;
    RootGrp = 0;
    CurrWorldFile.clear();
    WorldSize = 1000.0;
    ShowBndBox = true;
    CurrToolMode = ToolSelect;
    OverlayDC = nullptr;
    // A test that presses in a view without releasing leaves no drag behind.
    undo::TransformDragFlag() = false;
}

// Makes a 100 by 100 square centred on the origin at height z, with its corners taken in one
// turning direction.
int32_t makeSquare(int32_t group, double z) { return MakePolygon(group, {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}}, z); }

}  // namespace

int32_t MakeGroup(const std::string& name, int32_t father) {
    const int32_t g = OMBREL_group_create(name.c_str());
    OMBREL_group_set_father_group(g, father);
    return g;
}

// Each corner becomes a six-value point record: x, y and the shared z, then 0, 0, 100 for every
// point. The polygon is given its group before it is added to the engine.
int32_t MakePolygon(int32_t group, const std::vector<std::array<double, 2>>& corners, double z) {
    const int32_t p = OMBREL_polygon_create();
    for (const auto& c : corners) {
        const double record[6] = {c[0], c[1], z, 0, 0, 100};
        OMBREL_polygon_add_point(p, record);
    }
    OMBREL_polygon_set_group(p, group);
    OMBREL_engine_add_polygon(p);
    return p;
}

std::vector<int32_t> PolygonsOf(int32_t group) {
    std::vector<int32_t> out;
    // The walk ends when the engine returns handle 0, so an empty group gives an empty vector.
    for (int32_t p = OMBREL_group_get_first_polygon(group); p; p = OMBREL_group_get_next_polygon(group, p)) out.push_back(p);
    return out;
}

std::vector<int32_t> SelectedPolygons() {
    std::vector<int32_t> out;
    // SelPols is read from index 1 up to NumSelPols inclusive; index 0 is never read.
    for (int32_t i = 1; i <= Globals::NumSelPols; ++i) out.push_back(Globals::SelPols[i]);
    return out;
}

void ReleaseOverTree(KeyedTree& tree, QTreeWidgetItem* over, Qt::MouseButton button) {
    tree.show();
    // The default point is 5 px in from the left and 3 px above the viewport's bottom. It is used
    // only when no node is given.
    QPointF at(5, tree.viewport()->height() - 3);
    if (!over) {
        // Below the last row shown.
        int bottom = 0;
        // Finds the lowest bottom edge among rows that have a valid rect. For example, if rows end
        // at y 60 in a 200 px viewport, the release lands at y 197, which is in empty space; the
        // assert stops the test if the rows fill the view.
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if (const QRect row = tree.visualItemRect(*it); row.isValid()) bottom = std::max(bottom, row.bottom());
        ASSERT_LT(bottom + 3, tree.viewport()->height()) << "no empty space below the rows";
    } else {
        // The row is scrolled into view first, so that its visual rect is valid before its centre
        // is taken.
        tree.EnsureVisible(over);
        const QRect row = tree.visualItemRect(over);
        ASSERT_TRUE(row.isValid());
        at = row.center();
    }
    // Only a release is sent, with no press. The buttons still held are NoButton, because the one
    // button has just been let go.
    QMouseEvent e(QEvent::MouseButtonRelease, at, tree.viewport()->mapToGlobal(at), button, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(tree.viewport(), &e);
}

EditorFixture::EditorFixture() {
    // Globals are reset before anything else, so state left by an earlier test cannot reach this
    // one's engine load.
    resetGlobals();
    programFolder_ = dir_.filePath("program").toStdString() + "/";
    std::filesystem::create_directories(programFolder_);
    const std::string engine = ombrel_loader::libraryFileName();
    // The engine is linked, not copied, from the build's program directory, so the temporary
    // program folder holds the real library.
    std::filesystem::create_symlink(std::string(TALVORA_PROGRAM_DIR) + "/" + engine, programFolder_ + engine);
    platform::setProgramFolder(programFolder_);
    const auto loaded = ombrel_loader::load(programFolder_ + engine);
    // A load failure is only recorded, not fatal, so the constructor still finishes and the
    // destructor's unload still runs.
    if (loaded.status != ombrel_loader::Status::Loaded) ADD_FAILURE() << "the engine did not load: " << loaded.reason;
}

EditorFixture::~EditorFixture() {
    // A window not yet quit is closed with AppTerminating set, so closing raises no save question
    // that the test did not script.
    if (form_ && !form_->QuitFlag) {
        // Shut down as after "terminate": no save question is left for the script.
        Globals::AppTerminating = true;
        form_->close();
    }
    // Teardown runs in reverse order of setup: window, then globals, then engine, then program
    // folder.
    form_.reset();
    resetGlobals();
    ombrel_loader::unload();
    platform::setProgramFolder("");
}

Form1& EditorFixture::BuildEditor(const std::string& commandLine) {
    form_ = std::make_unique<Form1>();
    form_->CommandLine = commandLine;
    return *form_;
}

Form1& EditorFixture::StartEditor(const std::string& commandLine) {
    BuildEditor(commandLine);
    // A failed load step is reported without stopping, and the window is still returned.
    EXPECT_TRUE(form_->Form_Load());
    return *form_;
}

void EditorFixture::OpenEmptyWorld() {
    // A new world is followed by the template chooser: keep the world empty.
    platform_.prompts.answerWindow<formTemplate>([](formTemplate& w) { w.cmdCancel_Click(); });
    form_->NewWorld();
    ASSERT_TRUE(form_->WorldLoaded);
}

int32_t EditorFixture::OpenSmallWorld() {
    OpenEmptyWorld();
    const int32_t group = OMBREL_group_create("box");
    // The group hangs under the root that NewWorld set up.
    OMBREL_group_set_father_group(group, Globals::RootGrp);
    makeSquare(group, 0);
    makeSquare(group, 100);
    // The groups were made straight through the engine, so the tree view is rebuilt to show them.
    form_->trwGroupView_Populate();
    return group;
}

std::string EditorFixture::SaveSmallWorldFile(const std::string& name) {
    // Straight through the engine, so no window is needed; it replaces any world
    // the engine holds.
    const std::string path = tempPath(name);
    // Engine calls in this fixture report success as 0.
    EXPECT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, 4), 0);
    const int32_t root = OMBREL_group_create("the_world");
    const int32_t group = OMBREL_group_create("box");
    OMBREL_group_set_father_group(group, root);
    makeSquare(group, 0);
    makeSquare(group, 100);
    // The new root is passed to the save, so both squares are written under "the_world".
    EXPECT_EQ(OMBREL_engine_save(path.c_str(), root, 0x1203), 0);
    // Closing leaves the engine with no world, as callers of this helper expect.
    OMBREL_engine_close();
    return path;
}

int32_t EditorFixture::AddWorldFromMenu(const std::string& path) {
    // The file answer is queued before the menu action fires, because the open dialog appears
    // during the trigger.
    platform_.prompts.answerOpenFile(path);
    form_->mnuAddWorld->trigger();
    return form_->AddedWorldRootGrp;
}

std::array<int32_t, 2> EditorFixture::PixelOf(int view, double x, double y, double z) {
    const auto index = static_cast<std::size_t>(view);
    // The view's scene camera is made current with that view's window, so the projection uses this
    // view's size and position.
    OMBREL_camera_set_current(Globals::ViewCams[index]->lngSceneCamera, form_->picWindow[index]->hWnd());
    const double p[3] = {x, y, z};
    std::array<int32_t, 2> px = {0, 0};
    EXPECT_EQ(OMBREL_engine_3D_point_to_2D(p, px.data()), 0);
    // The pixel must lie strictly inside the view, so a click at it reaches that view.
    EXPECT_TRUE(px[0] > 0 && px[0] < form_->picWindow[index]->width() && px[1] > 0 &&
                px[1] < form_->picWindow[index]->height())
        << px[0] << ", " << px[1];
    return px;
}

void EditorFixture::ClickView(int view, const std::array<int32_t, 2>& at, int key, int button) {
    platform::clearKeyState();
    if (key) platform::setKeyHeld(key, true);
    // The press and release happen at the same pixel with the same button, and the held key is set
    // in between the two key-state clears.
    form_->picWindow_MouseDown(view, button, 0, static_cast<float>(at[0]), static_cast<float>(at[1]));
    form_->picWindow_MouseUp(view, button, 0, static_cast<float>(at[0]), static_cast<float>(at[1]));
    platform::clearKeyState();
}

void EditorFixture::DragHandleAlongX(int view, double pixels, int steps) {
    const TransformGizmo& gizmo = *form_->ViewGizmos[static_cast<std::size_t>(view)];
    ASSERT_TRUE(gizmo.IsShown());
    // Both points are in view pixels: the gizmo's centre and the end of its first axis.
    const PixelPt c = gizmo.Center2DPx(), e = gizmo.AxisEnd2D(0);
    const double length = std::hypot(e[0] - c[0], e[1] - c[1]);
    ASSERT_GT(length, 0);
    auto along = [&](double d) {
        // t is the fraction of the way from the centre to the axis end. With a 80 px axis, d 0
        // gives t 0.6, which is 48 px out; d 16 gives t 0.8, which is 64 px out.
        const double t = 0.6 + d / length;
        return std::array<float, 2>{static_cast<float>(c[0] + t * (e[0] - c[0])),
                                    static_cast<float>(c[1] + t * (e[1] - c[1]))};
    };
    auto move = [&](int button, double d) {
        const auto p = along(d);
        // The cursor double moves to the rounded pixel before the move event, so any code that
        // reads the pointer sees the same spot.
        platform_.cursor.follow({static_cast<int>(std::lround(p[0])), static_cast<int>(std::lround(p[1]))});
        form_->picWindow_MouseMove(view, button, 0, p[0], p[1]);
    };
    platform::clearKeyState();
    // First the pointer hovers at the start point with no button, then the left key state is set
    // before the press, as in a real drag.
    move(0, 0);
    platform::setKeyHeld(platform::vk::LButton, true);
    form_->picWindow_MouseDown(view, 1, 0, along(0)[0], along(0)[1]);
    // The moves are spread evenly: 30 pixels in 3 steps go to 10, 20 and 30.
    for (int step = 1; step <= steps; ++step) move(1, pixels * step / steps);
    platform::setKeyHeld(platform::vk::LButton, false);
    // The release comes at the final point, after the key state shows the button up.
    form_->picWindow_MouseUp(view, 1, 0, along(pixels)[0], along(pixels)[1]);
}

std::string EditorFixture::tempPath(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }
