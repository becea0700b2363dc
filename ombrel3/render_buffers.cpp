/*
 * Turns a group's shown polygons into one indexed mesh. Each polygon's corners become vertices
 * placed relative to the mesh origin, carrying their colour and both picture coordinates; when any
 * polygon is lit, each vertex also gets a normal and the start of its polygon's light set.
 * triangulate supplies each polygon's triangles. buildMesh then orders the indices so that opaque
 * polygons with fixed pictures form one batch per picture pair, with animated or translucent
 * polygons following one by one. Finally it merges byte-equal vertices and passes the result to
 * keepCullCopy. The normals mode is read from state() at build time and recorded on the mesh.
 */
#include "render_buffers.h"

#include "api_support.h"
#include "group_geometry.h"
#include "lightmap_atlas.h"
#include "model.h"
#include "render_cull.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

namespace ombrel {
namespace {

// Folds v into h; used here only to key positions when smoothing normals.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// A handle counts only when it resolves to a bitmap whose image has positive width and height.
bool usableBitmap(int32_t h) {
    const Bitmap* b = lookup<Bitmap>(h);
    return b && b->image && b->image->width > 0 && b->image->height > 0;
}

// Whether the polygon draws a light map, as its second bitmap or baked into its fill.
bool bakedLight(const Polygon& p) {
    // The map must also be usable, so a light-map bitmap without an image does not stop the
    // polygon from being lit.
    auto isMap = [](int32_t h) {
        const Bitmap* b = lookup<Bitmap>(h);
        return b && b->isLightMap && usableBitmap(h);
    };
    return isMap(p.secondBitmap) || (p.fill == FillKind::Bitmap && isMap(p.bitmap));
}

// Usable when any frame of any direction is a usable bitmap; an animation with no frames gives
// false.
bool usableAnimation(int32_t h) {
    const Animation* a = lookup<Animation>(h);
    if (!a) return false;
    for (const auto& dir : a->frames)
        for (int32_t f : dir)
            if (usableBitmap(f)) return true;
    return false;
}

// Triangles of a simple polygon keeping its winding: a fan when convex, ear
// clipping otherwise. Indices are local to the polygon.
void triangulate(const Vec3* pts, uint32_t n, Vec3 normal, std::vector<uint32_t>& out) {
    // Projects onto the two axes the normal lies least along by dropping its largest component; a
    // normal (0,0,1) gives drop 2, so the polygon is handled in x and y.
    int drop = std::fabs(normal.x) > std::fabs(normal.y)
                   ? (std::fabs(normal.x) > std::fabs(normal.z) ? 0 : 2)
                   : (std::fabs(normal.y) > std::fabs(normal.z) ? 1 : 2);
    // drop 0 gives u 1 and v 2, drop 1 gives u 0 and v 2, and drop 2 gives u 0 and v 1.
    int u = drop == 0 ? 1 : 0, v = drop == 2 ? 1 : 2;
    auto crossAt = [&](uint32_t a, uint32_t b, uint32_t c) {
        return (pts[b][u] - pts[a][u]) * (pts[c][v] - pts[a][v]) - (pts[b][v] - pts[a][v]) * (pts[c][u] - pts[a][u]);
    };
    // Twice the signed area in the projected plane. Its sign fixes the winding, and every cross
    // product below is multiplied by it so that turns in the polygon's own direction are positive.
    double area = 0;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t j = (i + 1) % n;
        area += pts[i][u] * pts[j][v] - pts[j][u] * pts[i][v];
    }
    double sign = area >= 0 ? 1 : -1;
    if (n == 3) {
        out.insert(out.end(), {0, 1, 2});
        return;
    }
    bool convex = true;
    // Zero turns (collinear corners) still count as convex, so such a polygon is fanned from
    // vertex 0.
    for (uint32_t i = 0; i < n && convex; ++i)
        convex = crossAt(i, (i + 1) % n, (i + 2) % n) * sign >= 0;
    if (convex) {
        for (uint32_t i = 1; i + 1 < n; ++i) out.insert(out.end(), {0, i, i + 1});
        return;
    }
    std::vector<uint32_t> left(n);
    for (uint32_t i = 0; i < n; ++i) left[i] = i;
    auto inside = [&](uint32_t p, uint32_t a, uint32_t b, uint32_t c) {
        return crossAt(a, b, p) * sign >= 0 && crossAt(b, c, p) * sign >= 0 && crossAt(c, a, p) * sign >= 0;
    };
    // Each pass clips at most one ear, and the guard caps the number of passes at n squared.
    std::size_t guard = 0;
    while (left.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            uint32_t a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            // A corner turning against the winding, or not turning at all, cannot be an ear.
            if (crossAt(a, b, c) * sign <= 0) continue;
            bool ear = true;
            // inside accepts points on the edges, so a vertex touching the candidate triangle
            // blocks the clip.
            for (uint32_t p : left)
                if (p != a && p != b && p != c && inside(p, a, b, c)) {
                    ear = false;
                    break;
                }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting: fan what is left
    }
    // When clipping reached three vertices, this adds the last triangle; after a break, it fans
    // the rest from left[0].
    for (std::size_t i = 1; i + 1 < left.size(); ++i) out.insert(out.end(), {left[0], left[i], left[i + 1]});
}

// Clamps to 0..1 and scales to a byte, rounding: 0.5 gives 128.
uint8_t byte(double v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Vertex normals by the engine's normals mode; a given normal facing the back of
// its polygon is turned round. pos and normals run over every vertex; polygons
// gives each polygon's first vertex, count and normal.
struct NormalSource {
    uint32_t first, count;
    Vec3 normal;
};
void computeNormals(const std::vector<NormalSource>& polygons, const std::vector<const Point*>& points,
                    const std::vector<Vec3>& pos, std::vector<Vec3>& normals) {
    // Mode 1 always uses the polygon's plane normal; mode 2 averages plane normals at shared
    // positions; any other mode uses a point's own normal or else the plane normal.
    int mode = state().normalsMode;
    std::unordered_map<uint64_t, Vec3> smooth;
    // Rounds each coordinate to millionths before hashing, so corners of different polygons at the
    // same place add into one sum.
    auto key = [](Vec3 p) {
        uint64_t h = 0;
        for (int i = 0; i < 3; ++i) h = mix(h, static_cast<uint64_t>(std::llround(p[i] * 1e6)));
        return h;
    };
    // Every polygon adds its plane normal at each corner, unweighted by area.
    if (mode == 2)
        for (const NormalSource& mp : polygons)
            for (uint32_t i = 0; i < mp.count; ++i) smooth[key(pos[mp.first + i])] += mp.normal;
    normals.resize(pos.size());
    for (const NormalSource& mp : polygons)
        for (uint32_t i = 0; i < mp.count; ++i) {
            uint32_t k = mp.first + i;
            const Point* pt = points[k];
            Vec3 n = mp.normal;
            // A point's own nonzero normal wins in every mode but 1, turned round when it faces
            // away from the polygon's plane normal.
            if (mode != 1 && pt->hasNormal && length(pt->normal) > 0) {
                n = normalized(pt->normal);
                if (dot(n, mp.normal) < 0) n = -n;
            } else if (mode == 2) {
                Vec3 s = normalized(smooth[key(pos[k])]);
                // When the normalised sum has no length, the plane normal stays.
                if (length(s) > 0) n = s;
            }
            normals[k] = n;
        }
}

// Maps -1..1 onto a signed normalised short: 1 gives 32767 and -1 gives -32767.
int16_t unitShort(double v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)); }

