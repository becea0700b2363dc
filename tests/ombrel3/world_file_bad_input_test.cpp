// Broken world and .x files fail cleanly: a load leaves the engine empty, an add
// leaves the open world as it was, and the error names the file and the place.
// Saves that cannot be written leave the previous file alone.
#include "world_file_helpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <unistd.h>

namespace {

// A minimal world that loads: a header, one root group "the_world" and one coloured triangle of
// three points, on seven lines. The add test opens it as the world to keep, and its two
// truncations below are bad cases.
const std::string kGood =
    "OMBREL-WORLD 1\n"
    "group 1 \"the_world\" father 0 static 1 disabled 0 pivot 0 0 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\n"
    "polygon 1 \"\" group 1 enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim 0 rotated 0 lights 0\n"
    "p 0 0 0 0 0 100\np 0 1 0 0 0 100\np 1 1 0 0 0 100\n"
    "end\n";

// A root group record with id 1 and no closing "end". Cases put it first so that the polygon
// records after it can name group 1.
const std::string kGroup = "group 1 \"g\" father 0 static 1 disabled 0 pivot 0 0 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\n";

// A coloured polygon record in group 1 with the given id and no points after it. The duplicate-id
// cases differ only in these ids.
std::string polygonLine(int id) {
    return "polygon " + std::to_string(id) + " \"\" group 1 enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim 0 rotated 0 lights 0\n";
}

// One bad input. label names the case, content is written as the file's whole text, and where is a
// piece of text that the error message must contain.
struct BadFile {
    const char* label;
    std::string content;
    const char* where;  // "line 3" or "offset"
    // Makes gtest print only the label when a case fails. Some contents run to megabytes.
    friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.label; }
};

// A binary .x header followed by each value as its four in-memory bytes, in the host's byte order.
std::string binaryX(std::initializer_list<uint32_t> words16and32) {
    std::string s = "xof 0303bin 0032";
    for (uint32_t w : words16and32) s.append(reinterpret_cast<const char*>(&w), 4);
    return s;
}

// Good points enough to pass the first block a file is read in (1 MiB), on
// lines 4 to 3 + count.
std::string manyPoints(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "p " + std::to_string(i) + " 0 0 0 0 100\n";
    return s;
}
// 80000 point lines make well over 1 MiB. Each index from 10000 up gives a 20-byte line, so those
// 70000 lines alone come to 1.4 MB.
constexpr int kPastABlock = 80000;
const std::string kLinePastABlock = "line " + std::to_string(4 + kPastABlock);

