// A .x mesh is read list by list, each by its count: written in the punctuation
// and token layouts exporters use, loose separators included, a model loads
// with its counts; a list one item short of its count or one item past it is
// refused naming the list, at the mesh; a face of fewer than three corners is
// left out with a line in the log; a C runtime's not-a-number is refused where
// it stands when the engine uses it.
#include "world_file_helpers.h"
#include "x_binary_tokens.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Vec = std::vector<double>;
using Face = std::vector<uint32_t>;

enum List { Vertices, Faces, Normals, NormalFaces, TexCoords, MaterialIndices };
const char* const kListNames[] = {"vertex list",      "face list",  "normal list", "normal face list",
                                  "texture coordinate list", "material index list"};

// One mesh with every list; face 2 is a line, which no polygon can be.
struct Mesh {
    std::vector<Vec> vertices{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 1}, {1, 2, 1}};
    std::vector<Face> faces{{0, 1, 2}, {0, 2, 3, 5}, {4, 5}, {0, 1, 2, 5, 4}};
    std::vector<Vec> normals{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    std::vector<Face> normalFaces{{0, 0, 0}, {1, 1, 1, 1}, {2, 2}, {0, 1, 2, 0, 1}};
    std::vector<Vec> uvs{{0, 1}, {0.125, 0.875}, {0.25, 0.75}, {0.375, 0.625}, {0.5, 0.5}, {0.625, 0.375}};
    std::vector<uint32_t> materials{0, 1, 1, 0};  // 0 Red by reference, 1 Green inline

    // The list one item short (-1) or long (+1) of the count the file gives it.
    void resize(List list, int by) {
        auto change = [by](auto& items) {
            if (by < 0) items.pop_back();
            else items.push_back(items.back());
        };
        switch (list) {
            case Vertices: change(vertices); break;
            case Faces: change(faces); break;
            case Normals: change(normals); break;
            case NormalFaces: change(normalFaces); break;
            case TexCoords: change(uvs); break;
            case MaterialIndices: change(materials); break;
        }
    }
};

// What a text file writes between the numbers of an item, after an item that
// another follows, and after a list's last item; `first`, when given, after a
// list's first item instead.
struct Punctuation {
    const char* label;
    std::string inVector = ";", between = ",", last = ";";
    std::string betweenIndices = ",", lastIndex = ";;";
    std::string inFace = ",", first = "";
};

// A file of the mesh, and where its Mesh object starts.
struct Written {
    std::string data;
    std::size_t mesh = 0;
};

// counts: as the unchanged model has them.
Written text(const Mesh& m, const Mesh& counts, const Punctuation& p) {
    auto items = [&](const std::vector<std::string>& each) {
        std::string s;
        for (std::size_t i = 0; i < each.size(); ++i)
            s += " " + each[i] + (i + 1 == each.size() ? p.last : i == 0 && !p.first.empty() ? p.first : p.between) + "\n";
        return s;
    };
    auto vectors = [&](const std::vector<Vec>& list, std::size_t count) {
        std::vector<std::string> each;
        for (const Vec& v : list) {
            std::string item;
            for (std::size_t i = 0; i < v.size(); ++i) item += std::to_string(v[i]) + (i + 1 < v.size() ? p.inVector : ";");
            each.push_back(item);
        }
        return " " + std::to_string(count) + ";\n" + items(each);
    };
    auto faces = [&](const std::vector<Face>& list, std::size_t count) {
        std::vector<std::string> each;
        for (const Face& f : list) {
            std::string item = std::to_string(f.size()) + ";";
            for (std::size_t i = 0; i < f.size(); ++i) item += std::to_string(f[i]) + (i + 1 < f.size() ? p.inFace : ";");
            each.push_back(item);
        }
        return " " + std::to_string(count) + ";\n" + items(each);
    };
    Written w;
    w.data = "xof 0303txt 0032\nMaterial Red {\n 1.0;0.0;0.0;1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n";
    w.data += "Frame Body {\n FrameTransformMatrix {\n 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;;\n }\n ";
    w.mesh = w.data.size();
    w.data += "Mesh plate {\n" + vectors(m.vertices, counts.vertices.size()) + faces(m.faces, counts.faces.size());
    w.data += " MeshNormals {\n" + vectors(m.normals, counts.normals.size()) +
              faces(m.normalFaces, counts.normalFaces.size()) + " }\n";
    w.data += " MeshTextureCoords {\n" + vectors(m.uvs, counts.uvs.size()) + " }\n";
    w.data += " MeshMaterialList {\n 2;\n " + std::to_string(counts.materials.size()) + ";\n ";
    for (std::size_t i = 0; i < m.materials.size(); ++i)
        w.data += std::to_string(m.materials[i]) + (i + 1 < m.materials.size() ? p.betweenIndices : p.lastIndex);
    w.data += "\n { Red }\n Material Green {\n  0.0;1.0;0.0;1.0;;\n  0.0;\n  0.0;0.0;0.0;;\n  0.0;0.0;0.0;;\n }\n }\n";
    w.data += " }\n}\n";
    return w;
}

