// A world at the engine's object limit: every call that makes objects counts them
// first and, where they would not fit, makes none and says the world is full.
#include "world_file_helpers.h"

#include <functional>
#include <string>

namespace {

std::string lastError() { return OMBREL_ext_get_last_error(); }

std::string fullText(int64_t needed, int64_t room) {
    return "the world is full: this command needs " + std::to_string(needed) +
           " objects and the world can hold only " + std::to_string(room) + " more";
}

int32_t groupCount() {
    int32_t n = 0;
    for (int32_t g = OMBREL_group_get_first_group(); g != 0; g = OMBREL_group_get_next(g)) ++n;
    return n;
}

class ObjectRoom : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = OMBREL_group_create("the_world");
        top = OMBREL_group_create("house");
        OMBREL_group_set_father_group(top, root);
        // A pentagon (three triangles once triangulated) and a square (two).
        makePolygon(top, {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}});
        makeSquareFacingUp(top, 5, 5, 0, 1);
    }
    void TearDown() override {
        OMBREL_ext_limit_object_room(-1);
        EngineTest::TearDown();
    }
    int32_t root = 0, top = 0;
};

// Each copy is refused one object short of its need, leaving the world as it
// was, and made when the world holds exactly what it needs.
TEST_F(ObjectRoom, CopiesAreRefusedWholeOneObjectShortAndMadeAtTheirCount) {
    struct Case {
        const char* name;
        int64_t needed;  // what the copy makes
        std::function<int32_t(int32_t)> copy;
    };
    // A group, and the polygons with their points: 1 + 6 + 5 exactly, or as triangles 1 + 3 * 4 + 2 * 4.
    const Case cases[] = {
        {"duplicate", 12, [](int32_t g) { return OMBREL_group_duplicate_tree(g); }},
        {"reduced (nothing merged)", 12, [](int32_t g) { return OMBREL_group_create_reduced_copy(g, 0.001); }},
        {"triangles", 21, [](int32_t g) { return OMBREL_group_create_copy_made_of_triangles(g); }},
        {"two duplicates", 24,
         [](int32_t g) {
             const int32_t both[2] = {g, g};
             int32_t copies[2] = {0, 0};
             return OMBREL_ext_group_duplicate_trees(both, 2, copies) == 2 ? copies[1] : 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t groupsBefore = groupCount();
        OMBREL_ext_limit_object_room(static_cast<int32_t>(c.needed - 1));
        EXPECT_EQ(c.copy(top), 0);
        EXPECT_NE(lastError().find(fullText(c.needed, c.needed - 1)), std::string::npos) << lastError();
        EXPECT_EQ(OMBREL_ext_get_object_room(), c.needed - 1) << "nothing was made";
        EXPECT_EQ(groupCount(), groupsBefore);

        OMBREL_ext_limit_object_room(static_cast<int32_t>(c.needed));
        const int32_t copy = c.copy(top);
        EXPECT_NE(copy, 0) << lastError();
        EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
        OMBREL_group_delete_members(copy);
    }
}

TEST_F(ObjectRoom, OneObjectPastTheLimitIsAFullWorldNeverAShortageOfMemory) {
    OMBREL_ext_limit_object_room(1);
    const int32_t first = OMBREL_group_create("one");
    EXPECT_NE(first, 0);
    EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
    EXPECT_EQ(OMBREL_group_create("two"), 0);
    EXPECT_NE(lastError().find("the world is full: it can hold no more objects"), std::string::npos) << lastError();
    EXPECT_EQ(lastError().find("bad_alloc"), std::string::npos);
    // Room made by a deletion is room again.
    OMBREL_group_delete_members(first);
    EXPECT_EQ(OMBREL_ext_get_object_room(), 1);
    EXPECT_NE(OMBREL_group_create("three"), 0);
}

TEST_F(ObjectRoom, CheckSaysWhetherACountFits) {
    OMBREL_ext_limit_object_room(5);
    EXPECT_EQ(OMBREL_ext_check_room(0), 0);
    EXPECT_EQ(OMBREL_ext_check_room(5), 0);
    EXPECT_EQ(OMBREL_ext_check_room(6), -1);
    EXPECT_NE(lastError().find(fullText(6, 5)), std::string::npos) << lastError();
    EXPECT_EQ(OMBREL_ext_check_room(int64_t{1} << 40), -1);
    EXPECT_EQ(OMBREL_ext_check_room(-1), -1);
    // The seam lifted, the whole table is room again.
    OMBREL_ext_limit_object_room(-1);
    EXPECT_GT(OMBREL_ext_get_object_room(), 16000000);
}

// A load or a merge that meets the limit part-way leaves nothing of the file and
// names what the whole file needs: as many objects as a load that fits makes.
TEST_F(ObjectRoom, LoadsAndMergesAreRefusedWholeWithTheFilesCount) {
    FileFolder folder;
    const std::string file = folder.file("house.wld");
    ASSERT_EQ(OMBREL_engine_save(file.c_str(), root, OMBREL_SAVE_WORLD), 0) << lastError();

    // What the file makes, measured by loading it where it fits.
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const int64_t empty = OMBREL_ext_get_object_room();
    ASSERT_EQ(OMBREL_engine_load_world(file.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    const int64_t needed = empty - OMBREL_ext_get_object_room();
    ASSERT_GT(needed, 10);

    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    OMBREL_ext_limit_object_room(static_cast<int32_t>(needed - 1));
    EXPECT_EQ(OMBREL_engine_load_world(file.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
    EXPECT_NE(lastError().find(fullText(needed, needed - 1)), std::string::npos) << lastError();
    EXPECT_EQ(OMBREL_ext_get_object_room(), needed - 1) << "nothing of the file stays";
    EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);

    // A merge into a world of its own: that world stays as it was.
    OMBREL_ext_limit_object_room(-1);
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const int32_t world = OMBREL_group_create("the_world");
    makeSquareFacingUp(world, 0, 0, 0, 1);
    OMBREL_ext_limit_object_room(static_cast<int32_t>(needed - 1));
    const double at[3] = {0, 0, 0};
    EXPECT_EQ(OMBREL_engine_add_world(file.c_str(), "", "", at), 0);
    EXPECT_NE(lastError().find(fullText(needed, needed - 1)), std::string::npos) << lastError();
    EXPECT_EQ(OMBREL_ext_get_object_room(), needed - 1);
    EXPECT_EQ(groupCount(), 1);
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(world), 1);

    OMBREL_ext_limit_object_room(static_cast<int32_t>(needed));
    EXPECT_NE(OMBREL_engine_add_world(file.c_str(), "", "", at), 0) << lastError();
    EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
}

// A mesh of few lines makes more objects than it has lines: it meets the limit
// part-way, and what it made goes again.
TEST_F(ObjectRoom, AMeshMetPartWayIsRefusedLeavingNothing) {
    FileFolder folder;
    const std::string file = folder.file("square.x");
    writeText(file, "xof 0303txt 0032\nMesh m { 4; 0;0;0;,1;0;0;,1;1;0;,0;1;0;; 2; 3;0,1,2;,3;0,2,3;; }\n");
    const int32_t groups = groupCount();
    OMBREL_ext_limit_object_room(3);
    const double at[3] = {0, 0, 0};
    EXPECT_EQ(OMBREL_engine_add_world(file.c_str(), "", "", at), 0);
    EXPECT_NE(lastError().find("the world is full: this command needs more than 3 objects and the world can hold "
                               "only 3 more"),
              std::string::npos)
        << lastError();
    EXPECT_EQ(OMBREL_ext_get_object_room(), 3);
    EXPECT_EQ(groupCount(), groups);

    OMBREL_ext_limit_object_room(-1);
    EXPECT_NE(OMBREL_engine_add_world(file.c_str(), "", "", at), 0) << lastError();
}

}  // namespace
