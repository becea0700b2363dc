// Renders short of memory, each in a child process whose address space is
// capped at a few to a few hundred megabytes above what it holds before its
// first render: the render fails with its reason or draws, the process never
// ends on a signal, and once the cap is lifted the next render draws the
// picture, its context made then if it could not be before. And a driver that
// refuses the OpenGL asked for is not asked again at every render.
#include "../ombrel3/render_fixture.h"

#include "gl_context.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

long addressSpace() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    return pages * ::sysconf(_SC_PAGESIZE);
}

class RenderMemoryTest : public RenderTest {
protected:
    // A green square, and a dense group whose small triangles the workers sort,
    // among a dozen groups the workers build ahead.
    void buildScene() {
        OMBREL_polygon_set_color_fill(makeSquareFacingUp(group, -6, 0, -1, 8), 0, 255, 0);
        const int32_t dense = OMBREL_group_create("dense");
        for (int j = 0; j < 30; ++j)
            for (int i = 0; i < 30; ++i)
                OMBREL_polygon_set_color_fill(makeSquareFacingUp(dense, 2 + i * 0.2, -3 + j * 0.2, 0, 0.1), 255, 0,
                                              0);
        for (int k = 0; k < 12; ++k)
            OMBREL_polygon_set_color_fill(makeSquareFacingUp(OMBREL_group_create("small"), -9 + 1.5 * k, 6, 0, 1), 0,
                                          0, 255);
    }

    // What the child ended with: "exit 0" when it drew the picture after the cap.
    static std::string inChild(long spareBytes) {
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(120);  // a hang shows as a signal
            rlimit cap{static_cast<rlim_t>(addressSpace() + spareBytes), RLIM_INFINITY};
            ::setrlimit(RLIMIT_AS, &cap);
            for (int i = 0; i < 2; ++i) OMBREL_engine_render_on_dc(surfaceOf(), cameraOf());
            cap.rlim_cur = RLIM_INFINITY;
            ::setrlimit(RLIMIT_AS, &cap);
            if (OMBREL_engine_render_on_dc(surfaceOf(), cameraOf()) != surfaceOf()) {
                std::fprintf(stderr, "after the cap: %s\n", OMBREL_ext_get_last_error());
                ::_exit(2);
            }
            ::_exit(current->pictureShown() ? 0 : 3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
        return "exit " + std::to_string(WEXITSTATUS(status));
    }

    bool pictureShown() const {
        return region(4, 20, 8, 8, {0, 255, 0}) && region(0, 40, 8, 8, {0, 0, 0}, 0) &&
               !region(42, 20, 6, 6, {0, 0, 0}, 0);
    }

    static int32_t surfaceOf() { return current->surface; }
    static int32_t cameraOf() { return current->camera; }
    static RenderMemoryTest* current;
};

RenderMemoryTest* RenderMemoryTest::current = nullptr;

// The parent never renders: each child makes its first context under the cap.
TEST_F(RenderMemoryTest, ACappedRenderFailsOrDrawsAndTheNextAfterTheCapDrawsThePicture) {
    if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than any cap";
    buildScene();
    current = this;
    for (long megabytes : {1, 2, 5, 10, 20, 40, 80, 160, 320, 640}) {
        SCOPED_TRACE(std::to_string(megabytes) + " MB to spare");
        EXPECT_EQ(inChild(megabytes << 20), "exit 0");
    }
}

TEST_F(RenderMemoryTest, ADriverThatRefusesOpenGl33IsAskedAgainRarely) {
    OMBREL_polygon_set_color_fill(makeSquareFacingUp(group, 0, 0, 0, 8), 0, 255, 0);
    const uint64_t before = ombrel::glContextAttempts();
    {
        const EnvVariable refused("OMBREL_GL_FAILS", "version");
        for (int i = 0; i < 40; ++i) {
            const std::string reason = failedRender();
            ASSERT_NE(reason.find("no OpenGL 3.3 core context"), std::string::npos) << reason;
        }
    }
    const uint64_t tried = ombrel::glContextAttempts() - before;
    EXPECT_GE(tried, 2u) << "still tried now and then";
    EXPECT_LE(tried, 6u) << "not at each of 40 renders";
    // A driver that gives it again is used by a later render, a few at most.
    int renders = 1;
    while (OMBREL_engine_render_on_dc(surface, camera) != surface && renders < 64) ++renders;
    EXPECT_TRUE(region(28, 20, 8, 8, {0, 255, 0}));
    // A failure of another kind, which may pass, is tried at every render.
    const uint64_t made = ombrel::glContextAttempts();
    {
        const EnvVariable lost("OMBREL_GL_FAILS", "context");
        failedRender();
    }
    render();
    EXPECT_EQ(ombrel::glContextAttempts(), made + 1) << "made again at the first render it could be";
}

}  // namespace
