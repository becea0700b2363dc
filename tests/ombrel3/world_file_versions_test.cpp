// The version of a world file a load read, and saves that replace only that
// version: another program's save renamed over the file while it is read, or
// while a long save writes the new world, is never replaced, and the save says
// why. The engine is held at each step through OMBREL_PAUSE_AT while the other
// save lands.
#include "held_at.h"
#include "lightmap_helpers.h"
#include "world_file_helpers.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kEditorSave = 0x1203;

struct Version {
    int64_t numbers[5] = {};
    bool operator==(const Version& o) const { return std::equal(numbers, numbers + 5, o.numbers); }
};

Version versionOnDisk(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {{static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
             static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)}};
}

std::optional<Version> engineVersion(const fs::path& path) {
    Version v;
    if (OMBREL_ext_get_file_version(path.c_str(), v.numbers) != 0) return std::nullopt;
    return v;
}

// As another editor saves: its world written beside the file and renamed over it.
void renameOver(const fs::path& path, const std::string& theirs) {
    writeText(path.string() + ".theirs", theirs);
    fs::rename(path.string() + ".theirs", path);
}

// A world of one lit square with a light map of its own under root.
int32_t litWorld() {
    EXPECT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const int32_t root = OMBREL_group_create("root");
    plainLight("lamp", {0, 0, 50}, 0.2, 0.7);
    EXPECT_NE(OMBREL_polygon_create_lightmap(makeSquareFacingUp(root, 0, 0, 0, 0.8), 4, 1, 1, 0, 2), 0)
        << lastError();
    return root;
}

using WorldFileVersions = EngineTest;

// The version a load gives is the one it opened, whatever was renamed over the
// file while it read it; a save over that version replaces the file only while
// it is still there (or gone), and puts its own version in its place.
TEST_F(WorldFileVersions, ASaveReplacesOnlyTheVersionTheLoadRead) {
    FileFolder folder;
    const fs::path world = folder.path() / "w.wld";
    const int32_t mine = OMBREL_group_create("the_world");
    makeSquareFacingUp(mine, 0, 0, 0, 1);
    ASSERT_EQ(OMBREL_engine_save(world.c_str(), mine, kEditorSave), 0) << lastError();
    const std::string original = readText(world.string());
    // Another editor's world, of the same size.
    std::string theirs = original;
    theirs.replace(theirs.find("the_world"), 9, "the_other");
    ASSERT_EQ(theirs.size(), original.size());

    struct Case {
        const char* what;
        bool renamedDuringLoad;
        bool removedBeforeSave;
        bool changedBeforeSave;
        int32_t result;
    };
    const Case cases[] = {
        {"untouched", false, false, false, 0},
        {"renamed over while it was read", true, false, false, OMBREL_SAVE_CHANGED_ON_DISK},
        {"renamed over after the load", false, false, true, OMBREL_SAVE_CHANGED_ON_DISK},
        {"removed after the load", false, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(world.string(), original);
        const Version read = versionOnDisk(world);
        const bool held = whileHeldAt(
            "world-read", folder.path(),
            [&] {
                if (c.renamedDuringLoad) renameOver(world, theirs);
            },
            [&] { ASSERT_EQ(OMBREL_engine_load_world(world.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError(); });
        EXPECT_TRUE(held);
        ASSERT_EQ(engineVersion(world), read);
        // The world read is the one opened.
        EXPECT_NE(OMBREL_group_get_using_name("the_world"), 0);
        if (c.changedBeforeSave) renameOver(world, theirs);
        if (c.removedBeforeSave) fs::remove(world);
        const std::string before = fs::exists(world) ? readText(world.string()) : "";

        const int32_t root = OMBREL_group_get_using_name("the_world");
        OMBREL_group_set_father_group(OMBREL_group_create("mine"), root);
        EXPECT_EQ(OMBREL_ext_save_over(world.c_str(), root, kEditorSave, read.numbers), c.result) << lastError();
        if (c.result != 0) {
            EXPECT_NE(lastError().find("w.wld: it was changed on disk since it was read or written here"),
                      std::string::npos)
                << lastError();
            EXPECT_EQ(readText(world.string()), before);
            EXPECT_EQ(engineVersion(world), read) << "the version read is still the one to replace";
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"w.wld"});
            // Told to replace the version there now, it does.
            const Version there = versionOnDisk(world);
            ASSERT_EQ(OMBREL_ext_save_over(world.c_str(), root, kEditorSave, there.numbers), 0) << lastError();
        }
        EXPECT_NE(readText(world.string()).find("\"mine\""), std::string::npos);
        EXPECT_EQ(engineVersion(world), versionOnDisk(world)) << "the version the save put in place";
        // No version given: saved as a plain save.
        EXPECT_EQ(OMBREL_ext_save_over(world.c_str(), root, kEditorSave, nullptr), 0) << lastError();
    }
    EXPECT_EQ(OMBREL_ext_get_file_version((folder.path() / "never.wld").c_str(), Version().numbers), -1);
}

// A save long enough for another to land while it writes: held once its world
// is written whole, before it goes in place. Another version renamed over the
// file meanwhile stays, with every file it names, and the new light map this
// save placed goes again; left alone, the save goes in place and reopens.
TEST_F(WorldFileVersions, ASaveLandingDuringALongSaveIsNeverReplaced) {
    for (const bool otherLands : {true, false}) {
        SCOPED_TRACE(otherLands ? "another save lands" : "nothing lands");
        FileFolder folder;
        const fs::path world = folder.path() / "w.wld";
        const int32_t root = litWorld();
        ASSERT_EQ(OMBREL_engine_save(world.c_str(), root, kEditorSave), 0) << lastError();
        const auto saved = engineVersion(world);
        ASSERT_EQ(saved, versionOnDisk(world));
        const auto mapsBefore = namesIn(folder.path() / "bitmaps");
        ASSERT_EQ(mapsBefore.size(), 1u);
        // A second map, new to this save.
        ASSERT_NE(OMBREL_polygon_create_lightmap(makeSquareFacingUp(root, 2, 0, 0, 0.8), 4, 1, 1, 0, 2), 0)
            << lastError();
        const std::string theirs = "theirs\n";

        int32_t result = -1;
        const bool held = whileHeldAt(
            "world-staged", folder.path(),
            [&] {
                if (otherLands) renameOver(world, theirs);
            },
            [&] { result = OMBREL_ext_save_over(world.c_str(), root, kEditorSave, saved->numbers); });
        EXPECT_TRUE(held);
        if (otherLands) {
            EXPECT_EQ(result, OMBREL_SAVE_CHANGED_ON_DISK) << lastError();
            EXPECT_EQ(readText(world.string()), theirs);
            EXPECT_EQ(namesIn(folder.path() / "bitmaps"), mapsBefore);
            EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"w.wld", "bitmaps"}));
            continue;
        }
        ASSERT_EQ(result, 0) << lastError();
        EXPECT_EQ(namesIn(folder.path() / "bitmaps").size(), 2u);
        EXPECT_EQ(engineVersion(world), versionOnDisk(world));
        ASSERT_EQ(OMBREL_engine_load_world(world.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
        int maps = 0;
        for (int32_t b = OMBREL_bitmap_get_first_bitmap(); b; b = OMBREL_bitmap_get_next(b))
            maps += fs::path(entityName(b)).filename().string().rfind("LIGHTMAP_", 0) == 0;
        EXPECT_EQ(maps, 2);
    }
}

}  // namespace