// A light map whose polygon stays within it is held at its edges, as its cell in
// the atlas is, and drawn from there when it has a place: the polygon's coordinates
// become texels of the page. A map reaching beyond itself repeats, drawn alone.
void placeLightMap(MeshPicture& picture, MeshVertex* vertices, uint32_t count, float (MeshVertex::*coords)[2],
                   LightMapAtlas* atlas) {
    const Bitmap* b = lookup<Bitmap>(picture.bitmap);
    // Only light-map bitmaps without a transparent index are edge-held or moved to the atlas; any
    // other picture is left as it is.
    if (!b || !b->isLightMap || b->transparentIndex >= 0) return;
    constexpr float kSlack = 1e-3f;
    for (uint32_t i = 0; i < count; ++i)
        for (float c : vertices[i].*coords)
            if (!(c >= -kSlack && c <= 1 + kSlack)) return;
    // Set even when there is no atlas or no place, so the bitmap's own texture is then drawn
    // clamped.
    picture.edgeHeld = true;
    const auto place = atlas ? atlas->place(b->image) : std::nullopt;
    if (!place) return;
    picture = {0, place->page, true};
    // Turns 0..1 into page texels: with place x 128 and width 64, a coordinate of 0.5 becomes 160.
    const float w = static_cast<float>(b->image->width), h = static_cast<float>(b->image->height);
    for (uint32_t i = 0; i < count; ++i) {
        float* c = vertices[i].*coords;
        c[0] = static_cast<float>(place->x) + c[0] * w;
        c[1] = static_cast<float>(place->y) + c[1] * h;
    }
}

