// Folders and files as the editor uses them. Each call reports failure in its
// result and never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Fails when the folder exists already or its parent does not.
bool CreateDirectoryA(const std::string& path);
// Only an empty folder.
bool RemoveDirectoryA(const std::string& path);
// Only a file, never a folder.
bool DeleteFileA(const std::string& path);

bool fileExists(const std::string& path);
bool folderExists(const std::string& path);

// Names (not paths) in the folder, sorted; files matching a wildcard pattern
// such as "*.wld" (case-insensitive), or every file for "".
std::vector<std::string> listFiles(const std::string& folder, const std::string& pattern = "");
std::vector<std::string> listFolders(const std::string& folder);

// The file's lines without their line ends (LF or CR LF); nothing when it cannot
// be read.
std::optional<std::vector<std::string>> readLines(const std::string& path);

// What tells one version of a file from another: where it lies (device and
// inode), its size and its last change, to the nanosecond. A file replaced
// through a new name and a rename, or written in place, gets another stamp.
struct FileStamp {
    uint64_t device = 0, inode = 0;
    int64_t size = 0, changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the regular file at path (through links); nothing when no such
// file is there (gone, a folder, unreadable).
std::optional<FileStamp> fileStamp(const std::string& path);

// path + "/" unless it already ends with one.
std::string withTrailingSlash(std::string path);

}  // namespace platform
