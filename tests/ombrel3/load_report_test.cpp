// What a load or merge could not give: the pictures it named that stand in as
// placeholders (missing, refused by their reader, of a kind not read), each
// once, and a model with no polygon; every load and merge has its own report.
#include "unusable_pictures.h"
#include "world_file_helpers.h"

#include <filesystem>
#include <vector>

namespace {

// One report entry as read back; the defaulted == compares kind, name and reason together, so a
// whole entry is checked in one EXPECT_EQ.
struct Unused {
    int32_t kind;
    std::string name;
    std::string reason;
    bool operator==(const Unused&) const = default;
};

struct Report {
    std::vector<Unused> pictures;
    // Starts at -1, so a report call that never writes the flag shows as -1 rather than passing
    // for 0 (the world gave polygons) or 1 (it gave none).
    int32_t showedNothing = -1;
};

// Takes the entry count and the flag from one call, then reads each entry by index from 0 to count
// - 1; a count of zero or less reads none.
Report lastReport() {
    Report r;
    const int32_t count = OMBREL_ext_get_load_report(&r.showedNothing);
    for (int32_t i = 0; i < count; ++i) {
        const char* name = nullptr;
        const char* reason = nullptr;
        const int32_t kind = OMBREL_ext_get_unused_picture(i, &name, &reason);
        // A null name or reason becomes "(null)", so no string is built from a null pointer and
        // the mismatch shows in the failure message.
        r.pictures.push_back({kind, name ? name : "(null)", reason ? reason : "(null)"});
    }
    return r;
}

class LoadReportTest : public EngineTest {
protected:
    // Holds each test's files; its "bitmaps" path is the picture folder for every load and merge.
    FileFolder dir;

    std::string cutJpeg(const std::string& name) {
        writeCutJpeg(dir.file(name));
        return dir.file(name);
    }

    // The reason OMBREL_bitmap_load gives for the file, as the last error ends.
    std::string readerRefusal(const std::string& path) {
        // Only a refused load leaves the refusal in the last error, so the load must return 0
        // first.
        EXPECT_EQ(OMBREL_bitmap_load(path.c_str(), -1), 0);
        return lastError();
    }

