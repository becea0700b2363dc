/* Engine interface: host integration (surfaces in place of windows and device
   contexts, callbacks, last error, clock, read-back of save flags and light bindings,
   a bitmap's save flag (a bitmap with flag 0 is held out of the world: neither listed,
   found by file nor shared by a load or merge, and written only where saved geometry,
   animations or backgrounds use it),
   and a polygon's points in one call: their handles and positions, up to capacity
   of each, in order; it returns the number of points, or -1 on failure).
   OMBREL_ext_replace_file writes size bytes as the whole new contents of path the
   way every file the engine writes is replaced: a link is written to the file it
   names, the old file keeps its mode, owner and group, and a failure (-1) leaves
   it as it was. A camera draws the world's background behind what it sees unless
   told not to (a view with a field of a degree would show a blurred slice of the
   panorama); the setting is not saved with the world.
   A group's place among its father's children and a polygon's among its group's
   own polygons count from 0 in the order the world file writes them; set_index
   moves the entity to that place, the others keeping their order, and fails (-1)
   for a stale handle, an entity without a father or group, or a place not below
   the number of siblings. get_index returns the place, or -1.
   OMBREL_ext_get_placement reads, up to capacity, every number a move, turn or
   scale changes of a group (with all it holds), a camera, a light or a track,
   and returns how many there are (-1 on failure); OMBREL_ext_set_placement
   writes such numbers back exactly, refusing (-1) a count that no longer fits
   the entity (points added or removed since). */
#ifndef OMBREL_EXT_H
#define OMBREL_EXT_H

#include "ombrel_types.h"

/* Threads: every call comes from the one host (user-interface) thread. Some work a call
   splits (a large group's placement, a move of many groups, an overlay of many
   edges) runs on helper threads the engine keeps between calls; other work starts
   workers inside the call and joins them before it returns. Either way no worker
   holds work once the call returns, with one exception: between
   OMBREL_ext_lightmap_begin and the batch's end its workers compute light-map
   values in the background. They read only the copy that begin
   took, never the world, and create no bitmap and write no file; installing a map
   (OMBREL_polygon_create_lightmap) happens on the calling thread. OMBREL_THREADS
   in the environment sets the number of workers (default: one per hardware thread).

   A light map's file (its engine name + ".bmp") is written only when it is needed:
   by a save, or by OMBREL_ext_bitmap_ensure_file, which a caller looking for a
   bitmap's file calls first. It returns 1 when it wrote the file just now, 0 when
   there was nothing to write, -1 when the write failed (the map stays in memory). */
/* OMBREL_ext_group_set_orientation does in one call what
   OMBREL_polygon_set_orientation does for every polygon of the group and of its
   subgroups; 0, or -1 for a handle that is no group. */
/* OMBREL_ext_group_duplicate_trees copies each of count groups in turn as
   OMBREL_group_duplicate_tree does, naming the copies as one call after another
   would, at a cost linear in what it copies: the world's names are read once.
   It writes the copies' handles to copies and returns how many it made; a
   handle that is no group stops it there with the last error set (the copies
   made before it stay), and so does memory running out ("not enough memory"),
   which leaves no copy half made; -1 for a count below 0 or a list missing. */
/* OMBREL_ext_tally_world_file counts what a world file in the engine's text
   format makes, reading it without building anything: tally[0] the objects,
   tally[1] the cameras, tally[2] and tally[3] the lights whose type is even and
   odd, tally[4] the groups named group_name; count of them are written.
   Bitmap records the load would share count once, their files found as the
   open world's search and bitmap folders find them (a load with nothing sets
   those folders first). It
   counts only a file that may make more objects than the room holds less
   spare, as a load would (a load of the same file right after takes this
   count instead of counting again). 0 when counted; 2 when the file surely
   fits beside spare more (nothing written); 1 for a file whose objects are
   known only once built (an .x file, a pipe); -1 with the last error for a file
   that cannot be read or a record the load would refuse. */
/* OMBREL_ext_log writes a line of the host's into the engine's log, as the
   engine writes its own (to the log callback, and to standard error while the
   log window shows); level 1 tells, 2 is an error. -1 for a missing text. */
