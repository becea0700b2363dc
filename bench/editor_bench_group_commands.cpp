// The group commands over large worlds: opening the selection window on 10,000
// top-level groups (its lists filled and the selection marked), grouping 1,000
// (and 2,500, 10,000, 40,000) selected groups under a new group, and Ungroup of
// a group holding 2,500, 10,000 or 40,000 groups among its siblings, with its
// Undo and Redo; the redraw of the views excluded.
#include "EditorBenchWorld.h"
#include "editor_bench_main.h"

#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "core/SelectionCentres.h"
#include "ombrel.h"
#include "scene/formSelectionWindow.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QApplication>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

void selectAll(const std::vector<int32_t>& groups) {
    using namespace Globals;
    CurrMultiSel->Reset();
    for (int32_t g : groups) CurrMultiSel->AddGrpHandles(g);
    CurrSelEntityType = SelMultiple;
    ComputeSelObjsAvgCenter();
}

void BM_SelectionWindowOpen10000Groups(benchmark::State& state) {
    EditorWithWorld editor;
    if (!editor.ok()) {
        state.SkipWithError("the engine did not load");
        return;
    }
    const std::vector<int32_t> groups = TopLevelTriangleGroups(editor.form(), 10000);
    selectAll({groups[10], groups[5000], groups[9999]});
    int lines = 0;
    for (auto _ : state) {
        formSelectionWindow window(&editor.form());
        window.SetSelectionType(-1, -1, -1, 0, formSelectionWindow::SelectByName, 2);
        window.Form_Load();
        lines = window.ShownList()->count();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_SelectionWindowOpen10000Groups)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void groupSelectedGroups(benchmark::State& state, int count) {
    EditorWithWorld editor;
    if (!editor.ok()) {
        state.SkipWithError("the engine did not load");
        return;
    }
    const std::vector<int32_t> groups = TopLevelTriangleGroups(editor.form(), count);
    for (auto _ : state) {
        state.PauseTiming();
        selectAll(groups);
        auto record = std::make_unique<ActionUndoRedo>();
        record->ActionType = ActGroupTogather;
        record->SetActionObjects();
        record->GroupGrps->SetChildGrpsToCurrGrpSelection();
        std::string name = "set";
        state.ResumeTiming();
        editor.form().GroupSelectedUnderNewGrp(name);
        state.PauseTiming();
        // Back to 1,000 top-level groups for the next round; the made group goes.
        record->GroupGrps->SetNewFatherGrp(Globals::CurrSelEntityHandle);
        record->GroupGrps->Undo();
        record.reset();
        state.ResumeTiming();
    }
    state.counters["groups"] = static_cast<double>(groups.size());
}

void BM_Group1000SelectedGroups(benchmark::State& state) { groupSelectedGroups(state, 1000); }
BENCHMARK(BM_Group1000SelectedGroups)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GroupSelectedGroups(benchmark::State& state) { groupSelectedGroups(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_GroupSelectedGroups)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg 0: the groups the ungrouped one holds, between two siblings of its own;
// arg 1: 0 Ungroup, 1 its Undo, 2 its Redo. What leads to the timed step runs
// untimed, and the world goes back to its start after it. The group tree's
// layout and paint after the step count.
void BM_UngroupManyChildren(benchmark::State& state) {
    EditorWithWorld editor;
    if (!editor.ok()) {
        state.SkipWithError("the engine did not load");
        return;
    }
    Form1& form = editor.form();
    const auto step = state.range(1);
    std::vector<int32_t> parts;
    for (int i = 0; i < 3; ++i) parts.push_back(AddTriangleGroup("part" + std::to_string(i), Globals::RootGrp, i));
    const int32_t holder = parts[1];
    for (int i = 0; i < state.range(0); ++i) AddTriangleGroup("child" + std::to_string(i), holder, i);
    // The holder keeps no polygon of its own: Ungroup takes it out of the world,
    // a hole in the root's list before the children's places.
    OMBREL_polygon_delete(OMBREL_group_get_first_polygon(holder));
    form.trwGroupView_Populate();
    const auto settle = [] { QApplication::processEvents(); };
    const auto ungroup = [&] {
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = holder;
        form.mnuUngroup_Click();
    };
    settle();
    int topNodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (step >= 1) ungroup();
        if (step == 2) form.mnuUndo_Click();
        settle();
        state.ResumeTiming();
        if (step == 0) ungroup();
        if (step == 1) form.mnuUndo_Click();
        if (step == 2) form.mnuRedo_Click();
        settle();
        state.PauseTiming();
        topNodes = form.trwGroupView->topLevelItemCount();
        if (step != 1) form.mnuUndo_Click();
        Globals::UndoRedoStack->Reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["top_nodes"] = topNodes;
}
BENCHMARK(BM_UngroupManyChildren)
    ->ArgNames({"children", "step"})
    ->ArgsProduct({{2500, 10000, 40000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv);
}
