// A world at the engine's object limit: every call that makes objects counts them
// first and, where they would not fit, makes none and says the world is full.
#include "lightmap_helpers.h"
#include "world_file_helpers.h"

#include "../support/ObjectCreationFails.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace {

std::string lastError() { return OMBREL_ext_get_last_error(); }

std::string fullText(int64_t needed, int64_t room) {
    return "the world is full: this command needs " + std::to_string(needed) +
           " objects and the world can hold only " + std::to_string(room) + " more";
}

// Gives group's first polygon a picture of its own file; the file's path.
std::string paintWithPicture(FileFolder& folder, int32_t group) {
    const std::string picture = folder.file("brick.bmp");
    writeBmp(picture, 2, 2, {10, 20, 30});
    const int32_t brick = OMBREL_bitmap_load(picture.c_str(), -1);
    EXPECT_NE(brick, 0) << lastError();
    EXPECT_EQ(OMBREL_polygon_set_bitmap_fill(OMBREL_group_get_first_polygon(group), brick), 0) << lastError();
    return picture;
}

// The first record of a kind in a world text, its line end with it, and where it ends.
std::pair<std::string, std::size_t> recordOf(const std::string& text, const std::string& kind) {
    const std::size_t at = text.find("\n" + kind + " ") + 1, end = text.find('\n', at) + 1;
    EXPECT_NE(at, 0u) << kind;
    return {text.substr(at, end - at), end};
}

// A bitmap record's fields after its id, its line end with them.
std::string bitmapFields(const std::string& record) { return record.substr(record.find(' ', std::string("bitmap ").size())); }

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

// Memory running out at any object of a copy leaves no part of that copy in the
// world: the call says so, and the copies finished before it stay whole.
TEST_F(ObjectRoom, MemoryRunningOutPartWayLeavesNoCopyHalfMade) {
    struct Case {
        const char* name;
        int64_t needed;  // what one copy makes
        int32_t copies;  // how many the call makes
        std::function<int32_t(int32_t, std::vector<int32_t>&)> copy;  // the copies made
    };
    const auto one = [](int32_t (*make)(int32_t)) {
        return [make](int32_t g, std::vector<int32_t>& made) {
            if (const int32_t c = make(g)) made.push_back(c);
            return static_cast<int32_t>(made.size());
        };
    };
    const Case cases[] = {
        {"duplicate", 12, 1, one(OMBREL_group_duplicate_tree)},
        {"reduced", 12, 1, one([](int32_t g) { return OMBREL_group_create_reduced_copy(g, 0.001); })},
        {"triangles", 21, 1, one(OMBREL_group_create_copy_made_of_triangles)},
        {"two duplicates", 12, 2,
         [](int32_t g, std::vector<int32_t>& made) {
             const int32_t both[2] = {g, g};
             made.assign(2, 0);
             const int32_t n = OMBREL_ext_group_duplicate_trees(both, 2, made.data());
             made.resize(static_cast<std::size_t>(std::max(n, 0)));
             return n;
         }},
    };
    for (const Case& c : cases) {
        for (int64_t n = 1; n <= c.needed * c.copies; ++n) {
            SCOPED_TRACE(std::string(c.name) + ", object " + std::to_string(n));
            const int64_t room = OMBREL_ext_get_object_room();
            const int32_t groups = groupCount();
            std::vector<int32_t> made;
            {
                const ObjectCreationFails shortage(n);
                c.copy(top, made);
            }
            EXPECT_NE(lastError().find("not enough memory"), std::string::npos) << lastError();
            const int64_t whole = (n - 1) / c.needed;  // the copies finished before the shortage
            ASSERT_EQ(static_cast<int64_t>(made.size()), whole);
            EXPECT_EQ(OMBREL_ext_get_object_room(), room - whole * c.needed);
            EXPECT_EQ(groupCount(), groups + whole);
            for (int32_t copy : made) {
                EXPECT_EQ(OMBREL_group_get_number_of_polygons(copy), OMBREL_group_get_number_of_polygons(top));
                OMBREL_group_delete_members(copy);
            }
            EXPECT_EQ(OMBREL_ext_get_object_room(), room);
        }
    }
    // Without the shortage asked for, the same copy is made whole.
    const int32_t copy = OMBREL_group_duplicate_tree(top);
    EXPECT_NE(copy, 0) << lastError();
}

