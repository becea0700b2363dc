/*
 * Wraps std::filesystem, QDir, std::ifstream and stat so that each call reports failure as false,
 * an empty list or nothing, never as an exception; the filesystem calls use the error_code
 * overloads, which report errors instead of throwing. Both listings go through one helper that
 * takes hidden entries, skips "." and "..", and sorts names ignoring case. readLines reads in
 * binary and strips a CR before each LF itself, and fileStamp reads stat, which follows links, for
 * a regular file only.
 */
#include "files.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

// A folder that does not exist gives an empty list, the same as an empty folder.
std::vector<std::string> entries(const std::string& folder, QDir::Filters kind,
                                 const std::string& pattern) {
    QDir dir(QString::fromStdString(folder));
    if (!dir.exists()) return {};
    if (!pattern.empty()) dir.setNameFilters({QString::fromStdString(pattern)});
    std::vector<std::string> names;
    // For example "B.wld" sorts after "a.wld", because case is ignored.
    for (const QString& name : dir.entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden,
                                             QDir::Name | QDir::IgnoreCase))
        names.push_back(name.toStdString());
    return names;
}

}  // namespace

bool CreateDirectoryA(const std::string& path) {
    std::error_code ec;
    // Any existing entry at path, a file included, makes this fail.
    if (path.empty() || fs::exists(path, ec)) return false;
    const fs::path parent = fs::path(path).parent_path();
    // A bare name such as "maps" has an empty parent and is made in the current folder.
    if (!parent.empty() && !fs::is_directory(parent, ec)) return false;
    return fs::create_directory(path, ec) && !ec;
}

bool RemoveDirectoryA(const std::string& path) {
    std::error_code ec;
    // symlink_status sees a link to a folder as a link, not a folder, so the link and its target
    // are both left alone.
    if (!fs::is_directory(fs::symlink_status(path, ec)) || !fs::is_empty(path, ec)) return false;
    return fs::remove(path, ec) && !ec;
}

bool DeleteFileA(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    // A link, even a dangling one, exists here and is removed itself, not its target.
    if (ec || !fs::exists(status) || fs::is_directory(status)) return false;
    return fs::remove(path, ec) && !ec;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool folderExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<std::string> listFiles(const std::string& folder, const std::string& pattern) {
    return entries(folder, QDir::Files, pattern);
}

std::vector<std::string> listFolders(const std::string& folder) {
    return entries(folder, QDir::Dirs, "");
}

std::optional<std::vector<std::string>> readLines(const std::string& path) {
    if (!fileExists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    // Input "a\r\nb" gives "a" and "b". A last line without a line end is still read, and a final
    // LF adds no empty line.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string withTrailingSlash(std::string path) {
    // An empty path gives "/".
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat status {};
    // stat follows links, and S_ISREG turns away folders and other non-regular entries.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return FileStamp{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                     static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
                     static_cast<int64_t>(status.st_mtim.tv_nsec)};
}

}  // namespace platform
