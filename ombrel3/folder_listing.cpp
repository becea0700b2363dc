#include "folder_listing.h"

#include "batch_seams.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <new>

namespace ombrel {

int listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return errno;
    int error = 0;
    try {
        if (listingFailureAsked()) throw std::bad_alloc();
        for (;;) {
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

}  // namespace ombrel
