// Saves that share a folder: new light maps whose names another save took go
// under the next free ones, two processes saving at once both succeed (even where
// a name cannot be taken by a rename or a link), a save killed on the way leaves
// nothing the next save removes that its world may name, files a user put there
// under names like the engine's own stay, and a worker thread that cannot start
// leaves its work to the others.
#include "lightmap_helpers.h"
#include "world_file_helpers.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kEditorSave = 0x1203;

void collectLog(int32_t, const char* text, void* user) { static_cast<std::string*>(user)->append(text).append("\n"); }

// A new world: `maps` lit squares, each with a light map of its own, under one
// root group, and `plain` squares without; returns the root.
int32_t worldOfMaps(int maps, int plain = 0) {
    EXPECT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const int32_t root = OMBREL_group_create("root");
    plainLight("lamp", {0, 0, 50}, 0.2, 0.7);
    for (int i = 0; i < maps; ++i)
        EXPECT_NE(OMBREL_polygon_create_lightmap(makeSquareFacingUp(root, i % 40, i / 40, 0, 0.8), 4, 1, 1, 0, 2), 0)
            << lastError();
    for (int i = 0; i < plain; ++i) makeSquareFacingUp(root, i % 100, -1 - i / 100, 0, 0.8);
    return root;
}

// The map files the world at path names once reopened; every one must load
// (no placeholder) and be a file in maps (by default the world's bitmaps/).
std::set<std::string> reopenedMaps(const fs::path& world, fs::path maps = {}) {
    if (maps.empty()) maps = world.parent_path() / "bitmaps";
    std::string log;
    OMBREL_ext_set_log_callback(collectLog, &log);
    EXPECT_EQ(OMBREL_engine_load_world(world.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    OMBREL_ext_set_log_callback(nullptr, nullptr);
    EXPECT_EQ(log.find("placeholder"), std::string::npos) << log;
    std::set<std::string> files;
    for (int32_t b = OMBREL_bitmap_get_first_bitmap(); b; b = OMBREL_bitmap_get_next(b)) {
        const fs::path file = entityName(b) + ".bmp";
        if (file.filename().string().rfind("LIGHTMAP_", 0) != 0) continue;
        EXPECT_EQ(file.parent_path(), maps);
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        files.insert(file.filename().string());
    }
    return files;
}

// Children held at a start line until all are made, then let go at once.
class StartLine {
public:
    StartLine() { EXPECT_EQ(::pipe(fds_), 0); }
    ~StartLine() { go(); }
    StartLine(const StartLine&) = delete;
    StartLine& operator=(const StartLine&) = delete;
    // In the child: waits for go.
    void wait() {
        ::close(fds_[1]);
        char c = 0;
        (void)!::read(fds_[0], &c, 1);
    }
    void go() {
        if (fds_[1] >= 0) ::close(fds_[1]);
        if (fds_[0] >= 0) ::close(fds_[0]);
        fds_[0] = fds_[1] = -1;
    }

private:
    int fds_[2] = {-1, -1};
};

// A child process that saves the open world at path and tells how it went.
pid_t saveInChild(const fs::path& path, int32_t root, StartLine* line) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (line) line->wait();
    const bool saved = OMBREL_engine_save(path.c_str(), root, kEditorSave) == 0;
    if (!saved) std::fprintf(stderr, "%s: %s\n", path.c_str(), lastError().c_str());
    ::_exit(saved ? 0 : 1);
}

bool endedWell(pid_t child) {
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using SharedFolderSaves = EngineTest;

// Both processes find the same free names when they start; whichever comes
// second to a name takes the next one, also where the file system has neither
// no-replace renames nor links. Each world then names the files placed, and no
// map of one is ever replaced by the other's.
TEST_F(SharedFolderSaves, TwoProcessesSavingNewMapsIntoOneFolderBothSucceed) {
    constexpr int kMaps = 300;
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        const char* plainPlacing;  // OMBREL_PLACE_PLAIN, inherited by the children
    };
    const Case cases[] = {
        {"two worlds", "a.wld", "b.wld", nullptr},
        {"one world from two editors", "w.wld", "w.wld", nullptr},
        {"two worlds, no rename without replacing nor links", "a.wld", "b.wld", "1"},
        {"one world from two editors, no rename without replacing nor links", "w.wld", "w.wld", "1"},
    };
    for (const Case& c : cases) {
        EnvVariable placing("OMBREL_PLACE_PLAIN", c.plainPlacing);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::string(c.what) + ", round " + std::to_string(round));
            FileFolder folder;
            const int32_t root = worldOfMaps(kMaps);
            std::optional<StartLine> line(std::in_place);
            const pid_t first = saveInChild(folder.path() / c.first, root, &*line);
            const pid_t second = saveInChild(folder.path() / c.second, root, &*line);
            ASSERT_GT(first, 0);
            ASSERT_GT(second, 0);
            line.reset();
            EXPECT_TRUE(endedWell(first));
            EXPECT_TRUE(endedWell(second));

            const std::set<std::string> firstMaps = reopenedMaps(folder.path() / c.first);
            EXPECT_EQ(firstMaps.size(), std::size_t(kMaps));
            for (const std::string& name : namesIn(folder.path() / "bitmaps")) EXPECT_NE(name[0], '.') << name;
            if (std::string(c.first) == c.second) continue;
            const std::set<std::string> secondMaps = reopenedMaps(folder.path() / c.second);
            EXPECT_EQ(secondMaps.size(), std::size_t(kMaps));
            std::set<std::string> both = firstMaps;
            both.insert(secondMaps.begin(), secondMaps.end());
            EXPECT_EQ(both.size(), std::size_t(2 * kMaps)) << "each world has maps of its own";
            EXPECT_EQ(namesIn(folder.path() / "bitmaps"), both);
        }
    }
}

