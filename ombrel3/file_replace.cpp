#include "file_replace.h"

#include "api_support.h"
#include "batch_seams.h"
#include "partial_files.h"
#include "save_anchors.h"
#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ombrel {
namespace {

constexpr int kMaxLinks = 40;

[[noreturn]] void fail(const std::string& path, int error) {
    throw ApiError("cannot write " + path + ": " + std::generic_category().message(error));
}

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw ApiError("cannot write " + path + ": " + why);
}

// A new file under a name nobody had: never a file or link someone put there.
// The name ends in suffix when one is given and free, else in random characters;
// held tells whether the file had to be locked then (a random name is). Before
// each name is tried, before (when given) may note it; its error stops the making.
int createTemporary(const fs::path& folder, const std::string& prefix, const std::string& suffix, fs::path& made,
                    bool& held, const std::function<int(const fs::path&)>& before) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        held = suffix.empty() || attempt > 0;
        made = folder / (prefix + (held ? randomChars() : suffix));
        if (before) {
            if (const int error = before(made)) {
                errno = error;
                return -1;
            }
        }
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        const int error = held ? hold(fd, made) : 0;
        if (error == 0) return fd;
        if (error != EEXIST) {
            struct stat st {};
            if (::fstat(fd, &st) == 0) removeIfSame(AT_FDCWD, made, st.st_dev, st.st_ino);
        }
        ::close(fd);
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Owner and group first: changing them may clear the set-id bits the mode then restores.
void copyOwnership(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) return;
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    (void)!::fchmod(fd, old.st_mode & 07777);
}

// 0, or why the file open at fd could not be synced. EINVAL: a file system
// that keeps nothing to sync (some cannot sync a folder by their nature).
int syncOpen(int fd, const char* what) {
    if (const int asked = syncFailureAsked(what)) return asked;
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// The rename is durable only once the folder's entry is on disk too: a folder
// that fails to sync fails the save, as its file would. One its user may write
// but not read (a drop folder) cannot be opened to sync, by its nature: passed
// over, as one whose file system keeps nothing to sync.
int syncFolder(const fs::path& folder) {
    int fd = -1;
    if (const int asked = syncFailureAsked("folder-open")) errno = asked;
    else fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EPERM ? 0 : errno;
    const int error = syncOpen(fd, "folder");
    ::close(fd);
    return error;
}

[[noreturn]] void failFolderSync(const fs::path& folder, int error) {
    fail(folder.string(), "cannot sync the folder: " + std::generic_category().message(error));
}

// Makes what a batch wrote durable file by file: a sync of the whole file system
// would wait for every other program's unwritten data too. The data of all goes
// first, so that the first file's sync commits the journal for the others; then
// each file's sync, many at once: each waits for the disk's cache to be emptied,
// and the block layer merges the waits that overlap.
void syncAll(const std::vector<const FileBatch::Staged*>& staged) {
    constexpr std::size_t kPerThread = 16, kMostThreads = 64;
    const std::size_t threads = std::min(kMostThreads, (staged.size() + kPerThread - 1) / kPerThread);
    const auto each = [&](int (*sync)(int fd)) {
        std::atomic<std::size_t> next{0};
        std::atomic<bool> stop{false};
        const auto work = [&] {
            for (std::size_t i; !stop && (i = next++) < staged.size();) {
                const FileBatch::Staged& s = *staged[i];
                const int fd = ::open(s.temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0) fail(s.shown, errno);
                const int error = sync(fd);
                ::close(fd);
                if (error) fail(s.shown, error);
            }
        };
        WorkerPool pool("file sync", [&] { stop = true; });
        for (std::size_t t = 1; t < threads; ++t)
            if (!pool.start(work)) break;
        pool.here(work);
        pool.finish();
    };
    if (staged.size() > 1)
        each([](int fd) {
            return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                                   SYNC_FILE_RANGE_WAIT_AFTER) == 0 || errno == EINVAL
                       ? 0
                       : errno;
        });
    each([](int fd) { return syncOpen(fd, "file"); });
}

