#include "save_anchors.h"

#include "engine_state.h"
#include "name_case.h"
#include "partial_files.h"
#include "task_pool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <map>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ombrel {
namespace {

// What an anchor starts with; a file of an anchor's name without it is not ours.
// Version 2 records its namer by an absolute path and tells when the namer was
// placed; a sweep of an earlier version leaves it alone.
constexpr std::string_view kHeaderStart = "OMBREL-PARTIAL ";
constexpr std::string_view kHeader = "OMBREL-PARTIAL 2\n";

// Whether no live batch holds the anchor: its lock can be taken now. Any other
// answer than "would block" counts as held too (on NFS a lock can fail for reasons
// that say nothing of its holder).
bool takeIfUnheld(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EINTR) return false;
    }
}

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

// What a dead batch's anchor lists: records of "kind rest", each ended by a NUL.
struct Listing {
    struct Placed {
        dev_t device = 0;
        ino_t inode = 0;
        std::string name;
    };
    int version = 0;
    std::vector<std::string> temporaries, staging, namedBy;
    std::vector<Placed> placed;
    bool namerPlaced = false;  // the namer may be in place
    dev_t namerDevice = 0;
    ino_t namerInode = 0;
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
        else if (kind == "placed") {
            Listing::Placed p;
            std::string_view name;
            if (!parseNumbers(rest, p.device, p.inode, &name)) continue;
            p.name = std::string(name);
            out.placed.push_back(std::move(p));
        } else if (kind == "namer-placed" && parseNumbers(rest, out.namerDevice, out.namerInode, nullptr)) {
            out.namerPlaced = true;
        }
    }
    return true;
}

// Every name the text of a namer may give a file: each run between two quotes on
// one line, after its last separator. More than the quoted names, never fewer.
void collectNames(const std::string& text, std::unordered_set<std::string>& names) {
    for (std::size_t open = text.find('"'), close; open != std::string::npos; open = close) {
        close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        const std::string_view run(text.data() + open + 1, close - open - 1);
        if (run.find('\n') != std::string_view::npos) continue;
        const std::size_t separator = run.find_last_of("/\\");
        names.insert(lowerCase(separator == std::string_view::npos ? run : run.substr(separator + 1)));
    }
}

// The namers of one sweep, each read once.
class Namers {
public:
    explicit Namers(const NamerReader& read) : read_(read) {}
    const NamerNames& operator[](const std::string& path) {
        auto it = cache_.find(path);
        if (it == cache_.end()) it = cache_.emplace(path, read_(path)).first;
        return it->second;
    }

private:
    const NamerReader& read_;
    std::map<std::string, NamerNames> cache_;
};