// A name taken in another case is taken: a volume may not tell them apart.
TEST_F(SharedFolderSaves, ANewMapTakesNoNameAFileHasInAnotherCase) {
    FileFolder folder;
    writeBmp(folder.file("bitmaps/lightmap_1.bmp"), 2, 2, {1, 2, 3});
    writeBmp(folder.file("bitmaps/LightMap_2.BMP"), 2, 2, {1, 2, 3});
    const int32_t root = worldOfMaps(1);
    const fs::path world = folder.path() / "w.wld";
    ASSERT_EQ(OMBREL_engine_save(world.c_str(), root, kEditorSave), 0) << lastError();
    EXPECT_EQ(reopenedMaps(world), std::set<std::string>{"LIGHTMAP_3.bmp"});
}

bool anyMap(const fs::path& bitmaps) {
    for (const std::string& name : namesIn(bitmaps))
        if (name.rfind("LIGHTMAP_", 0) == 0) return true;
    return false;
}

// A staging folder of a batch holding a staged map.
std::optional<fs::path> stagingWithAMap(const fs::path& bitmaps) {
    for (const std::string& name : namesIn(bitmaps))
        if (name.rfind(".partial-", 0) == 0 && fs::is_directory(fs::symlink_status(bitmaps / name)) &&
            !namesIn(bitmaps / name).empty())
            return bitmaps / name;
    return std::nullopt;
}

// Stops the child at moments spread over its save until `when` holds, then kills
// it; false when the save ended first.
bool killWhen(pid_t child, int round, const std::function<bool()>& when) {
    for (int wait = 0; wait < 2000; ++wait) {
        std::this_thread::sleep_for(std::chrono::microseconds(100 + 20 * round));
        ::kill(child, SIGSTOP);
        int status = 0;
        if (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return false;
        if (when()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            return true;
        }
        ::kill(child, SIGCONT);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

// A save of many new maps killed while staging them, or once some are placed but
// the world is not: the next save of that world, which writes no map, removes
// what the killed one left in the world's folder and in its bitmaps/, its placed
// maps and the bitmaps/ it made included, but not a user's photo put in its
// staging folder.
TEST_F(SharedFolderSaves, AKilledSavesLeftoversGoWithTheNextSaveOfItsWorld) {
    constexpr int kMaps = 2000;
    struct Moment {
        const char* what;
        std::function<bool(const fs::path& folder)> reached;
    };
    const Moment moments[] = {
        {"maps staged",
         [](const fs::path& folder) { return stagingWithAMap(folder / "bitmaps") && !anyMap(folder / "bitmaps"); }},
        {"maps placed, world not",
         [](const fs::path& folder) { return anyMap(folder / "bitmaps") && !fs::exists(folder / "w.wld"); }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        FileFolder folder;
        const fs::path world = folder.path() / "w.wld", bitmaps = folder.path() / "bitmaps";
        const int32_t root = worldOfMaps(kMaps);
        bool killed = false;
        for (int round = 0; round < 20 && !killed; ++round) {
            const pid_t child = saveInChild(world, root, nullptr);
            ASSERT_GT(child, 0);
            killed = killWhen(child, round, [&] { return m.reached(folder.path()); });
            if (!killed) fs::remove_all(folder.path() / "w.wld"), fs::remove_all(bitmaps);
        }
        ASSERT_TRUE(killed) << "no save was caught there";
        EXPECT_FALSE(fs::exists(world));
        std::optional<fs::path> staging = stagingWithAMap(bitmaps);
        if (staging) writeText((*staging / "photo.jpg").string(), "a user's photo");

        // The next save of the world, without light maps.
        const int32_t plain = worldOfMaps(0, 3);
        ASSERT_EQ(OMBREL_engine_save(world.c_str(), plain, kEditorSave), 0) << lastError();
        if (!staging) {
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"w.wld"});
            continue;
        }
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"bitmaps", "w.wld"}));
        EXPECT_EQ(namesIn(bitmaps), std::set<std::string>{staging->filename().string()});
        {
            EXPECT_EQ(namesIn(*staging), std::set<std::string>{"photo.jpg"});
            EXPECT_EQ(readText((*staging / "photo.jpg").string()), "a user's photo");
        }
    }
}

