// What a render call's walk over the groups keeps of each group and of each
// mesh a view shows: shared by the renderer, the meshes built ahead of its walk
// and the culling of small triangles.
#pragma once

#include "render_buffers.h"
#include "renderer.h"
#include "vec.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel {

struct World;

// Where the mesh is now: its motion since it was built.
struct Placement {
    Affine toWorld;  // built coordinates to world
    Mat3 normals;    // carries its normals
    Vec3 origin;     // the mesh origin, in the world
};

// What a mesh's check reads beyond its group: while it stays the same, a mesh
// checked for one view of a call holds for the next.
struct WalkKey {
    const World* world = nullptr;
    uint64_t serial = 0, pictures = 0, atlas = 0, erasures = 0;
    int32_t normalsMode = 0;
    bool atlasOn = false, pagesOn = false;
    bool operator==(const WalkKey&) const = default;
};

// A drawable group of the call, and its mesh once a view has seen it.
struct GatheredGroup {
    int32_t handle;
    const Group* group;
    Box3 box;  // its polygons with an area, in the world
    GroupMesh* mesh = nullptr;
    Placement at{};
    uint64_t checkedAt = ~uint64_t{0};  // Resources::evictedBuilds when checked; never yet
    // What drawing reads of the mesh, taken when it is checked: at ten thousand
    // groups, reaching each mesh again in every view is a cache miss each.
    uint32_t vao = 0;
    int32_t page = -1;
    uint32_t pageFirstIndex = 0, slot = 0;
    bool lit = false, lights = false;
    bool oneBatch = false;  // in a page, one batch and nothing drawn one by one: batch is it
    MeshBatch batch{};
};

struct SharedWalk::Kept {
    bool gathered = false;
    WalkKey key;
    std::vector<GatheredGroup> groups;  // in the world's order, which decides between equal depths
    Box3 worldBox;                      // of every drawable group, for the fog
};

// A mesh a view draws.
struct Visible {
    const GroupMesh* mesh;
    Placement at;       // where the mesh is
    Placement drawnAt;  // what the vertex stage is given: at, or the eye for a cut mesh
    uint32_t vao;
    const std::vector<MeshBatch>* batches;
    const std::vector<MeshPolygon>* dynamicPolygons;
    unsigned lit;  // kLit when its vertices carry lighting
    bool cut;      // drawn from its triangles cut for the view
    std::size_t gathered;  // its group's place in the call's gathered groups
    int32_t culled = -1;   // where its batches' kept triangles are told in the frame's CulledFrame
};

}  // namespace ombrel
