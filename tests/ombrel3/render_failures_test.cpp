// A render the GL cannot serve fails and says why, and shows no picture as if
// it were whole: a GL context that cannot be made, every buffer store or
// picture the GL refuses, and every check of the memory a render makes sure of
// first, one at a time, through OMBREL_GL_FAILS. The next render, the GL
// willing again, draws the whole picture: nothing the GL refused passes for
// uploaded (meshes built ahead of a refused upload, light-map pages), and the
// context is tried again.
#include "lightmap_helpers.h"
#include "render_fixture.h"

#include <algorithm>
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

    // The image after a render on a context made afresh, which uploads everything.
    std::vector<Rgb> drawnAfresh() {
        {
            const EnvVariable lost("OMBREL_GL_FAILS", "context");
            failedRender();
        }
        render();
        return image();
    }

    static ::testing::AssertionResult same(const std::vector<Rgb>& drawn, const std::vector<Rgb>& want) {
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (!near(drawn[i], want[i], 2))
                return ::testing::AssertionFailure() << "pixel (" << i % kWidth << ", " << i / kWidth << ") is "
                                                     << drawn[i] << ", not " << want[i];
        return ::testing::AssertionSuccess();
    }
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

TEST_F(RenderFailuresTest, EachMemoryCheckThatFailsFailsTheRenderInPlainWordsAndTheNextDrawsTheWholePicture) {
    buildScene();
    render();
    const std::vector<Rgb> whole = image();
    std::vector<std::string> steps;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("check " + std::to_string(n));
        ASSERT_LT(n, 100) << "the checks never end";
        {
            const EnvVariable fails("OMBREL_GL_FAILS", ("memory " + std::to_string(n)).c_str());
            OMBREL_ext_clear_last_error();
            if (OMBREL_engine_render_on_dc(surface, camera) == surface) break;  // fewer than n made
            const std::string reason = OMBREL_ext_get_last_error();
            const std::size_t at = reason.find("not enough memory while ");
            ASSERT_NE(at, std::string::npos) << reason;
            steps.push_back(reason.substr(at));
            EXPECT_TRUE(region(0, 0, kWidth, kHeight, {0, 0, 0}, 0)) << "a failed render shows nothing";
        }
        render();
        ASSERT_TRUE(same(image(), whole));
    }
    // The room the workers sort the dense group's triangles in, and the draws.
    EXPECT_NE(std::find(steps.begin(), steps.end(), "not enough memory while sorting the view's triangles"),
              steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), "not enough memory while drawing the view"), steps.end());

    // A view of another size wants new off-screen images first: without the
    // memory for them it fails in the same words and draws once memory is back.
    const int32_t wider = OMBREL_ext_surface_create(kWidth + 16, kHeight);
    ASSERT_NE(wider, 0);
    {
        const EnvVariable fails("OMBREL_GL_FAILS", "memory 1");
        ASSERT_NE(OMBREL_engine_render_on_dc(wider, camera), wider);
        const std::string reason = OMBREL_ext_get_last_error();
        EXPECT_NE(reason.find("not enough memory while making the off-screen image"), std::string::npos) << reason;
    }
    EXPECT_EQ(OMBREL_engine_render_on_dc(wider, camera), wider) << OMBREL_ext_get_last_error();
    OMBREL_ext_surface_destroy(wider);
}

// Groups lit by a sun have buffers of their own, each store made through the
// seam; their meshes are built ahead by workers while the walk uploads. A store
// refused at the n-th upload ends the walk with meshes built for the new
// colours but never given to the GL: the next render must not take the old
// buffers for them.
TEST_F(RenderFailuresTest, MeshesBuiltAheadOfARefusedUploadAreUploadedAtTheNextRender) {
    makeSun(0.3, 0.2, -1, 0.4, 0.6);
    std::vector<int32_t> squares;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const int32_t g = OMBREL_group_create("square");
            squares.push_back(makeSquareFacingUp(g, -7.5 + 5 * i, -5 + 5 * j, 0, 4));
        }
    int shade = 0;
    auto paint = [&] {
        shade = (shade + 70) % 256;
        for (std::size_t k = 0; k < squares.size(); ++k)
            OMBREL_polygon_set_color_fill(squares[k], shade, static_cast<int>(k * 20), 255 - shade);
    };
    paint();
    render();
    for (int n : {1, 2, 4, 7}) {
        SCOPED_TRACE("upload " + std::to_string(n));
        paint();
        {
            const EnvVariable fails("OMBREL_GL_FAILS", std::to_string(n).c_str());
            const std::string reason = failedRender();
            ASSERT_NE(reason.find("out of GL memory while uploading a mesh"), std::string::npos) << reason;
        }
        render();
        const std::vector<Rgb> drawn = image();
        EXPECT_TRUE(same(drawn, drawnAfresh())) << "every square in its new colour";
    }
}

// The light maps' pages are made and filled after the meshes; a page whose
// texture the GL refused is not taken for uploaded.
TEST_F(RenderFailuresTest, ALightMapPageTheGlRefusedIsUploadedAtTheNextRender) {
    const int32_t floor = makeSquareFacingUp(group, 0, 0, 0, 16);
    OMBREL_polygon_set_color_fill(floor, 255, 255, 255);
    const int32_t box = OMBREL_group_create("box");
    makePolygon(box, {{-1, -1, 3}, {-1, 1, 3}, {1, 1, 3}, {1, -1, 3}});
    OMBREL_polygon_set_color_fill(OMBREL_group_get_first_polygon(box), 0, 0, 255);
    const int32_t lamp = plainLight("lamp", {3, 0, 8}, 0.2, 0.8);
    OMBREL_light_set_ray_tracing(lamp, 1);
    ASSERT_NE(OMBREL_polygon_create_lightmap(floor, 256, 1, 0.25, 1, 2), 0) << OMBREL_ext_get_last_error();
    const std::vector<Rgb> whole = drawnAfresh();
    int refused = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        ASSERT_LT(n, 100);
        {
            const EnvVariable lost("OMBREL_GL_FAILS", "context");
            failedRender();
        }
        std::string reason;
        {
            const EnvVariable fails("OMBREL_GL_FAILS", std::to_string(n).c_str());
            OMBREL_ext_clear_last_error();
            if (OMBREL_engine_render_on_dc(surface, camera) == surface) break;
            reason = OMBREL_ext_get_last_error();
        }
        render();
        if (reason.find("while uploading light maps") == std::string::npos) continue;
        ++refused;
        EXPECT_TRUE(same(image(), whole)) << "the shadow and the lit floor from the map";
    }
    EXPECT_GE(refused, 1) << "the page's texture is one of the stores";
}

}  // namespace
