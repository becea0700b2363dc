#include "new_file_names.h"

#include "api_support.h"
#include "folder_listing.h"
#include "io_build.h"
#include "name_case.h"
#include "save_anchors.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace ombrel {
namespace {

constexpr const char* kLightMaps = "";

bool sameBytes(const std::string& a, const fs::path& b) {
    std::ifstream one(a, std::ios::binary), two(b, std::ios::binary);
    if (!one || !two) return false;
    std::vector<char> x(std::size_t(1) << 16), y(x.size());
    for (;;) {
        one.read(x.data(), std::streamsize(x.size()));
        two.read(y.data(), std::streamsize(y.size()));
        if (one.gcount() != two.gcount() || !std::equal(x.begin(), x.begin() + one.gcount(), y.begin())) return false;
        if (one.gcount() == 0 || !one || !two) return !one.bad() && !two.bad() && one.eof() == two.eof();
    }
}

// Whether the file at candidate is the picture of source (as stat found it) or
// holds its bytes; candidate's numbers in seen. Files of other sizes are told
// apart without a read: a folder of thousands of pictures of one name costs a
// look at each, not a read of each.
bool samePicture(const std::string& source, const struct stat& of, const fs::path& candidate, struct stat& seen) {
    if (::stat(candidate.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) return false;
    if (seen.st_dev == of.st_dev && seen.st_ino == of.st_ino) return true;
    return seen.st_size == of.st_size && sameBytes(source, candidate);
}

}  // namespace

std::string NewFileNames::NameKind::name(uint64_t n) const {
    return n == 1 && ownNameFirst ? stem + ext : stem + "_" + std::to_string(n) + ext;
}

NewFileNames::NewFileNames(fs::path folder, std::string savePath)
    : folder_(std::move(folder)), savePath_(std::move(savePath)) {}

NewFileNames::NameKind& NewFileNames::kindOf(const std::string& key, const std::string& fileName) {
    auto [kind, made] = kinds_.try_emplace(key);
    if (made) {
        const std::string stem = pathWithoutExtension(fileName);
        kind->second = {stem, fileName.substr(stem.size()), key != kLightMaps, 1};
    }
    return kind->second;
}

fs::path NewFileNames::nextFree(NameKind& kind) {
    for (;; ++kind.next) {
        if (!takenNames().insert(lowerCase(kind.name(kind.next))).second) continue;
        return folder_ / kind.name(kind.next++);
    }
}

fs::path NewFileNames::fresh(const std::string& key, const fs::path& file) {
    kindOfNew_.emplace(file.string(), key);
    return file;
}

fs::path NewFileNames::nextLightMap() { return fresh(kLightMaps, nextFree(kindOf(kLightMaps, "LIGHTMAP.bmp"))); }

NewFileNames::Copy NewFileNames::copyOf(const std::string& fileName, const std::string& source) {
    const std::string key = lowerCase(fileName);
    NameKind& kind = kindOf(key, fileName);
    struct stat of {};
    const bool readable = ::stat(source.c_str(), &of) == 0;
    for (uint64_t n = 1;; ++n) {
        const std::string name = kind.name(n), nameKey = lowerCase(name);
        const fs::path target = folder_ / name;
        if (auto mine = copies_.find(nameKey); mine != copies_.end()) {
            if (mine->second == source) return {target, false};
            continue;
        }
        if (takenNames().insert(nameKey).second) {
            copies_.emplace(nameKey, source);
            return {fresh(key, target), true};
        }
        struct stat seen {};
        if (readable && samePicture(source, of, target, seen)) {
            copies_.emplace(nameKey, source);
            kept_.emplace(nameKey, Kept{name, key, source, seen.st_dev, seen.st_ino});
            return {target, false};
        }
    }
}

std::vector<NewFileNames::Retaken> NewFileNames::settleKeptCopies() {
    std::vector<Retaken> retaken;
    if (kept_.empty()) return retaken;
    // Read after every comparison: a file seen then that a batch had placed was
    // recorded before it was placed, and its record is still there unless the
    // batch is over; a batch that failed removed it before its anchor went,
    // which the look at the file below finds.
    std::vector<RecordedFile> recorded;
    if (const int error = recordedFiles(folder_, recorded))
        throw ApiError("cannot write " + savePath_ + ": cannot read " + folder_.string() + ": " +
                       std::generic_category().message(error));
    std::unordered_multimap<std::string, const RecordedFile*> byName;
    for (const RecordedFile& r : recorded) byName.emplace(lowerCase(r.name), &r);
    for (const auto& [nameKey, k] : kept_) {
        bool owned = false;
        const auto [from, to] = byName.equal_range(nameKey);
        for (auto it = from; it != to && !owned; ++it)
            owned = !it->second->numbered || (it->second->device == k.device && it->second->inode == k.inode);
        struct stat now {};
        const fs::path file = folder_ / k.name;
        if (!owned && ::stat(file.c_str(), &now) == 0 && now.st_dev == k.device && now.st_ino == k.inode) continue;
        const fs::path other = fresh(k.kind, nextFree(kinds_.at(k.kind)));
        copies_.erase(nameKey);
        copies_.emplace(lowerCase(other.filename().string()), k.source);
        retaken.push_back({file.string(), other.string(), k.source});
    }
    kept_.clear();
    return retaken;
}

std::string NewFileNames::nextAfterTaken(const std::string& taken) {
    takenNames().insert(lowerCase(fs::path(taken).filename().string()));
    const auto kind = kindOfNew_.find(taken);
    if (kind == kindOfNew_.end()) return {};
    const std::string key = kind->second;
    return fresh(key, nextFree(kinds_.at(key))).string();
}

// The names in the folder as the save began and those this save took since, in
// lower case: one listing instead of a look-up per new file (a name taken since
// is found when placed).
std::unordered_set<std::string>& NewFileNames::takenNames() {
    if (!taken_) {
        std::vector<std::string> names;
        if (const int error = listFolder(folder_.string(), names))
            throw ApiError("cannot write " + savePath_ + ": cannot read " + folder_.string() + ": " +
                           std::generic_category().message(error));
        taken_.emplace();
        for (const std::string& name : names) taken_->insert(lowerCase(name));
    }
    return *taken_;
}

}  // namespace ombrel
