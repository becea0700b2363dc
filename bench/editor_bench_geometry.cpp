// Creating primitives from the create panel's Create (build, name, colour,
// select, record) and duplicating a large group ten times from the duplicate
// dialog's OK, the redraw excluded (no view is attached). The engine is loaded
// as the editor loads it.
#include "geometry/CreatePanel.h"
#include "geometry/formDuplicate.h"

#include "core/BoundingBox.h"
#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "ombrel.h"
#include "platform/NumericField.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <QLineEdit>

#include "editor_bench_main.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Each iteration opens a fresh world and closes it again untimed, so every Create starts empty and
// only CreatePrimitive is timed.
void createPrimitive(benchmark::State& state, const char* kind, geometry::PanelValues values, int64_t faces) {
    geometry::PrimitiveBuilders builders;
    for (auto _ : state) {
        state.PauseTiming();
        openBenchWorld();
        state.ResumeTiming();
        if (!geometry::CreatePrimitive(builders, kind, values)) state.SkipWithError("nothing was created");
        state.PauseTiming();
        // Create selects what it builds, so the selected handle is the new group; a wrong polygon
        // count marks the run as failed.
        if (OMBREL_group_get_number_of_polygons(Globals::CurrSelEntityHandle) != faces)
            state.SkipWithError("wrong face count");
        closeBenchWorld();
        state.ResumeTiming();
    }
}

void BM_CreateSphereOf200Segments(benchmark::State& state) {
    // 200 segments give 2 × 201 × 201 = 80,802 faces, which the face check expects.
    createPrimitive(state, "SPHERE", {{0, 0, 100}, {200, 1, 1}}, 80802);
}
BENCHMARK(BM_CreateSphereOf200Segments)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The sphere at 1, 4 and 16 times the faces (50, 100 and 200 segments): the
// time should grow with them, not faster.
void BM_CreateSphereBySegments(benchmark::State& state) {
    const int64_t segments = state.range(0);
    createPrimitive(state, "SPHERE", {{0, 0, 100}, {static_cast<double>(segments), 1, 1}},
                    2 * (segments + 1) * (segments + 1));
    // Reported so the times at 50, 100 and 200 segments (5,202, 20,402 and 80,802 faces) can be
    // compared against the face count.
    state.counters["faces"] = static_cast<double>(2 * (segments + 1) * (segments + 1));
}
BENCHMARK(BM_CreateSphereBySegments)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CreateBoxOf100Segments(benchmark::State& state) {
    // Six sides of 100 × 100 quads each give the 60,000 faces the check expects.
    createPrimitive(state, "BOX", {{100, 100, 100}, {100, 100, 100}}, 60000);
}
BENCHMARK(BM_CreateBoxOf100Segments)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 10,000 quads in a group with two nested groups, among 2,000 other groups.
int32_t makeLargeGroup() {
    // The 2,000 empty groups make the copies' new nodes join a long list of siblings under the
    // root.
    for (int i = 0; i < 2000; ++i) {
        const int32_t other = OMBREL_group_create(("other" + std::to_string(i)).c_str());
        OMBREL_group_set_father_group(other, Globals::RootGrp);
    }
    const int32_t top = OMBREL_group_create("large");
    OMBREL_group_set_father_group(top, Globals::RootGrp);
    int32_t father = top;
    for (int level = 0; level < 3; ++level) {
        int32_t g = father;
        if (level > 0) {
            g = OMBREL_group_create(("nested" + std::to_string(level)).c_str());
            OMBREL_group_set_father_group(g, father);
        }
        // Levels 0 and 1 get 3,334 quads and level 2 gets 3,332, so the three levels total the
        // 10,000 that BM_TenCopiesOfALargeGroup checks for. Level 0's quads go into the top group
        // itself.
        for (int i = 0; i < 3334 - (level == 2 ? 2 : 0); ++i) {
            const int32_t p = OMBREL_polygon_create();
            // Each level's quads lie at its own height, z = level, in rows of 100 quads.
            const double x = i % 100, y = i / 100, z = level;
            const double corners[4][2] = {{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}};
            for (const auto& c : corners) {
                const double rec[6] = {c[0], c[1], z, 0, 0, 100};
                OMBREL_polygon_add_point(p, rec);
            }
            OMBREL_polygon_set_group(p, g);
            OMBREL_engine_add_polygon(p);
        }
        // The next level is created under this one, so the nested groups form a chain rather than
        // siblings.
        father = g;
    }
    return top;
}

void BM_TenCopiesOfALargeGroup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        openBenchWorld();
        const int32_t group = makeLargeGroup();
        if (OMBREL_group_get_number_of_polygons(group) != 10000) state.SkipWithError("wrong source size");
        // The group is set as the single selection and also added to the multiple selection before
        // the dialog opens.
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = group;
        Globals::CurrMultiSel->AddGrpHandles(group);
        auto dialog = std::make_unique<formDuplicate>();
        dialog->updwnCopies->setValue(10);
        // The x offset is typed in so that the ten copies are placed apart from each other.
        dialog->txtOffset[0]->setText("150");
        state.ResumeTiming();
        dialog->cmdOK_Click();
        state.PauseTiming();
        // After OK the copies form the multiple selection, so ten groups there means every copy
        // was made.
        if (Globals::CurrMultiSel->NumOfGrps() != 10) state.SkipWithError("the copies were not all made");
        // The dialog is destroyed untimed and before the world closes.
        dialog.reset();
        closeBenchWorld();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenCopiesOfALargeGroup)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return runEditorBenchmarks(argc, argv); }
