// A step that throws on any pool's worker or on the thread that runs the pool
// never ends the program: the operation fails with the step's reason (a logged
// render failure, a light map refused, a save refused), the files on disk stay
// as they were, and the same operation succeeds once the step behaves.
#include "../ombrel3/lightmap_helpers.h"
#include "../ombrel3/render_fixture.h"
#include "../ombrel3/world_file_helpers.h"

#include "worker_pool.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kReason[] = "made to fail";

std::atomic<const char*> g_pool{nullptr};
std::atomic<bool> g_callingThread{false};
std::atomic<int> g_failAt{0}, g_steps{0}, g_failures{0};

void failingStep(const char* pool, bool callingThread) {
    const char* wanted = g_pool.load();
    if (!wanted || std::strcmp(pool, wanted) != 0) return;
    if (g_failAt == 0 && callingThread != g_callingThread.load()) return;
    const int step = ++g_steps;
    if (g_failAt != 0 && step != g_failAt) return;
    ++g_failures;
    if (g_failAt != 0) throw std::bad_alloc();
    throw std::runtime_error(kReason);
}

// The pool's steps on the chosen side throw while it lives; or only the
// failAt-th step on either side, which runs out of memory.
class FailingSteps {
public:
    FailingSteps(const char* pool, bool callingThread, int failAt = 0) {
        g_pool = pool;
        g_callingThread = callingThread;
        g_failAt = failAt;
        g_steps = 0;
        g_failures = 0;
        ombrel::setPoolStepHook(failingStep);
    }
    ~FailingSteps() {
        ombrel::setPoolStepHook(nullptr);
        g_pool = nullptr;
    }
    FailingSteps(const FailingSteps&) = delete;
    FailingSteps& operator=(const FailingSteps&) = delete;
};

void collectLog(int32_t, const char* text, void* user) { static_cast<std::string*>(user)->append(text).append("\n"); }

enum class Operation { Render, MapsInABatch, OneMap, Save };

struct Case {
    const char* pool;
    bool callingThread;
    Operation operation;
};

std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
    std::string name = info.param.pool;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name + (info.param.callingThread ? "_calling_thread" : "_worker");
}

constexpr int32_t kEditorSave = 0x1203;
constexpr int kTiles = 70;  // with the floor, more maps than one file-batch thread takes

class WorkerFailureTest : public RenderTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root = OMBREL_group_create("root");
        OMBREL_group_set_father_group(group, root);
        floor = makeSquareFacingUp(group, 0, 0, 0, 16);
        OMBREL_polygon_set_color_fill(floor, 255, 255, 255);
        tilesGroup = OMBREL_group_create("tiles");
        OMBREL_group_set_father_group(tilesGroup, root);
        for (int i = 0; i < kTiles; ++i) tiles.push_back(makeSquareFacingUp(tilesGroup, 100 + 2 * i, 0, 0, 1));
        lamp = plainLight("lamp", {0, 0, 8}, 0.2, 0.8);
        const uint8_t red[3] = {255, 0, 0};
        OMBREL_light_set_color(lamp, red);
    }

    int32_t map(int32_t polygon) { return OMBREL_polygon_create_lightmap(polygon, 32, 1, 1, 0, 2); }

    // A map for every tile in a batch; the first failure's reason, "" when none.
    std::string mapTilesInABatch(int* failed = nullptr) {
        EXPECT_EQ(OMBREL_ext_lightmap_begin(tilesGroup, 32, 1, 1, 0, 2), 0);
        // As the dialog does before a claim; a failed batch is ready at once.
        EXPECT_EQ(OMBREL_ext_lightmap_ready(tiles.back(), 60000), 1);
        std::string failure;
        int failures = 0;
        for (int32_t tile : tiles) {
            if (map(tile)) continue;
            ++failures;
            if (failure.empty()) failure = OMBREL_ext_get_last_error();
        }
        OMBREL_ext_lightmap_end();
        if (failed) *failed = failures;
        return failure;
    }

    void mapAll() {
        ASSERT_NE(map(floor), 0) << OMBREL_ext_get_last_error();
        for (int32_t tile : tiles) ASSERT_NE(map(tile), 0) << OMBREL_ext_get_last_error();
    }

    int32_t root = 0, floor = 0, tilesGroup = 0, lamp = 0;
    std::vector<int32_t> tiles;
};