using Claim = FileBatch::Claim;
using Claimer = std::function<Claim(const fs::path& folder)>;
using Noter = std::function<int(const fs::path& folder, const std::string& record)>;
// Told of a folder whose anchor lists something that could not be removed.
using Keeper = std::function<void(const fs::path& folder)>;

// Removes a temporary the batch made; false when it is still there.
bool removeTemporary(const std::string& path) {
    int error = removalFailureAsked("temporary");
    if (error == 0 && ::unlink(path.c_str()) != 0) error = errno;
    return error == 0 || error == ENOENT;
}

// Writes the new contents under a temporary name beside the target and closes it.
// Its name ends in the suffix of the batch's anchor in the folder, which lists it
// before it is made; a temporary of a name of its own stays locked until it is
// placed or removed. A fresh file is one the caller
// found no file at: it is put in place only where there still is none.
FileBatch::Staged stage(const std::string& path, const FileProducer& produce, bool sync, const Claimer& claimFor,
                        const Noter& note, const Keeper& keep, bool fresh = false) {
    const fs::path target = fresh ? fs::path(path) : fs::path(linkTarget(path));
    struct stat old {};
    bool replacing = false;
    if (!fresh && ::stat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) fail(path, "it is a folder");
        if (!S_ISREG(old.st_mode)) fail(path, "it is not a regular file");
        replacing = true;
    }
    fs::path made;
    bool held = false;
    const fs::path folder = folderOf(target);
    const Claim claim = claimFor(folder);
    // Without an anchor nothing would record the names taken below.
    if (claim.error) fail(path, claim.error);
    const auto before = [&](const fs::path& name) {
        if (claim.suffix.empty()) return 0;
        const fs::path relative = claim.where.empty() ? name.filename() : claim.where.filename() / name.filename();
        return note(folder, temporaryRecord(relative.string()));
    };
    const int fd = createTemporary(claim.where.empty() ? folder : claim.where, temporaryPrefix(target), claim.suffix,
                                   made, held, before);
    if (fd < 0) fail(path, errno);
    bool kept = false;
    int lock = -1;
    struct Cleanup {
        int fd;
        int& lock;
        const fs::path& made;
        const bool& kept;
        const fs::path& folder;
        const Keeper& keep;
        ~Cleanup() {
            if (!kept && !removeTemporary(made.string())) keep(folder);
            if (fd >= 0) ::close(fd);
            if (!kept && lock >= 0) ::close(lock);
        }
    } cleanup{fd, lock, made, kept, folder, keep};
    // Closing fd below reports late write errors; the duplicate keeps the lock.
    if (held && (lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0)) < 0) fail(path, errno);
    struct stat made_ {};
    if (::fstat(fd, &made_) != 0) fail(path, errno);

    int error = 0;
    const FileSink sink = [&](const void* data, std::size_t size) {
        return error == 0 && writeAll(fd, data, size, error);
    };
    if (!produce(sink)) fail(path, error ? std::generic_category().message(error) : "writing stopped");
    if (replacing) copyOwnership(fd, old);
    if (sync)
        if (const int error = syncOpen(fd, "file")) fail(path, error);
    // The batch syncs it later: its writing back starts now, beside the others'.
    if (!sync) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    cleanup.fd = -1;
    if (::close(fd) != 0) fail(path, errno);
    kept = true;
    FileBatch::Staged staged;
    staged.shown = path;
    staged.target = target.string();
    staged.temporary = made.string();
    staged.device = made_.st_dev;
    staged.inode = made_.st_ino;
    staged.lock = lock;
    staged.fresh = fresh;
    return staged;
}

void release(FileBatch::Staged& s) {
    if (s.lock >= 0) ::close(s.lock);
    s.lock = -1;
}

}  // namespace

