// The sweep of what dead batches left: the fresh files a batch placed go exactly
// when its anchor never said its namer was going in place, whatever is at the
// namer's path now; an empty file it made to take a name goes unless a live batch
// is taking that name; a folder it made goes once nothing else is in it.
#include "file_replace.h"
#include "save_anchors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class Folder {
public:
    Folder() {
        char name[] = "/tmp/ombrel3_anchors_XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A child that runs one batch named by folder/w.wld: it makes folder/bitmaps
// unless there is one, places 3 fresh files there and then dies, either before
// its namer goes in place at all or once its anchors say it is going in place.
// Returns the fresh files' names, none when the child did not die as asked.
std::set<std::string> deadBatch(const fs::path& folder, bool namerNoted) {
    const std::set<std::string> files{"a.bmp", "b.bmp", "c.bmp"};
    const pid_t child = ::fork();
    if (child == 0) {
        ombrel::FileBatch batch;
        batch.namedBy((folder / "w.wld").string());
        batch.makeFolder((folder / "bitmaps").string());
        std::vector<std::pair<std::string, ombrel::FileProducer>> fresh;
        for (const std::string& name : files)
            fresh.emplace_back((folder / "bitmaps" / name).string(),
                               [](const ombrel::FileSink& sink) { return sink("BM", 2); });
        batch.addAll(fresh, true);
        batch.placeFresh();
        if (!namerNoted) ::kill(::getpid(), SIGKILL);
        batch.add((folder / "w.wld").string(), [](const ombrel::FileSink& sink) { return sink("a world", 7); });
        ::setenv("OMBREL_DIE_AT", "namer-noted", 1);
        batch.place();
        ::_exit(0);
    }
    int status = 0;
    const bool killed = child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
    return killed ? files : std::set<std::string>{};
}

void sweep(const fs::path& folder) { ombrel::LeftoverSweep({folder.string(), (folder / "bitmaps").string()}).run(); }

TEST(LeftoverSweep, ADeadBatchsFilesStayExactlyWhenItSaidItsNamerWasGoingInPlace) {
    struct Case {
        const char* what;
        bool namerNoted;
        // What is at the namer's path when the sweep comes.
        std::function<void(const fs::path& world)> then;
    };
    const auto naming = [](const fs::path& world) {
        write(world, "bitmap 1 \"a\" \"\" \"a.bmp\" -1\nbitmap 2 \"b\" \"\" \"b.bmp\" -1\nbitmap 3 \"c\" \"\" \"c.bmp\" -1\n");
    };
    const auto namingNone = [](const fs::path& world) { write(world, "OMBREL-WORLD 1\nend\n"); };
    const Case cases[] = {
        {"not noted, nothing there", false, [](const fs::path&) {}},
        {"not noted, a world naming them there", false, naming},
        {"noted, nothing there", true, [](const fs::path&) {}},
        {"noted, a world naming none there", true, namingNone},
        {"noted, a world naming them there", true, naming},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const std::set<std::string> files = deadBatch(folder.path(), c.namerNoted);
        ASSERT_FALSE(files.empty());
        c.then(folder.path() / "w.wld");
        sweep(folder.path());
        std::set<std::string> left;
        if (fs::exists(folder.path() / "bitmaps")) left = namesIn(folder.path() / "bitmaps");
        EXPECT_EQ(left, c.namerNoted ? files : std::set<std::string>{});
        for (const std::string& name : namesIn(folder.path())) EXPECT_NE(name[0], '.') << "left over: " << name;
    }
}

// An anchor of our format, held (as a live batch's is) while held_ is open.
class Anchor {
public:
    Anchor(const fs::path& path, const std::string& records, bool live) {
        write(path, std::string("OMBREL-PARTIAL 2\n") + records);
        if (live) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
        }
    }
    ~Anchor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

private:
    int fd_ = -1;
};

std::string record(const std::string& text) { return text + '\0'; }

