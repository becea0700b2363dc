// What the save flags put into a world file: a whole world (0x1203) against a
// portable gallery model (0x243) with its bitmaps copied beside it, never over
// a file already there.
#include "world_file_helpers.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class WorldFileFlags : public EngineTest {
protected:
    FileFolder dir;
    int32_t root = 0, model = 0, bitmap = 0;

    void SetUp() override {
        EngineTest::SetUp();
        writeBmp(dir.file("textures/wood.bmp"), 4, 4, {120, 80, 40});
        writeBmp(dir.file("textures/unused.bmp"), 2, 2, {1, 2, 3});
        root = OMBREL_group_create("the_world");
        model = OMBREL_group_create("chair");
        OMBREL_group_set_father_group(model, root);
        bitmap = OMBREL_bitmap_load(dir.file("textures/wood.bmp").c_str(), -1);
        ASSERT_NE(bitmap, 0) << lastError();
        ASSERT_NE(OMBREL_bitmap_load(dir.file("textures/unused.bmp").c_str(), -1), 0);
        OMBREL_polygon_set_bitmap_fill(makeSquareFacingUp(model, 0, 0, 0, 2), bitmap);
        makeSquareFacingUp(root, 5, 5, 0, 2);
        OMBREL_camera_create("cam");
        double at[3] = {0, 0, 10};
        OMBREL_light_create("lamp", at);
        double pts[3] = {1, 2, 3};
        OMBREL_track_create("path", 0, pts, 1);
        OMBREL_background_use(OMBREL_background_create("sky", bitmap));
    }
};

TEST_F(WorldFileFlags, WorldFlagsWriteWorldObjectsAndEveryFileBitmap) {
    std::string path = dir.file("out/world.wld");
    std::filesystem::create_directories(dir.file("out"));
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0) << lastError();
    auto kinds = recordKinds(readText(path));
    EXPECT_EQ(countOf(kinds, "atmosphere"), 1);
    EXPECT_EQ(countOf(kinds, "bitmap"), 2);
    EXPECT_EQ(countOf(kinds, "group"), 2);
    EXPECT_EQ(countOf(kinds, "polygon"), 2);
    EXPECT_EQ(countOf(kinds, "camera"), 1);
    EXPECT_EQ(countOf(kinds, "light"), 1);
    EXPECT_EQ(countOf(kinds, "track"), 1);
    EXPECT_EQ(countOf(kinds, "background"), 1);
    EXPECT_EQ(countOf(kinds, "use-background"), 1);
    // Bitmaps stay where they are, referenced by absolute path.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/bitmaps")));
    EXPECT_NE(readText(path).find(dir.file("textures/wood.bmp")), std::string::npos);
}

TEST_F(WorldFileFlags, ModelFlagsWriteTheSubtreeAndCopyItsBitmaps) {
    std::string path = dir.file("gallery/chair.wld");
    std::filesystem::create_directories(dir.file("gallery"));
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), model, OMBREL_SAVE_MODEL), 0) << lastError();
    std::string text = readText(path);
    auto kinds = recordKinds(text);
    EXPECT_EQ(countOf(kinds, "group"), 1);
    EXPECT_EQ(countOf(kinds, "polygon"), 1);
    EXPECT_EQ(countOf(kinds, "bitmap"), 1);  // only the one its polygons use
    for (const char* absent : {"atmosphere", "camera", "light", "track", "background", "use-background"})
        EXPECT_EQ(countOf(kinds, absent), 0) << absent;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("gallery/bitmaps/wood.bmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("gallery/bitmaps/unused.bmp")));
    EXPECT_EQ(text.find(dir.path().string()), std::string::npos) << "a portable model names no absolute path";

    // Moved elsewhere with its bitmaps folder, the model still finds its picture.
    std::filesystem::rename(dir.file("gallery"), dir.file("moved"));
    std::filesystem::remove_all(dir.file("textures"));
    std::string moved = dir.file("moved/chair.wld");
    ASSERT_EQ(OMBREL_engine_load_world(moved.c_str(), "", dir.file("moved/Bitmaps").c_str(), 0), 0) << lastError();
    int32_t poly = OMBREL_group_get_first_polygon(OMBREL_group_get_using_name("chair"));
    int32_t tex = OMBREL_polygon_get_bitmap_handle(poly);
    EXPECT_EQ(OMBREL_bitmap_get_width(tex), 4);
    EXPECT_EQ(entityName(tex), dir.file("moved/bitmaps/wood"));
}

