// Worlds the benchmarks share, built through the engine's C interface (linked
// directly or bound by the loader).
#pragma once

#include "ombrel.h"

#include <string>
#include <vector>

namespace bench {

// Just under `polygons` quads (100,000 by default, 400,000 points) in groups of
// 1,000 under "the_world", made in a fresh world; returns the root group.
inline int32_t buildQuadWorld(int polygons = 100000) {
    int kSide = 1;
    while ((kSide + 1) * (kSide + 1) <= polygons) ++kSide;
    OMBREL_engine_hide_log_window();
    OMBREL_engine_load_world(nullptr, nullptr, nullptr, OMBREL_LOAD_EDITOR);
    const int32_t root = OMBREL_group_create("the_world");
    int32_t group = 0;
    int made = 0;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide + 1 && made < polygons; ++j, ++made) {
            if (made % 1000 == 0) {
                group = OMBREL_group_create("part");
                OMBREL_group_set_father_group(group, root);
            }
            const int32_t p = OMBREL_polygon_create();
            const double x = i * 1.1, y = j * 1.3;
            const double corners[4][2] = {{x, y}, {x, y + 1.0 / 3}, {x + 0.7, y + 1.0 / 3}, {x + 0.7, y}};
            for (const auto& c : corners) {
                const double rec[6] = {c[0], c[1], 0.1 * i, 0.25, 0.75, 100};
                OMBREL_polygon_add_point(p, rec);
            }
            OMBREL_polygon_set_group(p, group);
            OMBREL_engine_add_polygon(p);
        }
    return root;
}

// A quad of 0.9 x 0.9 at (x, y) in the plane z = 0, facing up, added to group
// and to the world.
inline int32_t addFloorQuad(int32_t group, double x, double y) {
    const int32_t p = OMBREL_polygon_create();
    const double corners[4][2] = {{x, y}, {x, y + 0.9}, {x + 0.9, y + 0.9}, {x + 0.9, y}};
    for (const auto& c : corners) {
        const double rec[6] = {c[0], c[1], 0, 0, 0, 100};
        OMBREL_polygon_add_point(p, rec);
    }
    OMBREL_polygon_set_group(p, group);
    OMBREL_engine_add_polygon(p);
    return p;
}

// A group of `maps` floor quads, each with a light map of side `side` of its own
// from the world's lights, not saved yet; rows of 100 from row `firstRow` on.
// 0 when a map could not be made.
inline int32_t litGroup(const char* name, int maps, int firstRow, int side) {
    const int32_t group = OMBREL_group_create(name);
    std::vector<int32_t> polygons;
    for (int i = 0; i < maps; ++i) polygons.push_back(addFloorQuad(group, i % 100, firstRow + i / 100));
    OMBREL_ext_lightmap_begin(group, side, 1, 1, 0, 2);
    bool made = true;
    for (const int32_t p : polygons) made = OMBREL_polygon_create_lightmap(p, side, 1, 1, 0, 2) != 0 && made;
    OMBREL_ext_lightmap_end();
    return made ? group : 0;
}

// The quad world saved as path (about 26 MB of text at 100,000 polygons); the
// engine keeps it open.
inline bool writeQuadWorld(const std::string& path, int polygons = 100000) {
    const int32_t root = buildQuadWorld(polygons);
    return OMBREL_engine_save(path.c_str(), root, OMBREL_SAVE_WORLD) == 0;
}

}  // namespace bench
