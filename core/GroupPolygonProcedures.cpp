/*
 * Helpers that act through the engine on a group's polygons, reverse a polygon's point order,
 * average the normals of the selected polygons, and convert between packed RGB colours and a
 * bitmap's palette indices. The per-polygon helpers walk the group's polygon chain with
 * forEachPolygon. The colour pair packs red in the low byte, green in the next and blue in the
 * third.
 */
#include "GroupPolygonProcedures.h"

#include "CoreError.h"
#include "Globals.h"

#include "ombrel.h"

#include <vector>

namespace Globals {
namespace {

template <typename PerPolygon>
void forEachPolygon(int32_t group, PerPolygon perPolygon) {
    // Follows OMBREL_polygon_get_next from the group's first polygon until the engine gives the 0
    // handle.
    for (int32_t p = OMBREL_group_get_first_polygon(group); p != 0; p = OMBREL_polygon_get_next(p)) perPolygon(p);
}

struct PointData {
    Point3d xyz = {0, 0, 0};
    double uv[2] = {0, 0};
    double brightness = 0;
};

}  // namespace

void ValidateGroupPolygons(int32_t group) {
    forEachPolygon(group, [](int32_t p) { OMBREL_polygon_is_valid(p); });
}

// One engine call for the whole tree: a call per polygon cost a world of a
// million polygons a twentieth of a second on every open.
void SetGroupOrientation(int32_t group) { OMBREL_ext_group_set_orientation(group); }

void SetGroupLightDiminution(int32_t group, double value) {
    forEachPolygon(group, [value](int32_t p) { OMBREL_polygon_set_light_diminution(p, value); });
}

void SetGroupTranslucency(int32_t group, int32_t value) {
    forEachPolygon(group, [value](int32_t p) { OMBREL_polygon_set_translucent(p, value); });
}

double GetGroupDepth(int32_t group) {
    double dims[3] = {0, 0, 0};
    OMBREL_group_get_dimensions(group, dims);
    // The depth is the third of the three dimensions the engine fills in.
    return dims[2];
}

void ReversePolygonPoints(int32_t polygon) {
    const int32_t n = OMBREL_polygon_get_num_of_points(polygon);
    std::vector<int32_t> handles;
    std::vector<PointData> data;
    // The loop stops after n points even if the chain runs on, so handles and data never outgrow
    // the count the polygon reports.
    for (int32_t pt = OMBREL_polygon_get_first_point(polygon); pt != 0 && static_cast<int32_t>(handles.size()) < n;
         pt = OMBREL_point_get_next_point(pt)) {
        PointData d;
        OMBREL_point_get_xyz(pt, d.xyz.data());
        OMBREL_point_get_bitmap_xy(pt, d.uv);
        d.brightness = OMBREL_point_get_brightness(pt);
        handles.push_back(pt);
        data.push_back(d);
    }
    const std::size_t count = handles.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Position i takes the data read at count-1-i: with points A, B, C the handles keep their
        // places and take C, B, A. Only coordinates, bitmap coordinates and brightness move.
        const PointData& d = data[count - 1 - i];
        OMBREL_point_set_xyz(handles[i], d.xyz.data());
        OMBREL_point_set_bitmap_xy(handles[i], polygon, d.uv);
        OMBREL_point_set_brightness(handles[i], d.brightness);
    }
    OMBREL_polygon_is_valid(polygon);
}

void ComputeSelPolsAvgNormal(Plane4d& plane) {
    // The average below divides by NumSelPols.
    if (NumSelPols <= 0) core::raiseError("Division by zero: no polygon is selected");
    plane = {0, 0, 0, 0};
    // SelPols is read from position 1 up to NumSelPols.
    for (int32_t i = 1; i <= NumSelPols; ++i) {
        double pl[4] = {0, 0, 0, 0};
        OMBREL_polygon_get_plane(SelPols[i], pl);
        for (int k = 0; k < 3; ++k) plane[k] += pl[k];
    }
    for (int k = 0; k < 3; ++k) plane[k] *= 1.0 / NumSelPols;
    // Only the three normal parts are averaged; the distance term is set to 0, so the plane passes
    // through the origin.
    plane[3] = 0;
}

int32_t RgbToBitmapIndex(int32_t colour, int32_t bitmap) {
    // Example: 0x00336699 gives r 0x99, g 0x66, b 0x33.
    const auto r = static_cast<uint8_t>(colour & 0xFF), g = static_cast<uint8_t>((colour >> 8) & 0xFF),
               b = static_cast<uint8_t>((colour >> 16) & 0xFF);
    int32_t index = OMBREL_bitmap_rgb_color_to_index(bitmap, r, g, b);
    // Any index the engine gives outside 0..255 comes back as -1.
    return index >= 0 && index <= 255 ? index : -1;
}

int32_t BitmapIndexToRgb(int32_t index, int32_t bitmap) {
    uint8_t r = 0, g = 0, b = 0;
    OMBREL_bitmap_index_to_rgb(bitmap, index, &r, &g, &b);
    // Packs the colour in the same byte layout that RgbToBitmapIndex unpacks.
    return static_cast<int32_t>(r) | (static_cast<int32_t>(g) << 8) | (static_cast<int32_t>(b) << 16);
}

}  // namespace Globals
