#include "save_anchors.h"

#include "api_support.h"
#include "engine_state.h"
#include "folder_listing.h"
#include "partial_files.h"
#include "task_pool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ombrel {
namespace {

// What an anchor starts with; a file of an anchor's name without it is not ours.
// Version 2 records its namer by an absolute path and tells when the namer was
// placed; a sweep of an earlier version leaves it alone. A record of a kind a
// sweep does not know is passed over, so what it tells of stays.
constexpr std::string_view kHeaderStart = "OMBREL-PARTIAL ";
constexpr std::string_view kHeader = "OMBREL-PARTIAL 2\n";

// Whether no live batch holds the anchor: its lock can be taken now. Any other
// answer than "would block" counts as held too: a lock that cannot be tested (on
// a file system without locks, or for want of memory) proves no batch dead.
bool takeIfUnheld(int fd) { return lockFile(fd, false) == 0; }

// Up to limit bytes of the file; false on a read error (errno tells) or beyond it.
bool readWhole(int fd, std::string& text, std::size_t limit) {
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(block, std::size_t(n));
        if (text.size() > limit) {
            errno = EFBIG;
            return false;
        }
    }
}

// What an anchor lists: records of "kind rest", each ended by a NUL.
struct Listing {
    struct Placed {
        dev_t device = 0;
        ino_t inode = 0;
        std::string name;
    };
    int version = 0;
    std::vector<std::string> temporaries, staging, namedBy, taking, givenUp, folders;
    std::vector<Placed> placed;
    bool namerPlaced = false;  // the namer may be in place
    // The batch ended, and left this anchor for what it could not remove: what it
    // placed stays or went already, and no file it took a name with is left.
    bool over = false;
    // A name it was taking that another program had: what is there is never its.
    bool gaveUp(const std::string& name) const {
        return std::find(givenUp.begin(), givenUp.end(), name) != givenUp.end();
    }
};

// "<device> <inode>" at the start of text; the rest after a space in rest.
bool parseNumbers(std::string_view text, dev_t& device, ino_t& inode, std::string_view* rest) {
    unsigned long long d = 0, i = 0;
    const char* last = text.data() + text.size();
    auto r = std::from_chars(text.data(), last, d);
    if (r.ec != std::errc() || r.ptr == last || *r.ptr != ' ') return false;
    r = std::from_chars(r.ptr + 1, last, i);
    if (r.ec != std::errc()) return false;
    if (rest) {
        if (r.ptr == last || *r.ptr != ' ') return false;
        *rest = std::string_view(r.ptr + 1, std::size_t(last - r.ptr - 1));
    } else if (r.ptr != last) {
        return false;
    }
    device = dev_t(d);
    inode = ino_t(i);
    return true;
}

bool parseAnchor(const std::string& text, Listing& out) {
    if (text.compare(0, kHeaderStart.size(), kHeaderStart) != 0) return false;
    const std::size_t headerEnd = text.find('\n');
    const std::string_view version = std::string_view(text).substr(kHeaderStart.size(), headerEnd - kHeaderStart.size());
    if (headerEnd == std::string::npos || (version != "1" && version != "2")) return false;
    out.version = version[0] - '0';
    // Version 1 did not tell when its namer was placed: it may have been.
    out.namerPlaced = out.version == 1;
    // A record cut short by a kill is left out: what it tells of was not made yet.
    for (std::size_t at = headerEnd + 1, end; (end = text.find('\0', at)) != std::string::npos; at = end + 1) {
        const std::string record = text.substr(at, end - at);
        const std::size_t space = record.find(' ');
        if (space == std::string::npos) continue;
        const std::string kind = record.substr(0, space), rest = record.substr(space + 1);
        if (kind == "temp") out.temporaries.push_back(rest);
        else if (kind == "staging") out.staging.push_back(rest);
        else if (kind == "namedby") out.namedBy.push_back(rest);
        else if (kind == "taking") out.taking.push_back(rest);
        else if (kind == "gaveup") out.givenUp.push_back(rest);
        else if (kind == "folder") out.folders.push_back(rest);
        else if (kind == "placed") {
            Listing::Placed p;
            std::string_view name;
            if (!parseNumbers(rest, p.device, p.inode, &name)) continue;
            p.name = std::string(name);
            out.placed.push_back(std::move(p));
        } else if (kind == "namer-placed") {
            // Whatever its numbers say: the record alone tells the namer may be in place.
            out.namerPlaced = true;
        } else if (kind == "over") {
            out.over = true;
        }
    }
    return true;
}

