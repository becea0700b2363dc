/*
 * Builds and recognises the names of a batch's temporaries, anchors and staging folders, and holds
 * the locking, writing and removal they share. Each parser returns an empty string for a name that
 * does not fit its pattern, so callers test for empty. The removals check a name with a stat that
 * does not follow links right before unlinking it.
 */
#include "partial_files.h"

#include "batch_seams.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ombrel {
namespace {

constexpr const char* kMark = ".partial-";
constexpr std::size_t kRandomChars = 6;
// Keeps ".<name>.partial-XXXXXX" within the 255 bytes a file name may have.
constexpr std::size_t kMaxStem = 200;

std::size_t markLength() { return std::char_traits<char>::length(kMark); }

bool allAlnum(std::string::const_iterator from, std::string::const_iterator to) {
    return std::all_of(from, to, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string randomChars() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // sizeof counts the terminating null, so this picks indexes 0 to 61 of the 62 letters and
    // digits.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    std::string s(kRandomChars, ' ');
    for (char& c : s) c = kChars[pick(generator)];
    return s;
}

std::string temporaryPrefix(const std::filesystem::path& file) {
    // With the name cut to 200 bytes, the whole temporary name is at most 1 + 200 + 9 + 6 = 216
    // bytes.
    return "." + file.filename().string().substr(0, kMaxStem) + kMark;
}

std::string prefixOfTemporary(const std::string& name) {
    const std::size_t mark = markLength();
    // An anchor such as ".partial-Ab12Cd" has 15 characters, one short of the 16 needed here, so
    // it is never taken for a temporary.
    if (name.size() < 1 + mark + kRandomChars || name[0] != '.') return {};
    const std::size_t tail = name.size() - kRandomChars;
    // The mark must sit directly before the last kRandomChars characters; the result keeps
    // everything up to and including the mark.
    if (name.compare(tail - mark, mark, kMark) != 0) return {};
    if (!allAlnum(name.begin() + std::ptrdiff_t(tail), name.end())) return {};
    return name.substr(0, tail);
}

std::string anchorName(const std::string& suffix) { return kMark + suffix; }

bool isAnchor(const std::string& name) {
    const std::size_t mark = markLength();
    return name.size() == mark + kRandomChars && name.compare(0, mark, kMark) == 0 &&
           allAlnum(name.begin() + std::ptrdiff_t(mark), name.end());
}

std::string suffixOfAnchor(const std::string& anchor) { return anchor.substr(markLength()); }

std::string suffixOfStaging(const std::string& name) {
    // The search starts at index 1 to skip the leading dot of the anchor part.
    const std::size_t dot = name.find('.', 1);
    if (dot == std::string::npos || !isAnchor(name.substr(0, dot)) || dot + 1 == name.size() ||
        !std::all_of(name.begin() + std::ptrdiff_t(dot) + 1, name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return {};
    // The suffix is the kRandomChars characters right after the mark.
    return name.substr(markLength(), kRandomChars);
}

bool locksUnsupported(int error) {
    // ENOSYS from lustre mounted without flock, EOPNOTSUPP from others; 524 is
    // the kernel's own ENOTSUPP, which some cluster file systems let through;
    // ENOLCK from a network share without a lock service (and from a kernel out
    // of lock records, where going on unheld is as safe).
    return error == ENOSYS || error == EOPNOTSUPP || error == ENOLCK || error == 524;
}

int lockFile(int fd, bool wait) {
    constexpr int kTries = 5;
    int error = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // A nonzero value from lockFailureAsked counts as the lock's error, and flock is not
        // called.
        error = lockFailureAsked();
        if (error == 0 && ::flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) == 0) return 0;
        if (error == 0) error = errno;
        // Only EINTR leads to another try, so five interrupted tries return EINTR.
        if (error != EINTR) break;
    }
    return error;
}

int hold(int fd, const std::filesystem::path& made) {
    const int error = lockFile(fd, true);
    // When the file system cannot lock, the identity check still runs, and the file goes on
    // unheld.
    if (error != 0 && !locksUnsupported(error)) return error;
    struct stat open {}, named {};
    // lstat is used so that a link left at the name, or a file made there since, fails to match
    // the open file.
    return ::fstat(fd, &open) == 0 && ::lstat(made.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
                   open.st_ino == named.st_ino
               ? 0
               : EEXIST;
}

bool writeAll(int fd, const void* data, std::size_t size, int& error) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            // An interrupted write is retried; a short write moves on past the bytes it wrote.
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void removeIfSame(int dir, const std::string& name, dev_t device, ino_t inode) {
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_dev == device &&
        st.st_ino == inode)
        ::unlinkat(dir, name.c_str(), 0);
}

void removeRegular(int dir, const std::string& name) {
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) ::unlinkat(dir, name.c_str(), 0);
}

}  // namespace ombrel