// Where a name can only be taken by an exclusive create of an empty file, a
// batch killed right after leaves that file. It is the batch's only by the
// record of the file it made there, with its numbers: a kill before the create,
// or before that record, leaves just the name it was taking, and an empty file
// another program makes at that name, however much later, is not the sweep's.
TEST(LeftoverSweep, AnEmptyFileADeadBatchTookANameWithGoesOnlyByItsRecord) {
    struct Case {
        const char* what;
        std::string contents;  // of the file at the name
        bool recordedMade;     // the dead batch recorded the file there as made
        bool replacedSince;    // another program put a file of its own there since
        std::string deadRecords, liveRecords;
        bool stays;
    };
    const std::string taking = record("taking LIGHTMAP_1.bmp");
    const Case cases[] = {
        {"recorded as made", "", true, false, taking, "", false},
        {"recorded as made, a live batch taking that name too", "", true, false, taking, taking, false},
        {"only its name recorded: another program's empty file", "", false, false, taking, "", true},
        {"recorded as made, replaced since by another program's empty file", "", true, true, taking, "", true},
        {"a map another save put there", "BM a map", false, false, taking, "", true},
        {"recorded as made, the dead batch's namer going in place", "", true, false,
         taking + record("namer-placed 1 2"), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        fs::create_directories(folder.path() / "bitmaps");
        const fs::path file = folder.path() / "bitmaps/LIGHTMAP_1.bmp";
        write(file, c.contents);
        struct stat made {};
        ASSERT_EQ(::stat(file.c_str(), &made), 0);
        const std::string madeRecord =
            c.recordedMade ? record("placed " + std::to_string(made.st_dev) + " " + std::to_string(made.st_ino) +
                                    " LIGHTMAP_1.bmp")
                           : "";
        if (c.replacedSince) {
            const fs::path moved = folder.path() / "held.bmp";  // keeps the number from being given again
            fs::rename(file, moved);
            write(file, c.contents);
        }
        const Anchor dead(folder.path() / "bitmaps/.partial-Dead01", c.deadRecords + madeRecord, false);
        const Anchor live(folder.path() / "bitmaps/.partial-Live01", c.liveRecords, true);
        sweep(folder.path());
        EXPECT_EQ(fs::exists(file), c.stays);
        EXPECT_EQ(namesIn(folder.path() / "bitmaps").count(".partial-Dead01"), 0u);
        EXPECT_EQ(namesIn(folder.path() / "bitmaps").count(".partial-Live01"), 1u);
    }
}

// A batch that ended and left its anchor for what it could not remove says so:
// what it placed is named or gone, so a file now at that name with the numbers
// it records is another's (a file made since may get the numbers of one
// removed), and stays; the temporaries and staging folders it lists go. A killed
// batch's placed file goes.
TEST(LeftoverSweep, ABatchThatEndedLeavesToTheSweepOnlyWhatItCouldNotRemove) {
    struct Case {
        const char* what;
        std::string records;
        bool stays;
    };
    const Case cases[] = {
        {"failed", record("over failed"), true},
        {"done", record("namer-placed 1 2") + record("over done"), true},
        {"killed", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path bitmaps = folder.path() / "bitmaps", file = bitmaps / "LIGHTMAP_1.bmp";
        fs::create_directories(bitmaps / ".partial-Over01.0");
        write(file, "BM another's");
        write(bitmaps / ".partial-Over01.0/.LIGHTMAP_2.bmp.partial-Over01", "BM half");
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        const Anchor ended(bitmaps / ".partial-Over01",
                           record("placed " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) +
                                  " LIGHTMAP_1.bmp") +
                               record("staging .partial-Over01.0") +
                               record("temp .partial-Over01.0/.LIGHTMAP_2.bmp.partial-Over01") + c.records,
                           false);
        sweep(folder.path());
        EXPECT_EQ(fs::exists(file), c.stays);
        EXPECT_EQ(namesIn(bitmaps), c.stays ? std::set<std::string>{"LIGHTMAP_1.bmp"} : std::set<std::string>{});
    }
}

// Where a name can only be taken by an exclusive create, a batch that finds its
// name taken by another program takes the next one. Killed then, its sweep
// removes the file it placed and never the other program's, even one that is
// an empty file, made there before or long after the kill.
TEST(LeftoverSweep, ANameLostToAnotherProgramIsNeverTheSweeps) {
    struct Case {
        const char* what;
        std::string lost;   // what the other program has at the name when the batch comes
        std::string later;  // what it has there when the sweep comes
    };
    const Case cases[] = {
        {"an empty file made there after the kill", "another's map", ""},
        {"an empty file there all along", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path bitmaps = folder.path() / "bitmaps", theirs = bitmaps / "a.bmp";
        fs::create_directories(bitmaps);
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("OMBREL_PLACE_PLAIN", "1", 1);
            ombrel::FileBatch batch;
            batch.namedBy((folder.path() / "w.wld").string());
            batch.addAll({{theirs.string(), [](const ombrel::FileSink& sink) { return sink("BM ours", 7); }}}, true,
                         [&](const std::string& taken) {
                             return taken == theirs.string() ? (bitmaps / "a_2.bmp").string() : std::string();
                         });
            write(theirs, c.lost);
            batch.placeFresh();
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_TRUE(child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status));
        ASSERT_TRUE(fs::exists(bitmaps / "a_2.bmp")) << "the batch took the next name";
        fs::remove(theirs);
        write(theirs, c.later);
        sweep(folder.path());
        EXPECT_EQ(namesIn(bitmaps), std::set<std::string>{"a.bmp"});
        EXPECT_TRUE(fs::exists(theirs));
    }
}

TEST(LeftoverSweep, AFolderADeadBatchMadeGoesOnceNothingElseIsInIt) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> then;
        bool stays;
    };
    std::unique_ptr<Anchor> live;
    const Case cases[] = {
        {"only the batch's own files in it", [](const fs::path&) {}, false},
        {"a user's photo put in it", [](const fs::path& folder) { write(folder / "bitmaps/photo.jpg", "a photo"); },
         true},
        {"a live batch about to make it",
         [&](const fs::path& folder) {
             live = std::make_unique<Anchor>(folder / ".partial-Live01", record("folder bitmaps"), true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        ASSERT_FALSE(deadBatch(folder.path(), false).empty());
        c.then(folder.path());
        sweep(folder.path());
        EXPECT_EQ(fs::exists(folder.path() / "bitmaps"), c.stays);
        if (fs::exists(folder.path() / "bitmaps/photo.jpg")) {
            EXPECT_EQ(namesIn(folder.path() / "bitmaps"), std::set<std::string>{"photo.jpg"});
        }
        live.reset();
    }
}

}  // namespace
