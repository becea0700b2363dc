// How many more objects the world can hold, asked before a command makes any.
#include "api_support.h"

#include "ombrel_ext.h"

using namespace ombrel;

OMBREL_API int32_t OMBREL_ext_get_object_room(void) {
    return static_cast<int32_t>(state().handles.room());
}

// Gives 0 once needRoom returns; a negative count, or anything needRoom throws, comes back as -1
// through guarded.
OMBREL_API int32_t OMBREL_ext_check_room(int64_t objects) {
    return guarded(__func__, -1, [&] {
        if (objects < 0) throw ApiError("a count below 0");
        state().handles.needRoom(static_cast<std::size_t>(objects));
        return 0;
    });
}

OMBREL_API int32_t OMBREL_ext_limit_object_room(int32_t room) {
    // Every negative room, such as -1 or -7, is passed on as SIZE_MAX rather than cast.
    state().handles.limitRoom(room < 0 ? SIZE_MAX : static_cast<std::size_t>(room));
    return 0;
}

OMBREL_API int32_t OMBREL_ext_fail_object_creation(int32_t n) {
    // Zero and negative n both pass 0, so -3 becomes 0.
    state().handles.failCreation(n > 0 ? static_cast<std::size_t>(n) : 0);
    return 0;
}