std::string linkTarget(const std::string& path) {
    fs::path current = path;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current.string();
        if (hops == kMaxLinks) fail(path, ELOOP);
        std::error_code ec;
        const fs::path to = fs::read_symlink(current, ec);
        if (ec) fail(path, ec.value());
        current = to.is_absolute() ? to : current.parent_path() / to;
    }
}

std::string replaceFile(const std::string& path, const FileProducer& produce, FileSync sync) {
    // A batch of one, for its anchor: a sweep then knows the temporary as ours.
    FileBatch batch;
    batch.staged_.push_back(stage(
        path, produce, sync == FileSync::Durable,
        [&](const fs::path& folder) { return batch.claimIn(folder); },
        [&](const fs::path& folder, const std::string& record) { return batch.note(folder, record); },
        [&](const fs::path& folder) { batch.keepAnchorIn(folder); }));
    batch.putInPlace(batch.staged_.back());
    batch.done_ = true;
    batch.releaseAnchors();
    const fs::path folder = folderOf(batch.staged_.back().target);
    // In place already, and whole: the caller learns it may not last a crash.
    if (sync == FileSync::Durable)
        if (const int error = syncFolder(folder)) failFolderSync(folder, error);
    return batch.staged_.back().target;
}

std::string replaceFile(const std::string& path, const void* data, std::size_t size, FileSync sync) {
    return replaceFile(path, [&](const FileSink& sink) { return sink(data, size); }, sync);
}

FileBatch::~FileBatch() {
    for (Staged& s : staged_) {
        if (!s.placed) {
            dropTemporary(s);
            release(s);
        } else if (s.fresh && !done_ && !sweptIn(folderOf(s.target))) {
            // Named by nothing: the file that was to name it was not placed.
            removeIfSame(AT_FDCWD, s.target, s.device, s.inode);
        }
    }
    releaseAnchors();
}

bool FileBatch::sweptIn(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(anchorsMutex_);
    const auto it = anchors_.find(folder.string());
    if (it == anchors_.end()) return false;
    // The anchor is held open, so its numbers are no other file's.
    struct stat open {}, named {};
    if (::fstat(it->second.fd, &open) != 0) return false;
    return ::lstat(it->second.path.c_str(), &named) != 0 || named.st_dev != open.st_dev || named.st_ino != open.st_ino;
}

void FileBatch::keepAnchorIn(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(anchorsMutex_);
    keptAnchors_.insert(folder.string());
}

void FileBatch::dropTemporary(const Staged& s) {
    if (!removeTemporary(s.temporary)) keepAnchorIn(folderOf(s.target));
}

void FileBatch::putInPlace(Staged& s) {
    const bool placed = ::rename(s.temporary.c_str(), s.target.c_str()) == 0;
    const int error = errno;
    if (!placed) dropTemporary(s);
    release(s);
    if (!placed) fail(s.shown, error);
    s.placed = true;
}

void FileBatch::releaseAnchor(const std::string& folder) {
    const auto it = anchors_.find(folder);
    if (it == anchors_.end()) return;
    const HeldAnchor& anchor = it->second;
    struct stat st {};
    if (keptAnchors_.count(folder)) {
        // Closed, it is a dead batch's: the next sweep there removes what it lists.
        (void)writeRecord(anchor.fd, overRecord(done_));
    } else if (::fstat(anchor.fd, &st) == 0) {
        // Only while it is ours: a sweep that took an unheld batch for dead may
        // have removed it, and another batch taken its name.
        removeIfSame(AT_FDCWD, anchor.path, st.st_dev, st.st_ino);
    }
    ::close(anchor.fd);
    anchors_.erase(it);
}