TEST_F(WorldFileFlags, FillsWithoutWorldObjectsStillCarryAnimationsAndTheirFrames) {
    int32_t anim = OMBREL_animation_create("flicker");
    OMBREL_animation_add_bitmap(anim, 1, bitmap, 0);
    OMBREL_polygon_set_animation(OMBREL_group_get_first_polygon(model), anim);
    std::string path = dir.file("anim.wld");
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), model, OMBREL_SAVE_GEOMETRY | OMBREL_SAVE_FILLS), 0);
    auto kinds = recordKinds(readText(path));
    EXPECT_EQ(countOf(kinds, "animation"), 1);
    EXPECT_EQ(countOf(kinds, "bitmap"), 1);
}

TEST_F(WorldFileFlags, ObjectsWithSaveFlagZeroAreLeftOut) {
    OMBREL_camera_set_save_flag(OMBREL_camera_get_using_name("cam"), 0);
    OMBREL_light_set_save_flag(OMBREL_light_get_using_name("lamp"), 0);
    std::string path = dir.file("w.wld");
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0);
    auto kinds = recordKinds(readText(path));
    EXPECT_EQ(countOf(kinds, "camera"), 0);
    EXPECT_EQ(countOf(kinds, "light"), 0);
    EXPECT_EQ(countOf(kinds, "track"), 1);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

using WorldFileCopies = EngineTest;

// A picture of one colour and side, kept in a file of a folder of its own.
struct Picture {
    const char* file;
    int side;
    std::array<uint8_t, 3> rgb;
};

// Whether the bitmap is the picture: its size and its colour.
bool shows(int32_t bitmap, const Picture& p) {
    uint8_t r = 0, g = 0, b = 0;
    return OMBREL_bitmap_get_width(bitmap) == p.side && OMBREL_bitmap_index_to_rgb(bitmap, 0, &r, &g, &b) == 0 &&
           std::array<uint8_t, 3>{r, g, b} == p.rgb;
}