// Binary tokens: each list in one list token, or each item in its own.
struct Layout {
    const char* label;
    bool doubles = false;
    bool tokenPerItem = false;
};

Written binary(const Mesh& m, const Mesh& counts, const Layout& layout) {
    Written w;
    w.data = layout.doubles ? "xof 0303bin 0064" : "xof 0303bin 0032";
    XBinaryTokens t(w.data, layout.doubles);
    auto vectors = [&](const std::vector<Vec>& list, std::size_t count) {
        t.ints({uint32_t(count)});
        Vec all;
        for (const Vec& v : list) {
            if (layout.tokenPerItem) t.floats(v);
            all.insert(all.end(), v.begin(), v.end());
        }
        if (!layout.tokenPerItem) t.floats(all);
    };
    auto faces = [&](const std::vector<Face>& list, std::size_t count) {
        std::vector<uint32_t> all{uint32_t(count)};
        if (layout.tokenPerItem) {
            t.ints(all);
            all.clear();
        }
        for (const Face& f : list) {
            std::vector<uint32_t> item{uint32_t(f.size())};
            item.insert(item.end(), f.begin(), f.end());
            if (layout.tokenPerItem) t.ints(item);
            all.insert(all.end(), item.begin(), item.end());
        }
        if (!layout.tokenPerItem) t.ints(all);
    };
    auto material = [&](const char* n, const Vec& colour) {
        t.name("Material");
        t.name(n);
        t.open();
        Vec values = colour;
        values.insert(values.end(), {1, 0, 0, 0, 0, 0, 0, 0});
        t.floats(values);
        t.close();
    };
    material("Red", {1, 0, 0});
    t.name("Frame");
    t.name("Body");
    t.open();
    w.mesh = w.data.size();
    t.name("Mesh");
    t.name("plate");
    t.open();
    vectors(m.vertices, counts.vertices.size());
    faces(m.faces, counts.faces.size());
    t.name("MeshNormals");
    t.open();
    vectors(m.normals, counts.normals.size());
    faces(m.normalFaces, counts.normalFaces.size());
    t.close();
    t.name("MeshTextureCoords");
    t.open();
    vectors(m.uvs, counts.uvs.size());
    t.close();
    t.name("MeshMaterialList");
    t.open();
    std::vector<uint32_t> list{2, uint32_t(counts.materials.size())};
    list.insert(list.end(), m.materials.begin(), m.materials.end());
    t.ints(list);
    t.open();
    t.name("Red");
    t.close();
    material("Green", {0, 1, 0});
    t.close();
    t.close();
    t.close();
    return w;
}

const Punctuation kStandard{"x;y;z;, then x;y;z;;"};
const Punctuation kEveryItemEnds{"';;' after every item", ";", ";", ";"};
const Punctuation kFirstItemEnds{"';;' after the first item, ';,' after the others", ";", ",", ";", ",", ";;", ",", ";"};
const Layout kLayouts[] = {{"binary"}, {"binary, 64-bit floats", true}, {"binary, a token per item", false, true}};

// Our axes: the file's y and z swapped.
Vec ours(const Vec& v) { return {v[0], v[2], v[1]}; }

void logInto(int32_t, const char* line, void* user) { static_cast<std::string*>(user)->append(line).append("\n"); }

}  // namespace

