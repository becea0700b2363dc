// Long sessions of random gestures through the main window's own handlers, each
// session from a seed: after every step nothing selected, recorded or listed
// outlives what it names, and no error window opens; every few steps Save, Undo
// all, Redo all and Save again give the same file, each Undo giving back the
// world saved before its record. A failure names the seed and the steps.
//
// TALVORA_SESSION_MINUTES runs new seeds for that long; TALVORA_SESSION_SEED
// replays one seed; TALVORA_SESSION_STEPS sets the steps of each seed;
// TALVORA_SESSION_TRACE=1 notes the selection after each step.
#include "cam_track_world.h"
#include "saved_world.h"

#include "core/BoundingBox.h"
#include "core/Camera.h"
#include "geometry/formDuplicate.h"
#include "mainwindow/formError.h"
#include "platform/key_state.h"
#include "platform/virtual_keys.h"
#include "scene/formSelectionWindow.h"
#include "transform/TransformGizmo.h"
#include "transform/frmTransformParameters.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/EntityDeletion.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SESSION_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SESSION_SANITIZED 1
#endif
#endif

namespace {

using platform::MsgResult;

// The user at the session's prompts: the messages a gesture may show are answered
// as a user would; inputs and windows by the gesture that expects them. Anything
// else, and the error window above all, is a problem of the step.
class SessionPrompts : public platform::Prompts {
public:
    // Installs itself as the prompt handler and keeps the handler it replaced, so the destructor
    // can put that one back; prompts reach this object only while it lives.
    SessionPrompts() : previous_(platform::installPrompts(this)) {}
    ~SessionPrompts() override { platform::installPrompts(previous_); }
    // Copying is deleted because each copy would restore previous_ in its destructor, and the
    // handlers would be put back in the wrong order.
    SessionPrompts(const SessionPrompts&) = delete;
    SessionPrompts& operator=(const SessionPrompts&) = delete;

    // Everything a prompt met that no gesture expected; step() and save() move these into the
    // session's problems and then clear this list.
    std::vector<std::string> problems;
    // Text queued by a gesture for the input boxes it will open, answered front first; gestures
    // clear whatever is left after their call.
    std::deque<std::string> inputs;
    // One-shot handler for the next modal window. showModal takes it out before running it, so a
    // gesture that still finds it set afterwards knows no window opened.
    std::function<void(QDialog&)> window;
    // Each path answers one file dialog and is then emptied, so a second dialog in the same
    // gesture is reported.
    std::string savePath, openPath;

