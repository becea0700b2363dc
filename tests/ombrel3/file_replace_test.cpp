// A save replaces the world file so that it stays the file it was: through links,
// with its mode, owner and group, never through a file someone planted, whole
// after a failure or a kill, and without leftovers of a killed save, while what a
// save still running holds stays.
#include "lightmap_helpers.h"
#include "world_file_helpers.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

bool isLink(const fs::path& path) { return fs::is_symlink(fs::symlink_status(path)); }

struct stat statOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// A new world of one group holding `squares` squares, saved at path.
void saveWorld(const fs::path& path, int squares = 1) {
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const int32_t root = OMBREL_group_create("the_world");
    for (int i = 0; i < squares; ++i) makeSquareFacingUp(root, i % 100, i / 100, 0, 1);
    fs::create_directories(path.parent_path());
    ASSERT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0) << lastError();
}

// Opens the world at path and marks it with a group "edited".
void openAndEdit(const fs::path& path) {
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    OMBREL_group_set_father_group(OMBREL_group_create("edited"), OMBREL_group_get_using_name("the_world"));
}

int32_t save(const fs::path& path) {
    return OMBREL_engine_save(path.c_str(), OMBREL_group_get_using_name("the_world"), OMBREL_SAVE_WORLD);
}

bool holdsEdit(const fs::path& path) {
    const std::string text = readText(path);
    return text.rfind("OMBREL-WORLD 1\n", 0) == 0 && text.find("\"edited\"") != std::string::npos;
}

constexpr uid_t kOtherOwner = 1234;
constexpr gid_t kOtherGroup = 4321;

using FileReplace = EngineTest;

// A small file system of its own, full soon; where no mount is allowed, the
// process may write no file larger than it instead.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder);
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    void fill() {
        if (mounted_) return;
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit small = saved_;
        small.rlim_cur = 64 << 10;
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        limited_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SmallDisk() {
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &saved_);
            ::signal(SIGXFSZ, previousHandler_);
        }
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

private:
    fs::path folder_;
    bool mounted_ = false, limited_ = false;
    struct rlimit saved_ {};
    sighandler_t previousHandler_ = SIG_DFL;
};

