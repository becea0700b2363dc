// A group's polygons oriented in one call, as a call per polygon of its walk
// orients them: subgroups included, nothing outside the tree, no other change.
#include "engine_fixture.h"
#include "walk_helpers.h"
#include "world_file_helpers.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class GroupOrientation : public EngineTest {
protected:
    // the_world: a square; a -> a1 (squares, one facing down, one flat); b empty
    // but for its child b1; an outside group beside the tree.
    void build() {
        root = OMBREL_group_create("the_world");
        a = child("a", root);
        a1 = child("a1", a);
        b = child("b", root);
        b1 = child("b1", b);
        outside = OMBREL_group_create("outside");
        makeSquareFacingUp(root, 0, 0, 0, 2);
        makeSquareFacingUp(a, 3, 0, 1, 1);
        makePolygon(a1, {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}});  // facing down
        makePolygon(a1, {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}});               // no area
        makeSquareFacingUp(b1, -3, 0, 4, 1);
        makeSquareFacingUp(outside, 9, 9, 9, 1);
    }

    static int32_t child(const char* name, int32_t father) {
        int32_t g = OMBREL_group_create(name);
        OMBREL_group_set_father_group(g, father);
        return g;
    }

    // Each polygon's plane and validity, in the order of the world's walk.
    static std::vector<double> planes() {
        std::vector<double> out;
        for (int32_t p : groupWalk(0)) {
            double plane[4] = {0, 0, 0, 0};
            OMBREL_polygon_get_plane(p, plane);
            out.insert(out.end(), plane, plane + 4);
            out.push_back(OMBREL_polygon_is_valid(p));
        }
        return out;
    }

    std::string saved(const std::string& name) {
        const std::string path = folder.file(name);
        EXPECT_EQ(OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD), 0) << OMBREL_ext_get_last_error();
        return readText(path);
    }

    FileFolder folder;
    int32_t root = 0, a = 0, a1 = 0, b = 0, b1 = 0, outside = 0;
};

TEST_F(GroupOrientation, OneCallLeavesTheWorldAsACallPerPolygonOfTheWalk) {
    struct Case {
        const char* label;
        std::function<int32_t(int32_t)> orient;
    };
    const Case cases[] = {
        {"a call per polygon",
         [](int32_t g) {
             for (int32_t p : groupWalk(g))
                 if (OMBREL_polygon_set_orientation(p) != 0) return -1;
             return 0;
         }},
        {"one call", [](int32_t g) { return OMBREL_ext_group_set_orientation(g); }},
    };
    std::vector<std::vector<double>> planesAfter;
    std::vector<std::string> files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(OMBREL_engine_load_world(nullptr, "", "", OMBREL_LOAD_EDITOR), 0);
        build();
        const std::vector<double> before = planes();
        for (int32_t g : {a, root, b, outside}) EXPECT_EQ(c.orient(g), 0) << entityName(g);
        planesAfter.push_back(planes());
        EXPECT_EQ(planesAfter.back(), before);
        files.push_back(saved(std::string("oriented_") + (files.empty() ? "each" : "whole") + ".wld"));
    }
    EXPECT_EQ(planesAfter[0], planesAfter[1]);
    EXPECT_EQ(files[0], files[1]);
}

}  // namespace
