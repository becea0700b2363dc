// A batch's anchors and the sweep of what killed batches left. In each folder a
// batch writes to, its anchor is a locked file that lists what the batch makes
// there before it makes it, and names the file (a world) that is to name the
// batch's fresh files. A sweep removes what a dead batch's anchor lists, but a
// placed file only where its namer can be read and does not name it.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/types.h>
#include <unordered_set>
#include <vector>

namespace ombrel {

// The path an anchor records for a namer: absolute, its folder canonical, so that
// it leads to the same file from any working folder.
std::string namerPath(const std::string& path);

struct HeldAnchor {
    std::string suffix, path;
    int fd = -1;
};

// A new anchor in folder naming namer ("" for none), locked and marked before any
// sweep can see it; fd -1 when the folder takes none (a batch's temporaries then
// hold themselves).
HeldAnchor makeAnchor(const std::filesystem::path& folder, const std::string& namer);

// Records, each written before what it tells of is made.
std::string temporaryRecord(const std::string& relative);
std::string placedRecord(dev_t device, ino_t inode, const std::string& name);
// Just before the namer, the file of these numbers, is renamed into place.
std::string namerPlacedRecord(dev_t device, ino_t inode);
// One write a record: a kill leaves whole records, or a last one cut short.
// The error number, 0 when written.
int writeRecord(int fd, const std::string& record);

// Removes what killed batches left in the folders of these files and in the other
// folders given. What a live batch holds, in this process or another, stays.
void removeLeftovers(const std::vector<std::string>& written, const std::vector<std::string>& folders = {});

// A namer as one sweep reads it.
struct NamerNames {
    int error = 0;  // why it could not be read; 0 when it was
    dev_t device = 0;
    ino_t inode = 0;
    std::unordered_set<std::string> names;  // every file name it may give, in lower case
};
NamerNames readNamer(const std::string& path);

// The sweep of removeLeftovers, in these folders, reading each namer once through read.
using NamerReader = std::function<NamerNames(const std::string& path)>;
void sweepFolders(const std::set<std::filesystem::path>& folders, const NamerReader& read);

}  // namespace ombrel