// A world file's tally, read without building anything, counts what its load
// makes, with its cameras, its lights by the parity of their type and its
// groups of a name; an .x file is known only once built.
TEST_F(ObjectRoom, AWorldFilesTallyCountsWhatItsLoadMakesByKind) {
    FileFolder folder;
    const int32_t inner = OMBREL_group_create("the_world");
    OMBREL_group_set_father_group(inner, top);
    OMBREL_camera_set_save_flag(OMBREL_camera_create("lens"), 1);
    OMBREL_camera_set_save_flag(OMBREL_camera_create("wide"), 1);
    const double at[3] = {1, 2, 3};
    for (const int32_t type : {0, 1, 3, -1, 2}) {
        const int32_t light = OMBREL_light_create("lamp", at);
        OMBREL_light_set_type_of_light(light, type);
        OMBREL_light_set_save_flag(light, 1);
    }
    const std::string path = folder.file("lit.wld");
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0) << lastError();

    int64_t tally[5] = {};
    // A file that surely fits the room beside the spare objects is not read.
    EXPECT_EQ(OMBREL_ext_tally_world_file(path.c_str(), "the_world", 10, tally, 5), 2);
    EXPECT_EQ(tally[0], 0);
    OMBREL_ext_limit_object_room(10);
    ASSERT_EQ(OMBREL_ext_tally_world_file(path.c_str(), "the_world", 0, tally, 5), 0) << lastError();
    EXPECT_EQ(tally[1], 2);
    EXPECT_EQ(tally[2], 2);  // types 0 and 2
    EXPECT_EQ(tally[3], 3);  // types 1, 3 and -1
    EXPECT_EQ(tally[4], 2);  // the root and the group inside it
    int64_t named[5] = {};
    ASSERT_EQ(OMBREL_ext_tally_world_file(path.c_str(), "house", 0, named, 5), 0);
    EXPECT_EQ(named[4], 1);
    EXPECT_EQ(named[0], tally[0]);
    OMBREL_ext_limit_object_room(-1);

    ASSERT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR), 0);
    const int64_t empty = OMBREL_ext_get_object_room();
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    EXPECT_EQ(empty - OMBREL_ext_get_object_room(), tally[0]) << "the tally is what the load makes";

    const std::string mesh = folder.file("tri.x");
    writeText(mesh, "xof 0303txt 0032\nMesh tri {\n3;\n0;0;0;,\n1;0;0;,\n0;1;0;;\n1;\n3;0,1,2;;\n}\n");
    EXPECT_EQ(OMBREL_ext_tally_world_file(mesh.c_str(), "the_world", 0, tally, 5), 1);
    EXPECT_EQ(OMBREL_ext_tally_world_file(folder.file("missing.wld").c_str(), "the_world", 0, tally, 5), -1);
    EXPECT_NE(lastError().find("missing.wld"), std::string::npos) << lastError();
}

