/*
 * Lists a folder's names, by path or by an open descriptor, returning an error number instead of
 * throwing. Both entry points clear names, open a directory stream and hand it to listOpened,
 * which reads to the end, closes the stream, and empties names on any error, so a caller never
 * sees a partial listing.
 */
#include "folder_listing.h"

#include "batch_seams.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace ombrel {

namespace {

int listOpened(DIR* dir, std::vector<std::string>& names) {
    int error = 0;
    try {
        // When listingFailureAsked holds, the listing fails through the same ENOMEM path as a real
        // allocation failure.
        if (listingFailureAsked()) throw std::bad_alloc();
        for (;;) {
            // readdir returns null both at the end and on error; only a cleared errno tells them
            // apart.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                error = errno;
                break;
            }
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    ::closedir(dir);
    if (error != 0) names.clear();
    return error;
}

}  // namespace

int listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    // An empty folder string lists the current folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return errno;
    return listOpened(dir, names);
}

int listFolderAt(int folder, std::vector<std::string>& names) {
    names.clear();
    // A descriptor of its own: the listing closes it, and reads from the start.
    const int own = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return errno;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        const int error = errno;
        ::close(own);
        return error;
    }
    ::rewinddir(dir);
    return listOpened(dir, names);
}

}  // namespace ombrel
