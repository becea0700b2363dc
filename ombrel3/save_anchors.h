// A batch's anchors and the sweep of what killed batches left. In each folder a
// batch writes to, its anchor is a locked file that lists what the batch makes
// there before it makes it, and names the file (a world) that is to name the
// batch's fresh files. A sweep removes what a dead batch's anchor lists, and the
// fresh files it placed only when the anchor proves the batch never began to
// put its namer in place: what is at the namer's path decides nothing, as a
// user may have moved, copied or rewritten it since.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ombrel {

// The path an anchor records for a namer: absolute, its folder canonical, so that
// it leads to the same file from any working folder.
std::string namerPath(const std::string& path);

struct HeldAnchor {
    std::string suffix, path;
    int fd = -1;
    int error = 0;  // why there is none, when fd is -1
};

// A new anchor in folder naming namer ("" for none), locked and marked before any
// sweep can see it; fd -1 with the error number when it cannot be made.
HeldAnchor makeAnchor(const std::filesystem::path& folder, const std::string& namer);

// Records, each written before what it tells of is made.
std::string temporaryRecord(const std::string& relative);
std::string placedRecord(dev_t device, ino_t inode, const std::string& name);
// Before a name is taken by an exclusive create of an empty file; the file made
// is the batch's only once recorded as placed.
std::string takingRecord(const std::string& name);
// When that create found the name taken: what is there is not the batch's.
std::string givenUpRecord(const std::string& name);
// Before a folder is made in the anchor's folder.
std::string folderRecord(const std::string& name);
// Just before the namer, the file of these numbers, is renamed into place: from
// this record on, every fresh file of the batch stays.
std::string namerPlacedRecord(dev_t device, ino_t inode);
// When the batch ended without removing all it made (a staging folder, a
// temporary): its anchor is left for a sweep to remove those, and says that
// what it placed is either named or gone. done: it placed all its files.
std::string overRecord(bool done);
// One write a record: a kill leaves whole records, or a last one cut short.
// The error number, 0 when written.
int writeRecord(int fd, const std::string& record);

// What killed batches left in some folders: read at once, removed later. A save
// reads before it writes anything, so that a folder it cannot read fails it with
// every file as it was; a world's save also removes before it writes, as it may
// keep a picture already in the folder for being the same. What a live
// batch holds, in this process or another, stays. The dead batches found stay
// held until run, or until the sweep ends.
class LeftoverSweep {
public:
    // Throws ApiError "cannot read <folder>: <why>" when a folder that exists
    // cannot be read.
    explicit LeftoverSweep(const std::vector<std::string>& folders);
    ~LeftoverSweep();
    LeftoverSweep(const LeftoverSweep&) = delete;
    LeftoverSweep& operator=(const LeftoverSweep&) = delete;

    // Removes what the dead batches found left, and lets go of them.
    void run();

private:
    static constexpr std::size_t kMostHeld = 256;
    struct Folder;
    // The folder at path, opened as name from the folder open at parent.
    int read(const std::filesystem::path& path, int parent, const std::string& name);
    int fail(const std::filesystem::path& folder, int error);
    void sweep(Folder& folder);

    std::map<std::filesystem::path, std::unique_ptr<Folder>> folders_;
    std::filesystem::path unreadable_;
    std::size_t held_ = 0;  // dead batches' anchors open
};

// A file that an anchor, of a live batch or a dead one, records as its batch's
// own: placed (its numbers then known), or being taken by an exclusive create.
struct RecordedFile {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    bool numbered = false;
};
// What every anchor in folder records so: 0, or the error number when the
// folder cannot be read (a folder that does not exist records nothing).
int recordedFiles(const std::filesystem::path& folder, std::vector<RecordedFile>& files);

// The folder a file at path is in ("." for a bare name): where its batch's
// anchor goes and a sweep for it reads.
std::filesystem::path folderOf(const std::filesystem::path& file);

}  // namespace ombrel