// A child that saves the open world as `name` from inside folder, as an editor
// started there with that name saves it, and is killed at step of the save (see
// OMBREL_DIE_AT); false when it was not.
bool killedWhileSaving(const fs::path& folder, const char* name, int32_t root, const char* step) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) == 0 && setenv("OMBREL_DIE_AT", step, 1) == 0)
            OMBREL_engine_save(name, root, kEditorSave);
        ::_exit(0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Works in another folder while it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : old_(fs::current_path()) {
        fs::create_directories(folder);
        fs::current_path(folder);
    }
    ~WorkingFolder() {
        std::error_code ec;
        fs::current_path(old_, ec);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path old_;
};

std::string logOf(const std::function<void()>& step) {
    std::string log;
    OMBREL_ext_set_log_callback(collectLog, &log);
    step();
    OMBREL_ext_set_log_callback(nullptr, nullptr);
    return log;
}

// The log tells why a killed save's maps were kept, or (why nullptr) keeps none.
void expectKeptBecause(const std::string& log, const char* why) {
    if (!why) {
        EXPECT_EQ(log.find("may name them"), std::string::npos) << log;
        return;
    }
    EXPECT_NE(log.find("may name them: "), std::string::npos) << log;
    EXPECT_NE(log.find(why), std::string::npos) << log;
}

void saveAnotherWorld(const fs::path& folder) {
    ASSERT_EQ(OMBREL_engine_save((folder / "b.wld").c_str(), worldOfMaps(2), kEditorSave), 0) << lastError();
}

std::set<std::string> mapsIn(const fs::path& bitmaps) {
    std::set<std::string> maps;
    for (const std::string& name : namesIn(bitmaps))
        if (name.rfind("LIGHTMAP_", 0) == 0) maps.insert(name);
    return maps;
}

// A save of new maps killed once it has written down that its world is going in
// place, before or after the rename that puts it there (where a crash or a power
// cut may land too), the world saved by the relative name an editor started in
// its folder has: whatever the user then does with the world, and whatever is
// saved next from another working folder, every map stays, so each copy of the
// world finds all of them; the log says why. A save killed before that record
// (or while it takes a name where a file system can neither rename without
// replacing nor link) leaves maps no world names: those go, and nothing else of
// it stays.
TEST_F(SharedFolderSaves, AKilledSavesMapsStayFromTheRecordThatItsWorldIsGoingInPlace) {
    constexpr int kMaps = 40;
    struct Case {
        const char* what;
        const char* killedAt;
        const char* plainPlacing;  // OMBREL_PLACE_PLAIN, inherited by the child
        std::function<void(const fs::path& folder)> next;  // what is done and saved next
        // The copy of the world, relative to its folder, that must find every map;
        // "" when the maps stay though nothing names them, nullptr when they go.
        const char* reopened;
    };
    const auto overwrittenInPlace = [](const fs::path& world) {
        std::ofstream(world, std::ios::binary | std::ios::trunc) << "OMBREL-WORLD 1\nend\n";
    };
    const Case cases[] = {
        {"world in place; another world saved", "namer-placed", nullptr, saveAnotherWorld, "w.wld"},
        {"world in place, then renamed; another world saved", "namer-placed", nullptr,
         [](const fs::path& folder) {
             fs::rename(folder / "w.wld", folder / "x.wld");
             saveAnotherWorld(folder);
         },
         "x.wld"},
        {"world in place; the world reopened and saved", "namer-placed", nullptr,
         [](const fs::path& folder) {
             const fs::path world = folder / "w.wld";
             ASSERT_EQ(OMBREL_engine_load_world(world.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
             ASSERT_EQ(OMBREL_engine_save(world.c_str(), OMBREL_group_get_using_name("root"), kEditorSave), 0)
                 << lastError();
         },
         "w.wld"},
        // The new file may get the inode the moved one had.
        {"world in place, moved to another disk; a new world saved under its name", "namer-placed", nullptr,
         [](const fs::path& folder) {
             fs::create_directories(folder / "../moved");
             fs::copy_file(folder / "w.wld", folder / "../moved/w.wld");
             fs::remove(folder / "w.wld");
             ASSERT_EQ(OMBREL_engine_save((folder / "w.wld").c_str(), worldOfMaps(2), kEditorSave), 0) << lastError();
         },
         "../moved/w.wld"},
        // A file written in place keeps its inode.
        {"world in place, copied, then overwritten in place; another world saved", "namer-placed", nullptr,
         [&](const fs::path& folder) {
             fs::copy_file(folder / "w.wld", folder / "kept.wld");
             overwrittenInPlace(folder / "w.wld");
             saveAnotherWorld(folder);
         },
         "kept.wld"},
        {"world going in place, not there yet; another world saved", "namer-noted", nullptr, saveAnotherWorld, ""},
        {"world not in place; another world saved", "fresh-placed", nullptr, saveAnotherWorld, nullptr},
        {"a name taken by an empty file, nothing placed under it; another world saved", "name-taken", "1",
         saveAnotherWorld, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder root;
        const fs::path folder = root.path() / "world", bitmaps = folder / "bitmaps";
        fs::create_directories(folder);
        {
            EnvVariable placing("OMBREL_PLACE_PLAIN", c.plainPlacing);
            ASSERT_TRUE(killedWhileSaving(folder, "w.wld", worldOfMaps(kMaps), c.killedAt));
        }
        const std::set<std::string> killedMaps = mapsIn(bitmaps);
        ASSERT_FALSE(killedMaps.empty());
        const std::string log = logOf([&] {
            WorkingFolder away(root.path() / "elsewhere");
            c.next(folder);
        });
        for (const std::string& name : namesIn(bitmaps)) EXPECT_NE(name[0], '.') << "left over: " << name;
        for (const std::string& name : namesIn(folder)) EXPECT_NE(name[0], '.') << "left over: " << name;
        if (!c.reopened) {
            expectKeptBecause(log, nullptr);
            EXPECT_EQ(namesIn(bitmaps), reopenedMaps(folder / "b.wld"));
            continue;
        }
        expectKeptBecause(log, "begun to put that file in place");
        EXPECT_EQ(killedMaps.size(), std::size_t(kMaps));
        const std::set<std::string> left = mapsIn(bitmaps);
        EXPECT_TRUE(std::includes(left.begin(), left.end(), killedMaps.begin(), killedMaps.end()));
        if (*c.reopened) {
            EXPECT_EQ(reopenedMaps(folder / c.reopened, bitmaps), killedMaps);
        }
    }
}

// The temporaries below folder, in it and in its staging folders.
std::size_t stagedMaps(const fs::path& folder) {
    std::size_t staged = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        staged += entry.path().filename().string().rfind(".LIGHTMAP_", 0) == 0;
    return staged;
}

// A save of 10,000 new maps killed once every one is staged, none placed: the
// next save of its world removes every temporary and every staging folder but
// the one a user put a photo in, which keeps the photo alone.
TEST_F(SharedFolderSaves, EveryTemporaryOfASaveKilledWhileStagingGoesWithTheNextSave) {
    constexpr int kMaps = 10000;
    FileFolder root;
    const fs::path folder = root.path() / "world", bitmaps = folder / "bitmaps";
    fs::create_directories(folder);
    ASSERT_TRUE(killedWhileSaving(folder, "w.wld", worldOfMaps(kMaps), "fresh-staged"));
    ASSERT_EQ(stagedMaps(bitmaps), std::size_t(kMaps));
    ASSERT_TRUE(mapsIn(bitmaps).empty());
    const std::optional<fs::path> staging = stagingWithAMap(bitmaps);
    ASSERT_TRUE(staging);
    writeText((*staging / "photo.jpg").string(), "a user's photo");

    ASSERT_EQ(OMBREL_engine_save((folder / "w.wld").c_str(), worldOfMaps(0, 3), kEditorSave), 0) << lastError();
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"bitmaps", "w.wld"}));
    EXPECT_EQ(namesIn(bitmaps), std::set<std::string>{staging->filename().string()});
    EXPECT_EQ(namesIn(*staging), std::set<std::string>{"photo.jpg"});
}

// Anchors of an earlier version name their world by the path as the save was
// given it and do not tell whether the world went in place: a map they list
// stays whatever is at that path, and the log says why; the anchor goes.
TEST_F(SharedFolderSaves, AnEarlierVersionsAnchorKeepsItsMapsWhateverItsWorldIs) {
    struct Case {
        const char* what;
        // Makes the world (or none) in folder; returns the path the anchor names.
        std::function<std::string(const fs::path& folder)> world;
    };
    const auto naming = [](const fs::path& folder) {
        writeText((folder / "w.wld").string(), "OMBREL-WORLD 1\nbitmap 1 \"m\" \"\" \"LIGHTMAP_1.bmp\" -1\nend\n");
    };
    const Case cases[] = {
        {"a relative path", [&](const fs::path& folder) { return naming(folder), std::string("w.wld"); }},
        {"a missing world", [](const fs::path& folder) { return (folder / "gone.wld").string(); }},
        {"a folder", [](const fs::path& folder) { return (folder / "bitmaps").string(); }},
        {"a world naming it", [&](const fs::path& folder) { return naming(folder), (folder / "w.wld").string(); }},
        {"a world not naming it",
         [](const fs::path& folder) {
             writeText((folder / "w.wld").string(), "OMBREL-WORLD 1\nend\n");
             return (folder / "w.wld").string();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder root;
        const fs::path folder = root.path() / "world", map = folder / "bitmaps/LIGHTMAP_1.bmp";
        writeBmp(map.string(), 2, 2, {10, 20, 30});
        const std::string bytes = readText(map.string());
        struct stat st {};
        ASSERT_EQ(::stat(map.c_str(), &st), 0);
        using namespace std::string_literals;
        writeText((folder / "bitmaps/.partial-Early1").string(),
                  "OMBREL-PARTIAL 1\n"s + "namedby " + c.world(folder) + '\0' + "placed " + std::to_string(st.st_dev) +
                      " " + std::to_string(st.st_ino) + " LIGHTMAP_1.bmp" + '\0');
        const std::string log = logOf([&] {
            WorkingFolder away(root.path() / "elsewhere");
            saveAnotherWorld(folder);
        });
        EXPECT_EQ(readText(map.string()), bytes);
        EXPECT_FALSE(fs::exists(folder / "bitmaps/.partial-Early1"));
        expectKeptBecause(log, "earlier version");
    }
}

// Files, folders and links a user made under names like the engine's temporaries,
// anchors and staging folders, in the world's folder and in its bitmaps/: no
// save made them, so none removes them, nor anything a link leads to.
TEST_F(SharedFolderSaves, FilesNamedLikeTemporariesThatNoSaveMadeStay) {
    FileFolder folder;
    const fs::path world = folder.path() / "w.wld";
    const fs::path elsewhere = folder.path() / "elsewhere";
    writeText((elsewhere / ".LIGHTMAP_1.bmp.partial-Yyyyyy").string(), "theirs");
    writeText((elsewhere / "notes.txt").string(), "theirs");
    std::map<fs::path, std::string> files;
    std::set<fs::path> links;
    for (const fs::path& dir : {folder.path(), folder.path() / "bitmaps"}) {
        files[dir / ".w.wld.partial-Zz9Zz9"] = "half a world, or so it seems";
        files[dir / ".partial-Qqqqqq"] = "named like an anchor";
        files[dir / ".partial-Zzzzzz.3/photo.jpg"] = "a user's photo";
        files[dir / ".partial-Zzzzzz.3/.LIGHTMAP_4.bmp.partial-Zzzzzz"] = "named like a staged map";
        files[dir / ".partial-Zzzzzz"] = "a user's list";
        fs::create_directories(dir);
        fs::create_directory_symlink(elsewhere, dir / ".partial-Yyyyyy.2");
        fs::create_symlink(elsewhere / "notes.txt", dir / ".partial-Xxxxxx");
        links.insert(dir / ".partial-Yyyyyy.2");
        links.insert(dir / ".partial-Xxxxxx");
    }
    for (const auto& [file, text] : files) writeText(file.string(), text);
    // A save that writes new maps and one that writes none.
    for (int maps : {3, 0}) {
        SCOPED_TRACE(std::to_string(maps) + " new maps");
        ASSERT_EQ(OMBREL_engine_save(world.c_str(), worldOfMaps(maps, 2), kEditorSave), 0) << lastError();
        for (const auto& [file, text] : files) EXPECT_EQ(readText(file.string()), text) << file;
        for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << link;
        EXPECT_EQ(namesIn(elsewhere), (std::set<std::string>{".LIGHTMAP_1.bmp.partial-Yyyyyy", "notes.txt"}));
        EXPECT_EQ(readText((elsewhere / "notes.txt").string()), "theirs");
    }
    std::set<std::string> expected{"w.wld", "bitmaps", "elsewhere"};
    for (const auto& [file, text] : files)
        if (file.parent_path() == folder.path()) expected.insert(file.filename().string());
    expected.insert({".partial-Zzzzzz.3", ".partial-Yyyyyy.2", ".partial-Xxxxxx"});
    EXPECT_EQ(namesIn(folder.path()), expected);
}

std::vector<std::string> hiddenIn(const fs::path& folder) {
    std::vector<std::string> hidden;
    for (const std::string& name : namesIn(folder))
        if (name[0] == '.') hidden.push_back(name);
    return hidden;
}

// A save whose lock fails for a passing reason (the kernel short of memory,
// signals cutting every wait short) fails with that reason before it writes
// anything. Where locks cannot be had (none kept, or a network share without a
// lock service: ENOLCK), a save goes on unheld: a
// sweep that cannot test its lock leaves all of it, and one that could (where
// only the saving process sees no locks) takes it for dead and its maps' names,
// with its world's temporary: the save, resumed, finds out and fails, and
// removes nothing the other save made, even where the other's maps were given
// the numbers its own had (the file system hands freed inode numbers out again).
TEST_F(SharedFolderSaves, ASaveWhoseLockFailsNeverNamesAnotherSavesMaps) {
    constexpr int kMaps = 6;
    struct Case {
        const char* what;
        const char* saverFails;    // OMBREL_LOCK_FAILS of the saving process
        const char* sweeperFails;  // and of the one saving another world meanwhile
        int error;                 // the save fails at once with it; 0: it goes on unheld
        const char* heldAt;        // OMBREL_STOP_AT, for an unheld save
        bool saved;                // once resumed
        bool worldPlaced;
        int numbersReused = 0;  // of the other's maps, how many get numbers the swept ones had
    };
    const Case cases[] = {
        {"no memory left", "ENOMEM", nullptr, ENOMEM, nullptr, false, false},
        {"every wait cut short", "EINTR", nullptr, EINTR, nullptr, false, false},
        {"no locks, as only the saving process sees it", "EOPNOTSUPP", nullptr, 0, "fresh-placed", false, false},
        {"no locks, as only the saving process sees it; held once its world was written", "EOPNOTSUPP", nullptr, 0,
         "namer-written", false, false},
        {"no locks, as only the saving process sees it; its maps' numbers given to the other's", "EOPNOTSUPP",
         nullptr, 0, "fresh-placed", false, false, kMaps},
        {"no locks, as only the saving process sees it; some of its maps' numbers given to the other's",
         "EOPNOTSUPP", nullptr, 0, "fresh-placed", false, false, kMaps / 2},
        {"no locks kept (EOPNOTSUPP)", "EOPNOTSUPP", "EOPNOTSUPP", 0, "fresh-placed", true, true},
        {"no locks kept (ENOSYS)", "ENOSYS", "ENOSYS", 0, "namer-written", true, true},
        {"no lock service (ENOLCK)", "ENOLCK", "ENOLCK", 0, "fresh-placed", true, true},
        {"no lock service (ENOLCK); held once its world was written", "ENOLCK", "ENOLCK", 0, "namer-written", true,
         true},
        {"no lock service, as only the saving process sees it", "ENOLCK", nullptr, 0, "fresh-placed", false, false},
        {"no lock service, as only the saving process sees it; held once its world was written", "ENOLCK", nullptr,
         0, "namer-written", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const fs::path world = folder.path() / "w.wld", other = folder.path() / "b.wld";
        const int32_t root = worldOfMaps(kMaps);
        if (c.error) {
            EnvVariable fails("OMBREL_LOCK_FAILS", c.saverFails);
            EXPECT_NE(OMBREL_engine_save(world.c_str(), root, kEditorSave), 0);
            EXPECT_NE(lastError().find(std::strerror(c.error)), std::string::npos) << lastError();
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{});
            continue;
        }
        pid_t saver = -1;
        {
            EnvVariable fails("OMBREL_LOCK_FAILS", c.saverFails);
            EnvVariable stop("OMBREL_STOP_AT", c.heldAt);
            saver = saveInChild(world, root, nullptr);
        }
        ASSERT_GT(saver, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, WUNTRACED), saver);
        ASSERT_TRUE(WIFSTOPPED(status)) << "held after its maps";
        EXPECT_EQ(fs::exists(world), false);
        ASSERT_EQ(mapsIn(folder.path() / "bitmaps").size(), std::size_t(kMaps));
        // Each held map's inode, kept alive under another name.
        const fs::path kept = folder.path() / "kept";
        if (c.numbersReused) {
            fs::create_directory(kept);
            for (const std::string& map : mapsIn(folder.path() / "bitmaps"))
                fs::create_hard_link(folder.path() / "bitmaps" / map, kept / map);
        }
        {
            EnvVariable fails("OMBREL_LOCK_FAILS", c.sweeperFails);
            ASSERT_EQ(OMBREL_engine_save(other.c_str(), worldOfMaps(kMaps), kEditorSave), 0) << lastError();
        }
        if (c.numbersReused) {
            // The other's maps, moved into inodes the held save had placed.
            int reused = 0;
            for (const std::string& map : mapsIn(folder.path() / "bitmaps")) {
                ASSERT_TRUE(fs::exists(kept / map)) << map;
                if (reused++ == c.numbersReused) break;
                writeText((kept / map).string(), readText((folder.path() / "bitmaps" / map).string()));
                fs::rename(kept / map, folder.path() / "bitmaps" / map);
            }
            fs::remove_all(kept);
        }
        ::kill(saver, SIGCONT);
        EXPECT_EQ(endedWell(saver), c.saved);

        const std::set<std::string> otherMaps = reopenedMaps(other);
        EXPECT_EQ(otherMaps.size(), std::size_t(kMaps));
        EXPECT_TRUE(hiddenIn(folder.path() / "bitmaps").empty());
        EXPECT_TRUE(hiddenIn(folder.path()).empty());
        EXPECT_EQ(fs::exists(world), c.worldPlaced);
        if (!c.saved) {
            EXPECT_EQ(mapsIn(folder.path() / "bitmaps"), otherMaps);
            continue;
        }
        std::set<std::string> both = reopenedMaps(world);
        EXPECT_EQ(both.size(), std::size_t(kMaps));
        both.insert(otherMaps.begin(), otherMaps.end());
        EXPECT_EQ(mapsIn(folder.path() / "bitmaps"), both) << "each world has maps of its own";
        EXPECT_EQ(both.size(), std::size_t(2 * kMaps));
    }
}

// A map the world names that another program removes or replaces while the
// world is being written fails the save, saying which, though the world went in
// place: it does not name the maps as the save made them. A map the check
// cannot look at fails it with the check's own reason.
TEST_F(SharedFolderSaves, AMapTakenWhileItsWorldIsWrittenFailsTheSave) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& map)> take;
        std::string said;
    };
    const Case cases[] = {
        {"removed", [](const fs::path& map) { fs::remove(map); }, "LIGHTMAP_2.bmp, which it names, was removed"},
        {"replaced",
         [](const fs::path& map) {
             writeText(map.string() + ".new", "BM another's");
             fs::rename(map.string() + ".new", map);
         },
         "LIGHTMAP_2.bmp, which it names, was replaced"},
        {"a link to itself put in its place",
         [](const fs::path& map) {
             fs::remove(map);
             fs::create_symlink(map.filename(), map);
         },
         std::string("LIGHTMAP_2.bmp, which it names: ") + std::strerror(ELOOP)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const fs::path world = folder.path() / "w.wld", said = folder.path() / "said.txt";
        const int32_t root = worldOfMaps(3);
        pid_t saver = -1;
        {
            EnvVariable stop("OMBREL_STOP_AT", "namer-written");
            saver = ::fork();
            if (saver == 0) {
                const bool saved = OMBREL_engine_save(world.c_str(), root, kEditorSave) == 0;
                writeText(said.string(), lastError());
                ::_exit(saved ? 0 : 1);
            }
        }
        ASSERT_GT(saver, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, WUNTRACED), saver);
        ASSERT_TRUE(WIFSTOPPED(status));
        c.take(folder.path() / "bitmaps/LIGHTMAP_2.bmp");
        ::kill(saver, SIGCONT);
        EXPECT_FALSE(endedWell(saver));
        EXPECT_TRUE(fs::exists(world));
        const std::string error = readText(said.string());
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
}