// Polygons that meet at a corner with the same colour and coordinates there
// make one vertex there, shaded once instead of once per polygon: a vertex is
// shared only when every byte it holds, its place in double and its lighting
// are equal, so the image cannot change.
void shareEqualVertices(MeshData& data) {
    const std::size_t n = data.vertices.size();
    // The upper bound keeps every vertex number below kFree.
    if (n < 2 || n > UINT32_MAX / 4) return;
    const bool lit = !data.lighting.empty();
    auto same = [&](std::size_t a, std::size_t b) {
        // The comparison is bytewise, so values that compare equal but differ in bits (0.0 and
        // -0.0) are kept apart.
        return std::memcmp(&data.vertices[a], &data.vertices[b], sizeof(MeshVertex)) == 0 &&
               std::memcmp(&data.positions[a], &data.positions[b], sizeof(Vec3)) == 0 &&
               (!lit || std::memcmp(&data.lighting[a], &data.lighting[b], sizeof(MeshLightVertex)) == 0);
    };
    auto hashOf = [&](std::size_t i) {
        auto bytes = [](const void* p, std::size_t size) {
            return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(p), size));
        };
        std::size_t h = bytes(&data.vertices[i], sizeof(MeshVertex));
        h = h * 31 + bytes(&data.positions[i], sizeof(Vec3));
        if (lit) h = h * 31 + bytes(&data.lighting[i], sizeof(MeshLightVertex));
        return h;
    };
    // Open addressing over the kept vertices' numbers: four bytes a slot.
    std::size_t slots = 1;
    while (slots < 2 * n) slots *= 2;
    constexpr uint32_t kFree = UINT32_MAX;
    std::vector<uint32_t> table(slots, kFree);
    std::vector<uint32_t> to(n);
    uint32_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t s = hashOf(i) & (slots - 1);
        while (table[s] != kFree && !same(table[s], i)) s = (s + 1) & (slots - 1);
        if (table[s] != kFree) {
            to[i] = table[s];
            continue;
        }
        // Kept vertices move down in place: kept <= i, so what is read later is untouched.
        data.vertices[kept] = data.vertices[i];
        data.positions[kept] = data.positions[i];
        if (lit) data.lighting[kept] = data.lighting[i];
        table[s] = kept;
        to[i] = kept++;
    }
    // Nothing merged: the indices already match.
    if (kept == n) return;
    data.vertices.resize(kept);
    data.positions.resize(kept);
    if (lit) data.lighting.resize(kept);
    // Indices are remapped last, once every vertex's new number is known.
    for (uint32_t& i : data.indices) i = to[i];
}

}  // namespace

bool isTranslucent(uint8_t blend) {
    switch (blend) {
        case 0x31: case 0x43: case 0x52: case 0x44: case 0x32: case 0x42: case 0x22: case 0x51: return true;
        default: return false;
    }
}