// Each situation is opened, edited and saved through the engine, then checked on
// disk; a spoiled one cannot be saved and must leave the old file and the open world.
TEST_F(FileReplace, ASaveWritesTheFileThePathNamesOrLeavesItAsItWas) {
    FileFolder dir;
    std::unique_ptr<SmallDisk> disk;
    struct Situation {
        const char* label;
        // Lays out the files in root; returns the path the world is opened and saved through.
        std::function<fs::path(const fs::path& root)> make;
        // Makes the save impossible once the world is open; none for a save that works.
        std::function<void(const fs::path& root)> spoil;
        std::function<void(const fs::path& root)> check;
    };
    const Situation situations[] = {
        {"private file of another owner",
         [](const fs::path& root) {
             saveWorld(root / "a.wld");
             fs::permissions(root / "a.wld", fs::perms(0640));
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown((root / "a.wld").c_str(), kOtherOwner, kOtherGroup), 0);
             }
             return root / "a.wld";
         },
         nullptr,
         [](const fs::path& root) {
             const struct stat st = statOf(root / "a.wld");
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             if (::geteuid() == 0) {
                 EXPECT_EQ(st.st_uid, kOtherOwner);
                 EXPECT_EQ(st.st_gid, kOtherGroup);
             }
             EXPECT_TRUE(holdsEdit(root / "a.wld"));
         }},
        {"relative link to a link to a world in another folder",
         [](const fs::path& root) {
             // Its bitmap is known by file name only, beside the world it belongs to.
             writeBmp((root / "other/bitmaps/brick.bmp").string(), 2, 2, {200, 40, 40});
             writeText((root / "other/real.wld").string(),
                       "OMBREL-WORLD 1\n"
                       "bitmap 1 \"brick\" \"\" \"brick.bmp\" -1\n"
                       "group 1 \"the_world\" father 0 static 1 disabled 0 pivot 0 0 0 origin 0 0 0 axes 1 0 0 0 1 0 0 0 1\n"
                       "polygon 1 \"\" group 1 enabled 1 fill bitmap 1 rgb 192 192 192 second 0 blend 0 dim 0 "
                       "rotated 0 lights 0\n"
                       "p 0 0 0 0 0 100\np 0 1 0 0 1 100\np 1 1 0 1 1 100\n"
                       "end\n");
             fs::create_symlink(root / "other/real.wld", root / "other/hop.wld");
             fs::create_directories(root / "here");
             fs::create_symlink("../other/hop.wld", root / "here/link.wld");
             return root / "here/link.wld";
         },
         nullptr,
         [](const fs::path& root) {
             EXPECT_EQ(fs::read_symlink(root / "here/link.wld"), "../other/hop.wld");
             EXPECT_EQ(fs::read_symlink(root / "other/hop.wld"), root / "other/real.wld");
             EXPECT_TRUE(holdsEdit(root / "other/real.wld"));
             const std::string brick = "\"" + (root / "other/bitmaps/brick.bmp").string() + "\"";
             EXPECT_NE(readText((root / "other/real.wld").string()).find(brick), std::string::npos);
             EXPECT_EQ(namesIn(root / "here"), std::set<std::string>{"link.wld"});
             EXPECT_EQ(namesIn(root / "other"), (std::set<std::string>{"bitmaps", "hop.wld", "real.wld"}));
         }},
        // Named like temporaries, but made by nobody's save: a sweep keeps them.
        {"links and a user's file planted at temporary names",
         [](const fs::path& root) {
             saveWorld(root / "w.wld");
             writeText((root / "victim.txt").string(), "victim");
             fs::create_symlink(root / "victim.txt", root / "w.wld.tmp");
             fs::create_symlink(root / "victim.txt", root / ".w.wld.partial-AAAAAA");
             writeText((root / ".w.wld.partial-Zz9Zz9").string(), "half a world");
             return root / "w.wld";
         },
         nullptr,
         [](const fs::path& root) {
             EXPECT_EQ(readText((root / "victim.txt").string()), "victim");
             EXPECT_TRUE(isLink(root / "w.wld.tmp"));
             EXPECT_TRUE(isLink(root / ".w.wld.partial-AAAAAA"));
             EXPECT_FALSE(isLink(root / "w.wld"));
             EXPECT_TRUE(holdsEdit(root / "w.wld"));
             EXPECT_EQ(readText((root / ".w.wld.partial-Zz9Zz9").string()), "half a world");
             EXPECT_EQ(namesIn(root), (std::set<std::string>{"w.wld", "w.wld.tmp", ".w.wld.partial-AAAAAA",
                                                             ".w.wld.partial-Zz9Zz9", "victim.txt"}));
         }},
        // The path saved to is replaced; another name of the old file keeps the old world.
        {"hard link",
         [](const fs::path& root) {
             saveWorld(root / "a.wld");
             fs::create_hard_link(root / "a.wld", root / "hard.wld");
             return root / "a.wld";
         },
         nullptr,
         [](const fs::path& root) {
             EXPECT_TRUE(holdsEdit(root / "a.wld"));
             EXPECT_FALSE(holdsEdit(root / "hard.wld"));
             EXPECT_EQ(statOf(root / "a.wld").st_nlink, 1u);
         }},
        {"the linked file's folder is now a file",
         [](const fs::path& root) {
             saveWorld(root / "other/real.wld");
             fs::create_directories(root / "here");
             fs::create_symlink("../other/real.wld", root / "here/link.wld");
             return root / "here/link.wld";
         },
         [](const fs::path& root) {
             fs::remove_all(root / "other");
             writeText((root / "other").string(), "a file");
         },
         [](const fs::path& root) {
             EXPECT_EQ(readText((root / "other").string()), "a file");
             EXPECT_EQ(fs::read_symlink(root / "here/link.wld"), "../other/real.wld");
             EXPECT_EQ(namesIn(root / "here"), std::set<std::string>{"link.wld"});
         }},
        // With new light maps, placed before the world fails: the failed save
        // removes them again, and the bitmaps/ it made for them.
        {"the disk is full",
         [&](const fs::path& root) {
             disk = std::make_unique<SmallDisk>(root / "disk");
             saveWorld(root / "disk/w.wld");
             writeText((root / "old.wld").string(), readText((root / "disk/w.wld").string()));
             return root / "disk/w.wld";
         },
         [&](const fs::path&) {
             const int32_t top = OMBREL_group_get_using_name("the_world");
             for (int i = 0; i < 2000; ++i) makeSquareFacingUp(top, i, 5, 0, 1);
             plainLight("lamp", {0, 0, 5}, 0.2, 0.7);
             for (int i = 0; i < 3; ++i) {
                 const int32_t floor = makeSquareFacingUp(top, 10 * i, 0, -1, 6);
                 EXPECT_NE(OMBREL_polygon_create_lightmap(floor, 16, 1, 1, 0, 2), 0) << lastError();
             }
             disk->fill();
         },
         [](const fs::path& root) {
             EXPECT_EQ(readText((root / "disk/w.wld").string()), readText((root / "old.wld").string()));
             EXPECT_EQ(namesIn(root / "disk"), std::set<std::string>{"w.wld"}) << "nor the bitmaps/ it made";
         }},
    };
    int n = 0;
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.label);
        const fs::path root = dir.path() / std::to_string(++n);
        const fs::path path = s.make(root);
        openAndEdit(path);
        if (s.spoil) {
            s.spoil(root);
            EXPECT_EQ(save(path), -1);
            EXPECT_NE(lastError().find(path.string()), std::string::npos) << lastError();
        } else {
            ASSERT_EQ(save(path), 0) << lastError();
        }
        s.check(root);
        disk.reset();

        // The saved file loads; after a failure the world is still open, edit included.
        const fs::path saved = s.spoil ? root / "after.wld" : path;
        if (s.spoil) {
            ASSERT_EQ(save(saved), 0) << lastError();
        }
        ASSERT_EQ(OMBREL_engine_load_world(saved.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
        EXPECT_NE(OMBREL_group_get_using_name("edited"), 0);
    }
}

