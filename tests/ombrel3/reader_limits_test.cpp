// No file can end the program: a reader meets runs of tokens in a loop, and
// nesting a file sets is bounded, the deepest a reader accepts loading and one
// level deeper refused naming its place.
#include "world_file_helpers.h"
#include "x_binary_tokens.h"

#include <string>
#include <vector>

namespace {

constexpr int kEmptyTokens = 1000000;

}  // namespace

// A million empty list tokens, each one no more than its header, read as any
// other: before a mesh and inside its vertex list they change nothing, and where
// its vertices should be they leave the list short.
TEST_F(EngineTest, XMillionEmptyListTokensLoadOrAreRefusedAsAnyOtherFile) {
    struct Case {
        const char* label;
        int before, inside;    // empty tokens before the mesh, and inside its vertex list
        bool vertices = true;  // the vertices and the face after them
        const char* refusal;   // null: loads
    };
    const Case cases[] = {
        {"before the mesh", kEmptyTokens, 0, true, nullptr},
        {"inside the vertex list", 0, kEmptyTokens, true, nullptr},
        {"where the vertices should be", 0, kEmptyTokens, false,
         "Mesh \"tri\": the vertex list ends after 0 of the 3 items its count announces"},
    };
    FileFolder dir;
    const std::string path = dir.file("tri.x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string data = "xof 0303bin 0032";
        XBinaryTokens t(data);
        for (int i = 0; i < c.before; ++i) t.ints({});
        const std::size_t mesh = data.size();
        t.name("Mesh");
        t.name("tri");
        t.open();
        t.ints({3});
        if (c.vertices) t.floats({0, 0, 0, 1, 0, 0});
        for (int i = 0; i < c.inside; ++i) t.floats({});
        if (c.vertices) t.floats({0, 1, 0});
        if (c.vertices) t.ints({1, 3, 0, 1, 2});
        t.close();
        writeText(path, data);
        const int32_t loaded = OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR);
        if (c.refusal) {
            EXPECT_EQ(loaded, -1);
            EXPECT_NE(lastError().find(path + ": offset " + std::to_string(mesh) + ": " + c.refusal), std::string::npos)
                << lastError();
            EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
            continue;
        }
        ASSERT_EQ(loaded, 0) << lastError();
        const int32_t p = OMBREL_group_get_first_polygon(OMBREL_group_get_using_name("tri"));
        ASSERT_NE(p, 0);
        EXPECT_EQ(OMBREL_polygon_get_num_of_points(p), 3);
        double xyz[3];
        OMBREL_point_get_xyz(OMBREL_point_get_next_point(OMBREL_point_get_next_point(OMBREL_polygon_get_first_point(p))),
                             xyz);
        EXPECT_EQ(std::vector<double>(xyz, xyz + 3), (std::vector<double>{0, 0, 1}));  // (0, 1, 0) in our axes
    }
}

// Objects nest 64 levels below the top one at most: a mesh in 64 frames loads,
// in 65 it is refused where it starts. The builder walks no deeper than that.
TEST_F(EngineTest, XObjectsNestedToTheLimitLoadAndOneLevelDeeperIsRefusedAtItsOffset) {
    const auto nested = [](int frames) {
        std::string s = "xof 0303txt 0032\n";
        for (int i = 0; i < frames; ++i) s += "Frame f" + std::to_string(i) + " {\n";
        s += "Mesh m {\n 3;\n 1;0;0;, 0;1;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n}\n";
        for (int i = 0; i < frames; ++i) s += "}\n";
        return s;
    };
    FileFolder dir;
    const std::string path = dir.file("deep.x");
    writeText(path, nested(64));
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    const int32_t deepest = OMBREL_group_get_using_name("f63");
    ASSERT_NE(deepest, 0);
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(deepest), 1);

    const std::string deeper = nested(65);
    writeText(path, deeper);
    EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
    EXPECT_NE(lastError().find(path + ": offset " + std::to_string(deeper.find("Mesh m")) +
                               ": objects nested deeper than 64"),
              std::string::npos)
        << lastError();
    EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
}