const BadFile kBadFiles[] = {
    {"truncated world", kGood.substr(0, kGood.size() - 30), "line 5"},
    {"no end record", kGood.substr(0, kGood.size() - 4), "line 6"},
    {"garbled flag", "OMBREL-WORLD 1\ngroup 1 \"g\" father 0 static yes", "line 2"},
    {"garbled number", "OMBREL-WORLD 1\n" + kGroup + "polygon 1 \"\" group 1 enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim 0 rotated 0 lights 0\np 0 1e999x 0 0 0 100\nend\n", "line 4"},
    // What no save writes: a number that is not finite.
    {"point not a number", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + "p 0 -nan 0 0 0 100\nend\n", "line 4"},
    {"infinite dimming", "OMBREL-WORLD 1\n" + kGroup + "polygon 1 \"\" group 1 enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim inf rotated 0 lights 0\nend\n", "line 3"},
    {"infinite track point", "OMBREL-WORLD 1\ntrack 1 \"t\" save 1 cyclic 0 n 1\n0 -INF 0\nend\n", "line 3"},
    // Nor a number the renderer's floats cannot hold, as the .x reader refuses it.
    {"point at 1e39", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + "p 0 1e39 0 0 0 100\nend\n", "line 4: \"1e39\" is not finite or beyond the float range"},
    {"point at -3.5e38", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + "p -3.5e38 0 0 0 0 100\nend\n", "line 4: \"-3.5e38\" is not finite or beyond the float range"},
    {"texture coordinate 1e39", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + "p 0 0 0 1e39 0 100\nend\n", "line 4: \"1e39\" is not finite or beyond the float range"},
    {"texture coordinate -3.5e38", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + "p 0 0 0 0 -3.5e38 100\nend\n", "line 4: \"-3.5e38\" is not finite or beyond the float range"},
    {"normal 1e39", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + "p 0 0 0 0 0 100 n 0 0 1e39\nend\n", "line 4: \"1e39\" is not finite or beyond the float range"},
    {"normal -3.5e38", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + "p 0 0 0 0 0 100 n -3.5e38 0 1\nend\n", "line 4: \"-3.5e38\" is not finite or beyond the float range"},
    {"group pivot 1e308", "OMBREL-WORLD 1\ngroup 1 \"g\" father 0 static 1 disabled 0 pivot 0 1e308 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\nend\n", "line 2: \"1e308\" is not finite or beyond the float range"},
    {"track point 1e39", "OMBREL-WORLD 1\ntrack 1 \"t\" save 1 cyclic 0 n 1\n0 0 1e39\nend\n", "line 3: \"1e39\" is not finite or beyond the float range"},
    {"fog 1e39", "OMBREL-WORLD 1\natmosphere 0 0 0 1e39\nend\n", "line 2: \"1e39\" is not finite or beyond the float range"},
    {"unterminated string", "OMBREL-WORLD 1\ngroup 1 \"the_world father 0\nend\n", "line 2"},
    {"unknown reference", "OMBREL-WORLD 1\n" + kGroup + "polygon 1 \"\" group 7 enabled 1\nend\n", "line 3"},
    {"duplicate id", "OMBREL-WORLD 1\n" + kGroup + kGroup + "end\n", "line 3"},
    {"duplicate polygon id", "OMBREL-WORLD 1\n" + kGroup + polygonLine(3) + polygonLine(5) + polygonLine(3) + "end\n", "line 5"},
    {"duplicate polygon id out of order", "OMBREL-WORLD 1\n" + kGroup + polygonLine(5) + polygonLine(2) + polygonLine(4) + polygonLine(2) + "end\n", "line 6"},
    {"huge track count", "OMBREL-WORLD 1\ntrack 1 \"t\" save 1 cyclic 0 n 2000000000\n0 0 0\nend\n", "line 2"},
    {"huge light count", "OMBREL-WORLD 1\n" + kGroup + "polygon 1 \"\" group 1 enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim 0 rotated 0 lights 2000000000 1\nend\n", "line 3"},
    // Where the file is read a block at a time, each failure still names its line.
    {"point at 1e39 past the first block", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + manyPoints(kPastABlock) + "p 0 1e39 0 0 0 100\nend\n", kLinePastABlock.c_str()},
    {"huge track count past the first block", "OMBREL-WORLD 1\n" + kGroup + polygonLine(1) + manyPoints(kPastABlock) + "track 1 \"t\" save 1 cyclic 0 n 300000\n0 0 0\nend\n", kLinePastABlock.c_str()},
    {"garbled number on a line longer than a block", "OMBREL-WORLD 1\n" + kGroup + "polygon 1 \"" + std::string(3 << 20, 'n') + "\" group 1 enabled 1 fill colour rgb 1 2 3 second 0 blend 0 dim 1x rotated 0 lights 0\nend\n", "line 3"},
    {"colour out of range", "OMBREL-WORLD 1\natmosphere 300 0 0 0\nend\n", "line 2"},
    {"newer version", "OMBREL-WORLD 99\nend\n", "line 1"},
    {"wrong type", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 1"},
    {"empty", "", "line 0"},
    {"x truncated", "xof 0303txt 0032\nFrame box {\n Mesh {\n  3;\n  0;0;0;,\n", "offset"},
    {"x huge vertex count", "xof 0303txt 0032\nMesh m {\n 4000000000;\n 0;0;0;;\n 0;\n}\n", "offset"},
    {"x index out of range", "xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,1;0;0;,0;1;0;;\n 1;\n 3;0,1,9;;\n}\n", "offset"},
    {"x unknown material", "xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,1;0;0;,0;1;0;;\n 1;\n 3;0,1,2;;\n MeshMaterialList { 1; 1; 0;; { Gold } }\n}\n", "offset"},
    {"x bad format", "xof 0303abc 0032\n", "offset"},
    {"x binary list past the end", binaryX({6u | (0x7fffffffu << 16), 0x7fffu}), "offset"},
    {"x binary unknown token", binaryX({99}), "offset"},
    {"x compressed garbage", std::string("xof 0303tzip0032\x40\0\0\0\x10\0\x08\0CKgarbage", 33), "offset"},
    {"x nested too deep", "xof 0303txt 0032\n" + [] {
         // An immediately called lambda builds 200 "Frame {" openings, none of them closed.
         std::string s;
         for (int i = 0; i < 200; ++i) s += "Frame {\n";
         return s;
     }(), "offset"},
};

// dir gives each test its own folder. dir.file() names paths inside it.
class WorldFileBadInput : public EngineTest, public ::testing::WithParamInterface<BadFile> {
protected:
    FileFolder dir;
};

TEST_P(WorldFileBadInput, LoadFailsNamingTheFileAndPlaceAndLeavesTheEngineEmpty) {
    const BadFile& bad = GetParam();
    std::string path = dir.file("bad.wld");
    writeText(path, bad.content);
    // A failed load returns -1. The error must then name both the file's path and the case's
    // place.
    EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1) << bad.label;
    std::string error = lastError();
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(bad.where), std::string::npos) << error;
    // A failed load must leave nothing behind, not even the part read before the failure.
    EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
}

