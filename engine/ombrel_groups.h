/* Engine interface: many groups changed in one call, for a drag of thousands of
   selected groups. OMBREL_ext_groups_move moves each of the count groups as
   OMBREL_group_move(groups[i], offset, mode) would, in that order, with the very
   same result; groups whose subtrees are apart move at the same time on several
   threads. Returns count, or -1 with nothing moved: a count below 0, a list or
   offset missing, a handle that is no group, or an offset that is not finite.
   OMBREL_ext_groups_get_frames reads count groups at once into frames, 24 numbers
   a group at the offsets below, each exactly what the one-group call gives: its
   location (OMBREL_group_get_location), dimensions, x, y and z axes
   (OMBREL_group_calculate_axis_system), rotate reference point and bounding box
   (OMBREL_group_get_bounding_box: min, then max). Groups whose subtrees are apart
   are read on several threads. Returns count, or -1 with nothing written: a count
   below 0, a list missing, or a handle that is no group. */
#ifndef OMBREL_GROUPS_H
#define OMBREL_GROUPS_H

#include "ombrel_types.h"

enum {
    OMBREL_FRAME_LOCATION = 0,
    OMBREL_FRAME_DIMENSIONS = 3,
    OMBREL_FRAME_AXES = 6,
    OMBREL_FRAME_PIVOT = 15,
    OMBREL_FRAME_BOX = 18,
    OMBREL_FRAME_SIZE = 24
};

#define OMBREL_GROUPS_FUNCTIONS(X) \
    X(int32_t, OMBREL_ext_groups_move, (int32_t count, const int32_t* groups, const double offset[3], int32_t mode)) \
    X(int32_t, OMBREL_ext_groups_get_frames, (int32_t count, const int32_t* groups, double* frames))

OMBREL_DECLARE_FUNCTIONS(OMBREL_GROUPS_FUNCTIONS)

#endif /* OMBREL_GROUPS_H */