// Portable models stored in one folder whose pictures share a file name: each
// picture gets a file of its own in the folder's bitmaps/ (its own name while
// free, then wall_2.bmp and on), a picture whose very bytes are there already
// takes no second file, a file already there is never replaced, and each model
// reopens with its own pixels.
TEST_F(WorldFileCopies, PicturesOfOneNameKeepAFileEachAndNoFileIsReplaced) {
    const Picture red{"lib/bitmaps/wall.bmp", 4, {200, 30, 30}}, blue{"lib2/wall.bmp", 8, {30, 30, 200}},
        redAgain{"lib3/wall.bmp", 4, {200, 30, 30}}, green{"user/wall.bmp", 2, {30, 200, 30}};
    struct Model {
        const char* name;
        std::vector<Picture> pictures;  // one square each
    };
    struct Case {
        const char* what;
        std::vector<Model> models;
        const Picture* planted;  // a user's bitmaps/wall.bmp, when there is one
        std::size_t files;       // in bitmaps/ at the end
    };
    const Case cases[] = {
        {"two models, a picture each", {{"chair", {red}}, {"table", {blue}}}, nullptr, 2},
        {"one model with both pictures", {{"chair", {red, blue}}}, nullptr, 2},
        {"a user's other wall.bmp there", {{"chair", {red}}, {"table", {blue}}}, &green, 3},
        {"a user's wall.bmp that is the very picture", {{"chair", {red}}}, &red, 1},
        {"the same picture from two folders", {{"chair", {red}}, {"stool", {redAgain}}}, nullptr, 1},
        {"one model stored twice", {{"chair", {red, blue}}, {"chair", {red, blue}}}, nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder dir;
        for (const Picture& p : {red, blue, redAgain, green}) writeBmp(dir.file(p.file), p.side, p.side, p.rgb);
        const fs::path gallery = dir.path() / "gallery";
        fs::create_directories(gallery);
        std::string plantedBytes;
        if (c.planted) {
            fs::create_directories(gallery / "bitmaps");
            fs::copy_file(dir.file(c.planted->file), gallery / "bitmaps/wall.bmp");
            plantedBytes = readText((gallery / "bitmaps/wall.bmp").string());
        }
        for (const Model& m : c.models) {
            ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
            const int32_t group = OMBREL_group_create(m.name);
            for (std::size_t i = 0; i < m.pictures.size(); ++i) {
                const int32_t bitmap = OMBREL_bitmap_load(dir.file(m.pictures[i].file).c_str(), -1);
                ASSERT_NE(bitmap, 0) << lastError();
                OMBREL_polygon_set_bitmap_fill(makeSquareFacingUp(group, 3.0 * double(i), 0, 0, 2), bitmap);
            }
            const fs::path model = gallery / (std::string(m.name) + ".vandel");
            ASSERT_EQ(OMBREL_engine_save(model.c_str(), group, OMBREL_SAVE_MODEL), 0) << lastError();
        }
        if (c.planted) {
            EXPECT_EQ(readText((gallery / "bitmaps/wall.bmp").string()), plantedBytes);
        }
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(gallery / "bitmaps")) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
            ++files;
        }
        EXPECT_EQ(files, c.files);
        // Reopened with the pictures' own folders gone: only bitmaps/ is left to read.
        fs::remove_all(dir.path() / "lib"), fs::remove_all(dir.path() / "lib2"), fs::remove_all(dir.path() / "lib3");
        for (const Model& m : c.models) {
            SCOPED_TRACE(m.name);
            const fs::path model = gallery / (std::string(m.name) + ".vandel");
            ASSERT_EQ(OMBREL_engine_load_world(model.c_str(), "", (gallery / "bitmaps").c_str(), 0), 0) << lastError();
            const int32_t group = OMBREL_group_get_using_name(m.name);
            std::size_t i = 0;
            for (int32_t p = OMBREL_group_get_first_polygon(group); p; p = OMBREL_group_get_next_polygon(group, p), ++i) {
                ASSERT_LT(i, m.pictures.size());
                const int32_t bitmap = OMBREL_polygon_get_bitmap_handle(p);
                EXPECT_TRUE(shows(bitmap, m.pictures[i])) << entityName(bitmap);
                EXPECT_EQ(fs::path(entityName(bitmap)).parent_path(), gallery / "bitmaps");
            }
            EXPECT_EQ(i, m.pictures.size());
        }
    }
}

