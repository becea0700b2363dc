#include "world_object_tally.h"

#include "io_x.h"

#include <algorithm>
#include <iterator>

namespace ombrel {

namespace {

// The records that make an object each.
constexpr std::string_view kMaking[] = {"p",      "polygon", "group", "bitmap",    "animation",
                                        "camera", "light",   "track", "background"};

bool makesObject(std::string_view kind) {
    return std::find(std::begin(kMaking), std::end(kMaking), kind) != std::end(kMaking);
}

}  // namespace

std::size_t objectsMade(TextCursor& in, BitmapRecords* bitmaps) {
    std::size_t count = 0;
    while (in.nextLine()) {
        const std::string_view kind = in.word();
        if (kind == "end") break;
        if (bitmaps && kind == "bitmap") count += bitmaps->makesBitmap(in) ? 1 : 0;
        else if (bitmaps && kind == "saved-in") bitmaps->savedIn(in);
        else count += makesObject(kind) ? 1 : 0;
    }
    return count;
}

std::size_t objectsIn(std::string_view text, BitmapRecords* bitmaps) {
    if (looksLikeX(text)) return 0;
    TextCursor in(text, "");
    return objectsMade(in, bitmaps);
}

}  // namespace ombrel
