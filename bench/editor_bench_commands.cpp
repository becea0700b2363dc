// Every command of the Edit, View, Group and polygon menus and of the group
// tree's menu, with its Undo and Redo, through the window's own handlers, at
// three sizes: 2,500, 10,000 and 40,000 groups, or one group of 25,000, 100,000
// and 400,000 polygons. The window is never shown, so the views' render is left
// out and the editor's own work, its redraw bookkeeping included, is timed. Each
// run builds its world untimed and times the command once, then its Undo and
// Redo when it made a record; the table at the end gives each time (the fastest
// of the repetitions) and its ratio per 4x, "!" above 5.
//   editor_bench_commands --benchmark_filter='Hide'   one command at its sizes
//   editor_bench_commands --benchmark_repetitions=3   steadier small sizes
// The tree's Remove From Group, Ungroup, Delete and Properties run the Group
// menu's handlers and are timed there.
#include "EditorBenchWorld.h"
#include "editor_bench_main.h"

#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "core/PolygonSelection.h"
#include "core/SelectionChange.h"
#include "core/WeldedPointsProcedures.h"
#include "ombrel.h"
#include "platform/program.h"
#include "platform/prompts.h"
#include "scene/formGrpProperties.h"
#include "scene/formSelectionWindow.h"
#include "textures/TextureNodes.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// ---- the prompts: every command answered as a user would go on

class BenchPrompts : public platform::Prompts {
public:
    // Installs itself as the prompts for the whole run and keeps the ones it replaced. The
    // destructor puts those back, so prompts answered in one command's run never reach the next.
    // Copying is deleted because a copy would restore the previous prompts a second time.
    BenchPrompts() : previous_(platform::installPrompts(this)) {}
    ~BenchPrompts() override { platform::installPrompts(previous_); }
    BenchPrompts(const BenchPrompts&) = delete;
    BenchPrompts& operator=(const BenchPrompts&) = delete;

    // The answer every input box gets. Commands that read a value set it in their prepare step:
    // "part" for Detach polygons, "1" for Reduce. Each run builds a fresh BenchPrompts, so a value
    // set for one command does not carry over to the next.
    std::string text = "bench";
    // Set by commands whose handler opens a dialog (Attach, Properties). It fills the dialog in
    // and clicks its OK while showModal holds it open.
    std::function<void(QDialog&)> window;

    // Each message box is answered with its default button, so the command goes on as if the user
    // pressed Enter.
    platform::MsgResult msgBox(const std::string&, platform::MsgButtons, platform::MsgIcon, const std::string&,
                               platform::MsgResult defaultButton) override {
        return defaultButton;
    }
    std::string inputBox(const std::string&, const std::string&, const std::string&) override { return text; }
    std::string openFileName(const platform::FileRequest&) override { return {}; }
    std::string saveFileName(const platform::FileRequest&) override { return {}; }
    std::optional<int32_t> chooseColour(int32_t) override { return 0x336699; }
    // As exec() would: a fresh result, the window shown, closed when done.
    int showModal(QDialog& dialog) override {
        dialog.setResult(0);
        dialog.show();
        if (window) window(dialog);
        if (dialog.isVisible()) dialog.close();
        return dialog.result();
    }
    QAction* popupMenu(QMenu&, const QPoint&) override { return nullptr; }

private:
    platform::Prompts* previous_;
};

// ---- the worlds

enum class Size { Groups, Polygons };

// Groups start at 2,500 and polygons at 25,000, times the run's scale. Scale 4 gives 10,000 groups
// or 100,000 polygons; scale 16 gives 40,000 or 400,000.
int countAt(Size size, int scale) { return (size == Size::Groups ? 2500 : 25000) * scale; }

// One top-level group "set" holding that many groups of one triangle each.
int32_t heldGroups(Form1& form, int count) {
    const int32_t set = OMBREL_group_create("set");
    OMBREL_group_set_father_group(set, Globals::RootGrp);
    for (int i = 0; i < count; ++i) AddTriangleGroup("part" + std::to_string(i), set, i);
    // Rebuilt after the groups are made so the group tree has nodes for them when the tree's
    // handlers look them up.
    form.trwGroupView_Populate();
    return set;
}

// One group of that many unit quads in rows of 500, edited in polygon mode.
int32_t mesh(Form1& form, int count) {
    const int32_t g = OMBREL_group_create("mesh");
    OMBREL_group_set_father_group(g, Globals::RootGrp);
    // count / 500 rows of 500 quads; 25,000 polygons gives 50 rows.
    AddQuadGrid(g, 500, count / 500, 0, 0, 0);
    EditPolygonsOf(form, g);
    return g;
}