    // Answers a message by matching the start of its text against the known list. For example,
    // "Save changes? ..." offering Yes/No/Cancel gets No, so opening the seed world drops the
    // session's changes instead of saving them.
    platform::MsgResult msgBox(const std::string& text, platform::MsgButtons buttons, platform::MsgIcon,
                               const std::string&, platform::MsgResult) override {
        struct Known {
            const char* start;
            MsgResult answer;
        };
        // Refusals and questions a user meets in a session; each is answered as
        // the user who goes on would.
        static const Known known[] = {
            {"Save changes?", MsgResult::No},
            {"This file already exist. Do you wish to replace it?", MsgResult::Yes},
            {"Please selecet", MsgResult::OK},
            {"Selected polygon", MsgResult::OK},
            {"Average normal for the selected polygons cannot be", MsgResult::OK},
            {"We need to have atleast 2 points", MsgResult::OK},
            {"The last copy would lie beyond", MsgResult::OK},
            {"The group could not be rebuilt", MsgResult::OK},
        };
        // rfind(k.start, 0) == 0 holds only when the text begins with the prefix; the answer is
        // used only if the box offers that button, otherwise the message counts as unexpected.
        for (const Known& k : known)
            if (text.rfind(k.start, 0) == 0 && platform::offers(buttons, k.answer)) return k.answer;
        // An unknown message is a problem of the step and is dismissed as the escape key would
        // dismiss a box with these buttons.
        problems.push_back("unexpected message: " + text);
        return platform::escapeResult(buttons);
    }
    std::string inputBox(const std::string& prompt, const std::string&, const std::string&) override {
        // An empty queue means no gesture expected this input box; an empty string is returned, as
        // a cancelled box gives.
        if (inputs.empty()) {
            problems.push_back("unexpected input box: " + prompt);
            return "";
        }
        std::string typed = inputs.front();
        inputs.pop_front();
        return typed;
    }
    std::string openFileName(const platform::FileRequest& r) override {
        if (openPath.empty()) problems.push_back("unexpected open dialog: " + r.title);
        // std::exchange returns the stored path and leaves it empty, so a later open dialog finds
        // no path and is reported.
        return std::exchange(openPath, "");
    }
    std::string saveFileName(const platform::FileRequest& r) override {
        if (savePath.empty()) problems.push_back("unexpected save dialog: " + r.title);
        return std::exchange(savePath, "");
    }
    // No gesture expects a colour dialog, so each one is a problem and is cancelled.
    std::optional<int32_t> chooseColour(int32_t) override {
        problems.push_back("unexpected colour dialog");
        return std::nullopt;
    }
    // An error window is always a problem; any other window runs the gesture's handler while
    // shown, and its result is what the caller of the modal sees.
    int showModal(QDialog& dialog) override {
        if (dynamic_cast<formError*>(&dialog)) {
            problems.push_back("error window: " + Globals::LastErrDescription);
            return QDialog::Rejected;
        }
        if (!window) {
            problems.push_back("unexpected window: " + dialog.windowTitle().toStdString());
            return QDialog::Rejected;
        }
        // The handler is taken out before it runs, so it runs once and a window it opens in turn
        // finds no handler.
        auto handler = std::exchange(window, nullptr);
        // The result starts at 0, Rejected, so a handler that closes the window without accepting
        // reads as a cancel.
        dialog.setResult(0);
        dialog.show();
        handler(dialog);
        // A handler that only typed into fields leaves the window open; it is closed here, keeping
        // whatever result the fields set.
        if (dialog.isVisible()) dialog.close();
        return dialog.result();
    }
    // No gesture opens a context menu; null is returned, as when the user chooses nothing.
    QAction* popupMenu(QMenu& menu, const QPoint&) override {
        problems.push_back("unexpected menu: " + menu.objectName().toStdString());
        return nullptr;
    }

private:
    // The prompt handler that was installed before this one, restored by the destructor.
    platform::Prompts* previous_;
};

// The records pushed so far: every push shows Undo, and of what a gesture runs
// nothing else does (the session's own walks of the history are outside them).
int g_pushes = 0;

// Wraps the undo stack's menu hooks: each time the stack shows Undo counts as one pushed record,
// while the menu items still follow the stack. The lambdas hold the form by reference, so it must
// outlive the hooks.
void countPushes(Form1& f) {
    Globals::UndoRedoStack->setMenuHooks({
        [&f](bool visible) {
            if (visible) ++g_pushes;
            f.mnuUndo->setVisible(visible);
        },
        [&f](bool visible) { f.mnuRedo->setVisible(visible); },
    });
}

// Focus, text, then a Return key event sent straight to the field, so handlers that act on Return
// see the typed value as a user would leave it.
void typeAndEnter(QLineEdit* field, const std::string& text) {
    field->setFocus();
    field->setText(QString::fromStdString(text));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
}

// Default stream formatting: 2 gives "2" and 0.5 gives "0.5", so typed values and step notes read
// as a user would type them.
std::string numText(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The first lines where two saved files differ.
std::string difference(const std::string& want, const std::string& got) {
    // Compares line by line and reports at most four differing lines, each cut to 160 characters.
    std::istringstream a(want), b(got);
    std::string la, lb, out;
    int shown = 0;
    // Runs while either stream still has text, so extra lines at the end of one file show against
    // an empty line of the other.
    for (int line = 1; shown < 4 && (a.good() || b.good()); ++line) {
        la.clear(), lb.clear();
        std::getline(a, la);
        std::getline(b, lb);
        if (la == lb) continue;
        out += "\n    line " + std::to_string(line) + ": want \"" + la.substr(0, 160) + "\"\n    " +
               std::string(std::to_string(line).size() + 7, ' ') + "got  \"" + lb.substr(0, 160) + "\"";
        ++shown;
    }
    return out;
}

// Unset or empty gives the fallback; text that atoi cannot read gives 0.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// form(), tempPath(), ClickView and the world helpers used below come from the base fixture or the
// engine. The fixture holds the random source, the notes of each step, the problems met and what
// is known of each undo record.
class SeededSessionTest : public CamTrackWorldTest {
protected:
    using Gesture = std::function<void()>;
    // What the session knows of one undo record: the saved world before and after it, each only
    // when known, its action type and the step that pushed it.
    struct Entry {
        std::optional<std::string> before, after;
        int32_t type = 0;
        std::string step;
    };

    // ---- the seed's world: loaded from a file as a user opens one

    std::string seedWorldFile() {
        // The seed world is built on first use; while the file exists, later seeds and runs open
        // it unchanged.
        const std::string path = tempPath("seed.wld");
        if (std::ifstream(path).good()) return path;
        // Built once, straight in the engine, then written by the editor.
        const int32_t a = group("a");
        const int32_t b = MakeGroup("b", Globals::RootGrp);
        MakePolygon(b, {{100, -20}, {100, 20}, {140, 20}, {140, -20}});
        MakePolygon(b, {{100, -20}, {100, 20}, {140, 20}, {140, -20}}, 40);
        const int32_t c = MakeGroup("c", b);
        MakePolygon(c, {{100, 60}, {100, 90}, {130, 90}}, 10);
        MakePolygon(c, {{100, 60}, {130, 90}, {130, 60}}, 10);
        const int32_t d = MakeGroup("d", Globals::RootGrp);
        MakePolygon(d, {{-120, 60}, {-120, 110}, {-70, 110}, {-70, 60}}, -20);
        MakePolygon(d, {{-110, 70}, {-110, 100}, {-80, 85}}, 30);
        (void)a;
        cameraAt("Cam01", {-80, -150, 60}, {0.3, 1, -0.2});
        const double lampAt[3] = {40, 40, 120};
        const int32_t l = OMBREL_light_create("lamp", lampAt);
        OMBREL_light_set_save_flag(l, 1);
        const int32_t t = track("path", {-60, -60, 0, 60, -60, 0, 60, 60, 0, -60, 60, 0});
        OMBREL_track_set_save_flag(t, 1);
        // The trees are rebuilt from the engine before saving, so the form lists what was made
        // straight in the engine.
        rebuildTrees();
        // Save As asks for a file name; the prompts answer with this path.
        prompts_->savePath = path;
        EXPECT_TRUE(form().mnuSaveAs_Click());
        return path;
    }

    // Opens the world through the File menu with the open dialog answered by path; a "Save
    // changes?" question on the way is answered No.
    void openSeedWorld(const std::string& path) {
        prompts_->openPath = path;
        form().mnuOpenFile_Click();
        // An ASSERT here only returns from this helper; runSeed checks HasFatalFailure afterwards.
        ASSERT_TRUE(form().WorldLoaded);
        ASSERT_EQ(Globals::CurrWorldFile, path);
        // Queued events run before the views are fitted to the whole world, so projections use the
        // fitted cameras.
        QApplication::processEvents();
        form().ZoomExtentAll();
        ::UpdateCameras();
    }

    // ---- what the world holds now

    std::vector<int32_t> nodes(KeyedTree& tree, const char* word) {
        // The iterator visits nested items too; only items whose key names the given word give a
        // handle.
        std::vector<int32_t> out;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            if (const int32_t h = KeyedTree::HandleOf(KeyedTree::Key(*it), word)) out.push_back(h);
        return out;
    }
    std::vector<int32_t> groups() { return nodes(*form().trwGroupView, "Group"); }
    template <class T>
    T pick(const std::vector<T>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng_)];
    }
    // below(n) gives 0 to n - 1 and needs n of at least 1; below(4) gives 0, 1, 2 or 3.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    bool chance(double p) { return between(0, 1) < p; }

