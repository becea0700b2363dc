// Leaving out the triangles that cover no pixel centre changes no pixel: dense
// groups of quads smaller than a pixel, in shared pages and in buffers of their
// own, textured and plain, turned and stretched, two of them on one plane (the
// first drawn shows), seen from above, from aside, from far away through a
// narrow lens, and from among them, give the image they give drawn whole, with
// most of their triangles left out, as the culling's own count shows.
#include "../ombrel3/render_fixture.h"

#include "render_cull.h"

#include <vector>

namespace {

class RenderSmallTrianglesTest : public RenderTest {
protected:
    TempFolder dir;

    // The image drawn with small triangles left out, or every one drawn ("0").
    std::vector<Rgb> renderedWith(const char* culled) { return RenderTest::renderedWith("OMBREL_CULL_SMALL", culled); }

    // side x side quads of `size`, `step` apart from (x, y) on the plane z, each
    // of its own colour, in a group of its own under root.
    int32_t grid(int32_t root, int side, double x, double y, double z, double size, double step, int shade) {
        const int32_t g = OMBREL_group_create("grid");
        OMBREL_group_set_father_group(g, root);
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                const int32_t p = makeSquareFacingUp(g, x + i * step, y + j * step, z, size);
                OMBREL_polygon_set_color_fill(p, (i * 37 + shade) % 256, (j * 53 + shade) % 256, (i * j + shade) % 256);
            }
        return g;
    }
};

TEST_F(RenderSmallTrianglesTest, DenseGroupsDrawTheSamePixelsWithoutTheirHiddenTriangles) {
    const int32_t bitmap = loadChecker(dir.path());
    ASSERT_NE(bitmap, 0) << OMBREL_ext_get_last_error();
    const int32_t root = OMBREL_group_create("root");
    OMBREL_group_set_father_group(group, root);
    // Paged groups of 900 quads a fifth of a pixel wide at depth 10.
    grid(root, 30, -9, -7, 0, 0.07, 0.1, 0);
    grid(root, 30, -5.95, -7, 0, 0.07, 0.1, 90);  // overlaps the next on one plane
    grid(root, 30, -5.9, -6.95, 0, 0.07, 0.1, 170);
    const int32_t turned = grid(root, 30, 0, -7, 1, 0.05, 0.1, 30);
    OMBREL_group_rotate(turned, 33, 0, 2);
    OMBREL_group_scale(turned, 0, 1.7, 0.6, 1);
    const int32_t textured = grid(root, 30, 3, 2, -2, 0.06, 0.08, 60);
    for (int32_t p = OMBREL_group_get_first_polygon(textured); p; p = OMBREL_polygon_get_next(p)) {
        OMBREL_polygon_set_bitmap_fill(p, bitmap);
        const double uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        int k = 0;
        for (int32_t pt = OMBREL_polygon_get_first_point(p); pt; pt = OMBREL_point_get_next_point(pt), ++k)
            OMBREL_point_set_bitmap_xy(pt, p, uvs[k]);
    }
    // Too many vertices for a page: buffers of its own.
    grid(root, 48, -9, 1, -1, 0.04, 0.12, 200);

    const struct {
        const char* view;
        double eye[3], direction[3], zoom;
    } cameras[] = {
        {"from above", {0, 0, 10}, {0, 0, -1}, 90},
        {"from aside", {-12, -14, 8}, {0.6, 0.7, -0.5}, 60},
        {"from far through a narrow lens", {300, -200, 900}, {-0.3, 0.2, -0.9}, 1.6},
        {"from among them", {-5, -5, 0.6}, {1, 0.8, -0.3}, 100},
    };
    for (const auto& c : cameras) {
        SCOPED_TRACE(c.view);
        OMBREL_camera_set_location(camera, c.eye[0], c.eye[1], c.eye[2]);
        OMBREL_camera_set_direction(camera, c.direction[0], c.direction[1], c.direction[2]);
        OMBREL_camera_set_zoom(camera, c.zoom);
        const std::vector<Rgb> culled = renderedWith(nullptr);
        const ombrel::CullCounts counts = ombrel::lastCullCounts();
        const std::vector<Rgb> whole = renderedWith("0");
        // Each view sorts the dense groups and leaves out most of their triangles.
        EXPECT_GT(counts.sorted, 3000u);
        EXPECT_LT(counts.kept * 4, counts.sorted) << counts.kept << " of " << counts.sorted << " kept";
        int shown = 0;
        for (std::size_t i = 0; i < culled.size(); ++i) {
            const Rgb a = culled[i], b = whole[i];
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b)
                << "pixel (" << i % kWidth << ", " << i / kWidth << ") is " << a << " culled and " << b << " whole";
            shown += a.r + a.g + a.b > 0;
        }
        EXPECT_GT(shown, 40) << "the groups show in the view";
    }
}

}  // namespace