    // load returns 0 on success and -1 on failure; add returns nonzero on success, a value the
    // second test compares with a group's father.
    int32_t load(const std::string& path) {
        return OMBREL_engine_load_world(path.c_str(), "", dir.file("bitmaps").c_str(), OMBREL_LOAD_EDITOR);
    }
    int32_t add(const std::string& path) {
        const double at[3] = {0, 0, 0};
        return OMBREL_engine_add_world(path.c_str(), "", dir.file("bitmaps").c_str(), at);
    }
};

// Six records, four unusable: the cut JPEG is named by records 1 and 5 (the second with a 7) yet
// listed once, and oak.bmp reads fine, so it is not listed.
TEST_F(LoadReportTest, AWorldNamesEachPictureItCouldNotUseOnceWithWhyAndOpensWithPlaceholders) {
    const std::string cut = cutJpeg("crate.jpg");
    const std::string missing = dir.file("gone/stone.bmp");
    const std::string tga = dir.file("wood.tga");
    writeTga(tga);
    const std::string empty = dir.file("blank.bmp");
    writeText(empty, "");
    const std::string good = dir.file("oak.bmp");
    writeBmp(good, 4, 2, {90, 60, 30});
    writeText(dir.file("crates.wld"), worldFillingOnePolygonWithEach({bitmapRecord(1, cut), bitmapRecord(2, missing), bitmapRecord(3, tga),
                                               bitmapRecord(4, good), bitmapRecord(5, cut, 7), bitmapRecord(6, empty)}));

    ASSERT_EQ(load(dir.file("crates.wld")), 0) << lastError();
    const Report r = lastReport();
    EXPECT_EQ(r.showedNothing, 0);
    // Entries follow the records' order of first appearance: cut, missing, tga, empty.
    ASSERT_EQ(r.pictures.size(), 4u);
    EXPECT_EQ(r.pictures[0].kind, OMBREL_PICTURE_DAMAGED);
    EXPECT_EQ(r.pictures[0].name, cut);
    ASSERT_FALSE(r.pictures[0].reason.empty());
    // The reader's own words, as a load of the picture alone refuses it.
    const std::string refusal = readerRefusal(cut);
    // The report's reason must sit between ": " and " at offset" in the reader's own error, so it
    // is the reader's words without the position.
    EXPECT_NE(refusal.find(": " + r.pictures[0].reason + " at offset"), std::string::npos) << refusal;
    // A missing file is reported with an empty reason.
    EXPECT_EQ(r.pictures[1], (Unused{OMBREL_PICTURE_MISSING, missing, ""}));
    EXPECT_EQ(r.pictures[2], (Unused{OMBREL_PICTURE_UNKNOWN_KIND, tga, "neither a BMP nor a JPEG file"}));
    EXPECT_EQ(r.pictures[3], (Unused{OMBREL_PICTURE_DAMAGED, empty, "the file is empty"}));

    // Every polygon is there, the unusable pictures as one-texel stand-ins.
    const int32_t crates = OMBREL_group_get_using_name("crates");
    std::vector<int32_t> widths;
    for (int32_t p = OMBREL_group_get_first_polygon(crates); p; p = OMBREL_group_get_next_polygon(crates, p))
        widths.push_back(OMBREL_bitmap_get_width(OMBREL_polygon_get_bitmap_handle(p)));
    EXPECT_EQ(widths, (std::vector<int32_t>{1, 1, 1, 4, 1, 1}));
}

// A report belongs to the load or merge that made it: the next one replaces it,
// a failed one leaves none, and a merge naming a picture that stands in from
// before reads its file again rather than sharing the stand-in in silence.
TEST_F(LoadReportTest, EachLoadAndMergeHasItsOwnReport) {
    const std::string cut = cutJpeg("crate.jpg");
    writeText(dir.file("crates.wld"), worldFillingOnePolygonWithEach({bitmapRecord(1, cut)}));
    writeBmp(dir.file("oak.bmp"), 4, 2, {90, 60, 30});
    writeText(dir.file("oak.wld"), worldFillingOnePolygonWithEach({bitmapRecord(1, dir.file("oak.bmp"))}));
    // Either kind of call fails on this file: the load returns -1 and the merge returns 0.
    writeText(dir.file("broken.wld"), "OMBREL-WORLD 1\ngroup 1 \"g\" father 0 static yes\nend\n");
    // Reads only the current report, so each check shows whether the last call replaced or cleared
    // it.
    auto names = [] {
        std::vector<std::string> out;
        for (const Unused& u : lastReport().pictures) out.push_back(u.name);
        return out;
    };
    const std::vector<std::string> none, crate{cut};

    ASSERT_EQ(load(dir.file("crates.wld")), 0) << lastError();
    EXPECT_EQ(names(), crate);
    // A merge that reads cleanly gives an empty report; the crate from the load before is not
    // carried over.
    ASSERT_NE(add(dir.file("oak.wld")), 0) << lastError();
    EXPECT_EQ(names(), none);
    ASSERT_NE(add(dir.file("crates.wld")), 0) << lastError();
    EXPECT_EQ(names(), crate);
    EXPECT_EQ(add(dir.file("broken.wld")), 0);
    EXPECT_EQ(names(), none);
    ASSERT_NE(add(dir.file("crates.wld")), 0) << lastError();
    EXPECT_EQ(load(dir.file("broken.wld")), -1);
    EXPECT_EQ(names(), none);
    ASSERT_EQ(load(dir.file("crates.wld")), 0) << lastError();
    // A null path empties the world; this load also leaves an empty report.
    ASSERT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR), 0);
    EXPECT_EQ(names(), none);

    // Mended since it stood in: the next merge shows the picture.
    ASSERT_EQ(load(dir.file("crates.wld")), 0) << lastError();
    writeBmp(dir.file("mended.bmp"), 3, 3, {1, 2, 3});
    std::filesystem::rename(dir.file("mended.bmp"), cut);
    const int32_t merged = add(dir.file("crates.wld"));
    ASSERT_NE(merged, 0) << lastError();
    EXPECT_EQ(names(), none);
    int32_t polygon = 0;
    // The merged picture's polygon is in a group whose father is the value the merge returned.
    for (int32_t g = OMBREL_group_get_first_group(); g && !polygon; g = OMBREL_group_get_next(g))
        if (OMBREL_group_get_father_group(g) == merged) polygon = OMBREL_group_get_first_polygon(g);
    ASSERT_NE(polygon, 0);
    EXPECT_EQ(OMBREL_bitmap_get_width(OMBREL_polygon_get_bitmap_handle(polygon)), 3);
}

