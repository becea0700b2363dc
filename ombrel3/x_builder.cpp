/*
 * Turns a parsed .x object tree into the engine's groups, polygons, points and bitmaps through an
 * ImportBuilder. Importer::run first indexes the named materials of the whole tree, then walks the
 * top-level Frames and Meshes. Each frame becomes a group and composes its FrameTransformMatrix
 * with its parent's. Each mesh reads its vertex and face lists plus optional normals, texture
 * coordinates, vertex colours and material list, placing points by the accumulated matrix in z-up
 * axes. A bad index, or a point outside the float range, raises failAt with an offset in the file;
 * once all meshes are built, every created group's pivot is set to the centre of its subtree's
 * points.
 */
#include "x_builder.h"

#include "bitmap_lookup.h"
#include "engine_state.h"
#include "image_io.h"
#include "x_lists.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unordered_map>

namespace ombrel::xfile {
namespace {

struct Matrix {
    // Row-major 4x4, identity by default; because points are row vectors, the translation sits in
    // m[12], m[13] and m[14].
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Row vectors: p * this.
    Vec3 point(Vec3 p) const {
        return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
    }
    Vec3 direction(Vec3 p) const {
        return {p.x * m[0] + p.y * m[4] + p.z * m[8], p.x * m[1] + p.y * m[5] + p.z * m[9],
                p.x * m[2] + p.y * m[6] + p.z * m[10]};
    }
    // r = this * b for row vectors, so applying r does this first and b after; frame builds
    // local.then(parent), so a child's own transform acts before its ancestors'.
    Matrix then(const Matrix& b) const {
        Matrix r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double s = 0;
                for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * b.m[k * 4 + j];
                r.m[i * 4 + j] = s;
            }
        return r;
    }
};

// Left-handed y-up to our right-handed z-up: the same shape, y and z swapped.
Vec3 toOurs(Vec3 v) { return {v.x, v.z, v.y}; }

uint8_t colourByte(double v) {
    // The negated test sends NaN as well as negatives to 0; for example 0.5 gives lround(127.5) =
    // 128.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255));
}

struct MaterialFill {
    Rgb8 colour{192, 192, 192};
    // 0 means no bitmap, which mesh tests before setting a bitmap fill.
    int32_t bitmap = 0;
};

class Importer {
public:
    Importer(ImportBuilder& b, const FilePlaces& places) : b_(b), places_(places), source_(places.worldFile) {}

    void run(const std::vector<std::unique_ptr<XObject>>& top) {
        // Indexing every material first lets a mesh's list refer to a named material declared
        // later in the file.
        for (const auto& o : top) nameMaterials(*o, 0);
        for (const auto& o : top) {
            if (o->type == "Frame") frame(*o, 0, Matrix{});
            else if (o->type == "Mesh") {
                // A nameless top-level mesh becomes a group named Mesh01, Mesh02 and so on; with
                // no frame around it, its own offset is used for transform errors.
                Group& g = b_.group(o->name.empty() ? numbered("Mesh", meshCount_) : o->name, 0);
                mesh(*o, g.handle, Matrix{}, o->offset);
            }
        }
        // Runs after every mesh is built, so each box covers all the points added.
        for (int32_t h : b_.createdGroups())
            if (Group* g = lookup<Group>(h)) {
                Box3 box = subtreeBox(*g, 0);
                g->pivot = box.centre();
            }
    }

private:
    std::string numbered(const char* stem, int& counter) {
        ++counter;
        // The counter grows before use, so the first name is stem plus "01"; a counter of 12 gives
        // "Mesh12", with no padding from 10 on.
        return std::string(stem) + (counter < 10 ? "0" : "") + std::to_string(counter);
    }

    // Named materials wherever the file declares them (top level, in a frame, in
    // another mesh's material list), the first of a name in file order.
    void nameMaterials(const XObject& o, int depth) {
        if (o.type == "Material" && !o.name.empty()) namedMaterials_.emplace(o.name, &o);
        // Children of an object deeper than kMaxDepth are not visited, so materials nested below
        // that are never indexed.
        if (depth <= kMaxDepth)
            for (const auto& k : o.kids) nameMaterials(*k, depth + 1);
    }

    Box3 subtreeBox(const Group& g, int depth) {
        Box3 box;
        // Bounds the recursion; groups deeper than this add nothing to the box.
        if (depth > kMaxDepth + 2) return box;
        g.polygons.forEach([&](int32_t ph) {
            // Handles that lookup cannot resolve are skipped rather than failing.
            if (const Polygon* p = lookup<Polygon>(ph))
                for (int32_t pt : p->points)
                    if (const Point* q = lookup<Point>(pt)) box.add(q->pos);
        });
        g.children.forEach([&](int32_t c) {
            if (const Group* k = lookup<Group>(c)) box.add(subtreeBox(*k, depth + 1));
        });
        return box;
    }

