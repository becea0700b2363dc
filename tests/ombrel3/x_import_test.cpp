// .x import: a cube written by hand in the text, binary and compressed forms comes
// in as six polygons whose visible sides face outwards, in our axes.
#include "world_file_helpers.h"
#include "x_binary_tokens.h"

#include <cctype>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// A cube of side 2 around the origin in the file's left-handed y-up axes, faces
// clockwise seen from outside, inside a frame moved by (10, 20, 30).
const double kVerts[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                             {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
// Each row lists the four corners of one face by index into kVerts, and the polygons come in this
// order. Face 0 lies on z = -1 and face 1, the back face, lies on z = +1 and starts at vertex 7,
// which the uv checks below rely on.
const int kFaces[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {4, 5, 1, 0}, {3, 2, 6, 7}, {1, 5, 6, 2}, {4, 0, 3, 7}};

// The text form has a 16-character header, "xof 0303txt 0032", which compressText cuts off by
// length. After it come a comment, a Vector template, the top-level material Red and the frame Box
// holding its matrix and the mesh.
std::string textCube() {
    std::string s = "xof 0303txt 0032\n// a comment\ntemplate Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n FLOAT z;\n}\n";
    s += "Material Red {\n 1.0;0.0;0.0;1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n";
    // The translation sits in the matrix's last row, (10, 20, 30, 1). The two semicolons close the
    // array and then the member.
    s += "Frame Box {\n FrameTransformMatrix {\n 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1;;\n }\n Mesh cube {\n 8;\n";
    // std::to_string prints six decimals, so -1 is written as "-1.000000". The test of unholdable
    // numbers searches the text for that exact spelling.
    for (int i = 0; i < 8; ++i)
        s += " " + std::to_string(kVerts[i][0]) + ";" + std::to_string(kVerts[i][1]) + ";" + std::to_string(kVerts[i][2]) +
             (i < 7 ? ";,\n" : ";;\n");
    // There are six faces, each written as its corner count 4 followed by four indices. Faces are
    // separated by ";," and the last one ends with ";;".
    s += " 6;\n";
    for (int f = 0; f < 6; ++f)
        s += " 4;" + std::to_string(kFaces[f][0]) + "," + std::to_string(kFaces[f][1]) + "," + std::to_string(kFaces[f][2]) +
             "," + std::to_string(kFaces[f][3]) + (f < 5 ? ";,\n" : ";;\n");
    // Eight uv pairs, one per vertex in kVerts order. Only vertex 7 gets the distinct pair (0.25,
    // 0.5), so the back face's first point can be recognised by it.
    s += " MeshTextureCoords {\n 8;\n 0;0;, 0;1;, 1;1;, 1;0;, 0;0;, 0;1;, 1;1;, 0.25;0.5;;\n }\n";
    // One material and six faces, every face taking index 0. That index points at the material
    // named by the reference { Red }.
    s += " MeshMaterialList {\n 1;\n 6;\n 0,0,0,0,0,0;;\n { Red }\n }\n";
    s += " }\n}\n";
    return s;
}

// The same cube as binary tokens (no materials or texture coordinates).
std::string binaryCube() {
    // The binary header is also 16 bytes. The tokens that t writes are appended to s, which is
    // returned once the frame is closed.
    std::string s = "xof 0303bin 0032";
    XBinaryTokens t(s);
    t.name("Frame");
    t.name("Box");
    t.open();
    t.name("FrameTransformMatrix");
    t.open();
    t.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
    t.close();
    t.name("Mesh");
    t.open();
    // The vertex count goes in its own integer list ahead of the 24 coordinates.
    t.ints({8});
    std::vector<double> points;
    for (const auto& v : kVerts) points.insert(points.end(), v, v + 3);
    t.floats(points);
    // The face list starts with the face count 6. Each face then follows as 4 and its four corner
    // indices, 31 integers in all.
    std::vector<uint32_t> faces{6};
    for (const auto& f : kFaces) faces.insert(faces.end(), {4u, uint32_t(f[0]), uint32_t(f[1]), uint32_t(f[2]), uint32_t(f[3])});
    t.ints(faces);
    // The first close ends the Mesh and the second ends the Frame.
    t.close();
    t.close();
    return s;
}

// A text file in MSZIP form, its deflate data made of stored blocks.
std::string compressText(const std::string& text) {
    // Drops the 16-byte text header. Only the body is compressed, and a tzip header of the same
    // length takes its place.
    std::string plain = text.substr(16);
    std::string s = "xof 0303tzip0032";
    auto u16 = [&](std::size_t v) { s += char(v & 0xff), s += char(v >> 8 & 0xff); };
    // The total counts the uncompressed size with the 16 header bytes included. It is copied as
    // four bytes in host byte order.
    uint32_t total = static_cast<uint32_t>(plain.size() + 16);
    s.append(reinterpret_cast<const char*>(&total), 4);
    // The body is cut into chunks of at most 1000 bytes. Each chunk becomes a deflate stream of
    // its own holding a single stored block.
    for (std::size_t at = 0; at < plain.size(); at += 1000) {
        std::size_t n = std::min<std::size_t>(1000, plain.size() - at);
        // Each chunk starts with its uncompressed size. The next field is the size of what
        // follows: 2 bytes of "CK" plus the 5-byte stored-block header. For n = 1000 that gives
        // 1007.
        u16(n);
        u16(n + 2 + 5);
        s += "CK";
        s += char(1);  // final stored block
        u16(n);
        // NLEN is the one's complement of LEN. For n = 1000, LEN is 0x03E8 and NLEN is 0xFC17.
        u16(~n & 0xffff);
        s += plain.substr(at, n);
    }
    return s;
}

std::string compressedCube() { return compressText(textCube()); }

// hasMaterial is false only for the binary form, which carries neither Red nor texture
// coordinates. The colour and uv checks are skipped for it. label names the test instance and is
// what PrintTo prints.
struct CubeForm {
    const char* label;
    std::string (*make)();
    bool hasMaterial;
    friend void PrintTo(const CubeForm& f, std::ostream* os) { *os << f.label; }
};

class XImport : public EngineTest, public ::testing::WithParamInterface<CubeForm> {
protected:
    FileFolder dir;
};

TEST_P(XImport, CubeBecomesSixOutwardFacingPolygonsInOurAxes) {
    std::string path = dir.file("cube.x");
    writeText(path, GetParam().make());
    // A return of 0 means the load succeeded. On failure, lastError() explains why.
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();

    // The frame Box arrives as a group under its own name. Since the file is loaded as the world,
    // that group has no father group.
    int32_t box = OMBREL_group_get_using_name("Box");
    ASSERT_NE(box, 0);
    EXPECT_EQ(OMBREL_group_get_father_group(box), 0);
    ASSERT_EQ(OMBREL_group_get_number_of_polygons(box), 6);
    // The frame's move (10, 20, 30) with y and z swapped.
    double c[3];
    OMBREL_group_get_location(box, &c[0], &c[1], &c[2]);
    EXPECT_DOUBLE_EQ(c[0], 10);
    EXPECT_DOUBLE_EQ(c[1], 30);
    EXPECT_DOUBLE_EQ(c[2], 20);
    // Only the y of the rotation reference point is checked. It has to show the same axis swap as
    // the location, so it must be 30 rather than 20.
    double pivot[3];
    OMBREL_group_get_rotate_reference_point(box, pivot);
    EXPECT_DOUBLE_EQ(pivot[1], 30);

    // Polygons are walked with first and next until the next call returns 0.
    for (int32_t p = OMBREL_group_get_first_polygon(box); p; p = OMBREL_group_get_next_polygon(box, p)) {
        EXPECT_EQ(OMBREL_polygon_get_num_of_points(p), 4);
        double plane[4], centre[3];
        ASSERT_EQ(OMBREL_polygon_get_plane(p, plane), 0);
        OMBREL_polygon_get_center(p, centre);
        // Dot product of the plane normal with the vector from the group's location to the face
        // centre. The cube is centred on the frame origin and each face centre is 1 away from it.
        // An outward unit normal therefore gives 1 and an inward one gives -1, with 0.5 lying
        // between the two.
        double out = plane[0] * (centre[0] - c[0]) + plane[1] * (centre[1] - c[1]) + plane[2] * (centre[2] - c[2]);
        EXPECT_GT(out, 0.5) << "visible side faces inwards";
        if (GetParam().hasMaterial) {
            int32_t r, g, b;
            // Red is (1, 0, 0, 1), so red must come out as 255 and green as 0. Blue is not
            // checked.
            OMBREL_polygon_get_color(p, &r, &g, &b);
            EXPECT_EQ(r, 255);
            EXPECT_EQ(g, 0);
        }
    }
    if (GetParam().hasMaterial) {
        // The back face keeps its order 7 6 5 4: vertex 7 (uv 0.25, 0.5) first,
        // vertex 4 (uv 0, 0) last.
        int32_t back = OMBREL_group_get_next_polygon(box, OMBREL_group_get_first_polygon(box));
        double uv[2];
        OMBREL_point_get_bitmap_xy(OMBREL_polygon_get_first_point(back), uv);
        // Exact comparison works here because 0.25 and 0.5 are exact in binary floating point.
        EXPECT_EQ(uv[0], 0.25);
        EXPECT_EQ(uv[1], 0.5);
        int32_t last = OMBREL_polygon_get_first_point(back);
        // Walks the point list to its end so that last ends on the final corner, vertex 4.
        for (int32_t n = last; n; n = OMBREL_point_get_next_point(n)) last = n;
        OMBREL_point_get_bitmap_xy(last, uv);
        EXPECT_EQ(uv[0], 0);
        EXPECT_EQ(uv[1], 0);
    }
}

// The name generator turns each label into the instance's test name. Labels must therefore stay
// plain identifiers.
INSTANTIATE_TEST_SUITE_P(Forms, XImport,
                         ::testing::Values(CubeForm{"text", textCube, true}, CubeForm{"binary", binaryCube, false},
                                           CubeForm{"compressed", compressedCube, true}),
                         [](const ::testing::TestParamInfo<CubeForm>& info) { return std::string(info.param.label); });

// A data object written once and spelt out as text or as binary tokens.
struct XNode {
    // type is the template name and is the only part passed through a Spelling. An empty name
    // leaves the object unnamed.
    std::string type, name;
    // In text form each count is written as "v;". In binary form the counts become their own
    // integer list, kept apart from the indices.
    std::vector<uint32_t> counts;   // written before the floats
    std::vector<float> floats;
    std::vector<uint32_t> indices;  // written after the floats
    std::string text;               // a string value, when not empty
    // Names of objects declared elsewhere. Each is written as a { name } reference after the
    // inline kids.
    std::vector<std::string> refs;
    std::vector<XNode> kids;
};

using Spelling = std::string (*)(const std::string&);

std::string asWritten(const std::string& s) { return s; }
std::string lowerCase(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
std::string upperCase(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
// Changes only the texture template's name and leaves every other name as it was.
std::string otherTextureSpelling(const std::string& s) { return s == "TextureFilename" ? "TextureFileName" : s; }

void spellText(const XNode& n, Spelling spell, std::string& out) {
    // The name is followed by a space only when it is present, so unnamed objects read "Type {".
    out += spell(n.type) + (n.name.empty() ? "" : " " + n.name) + " {\n";
    for (uint32_t v : n.counts) out += std::to_string(v) + ";\n";
    // A float is widened and printed with six decimals, so 0.125f becomes "0.125000". Every value
    // ends in ";", so arrays carry no separate closing mark.
    for (float v : n.floats) out += std::to_string(v) + ";";
    // Every index ends in ",", the last one included.
    for (uint32_t v : n.indices) out += std::to_string(v) + ",";
    if (!n.text.empty()) out += "\"" + n.text + "\";";
    // Inline materials first: a material index counts them in the order written.
    for (const XNode& k : n.kids) spellText(k, spell, out);
    for (const std::string& r : n.refs) out += "{ " + r + " }\n";
    out += "}\n";
}

void spellBinary(const XNode& n, Spelling spell, std::string& out) {
    // Tokens are appended straight to out. This is why nested kids can be written with the same
    // string while t is still open.
    XBinaryTokens t(out);
    t.name(spell(n.type));
    if (!n.name.empty()) t.name(n.name);
    t.open();
    if (!n.counts.empty()) t.ints(n.counts);
    if (!n.floats.empty()) t.floats(std::vector<double>(n.floats.begin(), n.floats.end()));
    if (!n.indices.empty()) t.ints(n.indices);
    if (!n.text.empty()) {
        // A string value goes out as the word 2, its byte length, the raw characters without a
        // terminator, and then the ';' token.
        t.word(2);
        t.dword(uint32_t(n.text.size()));
        out += n.text;
        t.word(20);  // ';'
    }
    for (const XNode& k : n.kids) spellBinary(k, spell, out);
    // Each reference is written as an open brace, a name and a close brace.
    for (const std::string& r : n.refs) {
        t.open();
        t.name(r);
        t.close();
    }
    t.close();
}

// The cube of the tests above in a frame, with texture coordinates, a textured
// material inline and a coloured one by reference, alternating over the faces.
std::vector<XNode> materialCube() {
    // The eleven floats follow the Material layout: face colour RGBA, power, specular RGB and
    // emissive RGB. Red is declared at top level, before the frame whose mesh names it.
    XNode red{"Material", "Red", {}, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {}, {}, {}, {}};
    // The wall material is unnamed, white and textured. It can only be reached by being inline in
    // the material list.
    XNode wall{"Material", "", {}, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {}, {}, {}, {}};
    wall.kids.push_back(XNode{"TextureFilename", "", {}, {}, {}, "wall.bmp", {}, {}});
    // counts holds the vertex count and floats the 24 coordinates. indices starts with the face
    // count and then holds five integers per face.
    XNode mesh{"Mesh", "cube", {8}, {}, {}, {}, {}, {}};
    for (const auto& v : kVerts)
        for (double c : v) mesh.floats.push_back(float(c));
    mesh.indices.push_back(6);
    for (const auto& f : kFaces) mesh.indices.insert(mesh.indices.end(), {4u, uint32_t(f[0]), uint32_t(f[1]), uint32_t(f[2]), uint32_t(f[3])});
    XNode uvs{"MeshTextureCoords", "", {8}, {}, {}, {}, {}, {}};
    // Vertex i gets uv (0.125 i, 1 - 0.125 i). For example, vertex 7 gets (0.875, 0.125).
    for (int i = 0; i < 8; ++i) uvs.floats.insert(uvs.floats.end(), {0.125f * float(i), 1 - 0.125f * float(i)});
    mesh.kids.push_back(uvs);
    // Two materials, six faces. Inline kids are counted before references, so index 0 is wall and
    // index 1 is Red. Faces 0, 2 and 4 are textured and faces 1, 3 and 5 are red.
    XNode list{"MeshMaterialList", "", {2, 6}, {}, {0, 1, 0, 1, 0, 1}, {}, {"Red"}, {wall}};
    mesh.kids.push_back(list);
    XNode matrix{"FrameTransformMatrix", "", {}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}, {}, {}, {}, {}};
    // The matrix comes before the mesh, so the move is already known when the mesh is read.
    XNode frame{"Frame", "Box", {}, {}, {}, {}, {}, {matrix, mesh}};
    return {red, frame};
}

std::string textFile(Spelling spell) {
    // The template keyword is spelt too, so a lower- or upper-case "template" must still be
    // recognised.
    std::string s = "xof 0303txt 0032\n" + spell("template") + " Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n}\n";
    for (const XNode& n : materialCube()) spellText(n, spell, s);
    return s;
}

std::string compressedFile(Spelling spell) { return compressText(textFile(spell)); }

// Binary files here carry no templates. The known template names alone must be matched, in
// whichever case they are spelt.
std::string binaryFile(Spelling spell) {
    std::string s = "xof 0303bin 0032";
    for (const XNode& n : materialCube()) spellBinary(n, spell, s);
    return s;
}

TEST_F(EngineTest, XTemplateNamesMatchInAnyCaseInEveryForm) {
    const struct {
        const char* label;
        Spelling spell;
    } spellings[] = {{"as written", asWritten},
                     {"lower case", lowerCase},
                     {"upper case", upperCase},
                     {"TextureFileName", otherTextureSpelling}};
    const struct {
        const char* label;
        std::string (*make)(Spelling);
    } forms[] = {{"text", textFile}, {"binary", binaryFile}, {"compressed", compressedFile}};
    // Runs every form with every spelling, twelve loads in all. Each load gets its own folder.
    for (const auto& form : forms)
        for (const auto& spelling : spellings) {
            SCOPED_TRACE(std::string(form.label) + ", " + spelling.label);
            FileFolder dir;
            // The texture is given a width of 3 so that a texture found for a face can be checked
            // by that width.
            writeBmp(dir.file("wall.bmp"), 3, 2, {0, 200, 0});
            const std::string path = dir.file("cube.x");
            writeText(path, form.make(spelling.spell));
            // On failure, the assertion ends the whole test and leaves the remaining combinations
            // unrun.
            ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();

            const int32_t box = OMBREL_group_get_using_name("Box");
            ASSERT_NE(box, 0);
            ASSERT_EQ(OMBREL_group_get_number_of_polygons(box), 6);
            int face = 0;
            for (int32_t p = OMBREL_group_get_first_polygon(box); p; p = OMBREL_group_get_next_polygon(box, p), ++face) {
                const int32_t first = OMBREL_polygon_get_first_point(p);
                double xyz[3], uv[2];
                OMBREL_point_get_xyz(first, xyz);
                // A polygon's first point is its face's first listed vertex. Face 1 starts at
                // vertex 7, (1, -1, 1), so it must come out at (11, 31, 19).
                const auto& v = kVerts[kFaces[face][0]];
                // Moved by the frame's (10, 20, 30), y and z swapped.
                EXPECT_DOUBLE_EQ(xyz[0], v[0] + 10);
                EXPECT_DOUBLE_EQ(xyz[1], v[2] + 30);
                EXPECT_DOUBLE_EQ(xyz[2], v[1] + 20);
                OMBREL_point_get_bitmap_xy(first, uv);
                // The uv follows the same vertex. For face 1 that is (0.875, 0.125).
                EXPECT_DOUBLE_EQ(uv[0], 0.125 * kFaces[face][0]);
                EXPECT_DOUBLE_EQ(uv[1], 1 - 0.125 * kFaces[face][0]);
                const int32_t bitmap = OMBREL_polygon_get_bitmap_handle(p);
                int32_t r, g, b;
                OMBREL_polygon_get_color(p, &r, &g, &b);
                // Even faces take material index 0, the inline wall. Odd faces take Red.
                if (face % 2 == 0) {
                    ASSERT_NE(bitmap, 0) << "face " << face << " lost its texture";
                    EXPECT_EQ(OMBREL_bitmap_get_width(bitmap), 3);
                } else {
                    EXPECT_EQ(bitmap, 0);
                    EXPECT_EQ(r, 255);
                    EXPECT_EQ(g, 0);
                }
            }
        }
}

// A material is named from wherever the file declared it before the mesh that
// names it: inside the mesh's frame, another frame or another mesh's list.
TEST_F(EngineTest, XMaterialsDeclaredInFramesAndMaterialListsAreNamed) {
    // Each material gets the given colour with alpha 1 and zeros for power, specular and emissive.
    auto material = [](const char* name, float r, float g, float b) {
        return XNode{"Material", name, {}, {r, g, b, 1, 0, 0, 0, 0, 0, 0, 0}, {}, {}, {}, {}};
    };
    // A triangle whose one face takes the list's first material.
    auto triangle = [](const char* name, XNode list) {
        // Three vertices in the z = 0 plane and one face, given as 1 (the face count), 3 (the
        // corner count) and corners 0, 1, 2.
        XNode mesh{"Mesh", name, {3}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 3, 0, 1, 2}, {}, {}, {}};
        mesh.kids.push_back(std::move(list));
        return mesh;
    };
    // The list holds one material and one face using index 0, and names the material by reference.
    auto naming = [](const char* material) { return XNode{"MeshMaterialList", "", {1, 1}, {}, {0}, {}, {material}, {}}; };
    auto frame = [](const char* name, std::vector<XNode> kids) { return XNode{"Frame", name, {}, {}, {}, {}, {}, kids}; };
    // holding declares Shared inline in place of the Red reference. The first triangle is then
    // blue through Shared, and the second triangle must find Shared by name in that earlier list.
    XNode holding = naming("Red");
    holding.refs.clear();
    holding.kids.push_back(material("Shared", 0, 0, 1));
    const struct {
        const char* label;
        std::vector<XNode> objects;  // the last mesh's face is blue
    } cases[] = {
        {"in the frame of its mesh",
         {frame("Frame2Torso", {material("TorsoMate0rial0", 0, 0, 1), triangle("torso", naming("TorsoMate0rial0"))})}},
        {"in a frame before",
         {frame("Head", {material("Skin", 0, 0, 1)}), frame("Legs", {triangle("legs", naming("Skin"))})}},
        {"in another mesh's material list", {triangle("first", holding), triangle("second", naming("Shared"))}},
    };
    // One folder and path serve all six loads. Each load replaces the world read before it.
    FileFolder dir;
    const std::string path = dir.file("figure.x");
    for (const auto& c : cases)
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (binary ? ", binary" : ", text"));
            std::string data = binary ? "xof 0303bin 0032" : "xof 0303txt 0032\n";
            // No templates are written, so the template names used must be known without any
            // declaration.
            for (const XNode& n : c.objects) binary ? spellBinary(n, asWritten, data) : spellText(n, asWritten, data);
            writeText(path, data);
            ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
            int32_t last = 0;
            // Walks polygons starting from group 0 with OMBREL_polygon_get_next. The last one
            // reached is taken as the last mesh's face, which must be blue.
            for (int32_t p = OMBREL_group_get_first_polygon(0); p; p = OMBREL_polygon_get_next(p)) last = p;
            ASSERT_NE(last, 0);
            int32_t r, g, b;
            OMBREL_polygon_get_color(last, &r, &g, &b);
            EXPECT_EQ(r, 0);
            EXPECT_EQ(g, 0);
            EXPECT_EQ(b, 255);
        }
}

