#include "render_cull.h"

#include "gl_errors.h"
#include "task_pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace ombrel {
namespace {

// As in render_clip.cpp: one rounding to float, and the roundings a vertex goes
// through on its way to the screen; counted twice over here, since a triangle
// wrongly left out would leave a hole.
constexpr double kFloatStep = 1.0 / (1 << 24);
constexpr double kRoundings = 8;
// Beyond the floats: the rasteriser snaps vertices to a fraction of a pixel.
constexpr double kSnap = 1.0 / 32;

CullCounts g_counts;  // the last frame's; only the thread drawing writes it
// Read on the thread drawing at the start of a frame: mesh workers read it too.
std::atomic<bool> g_cullSmall{true};

struct Corners {
    Vec3 at[8];
    explicit Corners(const Box3& b) {
        for (int i = 0; i < 8; ++i)
            at[i] = {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    }
};

// Whether some pixel index in [0, size) has its centre within [from, to]:
// some whole k in [from - 0.5, to - 0.5] within [0, size - 1]. Without a call
// to floor or ceil: this runs for every triangle of every view.
inline bool anyCentre(double from, double to, int size) {
    const double first = std::max(0.0, from - 0.5), last = std::min(size - 1.0, to - 0.5);
    return first <= last && static_cast<double>(static_cast<int64_t>(last)) >= first;
}

// At most how much model can grow an area: the square of its largest stretch,
// bounded by its greatest column sum times its greatest row sum.
double areaGrowth(const Mat3& m) {
    double columns = 0, rows = 0;
    for (int c = 0; c < 3; ++c)
        columns = std::max(columns, std::fabs(m.c[c].x) + std::fabs(m.c[c].y) + std::fabs(m.c[c].z));
    const double r[3] = {std::fabs(m.c[0].x) + std::fabs(m.c[1].x) + std::fabs(m.c[2].x),
                         std::fabs(m.c[0].y) + std::fabs(m.c[1].y) + std::fabs(m.c[2].y),
                         std::fabs(m.c[0].z) + std::fabs(m.c[1].z) + std::fabs(m.c[2].z)};
    rows = std::max({r[0], r[1], r[2]});
    return columns * rows;
}

}  // namespace

void readCullSetting() {
    const char* v = std::getenv("OMBREL_CULL_SMALL");
    g_cullSmall.store(!(v && std::strcmp(v, "0") == 0), std::memory_order_relaxed);
}

bool smallTrianglesCulled() { return g_cullSmall.load(std::memory_order_relaxed); }

void keepCullCopy(GroupMesh& mesh, const MeshData& data) {
    uint32_t end = 0;
    for (const MeshBatch& b : mesh.batches) end = std::max(end, b.firstIndex + b.indexCount);
    if (end / 3 < kFewestCulledTriangles || end > data.indices.size() || !smallTrianglesCulled()) {
        std::vector<float>().swap(mesh.cullPositions);
        std::vector<uint32_t>().swap(mesh.cullIndices);
        mesh.cullArea = 0;
        return;
    }
    mesh.cullPositions.resize(data.vertices.size() * 3);
    float* to = mesh.cullPositions.data();
    for (const MeshVertex& v : data.vertices) to = std::copy(v.pos, v.pos + 3, to);
    mesh.cullIndices.assign(data.indices.begin(), data.indices.begin() + end);
    double area = 0;
    auto at = [&](uint32_t i) {
        const float* p = mesh.cullPositions.data() + 3 * std::size_t{i};
        return Vec3{p[0], p[1], p[2]};
    };
    for (uint32_t t = 0; t + 2 < end; t += 3) {
        const uint32_t a = mesh.cullIndices[t], b = mesh.cullIndices[t + 1], c = mesh.cullIndices[t + 2];
        if (std::max({a, b, c}) >= data.vertices.size()) continue;
        area += 0.5 * length(cross(at(b) - at(a), at(c) - at(a)));
    }
    mesh.cullArea = area;
}

bool worthCulling(const View& view, const Box3& box, const GroupMesh& mesh, const Mat3& model) {
    const std::size_t triangles = mesh.cullIndices.size() / 3;
    if (box.empty() || triangles < kFewestCulledTriangles || view.width <= 0 || view.height <= 0) return false;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, nearest = 1e300;
    for (const Vec3& corner : Corners(box).at) {
        const Vec3 c = view.toCamera(corner);
        if (!(c.z > view.nearDist * 2)) return false;  // near the eye: triangles may be large
        const Vec2 s = view.toScreen(c);
        x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
        y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        nearest = std::min(nearest, c.z);
    }
    // Two bounds of the pixels the triangles cover together: the part of the
    // screen their box covers, and their area seen face on at its nearest.
    const double w = std::clamp(x1, 0.0, double(view.width)) - std::clamp(x0, 0.0, double(view.width));
    const double h = std::clamp(y1, 0.0, double(view.height)) - std::clamp(y0, 0.0, double(view.height));
    const double perUnit = view.focal / nearest;
    const double faceOn = mesh.cullArea * areaGrowth(model) * perUnit * perUnit;
    return std::min(w * h, faceOn) < static_cast<double>(triangles);
}

double cullMargin(const View& view, const Box3& box) {
    double reach = 0, nearest = 1e300;
    for (const Vec3& corner : Corners(box).at) {
        reach = std::max(reach, length(corner - view.eye));
        nearest = std::min(nearest, view.toCamera(corner).z);
    }
    nearest = std::max(nearest, view.nearDist);
    // An error in depth moves a point by its slope from the centre of the view.
    const double slope = (view.width + view.height) * 0.5 / view.focal;
    return kSnap + kRoundings * kFloatStep * reach * view.focal / nearest * (1 + slope);
}

void keepCoveringTriangles(const View& view, const CullPlace& at, double margin, const float* positions,
                           std::size_t vertexCount, const uint32_t* indices, std::size_t count, uint32_t base,
                           std::vector<Vec2>& ahead, std::vector<uint32_t>& out) {
    // Camera coordinates straight from the mesh's: the turn into the camera
    // frame taken into the model and the offset once for the whole mesh.
    const Vec3 rows[3] = {view.axes.a2, view.axes.a3, Vec3{} - view.axes.a1};
    Vec3 toCamera[3], offset;
    for (int r = 0; r < 3; ++r) {
        toCamera[r] = {dot(rows[r], at.model.c[0]), dot(rows[r], at.model.c[1]), dot(rows[r], at.model.c[2])};
        (&offset.x)[r] = dot(rows[r], at.offset);
    }
    const double nearest = view.nearDist * (1 + 1e-6), cx = view.width * 0.5, cy = view.height * 0.5;
    // Where vertex v falls on the screen; NaN where it lies near or behind the
    // eye, where the GPU clips.
    auto project = [&](uint32_t v) -> Vec2 {
        const float* p = positions + 3 * std::size_t{v};
        const Vec3 q{p[0], p[1], p[2]};
        const double z = dot(toCamera[2], q) + offset.z;
        if (!(z > nearest)) return {std::numeric_limits<double>::quiet_NaN(), 0};
        const double k = view.focal / z;
        return {cx + k * (dot(toCamera[0], q) + offset.x), cy - k * (dot(toCamera[1], q) + offset.y)};
    };
    // A piece that holds most of its mesh's triangles projects every vertex of
    // the mesh once, ahead; the piece of a larger mesh projects each corner as it
    // meets it.
    const bool projectedAhead = vertexCount <= 2 * count;
    if (projectedAhead) {
        ahead.resize(vertexCount);
        for (std::size_t v = 0; v < vertexCount; ++v) ahead[v] = project(static_cast<uint32_t>(v));
    }
    // False for no vertex of the mesh, or one the GPU clips: its triangle is kept.
    auto onScreen = [&](uint32_t v, Vec2& s) {
        if (v >= vertexCount) return false;
        s = projectedAhead ? ahead[v] : project(v);
        return !std::isnan(s.x);
    };
    for (std::size_t t = 0; t + 2 < count; t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        Vec2 p, q, r;
        if (onScreen(a, p) && onScreen(b, q) && onScreen(c, r)) {
            const double x0 = std::min({p.x, q.x, r.x}), x1 = std::max({p.x, q.x, r.x});
            const double y0 = std::min({p.y, q.y, r.y}), y1 = std::max({p.y, q.y, r.y});
            if (!(anyCentre(x0 - margin, x1 + margin, view.width) && anyCentre(y0 - margin, y1 + margin, view.height)))
                continue;
        }
        out.push_back(base + a);
        out.push_back(base + b);
        out.push_back(base + c);
    }
}

CullCounts lastCullCounts() { return g_counts; }

bool cullSmallTriangles(const View& view, std::vector<Visible>& visible, const std::vector<GatheredGroup>& groups,
                        CulledFrame& out) {
    out.indices.clear();
    out.batches.clear();
    g_counts = {};
    if (!smallTrianglesCulled()) return false;
    // Pieces of a batch small enough that one big mesh is shared by the cores too.
    constexpr uint32_t kPieceIndices = 3u << 15;
    struct Piece {
        const Visible* visible;
        std::size_t batch;  // in out.batches
        uint32_t from, count;
        CullPlace at;
        double margin;
        std::vector<uint32_t> kept;
    };
    std::vector<Piece> pieces;
    for (Visible& v : visible) {
        const GroupMesh& m = *v.mesh;
        if (v.cut || m.cullIndices.empty()) continue;
        const GatheredGroup& s = groups[v.gathered];
        if (!worthCulling(view, s.box, m, v.drawnAt.toWorld.m)) continue;
        const CullPlace at{v.drawnAt.toWorld.m, v.drawnAt.origin - view.eye};
        const double margin = cullMargin(view, s.box);
        v.culled = static_cast<int32_t>(out.batches.size());
        for (const MeshBatch& b : m.batches) {
            out.batches.emplace_back();
            for (uint32_t from = 0; from < b.indexCount; from += kPieceIndices)
                pieces.push_back({&v, out.batches.size() - 1, b.firstIndex + from,
                                  std::min(kPieceIndices, b.indexCount - from), at, margin, {}});
        }
    }
    if (pieces.empty()) return false;
    // The room each thread projects vertices into, one a thread, made here before
    // the pieces go out: a worker's own thread_local would have the C library
    // register its destructor at first use, and that ends the process when
    // memory is short. Kept from frame to frame: at most a few megabytes.
    static std::vector<std::vector<Vec2>> scratch;
    std::size_t room = 0;
    for (const Piece& p : pieces) {
        const std::size_t vertices = p.visible->mesh->cullPositions.size() / 3;
        if (vertices <= 2 * std::size_t{p.count}) room = std::max(room, vertices);
    }
    const std::size_t slots = std::min(pieces.size(), taskThreads());
    if (scratch.size() < slots) scratch.resize(slots);
    for (std::size_t s = 0; s < slots; ++s) reserveOrFail(scratch[s], room, "sorting the view's triangles");
    const std::unique_ptr<std::atomic<bool>[]> taken(new std::atomic<bool>[slots]{});
    runTasks(pieces.size(), [&](std::size_t k) {
        // No more tasks run at once than there are threads: one slot is free.
        std::size_t s = 0;
        for (bool no = false;; s = (s + 1) % slots, no = false)
            if (taken[s].compare_exchange_strong(no, true, std::memory_order_acquire)) break;
        Piece& p = pieces[k];
        const GroupMesh& m = *p.visible->mesh;
        const uint32_t base = groups[p.visible->gathered].page >= 0 ? m.pageFirstVertex : 0;
        try {
            keepCoveringTriangles(view, p.at, p.margin, m.cullPositions.data(), m.cullPositions.size() / 3,
                                  m.cullIndices.data() + p.from, p.count, base, scratch[s], p.kept);
        } catch (...) {
            taken[s].store(false, std::memory_order_release);
            throw;
        }
        taken[s].store(false, std::memory_order_release);
    });
    std::size_t opened = ~std::size_t{0};
    for (const Piece& p : pieces) {
        g_counts.sorted += p.count / 3;
        CulledBatch& b = out.batches[p.batch];
        if (p.batch != opened) b.first = static_cast<uint32_t>(out.indices.size()), opened = p.batch;
        out.indices.insert(out.indices.end(), p.kept.begin(), p.kept.end());
        b.count += static_cast<uint32_t>(p.kept.size());
    }
    g_counts.kept = out.indices.size() / 3;
    return true;
}

}  // namespace ombrel
