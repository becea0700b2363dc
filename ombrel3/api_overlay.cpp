// Edges drawn on several views at once, for overlays of many thousand edges.
#include "api_support.h"
#include "pick.h"
#include "thin_lines.h"
#include "task_pool.h"

#include "ombrel_edges.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace ombrel;

namespace {

constexpr int32_t kPointsPerTask = 4096, kEdgesPerTask = 8192;

// What one view needs between the steps. Kept from call to call: a redraw of a
// large selection asks for the same room each time.
struct ViewWork {
    View view;
    RgbaImage image;
    std::vector<ProjectedPoint> projected;
    std::vector<int32_t> pixels;  // 4 per edge
    std::vector<uint8_t> shown;   // 1 per edge
};

std::vector<ViewWork>& scratch() {
    static std::vector<ViewWork> views;
    return views;
}

int32_t tasksFor(int32_t n, int32_t perTask) { return (n + perTask - 1) / perTask; }

// Every step's tasks over all views at once: task t is view t / perView's part
// t % perView.
void forEachPart(std::size_t views, int32_t perView, const std::function<void(ViewWork&, int32_t)>& part) {
    std::vector<ViewWork>& work = scratch();
    const auto parts = static_cast<std::size_t>(perView);
    runTasks(views * parts, [&](std::size_t t) { part(work[t / parts], static_cast<int32_t>(t % parts)); });
}

}  // namespace

OMBREL_API int32_t OMBREL_ext_draw_edges_on_dcs(int32_t count, const int32_t* windows, const int32_t* cameras,
                                               int32_t pointCount, const double* points, int32_t edgeCount,
                                               const int32_t* ends, int32_t colour) {
    return guarded(__func__, -1, [&] {
        if (count < 0 || pointCount < 0 || edgeCount < 0) throw ApiError("a count below 0");
        if ((count > 0 && (!windows || !cameras)) || (pointCount > 0 && !points) || (edgeCount > 0 && !ends))
            throw ApiError("no list given");
        for (std::ptrdiff_t i = 0; i < 2 * std::ptrdiff_t{edgeCount}; ++i)
            if (ends[i] < 0 || ends[i] >= pointCount) throw ApiError("an edge ends at a point not in the list");
        std::vector<Surface*> surfaces;
        for (int32_t i = 0; i < count; ++i) surfaces.push_back(&need<Surface>(windows[i]));

        std::vector<ViewWork>& work = scratch();
        std::size_t views = 0;
        for (int32_t i = 0; i < count; ++i) {
            const Camera* camera = lookup<Camera>(cameras[i]);
            if (!camera || !state().world || edgeCount == 0) continue;
            if (work.size() <= views) work.emplace_back();
            ViewWork& w = work[views++];
            const Surface& s = *surfaces[static_cast<std::size_t>(i)];
            w.view = makeView(*camera, s.width, s.height);
            w.image = RgbaImage{s.px, s.width, s.height, s.stride};
            w.projected.resize(static_cast<std::size_t>(pointCount));
            w.pixels.resize(4 * static_cast<std::size_t>(edgeCount));
            w.shown.resize(static_cast<std::size_t>(edgeCount));
        }
        if (views == 0) return count;

        forEachPart(views, tasksFor(pointCount, kPointsPerTask), [&](ViewWork& w, int32_t part) {
            const int32_t begin = part * kPointsPerTask;
            projectPointsInto(w.view, points, begin, std::min(pointCount, begin + kPointsPerTask), w.projected.data());
        });
        forEachPart(views, tasksFor(edgeCount, kEdgesPerTask), [&](ViewWork& w, int32_t part) {
            const int32_t begin = part * kEdgesPerTask, end = std::min(edgeCount, begin + kEdgesPerTask);
            for (int32_t e = begin; e < end; ++e) {
                const int32_t r = edgeFromProjected(w.view, points, w.projected.data(), ends[2 * e], ends[2 * e + 1],
                                                    &w.pixels[4 * static_cast<std::size_t>(e)]);
                w.shown[static_cast<std::size_t>(e)] = r == 0 || r == 2;
            }
        });
        // Each surface in bands of rows, so that a view alone keeps every thread
        // busy too: a band draws its rows' pixels of every line of every view on
        // its surface, and no band writes another's.
        const uint8_t rgba[4] = {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                                 static_cast<uint8_t>((colour >> 16) & 0xFF), 0xFF};
        std::vector<std::vector<const ViewWork*>> onSurface;
        for (std::size_t v = 0; v < views; ++v) {
            auto same = std::find_if(onSurface.begin(), onSurface.end(),
                                     [&](const auto& list) { return list.front()->image.px == work[v].image.px; });
            if (same == onSurface.end()) onSurface.emplace_back(1, &work[v]);
            else same->push_back(&work[v]);
        }
        const std::size_t bands = std::max<std::size_t>(1, (2 * taskThreads() + onSurface.size() - 1) / onSurface.size());
        runTasks(onSurface.size() * bands, [&](std::size_t t) {
            const std::vector<const ViewWork*>& list = onSurface[t / bands];
            const std::size_t band = t % bands;
            const auto h = static_cast<std::size_t>(list.front()->image.height);
            const auto rowBegin = static_cast<int>(h * band / bands), rowEnd = static_cast<int>(h * (band + 1) / bands);
            if (rowBegin >= rowEnd) return;
            for (const ViewWork* w : list)
                for (std::size_t e = 0; e < w->shown.size(); ++e) {
                    if (!w->shown[e]) continue;
                    const int32_t* px = &w->pixels[4 * e];
                    // A line's pixels lie within a row of its ends' rows.
                    if (std::max(px[1], px[3]) < rowBegin - 1 || std::min(px[1], px[3]) > rowEnd) continue;
                    drawThinLine(w->image, rgba, px[0], px[1], px[2], px[3], rowBegin, rowEnd);
                }
        });
        // The room of a large selection is kept, not that of a larger one.
        constexpr std::size_t kKept = std::size_t{1} << 18;
        for (ViewWork& w : work)
            if (w.pixels.capacity() > 4 * kKept || w.projected.capacity() > kKept) w = ViewWork{};
        return count;
    });
}