TEST_F(EngineTest, XListShortOfItsCountOrPastItIsRefusedNamingTheListAtTheMesh) {
    struct Form {
        const char* label;
        std::function<Written(const Mesh&)> write;
    };
    const Mesh whole;
    std::vector<Form> forms;
    for (const Punctuation* p : {&kStandard, &kEveryItemEnds, &kFirstItemEnds})
        forms.push_back({p->label, [&whole, p](const Mesh& m) { return text(m, whole, *p); }});
    for (const Layout& layout : kLayouts)
        forms.push_back({layout.label, [&](const Mesh& m) { return binary(m, whole, layout); }});
    FileFolder dir;
    const std::string path = dir.file("plate.x");
    for (const Form& form : forms)
        for (List list : {Vertices, Faces, Normals, NormalFaces, TexCoords, MaterialIndices})
            for (int by : {-1, 1}) {
                SCOPED_TRACE(std::string(form.label) + ", " + kListNames[list] + (by < 0 ? " one short" : " one long"));
                Mesh m;
                m.resize(list, by);
                const Written w = form.write(m);
                writeText(path, w.data);
                EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
                const std::string said = path + ": offset " + std::to_string(w.mesh) + ": Mesh \"plate\": the " +
                                         kListNames[list] + (by < 0 ? " ends after " : " holds more than the ");
                EXPECT_NE(lastError().find(said), std::string::npos) << lastError();
                EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
            }
}

TEST_F(EngineTest, XModelsLoadWithTheirCountsInEveryPunctuationAndLayout) {
    const Mesh m;
    struct Form {
        const char* label;
        Written written;
    };
    std::vector<Form> forms;
    const Punctuation punctuations[] = {
        kStandard,
        {"';,' after every list's last item too", ";", ",", ","},
        {"';' alone after each item", ";", "", ""},
        kEveryItemEnds,
        {"commas inside vectors", ",", ",", ";"},
        {"spaces and a comment between separators", "; ", " ,", " // the list ends\n ;", ", ", " ; ;"},
        {"material indices end with one ';'", ";", ",", ";", ",", ";"},
        {"material indices each end with ','", ";", ",", ";", ",", ","},
        kFirstItemEnds,
        {"';;' after the first item, ';,' after the others and the last", ";", ",", ",", ",", ";;", ",", ";"},
        {"';,' and ';' inside items, ';;' between them", ";,", ";", ";", ",", ";;", ";", ","},
        {"';;' inside items, ',' after the first", ";;", ";", ";", ";", ";", ";,", ","},
        {"a '#' comment glued to each number inside items", "#;\n", ",", ";", ",", ";;", "#,\n"},
    };
    for (const Punctuation& p : punctuations) forms.push_back({p.label, text(m, m, p)});
    for (const Layout& layout : kLayouts) forms.push_back({layout.label, binary(m, m, layout)});

    FileFolder dir;
    const std::string path = dir.file("plate.x");
    for (const Form& form : forms) {
        SCOPED_TRACE(form.label);
        writeText(path, form.written.data);
        std::string log;
        OMBREL_ext_set_log_callback(logInto, &log);
        const int32_t loaded = OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR);
        OMBREL_ext_set_log_callback(nullptr, nullptr);
        ASSERT_EQ(loaded, 0) << lastError();
        EXPECT_NE(log.find(path + ": offset " + std::to_string(form.written.mesh) +
                           ": Mesh \"plate\": 1 face of fewer than three corners left out (the first is face 2)"),
                  std::string::npos)
            << log;

        // Every face but the line, each corner with its point, coordinates and normal.
        const std::size_t kept[] = {0, 1, 3};
        const int32_t plate = OMBREL_group_get_using_name("Body");
        ASSERT_NE(plate, 0);
        ASSERT_EQ(OMBREL_group_get_number_of_polygons(plate), 3);
        int32_t p = OMBREL_group_get_first_polygon(plate);
        for (std::size_t f : kept) {
            SCOPED_TRACE("face " + std::to_string(f));
            ASSERT_NE(p, 0);
            ASSERT_EQ(OMBREL_polygon_get_num_of_points(p), int32_t(m.faces[f].size()));
            int32_t r, g, b;
            OMBREL_polygon_get_color(p, &r, &g, &b);
            EXPECT_EQ(r, m.materials[f] == 0 ? 255 : 0);
            EXPECT_EQ(g, m.materials[f] == 1 ? 255 : 0);
            int32_t pt = OMBREL_polygon_get_first_point(p);
            for (std::size_t i = 0; i < m.faces[f].size(); ++i, pt = OMBREL_point_get_next_point(pt)) {
                const uint32_t v = m.faces[f][i];
                double xyz[3], uv[2], normal[3];
                OMBREL_point_get_xyz(pt, xyz);
                OMBREL_point_get_bitmap_xy(pt, uv);
                ASSERT_EQ(OMBREL_ext_point_get_normal(pt, normal), 1);
                EXPECT_EQ(Vec(xyz, xyz + 3), ours(m.vertices[v])) << "corner " << i;
                EXPECT_EQ(Vec(uv, uv + 2), m.uvs[v]) << "corner " << i;
                EXPECT_EQ(Vec(normal, normal + 3), ours(m.normals[m.normalFaces[f][i]])) << "corner " << i;
            }
            p = OMBREL_group_get_next_polygon(plate, p);
        }
    }
}

