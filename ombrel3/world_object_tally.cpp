#include "world_object_tally.h"

#include "io_x.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace ombrel {

namespace {

// The records that make an object each.
constexpr std::string_view kMaking[] = {"p",      "polygon", "group", "bitmap",    "animation",
                                        "camera", "light",   "track", "background"};

bool makesObject(std::string_view kind) {
    return std::find(std::begin(kMaking), std::end(kMaking), kind) != std::end(kMaking);
}

// Walks the records up to "end", calling made(kind) for each record that makes
// an object; a bitmap record the reader shares makes none.
template <class Made>
void walkRecords(TextCursor& in, BitmapRecords* bitmaps, Made&& made) {
    while (in.nextLine()) {
        const std::string_view kind = in.word();
        if (kind == "end") break;
        if (bitmaps && kind == "bitmap") {
            if (bitmaps->makesBitmap(in)) made(kind);
        } else if (bitmaps && kind == "saved-in") {
            bitmaps->savedIn(in);
        } else if (makesObject(kind)) {
            made(kind);
        }
    }
}

}  // namespace

std::size_t objectsMade(TextCursor& in, BitmapRecords* bitmaps) {
    std::size_t count = 0;
    walkRecords(in, bitmaps, [&count](std::string_view) { ++count; });
    return count;
}

WorldTally tallyOf(TextCursor& in, std::string_view groupName, BitmapRecords* bitmaps) {
    WorldTally tally;
    walkRecords(in, bitmaps, [&](std::string_view kind) {
        ++tally.objects;
        if (kind == "camera") {
            ++tally.cameras;
        } else if (kind == "light") {
            // light <id> "<name>" save <f> pos <x y z> dir <x y z> rgb <r g b> <5 numbers> <type> ...
            in.word();
            in.quoted();
            for (int i = 0; i < 19; ++i) in.word();
            ++tally.lights[in.integer(INT32_MIN, INT32_MAX) & 1];
        } else if (kind == "group") {
            in.word();
            tally.groupsNamed += in.quoted() == groupName ? 1 : 0;
        }
    });
    return tally;
}

std::size_t objectsIn(std::string_view text, BitmapRecords* bitmaps) {
    if (looksLikeX(text)) return 0;
    TextCursor in(text, "");
    return objectsMade(in, bitmaps);
}

}  // namespace ombrel