TEST_F(FileReplace, ASaveKilledAtAnyMomentLeavesTheOldWorldOrTheNewOne) {
    FileFolder dir;
    const fs::path real = dir.path() / "other/real.wld", link = dir.path() / "here/link.wld";
    saveWorld(real, 20000);
    fs::permissions(real, fs::perms(0640));
    fs::create_directories(link.parent_path());
    fs::create_symlink(real, link);
    const std::string oldWorld = readText(real.string());
    openAndEdit(link);
    // Saved in the folder the link's world is in, which the world file records.
    const fs::path fresh = real.parent_path() / "new.wld";
    ASSERT_EQ(save(fresh), 0) << lastError();
    const std::string newWorld = readText(fresh.string());

    // Kill points spread over a little more than one save.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(save(fresh), 0) << lastError();
    const auto oneSave = std::chrono::steady_clock::now() - start;
    fs::remove(fresh);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> pick(0, std::chrono::duration_cast<std::chrono::microseconds>(oneSave).count() * 3 / 2);

    for (int kill = 0; kill < 12; ++kill) {
        if (readText(real.string()) != oldWorld) std::ofstream(real, std::ios::binary) << oldWorld;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const char go = 'g';
            (void)!::write(ready[1], &go, 1);
            ::_exit(save(link) == 0 ? 0 : 1);
        }
        ::close(ready[1]);
        char go = 0;
        (void)!::read(ready[0], &go, 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(pick(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        SCOPED_TRACE("kill " + std::to_string(kill));
        EXPECT_TRUE(isLink(link));
        const std::string text = readText(real.string());
        EXPECT_TRUE(text == oldWorld || text == newWorld) << text.size() << " bytes";
        EXPECT_EQ(statOf(real).st_mode & 07777, 0640u);
    }

    // The next save leaves nothing of the killed ones behind, and the world loads.
    ASSERT_EQ(save(link), 0) << lastError();
    EXPECT_EQ(namesIn(real.parent_path()), std::set<std::string>{"real.wld"});
    EXPECT_EQ(namesIn(link.parent_path()), std::set<std::string>{"link.wld"});
    ASSERT_EQ(OMBREL_engine_load_world(link.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    EXPECT_NE(OMBREL_group_get_using_name("edited"), 0);
}

// The temporaries of the pattern a save of the file at path writes beside it.
std::set<std::string> temporariesOf(const fs::path& path) {
    std::set<std::string> out;
    const std::string prefix = "." + path.filename().string() + ".partial-";
    for (const std::string& name : namesIn(path.parent_path()))
        if (name.rfind(prefix, 0) == 0) out.insert(name);
    return out;
}

// Stops the child's save at moments spread over it until its temporaries are on
// disk; false when it ended first.
bool stopWhileWriting(pid_t child, const fs::path& world, int round) {
    for (int wait = 0; wait < 400; ++wait) {
        std::this_thread::sleep_for(std::chrono::microseconds(250 + 50 * round));
        ::kill(child, SIGSTOP);
        int status = 0;
        if (::waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) return false;
        if (!temporariesOf(world).empty()) return true;
        ::kill(child, SIGCONT);
    }
    return false;
}

// A save stopped while writing holds its files; killed, they are leftovers the
// next save removes.
TEST_F(FileReplace, ASaveRemovesLeftoversButNothingALiveSaveHolds) {
    FileFolder dir;
    const fs::path world = dir.path() / "w.wld";
    saveWorld(world, 20000);
    openAndEdit(world);
    bool caught = false;
    for (int round = 0; round < 40 && !caught; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(save(world) == 0 ? 0 : 1);
        caught = stopWhileWriting(child, world, round);
        if (caught) {
            const std::set<std::string> held = namesIn(dir.path());
            ASSERT_EQ(save(world), 0) << lastError();
            EXPECT_EQ(namesIn(dir.path()), held) << "the stopped save's files stay";
            ::kill(child, SIGKILL);
        }
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(caught) << "no save was stopped while writing";
    EXPECT_GT(namesIn(dir.path()).size(), 1u) << "the killed save left its files";
    ASSERT_EQ(save(world), 0) << lastError();
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"w.wld"});
    EXPECT_TRUE(holdsEdit(world));
}

// Two saves of one world at once: the other process's save is stopped while its
// temporaries are on disk, this one saves over it, and the other then ends well.
TEST_F(FileReplace, TwoSavesAtOnceBothSucceed) {
    FileFolder dir;
    const fs::path world = dir.path() / "w.wld";
    saveWorld(world, 20000);
    openAndEdit(world);
    int caught = 0;
    for (int round = 0; round < 40 && caught < 3; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(save(world) == 0 ? 0 : 1);
        if (stopWhileWriting(child, world, round)) {
            ++caught;
            const std::set<std::string> before = temporariesOf(world);
            EXPECT_EQ(save(world), 0) << lastError();
            EXPECT_EQ(temporariesOf(world), before) << "the stopped save's files stay";
            ::kill(child, SIGCONT);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        EXPECT_TRUE(holdsEdit(world));
    }
    EXPECT_GT(caught, 0) << "no save was stopped while writing";
    EXPECT_TRUE(temporariesOf(world).empty());
}

}  // namespace

namespace {

// Squares lit by a lamp, each with a new light map, in group.
void litSquares(int32_t group, int from, int count) {
    for (int i = from; i < from + count; ++i)
        EXPECT_NE(OMBREL_polygon_create_lightmap(makeSquareFacingUp(group, 2 * i, 0, 0, 1), 4, 1, 1, 0, 2), 0)
            << lastError();
}

// A new world of a lamp and `squares` lit squares under "the_world"; returns that group.
int32_t litWorld(int squares) {
    EXPECT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
    const int32_t root = OMBREL_group_create("the_world");
    plainLight("lamp", {0, 0, 50}, 0.2, 0.7);
    litSquares(root, 0, squares);
    return root;
}

// The maps of the world at path found on disk once it is opened.
int mapsOfWorld(const fs::path& path) {
    EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    int maps = 0;
    for (int32_t b = OMBREL_bitmap_get_first_bitmap(); b; b = OMBREL_bitmap_get_next(b))
        maps += fs::is_regular_file(entityName(b) + ".bmp");
    return maps;
}

// Each reading of a folder on a save's way, made to fail in turn as when memory
// runs out, fails the save with the reason and adds or changes nothing (only a
// killed save's leftovers may have gone); once none fails, the save goes through.
TEST_F(FileReplace, AFolderThatCannotBeReadFailsTheSaveAndChangesNothing) {
    struct Case {
        const char* what;
        bool savedBefore;  // the world and 3 maps saved first, then 2 new maps
        bool killedSave;   // a save of it killed with its maps in place, bitmaps/ made by it
    };
    const Case cases[] = {
        {"new maps beside the world's own", true, false},
        {"new maps beside a killed save's leftovers in the bitmaps/ it made", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder dir;
        const fs::path world = dir.path() / "w.wld";
        const int32_t root = litWorld(3);
        if (c.savedBefore) {
            ASSERT_EQ(save(world), 0) << lastError();
            litSquares(root, 3, 2);
        }
        const auto users = snapshot(dir.path());
        if (c.killedSave) {
            const pid_t child = ::fork();
            if (child == 0) {
                setenv("OMBREL_DIE_AT", "fresh-placed", 1);
                save(world);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_TRUE(child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status));
        }
        int failed = 0;
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 20) << "the save never went through";
            SCOPED_TRACE("reading " + std::to_string(n));
            const auto before = snapshot(dir.path());
            int32_t result = 0;
            {
                EnvVariable fails("OMBREL_LISTING_FAILS", (std::to_string(n) + " " + c.what).c_str());
                result = save(world);
            }
            if (result == 0) break;
            ++failed;
            EXPECT_NE(lastError().find("cannot write " + world.string() + ": cannot read "), std::string::npos)
                << lastError();
            EXPECT_NE(lastError().find(std::strerror(ENOMEM)), std::string::npos) << lastError();
            const auto after = snapshot(dir.path());
            for (const auto& [file, bytes] : after) EXPECT_EQ(before.count(file) ? before.at(file) : "(new)", bytes) << file;
            for (const auto& [file, bytes] : users) EXPECT_EQ(after.count(file), 1u) << file;
        }
        // Those of the world's folder and of its bitmaps/, then the names free there.
        EXPECT_GE(failed, 3);
        EXPECT_EQ(mapsOfWorld(world), c.savedBefore ? 5 : 3);
        for (const std::string& name : namesIn(dir.path() / "bitmaps")) EXPECT_NE(name[0], '.') << name;
    }
}

// A sync that fails, of a file or of a folder the save wrote, on a dying disk or
// a full one, fails the save with its reason. The world on disk is then the old
// one, with no new map beside it, or (its folder failing once it is in place)
// the new one, whole; the next save goes through.
TEST_F(FileReplace, ASyncThatFailsFailsTheSave) {
    struct Case {
        const char* fails;  // OMBREL_SYNC_FAILS
        int error;
        bool newMaps;   // the save writes 2 new maps beside the 3 saved before
        bool newWorld;  // the new world is in place when the failure comes
    };
    const Case cases[] = {
        {"file EIO", EIO, true, false},      {"file ENOSPC", ENOSPC, false, false},
        {"folder EIO", EIO, true, false},    {"folder ENOSPC", ENOSPC, true, false},
        {"folder EIO", EIO, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fails) + (c.newMaps ? ", new maps" : ", no new map"));
        FileFolder dir;
        const fs::path world = dir.path() / "w.wld";
        const int32_t root = litWorld(3);
        ASSERT_EQ(save(world), 0) << lastError();
        OMBREL_group_set_father_group(OMBREL_group_create("edited"), root);
        if (c.newMaps) litSquares(root, 3, 2);
        const auto before = snapshot(dir.path());
        {
            EnvVariable fails("OMBREL_SYNC_FAILS", c.fails);
            ASSERT_NE(save(world), 0);
        }
        EXPECT_NE(lastError().find("cannot write "), std::string::npos) << lastError();
        EXPECT_NE(lastError().find(std::strerror(c.error)), std::string::npos) << lastError();
        const auto after = snapshot(dir.path());
        for (const auto& [file, bytes] : after) {
            if (file != "w.wld" || !c.newWorld) {
                EXPECT_EQ(before.count(file) ? before.at(file) : "(new)", bytes) << file;
            }
        }
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(holdsEdit(world), c.newWorld);
        ASSERT_EQ(save(world), 0) << lastError();
        EXPECT_EQ(mapsOfWorld(world), c.newMaps ? 5 : 3);
    }
}

}  // namespace

namespace {

// A save of new maps syncs the maps' folder once, before the world that names
// them goes in place, and then the world's folder: a failure of the first leaves
// the old world and no new map, of the second the new world, whole; there is no
// third.
TEST_F(FileReplace, ASaveOfNewMapsSyncsEachFolderOnceTheMapsFirst) {
    struct Case {
        const char* fails;  // OMBREL_SYNC_FAILS
        bool saved, newWorld;
    };
    const Case cases[] = {
        {"folder EIO 1", false, false},
        {"folder EIO 2", false, true},
        {"folder EIO 3", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails);
        FileFolder dir;
        const fs::path world = dir.path() / "w.wld";
        const int32_t root = litWorld(3);
        ASSERT_EQ(save(world), 0) << lastError();
        OMBREL_group_set_father_group(OMBREL_group_create("edited"), root);
        litSquares(root, 3, 2);
        {
            EnvVariable fails("OMBREL_SYNC_FAILS", c.fails);
            EXPECT_EQ(save(world) == 0, c.saved) << lastError();
        }
        EXPECT_EQ(holdsEdit(world), c.newWorld);
        EXPECT_EQ(mapsOfWorld(world), c.newWorld ? 5 : 3);
        for (const std::string& name : namesIn(dir.path() / "bitmaps")) EXPECT_NE(name[0], '.') << name;
    }
}

// A folder its user may write but not read (a drop folder, mode 0733) cannot be
// opened to sync it: the save passes it over, as one whose file system keeps
// nothing to sync, and the world and its new maps read back. A folder whose
// opening fails with an error of the disk fails the save, and leaves nothing.
TEST_F(FileReplace, AFolderThatCannotBeOpenedToSyncIsPassedOver) {
    struct Case {
        const char* what;
        const char* openFails;  // OMBREL_SYNC_FAILS; none: the save runs as a user who may not read it
        int error;              // the save fails with it
    };
    const Case cases[] = {
        {"a write-only folder", nullptr, 0},
        {"opening refused (EACCES)", "folder-open EACCES", 0},
        {"opening refused (EPERM)", "folder-open EPERM", 0},
        {"opening failed by the disk (EIO)", "folder-open EIO", EIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileFolder dir;
        const fs::path drop = dir.path() / "drop", world = drop / "w.wld";
        fs::create_directories(drop);
        litWorld(3);
        int32_t result = 0;
        if (c.openFails) {
            EnvVariable fails("OMBREL_SYNC_FAILS", c.openFails);
            result = save(world);
        } else if (::geteuid() != 0) {
            fs::permissions(drop, fs::perms(0333));
            result = save(world);
        } else {
            // Root reads any folder: the save runs in a child as another user.
            fs::permissions(dir.path(), fs::perms(0711));
            fs::permissions(drop, fs::perms(0733));
            const pid_t child = ::fork();
            if (child == 0) {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
                const bool saved = save(world) == 0;
                if (!saved) std::fprintf(stderr, "%s\n", lastError().c_str());
                ::_exit(saved ? 0 : 1);
            }
            int status = 0;
            ASSERT_TRUE(child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 2) << "cannot run as another user";
            result = WEXITSTATUS(status) == 0 ? 0 : -1;
        }
        if (c.error) {
            EXPECT_NE(result, 0);
            EXPECT_NE(lastError().find(std::strerror(c.error)), std::string::npos) << lastError();
            EXPECT_EQ(namesIn(drop), std::set<std::string>{});
            continue;
        }
        EXPECT_EQ(result, 0) << lastError();
        EXPECT_EQ(mapsOfWorld(world), 3);
        EXPECT_EQ(namesIn(drop), (std::set<std::string>{"bitmaps", "w.wld"}));
    }
}

}  // namespace