// A file large enough to be counted in pieces on several threads counts as one
// read whole: shared bitmap records in different pieces once, the kinds of every
// piece, and nothing after the "end" record.
TEST_F(ObjectRoom, ALargeFileCountedInPiecesCountsWhatItsLoadMakes) {
    FileFolder folder;
    paintWithPicture(folder, top);
    OMBREL_camera_set_save_flag(OMBREL_camera_create("lens"), 1);
    const double at[3] = {1, 2, 3};
    for (const int32_t type : {0, 1, 3}) {
        const int32_t light = OMBREL_light_create("lamp", at);
        OMBREL_light_set_type_of_light(light, type);
        OMBREL_light_set_save_flag(light, 1);
    }
    const std::string saved = folder.file("house.wld");
    ASSERT_EQ(OMBREL_engine_save(saved.c_str(), root, OMBREL_SAVE_WORLD), 0) << lastError();
    std::string text = readText(saved);
    const auto [bitmapRecord, bitmapEnd] = recordOf(text, "bitmap");
    const std::string fields = bitmapFields(bitmapRecord);
    const std::string cameraRecord = recordOf(text, "camera").first;
    // The same picture again, in records of pieces of their own.
    text.insert(bitmapEnd, "bitmap 9001" + fields + "bitmap 9002" + fields + "bitmap 9003" + fields);
    // Blank lines, which make nothing, spread the records over some 48 MB.
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = text.find('\n', from) + 1;
        lines.push_back(text.substr(from, end - from));
        from = end;
    }
    const std::string padding((std::size_t{48} << 20) / lines.size(), '\n');
    std::string large;
    for (const std::string& line : lines) large += line + padding;
    // A camera after the end, pieces away from it.
    large += std::string(std::size_t{20} << 20, '\n') + cameraRecord;
    const std::string path = folder.file("large.wld");
    writeText(path, large);

    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const int64_t empty = OMBREL_ext_get_object_room();
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    const int64_t needed = empty - OMBREL_ext_get_object_room();

    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    OMBREL_ext_limit_object_room(10);
    int64_t tally[5] = {};
    ASSERT_EQ(OMBREL_ext_tally_world_file(path.c_str(), "the_world", 0, tally, 5), 0) << lastError();
    EXPECT_EQ(tally[0], needed);
    EXPECT_EQ(tally[1], 1) << "the camera after the end is not read";
    EXPECT_EQ(tally[2], 1);  // type 0
    EXPECT_EQ(tally[3], 2);  // types 1 and 3
    OMBREL_ext_limit_object_room(static_cast<int32_t>(needed - 1));
    EXPECT_NE(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0);
    EXPECT_NE(lastError().find(fullText(needed, needed - 1)), std::string::npos) << lastError();
    OMBREL_ext_limit_object_room(static_cast<int32_t>(needed));
    EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    OMBREL_ext_limit_object_room(-1);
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

// The text with each line started, its words parted and each line ended as
// given: what the reader takes as blanks, outside the quoted strings.
std::string laidOut(const std::string& text, const std::string& lineStart, const std::string& separator,
                    const std::string& lineEnd) {
    std::string out = lineStart;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && quoted && i + 1 < text.size()) {
            out += c;
            out += text[++i];
        } else if (c == '"') {
            quoted = !quoted;
            out += c;
        } else if (c == ' ' && !quoted) {
            out += separator;
        } else if (c == '\n') {
            out += lineEnd;
            if (i + 1 < text.size()) out += lineStart;
        } else {
            out += c;
        }
    }
    return out;
}