void selectGroups(const std::vector<int32_t>& groups) {
    using namespace Globals;
    // The current selection is saved as the previous one before it is replaced.
    // ThingsToDoOnSelectedEntityChange runs only after the new type and handles are all set.
    SetPrevSelEntityToCurrSelEntity();
    CurrMultiSel->Reset();
    for (int32_t g : groups) CurrMultiSel->AddGrpHandles(g);
    CurrSelEntityType = SelMultiple;
    ThingsToDoOnSelectedEntityChange();
}

void selectGroup(int32_t group) {
    using namespace Globals;
    SetPrevSelEntityToCurrSelEntity();
    CurrSelEntityType = SelGroup;
    CurrSelEntityHandle = group;
    ThingsToDoOnSelectedEntityChange();
}

// Every second polygon of the edited group selected.
void selectEverySecondPolygon(int32_t group) {
    using namespace Globals;
    // SelPols is filled from index 1, since NumSelPols is incremented before each store. The size
    // requested covers the odd case: 5 polygons take the 1st, 3rd and 5th, which is 3 = 5 / 2 + 1.
    NumSelPols = 0;
    SelPols.checkCount(OMBREL_group_get_number_of_polygons(group) / 2 + 1);
    bool take = false;
    for (int32_t p = OMBREL_group_get_first_polygon(group); p; p = OMBREL_group_get_next_polygon(group, p))
        if ((take = !take)) SelPols[++NumSelPols] = p;
    // The point list that goes with the polygon selection is rebuilt from the new SelPols.
    UpdateSelPolsRelatedPtsArray();
}

// A picture listed in the textures tree and chosen there.
void chooseNewTexture(Form1& form, const QTemporaryDir& folder) {
    const QString path = folder.filePath("wall.bmp");
    QImage picture(8, 8, QImage::Format_RGB888);
    picture.fill(Qt::darkRed);
    // The picture is written into the temporary folder, so the engine loads a real file and
    // nothing is left beside the program.
    picture.save(path, "BMP");
    const int32_t bitmap = OMBREL_bitmap_load(path.toStdString().c_str(), -1);
    // Repopulated after the load so the new bitmap has a node to select and click.
    form.trwTextures_Populate();
    form.trwTextures->SetSelectedItem(form.trwTextures->Item(textures::MapKey(bitmap)));
    form.trwTextures_NodeClick();
}

// ---- the commands

// A world made for one command, and the command to time on it.
struct Prepared {
    // Captures the window by reference; the window outlives the call because runCommand holds it
    // for the whole run.
    std::function<void()> command;
};

struct BenchCommand {
    const char* name;
    Size size;
    std::function<Prepared(Form1&, BenchPrompts&, int count)> prepare;
};