    void frame(const XObject& o, int32_t father, const Matrix& parent) {
        Group& g = b_.group(o.name.empty() ? numbered("Frame", frameCount_) : o.name, father);
        int32_t gh = g.handle;
        Matrix local;
        // Sixteen numbers are taken per matrix; if a frame holds several, the last one read wins.
        for (const auto& k : o.kids)
            if (k->type == "FrameTransformMatrix") {
                Numbers n(*k, source_);
                for (double& v : local.m) v = n.take();
            }
        Matrix acc = local.then(parent);
        for (const auto& k : o.kids) {
            if (k->type == "Frame") frame(*k, gh, acc);
            else if (k->type == "Mesh") mesh(*k, gh, acc, o.offset);
        }
    }

    const XObject* kid(const XObject& o, const char* type) {
        for (const auto& k : o.kids)
            if (k->type == type) return k.get();
        return nullptr;
    }

    MaterialFill material(const XObject& m) {
        // Cached by object address, so a material shared by several meshes resolves its texture
        // and makes its bitmap once.
        auto it = fills_.find(&m);
        if (it != fills_.end()) return it->second;
        MaterialFill f;
        Numbers n(m, source_);
        // Only the first three numbers, red, green and blue, are read; the numbers after them are
        // not.
        double r = n.take(), g = n.take(), b = n.take();
        f.colour = {colourByte(r), colourByte(g), colourByte(b)};
        if (const XObject* tex = kid(m, "TextureFilename"); tex && !tex->strings.empty()) f.bitmap = texture(tex->strings[0]);
        fills_.emplace(&m, f);
        return f;
    }

    int32_t texture(const std::string& file) {
        std::string name = file;
        // Backslashes become slashes so names written with either separator split the same way.
        for (char& c : name)
            if (c == '\\') c = '/';
        // Only a name starting with '/' counts as absolute; any other is looked up by its file
        // name.
        std::string absolute = !name.empty() && name[0] == '/' ? name : std::string();
        std::string path = findBitmapFile(absolute, fileNameOf(name), places_, &folders_);
        // Tried only when the lookup found nothing and the name was relative: the name as written,
        // beside the world file.
        if (path.empty() && absolute.empty()) {
            std::filesystem::path beside = std::filesystem::path(places_.worldFile).parent_path() / name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(beside, ec)) path = beside.lexically_normal().string();
        }
        // A missing texture does not fail the import: it is logged and reported, and 0 leaves the
        // faces with the material colour.
        if (path.empty()) {
            logLine(1, source_ + ": texture \"" + file + "\" not found (looked for \"" + fileNameOf(name) +
                           "\" beside the model and in the bitmap folders); using the material colour");
            b_.pictureNotUsed(file, nullptr);
            return 0;
        }
        if (const int32_t same = fileBitmaps_.find(path, -1)) return same;
        std::shared_ptr<Image> image;
        // A file that cannot be decoded is handled the same way as a missing one.
        try {
            image = loadImageFile(path);
        } catch (const std::exception& e) {
            logLine(1, source_ + ": texture \"" + file + "\": " + e.what() + "; using the material colour");
            b_.pictureNotUsed(file, &e);
            return 0;
        }
        Bitmap& bm = b_.make<Bitmap>();
        bm.image = std::move(image);
        bm.resolvedPath = path;
        bm.name = pathWithoutExtension(path);
        b_.world().bitmaps.append(bm.handle);
        // Indexed by path so later materials naming the same file share this bitmap.
        fileBitmaps_.add(bm);
        return bm.handle;
    }

    // Each number is within the float range, their products need not be: nested
    // frames that scale by 1e20 each put points at 1e40, or NaN.
    Vec3 placed(Vec3 v, const Matrix& m, std::size_t frameOffset, bool direction) const {
        // A direction goes through the upper 3x3 only, so translation does not move normals; the
        // result is not renormalized.
        const Vec3 r = toOurs(direction ? m.direction(v) : m.point(v));
        if (!fitsFloat(r))
            failAt(source_, frameOffset, std::string("the frame's transform puts a ") + (direction ? "normal" : "point") +
                                             " beyond the float range or at no finite place");
        return r;
    }

