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

// The kinds a tally counts beside the objects, from the record after its word.
void countKind(TextCursor& in, std::string_view kind, std::string_view groupName, WorldTally& tally) {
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
        countKind(in, kind, groupName, tally);
    });
    return tally;
}

TallyPiece tallyPiece(TextCursor& in, std::string_view groupName, bool kinds, bool keepBitmaps) {
    TallyPiece piece;
    while (in.nextLine()) {
        const std::string_view kind = in.word();
        if (kind == "end") {
            piece.ended = true;
            break;
        }
        if (keepBitmaps && (kind == "bitmap" || kind == "saved-in")) {
            std::string record(kind);
            record += ' ';
            record += in.restOfLine();
            piece.keptRecords.push_back(std::move(record));
        } else if (makesObject(kind)) {
            ++piece.tally.objects;
            if (kinds) countKind(in, kind, groupName, piece.tally);
        }
    }
    return piece;
}

bool joinPiece(WorldTally& total, const TallyPiece& piece, BitmapRecords& bitmaps) {
    total.objects += piece.tally.objects;
    total.cameras += piece.tally.cameras;
    total.lights[0] += piece.tally.lights[0];
    total.lights[1] += piece.tally.lights[1];
    total.groupsNamed += piece.tally.groupsNamed;
    for (const std::string& record : piece.keptRecords) {
        TextCursor in(record, "");
        in.nextLine();
        if (in.word() == "bitmap") total.objects += bitmaps.makesBitmap(in) ? 1 : 0;
        else bitmaps.savedIn(in);
    }
    return !piece.ended;
}

std::size_t objectsIn(std::string_view text, BitmapRecords* bitmaps) {
    if (looksLikeX(text)) return 0;
    TextCursor in(text, "");
    return objectsMade(in, bitmaps);
}

}  // namespace ombrel