// Each prepare step builds its world and selection untimed and returns only the handler to time.
// Entries are kept in menu order, which becomes the table's row order.
std::vector<BenchCommand> benchCommands(const QTemporaryDir& folder) {
    using namespace Globals;
    // The lambdas capture this pointer by value. The folder itself belongs to main and lives until
    // the benchmarks have run.
    const QTemporaryDir* files = &folder;
    return {
        // Edit
        {"Select All", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             TopLevelTriangleGroups(f, n);
             return Prepared{[&f] { f.mnuSelectAll_Click(); }};
         }},
        {"Select Invert", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             const std::vector<int32_t> groups = TopLevelTriangleGroups(f, n);
             // The first half of the groups is selected, so the inversion has to flip every group.
             selectGroups({groups.begin(), groups.begin() + n / 2});
             return Prepared{[&f] { f.mnuSelectInvert_Click(); }};
         }},
        {"Hold", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             TopLevelTriangleGroups(f, n);
             return Prepared{[&f] { f.mnuHold_Click(); }};
         }},
        {"Fetch", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             TopLevelTriangleGroups(f, n);
             // Hold runs untimed first so Fetch has something held to bring back; its file goes to
             // the program folder that runCommand points at the temporary folder.
             f.mnuHold_Click();
             return Prepared{[&f] { f.mnuFetch_Click(); }};
         }},
        {"Select All, polygons", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             mesh(f, n);
             return Prepared{[&f] { f.mnuSelectAll_Click(); }};
         }},
        {"Select Invert, polygons", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             selectEverySecondPolygon(mesh(f, n));
             return Prepared{[&f] { f.mnuSelectInvert_Click(); }};
         }},
        // View
        {"Hide Selected", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroups(TopLevelTriangleGroups(f, n));
             return Prepared{[&f] { f.mnuHideSelected_Click(); }};
         }},
        {"Hide UnSelected", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             // The middle group alone is selected; n / 2 is within range for every count this runs
             // with.
             selectGroup(TopLevelTriangleGroups(f, n)[static_cast<std::size_t>(n / 2)]);
             return Prepared{[&f] { f.mnuHideUnSelected_Click(); }};
         }},
        {"Unhide All", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroups(TopLevelTriangleGroups(f, n));
             f.mnuHideSelected_Click();
             // The Hide's record is cleared, so the stack holds only what the timed Unhide records
             // and its Undo is Unhide's own.
             UndoRedoStack->Reset();
             return Prepared{[&f] { f.mnuUnhideAll_Click(); }};
         }},
        // Group
        {"Group", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroups(TopLevelTriangleGroups(f, n));
             return Prepared{[&f] { f.mnuGroup_Click(); }};
         }},
        {"Ungroup", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroup(heldGroups(f, n));
             return Prepared{[&f] { f.mnuUngroup_Click(); }};
         }},
        {"Attach", Size::Groups,
         [](Form1& f, BenchPrompts& prompts, int n) {
             selectGroup(TopLevelTriangleGroups(f, n).front());
             prompts.window = [](QDialog& dialog) {
                 auto& w = dynamic_cast<formSelectionWindow&>(dialog);
                 // Every group the attach window lists is chosen before OK, so the single selected
                 // group takes all the others.
                 w.ShownList()->selectAll();
                 w.cmdOk->click();
             };
             return Prepared{[&f] { f.mnuAttach_Click(); }};
         }},
        {"Detach", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             const int32_t set = heldGroups(f, n);
             int32_t middle = OMBREL_group_get_first_included_group(set);
             // Steps n / 2 times from the first child, so the group detached sits in the middle of
             // its father's list.
             for (int i = 0; i < n / 2; ++i) middle = OMBREL_group_get_next_included_group(set, middle);
             selectGroup(middle);
             return Prepared{[&f] { f.mnuDetach_Click(); }};
         }},
        {"Ungroup All", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroup(heldGroups(f, n));
             return Prepared{[&f] { f.mnuUngroupAll_Click(); }};
         }},
        {"Delete", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroup(heldGroups(f, n));
             return Prepared{[&f] { f.mnuGrpDelete_Click(); }};
         }},
        {"Delete, several", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroups(TopLevelTriangleGroups(f, n));
             // DeleteSelEntity is called directly because a multiple selection is deleted here,
             // not the one group the Group menu's Delete acts on.
             return Prepared{[&f] { f.DeleteSelEntity(); }};
         }},
        {"Properties", Size::Polygons,
         [](Form1& f, BenchPrompts& prompts, int n) {
             selectGroup(mesh(f, n));
             prompts.window = [](QDialog& dialog) {
                 auto& w = dynamic_cast<formGrpProperties&>(dialog);
                 // Both fields are changed before OK so the dialog has a rename and a value change
                 // to apply to the whole mesh.
                 w.txtGrpName->setText("renamed");
                 w.txtPolLightDimu->setText("40");
                 w.cmdOk->click();
             };
             return Prepared{[&f] { f.mnuProperties_Click(); }};
         }},
        // The group tree's own items
        {"tree: Hide", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroup(heldGroups(f, n));
             return Prepared{[&f] { f.mnuGroupMenuHide_Click(); }};
         }},
        {"tree: Unhide", Size::Groups,
         [](Form1& f, BenchPrompts&, int n) {
             const int32_t set = heldGroups(f, n);
             selectGroup(set);
             f.mnuGroupMenuHide_Click();
             selectGroup(set);
             UndoRedoStack->Reset();
             return Prepared{[&f] { f.mnuGroupMenuUnhide_Click(); }};
         }},
        {"tree: Remove Light", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroup(mesh(f, n));
             return Prepared{[&f] { f.mnuGroupMenuRemoveLight_Click(); }};
         }},
        {"tree: Remove Light Maps", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroup(mesh(f, n));
             return Prepared{[&f] { f.mnuGroupMenuRemoveLightMaps_Click(); }};
         }},
        // The polygon frame, all the group's polygons selected
        {"Flip", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             mesh(f, n);
             f.mnuSelectAll_Click();
             return Prepared{[&f] { f.cmdFlipPol_Click(); }};
         }},
        {"Delete polygons", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             mesh(f, n);
             f.mnuSelectAll_Click();
             return Prepared{[&f] { f.cmdDeletePol_Click(); }};
         }},
        {"Delete every second polygon", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             selectEverySecondPolygon(mesh(f, n));
             return Prepared{[&f] { f.cmdDeletePol_Click(); }};
         }},
        {"Detach polygons", Size::Polygons,
         [](Form1& f, BenchPrompts& prompts, int n) {
             selectEverySecondPolygon(mesh(f, n));
             prompts.text = "part";
             return Prepared{[&f] { f.cmdDetachPols_Click(); }};
         }},
        {"Extrude", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             mesh(f, n);
             f.mnuSelectAll_Click();
             return Prepared{[&f] {
                 f.txtExtBvl[0]->setText("2");
                 // 13 is the key code of Enter, which applies the value just typed; index 0 is the
                 // extrude field, and Bevel uses index 1.
                 f.txtExtBvl_KeyPress(0, 13);
             }};
         }},
        {"Bevel", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             mesh(f, n);
             f.mnuSelectAll_Click();
             return Prepared{[&f] {
                 f.txtExtBvl[1]->setText("0.5");
                 f.txtExtBvl_KeyPress(1, 13);
             }};
         }},
        {"Triangulate", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             selectGroup(mesh(f, n));
             return Prepared{[&f] { f.cmdTriangulate_Click(); }};
         }},
        {"Reduce", Size::Polygons,
         [](Form1& f, BenchPrompts& prompts, int n) {
             selectGroup(mesh(f, n));
             prompts.text = "1";
             return Prepared{[&f] { f.cmdReducePols_Click(); }};
         }},
        {"Planar mapping", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             mesh(f, n);
             f.mnuSelectAll_Click();
             return Prepared{[&f] { f.cmdPlanarMap_Click(); }};
         }},
        {"Colour", Size::Polygons,
         [](Form1& f, BenchPrompts&, int n) {
             mesh(f, n);
             return Prepared{[&f] { f.cmdGrpClr_Click(); }};
         }},
        {"Texture, polygons", Size::Polygons,
         [files](Form1& f, BenchPrompts&, int n) {
             mesh(f, n);
             f.mnuSelectAll_Click();
             chooseNewTexture(f, *files);
             return Prepared{[&f] { f.cmdTextureApplyToSel_Click(1); }};
         }},
        {"Texture, groups", Size::Groups,
         [files](Form1& f, BenchPrompts&, int n) {
             selectGroups(TopLevelTriangleGroups(f, n));
             chooseNewTexture(f, *files);
             return Prepared{[&f] { f.cmdTextureApplyToSel_Click(0); }};
         }},
    };
}