void FileBatch::releaseAnchors() {
    for (const std::string& staging : stagingFolders_) {
        int error = removalFailureAsked("staging");
        if (error == 0 && ::rmdir(staging.c_str()) != 0) error = errno;
        if (error != 0 && error != ENOENT) keepAnchorIn(folderOf(staging));
    }
    stagingFolders_.clear();
    // A failed batch leaves no folder it made, each removed once its anchor there
    // is gone; one another save put files in since stays.
    if (!done_) {
        for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) {
            releaseAnchor(*it);
            if (::rmdir(it->c_str()) != 0 && errno != ENOENT) keepAnchorIn(folderOf(*it));
        }
        madeFolders_.clear();
    }
    while (!anchors_.empty()) releaseAnchor(anchors_.begin()->first);
}

void FileBatch::namedBy(const std::string& path) { namedBy_ = namerPath(path); }

HeldAnchor* FileBatch::anchorIn(const fs::path& folder, int& error) {
    auto it = anchors_.find(folder.string());
    if (it != anchors_.end()) return &it->second;
    HeldAnchor anchor = makeAnchor(folder, namedBy_);
    if (anchor.fd < 0) {
        error = anchor.error;
        return nullptr;
    }
    return &anchors_.emplace(folder.string(), std::move(anchor)).first->second;
}

int FileBatch::note(const fs::path& folder, const std::string& record) {
    std::lock_guard<std::mutex> lock(anchorsMutex_);
    int error = 0;
    HeldAnchor* anchor = anchorIn(folder, error);
    return anchor ? writeRecord(anchor->fd, record) : error;
}

int FileBatch::noteNamerPlaced(const Staged& namer) {
    std::lock_guard<std::mutex> lock(anchorsMutex_);
    const std::string record = namerPlacedRecord(namer.device, namer.inode);
    for (auto& [folder, anchor] : anchors_) {
        if (const int error = writeRecord(anchor.fd, record)) return error;
        // On disk before the namer's rename can be: without it a sweep after a
        // power cut would take the namer as never placed, and its maps as named by nothing.
        if (::fdatasync(anchor.fd) != 0 && errno != EINVAL) return errno;
    }
    return 0;
}

FileBatch::Claim FileBatch::claimIn(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(anchorsMutex_);
    Claim claim;
    if (const HeldAnchor* anchor = anchorIn(folder, claim.error)) claim.suffix = anchor->suffix;
    return claim;
}

void FileBatch::makeFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    const fs::path folder(path);
    if (const int error = note(folderOf(folder), folderRecord(folder.filename().string())))
        fail(path, "cannot make the folder: " + std::generic_category().message(error));
    if (::mkdir(path.c_str(), 0777) == 0) {
        madeFolders_.push_back(path);
        return;
    }
    // Made by another save meanwhile: theirs, and ours to use.
    const int error = errno;
    if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    fail(path, "cannot make the folder: " + std::generic_category().message(error));
}

void FileBatch::add(const std::string& path, const FileProducer& produce) {
    staged_.push_back(stage(
        path, produce, false, [this](const fs::path& folder) { return claimIn(folder); },
        [this](const fs::path& folder, const std::string& record) { return note(folder, record); },
        [this](const fs::path& folder) { keepAnchorIn(folder); }));
}