TEST_F(EngineTest, XTextureNotFoundIsLoggedWithTheNameLookedFor) {
    FileFolder dir;
    const std::string path = dir.file("cube.x");
    std::string text = textFile(asWritten);
    // Replaces the texture name inside the TextureFilename string, which is its only occurrence.
    // The log must then quote only the last part, "stone.jpg".
    text.replace(text.find("wall.bmp"), 8, "C:\\\\art\\\\stone.jpg");
    writeText(path, text);
    std::string log;
    // Every log line is appended to the local string through the user pointer.
    OMBREL_ext_set_log_callback(
        [](int32_t, const char* line, void* user) { static_cast<std::string*>(user)->append(line).append("\n"); }, &log);
    const int32_t loaded = OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR);
    // The callback is removed before any assertion. A failing ASSERT returns early and would
    // otherwise leave the callback writing into a string that no longer exists.
    OMBREL_ext_set_log_callback(nullptr, nullptr);
    ASSERT_EQ(loaded, 0) << lastError();
    EXPECT_NE(log.find("\"stone.jpg\""), std::string::npos) << log;
    EXPECT_NE(log.find("not found"), std::string::npos) << log;
    // A texture that is not found is logged, not fatal: the box still loads with all six faces.
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(OMBREL_group_get_using_name("Box")), 6);
}