// Groups nest 1000 levels below a top group at most: a world of 1001 groups, each
// the father of the next, loads with its polygon in the deepest; one more group
// is refused naming its line.
TEST_F(EngineTest, WorldGroupsNestedToTheLimitLoadAndOneLevelDeeperIsRefusedNamingTheLine) {
    const auto chain = [](int groups) {
        std::string s = "OMBREL-WORLD 1\n";
        for (int i = 1; i <= groups; ++i)
            s += "group " + std::to_string(i) + " \"g" + std::to_string(i) + "\" father " + std::to_string(i - 1) +
                 " static 1 disabled 0 pivot 0 0 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\n";
        s += "polygon 1 \"\" group " + std::to_string(groups) +
             " enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim 0 rotated 0 lights 0\n"
             "p 0 0 0 0 0 100\np 0 1 0 0 0 100\np 1 1 0 0 0 100\nend\n";
        return s;
    };
    FileFolder dir;
    const std::string path = dir.file("deep.wld");
    writeText(path, chain(1001));
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    const int32_t deepest = OMBREL_group_get_using_name("g1001");
    ASSERT_NE(deepest, 0);
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(deepest), 1);
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(OMBREL_group_get_using_name("g1")), 1);  // the whole chain's

    writeText(path, chain(1002));
    EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
    EXPECT_NE(lastError().find(path + ": line 1003: groups nested deeper than 1000"), std::string::npos) << lastError();
    EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
}

// What the reader refuses the engine never makes: a father change that would
// nest a group past the limit is refused with its reason and changes nothing; a
// merge whose root adds a level past it is refused leaving the world as it was;
// a chain exactly at the limit is saved and read back.
TEST_F(EngineTest, GroupsAreNeverNestedPastTheDepthTheReaderReadsBack) {
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    // top: a chain of OMBREL_GROUP_MAX_DEPTH + 1 groups, its deepest at the limit.
    const auto makeChain = [](const std::string& top) {
        std::vector<int32_t> chain{OMBREL_group_create(top.c_str())};
        for (int i = 1; i <= OMBREL_GROUP_MAX_DEPTH; ++i) {
            chain.push_back(OMBREL_group_create(("link" + std::to_string(i)).c_str()));
            EXPECT_EQ(OMBREL_group_set_father_group(chain.back(), chain[chain.size() - 2]), 0) << lastError();
        }
        makeSquareFacingUp(chain.back(), 0, 0, 0, 1);
        return chain;
    };
    const std::vector<int32_t> chain = makeChain("the_world");
    const int32_t loose = OMBREL_group_create("loose");
    const int32_t pair = OMBREL_group_create("pair"), pairChild = OMBREL_group_create("pairChild");
    ASSERT_EQ(OMBREL_group_set_father_group(pairChild, pair), 0);

    struct Move {
        const char* label;
        int32_t group, father;
        bool fits;
    };
    const Move moves[] = {
        {"a group under the deepest", loose, chain.back(), false},
        {"a group of two under the one above the deepest", pair, chain[chain.size() - 2], false},
        {"a group of two two levels above the deepest", pair, chain[chain.size() - 3], true},
        {"a group under the one above the deepest", loose, chain[chain.size() - 2], true},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.label);
        const int32_t before = OMBREL_group_get_father_group(m.group);
        if (m.fits) {
            EXPECT_EQ(OMBREL_group_set_father_group(m.group, m.father), 0) << lastError();
            EXPECT_EQ(OMBREL_group_get_father_group(m.group), m.father);
            continue;
        }
        EXPECT_EQ(OMBREL_group_set_father_group(m.group, m.father), -1);
        EXPECT_NE(lastError().find("groups nested deeper than 1000 levels"), std::string::npos) << lastError();
        EXPECT_EQ(OMBREL_group_get_father_group(m.group), before);
    }

    // The world at the limit is saved and opens again, its deepest polygon there.
    FileFolder dir;
    const std::string world = dir.file("limit.wld");
    ASSERT_EQ(OMBREL_engine_save(world.c_str(), chain.front(), OMBREL_SAVE_WORLD), 0) << lastError();
    ASSERT_EQ(OMBREL_engine_load_world(world.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(OMBREL_group_get_using_name("link1000")), 1);

    // Merged, a file whose top group is the world's keeps its depth; one of
    // other top groups gains a root above them, a level past the limit.
    const std::string other = dir.file("other.wld");
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const std::vector<int32_t> second = makeChain("tower");
    ASSERT_EQ(OMBREL_engine_save(other.c_str(), second.front(), OMBREL_SAVE_WORLD), 0) << lastError();
    struct Merge {
        const std::string& file;
        bool fits;
    };
    for (const Merge& m : {Merge{world, true}, Merge{other, false}}) {
        SCOPED_TRACE(m.file);
        ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
        const int32_t own = OMBREL_group_create("own");
        const double at[3] = {0, 0, 0};
        const int32_t root = OMBREL_engine_add_world(m.file.c_str(), "", "", at);
        if (m.fits) {
            EXPECT_NE(root, 0) << lastError();
            continue;
        }
        EXPECT_EQ(root, 0);
        EXPECT_NE(lastError().find("groups nested deeper than 1000 levels"), std::string::npos) << lastError();
        EXPECT_EQ(OMBREL_group_get_first_group(), own);
        EXPECT_EQ(OMBREL_group_get_next(own), 0);
    }
}