    // A list of faces: each a corner count, then indices below `points`.
    // Read once checkParts has found the list whole.
    std::vector<std::vector<std::size_t>> faceList(Numbers& n, std::size_t points,
                                                   const std::function<void(std::size_t)>& outOfRange) {
        // The count comes from the file, so reserving is capped by the numbers left: a count of
        // 1e9 with 30 numbers left reserves 30.
        const std::size_t count = n.index(SIZE_MAX);
        std::vector<std::vector<std::size_t>> faces;
        faces.reserve(std::min(count, n.left()));
        for (std::size_t f = 0; f < count; ++f) {
            const std::size_t k = n.index(SIZE_MAX);
            std::vector<std::size_t> face;
            face.reserve(std::min(k, n.left()));
            for (std::size_t i = 0; i < k; ++i) {
                const std::size_t idx = n.index(SIZE_MAX);
                // Each caller's callback calls failAt, ending the read at the first bad index.
                if (idx >= points) outOfRange(idx);
                face.push_back(idx);
            }
            faces.push_back(std::move(face));
        }
        return faces;
    }

    // A list of points or directions, placed by the frame.
    std::vector<Vec3> vectorList(Numbers& n, const Matrix& m, std::size_t frameOffset, bool direction) {
        const std::size_t count = n.index(SIZE_MAX);
        std::vector<Vec3> out;
        // Each vector takes three numbers, hence the cap of a third of those left.
        out.reserve(std::min(count, n.left() / 3));
        for (std::size_t i = 0; i < count; ++i) {
            Vec3 v;
            v.x = n.take();
            v.y = n.take();
            v.z = n.take();
            out.push_back(placed(v, m, frameOffset, direction));
        }
        return out;
    }

    // frameOffset: where the frame whose transform places the mesh starts.
    void mesh(const XObject& o, int32_t group, const Matrix& m, std::size_t frameOffset) {
        const MeshPlace place{o.label(), o.offset};
        // Checked before any number is read, so the lists below are whole.
        checkParts(o, partsOf(o.type), place, source_);
        Numbers n(o, source_);
        const std::vector<Vec3> verts = vectorList(n, m, frameOffset, false);
        const std::size_t nv = verts.size();
        const std::vector<std::vector<std::size_t>> faces = faceList(n, nv, [&](std::size_t idx) {
            failAt(source_, o.offset, "Mesh: vertex index " + std::to_string(idx) + " out of range");
        });
        const std::size_t nf = faces.size();

        // Optional parts; each is used only where it agrees with the mesh.
        std::vector<Vec3> normals;
        std::vector<std::vector<std::size_t>> normalFaces;
        if (const XObject* mn = kid(o, "MeshNormals")) {
            checkParts(*mn, partsOf(mn->type), place, source_);
            Numbers q(*mn, source_);
            normals = vectorList(q, m, frameOffset, true);
            // The normal faces index into the normals list, not the vertices.
            normalFaces = faceList(q, normals.size(), [&](std::size_t) {
                failAt(source_, mn->offset, "MeshNormals: index out of range");
            });
        }
        std::vector<Vec2> uvs;
        if (const XObject* tc = kid(o, "MeshTextureCoords")) {
            checkParts(*tc, partsOf(tc->type), place, source_);
            Numbers q(*tc, source_);
            const std::size_t count = q.index(SIZE_MAX);
            // Two numbers each; texture coordinates are not placed by the frame.
            uvs.reserve(std::min(count, q.left() / 2));
            for (std::size_t i = 0; i < count; ++i) {
                Vec2 uv;
                uv.x = q.take();
                uv.y = q.take();
                uvs.push_back(uv);
            }
        }
        std::vector<Rgb8> colours;
        std::vector<bool> hasColour;
        if (const XObject* vc = kid(o, "MeshVertexColors")) {
            Numbers q(*vc, source_);
            // Each entry takes five numbers (index, red, green, blue, alpha), so the count is
            // capped at a fifth of those left; this list has no checkParts before it, unlike the
            // others.
            std::size_t count = q.index(q.left() / 5);
            // Vertices the list leaves out keep hasColour false, and their points get no colour
            // from it.
            colours.assign(nv, Rgb8{255, 255, 255});
            hasColour.assign(nv, false);
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t idx = q.index(SIZE_MAX);
                double r = q.take(), g = q.take(), b = q.take();
                q.skip();  // alpha
                if (idx >= nv) failAt(source_, vc->offset, "MeshVertexColors: index out of range");
                colours[idx] = {colourByte(r), colourByte(g), colourByte(b)};
                hasColour[idx] = true;
            }
            // Colours past the count would be lost: the list must end the object.
            if (q.left() > 0)
                failAt(source_, o.offset, place.label + ": the vertex colour list holds more than the " +
                                              std::to_string(count) + " items its count announces");
        }
        std::vector<MaterialFill> faceFill;
        if (const XObject* ml = kid(o, "MeshMaterialList")) {
            // Material indices count the materials in the order the list holds
            // them, whether written in it or named.
            std::vector<const XObject*> mats;
            std::size_t ref = 0;
            // Each ref's first field counts the kids written before it, so namedUpTo(k) appends
            // the named refs that come before kid k; with refs {(0, "A")} and kids [Material B],
            // mats becomes A then B.
            auto namedUpTo = [&](std::size_t kidsBefore) {
                for (; ref < ml->refs.size() && ml->refs[ref].first <= kidsBefore; ++ref) {
                    const std::string& r = ml->refs[ref].second;
                    auto it = namedMaterials_.find(r);
                    if (it == namedMaterials_.end()) failAt(source_, ml->offset, "unknown material \"" + r + "\"");
                    mats.push_back(it->second);
                }
            };
            for (std::size_t k = 0; k < ml->kids.size(); ++k) {
                namedUpTo(k);
                if (ml->kids[k]->type == "Material") mats.push_back(ml->kids[k].get());
            }
            // Appends the named refs that follow the last kid.
            namedUpTo(SIZE_MAX);
            checkParts(*ml, partsOf(ml->type), place, source_);
            Numbers q(*ml, source_);
            const std::size_t nm = q.index(SIZE_MAX);
            const std::size_t ni = q.index(SIZE_MAX);
            std::vector<MaterialFill> fills;
            for (const XObject* mat : mats) fills.push_back(material(*mat));
            for (std::size_t i = 0; i < ni; ++i) {
                const std::size_t idx = q.index(SIZE_MAX);
                // An index must fall below both the declared material count and the number of
                // materials actually gathered.
                if (idx >= nm || idx >= fills.size()) failAt(source_, ml->offset, "MeshMaterialList: material index out of range");
                // Entries beyond the face count are still checked but not used.
                if (faceFill.size() < nf) faceFill.push_back(fills[idx]);
            }
            // A shorter list repeats its last entry.
            while (!faceFill.empty() && faceFill.size() < nf) faceFill.push_back(faceFill.back());
        }