TEST_F(EngineTest, AddedXFileGetsAGroupNamedAfterTheFile) {
    FileFolder dir;
    std::string path = dir.file("crate.x");
    writeText(path, textCube());
    // A world group is created first, so the file is added into an existing world rather than
    // loaded as one.
    OMBREL_group_create("the_world");
    double at[3] = {0, 0, 0};
    // Returns the new root group, named after the file without its extension. The frame Box is
    // placed beneath it.
    int32_t root = OMBREL_engine_add_world(path.c_str(), "", "", at);
    ASSERT_NE(root, 0) << lastError();
    EXPECT_EQ(entityName(root), "crate");
    EXPECT_EQ(OMBREL_group_get_father_group(OMBREL_group_get_using_name("Box")), root);
    double c[3];
    OMBREL_group_get_location(root, &c[0], &c[1], &c[2]);
    // The root stays where it was added. Only x and z are checked, within rounding.
    EXPECT_NEAR(c[0], 0, 1e-12);
    EXPECT_NEAR(c[2], 0, 1e-12);
}

}  // namespace

// Numbers a float cannot hold come in as no coordinate, whichever value they would
// set: the load fails where the number stands, in the text and the binary forms.
TEST_F(EngineTest, XNumbersAFloatCannotHoldAreRefusedAtTheirOffset) {
    const std::string text = textCube();
    const struct {
        const char* label;
        std::size_t at;   // where the replaced number starts
        std::size_t size; // and how long it is
    } places[] = {{"matrix", text.find("10,20,30,1") + 3, 2},
                  {"point", text.find(" -1.000000;", text.find("Mesh cube")) + 1, 9},
                  {"texture coordinate", text.find("0.25"), 4}};
    FileFolder dir;
    const std::string path = dir.file("bad.x");
    // Every refusal must return -1, name the file and the offset of the replaced number, and leave
    // the engine empty.
    auto expectRefusedAt = [&](const std::string& content, std::size_t at) {
        writeText(path, content);
        EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
        EXPECT_NE(lastError().find(path + ": offset " + std::to_string(at) + ":"), std::string::npos) << lastError();
        EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
    };
    for (const auto& place : places)
        for (const char* number : {"nan", "inf", "-inf", "1e999", "-1e39"}) {
            SCOPED_TRACE(std::string(place.label) + " " + number);
            std::string bad = text;
            bad.replace(place.at, place.size, number);
            expectRefusedAt(bad, place.at);
        }

    const std::string binary = binaryCube();
    const float twenty = 20.f, corner = -1.f;
    const struct {
        const char* label;
        std::size_t at;
    } floats[] = {{"binary matrix", binary.find(std::string(reinterpret_cast<const char*>(&twenty), 4))},
                  {"binary point", binary.find(std::string(reinterpret_cast<const char*>(&corner), 4))}};
    for (const auto& place : floats)
        for (float number : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
            SCOPED_TRACE(std::string(place.label) + " " + std::to_string(number));
            ASSERT_NE(place.at, std::string::npos);
            std::string bad = binary;
            // Overwrites the float's four bytes in place, so every other offset in the file stays
            // the same.
            bad.replace(place.at, 4, reinterpret_cast<const char*>(&number), 4);
            expectRefusedAt(bad, place.at);
        }
    // However many digits a 64-bit float has, the refusal prints it short.
    std::string wide = "xof 0303bin 0064";
    // A "0064" header with a second argument of true, giving a matrix whose value 2.5e300 fits in
    // a double but not in a float.
    XBinaryTokens t(wide, true);
    t.name("Frame");
    t.name("Box");
    t.open();
    t.name("FrameTransformMatrix");
    t.open();
    t.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2.5e300, 0, 0, 1});
    t.close();
    t.close();
    writeText(path, wide);
    EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
    EXPECT_NE(lastError().find(": number 2.5e+300 in FrameTransformMatrix in Frame \"Box\" is not finite or beyond the "
                               "float range"),
              std::string::npos)
        << lastError();
    // Below the smallest float is the zero beside it, not an error.
    std::string tiny = text;
    // 1e-999 is below the smallest float, so it becomes zero and the load succeeds.
    tiny.replace(places[2].at, places[2].size, "1e-999");
    writeText(path, tiny);
    EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
}