// What a save made and could not remove at its end (a staging folder, or the
// temporary name of a map a link placed; after a failed sync, its staging folder
// or its world's temporary) keeps the anchor that lists it: the next save into
// the folder removes it and leaves no hidden entry, nor the bitmaps/ a failed
// save made, while the maps of a world that was saved all stay.
TEST_F(SharedFolderSaves, WhatASaveCouldNotRemoveGoesWithTheNextSave) {
    constexpr int kMaps = 200;
    struct Case {
        const char* what;
        const char* removalFails;  // OMBREL_REMOVAL_FAILS
        const char* placing;       // OMBREL_PLACE_PLAIN
        const char* syncFails;     // OMBREL_SYNC_FAILS
        int maps;
        bool saved;
    };
    const Case cases[] = {
        {"a staging folder", "staging EIO", nullptr, nullptr, kMaps, true},
        {"a map's temporary, placed by a link", "temporary EBUSY", "link", nullptr, kMaps, true},
        {"a staging folder of a save whose sync failed", "staging EIO", nullptr, "folder EIO", kMaps, false},
        {"the world's temporary of a save whose sync failed", "temporary EIO", nullptr, "file EIO", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder folder;
        const fs::path world = folder.path() / "w.wld", bitmaps = folder.path() / "bitmaps";
        const int32_t root = worldOfMaps(c.maps, 3);
        {
            EnvVariable removal("OMBREL_REMOVAL_FAILS", c.removalFails);
            EnvVariable placing("OMBREL_PLACE_PLAIN", c.placing);
            EnvVariable sync("OMBREL_SYNC_FAILS", c.syncFails);
            EXPECT_EQ(OMBREL_engine_save(world.c_str(), root, kEditorSave) == 0, c.saved) << lastError();
        }
        EXPECT_FALSE(hiddenIn(c.maps ? bitmaps : folder.path()).empty()) << "nothing was left";

        ASSERT_EQ(OMBREL_engine_save((folder.path() / "b.wld").c_str(), worldOfMaps(0, 3), kEditorSave), 0)
            << lastError();
        EXPECT_TRUE(hiddenIn(folder.path()).empty());
        if (!c.saved) {
            EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"b.wld"});
            continue;
        }
        EXPECT_TRUE(hiddenIn(bitmaps).empty());
        const std::set<std::string> maps = reopenedMaps(world);
        EXPECT_EQ(maps.size(), std::size_t(c.maps));
        EXPECT_EQ(namesIn(bitmaps), maps);
    }
}

