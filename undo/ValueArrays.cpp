#include "ValueArrays.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace undo {
namespace {

// Smaller arrays come from the C library's heap, which reuses them anyway.
constexpr std::size_t kKeptFrom = (std::size_t{4} << 20) / sizeof(double);
// A turn reads twice (at the first motion and at the release) and the record it
// pushes out of the history frees two: two spares serve the next turn.
constexpr std::size_t kSpares = 2;

// A new large array is touched first by the engine's reading of a large group:
// in pages of 4 KiB that is a fault (a zeroed page, a charge) per 512 numbers,
// which cost more than the reading itself. Whole huge pages fault 512 times
// less often.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

double* allocate(std::size_t n) {
    if (n < kKeptFrom) return new double[n];
    const std::size_t bytes = (n * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, bytes);
    if (!p) throw std::bad_alloc();
    // Only a hint: the kernel may give small pages still.
    madvise(p, bytes, MADV_HUGEPAGE);
    return static_cast<double*>(p);
}

void release(double* values, std::size_t capacity) {
    if (capacity < kKeptFrom) delete[] values;
    else std::free(values);
}

struct Spare {
    double* values;
    std::size_t capacity;
};

// Only the interface thread reads and writes the history. Never destroyed: a
// record that outlives it at exit still hands its array back here.
std::vector<Spare>& spares() {
    static auto* s = new std::vector<Spare>;
    return *s;
}

}  // namespace

void ReturnValues::operator()(double* values) const {
    if (!values) return;
    if (capacity < kKeptFrom) {
        release(values, capacity);
        return;
    }
    std::vector<Spare>& s = spares();
    if (s.size() == kSpares) {
        release(s.front().values, s.front().capacity);
        s.erase(s.begin());
    }
    s.push_back({values, capacity});
}

ValueArray TakeValues(std::size_t n) {
    std::vector<Spare>& s = spares();
    // A spare much larger than asked would hold its surplus as long as the record.
    const auto fits = std::find_if(s.rbegin(), s.rend(), [&](const Spare& sp) {
        return sp.capacity >= n && sp.capacity - n <= n / 8;
    });
    if (n >= kKeptFrom && fits != s.rend()) {
        const Spare sp = *fits;
        s.erase(std::next(fits).base());
        return ValueArray(sp.values, ReturnValues{sp.capacity});
    }
    return ValueArray(allocate(n), ReturnValues{n});
}

void FreeSpareValues() {
    for (const Spare& sp : spares()) release(sp.values, sp.capacity);
    spares().clear();
}

std::size_t SpareValueArrays() { return spares().size(); }

}  // namespace undo