// The anchor name in the folder dir opened and read: its listing, with fd still
// open (and locked when lock was asked and could be taken). False when it is no
// anchor of ours, or when lock was asked and a live batch holds it.
struct OpenAnchor {
    int fd = -1;
    Listing listing;
    OpenAnchor() = default;
    OpenAnchor(OpenAnchor&& other) noexcept : fd(std::exchange(other.fd, -1)), listing(std::move(other.listing)) {}
    OpenAnchor& operator=(OpenAnchor&&) = delete;
    ~OpenAnchor() {
        if (fd >= 0) ::close(fd);
    }
};

bool openAnchor(int dir, const std::string& name, bool lock, OpenAnchor& out) {
    out.fd = ::openat(dir, name.c_str(), (lock ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out.fd < 0) return false;
    struct stat open {}, named {};
    if (::fstat(out.fd, &open) != 0 || !S_ISREG(open.st_mode) || (lock && !takeIfUnheld(out.fd))) return false;
    // Under the lock the name must still be the anchor checked: its batch unlinks
    // it before letting go.
    if (lock && (::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != open.st_dev ||
                 named.st_ino != open.st_ino))
        return false;
    std::string text;
    return readWhole(out.fd, text, std::size_t(1) << 28) && parseAnchor(text, out.listing);
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

// Removing the last name of a file frees its data once the folder is let go
// again: on a busy disk threads overlap most of that time (thousands of files
// take seconds one by one). Runs remove(i) for every i below count.
void removeInTasks(std::size_t count, const std::function<void(std::size_t)>& remove) {
    constexpr std::size_t kPerTask = 256;
    runTasks((count + kPerTask - 1) / kPerTask, [&](std::size_t t) {
        for (std::size_t i = t * kPerTask; i < std::min(count, (t + 1) * kPerTask); ++i) remove(i);
    });
}

// Removes the files while they are the ones placed.
void removeAll(int dir, const std::vector<const Listing::Placed*>& files) {
    removeInTasks(files.size(), [&](std::size_t i) { removeIfSame(dir, files[i]->name, files[i]->device, files[i]->inode); });
}

// Removes the temporaries a dead batch of that suffix lists, beside their
// targets or in its staging folders, each staging folder opened once.
void removeTemporaries(int dir, const std::vector<std::string>& temporaries, const std::string& suffix) {
    std::map<std::string, int> stagingFolders;  // by name; -1 where it cannot be opened
    std::vector<std::pair<int, std::string>> files;  // the folder each is in, and its name
    files.reserve(temporaries.size());
    for (const std::string& temporary : temporaries) {
        const std::size_t slash = temporary.find('/');
        const std::string file = slash == std::string::npos ? temporary : temporary.substr(slash + 1);
        if (prefixOfTemporary(file).empty() || file.find('/') != std::string::npos) continue;
        if (slash == std::string::npos) {
            files.emplace_back(dir, file);
            continue;
        }
        const std::string staging = temporary.substr(0, slash);
        if (suffixOfStaging(staging) != suffix) continue;
        auto [it, first] = stagingFolders.try_emplace(staging, -1);
        if (first) it->second = ::openat(dir, staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (it->second >= 0) files.emplace_back(it->second, file);
    }
    removeInTasks(files.size(), [&](std::size_t i) { removeRegular(files[i].first, files[i].second); });
    for (const auto& [name, fd] : stagingFolders)
        if (fd >= 0) ::close(fd);
}

// The fresh files a dead batch placed stay from the moment its anchor says the
// namer is being placed (any version 1 anchor may have been there); the log
// says so.
void keepPlaced(int dir, const fs::path& folder, const Listing& listing) {
    std::size_t left = 0;
    for (const Listing::Placed& p : listing.placed) {
        struct stat st {};
        left += isPlainName(p.name) && ::fstatat(dir, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                st.st_dev == p.device && st.st_ino == p.inode;
    }
    if (left == 0) return;
    const std::string namer = listing.namedBy.empty() ? "the file it was saving" : listing.namedBy.front();
    logLine(1, folder.string() + ": keeping " + std::to_string(left) + " files an interrupted save put there, as " +
                   namer + " may name them: " +
                   (listing.version < 2 ? "a save of an earlier version does not tell whether it put that file in place"
                                        : "the save had begun to put that file in place"));
}

// A dead batch's anchor, locked, as read before anything of it is removed.
struct DeadAnchor {
    std::string name;
    OpenAnchor anchor;
};

}  // namespace

// A folder swept: its descriptor and its dead batches, read.
struct LeftoverSweep::Folder {
    fs::path path;
    int dir = -1;
    std::vector<DeadAnchor> dead;
    std::set<std::string> live;  // folders live batches record making there
    bool swept = false;
    ~Folder() {
        if (dir >= 0) ::close(dir);
    }
};

LeftoverSweep::LeftoverSweep(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        if (const int error = read(folder, AT_FDCWD, folder))
            throw ApiError("cannot read " + unreadable_.string() + ": " + std::generic_category().message(error));
}

LeftoverSweep::~LeftoverSweep() = default;

int LeftoverSweep::read(const fs::path& path, int parent, const std::string& name) {
    if (folders_.count(path)) return 0;
    Folder& f = *folders_.emplace(path, std::make_unique<Folder>()).first->second;
    f.path = path;
    // A folder that does not exist, or that we may not open, holds nothing of ours
    // to find. One inside a swept folder is reached from it, never through a link.
    const int nofollow = parent == AT_FDCWD ? 0 : O_NOFOLLOW;
    f.dir = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | nofollow);
    if (f.dir < 0)
        return errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == ELOOP ? 0 : fail(path, errno);
    // Listed through the descriptor it is cleaned through: a folder put in its
    // place meanwhile is neither read nor swept.
    std::vector<std::string> names;
    if (const int error = listFolderAt(f.dir, names)) return fail(path, error);
    bool weigh = false;
    for (const std::string& name : names) {
        // Each stays open until run: a folder of more dead batches than that waits
        // for the next sweep, so that the save's own files can still be opened.
        if (!isAnchor(name) || held_ == kMostHeld) continue;
        DeadAnchor d;
        d.name = name;
        if (!openAnchor(f.dir, name, true, d.anchor)) continue;
        weigh = weigh || !d.anchor.listing.folders.empty();
        f.dead.push_back(std::move(d));
        ++held_;
    }
    if (weigh) {
        std::vector<std::string> now;
        if (const int error = listFolderAt(f.dir, now)) return fail(path, error);
        for (const std::string& anchor : now) {
            OpenAnchor a;
            if (!isAnchor(anchor) || !openAnchor(f.dir, anchor, false, a)) continue;
            // Held by a live batch (the dead ones are held by this sweep, and left out).
            if (takeIfUnheld(a.fd)) continue;
            bool dead = false;
            for (const DeadAnchor& d : f.dead) dead = dead || d.name == anchor;
            if (dead) continue;
            f.live.insert(a.listing.folders.begin(), a.listing.folders.end());
        }
    }
    // A folder a dead batch made is read too: it goes once what dead batches left
    // in it is gone.
    for (const DeadAnchor& d : f.dead)
        for (const std::string& made : d.anchor.listing.folders)
            if (isPlainName(made) && !f.live.count(made))
                if (const int error = read(path / made, f.dir, made)) return error;
    return 0;
}

int LeftoverSweep::fail(const fs::path& folder, int error) {
    unreadable_ = folder;
    return error;
}

void LeftoverSweep::run() {
    for (auto& [path, folder] : folders_) sweep(*folder);
}

void LeftoverSweep::sweep(Folder& f) {
    if (f.swept || f.dir < 0) return;
    f.swept = true;
    for (DeadAnchor& d : f.dead) {
        const Listing& listing = d.anchor.listing;
        const std::string suffix = suffixOfAnchor(d.name);
        // Placed files first: while the temporaries are there, no file made since
        // has their numbers. Everything is reached from the folder's descriptor
        // without following a link, so a folder swapped for a link in the meantime
        // leads nowhere else. A name it was taking is no proof of a file: a kill
        // may have come before the exclusive create or before its record, and what
        // another program made at that name stays. The empty file it recorded
        // making is among the placed.
        if (listing.over) {
            // Nothing it placed is left to remove, nor to keep against a sweep.
        } else if (listing.namerPlaced) {
            keepPlaced(f.dir, f.path, listing);
        } else {
            std::vector<const Listing::Placed*> placed;
            for (const Listing::Placed& p : listing.placed)
                if (isPlainName(p.name)) placed.push_back(&p);
            removeAll(f.dir, placed);
        }
        removeTemporaries(f.dir, listing.temporaries, suffix);
        // A staging folder holding anything else (a user's file) stays.
        for (const std::string& staging : listing.staging)
            if (suffixOfStaging(staging) == suffix) ::unlinkat(f.dir, staging.c_str(), AT_REMOVEDIR);
        // A folder the batch made goes once empty, unless a live batch is about to make it too.
        for (const std::string& made : listing.folders) {
            if (!isPlainName(made) || f.live.count(made)) continue;
            if (auto inside = folders_.find(f.path / made); inside != folders_.end()) sweep(*inside->second);
            ::unlinkat(f.dir, made.c_str(), AT_REMOVEDIR);
        }
        ::unlinkat(f.dir, d.name.c_str(), 0);
    }
    // Let go only now: until their anchors were gone, no other sweep could take them.
    f.dead.clear();
}

std::string namerPath(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return path;
    const fs::path folder = fs::canonical(absolute.parent_path(), ec);
    if (ec) return absolute.lexically_normal().string();
    return (folder / absolute.filename()).string();
}

HeldAnchor makeAnchor(const fs::path& folder, const std::string& namer) {
    std::string header(kHeader);
    if (!namer.empty()) header += "namedby " + namer + '\0';
    int error = 0;
    // Made whole and locked before it has a name, so that no sweep finds it
    // unmarked or unheld; and before any temporary of the batch.
    HeldAnchor none;
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (unnamed >= 0) {
        if (writeAll(unnamed, header.data(), header.size(), error)) {
            // Unheld only where the file system keeps no locks: for a passing
            // reason, a sweep could take the batch for dead and remove its files.
            const int lock = lockFile(unnamed, true);
            if (lock != 0 && !locksUnsupported(lock)) {
                ::close(unnamed);
                none.error = lock;
                return none;
            }
            const std::string self = "/proc/self/fd/" + std::to_string(unnamed);
            for (int attempt = 0; attempt < 100; ++attempt) {
                HeldAnchor a{randomChars(), {}, unnamed};
                a.path = (folder / anchorName(a.suffix)).string();
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, a.path.c_str(), AT_SYMLINK_FOLLOW) == 0) return a;
                if (errno != EEXIST) break;
            }
        }
        ::close(unnamed);
    }
    // Where a file cannot be made without a name: named, locked, then marked; a
    // sweep that meets it unmarked leaves it alone.
    for (int attempt = 0; attempt < 100; ++attempt) {
        HeldAnchor a;
        a.suffix = randomChars();
        a.path = (folder / anchorName(a.suffix)).string();
        a.fd = ::open(a.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (a.fd < 0) {
            none.error = errno;
            if (errno == EEXIST) continue;
            return none;
        }
        if (const int lock = hold(a.fd, a.path)) {
            if (lock != EEXIST) {
                struct stat st {};
                if (::fstat(a.fd, &st) == 0) removeIfSame(AT_FDCWD, a.path, st.st_dev, st.st_ino);
            }
            ::close(a.fd);
            if (lock == EEXIST) continue;
            none.error = lock;
            return none;
        }
        if (!writeAll(a.fd, header.data(), header.size(), error)) {
            ::unlink(a.path.c_str());
            ::close(a.fd);
            none.error = error;
            return none;
        }
        return a;
    }
    if (none.error == 0) none.error = EEXIST;
    return none;
}

std::string temporaryRecord(const std::string& relative) { return "temp " + relative; }

std::string placedRecord(dev_t device, ino_t inode, const std::string& name) {
    return "placed " + std::to_string(device) + " " + std::to_string(inode) + " " + name;
}

std::string takingRecord(const std::string& name) { return "taking " + name; }

std::string givenUpRecord(const std::string& name) { return "gaveup " + name; }

std::string folderRecord(const std::string& name) { return "folder " + name; }

std::string namerPlacedRecord(dev_t device, ino_t inode) {
    return "namer-placed " + std::to_string(device) + " " + std::to_string(inode);
}

std::string overRecord(bool done) { return std::string("over ") + (done ? "done" : "failed"); }

int writeRecord(int fd, const std::string& record) {
    int error = 0;
    const std::string line = record + '\0';
    return writeAll(fd, line.data(), line.size(), error) ? 0 : error;
}

int recordedFiles(const fs::path& folder, std::vector<RecordedFile>& files) {
    files.clear();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno == ENOENT ? 0 : errno;
    std::vector<std::string> names;
    const int error = listFolderAt(dir, names);
    for (const std::string& name : names) {
        OpenAnchor a;
        if (!isAnchor(name) || !openAnchor(dir, name, false, a)) continue;
        const Listing& listing = a.listing;
        if (listing.over) continue;
        for (const Listing::Placed& p : listing.placed) files.push_back({p.name, p.device, p.inode, true});
        for (const std::string& taken : listing.taking)
            if (!listing.gaveUp(taken)) files.push_back({taken, 0, 0, false});
    }
    ::close(dir);
    return error;
}

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace ombrel