/* The engine holds 16,777,215 objects at most (every handle counts: groups,
   polygons, points, bitmaps, cameras, lights, tracks, surfaces...).
   OMBREL_ext_get_object_room returns how many more it can take.
   OMBREL_ext_check_room returns 0 when objects more fit, else -1 with the last
   error "the world is full: this command needs N objects and the world can hold
   only M more". Every call that makes many objects (a load, a merge, a copy) counts
   them first and fails in those words having made nothing.
   OMBREL_ext_lightmap_begin counts the maps the batch will hold at its most
   (one a polygon with a light, less the maps of its own it replaces) and fails in
   those words when they would not fit. OMBREL_ext_bitmap_load_objects returns the
   objects OMBREL_bitmap_load of the same file and index would make now: 0 when it
   would give a bitmap already held (or find no file), else 1; -1 for an index
   outside -1..255.
   OMBREL_ext_limit_object_room is for tests: from now on the engine takes at most
   room objects more than it holds (below 0, or beyond the whole table: the whole
   table again). OMBREL_ext_fail_object_creation is for tests too: the n-th object
   made from now on fails as if memory ran out, and so the call making it fails
   with "not enough memory" (n of 0 or below: none does). */
/* What the last OMBREL_engine_load_world or OMBREL_engine_add_world could not
   give (a failed one gave nothing, and leaves the report empty).
   OMBREL_ext_get_load_report returns how many pictures the file named could not
   be used (each stands in as a grey placeholder, or as its material's colour in a
   model), each named once; *showed_nothing (when given) becomes 1 when the file
   was a model (.x) that gave no polygon. OMBREL_ext_get_unused_picture gives the
   index'th of them, in the file's order: its name as the file wrote it and the
   reader's reason ("" for a missing one), both valid until the next load or
   merge; it returns OMBREL_PICTURE_MISSING (no file found),
   OMBREL_PICTURE_DAMAGED (the file could not be read, the reason says why) or
   OMBREL_PICTURE_UNKNOWN_KIND (neither BMP nor JPEG), or -1 for an index not
   below the count.
   OMBREL_ext_bitmap_get_file writes the picture file a bitmap was read from, or
   for a picture a load could not use, the file its world named (extension and
   all), into buffer as OMBREL_entity_get_name does; "" for a bitmap made in
   memory. It returns the file's length, or -1 for a handle that is no bitmap. */
/* A world file's version: its device, inode, size and last change (seconds and
   nanoseconds), five numbers. OMBREL_ext_get_file_version gives the version
   of the world file at path as the last load read it (taken when it was opened,
   before any of it was read) or as the last save put it in place; -1 when the
   engine has read or written no version of it. OMBREL_ext_save_over saves as
   OMBREL_engine_save does, but only over that version: when the file at path is
   another version just before the new world is renamed into its place, the save
   fails with OMBREL_SAVE_CHANGED_ON_DISK, leaving the file and every file it
   names as they were (a file removed meanwhile is no version to keep). A null
   version saves as OMBREL_engine_save. */
#define OMBREL_SAVE_CHANGED_ON_DISK (-2)

