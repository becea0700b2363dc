// Lines one pixel wide written straight into an RGBA image, pixel for pixel as
// the host's painter draws a line of integer ends with a solid, opaque pen of
// width 0 (square caps, no antialiasing): the same rough clip in floating point
// to a pixel beyond each side, the same 26.6 ends and 16.16 steps. An overlay of
// many thousand short lines then costs what its pixels cost.
#pragma once

#include <cstdint>

namespace ombrel {

struct RgbaImage {
    uint8_t* px = nullptr;  // rows stride bytes apart, 4 bytes a pixel
    int width = 0, height = 0, stride = 0;
};

// Draws the line from (x1, y1) to (x2, y2) in the 4 bytes rgba, but only its
// pixels on rows rowBegin to rowEnd - 1: lines split into bands of rows are
// drawn apart, each pixel by one band.
void drawThinLine(const RgbaImage& image, const uint8_t rgba[4], int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int rowBegin, int rowEnd);

}  // namespace ombrel