TEST_F(LoadReportTest, AModelSaysWhenItGaveNoPolygonAndNamesTheTexturesItCouldNotUse) {
    writeTga(dir.file("bark.tga"));
    writeBmp(dir.file("leaf.bmp"), 2, 2, {0, 200, 0});
    // Each %s is replaced in turn, first with the material's name, then with its texture file.
    const std::string material = "Material %s { 1.0;0.5;0.8;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; "
                                 "TextureFilename { \"%s\"; } }\n";
    auto materialNamed = [&](const std::string& name, const std::string& file) {
        std::string m = material;
        m.replace(m.find("%s"), 2, name);
        m.replace(m.find("%s"), 2, file);
        return m;
    };
    // Three vertices and three faces; face i uses material i, in the order bark, leaf, twig.
    const std::string mesh = "Mesh tree {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 3;\n 3;0,1,2;, 3;0,2,1;, 3;1,0,2;;\n"
                             " MeshMaterialList { 3; 3; 0, 1, 2;; {bark} {leaf} {twig} }\n}\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<Unused> pictures;
        int32_t showedNothing;
    };
    // With no mesh, the flag is 1 and nothing is listed. The mesh case lists textures by the names
    // written in the file, and leaf.bmp, which reads, is absent.
    const Case cases[] = {
        {"a frame without a mesh", "xof 0303txt 0032\nFrame empty {\n FrameTransformMatrix { 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n}\n",
         {}, 1},
        {"only a header", "xof 0303txt 0032\n", {}, 1},
        {"a mesh whose textures are one of a kind not read, one read, one missing",
         "xof 0303txt 0032\n" + materialNamed("bark", "bark.tga") + materialNamed("leaf", "leaf.bmp") +
             materialNamed("twig", "textures\\twig.bmp") + mesh,
         {{OMBREL_PICTURE_UNKNOWN_KIND, "bark.tga", "neither a BMP nor a JPEG file"},
          {OMBREL_PICTURE_MISSING, "textures\\twig.bmp", ""}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(dir.file("model.x"), c.text);
        ASSERT_EQ(load(dir.file("model.x")), 0) << lastError();
        Report r = lastReport();
        EXPECT_EQ(r.pictures, c.pictures);
        EXPECT_EQ(r.showedNothing, c.showedNothing);
        // Empties the world and gives it a "the_world" group before the merge; the merge must
        // report just as the load did.
        ASSERT_EQ(OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR), 0);
        OMBREL_group_create("the_world");
        ASSERT_NE(add(dir.file("model.x")), 0) << lastError();
        r = lastReport();
        EXPECT_EQ(r.pictures, c.pictures);
        EXPECT_EQ(r.showedNothing, c.showedNothing);
    }
}

TEST_F(LoadReportTest, AnIndexPastTheReportIsRefused) {
    writeText(dir.file("one.wld"), worldFillingOnePolygonWithEach({bitmapRecord(1, dir.file("gone.bmp"))}));
    ASSERT_EQ(load(dir.file("one.wld")), 0) << lastError();
    // A null flag pointer is accepted, and the count is still returned: one missing picture.
    ASSERT_EQ(OMBREL_ext_get_load_report(nullptr), 1);
    const char* name = "unchanged";
    // -1, the count itself and INT32_MAX all lie outside 0 to count - 1; each must return -1 and
    // leave name untouched, which is checked after the loop.
    for (int32_t index : {-1, 1, INT32_MAX}) {
        EXPECT_EQ(OMBREL_ext_get_unused_picture(index, &name, nullptr), -1) << index;
        EXPECT_NE(lastError().find("no unused picture"), std::string::npos);
    }
    EXPECT_STREQ(name, "unchanged");
    // Index 0 with both outputs null still returns the entry's kind.
    EXPECT_EQ(OMBREL_ext_get_unused_picture(0, nullptr, nullptr), OMBREL_PICTURE_MISSING);
}

}  // namespace
