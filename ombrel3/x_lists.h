// The numbers of one .x data object read in order, and the lists among them
// judged by their counts.
#pragma once

#include "x_objects.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel::xfile {

// One part of an object's numbers: a single value, or a list (its count, then
// that many items). An item of a Counted list is itself a count, then that
// many numbers (a face).
struct Part {
    enum Kind { Value, Fixed, Counted };
    Kind kind;
    const char* name;      // "vertex list", "material count"
    std::size_t size = 0;  // Fixed: the numbers of each item
};
inline Part value(const char* name) { return {Part::Value, name}; }
inline Part fixedList(const char* name, std::size_t size) { return {Part::Fixed, name, size}; }
inline Part countedList(const char* name) { return {Part::Counted, name}; }

// The parts of the objects read by their counts ("Mesh", "MeshNormals",
// "MeshTextureCoords", "MeshMaterialList"); empty for any other type.
std::span<const Part> partsOf(std::string_view type);

// Follows an object's numbers as they are read, to tell which of them are
// counts and how many numbers each announces: a count the rest of the file
// cannot hold is refused before the numbers are read.
class CountWatch {
public:
    explicit CountWatch(std::span<const Part> parts) : parts_(parts), done_(parts.empty()) {}
    struct Announced {
        const Part* part;
        bool item;                // a Counted list's item announcing its numbers, not the list its items
        std::size_t count;        // the count as the file gives it
        std::size_t numbersLeft;  // the fewest numbers the object must still hold for it
    };
    // Takes the object's next number.
    std::optional<Announced> next(double v);

private:
    std::span<const Part> parts_;
    std::size_t part_ = 0, seen_ = 0, countAt_ = 0, itemsLeft_ = 0;
    bool done_;
};

// Where refusals of a mesh's lists point: the mesh by its label and offset.
struct MeshPlace {
    std::string label;  // "Mesh \"plate\""
    std::size_t offset;
};

// Throws unless the object's numbers are exactly the parts in order, each list
// read by its count whatever separators stand between its numbers, and no
// binary list token goes on past the count of a list another part follows.
// A refusal names the list at fault: one the file marks as ending before its
// count is met, or whose items go on past it, where the rest then reads by its
// counts; otherwise the list where reading by the counts breaks down.
void checkParts(const XObject& o, std::span<const Part> parts, const MeshPlace& at, const std::string& source);

// Reads numbers of one object in order, refusing to run past its end.
class Numbers {
public:
    Numbers(const XObject& o, const std::string& source) : o_(o), source_(source) {}
    // A number the engine uses: refused when no float holds it, as by every
    // engine setter.
    double take();
    // A number the engine does not use.
    void skip();
    // A count or index: a whole number in 0..limit.
    std::size_t index(std::size_t limit);
    std::size_t left() const { return o_.nums.size() - i_; }

private:
    [[noreturn]] void refuseUnfit(std::size_t i) const;

    const XObject& o_;
    const std::string& source_;
    std::size_t i_ = 0;
};

}  // namespace ombrel::xfile