TEST_P(WorkerFailureTest, TheOperationFailsWithTheReasonAndTheNextOneSucceeds) {
    const Case c = GetParam();
    if (!c.callingThread && std::string(c.pool) == "file batch" && std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "the file batch starts no worker on one core";
    const ThreadsVariable threads("4");
    FileFolder folder;
    const std::string world = folder.file("w.wld");

    switch (c.operation) {
        case Operation::Render: {
            mapAll();
            // The floor shows its red map, where without it (or with a texture
            // never made) it would be white or black.
            OMBREL_light_disable(lamp, 1);
            std::string log;
            OMBREL_ext_set_log_callback(collectLog, &log);
            {
                const FailingSteps failing(c.pool, c.callingThread);
                EXPECT_NE(failedRender().find(kReason), std::string::npos) << OMBREL_ext_get_last_error();
                EXPECT_GT(g_failures.load(), 0);
            }
            OMBREL_ext_set_log_callback(nullptr, nullptr);
            EXPECT_NE(log.find(std::string("render failed: ") + kReason), std::string::npos) << log;
            EXPECT_TRUE(region(28, 20, 8, 8, {0, 0, 0}, 0)) << "a failed render shows nothing";
            render();
            const Rgb shown = at(32, 24);
            EXPECT_TRUE(shown.r > 200 && shown.g < 40 && shown.b < 40) << shown << ": the maps go up at the next render";
            break;
        }
        case Operation::MapsInABatch:
        case Operation::OneMap: {
            const bool batch = c.operation == Operation::MapsInABatch;
            {
                const FailingSteps failing(c.pool, c.callingThread);
                std::string failure, log;
                if (batch) {
                    OMBREL_ext_set_log_callback(collectLog, &log);
                    int failed = 0;
                    failure = mapTilesInABatch(&failed);
                    OMBREL_ext_set_log_callback(nullptr, nullptr);
                    EXPECT_EQ(failed, 1) << "the tiles after the failed one get their maps";
                    EXPECT_NE(log.find(std::string("the batch stopped: ") + kReason), std::string::npos) << log;
                } else {
                    EXPECT_EQ(map(floor), 0);
                    failure = OMBREL_ext_get_last_error();
                }
                EXPECT_GT(g_failures.load(), 0);
                EXPECT_NE(failure.find(kReason), std::string::npos) << failure;
            }
            if (batch) {
                EXPECT_EQ(mapTilesInABatch(), "");
            } else {
                EXPECT_NE(map(floor), 0) << OMBREL_ext_get_last_error();
            }
            break;
        }
        case Operation::Save: {
            ASSERT_EQ(OMBREL_engine_save(world.c_str(), root, kEditorSave), 0) << OMBREL_ext_get_last_error();
            const auto before = snapshot(folder.path());
            // New maps for every polygon: the save writes them all with the world.
            mapAll();
            {
                const FailingSteps failing(c.pool, c.callingThread);
                EXPECT_EQ(OMBREL_engine_save(world.c_str(), root, kEditorSave), -1);
                EXPECT_GT(g_failures.load(), 0);
                const std::string error = OMBREL_ext_get_last_error();
                EXPECT_NE(error.find(kReason), std::string::npos) << error;
            }
            EXPECT_EQ(snapshot(folder.path()), before) << "the world and its maps as they were";
            ASSERT_EQ(OMBREL_engine_save(world.c_str(), root, kEditorSave), 0) << OMBREL_ext_get_last_error();
            EXPECT_EQ(snapshot(folder.path() / "bitmaps").size(), std::size_t(kTiles + 1));
            break;
        }
    }
}

// A worker building meshes ahead of the walk fails, as it starts or out of
// memory in the middle of its builds: the render fails with its reason and shows
// nothing, whichever thread built the meshes meanwhile, and the next render
// builds again what that one left and shows every group as it is now.
TEST_F(RenderTest, AFailedMeshWorkerFailsTheRenderAndTheNextOneShowsTheGroups) {
    const int32_t root = OMBREL_group_create("root");
    OMBREL_group_set_father_group(group, root);
    std::vector<int32_t> squares;
    for (int i = 0; i < 8; ++i) {
        const int32_t g = OMBREL_group_create("square");
        OMBREL_group_set_father_group(g, root);
        squares.push_back(makeSquareFacingUp(g, -8.75 + 2.5 * i, 0, 0, 1.5));
    }
    auto fillAll = [&](Rgb c) {
        for (int32_t p : squares) OMBREL_polygon_set_color_fill(p, c.r, c.g, c.b);
    };
    auto expectAll = [&](Rgb colour) {
        for (int i = 0; i < 8; ++i) EXPECT_TRUE(region(3 + 8 * i, 22, 2, 4, colour)) << "square " << i;
    };
    const struct {
        const char* name;
        const char* threads;
        int failAt;  // 0: every step of the workers
        const char* reason;
        Rgb before, after;
    } cases[] = {
        {"every worker fails as it starts", "4", 0, kReason, {0, 255, 0}, {0, 0, 255}},
        // One worker: one step as it starts, then one a mesh on whichever thread
        // builds it (the walk builds some itself): four meshes are built first.
        {"a build runs out of memory after four", "2", 6, "out of memory", {255, 0, 0}, {255, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ThreadsVariable threads(c.threads);
        fillAll(c.before);
        render();
        expectAll(c.before);
        // Each mesh is to be built again: the failing render builds some of them.
        fillAll(c.after);
        std::string log;
        OMBREL_ext_set_log_callback(collectLog, &log);
        {
            const FailingSteps failing("meshes", false, c.failAt);
            EXPECT_NE(failedRender().find(c.reason), std::string::npos) << OMBREL_ext_get_last_error();
            EXPECT_GT(g_failures.load(), 0);
            if (c.failAt) {
                EXPECT_EQ(g_failures.load(), 1);
            }
        }
        OMBREL_ext_set_log_callback(nullptr, nullptr);
        EXPECT_NE(log.find(std::string("render failed: ") + c.reason), std::string::npos) << log;
        EXPECT_TRUE(region(0, 20, 64, 8, {0, 0, 0}, 0)) << "a failed render shows nothing";
        render();
        expectAll(c.after);
    }
}

// The calling thread's upload case first: a texture a case before left made
// could hide a page whose texture a failed render never made.
INSTANTIATE_TEST_SUITE_P(EveryPool, WorkerFailureTest,
                         ::testing::Values(Case{"upload", true, Operation::Render},
                                           Case{"upload", false, Operation::Render},
                                           Case{"light maps", false, Operation::MapsInABatch},
                                           Case{"light maps", true, Operation::MapsInABatch},
                                           Case{"light map rows", false, Operation::OneMap},
                                           Case{"light map rows", true, Operation::OneMap},
                                           Case{"file batch", false, Operation::Save},
                                           Case{"file batch", true, Operation::Save},
                                           Case{"file sync", false, Operation::Save},
                                           Case{"file sync", true, Operation::Save},
                                           Case{"world text", false, Operation::Save},
                                           Case{"world text", true, Operation::Save}),
                         nameOf);

}  // namespace