// A file laid out any way the reader takes is counted as it reads it: past the
// room it is refused with its exact count before any record is read (a spoilt
// record near its start would otherwise fail it for itself), and where it fits
// it loads.
TEST_F(ObjectRoom, FilesLaidOutAnyWayTheReaderTakesAreCountedBeforeAnyRecordIsRead) {
    FileFolder folder;
    const std::string saved = folder.file("house.wld");
    ASSERT_EQ(OMBREL_engine_save(saved.c_str(), root, OMBREL_SAVE_WORLD), 0) << lastError();
    const std::string text = readText(saved);
    const auto made = [](const std::string& file) {
        EXPECT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
        const int64_t empty = OMBREL_ext_get_object_room();
        EXPECT_EQ(OMBREL_engine_load_world(file.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
        return empty - OMBREL_ext_get_object_room();
    };
    const int64_t needed = made(saved);
    ASSERT_GT(needed, 10);

    struct Case {
        const char* name;
        const char *lineStart, *separator, *lineEnd;
    };
    const Case cases[] = {
        {"indented", "  \t ", " ", "\n"},
        {"words parted by tabs", "", "\t", "\n"},
        {"CR LF line ends", "", " ", "\r\n"},
        {"all three", "\t", " \t", "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.file(std::string(c.name) + ".wld");
        const std::string layout = laidOut(text, c.lineStart, c.separator, c.lineEnd);
        ASSERT_NE(layout, text);
        writeText(file, layout);
        const std::string spoilt = folder.file(std::string(c.name) + " spoilt.wld");
        const std::size_t firstLineEnd = layout.find('\n') + 1;
        writeText(spoilt, layout.substr(0, firstLineEnd) + c.lineStart + "atmosphere" + c.separator + "x" +
                              c.lineEnd + layout.substr(firstLineEnd));
        ASSERT_EQ(made(file), needed) << "the same world as the file with spaces";

        for (const std::string& past : {file, spoilt}) {
            ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
            OMBREL_ext_limit_object_room(static_cast<int32_t>(needed - 1));
            EXPECT_EQ(OMBREL_engine_load_world(past.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
            EXPECT_NE(lastError().find(fullText(needed, needed - 1)), std::string::npos) << past << ": " << lastError();
            EXPECT_EQ(OMBREL_ext_get_object_room(), needed - 1);
            OMBREL_ext_limit_object_room(-1);
        }

        ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
        OMBREL_ext_limit_object_room(static_cast<int32_t>(needed));
        EXPECT_EQ(OMBREL_engine_load_world(file.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
        EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
        OMBREL_ext_limit_object_room(-1);
    }
}

// A picture the world does not hold yet is counted before its file is decoded:
// a full world is said as such, even for a file that would not decode; one the
// world holds already is given back in a full world.
TEST_F(ObjectRoom, APictureIsCountedBeforeItsFileIsRead) {
    FileFolder folder;
    const std::string held = folder.file("held.bmp"), other = folder.file("other.bmp");
    const std::string junk = folder.file("junk.bmp"), missing = folder.file("missing.bmp");
    writeBmp(held, 2, 2, {10, 20, 30});
    writeBmp(other, 2, 2, {40, 50, 60});
    writeText(junk, "not a picture");
    const int32_t heldBitmap = OMBREL_bitmap_load(held.c_str(), -1);
    ASSERT_NE(heldBitmap, 0) << lastError();

    struct Case {
        const std::string& file;
        int32_t index;
        int32_t objects;
    };
    const Case cases[] = {
        {held, -1, 0}, {held, 7, 1}, {other, -1, 1}, {junk, -1, 1}, {missing, -1, 0}, {held, 256, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OMBREL_ext_bitmap_load_objects(c.file.c_str(), c.index), c.objects) << c.file << " " << c.index;

    OMBREL_ext_limit_object_room(0);
    EXPECT_EQ(OMBREL_bitmap_load(held.c_str(), -1), heldBitmap);
    for (const std::string& file : {other, junk}) {
        EXPECT_EQ(OMBREL_bitmap_load(file.c_str(), -1), 0);
        EXPECT_NE(lastError().find(fullText(1, 0)), std::string::npos) << file << ": " << lastError();
    }
    OMBREL_ext_limit_object_room(1);
    EXPECT_NE(OMBREL_bitmap_load(other.c_str(), -1), 0) << lastError();
    EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
    EXPECT_EQ(OMBREL_ext_bitmap_load_objects(other.c_str(), -1), 0);
}

// Bitmap records naming the same file with the same transparent index make one
// bitmap, as the reader shares them, and a merge shares the one the world holds
// already: counted so, a load is refused one object short of what it makes and
// made at its count.
TEST_F(ObjectRoom, BitmapRecordsTheReaderSharesAreCountedOnce) {
    FileFolder folder;
    const std::string picture = paintWithPicture(folder, top);
    const std::string saved = folder.file("house.wld");
    ASSERT_EQ(OMBREL_engine_save(saved.c_str(), root, OMBREL_SAVE_WORLD), 0) << lastError();
    // The record again under two ids of its own.
    std::string text = readText(saved);
    const auto [record, lineEnd] = recordOf(text, "bitmap");
    const std::string fields = bitmapFields(record);
    text.insert(lineEnd, "bitmap 9001" + fields + "bitmap 9002" + fields);
    const std::string shared = folder.file("shared.wld");
    writeText(shared, text);

    // What each makes, measured where it fits: into an empty world, and merged
    // into one that holds the picture.
    const auto emptyWorld = [] { ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0); };
    const auto worldWithPicture = [&] {
        emptyWorld();
        OMBREL_group_create("the_world");
        ASSERT_NE(OMBREL_bitmap_load(picture.c_str(), -1), 0) << lastError();
    };
    const double at[3] = {0, 0, 0};
    const auto load = [&] { return OMBREL_engine_load_world(shared.c_str(), "", "", OMBREL_LOAD_EDITOR) == 0; };
    const auto merge = [&] { return OMBREL_engine_add_world(shared.c_str(), "", "", at) != 0; };
    struct Case {
        const char* label;
        std::function<void()> world;
        std::function<bool()> read;
    };
    const Case cases[] = {{"load", emptyWorld, load}, {"merge", worldWithPicture, merge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.world();
        const int64_t empty = OMBREL_ext_get_object_room();
        ASSERT_TRUE(c.read()) << lastError();
        const int64_t needed = empty - OMBREL_ext_get_object_room();
        ASSERT_GT(needed, 5);

        c.world();
        OMBREL_ext_limit_object_room(static_cast<int32_t>(needed - 1));
        EXPECT_FALSE(c.read());
        EXPECT_NE(lastError().find(fullText(needed, needed - 1)), std::string::npos) << lastError();
        EXPECT_EQ(OMBREL_ext_get_object_room(), needed - 1);
        OMBREL_ext_limit_object_room(-1);

        c.world();
        OMBREL_ext_limit_object_room(static_cast<int32_t>(needed));
        EXPECT_TRUE(c.read()) << lastError();
        EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
        OMBREL_ext_limit_object_room(-1);
    }
}

// A light-map batch counts the maps it will hold at its most before it starts:
// one short, it is refused and no polygon changes; at its count it makes them
// all. Maps that replace the polygons' own need no room more.
TEST_F(ObjectRoom, ALightMapBatchIsRefusedWholeOneMapShortAndMadeAtItsCount) {
    OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR);
    const int32_t lit = OMBREL_group_create("lit");
    std::vector<int32_t> floor;
    for (int i = 0; i < 3; ++i) floor.push_back(makeSquareFacingUp(lit, i * 10.0, 0, 0, 8));
    plainLight("lamp", {10, 0, 20}, 0.2, 0.6);
    const auto bake = [&] {
        for (int32_t p : floor) EXPECT_NE(OMBREL_polygon_create_lightmap(p, 16, 1, 1, 0, 2), 0) << lastError();
        OMBREL_ext_lightmap_end();
    };
    const auto maps = [] {
        int n = 0;
        for (int32_t b = OMBREL_bitmap_get_first_bitmap(); b != 0; b = OMBREL_bitmap_get_next(b)) ++n;
        return n;
    };

    OMBREL_ext_limit_object_room(2);
    EXPECT_EQ(OMBREL_ext_lightmap_begin(lit, 16, 1, 1, 0, 2), -1);
    EXPECT_NE(lastError().find(fullText(3, 2)), std::string::npos) << lastError();
    EXPECT_EQ(maps(), 0);
    EXPECT_EQ(OMBREL_ext_get_object_room(), 2);

    OMBREL_ext_limit_object_room(3);
    ASSERT_EQ(OMBREL_ext_lightmap_begin(lit, 16, 1, 1, 0, 2), 0) << lastError();
    bake();
    EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
    EXPECT_EQ(maps(), 3);

    // Again in the full world: each polygon's new map takes its old one's place.
    ASSERT_EQ(OMBREL_ext_lightmap_begin(lit, 16, 1, 1, 0, 2), 0) << lastError();
    bake();
    EXPECT_EQ(OMBREL_ext_get_object_room(), 0);
    EXPECT_EQ(maps(), 3);
}

}  // namespace