MeshData buildMesh(const Group& group, GroupMesh& mesh, LightMapAtlas* atlas) {
    const World* w = state().world.get();
    MeshData data;
    mesh.batches.clear();
    mesh.dynamicPolygons.clear();
    mesh.lights.clear();
    // The origin is the centre of the group's own area box; positions are stored relative to it.
    mesh.origin = ownTotals(group).areaBox.centre();
    mesh.version = group.version;
    mesh.lookVersion = group.lookVersion;
    mesh.picturesVersion = w ? w->picturesVersion : 0;
    mesh.normalsMode = state().normalsMode;
    mesh.motion = group.motion;
    mesh.atlasGeneration = atlas ? atlas->generation() : 0;
    // Bumped on every build so that a copy taken from an earlier build can be told apart.
    ++mesh.builds;

    // Each polygon's triangles lie in one list for all: a list each would cost an
    // allocation per polygon, and a mesh may have a million.
    struct Built {
        MeshPolygon mp;
        std::size_t firstTriangle, triangleCount;  // in triangles
    };
    std::vector<Built> built;
    std::vector<uint32_t> triangles;
    built.reserve(group.polygons.size());

    std::vector<const Point*> points;
    std::vector<Vec3> pos, worldPos;
    std::vector<NormalSource> sources;
    std::vector<uint32_t> vertexSets;  // per vertex, where its polygon's set starts
    // Maps a list of light places to its offset in lightSets, so that equal sets are stored once.
    std::map<std::vector<uint32_t>, uint32_t> setAt;
    std::unordered_map<int32_t, uint32_t> placeOf;  // light -> its place in mesh.lights
    std::vector<uint32_t> places;
    std::vector<int32_t> previousLights;  // neighbours mostly share their lights
    uint32_t previousSet = 0;
    // Entry 0 is reserved so that 0 can mean no set.
    data.lightSets.assign(1, 0);
    bool anyLit = false;
    data.vertices.reserve(4 * group.polygons.size());
    points.reserve(data.vertices.capacity());
    worldPos.reserve(data.vertices.capacity());
    vertexSets.reserve(data.vertices.capacity());
    sources.reserve(group.polygons.size());
    std::vector<const Point*> corners;  // the polygon's points, each looked up once
    group.polygons.forEach([&](int32_t h) {
        const Polygon* p = lookup<Polygon>(h);
        // Missing or hidden polygons add nothing.
        if (!p || !polygonShown(*p)) return;
        corners.clear();
        pos.clear();
        for (int32_t pt : p->points)
            if (const Point* q = lookup<Point>(pt)) {
                corners.push_back(q);
                pos.push_back(q->pos);
            }
        Vec3 normal;
        double d;
        // A polygon with a missing point, or with no plane from planeOf, is dropped whole.
        if (pos.size() != p->points.size() || !planeOf(pos.data(), pos.size(), normal, d)) return;
        Built b;
        MeshPolygon& mp = b.mp;
        mp.normal = normal;
        auto first = static_cast<uint32_t>(data.vertices.size());
        auto count = static_cast<uint32_t>(pos.size());
        bool textured = false;
        if (p->fill == FillKind::Bitmap && usableBitmap(p->bitmap)) {
            mp.texture.bitmap = p->bitmap;
            textured = true;
        } else if (p->fill == FillKind::Animation && usableAnimation(p->animation)) {
            mp.animation = p->animation;
            textured = true;
        }
        if (usableBitmap(p->secondBitmap)) mp.lightMap.bitmap = p->secondBitmap;
        mp.blend = isTranslucent(p->blend) ? p->blend : 0;
        uint32_t set = previousSet;
        // Neighbours with the same light list reuse the previous set without lookups. For example,
        // lights {7,9} first give places 0 and 1, lightSets [0,2,0,1] and set 1; a next polygon
        // with {9} gives [0,2,0,1,1,1] and set 4. Lights that fail to resolve are left out of the
        // set.
        if (!std::equal(p->lights.begin(), p->lights.end(), previousLights.begin(), previousLights.end())) {
            places.clear();
            for (int32_t l : p->lights) {
                if (!lookup<Light>(l)) continue;
                auto [at, fresh] = placeOf.emplace(l, static_cast<uint32_t>(mesh.lights.size()));
                if (fresh) mesh.lights.push_back(l);
                places.push_back(at->second);
            }
            set = 0;
            if (!places.empty()) {
                auto [it, fresh] = setAt.emplace(places, static_cast<uint32_t>(data.lightSets.size()));
                if (fresh) {
                    data.lightSets.push_back(static_cast<uint32_t>(places.size()));
                    data.lightSets.insert(data.lightSets.end(), places.begin(), places.end());
                }
                set = it->second;
            }
            previousLights.assign(p->lights.begin(), p->lights.end());
            previousSet = set;
        }
        // Light baked into a map is not lit again.
        const uint32_t litSet = bakedLight(*p) ? 0 : set;
        anyLit = anyLit || litSet != 0;
        // Plane mapping needs both axes nonzero; mapUv is then the corner projected onto them from
        // mapOrigin, and otherwise the point's own uv.
        bool planeMap = length(p->mapU) > 0 && length(p->mapV) > 0;
        double dim = (100 - std::clamp(p->diminution, 0.0, 100.0)) / 100;
        Vec3 fill = textured ? Vec3{1, 1, 1} : Vec3{p->colour.r / 255.0, p->colour.g / 255.0, p->colour.b / 255.0};
        for (const Point* q : corners) {
            points.push_back(q);
            Vec3 rel = q->pos - mesh.origin;
            // k combines brightness and diminution as fractions: brightness 80 with diminution 25
            // gives 0.8 × 0.75 = 0.6, so a white fill with a white point colours the vertex
            // byte(0.6) = 153.
            double k = std::clamp(q->brightness, 0.0, 100.0) / 100 * dim;
            Vec2 map = q->uv;
            if (planeMap) map = {dot(q->pos - p->mapOrigin, p->mapU), dot(q->pos - p->mapOrigin, p->mapV)};
            MeshVertex v{{static_cast<float>(rel.x), static_cast<float>(rel.y), static_cast<float>(rel.z)},
                         {static_cast<float>(q->uv.x), static_cast<float>(q->uv.y)},
                         {static_cast<float>(map.x), static_cast<float>(map.y)},
                         {byte(fill.x * q->rgb.r / 255.0 * k), byte(fill.y * q->rgb.g / 255.0 * k),
                          byte(fill.z * q->rgb.b / 255.0 * k), 255}};
            data.vertices.push_back(v);
            worldPos.push_back(q->pos);
            vertexSets.push_back(litSet);
            mp.centre += q->pos;
        }
        mp.centre = mp.centre / static_cast<double>(count);
        MeshVertex* vertices = data.vertices.data() + first;
        // Both the texture and the second bitmap can become atlas pictures, each rewriting its own
        // coordinates.
        placeLightMap(mp.texture, vertices, count, &MeshVertex::uv, atlas);
        placeLightMap(mp.lightMap, vertices, count, &MeshVertex::mapUv, atlas);
        sources.push_back({first, count, normal});
        b.firstTriangle = triangles.size();
        triangulate(pos.data(), count, normal, triangles);
        // triangulate returns indices local to the polygon; adding first makes them index the
        // mesh's vertices.
        for (std::size_t t = b.firstTriangle; t < triangles.size(); ++t) triangles[t] += first;
        b.triangleCount = triangles.size() - b.firstTriangle;
        built.push_back(b);
    });

    mesh.smoothNormals = anyLit && state().normalsMode == 2;
    // With nothing lit, the lighting buffer stays empty and the sets are dropped.
    if (!anyLit) data.lightSets.clear();
    if (anyLit) {
        std::vector<Vec3> normals;
        computeNormals(sources, points, worldPos, normals);
        data.lighting.resize(normals.size());
        for (std::size_t i = 0; i < normals.size(); ++i)
            data.lighting[i] = {{unitShort(normals[i].x), unitShort(normals[i].y), unitShort(normals[i].z), 0},
                                vertexSets[i]};
    }
    data.positions = std::move(worldPos);

    data.indices.reserve(triangles.size());
    auto appendTriangles = [&](const Built& b) {
        const auto from = triangles.begin() + static_cast<std::ptrdiff_t>(b.firstTriangle);
        data.indices.insert(data.indices.end(), from, from + static_cast<std::ptrdiff_t>(b.triangleCount));
    };
    // Opaque polygons with fixed pictures grouped by picture pair; the rest after.
    std::map<std::pair<MeshPicture, MeshPicture>, std::vector<uint32_t>> byPicture;
    std::vector<uint32_t> dynamic;
    for (uint32_t i = 0; i < built.size(); ++i) {
        const MeshPolygon& mp = built[i].mp;
        // Animated or translucent polygons keep their gathered order and get their own index
        // ranges.
        if (mp.animation || mp.blend)
            dynamic.push_back(i);
        else
            byPicture[{mp.texture, mp.lightMap}].push_back(i);
    }
    for (const auto& [key, list] : byPicture) {
        MeshBatch b{key.first, key.second, static_cast<uint32_t>(data.indices.size()), 0};
        for (uint32_t i : list) appendTriangles(built[i]);
        b.indexCount = static_cast<uint32_t>(data.indices.size()) - b.firstIndex;
        mesh.batches.push_back(b);
    }
    for (uint32_t i : dynamic) {
        MeshPolygon mp = built[i].mp;
        mp.firstIndex = static_cast<uint32_t>(data.indices.size());
        appendTriangles(built[i]);
        mp.indexCount = static_cast<uint32_t>(data.indices.size()) - mp.firstIndex;
        mesh.dynamicPolygons.push_back(mp);
    }
    // Vertex sharing runs after the indices are final, because it remaps them, and before
    // keepCullCopy, which then sees the shared vertices.
    shareEqualVertices(data);
    keepCullCopy(mesh, data);
    return data;
}

}  // namespace ombrel
