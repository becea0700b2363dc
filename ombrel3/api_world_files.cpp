// World files: load, merge, save.
#include "api_support.h"
#include "file_replace.h"
#include "io_world.h"
#include "save_anchors.h"
#include "world_object_tally.h"

#include "ombrel_engine.h"
#include "ombrel_ext.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

using namespace ombrel;

namespace {
// A null C string reads as empty, so every later emptiness check covers both null and "".
std::string text(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

OMBREL_API int32_t OMBREL_engine_load_world(const char* file, const char* search_folder, const char* bitmap_folder,
                                            int32_t mode) {
    return guarded(__func__, -1, [&] {
        // The report is cleared first, so a failing load never leaves behind the report of an
        // earlier one.
        state().lastLoad = {};
        // The old world is closed before the new one is made, so the two never live at once; an
        // empty file name leaves a fresh, empty world with its folders set.
        closeWorld(Afterwards::Load);
        state().world = std::make_unique<World>();
        state().world->searchFolder = text(search_folder);
        state().world->bitmapFolder = text(bitmap_folder);
        if (text(file).empty()) return 0;
        try {
            // On any failure the half-built world is closed and the exception is rethrown, so
            // guarded returns -1 and records its text.
            readWorldFile(text(file), text(search_folder), text(bitmap_folder), mode);
        } catch (...) {
            closeWorld(Afterwards::Empty);  // refused: nothing takes the memory again
            throw;
        }
        return 0;
    });
}

OMBREL_API int32_t OMBREL_ext_tally_world_file(const char* file, const char* group_name, int64_t spare,
                                              int64_t* tally, int32_t count) {
    return guarded(__func__, -1, [&] {
        if (text(file).empty()) throw ApiError("no file given");
        if (count < 0 || (count > 0 && !tally)) throw ApiError("no tally given");
        WorldTally t;
        // A negative spare counts as zero before it becomes a size.
        switch (tallyWorldFile(text(file), text(group_name), static_cast<std::size_t>(std::max<int64_t>(spare, 0)), t)) {
        // Results 1 and 2 mean the file was judged without counting, and the tally array is left
        // untouched; 0 means the numbers below were written.
        case Tallied::OnlyOnceBuilt: return 1;
        case Tallied::SurelyFits: return 2;
        case Tallied::Counted: break;
        }
        const int64_t values[] = {static_cast<int64_t>(t.objects), static_cast<int64_t>(t.cameras),
                                  static_cast<int64_t>(t.lights[0]), static_cast<int64_t>(t.lights[1]),
                                  static_cast<int64_t>(t.groupsNamed)};
        // At most five numbers are written, in this order: objects, cameras, the two light counts,
        // then named groups; a count of 3 gets only the first three.
        std::copy_n(values, std::min<int32_t>(count, 5), tally);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_engine_add_world(const char* file, const char* search_folder, const char* bitmap_folder,
                                           const double location[3]) {
    // The failure value is 0 here, because success returns whatever addWorldFile gives.
    return guarded(__func__, 0, [&] {
        state().lastLoad = {};
        needWorld();
        if (text(file).empty()) throw ApiError("no file given");
        // A missing location merges at the origin; a given one must hold three finite floats.
        Vec3 at = location ? needFloats(location) : Vec3{};
        return addWorldFile(text(file), text(search_folder), text(bitmap_folder), at);
    });
}

OMBREL_API int32_t OMBREL_engine_save(const char* path, int32_t group, int32_t flags) {
    return guarded(__func__, -1, [&] {
        needWorld();
        // This only checks that the group is live; the handle itself is what gets passed to the
        // save.
        need<Group>(group);
        if (text(path).empty()) throw ApiError("no file given");
        saveWorldFile(text(path), group, flags);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_ext_get_file_version(const char* path, int64_t version[5]) {
    return guarded(__func__, -1, [&] {
        if (text(path).empty() || !version) throw ApiError("no file given");
        // An entry exists only for a file this process read or wrote, as the error below says; its
        // five numbers are copied out in the order device, inode, size, seconds, nanoseconds.
        const auto it = state().worldFiles.find(namerPath(linkTarget(text(path))));
        if (it == state().worldFiles.end()) throw ApiError("no version of " + text(path) + " was read or written");
        const FileVersion& v = it->second;
        const int64_t numbers[5] = {v.device, v.inode, v.size, v.seconds, v.nanoseconds};
        std::copy(std::begin(numbers), std::end(numbers), version);
        return 0;
    });
}

OMBREL_API int32_t OMBREL_ext_save_over(const char* path, int32_t group, int32_t flags, const int64_t version[5]) {
    // changed lives outside guarded because guarded turns every exception into the same -1.
    bool changed = false;
    const int32_t result = guarded(__func__, -1, [&] {
        needWorld();
        need<Group>(group);
        if (text(path).empty()) throw ApiError("no file given");
        std::optional<FileVersion> expected;
        // A null version saves with no expected version; otherwise the five numbers are taken in
        // the order get_file_version writes them.
        if (version) expected = FileVersion{version[0], version[1], version[2], version[3], version[4]};
        try {
            saveWorldFile(text(path), group, flags, expected ? &*expected : nullptr);
        } catch (const ChangedOnDisk&) {
            changed = true;
            // Rethrown so that guarded still records the last error text before the special result
            // replaces -1.
            throw;
        }
        return 0;
    });
    return changed ? OMBREL_SAVE_CHANGED_ON_DISK : result;
}

OMBREL_API int32_t OMBREL_ext_get_load_report(int32_t* showed_nothing) {
    return guarded(__func__, -1, [&] {
        const LoadReport& report = state().lastLoad;
        if (showed_nothing) *showed_nothing = report.showedNothing ? 1 : 0;
        // The result is the number of unused pictures, capped at INT32_MAX; showed_nothing may be
        // null.
        return static_cast<int32_t>(std::min<std::size_t>(report.pictures.size(), INT32_MAX));
    });
}

OMBREL_API int32_t OMBREL_ext_get_unused_picture(int32_t index, const char** name, const char** reason) {
    return guarded(__func__, -1, [&] {
        const auto& pictures = state().lastLoad.pictures;
        // Valid indexes run from 0 up to one less than the count get_load_report returns.
        if (index < 0 || static_cast<std::size_t>(index) >= pictures.size())
            throw ApiError("no unused picture " + std::to_string(index));
        const UnusedPicture& unused = pictures[static_cast<std::size_t>(index)];
        // These pointers point into the report's strings, so they stay valid only until the next
        // load or merge clears the report.
        if (name) *name = unused.name.c_str();
        if (reason) *reason = unused.reason.c_str();
        return unused.kind;
    });
}
