#include "thin_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace ombrel {
namespace {

// The 16.16 quotient a / b, truncated.
int fixedDiv(int a, int b) { return static_cast<int>(static_cast<int64_t>(a) * 65536 / b); }

class Writer {
public:
    Writer(const RgbaImage& image, const uint8_t rgba[4], int rowBegin, int rowEnd)
        : image_(image), rowBegin_(std::max(rowBegin, 0)), rowEnd_(std::min(rowEnd, image.height)) {
        std::memcpy(word_, rgba, 4);
    }
    bool empty() const { return rowBegin_ >= rowEnd_; }
    void put(int64_t x, int64_t y) const {
        if (x < 0 || x >= image_.width || y < rowBegin_ || y >= rowEnd_) return;
        std::memcpy(image_.px + y * image_.stride + x * 4, word_, 4);
    }
    // Steps from the 26.6 ends as the painter does: along the longer axis, one
    // pixel a step, half a pixel of cap beyond each end.
    void steps(int x1, int y1, int x2, int y2) const {
        const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        if (dx < dy) {
            if (y1 > y2) std::swap(y1, y2), std::swap(x1, x2);
            const int inc = fixedDiv(x2 - x1, y2 - y1);
            int64_t x = int64_t{x1} * 1024 - (inc >> 1);
            y1 -= 32, y2 += 32;
            int y = (y1 + 32) >> 6;
            const int ys = (y2 + 32) >> 6;
            if (y == ys) return;
            x += (int64_t{y * 64 + (inc > 0 ? 32 : 0) - y1} * inc) >> 6;
            // Rows before the band are stepped over at once: x after k steps is
            // exactly x + k * inc, as the painter's sums give it.
            if (y < rowBegin_) {
                x += int64_t{rowBegin_ - y} * inc;
                y = rowBegin_;
            }
            for (const int end = std::min(ys, rowEnd_); y < end; ++y, x += inc) put(x >> 16, y);
        } else {
            if (dx == 0) return;
            if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
            const int inc = fixedDiv(y2 - y1, x2 - x1);
            int64_t y = int64_t{y1} * 1024 - (inc >> 1);
            x1 -= 32, x2 += 32;
            int x = (x1 + 32) >> 6;
            const int xs = (x2 + 32) >> 6;
            if (x == xs) return;
            y += (int64_t{x * 64 + (inc > 0 ? 32 : 0) - x1} * inc) >> 6;
            for (; x < xs; ++x, y += inc) put(x, y >> 16);
        }
    }

private:
    const RgbaImage& image_;
    int rowBegin_, rowEnd_;
    uint8_t word_[4];
};

// Clips the line to lo..hi along u, moving v with it; false when it lies wholly
// beyond one side.
bool clipAlong(double& u1, double& v1, double& u2, double& v2, double lo, double hi) {
    if (u1 < lo) {
        if (u2 <= lo) return false;
        v1 += (v2 - v1) / (u2 - u1) * (lo - u1);
        u1 = lo;
    } else if (u1 > hi) {
        if (u2 >= hi) return false;
        v1 += (v2 - v1) / (u2 - u1) * (hi - u1);
        u1 = hi;
    }
    if (u2 < lo) {
        v2 += (v2 - v1) / (u2 - u1) * (lo - u2);
        u2 = lo;
    } else if (u2 > hi) {
        v2 += (v2 - v1) / (u2 - u1) * (hi - u2);
        u2 = hi;
    }
    return true;
}

}  // namespace

void drawThinLine(const RgbaImage& image, const uint8_t rgba[4], int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int rowBegin, int rowEnd) {
    const Writer out(image, rgba, rowBegin, rowEnd);
    if (out.empty()) return;
    // The pixels lie within a pixel of the ends' rows.
    if (std::max(y1, y2) < rowBegin - 1 || std::min(y1, y2) > rowEnd) return;
    if (x1 == x2 && y1 == y2) {
        out.put(x1, y1);
        return;
    }
    const bool inside = x1 >= -1 && x1 <= image.width + 1 && x2 >= -1 && x2 <= image.width + 1 && y1 >= -1 &&
                        y1 <= image.height + 1 && y2 >= -1 && y2 <= image.height + 1;
    if (inside) {
        out.steps(x1 * 64, y1 * 64, x2 * 64, y2 * 64);
        return;
    }
    // The painter's clip to a pixel beyond each side, in its order and arithmetic:
    // first along x, then along y.
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (!clipAlong(ax, ay, bx, by, -1, image.width + 1) || !clipAlong(ay, ax, by, bx, -1, image.height + 1)) return;
    out.steps(static_cast<int>(ax * 64.), static_cast<int>(ay * 64.), static_cast<int>(bx * 64.),
              static_cast<int>(by * 64.));
}

}  // namespace ombrel
