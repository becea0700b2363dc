// .x files as exporters write them: a stray '}' at top level, names made of
// digits, a comment glued to a number and a byte-order mark load as the same
// model without them; what is missing or contradicts
// itself, and frames whose product leaves the float range, are refused with an
// offset.
#include "world_file_helpers.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The names a model is written with, so one text serves the plain and the quirky form.
struct Names {
    // Defaults give the plain model. The tests swap in digit or odd names, and they may repeat:
    // the digit set uses "294" for both the outer frame and Red.
    std::string outer = "Body", inner = "Arm", mesh = "armMesh", red = "Red", green = "Green";
};

// Two nested frames, a material inline and a top-level one referenced by name, an
// animation set after the frames; the last face has five corners.
std::string model(const Names& n) {
    std::string s = "xof 0303txt 0032\n";
    s += "Material " + n.red + " {\n 1.0;0.0;0.0;1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n";
    // The outer frame scales by 2 and carries 1,2,3 in its last row. The inner frame's last row
    // holds 5,0,0.
    s += "Frame " + n.outer + " {\n FrameTransformMatrix {\n 2,0,0,0, 0,2,0,0, 0,0,2,0, 1,2,3,1;;\n }\n";
    s += " Frame " + n.inner + " {\n  FrameTransformMatrix {\n  1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;;\n  }\n";
    s += "  Mesh " + n.mesh + " {\n  6;\n  0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 0;2;1;, 1;2;1;;\n";
    // Three faces of 3, 4 and 5 corners, each "count;indices;" with ',' between faces and ";;"
    // after the last.
    s += "  3;\n  3;0,1,2;, 4;0,2,3,4;, 5;0,1,2,5,4;;\n";
    // Two materials, three indices 0,1,1. Index 0 is Green, written inline first, and index 1 is
    // the referenced Red, so face 0 loads green and faces 1 and 2 red.
    s += "  MeshMaterialList {\n   2;\n   3;\n   0,1,1;;\n";
    s += "   Material " + n.green + " {\n    0.0;1.0;0.0;1.0;;\n    0.0;\n    0.0;0.0;0.0;;\n    0.0;0.0;0.0;;\n   }\n";
    s += "   { " + n.red + " }\n  }\n";
    s += "  }\n }\n}\n";
    // The animation names the inner frame. It follows every frame, which is where the stray-brace
    // case inserts its '}'.
    s += "AnimationSet walk {\n Animation {\n  { " + n.inner + " }\n }\n}\n";
    return s;
}

// Faces in load order with their corner counts and colours.
using Face = std::tuple<int32_t, int32_t, int32_t, int32_t>;

// Collects each polygon from group 0 onward, in polygon_get_next order, as (corner count, r, g, b)
// so two loads compare with one ==.
std::vector<Face> loadedFaces() {
    std::vector<Face> faces;
    for (int32_t p = OMBREL_group_get_first_polygon(0); p; p = OMBREL_polygon_get_next(p)) {
        int32_t r = 0, g = 0, b = 0;
        OMBREL_polygon_get_color(p, &r, &g, &b);
        faces.emplace_back(OMBREL_polygon_get_num_of_points(p), r, g, b);
    }
    return faces;
}

// Takes the text by value, so the caller's string stays as it was. The inserted text starts at
// offset at, which is the offset a case then expects in the log.
std::string insertAt(std::string text, std::size_t at, const std::string& what) { return text.insert(at, what); }

// Appends each log line and a newline to the std::string behind user. The tests clear the callback
// right after each load, before that string goes out of scope.
void logInto(int32_t, const char* line, void* user) { static_cast<std::string*>(user)->append(line).append("\n"); }

}  // namespace

