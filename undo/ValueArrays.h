// Arrays of many doubles (the placement of a large group) handed back to be used
// again instead of freed. The C library maps each array above 32 MiB afresh and
// unmaps it when freed, so every new one would pay a page fault per 4 KiB again:
// more than the reading of a large group itself.
#pragma once

#include <cstddef>
#include <memory>

namespace undo {

struct ReturnValues {
    std::size_t capacity = 0;
    void operator()(double* values) const;
};
using ValueArray = std::unique_ptr<double[], ReturnValues>;

// Room for n doubles, left unset: a spare that fits, or a new array.
ValueArray TakeValues(std::size_t n);
// Frees the spares (a world closed: its records are gone).
void FreeSpareValues();
// How many arrays wait to be used again.
std::size_t SpareValueArrays();

}  // namespace undo