// Vertex colours are a list too: colours past its count would be lost, so the
// file is refused; a count the list cannot meet is refused as before.
TEST_F(EngineTest, XVertexColoursPastTheirCountAreRefused) {
    auto model = [](int count, int entries) {
        std::string s = "xof 0303txt 0032\nMesh tri {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n";
        s += " MeshVertexColors {\n " + std::to_string(count) + ";\n";
        for (int i = 0; i < entries; ++i) s += " " + std::to_string(i) + ";0;1;0;1;;" + (i + 1 < entries ? ",\n" : ";\n");
        return s + " }\n}\n";
    };
    struct Case {
        const char* label;
        int count, entries;
        const char* refusal;  // nullptr: loads
    };
    const Case cases[] = {
        {"as many colours as the count", 3, 3, nullptr},
        {"fewer colours than vertices", 2, 2, nullptr},
        {"a colour past the count", 2, 3, "the vertex colour list holds more than the 2 items its count announces"},
        {"a count past the colours", 3, 2, "MeshVertexColors: value 3 out of range"},
    };
    FileFolder dir;
    const std::string path = dir.file("tri.x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeText(path, model(c.count, c.entries));
        const int32_t loaded = OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR);
        if (!c.refusal) {
            EXPECT_EQ(loaded, 0) << lastError();
            EXPECT_EQ(OMBREL_group_get_number_of_polygons(0), 1);
            continue;
        }
        EXPECT_EQ(loaded, -1);
        EXPECT_NE(lastError().find(c.refusal), std::string::npos) << lastError();
        EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
    }
}

// A C runtime writes a number that is none as "1.#INF00", "-1.#IND00",
// "1.#QNAN0" or "1.#SNAN0" (either sign, any digits after, "%e" adding
// "e+000"): where the engine uses
// the number it is refused where it stands, naming the object, never read as
// the 1 before its '#' with the rest of the line (and the list's end) a comment;
// in an animation key, which the engine skips, it is skipped with it.
TEST_F(EngineTest, XCRuntimeNonNumbersAreRefusedNamingTheMeshAtTheirOffset) {
    constexpr double kMarker = 7.25;
    const std::string marker = std::to_string(kMarker);
    const auto marked = [](void (*mark)(Mesh&)) {
        Mesh m;
        mark(m);
        return text(m, m, kStandard).data;
    };
    const std::string plain = text(Mesh{}, Mesh{}, kStandard).data;
    std::string redMarked = plain;
    redMarked.replace(plain.find("1.0;0.0;0.0;1.0;;"), 3, marker);
    const std::string animated = plain +
                                 "AnimationSet walk {\n Animation {\n  { Body }\n  AnimationKey {\n   0;\n   2;\n"
                                 "   0;4;1.0,0.0,0.0,0.0;;,\n   10;4;" + marker + ",0.0,0.0,0.0;;;\n  }\n }\n}\n";
    struct Place {
        const char* label;
        std::string data;    // the model, the marker where the word goes
        const char* object;  // where the refusal says the word stands; null: the model loads
    };
    const Place places[] = {
        {"vertex", marked([](Mesh& m) { m.vertices[1][2] = kMarker; }), "Mesh \"plate\" in Frame \"Body\""},
        {"normal", marked([](Mesh& m) { m.normals[2][0] = kMarker; }), "MeshNormals in Mesh \"plate\""},
        {"last texture coordinate", marked([](Mesh& m) { m.uvs.back()[1] = kMarker; }),
         "MeshTextureCoords in Mesh \"plate\""},
        {"material colour", redMarked, "Material \"Red\""},
        {"animation key", animated, nullptr},
    };
    FileFolder dir;
    const std::string path = dir.file("plate.x");
    for (const Place& place : places)
        for (const char* word :
             {"1.#INF00", "-1.#INF00", "-1.#IND00", "1.#QNAN0", "1.#SNAN0", "+1.#IND00", "-1.#QNAN", "1.#INF0000",
              // as "%e" writes them
              "1.#INF00e+000", "-1.#INF00e+000", "-1.#IND00e+000", "1.#IND00e-000", "1.#QNAN0e+000", "-1.#QNAN0E+00"}) {
            SCOPED_TRACE(std::string(place.label) + " " + word);
            std::string data = place.data;
            const std::size_t at = data.find(marker);
            ASSERT_NE(at, std::string::npos);
            data.replace(at, marker.size(), word);
            writeText(path, data);
            const int32_t loaded = OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR);
            if (!place.object) {
                EXPECT_EQ(loaded, 0) << lastError();
                EXPECT_EQ(OMBREL_group_get_number_of_polygons(OMBREL_group_get_using_name("Body")), 3);
                continue;
            }
            EXPECT_EQ(loaded, -1);
            EXPECT_NE(lastError().find(path + ": offset " + std::to_string(at) + ": number " + word + " in " + place.object +
                                       " is not finite"),
                      std::string::npos)
                << lastError();
            EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
        }
}

