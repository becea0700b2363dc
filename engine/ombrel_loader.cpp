/*
 * Binds the engine's entry points at run time to the global function pointers that carry the
 * functions' names. load first unloads. It checks that the path is a regular file, opens the
 * library with every symbol resolved at once, and looks up each name from the five lists. If any
 * name is missing, it clears every pointer and closes the library, so no partial set stays bound.
 * unload clears the pointers before closing, and isLoaded reports whether a library is held.
 */
#include "ombrel_loader.h"

#include "ombrel.h"
#include "ombrel_edges.h"
#include "ombrel_groups.h"
#include "ombrel_places.h"
#include "ombrel_views.h"

#include <dlfcn.h>
#include <filesystem>

// One pointer per entry point, named as the function, so editor code reads as a
// plain call.
extern "C" {
#define OMBREL_DEFINE_POINTER_(ret, name, params) ret(*name) params = nullptr;
OMBREL_ALL_FUNCTIONS(OMBREL_DEFINE_POINTER_)
OMBREL_PLACES_FUNCTIONS(OMBREL_DEFINE_POINTER_)
OMBREL_EDGES_FUNCTIONS(OMBREL_DEFINE_POINTER_)
OMBREL_GROUPS_FUNCTIONS(OMBREL_DEFINE_POINTER_)
OMBREL_VIEWS_FUNCTIONS(OMBREL_DEFINE_POINTER_)
#undef OMBREL_DEFINE_POINTER_
}

namespace ombrel_loader {
namespace {

void* g_library = nullptr;

void clearPointers() {
#define OMBREL_CLEAR_(ret, name, params) name = nullptr;
    OMBREL_ALL_FUNCTIONS(OMBREL_CLEAR_)
    OMBREL_PLACES_FUNCTIONS(OMBREL_CLEAR_)
    OMBREL_EDGES_FUNCTIONS(OMBREL_CLEAR_)
    OMBREL_GROUPS_FUNCTIONS(OMBREL_CLEAR_)
    OMBREL_VIEWS_FUNCTIONS(OMBREL_CLEAR_)
#undef OMBREL_CLEAR_
}

}  // namespace

const char* libraryFileName() { return "libombrel3.so"; }

Result load(const std::string& path) {
    unload();
    Result r;
    r.path = path;
    std::error_code ec;
    // The error_code overload does not throw, so an unreadable path also reports the file as
    // missing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        r.status = Status::LibraryMissing;
        r.reason = "the file does not exist";
        return r;
    }
    // Clears any earlier error so that the message read after a failed dlopen belongs to this
    // call.
    dlerror();
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        r.status = Status::NotALibrary;
        r.reason = why ? why : "not a shared library";
        return r;
    }
// A found name is assigned at once; a missing one is recorded and the lookup goes on, so the
// result lists every missing name.
#define OMBREL_BIND_(ret, fn, params)                                      \
    if (void* sym = dlsym(lib, #fn))                                        \
        fn = reinterpret_cast<ret(*) params>(sym);                          \
    else                                                                    \
        r.missing.emplace_back(#fn);
    OMBREL_ALL_FUNCTIONS(OMBREL_BIND_)
    OMBREL_PLACES_FUNCTIONS(OMBREL_BIND_)
    OMBREL_EDGES_FUNCTIONS(OMBREL_BIND_)
    OMBREL_GROUPS_FUNCTIONS(OMBREL_BIND_)
    OMBREL_VIEWS_FUNCTIONS(OMBREL_BIND_)
#undef OMBREL_BIND_
    if (!r.missing.empty()) {
        // Pointers bound before the missing ones would otherwise point into a closed library.
        clearPointers();
        dlclose(lib);
        r.status = Status::EntryPointsMissing;
        return r;
    }
    g_library = lib;
    r.status = Status::Loaded;
    return r;
}

void unload() {
    // Clearing first means no pointer outlives the mapping that dlclose removes.
    clearPointers();
    if (g_library) dlclose(g_library);
    g_library = nullptr;
}

bool isLoaded() { return g_library != nullptr; }

}  // namespace ombrel_loader