void FileBatch::addAll(const std::vector<std::pair<std::string, FileProducer>>& files, bool fresh, Renamer rename) {
    if (rename) rename_ = std::move(rename);
    std::vector<std::optional<Staged>> made(files.size());
    std::vector<std::exception_ptr> failures(files.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<int> nextThread{0};
    const Noter noter = [this](const fs::path& folder, const std::string& record) { return note(folder, record); };
    const Keeper keeper = [this](const fs::path& folder) { keepAnchorIn(folder); };
    auto work = [&] {
        // A file system makes the files of one folder one at a time: each thread
        // makes its own in a staging folder of its own, renamed out when placed.
        const int thread = nextThread++;
        std::map<fs::path, Claim> claims;
        auto claimFor = [&](const fs::path& folder) {
            auto it = claims.find(folder);
            if (it != claims.end()) return it->second;
            Claim claim = claimIn(folder);
            if (!claim.suffix.empty()) {
                const std::string name = anchorName(claim.suffix) + "." + std::to_string(thread);
                if (note(folder, "staging " + name) == 0 && ::mkdir((folder / name).c_str(), 0700) == 0) {
                    std::lock_guard<std::mutex> lock(anchorsMutex_);
                    stagingFolders_.push_back((folder / name).string());
                    claim.where = folder / name;
                }
            }
            return claims.emplace(folder, claim).first->second;
        };
        for (std::size_t i; !stop && (i = next++) < files.size();) {
            try {
                made[i] = stage(files[i].first, files[i].second, false, claimFor, noter, keeper, fresh);
            } catch (...) {
                failures[i] = std::current_exception();
                stop = true;
            }
        }
    };
    // Most of the time of a small file goes to the system: threads overlap it.
    // A thread that cannot be started leaves its share to the others.
    constexpr std::size_t kPerThread = 64;
    const std::size_t threads =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), (files.size() + kPerThread - 1) / kPerThread);
    WorkerPool pool("file batch", [&] { stop = true; });
    for (std::size_t t = 1; t < threads; ++t)
        if (!pool.start(work)) break;
    pool.here(work);
    pool.join();
    // What was made is kept in order, so that a failure removes it with the rest.
    for (std::optional<Staged>& s : made)
        if (s) staged_.push_back(std::move(*s));
    for (const std::exception_ptr& e : failures)
        if (e) std::rethrow_exception(e);
    pool.rethrow();
}

bool FileBatch::takeThenRename(Staged& s, int& error) {
    const fs::path folder = folderOf(s.target);
    const std::string name = fs::path(s.target).filename().string();
    // Recorded before it is taken: the empty file a kill may leave is the sweep's to remove.
    if ((error = note(folder, takingRecord(name))) != 0) return false;
    const int fd = ::open(s.target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        // What is there now is another's, whenever it turns empty: no sweep's to remove.
        if (const int noted = note(folder, givenUpRecord(name))) error = noted;
        return false;
    }
    struct stat taken {};
    const bool known = ::fstat(fd, &taken) == 0;
    error = errno;
    ::close(fd);
    // Its numbers too: only this record makes the empty file the batch's, which a
    // sweep removes; the name alone proves nothing, as another program may make a
    // file there after a kill.
    if (known) error = note(folder, placedRecord(taken.st_dev, taken.st_ino, name));
    dieHereIfAsked("name-taken");
    if (known && error == 0 && ::rename(s.temporary.c_str(), s.target.c_str()) == 0) return true;
    if (known && error == 0) error = errno;
    if (known) removeIfSame(AT_FDCWD, s.target, taken.st_dev, taken.st_ino);
    return false;
}

void FileBatch::putFreshInPlace(Staged& s) {
    const Placing placing = placingAsked();
    for (int renames = 0;; ++renames) {
        const fs::path target = s.target;
        // Listed first, so that the file goes with a killed batch's leftovers.
        if (const int error = note(folderOf(target), placedRecord(s.device, s.inode, target.filename().string()))) {
            dropTemporary(s);
            release(s);
            fail(s.shown, error);
        }
        bool placed = false;
        int error = EINVAL;
        if (placing == Placing::Usual) {
            placed = ::renameat2(AT_FDCWD, s.temporary.c_str(), AT_FDCWD, s.target.c_str(), RENAME_NOREPLACE) == 0;
            error = errno;
        }
        if (!placed && (error == EINVAL || error == ENOSYS)) {
            // Without that rename, a link is the way to take only a free name.
            error = EPERM;
            if (placing != Placing::Plain) {
                placed = ::link(s.temporary.c_str(), s.target.c_str()) == 0;
                error = errno;
            }
            if (placed) dropTemporary(s);
            // Without links too, the name is taken by a file only this call can
            // make, which the rename then replaces: never another save's map.
            else if (error != EEXIST) placed = takeThenRename(s, error);
        }
        if (placed) {
            s.placed = true;
            release(s);
            return;
        }
        // Taken since the caller looked (another process, or the same name in
        // another case): the next name the caller gives.
        if (error == EEXIST && rename_ && renames < 100000) {
            if (std::string other = rename_(s.target); !other.empty()) {
                s.target = std::move(other);
                continue;
            }
        }
        dropTemporary(s);
        release(s);
        fail(s.shown, error);
    }
}