TEST_F(EngineTest, XExporterQuirksLoadAsTheSameModelWithout) {
    const std::string plain = model(Names{});
    // First "AnimationSet" and first "Frame " are where the top-level frame list ends and begins.
    // Inserting "}\n" there puts the stray '}' exactly at these offsets.
    const std::size_t afterFrames = plain.find("AnimationSet");
    const std::size_t afterMaterial = plain.find("Frame ");
    // The rest of the line a comment, the colour's ';' with it.
    std::string glued = plain;
    // The 17 characters are Green's colour, the only one starting 0.0;1.0. The comment swallows
    // the rest of the line with the third component's ';', yet the same model must load.
    glued.replace(glued.find("0.0;1.0;0.0;1.0;;"), 17, "0.0;1.0;0.0#green\n    1.0;;");
    std::string slashed = plain;
    slashed.replace(slashed.find("0.0;1.0;0.0;1.0;;"), 17, "0.0;1.0;0.0//green\n    1.0;;");
    Names digits;
    digits.outer = "294";
    digits.inner = "7";
    digits.mesh = "12";
    digits.red = "294";  // a frame and a material may share a number
    digits.green = "3";
    Names marked;
    marked.outer = "3ds-body.01";
    marked.inner = "1.5";
    marked.mesh = "2e3";
    marked.red = "01-red";
    marked.green = "+4";
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::size_t> strays;  // offsets of the '}' the log must name
        std::string frame;                // a group the loaded model must have
    };
    // For two braces at the end the second '}' stands at plain.size() + 2, after the first "}\n".
    const Case cases[] = {
        {"stray brace between objects", insertAt(plain, afterMaterial, "}\n"), {afterMaterial}, "Body"},
        {"stray brace before the animation set", insertAt(plain, afterFrames, "}\n"), {afterFrames}, "Body"},
        {"stray brace at the end", plain + "}", {plain.size()}, "Body"},
        {"two stray braces at the end", plain + "}\n}\n", {plain.size(), plain.size() + 2}, "Body"},
        {"digit names", model(digits), {}, "294"},
        {"names starting with digits", model(marked), {}, "3ds-body.01"},
        {"digit names and a stray brace", model(digits) + "}\n", {model(digits).size()}, "7"},
        {"a comment glued to a colour's number", glued, {}, "Body"},
        {"a // comment glued to a colour's number", slashed, {}, "Body"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + plain, {}, "Body"},
        {"templates open and restricted",
         insertAt(plain, afterMaterial,
                  "template Open {\n <3D82AB43-62DA-11cf-AB39-0020AF71E433>\n DWORD n;\n array FLOAT v[n];\n [...]\n}\n"
                  "template Restricted {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n"
                  " [Material <3D82AB4D-62DA-11cf-AB39-0020AF71E433>, TextureFilename]\n}\n"),
         {},
         "Body"},
    };
    FileFolder dir;
    const std::string path = dir.file("model.x");
    // Loading the unquirked model first fixes the faces every case must reproduce: 3 corners
    // green, then 4 and 5 corners red.
    writeText(path, plain);
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    const std::vector<Face> expected = loadedFaces();
    ASSERT_EQ(expected, (std::vector<Face>{{3, 0, 255, 0}, {4, 255, 0, 0}, {5, 255, 0, 0}}));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeText(path, c.text);
        std::string log;
        OMBREL_ext_set_log_callback(logInto, &log);
        const int32_t loaded = OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR);
        OMBREL_ext_set_log_callback(nullptr, nullptr);
        EXPECT_EQ(loaded, 0) << lastError();
        // A failed load has already failed the test. Its faces, group and log are not checked
        // further.
        if (loaded != 0) continue;
        EXPECT_EQ(loadedFaces(), expected);
        EXPECT_NE(OMBREL_group_get_using_name(c.frame.c_str()), 0) << c.frame;
        // Only the "path: offset N: " prefix of each stray-brace line is matched, not the rest of
        // the message.
        for (std::size_t at : c.strays)
            EXPECT_NE(log.find(path + ": offset " + std::to_string(at) + ": "), std::string::npos) << log;
    }
}