// ---- the table

struct Times {
    // -1 marks a phase not measured, such as Undo and Redo when the command made no record.
    double command = -1, undo = -1, redo = -1;
};

// Fastest of the repetitions, by command and scale.
std::map<std::string, std::map<int, Times>>& table() {
    // Kept across runs because every repetition calls runCommand again and only the fastest time
    // is stored.
    static std::map<std::string, std::map<int, Times>> times;
    return times;
}
std::vector<std::string>& tableOrder() {
    // A std::map orders names alphabetically, so the registration order is kept separately for
    // printing.
    static std::vector<std::string> names;
    return names;
}

void keepFastest(double& kept, double measured) {
    // A negative measurement is ignored, and a kept -1 is replaced by the first real one.
    if (measured >= 0 && (kept < 0 || measured < kept)) kept = measured;
}

// Wall time from a steady clock, so a clock adjustment during the body cannot make a time
// negative.
double secondsOf(const std::function<void()>& body) {
    const auto t0 = Clock::now();
    body();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void runCommand(benchmark::State& state, const BenchCommand& c, const QTemporaryDir& folder) {
    // The scale comes from the benchmark argument, which is 1, 4 or 16.
    const int scale = static_cast<int>(state.range(0));
    EditorWithWorld editor;
    if (!editor.ok()) {
        state.SkipWithError("the engine did not load");
        return;
    }
    Form1& f = editor.form();
    // Counted as open, as a user's world is: the commands that ask run whole.
    f.WorldLoaded = true;
    // A trailing slash is added because the program folder is used as a prefix to file names.
    platform::setProgramFolder(folder.path().toStdString() + "/");
    BenchPrompts prompts;
    const int count = countAt(c.size, scale);
    Times t;
    // Registered with Iterations(1), so this loop runs once per repetition.
    for (auto _ : state) {
        const Prepared prepared = c.prepare(f, prompts, count);
        // The stack's top before the command; if it changed afterwards, the command left an undo
        // record.
        const ActionUndoRedo* before = Globals::UndoRedoStack->Retrive();
        t.command = secondsOf(prepared.command);
        // Passed in by hand because the benchmark uses manual time, so the untimed prepare step
        // and the Undo and Redo do not count toward the reported time.
        state.SetIterationTime(t.command);
        if (!LastErrDescription.empty()) {
            state.SkipWithError(LastErrDescription.c_str());
            break;
        }
        // Undo runs first and Redo second, so Redo has the undone record to redo.
        if (Globals::UndoRedoStack->Retrive() != before) {
            t.undo = secondsOf([&f] { f.mnuUndo_Click(); });
            t.redo = secondsOf([&f] { f.mnuRedo_Click(); });
        }
    }
    // Reset before the editor closes, so the world is not counted as open while it is torn down.
    f.WorldLoaded = false;
    state.counters["count"] = count;
    if (t.undo >= 0) state.counters["undo_ms"] = t.undo * 1e3;
    if (t.redo >= 0) state.counters["redo_ms"] = t.redo * 1e3;
    // Creates the table entry on first use; later repetitions keep only the faster values.
    Times& kept = table()[c.name][scale];
    keepFastest(kept.command, t.command);
    keepFastest(kept.undo, t.undo);
    keepFastest(kept.redo, t.redo);
}

std::string shown(double seconds) {
    char text[32];
    // Under a second shows as milliseconds to one decimal: 0.0123 s gives "12.3 ms". Longer times
    // show in seconds, and -1 as a dash.
    if (seconds < 0)
        std::snprintf(text, sizeof text, "%10s", "-");
    else if (seconds < 1)
        std::snprintf(text, sizeof text, "%7.1f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%8.2f s", seconds);
    return text;
}

std::string ratio(double small, double large) {
    char text[16];
    // The larger size's time over the smaller's. For example, 10 ms at 1x and 60 ms at 4x gives
    // "6.0!", because 6 is above 5. A missing or zero base shows a dash.
    if (small <= 0 || large < 0)
        std::snprintf(text, sizeof text, "%7s", "-");
    else
        std::snprintf(text, sizeof text, "%6.1f%s", large / small, large / small > 5 ? "!" : " ");
    return text;
}

void printTable() {
    if (table().empty()) return;
    std::printf("\n%-30s %-7s %10s %10s %10s %7s %7s\n", "command (groups / polygons)", "", "1x", "4x", "16x", "4x/1x",
                "16x/4x");
    for (const std::string& name : tableOrder()) {
        const auto found = table().find(name);
        if (found == table().end()) continue;
        const auto& byScale = found->second;
        // Returns -1 for a scale that was not run, for example when a filter picked only some
        // sizes.
        auto at = [&byScale](int scale, double Times::*phase) {
            const auto it = byScale.find(scale);
            return it == byScale.end() ? -1.0 : it->second.*phase;
        };
        const std::pair<const char*, double Times::*> phases[] = {
            {"command", &Times::command}, {"undo", &Times::undo}, {"redo", &Times::redo}};
        for (const auto& [label, phase] : phases) {
            // A phase with no time at any size, such as Undo for a command that made no record,
            // gets no row.
            if (at(1, phase) < 0 && at(4, phase) < 0 && at(16, phase) < 0) continue;
            // The command's name is printed only on its first row; its Undo and Redo rows leave
            // that column blank.
            std::printf("%-30s %-7s %s %s %s %s %s\n", phase == &Times::command ? name.c_str() : "", label,
                        shown(at(1, phase)).c_str(), shown(at(4, phase)).c_str(), shown(at(16, phase)).c_str(),
                        ratio(at(1, phase), at(4, phase)).c_str(), ratio(at(4, phase), at(16, phase)).c_str());
        }
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Hold's file, the textures' pictures: nothing is written beside the program.
    QTemporaryDir folder;
    // Static so the references to each command, captured in the registered lambdas, stay valid
    // while the benchmarks run.
    static std::vector<BenchCommand> commands = benchCommands(folder);
    for (const BenchCommand& c : commands) {
        tableOrder().push_back(c.name);
        // For example "BM_Command/Hide Selected/groups"; the suffix tells which kind of count the
        // run scales.
        const std::string name = std::string("BM_Command/") + c.name +
                                 (c.size == Size::Groups ? "/groups" : "/polygons");
        benchmark::RegisterBenchmark(name.c_str(), [&c, &folder](benchmark::State& state) { runCommand(state, c, folder); })
            ->Arg(1)
            ->Arg(4)
            ->Arg(16)
            ->ArgName("x")
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    // The table is printed after every benchmark has run, so it has the fastest time from every
    // repetition.
    const int status = runEditorBenchmarks(argc, argv);
    printTable();
    return status;
}
