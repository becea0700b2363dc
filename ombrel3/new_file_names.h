// The names a save gives the files it makes new in one folder (a world's
// bitmaps/): light maps LIGHTMAP_<n>.bmp from 1 on; a copy of a picture its own
// name, then <stem>_<n><ext> from 2 on. A name no file there has, in any case (a
// volume may not tell the cases apart), nor a new file of this save; or, for a
// copy, a file that is that very picture and that no save records as its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ombrel {

class NewFileNames {
public:
    // savePath: the file being saved, for messages.
    NewFileNames(std::filesystem::path folder, std::string savePath);

    // The first free LIGHTMAP_<n>.bmp, taken.
    std::filesystem::path nextLightMap();

    struct Copy {
        std::filesystem::path file;
        bool fresh = false;  // a new file of the save, to be written there
    };
    // The file that holds the picture read from source, named fileName where it
    // came from: the first name of its kind that is either a file there holding
    // its very bytes (kept as it is) or free (a new copy goes there). Two
    // pictures of one name in one save get a file each.
    Copy copyOf(const std::string& fileName, const std::string& source);

    // A file copyOf kept that is not to be kept after all, and the free name
    // its new copy takes.
    struct Retaken {
        std::string from, to, source;
    };
    // Once every copy was chosen: a kept file that an anchor there records as
    // its batch's own (a save under way or killed may still remove it), or that
    // is no longer the file compared, gives way to a new copy under a free name.
    std::vector<Retaken> settleKeptCopies();

    // The next free name of the kind of a new file whose name was found taken;
    // "" when it is no new file of this save.
    std::string nextAfterTaken(const std::string& taken);

private:
    struct NameKind {
        std::string stem, ext;
        bool ownNameFirst = false;
        uint64_t next = 1;  // no name of a smaller number is free
        std::string name(uint64_t n) const;
    };
    struct Kept {
        std::string name, kind, source;
        dev_t device = 0;
        ino_t inode = 0;
    };

    NameKind& kindOf(const std::string& key, const std::string& fileName);
    std::filesystem::path nextFree(NameKind& kind);
    std::filesystem::path fresh(const std::string& key, const std::filesystem::path& file);
    std::unordered_set<std::string>& takenNames();

    std::filesystem::path folder_;  // absolute
    std::string savePath_;
    std::unordered_map<std::string, NameKind> kinds_;         // kLightMaps, or a copy's name in lower case
    std::unordered_map<std::string, std::string> kindOfNew_;  // new file -> its kind
    std::unordered_map<std::string, std::string> copies_;     // copy's name in lower case -> its source
    std::map<std::string, Kept> kept_;                        // kept file's name in lower case -> as compared
    std::optional<std::unordered_set<std::string>> taken_;
};

}  // namespace ombrel
