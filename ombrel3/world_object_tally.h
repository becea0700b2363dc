// How many objects a world file in our text format makes, counted from the
// first words of its records without building any: a load that the world cannot
// hold is refused before it makes anything. The records are read by the
// reader's own cursor, so blanks, tabs and line ends count as they do for it.
#ifndef OMBREL3_WORLD_OBJECT_TALLY_H
#define OMBREL3_WORLD_OBJECT_TALLY_H

#include "io_text.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

// A record takes at least a line this long ("p 0 0 0 0 0 0" and its end), so a
// file holds at most its size over this many objects, give or take its last line.
constexpr std::size_t kFewestRecordBytes = 14;

// Tells which bitmap records make a bitmap of their own: the reader shares one
// among the records that name the same file with the same transparent index,
// and with a bitmap the world holds already.
class BitmapRecords {
public:
    virtual ~BitmapRecords() = default;
    // The fields of a "bitmap" record, after its word.
    virtual bool makesBitmap(TextCursor& in) = 0;
    // The fields of a "saved-in" record, which decides where later records' files are.
    virtual void savedIn(TextCursor& in) = 0;
};

// The objects of the records from the cursor's next line up to the "end"
// record, where the reader stops; without bitmaps, each bitmap record counts.
std::size_t objectsMade(TextCursor& in, BitmapRecords* bitmaps = nullptr);

// The objects a whole world text makes; 0 for an .x file, whose count is not
// known without building it.
std::size_t objectsIn(std::string_view text, BitmapRecords* bitmaps = nullptr);

// What a world text makes, with the kinds its host adds objects of its own for.
struct WorldTally {
    std::size_t objects = 0;
    std::size_t cameras = 0;
    std::size_t lights[2] = {0, 0};  // by the parity of their type
    std::size_t groupsNamed = 0;     // groups of the name asked for
};

// The tally of the records from the cursor's next line up to the "end" record;
// a record it cannot read raises the reader's error. Bitmaps as for objectsMade.
WorldTally tallyOf(TextCursor& in, std::string_view groupName, BitmapRecords* bitmaps = nullptr);

// A piece of a world text, from a line's start to another's, counted alone, as
// the pieces of a large file are on several threads. The bitmap and saved-in
// records, which depend on those before them, are kept to be told apart in
// order once the pieces are joined.
struct TallyPiece {
    WorldTally tally;
    bool ended = false;                   // an "end" record, where the reader stops, is in it
    std::vector<std::string> keptRecords;  // "bitmap" and "saved-in" records, each "kind fields"
};
// kinds: the cameras, lights and named groups too, whose records it reads
// further (and raises the reader's error for); keepBitmaps: bitmap records kept
// instead of counted.
TallyPiece tallyPiece(TextCursor& in, std::string_view groupName, bool kinds, bool keepBitmaps);
// Adds piece to total, its kept records told apart by bitmaps; false once the
// piece holds the "end" record, where pieces after it count no more.
bool joinPiece(WorldTally& total, const TallyPiece& piece, BitmapRecords& bitmaps);

}  // namespace ombrel

#endif
