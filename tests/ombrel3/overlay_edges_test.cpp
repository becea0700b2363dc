// Edges drawn on several views in one call: each view gets what it gets drawn
// alone, however the work is spread, and a refused call draws nothing.
#include "engine_fixture.h"

#include "ombrel_edges.h"

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

// Owns a pixel buffer of 4 bytes per pixel and attaches it as a surface with a stride of w * 4
// bytes; the surface was given px.data(), so px must keep its size, which std::fill does.
struct Surface {
    std::vector<uint8_t> px;
    int32_t handle = 0;
    Surface(int w, int h) : px(static_cast<std::size_t>(w) * h * 4, 0) {
        handle = OMBREL_ext_surface_attach(px.data(), w, h, w * 4);
    }
    ~Surface() { OMBREL_ext_surface_destroy(handle); }
    // Copies are deleted so that only one object ever destroys a given surface handle.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

int32_t camera(const char* name, P3 at, P3 towards) {
    const int32_t c = OMBREL_camera_create(name);
    OMBREL_camera_set_location(c, at[0], at[1], at[2]);
    OMBREL_camera_set_direction(c, towards[0], towards[1], towards[2]);
    OMBREL_camera_set_zoom(c, 60);
    return c;
}

using OverlayEdges = EngineTest;

TEST_F(OverlayEdges, SeveralViewsAtOnceAreEachViewsOwn) {
    Surface wide(640, 480), small(320, 200);
    const int32_t front = camera("front", {-50, 0, 0}, {1, 0, 0});
    const int32_t side = camera("side", {0, -60, 5}, {0, 1, 0});
    const int32_t gone = camera("gone", {0, 0, 50}, {0, 0, -1});
    // Thousands of edges, so that the work is cut in many parts: boxes' rings
    // and uprights scattered before both cameras, some through the near plane.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(-40, 40), size(0.5, 6);
    std::vector<double> points;
    std::vector<int32_t> ends;
    for (int b = 0; b < 400; ++b) {
        const double x = at(random), y = at(random), z = at(random), s = size(random);
        const auto first = static_cast<int32_t>(points.size() / 3);
        // Bits of k pick the corner: bit 0 adds s to x, bit 1 to y and bit 2 to z, so k = 5
        // (binary 101) gives (x + s, y, z + s).
        for (int k = 0; k < 8; ++k) points.insert(points.end(), {x + s * (k & 1), y + s * (k >> 1 & 1), z + s * (k >> 2)});
        // An edge is added only from a corner whose bit is clear to the corner with that bit set,
        // so each box gives 8 * 3 / 2 = 12 edges, each once.
        for (int k = 0; k < 8; ++k)
            for (int bit : {1, 2, 4})
                if (!(k & bit)) ends.insert(ends.end(), {first + k, first + (k | bit)});
    }
    // 400 boxes of 8 corners and 12 edges give 3200 points and 4800 edges.
    const auto pointCount = static_cast<int32_t>(points.size() / 3), edgeCount = static_cast<int32_t>(ends.size() / 2);
    // Red sits in the low byte, green in bits 8 to 15 and blue in bits 16 to 23; the check below
    // finds the bytes 10, 200, 30, 255 in that order.
    const int32_t green = 10 | 200 << 8 | 30 << 16;
    // Clears both surfaces, pairs each window with the camera at the same index, and expects the
    // call to return the window count before copying out both buffers.
    auto draw = [&](std::vector<int32_t> windows, std::vector<int32_t> cameras) {
        std::fill(wide.px.begin(), wide.px.end(), 0);
        std::fill(small.px.begin(), small.px.end(), 0);
        EXPECT_EQ(OMBREL_ext_draw_edges_on_dcs(static_cast<int32_t>(windows.size()), windows.data(), cameras.data(),
                                               pointCount, points.data(), edgeCount, ends.data(), green),
                  static_cast<int32_t>(windows.size()));
        return std::make_pair(wide.px, small.px);
    };
    const std::vector<uint8_t> frontAlone = draw({wide.handle}, {front}).first;
    const std::vector<uint8_t> sideAlone = draw({small.handle}, {side}).second;
    // 200 appears in no other byte of the pen's colour, so this counts drawn pixels.
    EXPECT_GT(std::count(frontAlone.begin(), frontAlone.end(), 200), 2000);
    EXPECT_GT(std::count(sideAlone.begin(), sideAlone.end(), 200), 1000);
    // The pen's green, opaque.
    const auto lit = static_cast<std::size_t>(std::find(frontAlone.begin(), frontAlone.end(), 200) - frontAlone.begin());
    EXPECT_EQ(std::vector<uint8_t>(frontAlone.begin() + lit - 1, frontAlone.begin() + lit + 3),
              (std::vector<uint8_t>{10, 200, 30, 255}));

    // Together, the same surface twice (once through a camera that is gone),
    // and again: the same pixels every time.
    OMBREL_camera_delete(gone);
    for (int again = 0; again < 3; ++again) {
        // The deleted camera's pair still counts toward the returned 3, yet it adds nothing to
        // wide's pixels.
        const auto [first, second] = draw({wide.handle, small.handle, wide.handle}, {front, side, gone});
        EXPECT_EQ(first, frontAlone);
        EXPECT_EQ(second, sideAlone);
    }

    const std::vector<uint8_t> blank(wide.px.size(), 0);
    // The second end equals pointCount, one past the last point.
    const int32_t badEnds[] = {0, pointCount};
    // gone is a camera handle, not a surface, so only the two-window call reaches it; every other
    // call uses one window with front.
    const int32_t windows[] = {wide.handle, gone}, cameras[] = {front, front};
    struct Refusal {
        const char* what;
        std::function<int32_t()> call;
    };
    const Refusal refusals[] = {
        {"a count below 0",
         [&] { return OMBREL_ext_draw_edges_on_dcs(-1, windows, cameras, pointCount, points.data(), edgeCount, ends.data(), 0); }},
        {"no windows",
         [&] { return OMBREL_ext_draw_edges_on_dcs(1, nullptr, cameras, pointCount, points.data(), edgeCount, ends.data(), 0); }},
        {"no points", [&] { return OMBREL_ext_draw_edges_on_dcs(1, windows, cameras, pointCount, nullptr, edgeCount, ends.data(), 0); }},
        {"an end outside the points",
         [&] { return OMBREL_ext_draw_edges_on_dcs(1, windows, cameras, pointCount, points.data(), 1, badEnds, 0); }},
        {"a window that is no surface",
         [&] { return OMBREL_ext_draw_edges_on_dcs(2, windows, cameras, pointCount, points.data(), edgeCount, ends.data(), 0); }},
    };
    // wide is cleared before each call, so pixels drawn by an earlier call cannot hide a refused
    // call that drew.
    for (const Refusal& r : refusals) {
        std::fill(wide.px.begin(), wide.px.end(), 0);
        EXPECT_EQ(r.call(), -1) << r.what;
        EXPECT_EQ(wide.px, blank) << r.what;
    }
}

}  // namespace