// Opens the good world, keeps a saved copy of it, then adds the bad file on top. The engine must
// then hold exactly what it held before.
TEST_P(WorldFileBadInput, AddFailsAndLeavesTheOpenWorldUnchanged) {
    const BadFile& bad = GetParam();
    std::string good = dir.file("good.wld");
    writeText(good, kGood);
    ASSERT_EQ(OMBREL_engine_load_world(good.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    int32_t root = OMBREL_group_get_using_name("the_world");
    std::string before = dir.file("before.wld");
    // This text is the reference. The save after the add is compared with it byte for byte, so any
    // group, polygon or bitmap that a failed add left behind would show up.
    ASSERT_EQ(OMBREL_engine_save(before.c_str(), root, OMBREL_SAVE_WORLD), 0);

    std::string path = dir.file("bad.wld");
    writeText(path, bad.content);
    double at[3] = {1, 2, 3};
    // at is the place the added world would go. add_world reports failure with 0, unlike load's
    // -1.
    EXPECT_EQ(OMBREL_engine_add_world(path.c_str(), "", "", at), 0) << bad.label;
    EXPECT_NE(lastError().find(path), std::string::npos) << lastError();

    int groups = 0;
    // Walks the group list from first to next until the handle 0 ends it. Only "the_world" may
    // remain.
    for (int32_t g = OMBREL_group_get_first_group(); g; g = OMBREL_group_get_next(g)) ++groups;
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(0), 1);
    std::string after = dir.file("after.wld");
    ASSERT_EQ(OMBREL_engine_save(after.c_str(), root, OMBREL_SAVE_WORLD), 0);
    EXPECT_EQ(readText(after), readText(before));
}

// Turns each label into a test name by replacing every character that is not a letter or digit
// with '_'; for example, "x nested too deep" becomes "x_nested_too_deep". Labels must stay
// distinct after this mapping.
INSTANTIATE_TEST_SUITE_P(Cases, WorldFileBadInput, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             std::string name = info.param.label;
                             // The cast to unsigned char keeps isalnum defined for bytes above
                             // 127.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Resident memory of this process, in bytes.
int64_t residentBytes() {
    // statm's first field is the total size in pages and its second is the resident pages. If the
    // file cannot be read, resident stays 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    int64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

class WorldFileMissingLightMaps : public EngineTest {
protected:
    FileFolder dir;
};

// Each record claims a 4096 x 4096 light map whose file is missing: the engine
// answers the claimed size but holds no such picture.
TEST_F(WorldFileMissingLightMaps, CostMemoryByTheFileNotByTheSizeTheyClaim) {
    // At even one byte per pixel, one 4096 x 4096 map is 16 MiB and ten are 160 MiB. Staying under
    // the 64 MiB bound checked below therefore rules out allocating pixels at the claimed size.
    constexpr int kMaps = 10;
    // Builds the bitmap record that has id i. The same lambda later finds record 1 in the saved
    // text, so the save must write it back character for character.
    auto record = [](int i) {
        const std::string n = std::to_string(i);
        return "bitmap " + n + " \"/nonexistent/LIGHTMAP_" + n + "\" \"/nonexistent/LIGHTMAP_" + n +
               ".bmp\" \"LIGHTMAP_" + n + ".bmp\" -1 lightmap 4096 4096\n";
    };
    std::string text = "OMBREL-WORLD 1\n";
    for (int i = 1; i <= kMaps; ++i) text += record(i);
    text +=
        "group 1 \"the_world\" father 0 static 1 disabled 0 pivot 0 0 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\n"
        "polygon 1 \"\" group 1 enabled 1 fill colour rgb 1 2 3 second 1 blend 0 dim 0 rotated 0 lights 0 map 0 0 0 1 0 0 0 1 0\n"
        "p 0 0 0 0 0 100\np 0 1 0 0 0 100\np 1 1 0 0 0 100\n"
        "end\n";
    const std::string path = dir.file("maps.wld");
    writeText(path, text);

    const int64_t before = residentBytes();
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    // int64_t(64) << 20 is 64 MiB of growth in resident memory across the load.
    EXPECT_LT(residentBytes() - before, int64_t(64) << 20);
    int maps = 0;
    // ++maps sits in the loop's step, so it counts every bitmap while each one is checked for the
    // claimed size.
    for (int32_t b = OMBREL_bitmap_get_first_bitmap(); b; b = OMBREL_bitmap_get_next(b), ++maps) {
        EXPECT_EQ(OMBREL_bitmap_get_width(b), 4096);
        EXPECT_EQ(OMBREL_bitmap_get_height(b), 4096);
    }
    EXPECT_EQ(maps, kMaps);

    // Saved again, the light map keeps its record and no made-up picture is written.
    const std::string again = dir.file("again.wld");
    ASSERT_EQ(OMBREL_engine_save(again.c_str(), OMBREL_group_get_using_name("the_world"), OMBREL_SAVE_WORLD), 0)
        << lastError();
    EXPECT_NE(readText(again).find(record(1)), std::string::npos) << readText(again);
    // Saving as a whole world must not write a picture for a map that has no file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("bitmaps/LIGHTMAP_1.bmp")));
}

class WorldFileSaveFailure : public EngineTest {
protected:
    FileFolder dir;
    int32_t root = 0;
    // Each test starts with a root "the_world" holding one square. A save of it would succeed
    // unless the path or the numbers get in the way.
    void SetUp() override {
        EngineTest::SetUp();
        root = OMBREL_group_create("the_world");
        makeSquareFacingUp(root, 0, 0, 0, 1);
    }
};

// Two places that cannot take a file: a path whose parent is a plain file, and a path that is an
// existing folder. Each save must return -1 and name the path, and the folder must survive as a
// folder.
TEST_F(WorldFileSaveFailure, UnwritablePlacesFailAndKeepThePreviousFile) {
    writeText(dir.file("plain"), "not a folder");
    std::filesystem::create_directories(dir.file("folder.wld"));

    for (const std::string& path : {dir.file("plain/world.wld"), dir.file("folder.wld")}) {
        EXPECT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), -1) << path;
        EXPECT_NE(lastError().find(path), std::string::npos) << lastError();
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.wld")));
}

// Scaling within the float range each time still leaves it in the end, then
// leaves the finite numbers; no save writes what came of it (1e76, "inf",
// "nan"), which no load reads back, nor touches the file or its bitmaps.
TEST_F(WorldFileSaveFailure, AWorldHoldingANonFiniteNumberIsNotSavedAndTheOldFileStays) {
    writeBmp(dir.file("wall.bmp"), 2, 2, {9, 9, 9});
    const int32_t group = OMBREL_group_create("tower");
    OMBREL_group_set_father_group(group, root);
    const int32_t square = makeSquareFacingUp(group, 0, 0, 5, 1);
    ASSERT_EQ(OMBREL_polygon_set_bitmap_fill(square, OMBREL_bitmap_load(dir.file("wall.bmp").c_str(), -1)), 0)
        << lastError();
    const std::string path = dir.file("w.wld");
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0) << lastError();
    // The text of the first good save. Every failed save below must leave it unchanged.
    const std::string old = readText(path);

    int scaled = 0;
    // scaled carries over between iterations. With 2 scalings, the first flag set scales twice and
    // the second flag set not at all. With 9, the first flag set scales 7 more times, making 9 in
    // all.
    for (const int scalings : {2, 9})
        for (int32_t flags : {int32_t(OMBREL_SAVE_WORLD), int32_t(OMBREL_SAVE_WORLD | OMBREL_SAVE_PORTABLE)}) {
            SCOPED_TRACE(std::to_string(scalings) + " scalings, flags " + std::to_string(flags));
            // 3e38 fits in a float each time, but the products do not. After two scalings, x is
            // finite yet past 1e76, and after nine it is no longer finite.
            for (; scaled < scalings; ++scaled) ASSERT_EQ(OMBREL_group_scale(group, 0, 3e38, 3e38, 3e38), 0) << lastError();
            double xyz[3] = {0, 0, 0};
            ASSERT_EQ(OMBREL_point_get_xyz(OMBREL_polygon_get_first_point(square), xyz), 0) << lastError();
            ASSERT_EQ(std::isfinite(xyz[0]), scalings == 2) << xyz[0];
            ASSERT_GT(std::fabs(xyz[0]), 1e76);
            // Both the whole-world save and the portable save must refuse. The error must name the
            // path and the group "tower".
            EXPECT_EQ(OMBREL_engine_save(path.c_str(), root, flags), -1);
            EXPECT_NE(lastError().find(path + ": a polygon of group \"tower\" holds a number that is not finite or "
                                              "beyond the float range"),
                      std::string::npos)
                << lastError();
            EXPECT_EQ(readText(path), old);
            std::vector<std::string> names;
            // The folder may hold only the world and its own picture, so there can be no temporary
            // file and no bitmaps/ folder from the portable save.
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"w.wld", "wall.bmp"}));
        }
}

TEST_F(WorldFileSaveFailure, ASuccessfulSaveReplacesTheFileAndLeavesNoTemporary) {
    std::string path = dir.file("w.wld");
    writeText(path, "old");
    // The save overwrites a file that holds "old". rfind(header, 0) == 0 checks that the new text
    // starts with the header.
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0);
    EXPECT_EQ(readText(path).rfind("OMBREL-WORLD 1\n", 0), 0u);
    std::vector<std::string> names;
    // A single entry, w.wld, means the save left no temporary file beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"w.wld"});
}

}  // namespace
