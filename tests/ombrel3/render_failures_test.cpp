// A render the GL cannot serve fails and says why, and shows no picture as if
// it were whole: a GL context that cannot be made, and every buffer store or
// picture the GL refuses, one at a time, through OMBREL_GL_FAILS. The next
// render, the GL willing again, draws the whole picture: nothing the GL refused
// passes for uploaded, and the context is tried again.
#include "render_fixture.h"

#include <string>
#include <vector>

namespace {

class RenderFailuresTest : public RenderTest {
protected:
    TempFolder dir;

    // Every kind of upload a frame makes: small groups sharing a page, a dense
    // one whose small triangles are left out, one with its own buffers, a
    // picture, a polygon drawn over the image behind it, a ground so wide it is
    // cut on the CPU. The groups of the first three kinds go to paged.
    void buildScene() {
        const int32_t root = OMBREL_group_create("root");
        OMBREL_group_set_father_group(group, root);
        auto child = [&] {
            const int32_t g = OMBREL_group_create("part");
            OMBREL_group_set_father_group(g, root);
            return g;
        };
        for (int i = 0; i < 3; ++i) {
            paged.push_back(child());
            OMBREL_polygon_set_color_fill(makeSquareFacingUp(paged.back(), -7 + 3 * i, 5, 0, 2), 200, 60 * i, 40);
        }
        const int32_t dense = paged.emplace_back(child());
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i)
                OMBREL_polygon_set_color_fill(makeSquareFacingUp(dense, 2 + i * 0.3, 2 + j * 0.3, 0, 0.05), 40, 220,
                                              10 * i);
        const int32_t checker = loadChecker(dir.path());
        ASSERT_NE(checker, 0) << OMBREL_ext_get_last_error();
        const int32_t pictured = makeSquareFacingUp(paged.emplace_back(child()), -5, -4, 0, 4);
        OMBREL_polygon_set_bitmap_fill(pictured, checker);
        const double uvs[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        int k = 0;
        for (int32_t pt = OMBREL_polygon_get_first_point(pictured); pt; pt = OMBREL_point_get_next_point(pt), ++k)
            OMBREL_point_set_bitmap_xy(pt, pictured, uvs[k]);
        const int32_t inverse = makeSquareFacingUp(child(), -5, -4, 1, 2);
        OMBREL_polygon_set_color_fill(inverse, 255, 255, 255);
        OMBREL_polygon_set_translucent(inverse, OMBREL_BLEND_INVERSE);
        // 200 million units wide, below the rest.
        const int32_t ground = makeSquareFacingUp(child(), 0, 0, -5, 2e8);
        OMBREL_polygon_set_color_fill(ground, 30, 30, 90);
    }

    std::vector<int32_t> paged;
};

TEST_F(RenderFailuresTest, AContextThatCouldNotBeMadeIsTriedAgainAtTheNextRender) {
    OMBREL_polygon_set_color_fill(makeSquareFacingUp(group, 0, 0, 0, 8), 0, 255, 0);
    render();
    ASSERT_TRUE(region(28, 20, 8, 8, {0, 255, 0}));
    OMBREL_ext_set_clear_color(10, 20, 30);
    {
        const EnvVariable refused("OMBREL_GL_FAILS", "context");
        for (int i = 0; i < 2; ++i) {
            const std::string reason = failedRender();
            EXPECT_NE(reason.find("no OpenGL context"), std::string::npos) << reason;
            EXPECT_TRUE(region(0, 0, kWidth, kHeight, {10, 20, 30}, 0)) << "a failed render shows the clear colour";
        }
    }
    render();
    EXPECT_TRUE(region(28, 20, 8, 8, {0, 255, 0}));
}

TEST_F(RenderFailuresTest, EachRefusedAllocationFailsTheRenderAndTheNextDrawsTheWholePicture) {
    buildScene();
    for (bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "lit" : "unlit");
        if (lit) {
            // A sun lights every mesh, which then has buffers of its own: those
            // of the two left show each kind.
            makeSun(0.3, 0.2, -1, 0.4, 0.6);
            for (int32_t g : paged) OMBREL_group_disable(g, 1);
        }
        render();
        const std::vector<Rgb> whole = image();
        ASSERT_FALSE(region(0, 0, kWidth, kHeight, {0, 0, 0}, 0)) << "the scene shows";
        int refused = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            // A context made afresh: the render uploads everything, in the same order each time.
            {
                const EnvVariable lost("OMBREL_GL_FAILS", "context");
                failedRender();
            }
            {
                const EnvVariable fails("OMBREL_GL_FAILS", std::to_string(n).c_str());
                OMBREL_ext_clear_last_error();
                if (OMBREL_engine_render_on_dc(surface, camera) == surface) break;  // fewer than n made
                const std::string reason = OMBREL_ext_get_last_error();
                EXPECT_NE(reason.find("out of GL memory while"), std::string::npos) << reason;
                EXPECT_TRUE(region(0, 0, kWidth, kHeight, {0, 0, 0}, 0)) << "a failed render shows nothing";
            }
            ++refused;
            render();
            const std::vector<Rgb> drawn = image();
            for (std::size_t i = 0; i < drawn.size(); ++i)
                ASSERT_TRUE(near(drawn[i], whole[i], 2))
                    << "pixel (" << i % kWidth << ", " << i / kWidth << ") is " << drawn[i] << ", not " << whole[i];
        }
        // A page's three, the picture, the placements, the kept triangles, the
        // image behind, the cut ground's and its indices, each mesh's own; lit,
        // its lights' too.
        EXPECT_GE(refused, lit ? 14 : 11);
    }
}

}  // namespace