TEST_F(EngineTest, XMissingOrContradictoryDataIsRefusedAtItsOffset) {
    const std::string plain = model(Names{});
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = plain;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // Nests frames deep, each scaling x, y and z by scale, with one triangle at the innermost
    // level. With 0 frames the mesh starts at offset 17, right after the 17-byte header.
    auto nested = [](int frames, const std::string& scale) {
        std::string s = "xof 0303txt 0032\n";
        for (int i = 0; i < frames; ++i)
            s += "Frame f" + std::to_string(i) + " {\n FrameTransformMatrix {\n " + scale + ",0,0,0, 0," + scale +
                 ",0,0, 0,0," + scale + ",0, 0,0,0,1;;\n }\n";
        s += "Mesh m {\n 3;\n 1;0;0;, 0;1;0;, 0;0;1;;\n 1;\n 3;0,1,2;;\n}\n";
        for (int i = 0; i < frames; ++i) s += "}\n";
        return s;
    };
    // rfind finds the innermost frame, where every nested-frame case expects its refusal.
    auto lastFrame = [](const std::string& text) { return text.rfind("Frame "); };
    // 1e20 × 1e20 = 1e40, and 3e38 × 3e38 = 9e76, both past the float range. 1e20 alone stays
    // inside it, as the check at the end shows.
    const std::string twoBy1e20 = nested(2, "1e20"), tenBy3e38 = nested(10, "3e38");
    // Two moves of 3e38 along x add up to 6e38, past the float range, so the refusal stands at
    // Frame b.
    const std::string translatedAway =
        "xof 0303txt 0032\nFrame a {\n FrameTransformMatrix {\n 1,0,0,0, 0,1,0,0, 0,0,1,0, 3e38,0,0,1;;\n }\n"
        " Frame b {\n  FrameTransformMatrix {\n  1,0,0,0, 0,1,0,0, 0,0,1,0, 3e38,0,0,1;;\n  }\n"
        "  Mesh m {\n  3;\n  0;0;0;, 1;0;0;, 0;1;0;;\n  1;\n  3;0,1,2;;\n  }\n }\n}\n";
    struct Case {
        const char* label;
        std::string text;
        std::size_t offset;
    };
    // The face announces 5 corners but lists 3. The refusal is expected at the first "Mesh ", the
    // start of the Mesh armMesh object.
    const std::string shortFace = replaced("5;0,1,2,5,4;;", "5;0,1,2;;");
    // Red keeps only "1.0;" of its colour and the values after it.
    const std::string noColour = replaced("1.0;0.0;0.0;1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n", "1.0;\n");
    // Corner 6 with six points, numbered 0 to 5.
    const std::string pastTheEnd = replaced("5;0,1,2,5,4;;", "5;0,1,2,6,4;;");
    // Index 2 with two materials, numbered 0 and 1.
    const std::string badMaterial = replaced("0,1,1;;", "0,2,1;;");
    // No material is named "295", although frames may carry digit names.
    const std::string unknownMaterial = replaced("{ Red }", "{ 295 }");
    // Cutting two characters before AnimationSet drops the "}\n" closing the outer frame, so the
    // file ends inside it. The offset expected is the file's size.
    const std::string unclosed = plain.substr(0, plain.find("AnimationSet") - 2);
    const std::string noBrace = replaced("Frame Arm {", "Frame 12 34 {");
    // A template that lost its '}' would take the objects after it along.
    const std::string openTemplate = "template Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n";
    const std::string beforeFrame = insertAt(plain, plain.find("Frame "), openTemplate);
    // Offset 17 is just past the header, so the unclosed template stands before the bare mesh.
    const std::string beforeMesh = insertAt(nested(0, "1"), 17, openTemplate);
    const std::string atTheEnd = plain + openTemplate;
    const Case cases[] = {
        {"a face with fewer corners than announced", shortFace, shortFace.find("Mesh ")},
        {"a material without its colour", noColour, noColour.find("Material Red")},
        {"a corner past the points", pastTheEnd, pastTheEnd.find("Mesh ")},
        {"a material index past the list", badMaterial, badMaterial.find("MeshMaterialList")},
        {"a digit name no material has", unknownMaterial, unknownMaterial.find("MeshMaterialList")},
        {"the file ends inside a frame", unclosed, unclosed.size()},
        {"two names before the brace", noBrace, noBrace.find("34 {")},
        {"two frames scaled by 1e20", twoBy1e20, lastFrame(twoBy1e20)},
        {"ten frames scaled by 3e38", tenBy3e38, lastFrame(tenBy3e38)},
        {"two moves of 3e38", translatedAway, translatedAway.find("Frame b")},
        {"a template without its '}' before a frame", beforeFrame, beforeFrame.find("template")},
        {"a template without its '}' before a mesh", beforeMesh, beforeMesh.find("template")},
        {"the file ends inside a template", atTheEnd, plain.size()},
    };
    FileFolder dir;
    const std::string path = dir.file("bad.x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeText(path, c.text);
        EXPECT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), -1);
        EXPECT_NE(lastError().find(path + ": offset " + std::to_string(c.offset) + ": "), std::string::npos)
            << lastError();
        EXPECT_EQ(OMBREL_engine_is_engine_empty(), 1);
    }
    // One frame scaled by 1e20 stays within the float range and loads.
    writeText(path, nested(1, "1e20"));
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    double xyz[3];
    OMBREL_point_get_xyz(OMBREL_polygon_get_first_point(OMBREL_group_get_first_polygon(0)), xyz);
    EXPECT_EQ(xyz[0], 1e20);
}

// A material list may name materials and hold others inline, in any order; an
// index counts them as they stand.
TEST_F(EngineTest, XMaterialIndicesCountNamedAndInlineMaterialsInTheirOrder) {
    // Builds a material from rgb plus alpha 1.0, power 0 and zero specular and emissive colours.
    // head carries the keyword, name and any indentation.
    auto material = [](const std::string& head, const char* rgb) {
        return head + " {\n " + rgb + ";1.0;;\n 0.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n";
    };
    // The list stands Red by name, Green inline, Blue by name. Indices 2,1,0 then give face 0
    // Blue, face 1 Green and face 2 Red, as the expected faces show.
    const std::string text = "xof 0303txt 0032\n" + material("Material Red", "1.0;0.0;0.0") +
                              material("Material Blue", "0.0;0.0;1.0") +
                              "Mesh fan {\n 4;\n 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n"
                              " 3;\n 3;0,1,2;, 3;0,2,3;, 3;1,2,3;;\n"
                              " MeshMaterialList {\n 3;\n 3;\n 2,1,0;;\n { Red }\n" +
                              material(" Material Green", "0.0;1.0;0.0") + " { Blue }\n }\n}\n";
    FileFolder dir;
    const std::string path = dir.file("fan.x");
    writeText(path, text);
    ASSERT_EQ(OMBREL_engine_load_world(path.c_str(), "", "", OMBREL_LOAD_EDITOR), 0) << lastError();
    EXPECT_EQ(loadedFaces(), (std::vector<Face>{{3, 0, 0, 255}, {3, 0, 255, 0}, {3, 255, 0, 0}}));
}