// Sets OMBREL_WORKER_STARTS while it lives.
class WorkerStarts {
public:
    explicit WorkerStarts(const char* value) { setenv("OMBREL_WORKER_STARTS", value, 1); }
    ~WorkerStarts() { unsetenv("OMBREL_WORKER_STARTS"); }
    WorkerStarts(const WorkerStarts&) = delete;
    WorkerStarts& operator=(const WorkerStarts&) = delete;
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// Enough polygons and maps for both pools of a save to want several threads;
// however few of them start, the save writes what it writes with all of them.
TEST_F(SharedFolderSaves, ASaveWhoseWorkerThreadsCannotStartStillWritesTheWorld) {
    constexpr int kMaps = 200;
    const int32_t root = worldOfMaps(kMaps, 9000);
    FileFolder reference;
    const fs::path referenceWorld = reference.path() / "w.wld";
    ASSERT_EQ(OMBREL_engine_save(referenceWorld.c_str(), root, kEditorSave), 0) << lastError();
    const std::string expected = readText(referenceWorld.string());
    for (const char* starts : {"0", "1"}) {
        SCOPED_TRACE(std::string("workers that start: ") + starts);
        FileFolder folder;
        const fs::path world = folder.path() / "w.wld";
        {
            WorkerStarts limit(starts);
            ASSERT_EQ(OMBREL_engine_save(world.c_str(), root, kEditorSave), 0) << lastError();
        }
        EXPECT_EQ(readText(world.string()), replaceAll(expected, reference.path().string(), folder.path().string()));
        EXPECT_EQ(namesIn(folder.path() / "bitmaps").size(), std::size_t(kMaps));
    }
}

}  // namespace
