// Triangles left out for being too small: none that covers a pixel centre of
// the view (its edges included) is ever left out, whatever its size, place or
// depth; one reaching near the eye is always kept; what is kept keeps its order
// and its offset; and a mesh of many triangles smaller than a pixel mostly goes.
#include "render_cull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using ombrel::CullPlace;
using ombrel::Vec2;
using ombrel::Vec3;
using ombrel::View;

// A 64 x 48 view from (0, 0, 10) looking down -z, right +x, up +y, at 90 degrees.
View downView() {
    View v;
    v.eye = {0, 0, 10};
    v.axes.a1 = {0, 0, 1};
    v.axes.a2 = {1, 0, 0};
    v.axes.a3 = {0, 1, 0};
    v.width = 64;
    v.height = 48;
    v.focal = 32;
    v.nearDist = 0.5;
    return v;
}

// Whether the triangle, seen in the view, covers some pixel centre: edges count.
bool coversACentre(const View& view, const Vec3 (&t)[3]) {
    Vec2 s[3];
    for (int i = 0; i < 3; ++i) s[i] = view.toScreen(view.toCamera(t[i]));
    auto side = [](Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const Vec2 p{x + 0.5, y + 0.5};
            const double d0 = side(s[0], s[1], p), d1 = side(s[1], s[2], p), d2 = side(s[2], s[0], p);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
        }
    return false;
}

struct Mesh {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    void add(const Vec3 (&t)[3]) {
        for (const Vec3& p : t) {
            indices.push_back(static_cast<uint32_t>(positions.size() / 3));
            positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
        }
    }
    Vec3 at(uint32_t i) const { return {positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]}; }
};

std::vector<uint32_t> kept(const View& view, const Mesh& m, uint32_t base = 0) {
    std::vector<uint32_t> out;
    std::vector<Vec2> ahead;
    const CullPlace at{{}, Vec3{} - view.eye};
    ombrel::keepCoveringTriangles(view, at, 1.0 / 32, m.positions.data(), m.positions.size() / 3, m.indices.data(),
                                  m.indices.size(), base, ahead, out);
    return out;
}

TEST(RenderCull, NoTriangleCoveringAPixelCentreIsLeftOut) {
    const View view = downView();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> across(-14, 14), depth(-30, 9), size(-0.4, 0.4);
    Mesh m;
    for (int i = 0; i < 4000; ++i) {
        // Mostly tiny triangles, some a few pixels wide, scattered in and around the view.
        const double k = i % 10 == 0 ? 8 : 1;
        const Vec3 c{across(random), across(random), depth(random)};
        m.add({c, c + Vec3{size(random), size(random), 0} * k, c + Vec3{size(random), size(random), 0} * k});
    }
    // Thin slivers along pixel-centre lines, and corners on a centre.
    for (int i = 0; i < 40; ++i) {
        const double x = (i - 20 + 0.5) * 10.0 / 32;
        m.add({Vec3{x, -3, 0}, Vec3{x, 3, 0}, Vec3{x + 1e-4, 0, 0}});
        m.add({Vec3{x, 0.5 * 10 / 32, 0}, Vec3{x + 0.01, 0.52 * 10 / 32, 0}, Vec3{x + 0.02, 0.5 * 10 / 32, 0}});
    }
    const std::vector<uint32_t> out = kept(view, m);
    std::vector<bool> isKept(m.indices.size() / 3, false);
    for (std::size_t i = 0; i < out.size(); i += 3) isKept[out[i] / 3] = true;
    int leftOut = 0;
    for (std::size_t t = 0; t < isKept.size(); ++t) {
        if (isKept[t]) continue;
        ++leftOut;
        const Vec3 tri[3] = {m.at(m.indices[3 * t]), m.at(m.indices[3 * t + 1]), m.at(m.indices[3 * t + 2])};
        ASSERT_FALSE(coversACentre(view, tri)) << "triangle " << t << " covers a pixel centre";
    }
    EXPECT_GT(leftOut, 1000) << "most tiny triangles cover no centre";

    // Taken a quarter at a time, as the pieces of a large mesh are, the same are kept.
    std::vector<uint32_t> byPieces;
    std::vector<Vec2> ahead;
    const std::size_t quarter = m.indices.size() / 12 * 3;
    for (std::size_t from = 0; from < m.indices.size(); from += quarter)
        ombrel::keepCoveringTriangles(view, {{}, Vec3{} - view.eye}, 1.0 / 32, m.positions.data(),
                                      m.positions.size() / 3, m.indices.data() + from,
                                      std::min(quarter, m.indices.size() - from), 0, ahead, byPieces);
    EXPECT_EQ(byPieces, out);
}

TEST(RenderCull, KeepsOrderOffsetAndWhatReachesNearTheEye) {
    const View view = downView();
    Mesh m;
    const double px = 10.0 / 32;  // a pixel at depth 10
    m.add({Vec3{0.1 * px, 0.1 * px, 0}, Vec3{0.3 * px, 0.1 * px, 0}, Vec3{0.1 * px, 0.3 * px, 0}});  // between centres
    m.add({Vec3{-3, -3, 0}, Vec3{3, -3, 0}, Vec3{0, 3, 0}});                                          // large
    m.add({Vec3{0.1 * px, 0.1 * px, 9.9}, Vec3{0.2 * px, 0.1 * px, 0}, Vec3{0.1 * px, 0.2 * px, 0}});  // near the eye
    m.add({Vec3{0.1 * px, 0.1 * px, 20}, Vec3{0.2 * px, 0.1 * px, 0}, Vec3{0.1 * px, 0.2 * px, 0}});   // behind it
    m.add({Vec3{0.4 * px, 0.4 * px, 0}, Vec3{0.6 * px, 0.4 * px, 0}, Vec3{0.4 * px, 0.6 * px, 0}});    // on a centre
    // The margin keeps one that misses a centre by less than float error could move it.
    m.add({Vec3{0.1 * px, 0.1 * px, 0}, Vec3{(0.5 - 0.01) * px, 0.1 * px, 0}, Vec3{0.1 * px, 0.49 * px, 0}});
    const std::vector<uint32_t> out = kept(view, m, 1000);
    const std::vector<uint32_t> want = {1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011,
                                        1012, 1013, 1014, 1015, 1016, 1017};
    EXPECT_EQ(out, want);
}

TEST(RenderCull, AMeshOfSubPixelQuadsMostlyGoes) {
    const View view = downView();
    Mesh m;
    // 200 x 200 quads of a tenth of a pixel, two triangles each, filling the view.
    const double px = 10.0 / 32, side = 0.1 * px;
    for (int j = 0; j < 200; ++j)
        for (int i = 0; i < 200; ++i) {
            const Vec3 o{-10 + i * 0.5 * px, -7.5 + j * 0.37 * px, 0};
            m.add({o, o + Vec3{side, 0, 0}, o + Vec3{side, side, 0}});
            m.add({o, o + Vec3{side, side, 0}, o + Vec3{0, side, 0}});
        }
    const std::size_t keptTriangles = kept(view, m).size() / 3;
    EXPECT_LT(keptTriangles, m.indices.size() / 3 / 10);
    EXPECT_GT(keptTriangles, 0u) << "some quads lie on a pixel centre";
}

}  // namespace
