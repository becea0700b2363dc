// Replacing a whole file so that it stays the file it was. The new contents go
// to a temporary file made new beside the target, which is synced and renamed
// over it: a reader, a crash or a kill sees either the old file or the new one.
// A path that is a symbolic link is written to the file it names, the link stays;
// the replaced file keeps its permission bits, and its owner and group where the
// process may set them. Hard links to the old file keep the old contents: an
// in-place rewrite would follow them, but a crash could then leave half a file.
#pragma once

#include "api_support.h"
#include "engine_state.h"
#include "save_anchors.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace ombrel {

// The file a save was to replace is another version than the one expected (the
// one a load read or a save wrote): nothing was put in its place.
struct ChangedOnDisk : ApiError {
    explicit ChangedOnDisk(const std::string& path);
};

FileVersion versionOf(const struct stat& st);

// Takes the next piece of the new contents; false when it could not be written.
using FileSink = std::function<bool(const void* data, std::size_t size)>;
// Hands every piece to the sink; false to give up.
using FileProducer = std::function<bool(const FileSink&)>;

// Durable: synced before the rename, its folder after. Scratch: the engine's own
// run files, which no crash needs to keep, spared the cost of a sync (several
// milliseconds a file on a disk).
enum class FileSync { Durable, Scratch };

// The file that path finally names, following symbolic links; the last link may
// dangle (the file is then made where it points).
std::string linkTarget(const std::string& path);

// Writes the file at path anew. Returns the file written (the link's target).
// Throws ApiError "cannot write <path>: <why>", leaving the old file untouched and
// no temporary file behind.
std::string replaceFile(const std::string& path, const FileProducer& produce, FileSync sync = FileSync::Durable);
std::string replaceFile(const std::string& path, const void* data, std::size_t size,
                        FileSync sync = FileSync::Durable);

// Many files replaced together, durably: each is written under its temporary
// name by add, then place syncs each of them (not the file system) and renames
// each over its target in the order added. What is not placed is removed, and so
// are the fresh files a batch placed when it fails before the end. What the
// batch made and cannot remove (a staging folder, a temporary) keeps the anchor
// that lists it, for the next sweep of its folder.
// While it runs, the batch holds a locked file in each folder it writes to (its
// anchor), which lists what the batch makes there before it makes it: a sweep
// (LeftoverSweep, save_anchors.h) removes only what a dead batch's anchor lists.
class FileBatch {
public:
    FileBatch() = default;
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // The file that, once placed, names the fresh files of this batch, recorded by
    // its absolute path. Before it is renamed into place, the anchors say so on
    // disk: a sweep keeps the fresh files of a killed batch from that record on,
    // and removes them before it. Before the first add.
    void namedBy(const std::string& path);

    // Makes the folder at path unless there is one, its name recorded in the
    // anchor of the folder it goes in first; a batch that fails removes it again
    // while empty. Throws as add does.
    void makeFolder(const std::string& path);

    // Throws as replaceFile does.
    void add(const std::string& path, const FileProducer& produce);
    // Another name for a fresh file whose name was found taken; "" when there is none.
    using Renamer = std::function<std::string(const std::string& taken)>;
    // The files written at once by threads of this call, added in the order given;
    // the producers may run together. Fresh: the paths name no file (nor link)
    // now, and place puts none over a file made there since: a fresh file whose
    // name is taken then goes under the name rename gives, or fails without one.
    // Throws as add does.
    void addAll(const std::vector<std::pair<std::string, FileProducer>>& files, bool fresh = false,
                Renamer rename = {});
    // A fresh file as placed: where it went, and its numbers, which tell it from
    // a file another program may put at that name later.
    struct PlacedFile {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
    };
    // Syncs and places the fresh files now, before the files that are to name
    // them are added. Returns where each went, in the order added.
    std::vector<PlacedFile> placeFresh();
    // The file at path (through links) must be this version when the file added
    // for it goes in its place, checked just before the rename (a file gone there
    // is no version kept); place throws ChangedOnDisk otherwise. Before place.
    void expect(const std::string& path, const FileVersion& version);
    // Returns the files written.
    std::vector<std::string> place();
    // The version of the file put at target (a path place returns), when it was placed.
    std::optional<FileVersion> placedVersion(const std::string& target) const;
    // Whether a sweep that found the batch unheld in folder (where this process
    // could not lock) took it for dead and removed its anchor there, with the
    // files it listed: what stands at their names now is another's, whatever its
    // numbers (a freed inode number is soon given to a new file).
    bool sweptIn(const std::filesystem::path& folder);

    // A file written under its temporary name, not yet in place.
    struct Staged {
        std::string shown;  // the path as given, for messages
        std::string target, temporary;
        dev_t device = 0;
        ino_t inode = 0;
        int lock = -1;  // holds a temporary no batch claims; -1 otherwise
        bool fresh = false;
        bool placed = false;
    };
    // Where a temporary goes: the suffix of the batch's anchor in its folder, and
    // a staging folder of the batch there (empty for the folder itself).
    struct Claim {
        std::string suffix;
        std::filesystem::path where;
        int error = 0;  // why the folder has no anchor (suffix then "")
    };

private:
    friend std::string replaceFile(const std::string&, const FileProducer&, FileSync);
    // The batch's anchor in folder, made when it has none; nullptr with the
    // error number when it cannot be. Under anchorsMutex_.
    HeldAnchor* anchorIn(const std::filesystem::path& folder, int& error);
    // The claim of the batch's anchor in folder, the temporary right beside its target.
    Claim claimIn(const std::filesystem::path& folder);
    // Adds a record to the anchor of folder before what it names is made; the
    // error number when it could not be written, 0 otherwise.
    int note(const std::filesystem::path& folder, const std::string& record);
    // Before the file naming the placed fresh files goes in place; the error number or 0.
    int noteNamerPlaced(const Staged& namer);
    void putInPlace(Staged& s);
    void putFreshInPlace(Staged& s);
    // Where neither a no-replace rename nor a link can be made: takes the name with
    // an exclusive create of an empty file first, recorded before and after it is
    // made. False with the error number otherwise.
    bool takeThenRename(Staged& s, int& error);
    // A file or folder of the batch that could not be removed keeps the anchor
    // of folder, which lists it, for the next sweep there to remove.
    void keepAnchorIn(const std::filesystem::path& folder);
    void dropTemporary(const Staged& s);
    // Removes the batch's anchor in folder, or leaves it, closed, where it is kept.
    void releaseAnchor(const std::string& folder);
    void releaseAnchors();

    std::vector<Staged> staged_;
    bool done_ = false;
    std::string namedBy_;
    Renamer rename_;
    std::mutex anchorsMutex_;
    std::map<std::string, HeldAnchor> anchors_;  // by folder
    std::vector<std::string> stagingFolders_;
    std::vector<std::string> madeFolders_;
    std::set<std::string> keptAnchors_;  // folders whose anchor is left for a sweep
    std::map<std::string, FileVersion> expected_, placedVersions_;  // by target
};

}  // namespace ombrel