// A portable save killed once its copies were in place, not its model: the
// next save of the model finds its very picture there and keeps it; the sweep
// of the killed save's leftovers must not then remove the file the model names.
TEST_F(WorldFileCopies, ASaveAfterAKilledOneKeepsTheCopyItNames) {
    FileFolder dir;
    const Picture red{"lib/wall.bmp", 4, {200, 30, 30}};
    writeBmp(dir.file(red.file), red.side, red.side, red.rgb);
    const fs::path gallery = dir.path() / "gallery", model = gallery / "chair.vandel";
    fs::create_directories(gallery);
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const int32_t group = OMBREL_group_create("chair");
    const int32_t bitmap = OMBREL_bitmap_load(dir.file(red.file).c_str(), -1);
    ASSERT_NE(bitmap, 0) << lastError();
    OMBREL_polygon_set_bitmap_fill(makeSquareFacingUp(group, 0, 0, 0, 2), bitmap);

    const pid_t child = ::fork();
    if (child == 0) {
        if (setenv("OMBREL_DIE_AT", "fresh-placed", 1) == 0) OMBREL_engine_save(model.c_str(), group, OMBREL_SAVE_MODEL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(fs::exists(gallery / "bitmaps/wall.bmp"));
    ASSERT_FALSE(fs::exists(model));

    ASSERT_EQ(OMBREL_engine_save(model.c_str(), group, OMBREL_SAVE_MODEL), 0) << lastError();
    fs::remove_all(dir.path() / "lib");
    ASSERT_EQ(OMBREL_engine_load_world(model.c_str(), "", (gallery / "bitmaps").c_str(), 0), 0) << lastError();
    const int32_t reopened = OMBREL_group_get_using_name("chair");
    ASSERT_NE(reopened, 0);
    const int32_t shown = OMBREL_polygon_get_bitmap_handle(OMBREL_group_get_first_polygon(reopened));
    EXPECT_TRUE(shows(shown, red)) << entityName(shown);
    EXPECT_TRUE(fs::exists(gallery / "bitmaps/wall.bmp"));
}

// A model of one square filled with the picture, stored portable at path.
int32_t storeModel(const char* name, const std::string& picture, const fs::path& path) {
    const int32_t group = OMBREL_group_create(name);
    const int32_t bitmap = OMBREL_bitmap_load(picture.c_str(), -1);
    EXPECT_NE(bitmap, 0) << lastError();
    OMBREL_polygon_set_bitmap_fill(makeSquareFacingUp(group, 0, 0, 0, 2), bitmap);
    return OMBREL_engine_save(path.c_str(), group, OMBREL_SAVE_MODEL);
}

// Two portable stores of one picture into one gallery, the first held by a slow
// disk right after its copy went in place: the second finds that very picture
// there, but the first may still take it away, so the second copies it anew.
// Whether the first is then killed (its copy goes with the next store's sweep)
// or fails (it removes its copy itself), the second reopens with its pixels,
// and a later store into the folder keeps its copy.
TEST_F(WorldFileCopies, ACopyAnotherSaveHasNotFinishedIsNeverTakenAsOnesOwn) {
    struct Case {
        const char* what;
        bool killed;  // else made to fail: its model's path turns into a folder
    };
    const Case cases[] = {{"the first killed", true}, {"the first failing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder dir;
        const Picture red{"lib/wall.bmp", 4, {200, 30, 30}};
        writeBmp(dir.file(red.file), red.side, red.side, red.rgb);
        const fs::path gallery = dir.path() / "gallery", chair = gallery / "chair.vandel",
                       table = gallery / "table.vandel";
        fs::create_directories(gallery);
        ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);

        const pid_t first = ::fork();
        if (first == 0) {
            const bool stored = setenv("OMBREL_STOP_AT", "fresh-placed", 1) == 0 &&
                                storeModel("chair", dir.file(red.file), chair) == 0;
            ::_exit(stored ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(first, &status, WUNTRACED), first);
        ASSERT_TRUE(WIFSTOPPED(status));
        ASSERT_TRUE(fs::exists(gallery / "bitmaps/wall.bmp"));

        ASSERT_EQ(storeModel("table", dir.file(red.file), table), 0) << lastError();
        if (c.killed) {
            ::kill(first, SIGKILL);
            ASSERT_EQ(::waitpid(first, &status, 0), first);
        } else {
            fs::create_directory(chair);
            ::kill(first, SIGCONT);
            ASSERT_EQ(::waitpid(first, &status, 0), first);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the first store failed";
        }
        ASSERT_EQ(storeModel("stool", dir.file(red.file), gallery / "stool.vandel"), 0) << lastError();

        fs::remove_all(dir.path() / "lib");
        for (const char* model : {"table", "stool"}) {
            SCOPED_TRACE(model);
            const fs::path path = gallery / (std::string(model) + ".vandel");
            ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", (gallery / "bitmaps").c_str(), 0), 0) << lastError();
            const int32_t group = OMBREL_group_get_using_name(model);
            ASSERT_NE(group, 0);
            const int32_t shown = OMBREL_polygon_get_bitmap_handle(OMBREL_group_get_first_polygon(group));
            EXPECT_TRUE(shows(shown, red)) << entityName(shown);
            EXPECT_EQ(fs::path(entityName(shown)).parent_path(), gallery / "bitmaps");
        }
        for (const auto& entry : fs::directory_iterator(gallery / "bitmaps"))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left over: " << entry.path();
    }
}

}  // namespace
