// How many objects a world file in our text format makes, counted from the
// first words of its lines, without building any: a load that the world cannot
// hold is refused before it makes anything.
#ifndef OMBREL3_WORLD_OBJECT_TALLY_H
#define OMBREL3_WORLD_OBJECT_TALLY_H

#include <cstddef>
#include <string>
#include <string_view>

namespace ombrel {

// A record takes at least a line this long ("p 0 0 0 0 0 0" and its end), so a
// file holds at most its size over this many objects, give or take its last line.
constexpr std::size_t kFewestRecordBytes = 14;

class WorldObjectTally {
public:
    // The text in order, in pieces cut anywhere (a line may span pieces).
    void feed(std::string_view text);
    // Objects of the text fed so far, its last line included.
    std::size_t count() const;

private:
    // The first bytes of the line being read: enough to tell its kind.
    std::string head_;
    std::size_t count_ = 0;
};

// The objects a whole world text makes; 0 for an .x file, whose count is not
// known without building it.
std::size_t objectsIn(std::string_view text);

}  // namespace ombrel

#endif