std::vector<FileBatch::PlacedFile> FileBatch::placeFresh() {
    dieHereIfAsked("fresh-staged");
    std::vector<const Staged*> fresh;
    for (const Staged& s : staged_)
        if (s.fresh && !s.placed) fresh.push_back(&s);
    syncAll(fresh);
    std::vector<PlacedFile> written;
    std::set<fs::path> folders;
    for (Staged& s : staged_) {
        if (!s.fresh || s.placed) continue;
        putFreshInPlace(s);
        written.push_back({s.target, s.device, s.inode});
        folders.insert(folderOf(s.target));
    }
    // Their names are on disk before a file that names them can be.
    for (const fs::path& folder : folders)
        if (const int error = syncFolder(folder)) failFolderSync(folder, error);
    dieHereIfAsked("fresh-placed");
    return written;
}

ChangedOnDisk::ChangedOnDisk(const std::string& path)
    : ApiError("cannot write " + path + ": it was changed on disk since it was read or written here") {}

FileVersion versionOf(const struct stat& st) {
    return {static_cast<int64_t>(st.st_dev), static_cast<int64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

void FileBatch::expect(const std::string& path, const FileVersion& version) { expected_[linkTarget(path)] = version; }

std::optional<FileVersion> FileBatch::placedVersion(const std::string& target) const {
    const auto it = placedVersions_.find(target);
    if (it == placedVersions_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> FileBatch::place() {
    std::vector<const Staged*> pending;
    bool freshPlaced = false;
    for (const Staged& s : staged_) {
        if (!s.placed) pending.push_back(&s);
        freshPlaced = freshPlaced || (s.fresh && s.placed);
    }
    syncAll(pending);
    if (freshPlaced) dieHereIfAsked("namer-written");
    std::vector<std::string> written;
    std::set<fs::path> folders;
    for (Staged& s : staged_) {
        if (!s.placed) {
            const bool world = !s.fresh && !namedBy_.empty() && namerPath(s.target) == namedBy_;
            const bool namer = world && freshPlaced;
            if (world) pauseHereIfAsked("world-staged");
            struct stat st {};
            // Checked last before the rename: another program's save that landed
            // while this one ran is never replaced unasked.
            if (const auto it = expected_.find(s.target); !s.fresh && it != expected_.end() &&
                                                          ::stat(s.target.c_str(), &st) == 0 &&
                                                          versionOf(st) != it->second)
                throw ChangedOnDisk(s.shown);
            // Its version in place: a rename keeps where it lies, its size and time.
            const bool known = !s.fresh && ::stat(s.temporary.c_str(), &st) == 0;
            if (namer) {
                if (const int error = noteNamerPlaced(s)) fail(s.shown, error);
                dieHereIfAsked("namer-noted");
            }
            if (s.fresh) putFreshInPlace(s);
            else putInPlace(s);
            if (known) placedVersions_[s.target] = versionOf(st);
            if (namer) dieHereIfAsked("namer-placed");
            // A folder placeFresh synced needs it again only for a file placed since.
            folders.insert(folderOf(s.target));
        }
        written.push_back(s.target);
    }
    done_ = true;
    releaseAnchors();
    // Every file is in place and whole; one that may not last a crash fails the save.
    for (const fs::path& folder : folders)
        if (const int error = syncFolder(folder)) failFolderSync(folder, error);
    return written;
}

}  // namespace ombrel
