// Duplicate of a multiple selection of K six-polygon boxes into N copies, from
// the dialog's OK with the main window's group tree taking the new nodes, the
// redraw excluded; and its Undo, which takes every copy back out. Args: N, K.
#include "EditorBenchWorld.h"
#include "editor_bench_main.h"

#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "geometry/formDuplicate.h"
#include "ombrel.h"
#include "platform/NumericField.h"

#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// A closed box of six quads of side 1 at x, as a box primitive of one segment.
int32_t makeBox(int i) {
    const int32_t g = OMBREL_group_create(("box" + std::to_string(i)).c_str());
    OMBREL_group_set_father_group(g, Globals::RootGrp);
    const double x = 2.0 * (i % 100), y = 2.0 * (i / 100);
    const double faces[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    };
    for (const auto& face : faces) {
        const int32_t p = OMBREL_polygon_create();
        for (const auto& c : face) {
            const double record[6] = {x + c[0], y + c[1], c[2], 0, 0, 100};
            OMBREL_polygon_add_point(p, record);
        }
        OMBREL_polygon_set_group(p, g);
        OMBREL_engine_add_polygon(p);
    }
    return g;
}

void BM_DuplicateBoxes(benchmark::State& state) {
    const auto copies = static_cast<int>(state.range(0));
    const auto boxes = static_cast<int>(state.range(1));
    EditorWithWorld editor;
    if (!editor.ok()) {
        state.SkipWithError("the engine did not load");
        return;
    }
    Form1& f = editor.form();
    std::vector<int32_t> sources;
    for (int i = 0; i < boxes; ++i) sources.push_back(makeBox(i));
    f.trwGroupView_Populate();
    double undoSeconds = 0;
    int32_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Globals::CurrMultiSel->Reset();
        for (int32_t g : sources) Globals::CurrMultiSel->AddGrpHandles(g);
        Globals::CurrSelEntityType = SelMultiple;
        auto dialog = std::make_unique<formDuplicate>(&f);
        dialog->updwnCopies->setValue(copies);
        dialog->txtOffset[0]->setText("250");
        dialog->fldOffset[0]->Commit();
        state.ResumeTiming();
        dialog->cmdOK_Click();
        state.PauseTiming();
        made = Globals::CurrMultiSel->NumOfGrps();
        if (made != copies * boxes) state.SkipWithError("the copies were not all made");
        dialog.reset();
        const auto t0 = std::chrono::steady_clock::now();
        f.mnuUndo_Click();
        undoSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    state.counters["copies"] = made;
    state.counters["tree_nodes"] = f.trwGroupView->Count();
    // The untimed Undo, for comparison.
    state.counters["undo_ms"] = undoSeconds * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DuplicateBoxes)
    ->Args({1, 1000})
    ->Args({9, 1000})
    ->Args({9, 10000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv);
}
