// Triangles too small to cover a pixel centre. A world of a million polygons
// seen whole puts many triangles in each pixel; most of them cover no pixel
// centre and leave no trace in the image or its depth, yet the software
// rasteriser pays for every one. Those are left out here, on all cores, before
// the GPU sees them: what is left draws the same pixels.
#pragma once

#include "camera_frame.h"
#include "render_buffers.h"
#include "render_walk.h"
#include "vec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel {

// Meshes of fewer triangles are always drawn whole: sorting them costs more
// than it saves.
constexpr std::size_t kFewestCulledTriangles = 256;

// False when OMBREL_CULL_SMALL=0: every triangle is drawn (to compare the two).
// The variable is read by readCullSetting, on the thread drawing, at the start
// of each frame: the mesh workers that ask must not read the environment.
bool smallTrianglesCulled();
void readCullSetting();

// Keeps in the mesh what leaving out its small triangles needs, when it has
// enough of them; lets go of it otherwise.
void keepCullCopy(GroupMesh& mesh, const MeshData& data);

// Where a mesh is drawn in one view: its vertices (float, relative to the mesh
// origin) go through model, then offset (the mesh origin minus the eye), as the
// vertex stage takes them.
struct CullPlace {
    Mat3 model;
    Vec3 offset;
};

// Whether leaving out small triangles of the mesh, inside box (world) and
// turned by model, is worth its cost in this view: its triangles are smaller
// than a pixel on average, and all of it lies in front of the eye.
bool worthCulling(const View& view, const Box3& box, const GroupMesh& mesh, const Mat3& model);

// How far (pixels) the vertex stage's floats may put a vertex of a mesh inside
// box from where doubles put it, widened: a triangle is kept when a pixel centre
// lies this near its bounds.
double cullMargin(const View& view, const Box3& box);

// Appends to out, in order, base plus each index of the triangles of
// indices[0, count) (by threes) that may cover a pixel centre of the view or
// reach near the eye: the rest cover none. ahead is room for projecting the
// vertices, which the caller owns; reserved ahead, nothing is allocated in it.
void keepCoveringTriangles(const View& view, const CullPlace& at, double margin, const float* positions,
                           std::size_t vertexCount, const uint32_t* indices, std::size_t count, uint32_t base,
                           std::vector<Vec2>& ahead, std::vector<uint32_t>& out);

// Per batch of a mesh whose small triangles were left out: where what is kept
// of it lies in the frame's culled indices.
struct CulledBatch {
    uint32_t first = 0, count = 0;
};

struct CulledFrame {
    std::vector<uint32_t> indices;
    std::vector<CulledBatch> batches;  // a mesh's from its Visible::culled on
};

// Leaves out of the meshes seen small enough for it the triangles that cover no
// pixel centre of the view, on all cores; the kept ones go to out as one list
// of indices, in the order they had, and each such mesh's Visible::culled tells
// where its batches are told. False when no mesh was culled.
bool cullSmallTriangles(const View& view, std::vector<Visible>& visible, const std::vector<GatheredGroup>& groups,
                        CulledFrame& out);

// The triangles of the meshes the last frame sorted, and those it kept of them:
// what tests read to see that triangles were left out.
struct CullCounts {
    std::size_t sorted = 0, kept = 0;
};
CullCounts lastCullCounts();

}  // namespace ombrel
