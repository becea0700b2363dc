/* Engine interface: many edges projected at once through the current camera and
   surface, for overlays of many thousand edges (the boxes of a large selection).
   points holds pointCount points (x, y, z each); ends holds 2 indexes into points
   per edge, so that the edges of a box share its 8 corners. pixels takes 4 per
   edge (the two ends' pixels) and results 1 per edge: for each edge exactly what
   OMBREL_engine_3D_edge_to_2D answers and writes for its two points (an edge with
   a non-finite end, or wholly behind the near plane, gets -1 and its pixels are
   left as they were). Returns count, or -1 on failure: a count below 0, a list
   missing or an index outside the points (nothing written), or no current camera
   or surface (every result -1).
   OMBREL_ext_draw_edges_on_dcs draws the same edges on count views at once: on
   view i, each edge OMBREL_ext_3D_edges_to_2D answers 0 or 2 for with camera
   cameras[i] and surface windows[i] current is drawn on that surface's pixels as
   a line one pixel wide between its two ends' pixels, in colour (0x00BBGGRR,
   opaque): the pixels the host's painter sets for that line with a solid pen of
   width 0, square caps and no antialiasing. Nothing else changes: no current
   camera or surface, no pixel outside the lines. A view whose camera is gone, or
   drawn without a world, gets nothing. Returns count, or -1 with nothing drawn: a
   count below 0, a list missing, an index outside the points, or a window that is
   no surface. */
#ifndef OMBREL_EDGES_H
#define OMBREL_EDGES_H

#include "ombrel_types.h"

#define OMBREL_EDGES_FUNCTIONS(X) \
    X(int32_t, OMBREL_ext_3D_edges_to_2D, (int32_t pointCount, const double* points, int32_t count, \
                                               const int32_t* ends, int32_t* pixels, int32_t* results)) \
    X(int32_t, OMBREL_ext_draw_edges_on_dcs, (int32_t count, const int32_t* windows, const int32_t* cameras, \
                                                  int32_t pointCount, const double* points, int32_t edgeCount, \
                                                  const int32_t* ends, int32_t colour))

OMBREL_DECLARE_FUNCTIONS(OMBREL_EDGES_FUNCTIONS)

#endif /* OMBREL_EDGES_H */