#define OMBREL_EXT_FUNCTIONS(X) \
    X(int32_t, OMBREL_ext_get_api_version, (void)) \
    X(int32_t, OMBREL_ext_surface_attach, (uint8_t* rgba, int32_t width, int32_t height, int32_t stride_bytes)) \
    X(int32_t, OMBREL_ext_surface_create, (int32_t width, int32_t height)) \
    X(int32_t, OMBREL_ext_surface_reattach, (int32_t surface, uint8_t* rgba, int32_t width, int32_t height, int32_t stride_bytes)) \
    X(int32_t, OMBREL_ext_surface_get_pixels, (int32_t surface, uint8_t** rgba, int32_t* width, int32_t* height, int32_t* stride_bytes)) \
    X(int32_t, OMBREL_ext_surface_destroy, (int32_t surface)) \
    X(int32_t, OMBREL_ext_set_present_callback, (OMBREL_present_fn fn, void* user)) \
    X(int32_t, OMBREL_ext_set_log_callback, (OMBREL_log_fn fn, void* user)) \
    X(int32_t, OMBREL_ext_log, (int32_t level, const char* text)) \
    X(const char*, OMBREL_ext_get_last_error, (void)) \
    X(void, OMBREL_ext_clear_last_error, (void)) \
    X(int32_t, OMBREL_ext_handle_kind, (int32_t handle)) \
    X(int32_t, OMBREL_ext_set_clear_color, (int32_t r, int32_t g, int32_t b)) \
    X(int32_t, OMBREL_ext_set_time, (double seconds)) \
    X(int32_t, OMBREL_ext_use_system_clock, (void)) \
    X(int32_t, OMBREL_ext_light_get_save_flag, (int32_t light)) \
    X(int32_t, OMBREL_ext_track_get_save_flag, (int32_t track)) \
    X(int32_t, OMBREL_ext_background_get_save_flag, (int32_t background)) \
    X(int32_t, OMBREL_ext_animation_get_save_flag, (int32_t animation)) \
    X(int32_t, OMBREL_ext_bitmap_set_save_flag, (int32_t bitmap, int32_t flag)) \
    X(int32_t, OMBREL_ext_bitmap_get_save_flag, (int32_t bitmap)) \
    X(int32_t, OMBREL_ext_polygon_is_lit_by, (int32_t polygon, int32_t light)) \
    X(int32_t, OMBREL_ext_group_get_own_disabled, (int32_t group)) \
    X(int32_t, OMBREL_ext_group_set_orientation, (int32_t group)) \
    X(int32_t, OMBREL_ext_group_duplicate_trees, (const int32_t* groups, int32_t count, int32_t* copies)) \
    X(int32_t, OMBREL_ext_tally_world_file, \
      (const char* file, const char* group_name, int64_t spare, int64_t* tally, int32_t count)) \
    X(int32_t, OMBREL_ext_polygon_get_points, (int32_t polygon, int32_t* handles, double* xyz, int32_t capacity)) \
    X(int32_t, OMBREL_ext_point_get_rgb, (int32_t point, uint8_t rgb[3])) \
    X(int32_t, OMBREL_ext_point_get_normal, (int32_t point, double normal[3])) \
    X(int32_t, OMBREL_ext_bitmap_ensure_file, (int32_t bitmap)) \
    X(int32_t, OMBREL_ext_lightmap_begin, (int32_t group, int32_t max_size, int32_t min_size, double sampling_rate, int32_t raytracing, int32_t lightmap_number)) \
    X(int32_t, OMBREL_ext_lightmap_ready, (int32_t polygon, int32_t wait_ms)) \
    X(int32_t, OMBREL_ext_lightmap_end, (void)) \
    X(int32_t, OMBREL_ext_replace_file, (const char* path, const uint8_t* data, int64_t size)) \
    X(int32_t, OMBREL_ext_camera_set_background_shown, (int32_t camera, int32_t shown)) \
    X(int32_t, OMBREL_ext_group_get_index, (int32_t group)) \
    X(int32_t, OMBREL_ext_group_set_index, (int32_t group, int32_t index)) \
    X(int32_t, OMBREL_ext_polygon_get_index, (int32_t polygon)) \
    X(int32_t, OMBREL_ext_polygon_set_index, (int32_t polygon, int32_t index)) \
    X(int32_t, OMBREL_ext_get_placement, (int32_t handle, double* values, int32_t capacity)) \
    X(int32_t, OMBREL_ext_set_placement, (int32_t handle, const double* values, int32_t count)) \
    X(int32_t, OMBREL_ext_get_object_room, (void)) \
    X(int32_t, OMBREL_ext_check_room, (int64_t objects)) \
    X(int32_t, OMBREL_ext_limit_object_room, (int32_t room)) \
    X(int32_t, OMBREL_ext_fail_object_creation, (int32_t n)) \
    X(int32_t, OMBREL_ext_get_load_report, (int32_t* showed_nothing)) \
    X(int32_t, OMBREL_ext_get_unused_picture, (int32_t index, const char** name, const char** reason)) \
    X(int32_t, OMBREL_ext_bitmap_load_objects, (const char* file, int32_t transparent_index)) \
    X(int32_t, OMBREL_ext_bitmap_get_file, (int32_t bitmap, char* buffer, int32_t buffer_len)) \
    X(int32_t, OMBREL_ext_get_file_version, (const char* path, int64_t version[5])) \
    X(int32_t, OMBREL_ext_save_over, (const char* path, int32_t group, int32_t flags, const int64_t version[5]))

OMBREL_DECLARE_FUNCTIONS(OMBREL_EXT_FUNCTIONS)

#define OMBREL_API_VERSION 1

#endif /* OMBREL_EXT_H */