    // Projects a world point through the view's camera, made current for that view's window.
    // Nullopt when the engine returns nonzero or the pixel lies within 2 pixels of an edge, so
    // clicks never land on a border.
    std::optional<PixelPt> project(int view, const Point3d& at) {
        const auto i = static_cast<std::size_t>(view);
        OMBREL_camera_set_current(Globals::ViewCams[i]->lngSceneCamera, form().picWindow[i]->hWnd());
        PixelPt px = {0, 0};
        if (OMBREL_engine_3D_point_to_2D(at.data(), px.data()) != 0) return std::nullopt;
        if (px[0] <= 2 || px[1] <= 2 || px[0] >= form().picWindow[i]->width() - 2 ||
            px[1] >= form().picWindow[i]->height() - 2)
            return std::nullopt;
        return px;
    }
    // A point of something in the world, or of nothing.
    Point3d somewhere() {
        const std::vector<int32_t> gs = groups();
        // With groups present, 80% of the time the point is the mean of one random polygon's
        // points in one random group; otherwise a random point in a box around the origin.
        if (!gs.empty() && chance(0.8)) {
            const int32_t g = pick(gs);
            std::vector<int32_t> pols = PolygonsOf(g);
            if (!pols.empty()) {
                const int32_t p = pick(pols);
                Point3d sum = {0, 0, 0};
                int n = 0;
                for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt)) {
                    double v[3];
                    OMBREL_point_get_xyz(pt, v);
                    for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += v[k];
                    ++n;
                }
                // A group without polygons, or a polygon without points, falls through to the
                // random point.
                if (n) return {sum[0] / n, sum[1] / n, sum[2] / n};
            }
        }
        return {between(-200, 200), between(-200, 200), between(-50, 100)};
    }
    // Up to four tries; a point off the view or too near its edge counts as a miss.
    std::optional<PixelPt> somewhereInView(int view) {
        for (int tries = 0; tries < 4; ++tries)
            if (auto px = project(view, somewhere())) return px;
        return std::nullopt;
    }
    // No key half the time, Ctrl or Shift a quarter each.
    int key() {
        const int k = below(4);
        return k == 1 ? platform::vk::Control : k == 2 ? platform::vk::Shift : 0;
    }
    static const char* keyName(int k) {
        return k == platform::vk::Control ? " Ctrl" : k == platform::vk::Shift ? " Shift" : "";
    }
    // Appends to the current step's note; runSeed pushes a step before each gesture, so steps_ is
    // never empty here.
    void note(const std::string& what) { steps_.back() += " " + what; }

    // ---- the gestures

    void clickGesture() {
        const int view = below(4);
        const auto at = somewhereInView(view);
        if (!at) return note("(nothing in view)");
        const int k = key();
        note("view " + std::to_string(view) + " at " + std::to_string((*at)[0]) + "," + std::to_string((*at)[1]) +
             keyName(k));
        // The select tool is set first so the click selects instead of moving; ClickView clicks
        // with the held key.
        form().SetToolMode(ToolSelect);
        ClickView(view, *at, k);
    }
    void bandGesture() {
        // below(3) uses views 0 to 2 only, unlike the click, which may use all four.
        const int view = below(3);
        const auto a = somewhereInView(view), b = somewhereInView(view);
        if (!a || !b) return note("(nothing in view)");
        const int k = key();
        note("view " + std::to_string(view) + keyName(k));
        form().SetToolMode(ToolSelect);
        // Keys are cleared, then the modifier and the left button are held through the whole drag,
        // since the handlers read held keys during it.
        platform::clearKeyState();
        if (k) platform::setKeyHeld(k, true);
        platform::setKeyHeld(platform::vk::LButton, true);
        Form1& f = form();
        f.picWindow_MouseDown(view, 1, 0, static_cast<float>((*a)[0]), static_cast<float>((*a)[1]));
        // Three moves at a third, two thirds and the end: from (100,50) to (160,80) they go to
        // (120,60), (140,70) and (160,80).
        for (int s = 1; s <= 3; ++s)
            f.picWindow_MouseMove(view, 1, 0, static_cast<float>((*a)[0] + ((*b)[0] - (*a)[0]) * s / 3),
                                  static_cast<float>((*a)[1] + ((*b)[1] - (*a)[1]) * s / 3));
        // The button is released before MouseUp, as a real release reports it.
        platform::setKeyHeld(platform::vk::LButton, false);
        f.picWindow_MouseUp(view, 1, 0, static_cast<float>((*b)[0]), static_cast<float>((*b)[1]));
        platform::clearKeyState();
    }
    // Any node of the group, camera/track or light tree is selected and clicked as the user does
    // it.
    void treeClickGesture() {
        Form1& f = form();
        const int which = below(3);
        KeyedTree* tree = which == 0 ? f.trwGroupView : which == 1 ? f.trwCamTrackBK : f.trwLight;
        std::vector<std::string> keys;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) keys.push_back(KeyedTree::Key(*it));
        if (keys.empty()) return note("(empty tree)");
        const std::string key = pick(keys);
        note(key);
        // Tabs 0, 2 and 5 show the group, camera/track and light trees; pickInTree uses the same
        // indexes.
        f.tabWorkspace->setCurrentIndex(which == 0 ? 0 : which == 1 ? 2 : 5);
        QTreeWidgetItem* node = tree->Item(key);
        tree->SetSelectedItem(node);
        if (which == 0) f.trwGroupView_NodeClick(node);
        else if (which == 1) {
            // The camera tree's click handler reads this field; 1 is the button value the session
            // passes for the left button everywhere.
            f.CamTrkBkMouseButton = 1;
            f.trwCamTrackBK_NodeClick(node);
        } else
            f.trwLight_NodeClick(node);
    }
    // Select All or Invert Selection, half each.
    void selectAllGesture() {
        if (chance(0.5)) {
            note("all");
            form().mnuSelectAll_Click();
        } else {
            note("invert");
            form().mnuSelectInvert_Click();
        }
    }
    // Drags a transform handle. With nothing selected, 70% of the time something is picked in a
    // tree first; then the tool is set, a view focused and one axis dragged.
    void handleGesture(int32_t tool) {
        Form1& f = form();
        if (Globals::CurrSelEntityType == SelNone && chance(0.7)) pickInTree(false);
        f.SetToolMode(tool);
        const int view = below(4);
        // Focus and camera update put the handle in this view before its pixels are read.
        f.PicBoxFocused = view;
        ::UpdateCameras();
        const TransformGizmo& g = *f.ViewGizmos[static_cast<std::size_t>(view)];
        // No handle in the view, for example with nothing selected, ends the step with a note.
        if (!g.IsShown()) return note("(no handle)");
        const int axis = below(3);
        const PixelPt& c = g.Center2DPx();
        const PixelPt& e = g.AxisEnd2D(axis);
        // along(t) maps t from the centre (0) to the axis end (1), rounded to pixels: centre
        // (100,100), end (160,100) and t 0.5 give (130,100).
        auto along = [&](double t) {
            return PixelPt{static_cast<int32_t>(std::lround(c[0] + t * (e[0] - c[0]))),
                           static_cast<int32_t>(std::lround(c[1] + t * (e[1] - c[1])))};
        };
        // Move grabs at 0.6 along the axis, rotate and scale anywhere from 0.3 to 1; the release
        // lies anywhere from -0.5 to 2, before the centre or past the end.
        const double t0 = tool == ToolMove ? 0.6 : between(0.3, 1.0), t1 = between(-0.5, 2.0);
        PixelPt from = along(t0), to = along(t1);
        // The end of a turn is moved up to 20 pixels each way, so the drag leaves the axis line.
        if (tool == ToolRotate) to = {to[0] + below(41) - 20, to[1] + below(41) - 20};
        note("view " + std::to_string(view) + " axis " + std::to_string(axis) + " " + numText(t0) + "->" + numText(t1));
        platform::clearKeyState();
        // A fifth of the drags hold Ctrl.
        if (chance(0.2)) platform::setKeyHeld(platform::vk::Control, true);
        platform::setKeyHeld(platform::vk::LButton, true);
        // The platform cursor follows each position the handlers are given, and a move with no
        // button comes before the press, as a real pointer hovers before it presses.
        platform_.cursor.follow({from[0], from[1]});
        f.picWindow_MouseMove(view, 0, 0, static_cast<float>(from[0]), static_cast<float>(from[1]));
        f.picWindow_MouseDown(view, 1, 0, static_cast<float>(from[0]), static_cast<float>(from[1]));
        // Six moves, s = 0 at the start to s = 5 at the end, each in integer fifths of the way.
        for (int s = 0; s <= 5; ++s) {
            const int x = from[0] + (to[0] - from[0]) * s / 5, y = from[1] + (to[1] - from[1]) * s / 5;
            platform_.cursor.follow({x, y});
            f.picWindow_MouseMove(view, 1, 0, static_cast<float>(x), static_cast<float>(y));
        }
        platform::setKeyHeld(platform::vk::LButton, false);
        f.picWindow_MouseUp(view, 1, 0, static_cast<float>(to[0]), static_cast<float>(to[1]));
        platform::clearKeyState();
    }
    // Opens the tool's numbers window by releasing the mouse on its toolbar button, then types one
    // or two values into it.
    void numericGesture(int32_t tool) {
        Form1& f = form();
        if (Globals::CurrSelEntityType == SelNone && chance(0.7)) pickInTree(false);
        f.SetToolMode(tool);
        // Indexed by the tool value: entry 0 names no button, and entries 1 to 3 name the Move,
        // Rotate and Scale buttons.
        static const char* keys[] = {nullptr, "Move", "Rotate", "Scale"};
        QWidget* button = f.Toolbar1->widgetForAction(f.Toolbar1_Button(keys[tool]));
        if (!button) return note("(no button)");
        std::vector<std::pair<int, std::string>> typed;
        for (int n = 1 + below(2); n > 0; --n) {
            const int field = below(3);
            // Moves and turns are whole numbers within ±60 and ±90; a scale is one of 0.5, 1.5, 2
            // or 1.
            const double v = tool == ToolMove ? std::round(between(-60, 60)) : tool == ToolRotate
                                                                                 ? std::round(between(-90, 90))
                                                                                 : pick(std::vector<double>{0.5, 1.5, 2, 1});
            typed.emplace_back(field, numText(v));
            note("field " + std::to_string(field) + "=" + numText(v));
        }
        // Captured by value; showModal runs it during the toolbar release below, typing each value
        // and Return into its field. Two values may land in the same field, and the later one
        // stands.
        prompts_->window = [tool, typed](QDialog& d) {
            auto& w = dynamic_cast<frmTransformParameters&>(d);
            for (const auto& [field, text] : typed) {
                const auto i = static_cast<std::size_t>(field);
                typeAndEnter(tool == ToolMove ? w.txtOffset[i] : tool == ToolRotate ? w.txtWRotate[i] : w.txtWScale[i],
                             text);
            }
        };
        // The release comes at the button's centre, in the toolbar coordinates geometry() gives.
        const QPoint at = button->geometry().center();
        f.Toolbar1_MouseUp(1, 0, static_cast<float>(at.x()), static_cast<float>(at.y()));
        // A handler still set means no window took it; it is cleared so a later window is not
        // answered with it.
        if (prompts_->window) {
            prompts_->window = nullptr;
            note("(no dialog)");
        }
    }
    void groupMenuGesture() {
        Form1& f = form();
        // Items are enabled for the current selection before they are read, and again after a new
        // selection below.
        f.EnableGrpMenuItems();
        if (chance(0.6)) {
            if (chance(0.5)) {
                pickInTree(true);
            } else {
                // Two groups or more: a click, then Ctrl-clicks on others in a view.
                const int view = below(3);
                // Two or three clicks at points of something or nothing, the first plain, the
                // others with Ctrl to add.
                const int n = 2 + below(2);
                for (int i = 0; i < n; ++i) {
                    const auto at = somewhereInView(view);
                    if (!at) continue;
                    note("picks at " + std::to_string((*at)[0]) + "," + std::to_string((*at)[1]) + " in view " +
                         std::to_string(view) + (i ? " Ctrl," : ","));
                    f.SetToolMode(ToolSelect);
                    ClickView(view, *at, i ? platform::vk::Control : 0);
                }
            }
            f.EnableGrpMenuItems();
        }
        // The menu is off when the selection offers no group action.
        if (!f.mnuGrp->menuAction()->isEnabled()) return note("(menu off)");
        std::vector<QAction*> items;
        for (QAction* a : {f.mnuGroup, f.mnuUngroup, f.mnuAttach, f.mnuDetach})
            if (a->isVisible()) items.push_back(a);
        if (items.empty()) return note("(nothing offered)");
        QAction* a = pick(items);
        note(a->objectName().toStdString());
        // Group asks for a name, and "set" answers it.
        if (a == f.mnuGroup) prompts_->inputs.push_back("set");
        if (a == f.mnuAttach) {
            // picks acts as a 10-bit mask: item i is selected when bit i % 10 is set, so picks 5
            // (binary 101) selects items 0, 2, 10 and 12 before OK.
            const int picks = below(1000);
            prompts_->window = [picks](QDialog& d) {
                auto& w = dynamic_cast<formSelectionWindow&>(d);
                QListWidget* list = w.ShownList();
                list->clearSelection();
                for (int i = 0; i < list->count(); ++i)
                    if ((picks >> (i % 10)) & 1) list->item(i)->setSelected(true);
                w.cmdOk->click();
            };
        }
        // Leftover input and an unused window handler are cleared after the action, so they cannot
        // answer a later prompt.
        a->trigger();
        prompts_->inputs.clear();
        prompts_->window = nullptr;
    }
    void hideGesture() {
        Form1& f = form();
        switch (below(3)) {
        // Hide selected, hide unselected or unhide all, a third each.
        case 0: note("selected"); f.mnuHideSelected_Click(); break;
        case 1: note("unselected"); f.mnuHideUnSelected_Click(); break;
        default: note("unhide all"); f.mnuUnhideAll_Click(); break;
        }
    }
    void duplicateGesture() {
        // One or two copies, offset along x by a whole number within ±100, set in the duplicate
        // window and confirmed with OK.
        const int copies = 1 + below(2);
        const double dx = std::round(between(-100, 100));
        note(std::to_string(copies) + " by " + numText(dx));
        prompts_->window = [copies, dx](QDialog& d) {
            auto& w = dynamic_cast<formDuplicate&>(d);
            w.updwnCopies->setValue(copies);
            w.txtOffset[0]->setText(QString::fromStdString(numText(dx)));
            w.cmdOK->click();
        };
        form().ShowDuplicateWindow();
        // A handler still set means the duplicate window never opened.
        if (prompts_->window) {
            prompts_->window = nullptr;
            note("(no dialog)");
        }
    }
    void deleteGesture() {
        Form1& f = form();
        // Deletes what the editing mode works on: selected polygons in polygon editing, selected
        // points in point editing, and otherwise the selected entity.
        if (polygonEditing() && Globals::NumSelPols > 0) {
            note("polygons");
            f.cmdDeletePol_Click();
        } else if (pointEditing() && Globals::NumSelPts > 0 && f.cmdEditPtDelete_Click) {
            note("points");
            f.cmdEditPtDelete_Click();
        } else {
            note("selection");
            f.DeleteSelEntity();
        }
    }
    void createGesture() {
        Form1& f = form();
        // Seven ways, a seventh each: the panel's Create with one of six primitive types, or a
        // menu item for a box, plane, camera, either light or a circular track.
        switch (below(7)) {
        case 0: {
            static const char* kinds[] = {"BOX", "SPHERE", "CYLINDER", "CONE", "TORUS", "PLANE"};
            const char* kind = kinds[below(6)];
            note(std::string("panel ") + kind);
            // Tab 1 holds the object panel; "New Object" offers the type list and the Create
            // button.
            f.tabWorkspace->setCurrentIndex(1);
            f.cmbObj->setCurrentText("New Object");
            f.cmbNewObjType->setCurrentText(kind);
            f.cmdCreate->click();
            break;
        }
        case 1: note("box"); f.mnuBox->trigger(); break;
        case 2: note("plane"); f.mnuPlane->trigger(); break;
        case 3: note("camera"); f.mnuCamera->trigger(); break;
        case 4: note("omni light"); f.mnuOmnidirectional->trigger(); break;
        case 5: note("directional light"); f.mnuDirectional->trigger(); break;
        default: note("circular track"); f.mnuCircular->trigger(); break;
        }
    }
    bool geometryEditing() {
        Form1& f = form();
        // Geometry editing means the object tab is showing with "Edit Geometry" chosen; the mode
        // combo then says Polygon or Point.
        return f.tabWorkspace->currentIndex() == 1 && f.cmbObj->currentText() == "Edit Geometry";
    }
    bool polygonEditing() { return geometryEditing() && form().cmbObjEditGeom->currentText() == "Polygon"; }
    bool pointEditing() { return geometryEditing() && form().cmbObjEditGeom->currentText() == "Point"; }
    // The user picks something in a tree first: a group, or any entity.
    void pickInTree(bool groupsOnly) {
        Form1& f = form();
        std::vector<std::pair<int, std::string>> keys;
        // Keys are tagged by tree: 0 for groups, 1 for cameras and tracks, 2 for lights.
        for (int32_t g : groups()) keys.emplace_back(0, groupKey(g));
        if (!groupsOnly) {
            for (const char* word : {"Camera", "Track"})
                for (int32_t h : nodes(*f.trwCamTrackBK, word)) keys.emplace_back(1, KeyedTree::NodeKey(word, h));
            for (int32_t h : nodes(*f.trwLight, "Light")) keys.emplace_back(2, KeyedTree::NodeKey("Light", h));
        }
        // With nothing in any tree, nothing is clicked and the step goes on without a note.
        if (keys.empty()) return;
        const auto [tree, key] = pick(keys);
        note("clicks " + key + ",");
        if (tree == 0) {
            f.tabWorkspace->setCurrentIndex(0);
            f.trwGroupView_NodeClick(f.trwGroupView->Item(key));
        } else if (tree == 1) {
            f.tabWorkspace->setCurrentIndex(2);
            // The camera tree's item is selected before its click handler runs, as in
            // treeClickGesture.
            f.trwCamTrackBK->SetSelectedItem(f.trwCamTrackBK->Item(key));
            f.CamTrkBkMouseButton = 1;
            f.trwCamTrackBK_NodeClick(f.trwCamTrackBK->Item(key));
        } else {
            f.tabWorkspace->setCurrentIndex(5);
            f.trwLight_NodeClick(f.trwLight->Item(key));
        }
    }
    // Polygons of the edited group picked in a view: a click, then Ctrl-clicks.
    void pickPolygons() {
        // The polygons come from the selected entity's handle, so a group must be selected when
        // this runs.
        const int32_t g = Globals::CurrSelEntityHandle;
        std::vector<int32_t> pols;
        for (int32_t p = OMBREL_group_get_first_polygon(g); p; p = OMBREL_group_get_next_polygon(g, p)) pols.push_back(p);
        // A group without polygons leaves the selection as it is.
        if (pols.empty()) return;
        const int view = below(3);
        // One to three clicks on polygon centres; the same polygon may come twice, and Ctrl after
        // the first click adds to the selection.
        for (int n = 1 + below(3), i = 0; i < n; ++i) {
            const int32_t p = pick(pols);
            Point3d sum = {0, 0, 0};
            int count = 0;
            for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt)) {
                double v[3];
                OMBREL_point_get_xyz(pt, v);
                for (std::size_t k = 0; k < 3; ++k) sum[k] += v[k];
                ++count;
            }
            // The centre is the mean of the polygon's points, projected into the chosen view.
            const auto at = project(view, {sum[0] / count, sum[1] / count, sum[2] / count});
            if (!at) continue;
            note("picks at " + std::to_string((*at)[0]) + "," + std::to_string((*at)[1]) + " in view " +
                 std::to_string(view) + (i ? " Ctrl," : ","));
            form().SetToolMode(ToolSelect);
            ClickView(view, *at, i ? platform::vk::Control : 0);
        }
    }
    void editGeometryGesture() {
        Form1& f = form();
        // In geometry editing, 40% of the time the step leaves it, half through the combo and half
        // by changing tab; otherwise it enters editing on a group, in Polygon mode 70% of the
        // time.
        if (geometryEditing() && chance(0.4)) {
            if (chance(0.5)) {
                note("out to New Object");
                f.cmbObj->setCurrentText("New Object");
            } else {
                note("out to the group page");
                f.tabWorkspace->setCurrentIndex(0);
            }
            return;
        }
        // Without a selected group, 70% of the time one is picked in the tree first; otherwise
        // editing is tried on whatever is selected.
        if (Globals::CurrSelEntityType != SelGroup && chance(0.7)) pickInTree(true);
        enterGeometry(chance(0.7) ? "Polygon" : "Point");
        if (polygonEditing() && chance(0.5)) pickPolygons();
    }
    void enterGeometry(const char* mode) {
        Form1& f = form();
        f.tabWorkspace->setCurrentIndex(1);
        // The combo lacks "Edit Geometry" when the selection cannot be edited, and the step ends
        // with a note.
        if (f.cmbObj->findText("Edit Geometry") < 0) return note("(not offered)");
        note(std::string("in, ") + mode);
        f.cmbObj->setCurrentText("Edit Geometry");
        f.cmbObjEditGeom->setCurrentText(mode);
    }
    void polygonToolGesture() {
        Form1& f = form();
        // Outside geometry editing, 70% of the time the step first enters polygon editing on a
        // group and picks polygons; it then runs one of seven tools, a seventh each.
        if (!geometryEditing() && chance(0.7)) {
            if (Globals::CurrSelEntityType != SelGroup) pickInTree(true);
            enterGeometry("Polygon");
            if (polygonEditing()) pickPolygons();
        }
        // Reached outside editing in the other 30%, or when entering was not offered.
        if (!geometryEditing()) return note("(not editing)");
        switch (below(7)) {
        case 0: {
            const double by = std::round(between(-30, 40));
            note("extrude " + numText(by));
            // Extrude and bevel act when a value is typed with Return in their field; extrude uses
            // a whole number from -30 to 40, bevel one of four listed values.
            typeAndEnter(f.txtExtBvl[0], numText(by));
            break;
        }
        case 1: {
            const double by = pick(std::vector<double>{0.5, 1.5, 0.8, 3});
            note("bevel " + numText(by));
            typeAndEnter(f.txtExtBvl[1], numText(by));
            break;
        }
        case 2: note("triangulate"); f.cmdTriangulate->click(); break;
        case 3: {
            const std::string level = pick(std::vector<std::string>{"1", "20", "50", "200"});
            note("reduce " + level);
            // Reduce asks for a level in an input box; the queued answer is cleared after the
            // click so it cannot answer a later box.
            prompts_->inputs.push_back(level);
            f.cmdReducePols->click();
            prompts_->inputs.clear();
            break;
        }
        case 4: note("flip"); f.cmdFlipPol_Click(); break;
        case 5: note("planar map"); f.cmdPlanarMap_Click(); break;
        default: cutGesture(); break;
        }
    }
    void cutGesture() {
        Form1& f = form();
        // A cut drags a line through the centre of one selected polygon with the cut tool on, then
        // turns the tool off.
        if (!polygonEditing() || Globals::NumSelPols == 0) return note("cut (nothing to cut)");
        // SelPols runs from index 1 to NumSelPols, so 1 + below(NumSelPols) can reach each
        // selected polygon.
        const int32_t p = Globals::SelPols[1 + below(Globals::NumSelPols)];
        Point3d sum = {0, 0, 0};
        int n = 0;
        for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt)) {
            double v[3];
            OMBREL_point_get_xyz(pt, v);
            for (std::size_t k = 0; k < 3; ++k) sum[k] += v[k];
            ++n;
        }
        const int view = below(3);
        const auto mid = project(view, {sum[0] / n, sum[1] / n, sum[2] / n});
        if (!mid) return note("cut (off view)");
        // Offsets of -60 to 60 each way make a line centred on the polygon: centre (200,150), dx
        // 30 and dy -10 give (170,160) to (230,140).
        const int dx = below(121) - 60, dy = below(121) - 60;
        const PixelPt from = {(*mid)[0] - dx, (*mid)[1] - dy}, to = {(*mid)[0] + dx, (*mid)[1] + dy};
        note("cut view " + std::to_string(view) + " by " + std::to_string(dx) + "," + std::to_string(dy));
        // The first action of the cut toolbar is triggered only when unchecked, so the tool is on
        // for the drag.
        QAction* cut = f.tlbrCut->actions().value(0);
        if (!cut->isChecked()) cut->trigger();
        f.picWindow_MouseDown(view, 1, 0, static_cast<float>(from[0]), static_cast<float>(from[1]));
        for (int s = 1; s <= 3; ++s)
            f.picWindow_MouseMove(view, 1, 0, static_cast<float>(from[0] + (to[0] - from[0]) * s / 3),
                                  static_cast<float>(from[1] + (to[1] - from[1]) * s / 3));
        f.picWindow_MouseUp(view, 1, 0, static_cast<float>(to[0]), static_cast<float>(to[1]));
        // The cut button is reset after the drag, so later clicks select instead of cutting.
        if (f.CutButtonValue()) f.SetCutButtonValue(0);
    }
    void detachPolygonsGesture() {
        if (!polygonEditing() || Globals::NumSelPols == 0) return note("(no polygons)");
        // Detach asks for a name, and "apart" answers it; the queue is cleared after.
        prompts_->inputs.push_back("apart");
        form().cmdDetachPols_Click();
        prompts_->inputs.clear();
    }
    void undoGesture() {
        // Undo only when the menu offers it; undoOne checks the world itself.
        if (!form().mnuUndo->isVisible()) return note("(nothing)");
        undoOne();
    }
    void redoGesture() {
        // Redo only when the menu offers it; redoOne checks the world itself.
        if (!form().mnuRedo->isVisible()) return note("(nothing)");
        redoOne();
    }
    void fitGesture() { form().ZoomExtentAll(); }

    // ---- the history as the session knows it

    // The records Undo can take, newest first; the history is left as it was.
    static std::vector<ActionUndoRedo*> undoPart() {
        std::vector<ActionUndoRedo*> out;
        while (ActionUndoRedo* r = Globals::UndoRedoStack->Pop()) out.push_back(r);
        for (std::size_t i = 0; i < out.size(); ++i) Globals::UndoRedoStack->GetRedoObj();
        return out;
    }

    // Saves through Save As to one temp path and reads the file back as bytes; a failed save or a
    // prompt problem becomes a session problem, and "" is returned on failure.
    std::string save() {
        prompts_->savePath = tempPath("session.wld");
        const bool saved = form().mnuSaveAs_Click();
        for (const std::string& p : prompts_->problems) problems("at a save: " + p);
        prompts_->problems.clear();
        if (!saved) {
            problems("the save failed");
            return "";
        }
        std::ifstream in(tempPath("session.wld"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string describe(ActionUndoRedo* r) {
        // A record the session never noted gets a default entry here: type 0, an empty step and
        // both worlds unknown.
        const Entry& e = entries_[r];
        return std::to_string(e.type) + " of step " + e.step + (e.before ? "" : " (before unknown)") +
               (e.after ? "" : " (after unknown)") + ";";
    }
    void undoOne() {
        // The newest record is read before Undo and queued at the front of redo_, so the front is
        // always the next record to redo.
        ActionUndoRedo* r = undoPart().front();
        note("undo " + describe(r));
        form().mnuUndo_Click();
        redo_.push_front(r);
        // Once a problem is known, the world is not saved again and the check ends.
        if (!problems_.empty()) return;
        const Entry& e = entries_[r];
        // Only the oldest record of a step knows the world before it; the other records of that
        // step have nothing to compare against.
        if (!e.before) return;
        if (const std::string now = save(); now != *e.before)
            problems("after Undo of record " + std::to_string(e.type) + " of step " + e.step +
                     " the world is not the one saved before the record:" + difference(*e.before, now));
    }
    void redoOne() {
        // Redo is checked only against the session's own undos; an empty queue with Redo offered
        // is itself a problem.
        if (redo_.empty()) {
            problems("Redo is offered but the session undid nothing");
            return;
        }
        ActionUndoRedo* r = redo_.front();
        redo_.pop_front();
        note("redo " + describe(r));
        form().mnuRedo_Click();
        if (!problems_.empty()) return;
        const Entry& e = entries_[r];
        // Only the newest record of a step knows the world after it.
        if (!e.after) return;
        if (const std::string now = save(); now != *e.after)
            problems("after Redo of record " + std::to_string(e.type) + " of step " + e.step +
                     " the world is not the one saved after the record:" + difference(*e.after, now));
    }

    // Save, Undo all, Redo all, Save: the same file, each step as saved.
    void roundTrip() {
        // The first save is the world before the walk; each Undo is checked against the world
        // before its record, and each Redo against the world after it.
        const std::string first = save();
        int undone = 0;
        while (form().mnuUndo->isVisible() && problems_.empty()) {
            // Caps the walk at MaxRecords undos, so a history that never empties cannot loop for
            // ever.
            if (++undone > ActionUndoRedo_Stack::MaxRecords) return problems("more than three records to undo");
            undoOne();
        }
        // Records undone before the check stay undone.
        for (int i = 0; i < undone && problems_.empty(); ++i) {
            // Each Undo the walk made must be redoable; a missing Redo stops the round trip.
            if (!form().mnuRedo->isVisible()) return problems("Redo is not offered after an Undo");
            redoOne();
        }
        if (!problems_.empty()) return;
        // With every record redone, the file must match the first save byte for byte.
        if (const std::string again = save(); again != first)
            problems("Save, Undo all, Redo all, Save gave another file:" + difference(first, again));
    }

    // Problems are kept in the order met; any problem ends the seed after its step.
    void problems(const std::string& what) { problems_.push_back(what); }

    // Nothing selected, recorded or listed outlives what it names.
    void checkNames() {
        using namespace Globals;
        const int32_t kind = CurrSelEntityType;
        // A single selection must name an entity in the world; none, multiple and polygon
        // selections are not checked by handle here.
        if (kind != SelNone && kind != SelMultiple && kind != SelPolygon && !IsInWorld(kind, CurrSelEntityHandle))
            problems("the selection " + std::to_string(kind) + ":" + std::to_string(CurrSelEntityHandle) +
                     " is not in the world");
        if (kind == SelMultiple) {
            // Multi-selection lists are read from 1 up to their counts.
            for (int32_t i = 1; i <= CurrMultiSel->NumOfGrps(); ++i)
                if (!IsInWorld(SelGroup, CurrMultiSel->GetGrp(i))) problems("a selected group is not in the world");
            for (int32_t i = 1; i <= CurrMultiSel->NumOfCams(); ++i)
                if (!IsInWorld(SelCamera, CurrMultiSel->GetCam(i))) problems("a selected camera is not in the world");
            for (int32_t i = 1; i <= CurrMultiSel->NumOfLights(); ++i)
                if (!IsInWorld(SelLight, CurrMultiSel->GetLight(i))) problems("a selected light is not in the world");
            for (int32_t i = 1; i <= CurrMultiSel->NumOfTracks(); ++i)
                if (!IsInWorld(SelTrack, CurrMultiSel->GetTrack(i))) problems("a selected track is not in the world");
        }
        // With a group selected, OMBREL_polygon_is_in_group must give 1 for each selected polygon,
        // which SelPols holds from index 1.
        if (kind == SelGroup)
            for (int32_t i = 1; i <= NumSelPols; ++i)
                if (OMBREL_polygon_is_in_group(SelPols[i], CurrSelEntityHandle) != 1)
                    problems("the selected polygon " + std::to_string(SelPols[i]) + " is in group " +
                             std::to_string(OMBREL_polygon_get_group(SelPols[i])) + ", not below the selected group " +
                             std::to_string(CurrSelEntityHandle));
        // A point handle gives kind 0 once the engine no longer knows it.
        if (kind == SelGroup)
            for (int32_t i = 1; i <= NumSelPts; ++i)
                if (OMBREL_ext_handle_kind(SelPts[i]) == 0) problems("a selected point is gone");
        // The group tree lists exactly the groups of the world.
        std::set<int32_t> listed;
        // Each group the tree lists must be in the world; the set is kept for the walk below.
        for (int32_t g : groups()) {
            listed.insert(g);
            if (!IsInWorld(SelGroup, g)) problems("the group tree lists " + std::to_string(g) + ", not in the world");
        }
        // A depth-first walk from the root over included groups: each group found must be listed,
        // except groups holding a camera or light, which this check skips.
        std::vector<int32_t> pending{RootGrp};
        while (!pending.empty()) {
            const int32_t g = pending.back();
            pending.pop_back();
            for (int32_t c = OMBREL_group_get_first_included_group(g); c; c = OMBREL_group_get_next_included_group(g, c)) {
                pending.push_back(c);
                // Camera and light groups are still pushed before the skip, so groups under them
                // are checked too.
                if (SceneCameras->GetCamHandle(c) || SceneLights->GetLightHandle(c)) continue;
                if (!listed.count(c)) problems("the group tree does not list " + Globals::GetEntityName(c));
            }
        }
        for (int32_t c : nodes(*form().trwCamTrackBK, "Camera"))
            if (!IsInWorld(SelCamera, c)) problems("the camera tree lists a camera not in the world");
        for (int32_t t : nodes(*form().trwCamTrackBK, "Track"))
            if (!IsInWorld(SelTrack, t)) problems("the camera tree lists a track not in the world");
        for (int32_t l : nodes(*form().trwLight, "Light"))
            if (!IsInWorld(SelLight, l)) problems("the light tree lists a light not in the world");
    }

    // One gesture, then what it left; the records it pushed take the saves.
    void step(const std::string& name, const Gesture& gesture, bool records) {
        // The Undo shows counted during the gesture give the number of records it pushed.
        const int pushesBefore = g_pushes;
        // The main window traps its handlers' errors; these are called directly.
        try {
            gesture();
        } catch (const std::exception& e) {
            // Only std::exception is caught; the error becomes a problem of the step.
            problems(std::string("error out of the handler: ") + e.what());
        }
        // Keys are cleared, so a gesture that stopped early leaves no key held for the next.
        platform::clearKeyState();
        if (trace_)
            note("=> selection " + std::to_string(Globals::CurrSelEntityType) + ":" +
                 std::to_string(Globals::CurrSelEntityHandle) + " polygons " + std::to_string(Globals::NumSelPols) +
                 " points " + std::to_string(Globals::NumSelPts) +
                 (Globals::CurrSelEntityType == SelMultiple
                      ? " of groups " + std::to_string(Globals::CurrMultiSel->NumOfGrps()) + " cameras " +
                            std::to_string(Globals::CurrMultiSel->NumOfCams()) + " lights " +
                            std::to_string(Globals::CurrMultiSel->NumOfLights()) + " tracks " +
                            std::to_string(Globals::CurrMultiSel->NumOfTracks())
                      : "") + (polygonEditing() ? " polygon mode" : "") +
                 (pointEditing() ? " point mode" : ""));
        // Queued events run before the checks, so work the handlers posted is done when the world
        // is read.
        QApplication::processEvents();
        // A stored error description means the application met an error during the step.
        if (!Globals::LastErrDescription.empty()) problems("error: " + Globals::LastErrDescription);
        for (const std::string& p : prompts_->problems) problems(p);
        prompts_->problems.clear();
        // After a problem, neither names nor saves are checked; the seed ends after this step.
        if (!problems_.empty()) return;
        checkNames();
        if (!problems_.empty()) return;
        if (!records) {
            // Undo and Redo checked the world themselves.
            world_ = save();
            return;
        }
        const auto pushed = static_cast<std::size_t>(g_pushes - pushesBefore);
        // Read before the save, newest first; the save itself must not push records.
        const std::vector<ActionUndoRedo*> after = undoPart();
        const std::string now = save();
        if (pushed == 0) {
            // A changed file without a record is a change that Undo cannot take back.
            if (now != world_) problems(name + " changed the world without a record:" + difference(world_, now));
            return;
        }
        // Once a step pushes records, the session's redo queue is emptied.
        redo_.clear();
        // The newest records; those the history no longer holds are left out.
        for (std::size_t k = 0; k < std::min(pushed, after.size()); ++k) {
            Entry e;
            e.type = after[k]->ActionType;
            // The step name is the note up to its first colon, e.g. "12 delete".
            e.step = steps_.back().substr(0, steps_.back().find(':'));
            // after[0], the newest, gets the world after the step, and the oldest, k = pushed - 1,
            // gets the world before; a single record gets both.
            if (k == 0) e.after = now;
            if (k + 1 == pushed) e.before = world_;
            entries_[after[k]] = e;
        }
        world_ = now;
    }

    // One seed's session; false when it found a problem (reported).
    bool runSeed(uint32_t seed, int steps, const std::string& seedFile) {
        // The same seed gives the same choices, so a replay repeats the session step for step.
        rng_.seed(seed);
        steps_.clear();
        problems_.clear();
        entries_.clear();
        redo_.clear();
        openSeedWorld(seedFile);
        // openSeedWorld's ASSERT only returned from it, so a fatal failure is checked here and
        // stops the seed.
        if (::testing::Test::HasFatalFailure()) return false;
        // The first save is the world the first record starts from.
        world_ = save();
        struct Row {
            const char* name;
            int weight;
            Gesture run;
            bool records = true;
        };
        // The weights sum to 89, so a click comes with chance 14/89, about 16%, and detach
        // polygons or fit all with 1/89 each. Undo and Redo check their own world and push no
        // entries.
        const std::vector<Row> table = {
            {"click", 14, [this] { clickGesture(); }},
            {"band", 6, [this] { bandGesture(); }},
            {"tree click", 8, [this] { treeClickGesture(); }},
            {"select all", 2, [this] { selectAllGesture(); }},
            {"move by handle", 5, [this] { handleGesture(ToolMove); }},
            {"turn by handle", 4, [this] { handleGesture(ToolRotate); }},
            {"scale by handle", 4, [this] { handleGesture(ToolScale); }},
            {"move by numbers", 3, [this] { numericGesture(ToolMove); }},
            {"turn by numbers", 3, [this] { numericGesture(ToolRotate); }},
            {"scale by numbers", 3, [this] { numericGesture(ToolScale); }},
            {"group menu", 5, [this] { groupMenuGesture(); }},
            {"hide", 3, [this] { hideGesture(); }},
            {"duplicate", 2, [this] { duplicateGesture(); }},
            {"delete", 4, [this] { deleteGesture(); }},
            {"create", 3, [this] { createGesture(); }},
            {"edit geometry", 6, [this] { editGeometryGesture(); }},
            {"polygon tool", 7, [this] { polygonToolGesture(); }},
            {"detach polygons", 1, [this] { detachPolygonsGesture(); }},
            {"undo", 3, [this] { undoGesture(); }, false},
            {"redo", 2, [this] { redoGesture(); }, false},
            {"fit all", 1, [this] { fitGesture(); }},
        };
        std::vector<int> weights;
        for (const Row& r : table) weights.push_back(r.weight);
        // discrete_distribution picks row i with chance weight[i] / 89.
        std::discrete_distribution<std::size_t> choose(weights.begin(), weights.end());
        // The loop stops at the first problem.
        for (int i = 0; i < steps && problems_.empty(); ++i) {
            const Row& row = table[choose(rng_)];
            steps_.push_back(std::to_string(i) + " " + row.name + ":");
            step(row.name, row.run, row.records);
            // A round trip follows the fifth, tenth and each later fifth step (i = 4, 9, 14, ...),
            // as long as no problem has been met.
            if (problems_.empty() && i % 5 == 4) {
                steps_.push_back(std::to_string(i) + " check: save, undo all, redo all, save");
                roundTrip();
            }
        }
        if (problems_.empty()) return true;
        // The report gives the seed, the variable that replays it, every step note and every
        // problem.
        std::ostringstream report;
        report << "seed " << seed << " (replay: TALVORA_SESSION_SEED=" << seed << ")\n";
        for (const std::string& s : steps_) report << "  " << s << "\n";
        for (const std::string& p : problems_) report << "problem: " << p << "\n";
        ADD_FAILURE() << report.str();
        return false;
    }

    // Installed by the test after the form has started, before any seed runs.
    std::unique_ptr<SessionPrompts> prompts_;
    std::mt19937 rng_;
    std::vector<std::string> steps_, problems_;
    // Entries keyed by the address of the record in the history.
    std::map<ActionUndoRedo*, Entry> entries_;
    // Records the session undid, the next one to redo at the front.
    std::deque<ActionUndoRedo*> redo_;
    // The save after the last step: the world that the next record's Undo must give back.
    std::string world_;
    // TALVORA_SESSION_TRACE: each step notes the selection it left.
    const bool trace_ = envInt("TALVORA_SESSION_TRACE", 0) != 0;
};

}  // namespace

TEST_F(SeededSessionTest, RandomGesturesKeepTheHistoryAndTheNamesTrue) {
#ifdef SESSION_SANITIZED
    // A sanitized build runs 60 steps per seed instead of 150.
    constexpr int kSteps = 60;
#else
    constexpr int kSteps = 150;
#endif
    // The form from start() gets its push counter before the prompts are installed and the seed
    // world is built.
    countPushes(start());
    prompts_ = std::make_unique<SessionPrompts>();
    const std::string seedFile = seedWorldFile();
    // Steps per seed: TALVORA_SESSION_STEPS, or 60 or 150 by build.
    const int steps = envInt("TALVORA_SESSION_STEPS", kSteps);
    if (const char* replay = std::getenv("TALVORA_SESSION_SEED"); replay && *replay) {
        // One seed, or several in a row ("106,107") when one needs what the one before left.
        std::istringstream list(replay);
        // Seeds split at commas, e.g. "106,107" runs seed 106 then 107; stoul throws on text that
        // is not a number.
        for (std::string seed; std::getline(list, seed, ',');)
            runSeed(static_cast<uint32_t>(std::stoul(seed)), steps, seedFile);
        return;
    }
    // Timed mode: consecutive seeds from TALVORA_SESSION_FIRST_SEED, default 1000, run until the
    // time is up; a failing seed is counted and the run goes on.
    if (const int minutes = envInt("TALVORA_SESSION_MINUTES", 0); minutes > 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(minutes);
        uint32_t seed = static_cast<uint32_t>(envInt("TALVORA_SESSION_FIRST_SEED", 1000));
        int failed = 0, run = 0;
        while (std::chrono::steady_clock::now() < end) {
            ++run;
            if (!runSeed(seed++, steps, seedFile)) ++failed;
        }
        std::printf("session: %d seeds from %d, %d failed\n", run, envInt("TALVORA_SESSION_FIRST_SEED", 1000), failed);
        return;
    }
    // By default seeds 1 to 4 run in turn, and the first failing seed ends the test.
    for (uint32_t seed : {1u, 2u, 3u, 4u})
        if (!runSeed(seed, steps, seedFile)) return;
    // Seeds of longer runs that found a fault, run as far as it showed: a handle
    // move after the Undo of a polygon Delete.
    for (uint32_t seed : {70065u})
        if (!runSeed(seed, 20, seedFile)) return;
}