// Why every file a dead batch placed must stay, as its namer at path may name it;
// "" when the files the namer does not name may go.
std::string whyKept(const Listing& listing, const std::string& path, Namers& namers) {
    if (!fs::path(path).is_absolute())
        return "it was recorded relative to the folder the save was started in, which is not known";
    const NamerNames& namer = namers[path];
    if (namer.error == 0) {
        if (listing.version >= 2 && listing.namerPlaced &&
            (namer.device != listing.namerDevice || namer.inode != listing.namerInode))
            return "it is no longer the file that save put there";
        return {};
    }
    // Never put in place: no file there can name what the batch made.
    if (namer.error == ENOENT && !listing.namerPlaced) return {};
    if (namer.error == ENOENT) return "it is missing (renamed or removed since)";
    return std::generic_category().message(namer.error);
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

// Removes the files while they are the ones placed. Removing the last name of a
// file frees its data once the folder is let go again: on a busy disk threads
// overlap most of that time (thousands of files take seconds one by one).
void removeAll(int dir, const std::vector<const Listing::Placed*>& files) {
    constexpr std::size_t kPerTask = 256;
    runTasks((files.size() + kPerTask - 1) / kPerTask, [&](std::size_t t) {
        for (std::size_t i = t * kPerTask; i < std::min(files.size(), (t + 1) * kPerTask); ++i)
            removeIfSame(dir, files[i]->name, files[i]->device, files[i]->inode);
    });
}

// The placed files of a dead batch: those no namer names go, unless a namer cannot
// be read, when all stay and the log tells why.
void sweepPlaced(int dir, const fs::path& folder, const Listing& listing, Namers& namers) {
    if (listing.placed.empty()) return;
    std::vector<const NamerNames*> readable;
    for (const std::string& path : listing.namedBy) {
        if (const std::string why = whyKept(listing, path, namers); !why.empty()) {
            std::size_t left = 0;
            for (const Listing::Placed& p : listing.placed) {
                struct stat st {};
                left += isPlainName(p.name) && ::fstatat(dir, p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        st.st_dev == p.device && st.st_ino == p.inode;
            }
            if (left > 0)
                logLine(1, folder.string() + ": keeping " + std::to_string(left) +
                               " files an interrupted save put there, as " + path + " may name them: " + why);
            return;
        }
        readable.push_back(&namers[path]);
    }
    std::vector<const Listing::Placed*> unnamed;
    for (const Listing::Placed& p : listing.placed) {
        if (!isPlainName(p.name)) continue;
        const std::string key = lowerCase(p.name);
        bool named = false;
        for (const NamerNames* n : readable) named = named || n->names.count(key) != 0;
        if (!named) unnamed.push_back(&p);
    }
    removeAll(dir, unnamed);
}

// Removes what the dead batch whose anchor is name in the folder dir listed, then
// the anchor. Everything is reached from the folder's descriptor without following
// a link, so a folder swapped for a link in the meantime leads nowhere else.
void sweepAnchor(int dir, const fs::path& folder, const std::string& name, Namers& namers) {
    const int a = ::openat(dir, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (a < 0) return;
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } closeAnchor{a};
    struct stat open {}, named {};
    if (::fstat(a, &open) != 0 || !S_ISREG(open.st_mode) || !takeIfUnheld(a)) return;
    // Under the lock the name must still be the anchor checked: its batch unlinks
    // it before letting go.
    if (::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != open.st_dev ||
        named.st_ino != open.st_ino)
        return;
    std::string text;
    Listing listing;
    if (!readWhole(a, text, std::size_t(1) << 28) || !parseAnchor(text, listing)) return;
    const std::string suffix = suffixOfAnchor(name);

    // Placed files first: while the temporaries are there, no file made since has
    // their numbers.
    sweepPlaced(dir, folder, listing, namers);
    for (const std::string& temporary : listing.temporaries) {
        const std::size_t slash = temporary.find('/');
        const std::string file = slash == std::string::npos ? temporary : temporary.substr(slash + 1);
        if (prefixOfTemporary(file).empty() || file.find('/') != std::string::npos) continue;
        if (slash == std::string::npos) {
            removeRegular(dir, file);
            continue;
        }
        const std::string staging = temporary.substr(0, slash);
        if (suffixOfStaging(staging) != suffix) continue;
        const int s = ::openat(dir, staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (s < 0) continue;
        removeRegular(s, file);
        ::close(s);
    }
    // A staging folder holding anything else (a user's file) stays.
    for (const std::string& staging : listing.staging)
        if (suffixOfStaging(staging) == suffix) ::unlinkat(dir, staging.c_str(), AT_REMOVEDIR);
    ::unlinkat(dir, name.c_str(), 0);
}

void sweepFolder(const fs::path& folder, Namers& namers) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    std::vector<std::string> anchors;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (std::string name = it->path().filename().string(); isAnchor(name)) anchors.push_back(std::move(name));
    for (const std::string& name : anchors) sweepAnchor(dir, folder, name, namers);
    ::close(dir);
}

fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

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
    const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (unnamed >= 0) {
        if (writeAll(unnamed, header.data(), header.size(), error) && ::flock(unnamed, LOCK_EX) == 0) {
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
            if (errno == EEXIST) continue;
            return {};
        }
        if (!hold(a.fd, a.path)) {
            ::close(a.fd);
            continue;
        }
        if (!writeAll(a.fd, header.data(), header.size(), error)) {
            ::unlink(a.path.c_str());
            ::close(a.fd);
            return {};
        }
        return a;
    }
    return {};
}

std::string temporaryRecord(const std::string& relative) { return "temp " + relative; }

std::string placedRecord(dev_t device, ino_t inode, const std::string& name) {
    return "placed " + std::to_string(device) + " " + std::to_string(inode) + " " + name;
}

std::string namerPlacedRecord(dev_t device, ino_t inode) {
    return "namer-placed " + std::to_string(device) + " " + std::to_string(inode);
}

int writeRecord(int fd, const std::string& record) {
    int error = 0;
    const std::string line = record + '\0';
    return writeAll(fd, line.data(), line.size(), error) ? 0 : error;
}

NamerNames readNamer(const std::string& path) {
    NamerNames out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) != 0) out.error = errno;
    else if (!S_ISREG(st.st_mode)) out.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (!readWhole(fd, text, text.max_size())) out.error = errno;
    ::close(fd);
    if (out.error != 0) return out;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    collectNames(text, out.names);
    return out;
}

void sweepFolders(const std::set<fs::path>& folders, const NamerReader& read) {
    Namers namers(read);
    for (const fs::path& folder : folders) sweepFolder(folder, namers);
}

void removeLeftovers(const std::vector<std::string>& written, const std::vector<std::string>& folders) {
    std::set<fs::path> swept;
    for (const std::string& file : written) swept.insert(folderOf(file));
    for (const std::string& folder : folders) swept.insert(folder);
    sweepFolders(swept, readNamer);
}

}  // namespace ombrel