        std::size_t dropped = 0, firstDropped = 0;
        for (std::size_t f = 0; f < nf; ++f) {
            const auto& face = faces[f];
            if (face.size() < 3) {
                if (dropped++ == 0) firstDropped = f;
                continue;
            }
            Polygon& p = b_.polygon(group);
            // A face with no fill entry keeps the polygon's default colour and fill.
            if (f < faceFill.size()) {
                p.colour = faceFill[f].colour;
                if (faceFill[f].bitmap) {
                    p.fill = FillKind::Bitmap;
                    p.bitmap = faceFill[f].bitmap;
                }
            }
            // Normals apply only when a normal face exists for this face with the same corner
            // count; otherwise the corners have none.
            const std::vector<std::size_t>* nface =
                f < normalFaces.size() && normalFaces[f].size() == face.size() ? &normalFaces[f] : nullptr;
            // Order kept: reading left-handed numbers as right-handed and swapping y
            // and z are two mirrors that cancel, so a face the file shows clockwise
            // from outside is clockwise from outside here too.
            for (std::size_t i = 0; i < face.size(); ++i) {
                std::size_t v = face[i];
                // Position, texture coordinate and colour follow the vertex index; the normal
                // follows the normal face's index at the same corner.
                Point& pt = b_.point(p, verts[v]);
                // A vertex beyond the texture-coordinate list keeps the point's default uv.
                if (v < uvs.size()) pt.uv = uvs[v];
                if (nface) {
                    pt.normal = normals[(*nface)[i]];
                    pt.hasNormal = true;
                }
                if (!hasColour.empty() && hasColour[v]) pt.rgb = colours[v];
            }
        }
        // A line or a point is no polygon; one line says how many went.
        if (dropped)
            logLine(1, source_ + ": offset " + std::to_string(o.offset) + ": " + place.label + ": " + std::to_string(dropped) +
                           (dropped == 1 ? " face" : " faces") + " of fewer than three corners left out (the first is face " +
                           std::to_string(firstDropped) + ")");
    }

    ImportBuilder& b_;
    const FilePlaces& places_;
    // Refers to places.worldFile, so places must outlive the Importer, as it does within
    // buildObjects.
    const std::string& source_;
    std::unordered_map<std::string, const XObject*> namedMaterials_;
    std::unordered_map<const XObject*, MaterialFill> fills_;
    // Initialized from b_, which works only because b_ is declared above it.
    FileBitmapIndex fileBitmaps_{b_.world()};
    FolderListings folders_;
    int meshCount_ = 0, frameCount_ = 0;
};

}  // namespace

void buildObjects(const std::vector<std::unique_ptr<XObject>>& top, ImportBuilder& builder, const FilePlaces& places) {
    // A fresh Importer for each call, so names, material caches and bitmap lookups never carry
    // over between imports.
    Importer(builder, places).run(top);
}

}  // namespace ombrel::xfile