// In binary, a face count is an integer token: floats that go on in the
// vertices' token past their count are vertices past it, even where the
// numbers would read as a face list by their counts.
TEST_F(EngineTest, XBinaryFloatsPastTheVertexCountAreRefusedThoughTheCountsRead) {
    struct Case {
        const char* label;
        std::vector<Vec> tokens;  // float tokens after the vertex count 3
        std::vector<uint32_t> faces;
        const char* refusal;  // nullptr: loads
    };
    const Case cases[] = {
        {"three vertices, one face", {{0, 0, 0, 1, 0, 0, 0, 1, 0}}, {1, 3, 0, 1, 2}, nullptr},
        {"a fourth in the same token", {{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 3, 0}}, {1, 2},
         "the vertex list holds more than the 3 items its count announces"},
        {"a fourth in a token of its own", {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 3, 0}}, {1, 2},
         "the vertex list holds more than the 3 items its count announces"},
    };
    FileFolder dir;
    const std::string path = dir.file("tri.x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string data = "xof 0303bin 0032";
        XBinaryTokens t(data);
        t.name("Mesh");
        t.name("tri");
        t.open();
        t.ints({3});
        for (const Vec& floats : c.tokens) t.floats(floats);
        t.ints(c.faces);
        t.close();
        writeText(path, data);
        const int32_t loaded = OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR);
        if (!c.refusal) {
            EXPECT_EQ(loaded, 0) << lastError();
            EXPECT_EQ(OMBREL_group_get_number_of_polygons(OMBREL_group_get_using_name("tri")), 1);
            continue;
        }
        EXPECT_EQ(loaded, -1);
        EXPECT_NE(lastError().find(path + ": offset 16: Mesh \"tri\": " + c.refusal), std::string::npos) << lastError();
        EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
    }
}

// A count the rest of the file cannot hold is refused where it stands, naming
// the list, before the numbers after it are read: text that would be refused
// on its own further on (an unterminated string) is never reached.
TEST_F(EngineTest, XCountTheFileCannotHoldIsRefusedBeforeItsNumbersAreRead) {
    const std::string tail = " 0;0;0;, 1;0;0;, 0;1;0;;\n \"unterminated\n";
    struct Case {
        const char* label;
        std::string body;  // the Mesh's body up to the count that says too much
        std::string refusal;
    };
    const Case cases[] = {
        {"vertex count", "4000000000;\n", "Mesh \"m\": the vertex list's count 4000000000, more than"},
        {"face count", "3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 4000000000;\n",
         "Mesh \"m\": the face list's count 4000000000, more than"},
        {"a face's corner count", "3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 4000000000;",
         "Mesh \"m\": an item of the face list announces 4000000000 numbers, more than"},
        {"normal count", "3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n MeshNormals {\n 4000000000;\n",
         "MeshNormals in Mesh \"m\": the normal list's count 4000000000, more than"},
        {"texture coordinate count", "3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n MeshTextureCoords {\n 2000000000;\n",
         "MeshTextureCoords in Mesh \"m\": the texture coordinate list's count 2000000000, more than"},
        {"material index count", "3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n MeshMaterialList {\n 1;\n 4000000000;\n",
         "MeshMaterialList in Mesh \"m\": the material index list's count 4000000000, more than"},
    };
    FileFolder dir;
    const std::string path = dir.file("huge.x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string data = "xof 0303txt 0032\nMesh m {\n " + c.body + tail;
        writeText(path, data);
        EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
        const std::size_t at = data.rfind("000000000;") - 1;
        EXPECT_NE(lastError().find(path + ": offset " + std::to_string(at) + ": " + c.refusal), std::string::npos)
            << lastError();
        EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
    }
    // A count the file holds exactly reads on to the faults after it.
    writeText(path, "xof 0303txt 0032\nMesh m {\n 3;\n" + tail);
    EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
    EXPECT_NE(lastError().find("unterminated string"), std::string::npos) << lastError();
}
