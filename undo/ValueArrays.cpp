#include "ValueArrays.h"

#include <algorithm>
#include <vector>

namespace undo {
namespace {

// Smaller arrays come from the C library's heap, which reuses them anyway.
constexpr std::size_t kKeptFrom = (std::size_t{4} << 20) / sizeof(double);
// A turn reads twice (at the first motion and at the release) and the record it
// pushes out of the history frees two: two spares serve the next turn.
constexpr std::size_t kSpares = 2;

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
        delete[] values;
        return;
    }
    std::vector<Spare>& s = spares();
    if (s.size() == kSpares) {
        delete[] s.front().values;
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
    return ValueArray(new double[n], ReturnValues{n});
}

void FreeSpareValues() {
    for (const Spare& sp : spares()) delete[] sp.values;
    spares().clear();
}

std::size_t SpareValueArrays() { return spares().size(); }

}  // namespace undo
