/*
 * Records which cameras, lights, tracks, backgrounds, bitmaps and animations exist, and compares
 * two such listings to find what an edit added. Those additions can then be taken out of the
 * world, brought back, or destroyed. Listed takes a snapshot from the engine's lists, and
 * AddedSince compares a fresh snapshot with an earlier one. TakeOutOfWorld clears save flags,
 * holds backgrounds and animations out and removes tree nodes; BringBackToWorld undoes those steps
 * in reverse kind order; DestroyForGood deletes for good. Every step visits only handles the
 * engine still reports as the expected kind.
 */
#include "MergedEntities.h"

#include "BitmapUse.h"
#include "EngineLists.h"
#include "EntityDeletion.h"

#include "core/CoreTypes.h"
#include "core/HeldOutOfWorld.h"
#include "core/TrackDeletion.h"
#include "core/WindowHooks.h"

#include "ombrel.h"

namespace {

void holdOut(int32_t handle, bool held) { Globals::SetHeldOutOfWorld(handle, held); }

// The user may have destroyed one since (a background deleted, a bitmap unloaded):
// only the live ones of the kind are visited.
template <class Visit>
void forLive(const std::vector<int32_t>& handles, int32_t engineKind, Visit visit) {
    // A handle the engine no longer reports as this kind is skipped, so a stale handle never
    // reaches a kind-specific call.
    for (int32_t h : handles)
        if (OMBREL_ext_handle_kind(h) == engineKind) visit(h);
}

}  // namespace

WorldEntities WorldEntities::Listed() {
    WorldEntities w;
    using undo::ListedHandles;
    w.Cameras = ListedHandles(OMBREL_camera_get_first_camera, OMBREL_camera_get_next_camera);
    w.Lights = ListedHandles(OMBREL_light_get_first_light, OMBREL_light_get_next_light);
    w.Tracks = ListedHandles(OMBREL_track_get_first_track, OMBREL_track_get_next);
    w.Backgrounds = ListedHandles(OMBREL_background_get_first_background, OMBREL_background_get_next);
    // Bitmaps come from the loaded-bitmap list rather than an engine first/next walk like the
    // other kinds.
    w.Bitmaps = undo::LoadedBitmaps();
    w.Animations = ListedHandles(OMBREL_animation_get_first_animation, OMBREL_animation_get_next);
    return w;
}

WorldEntities WorldEntities::AddedSince(const WorldEntities& before) {
    // The fresh listing is compared kind by kind with the earlier one; only cameras are filtered
    // further.
    const WorldEntities now = Listed();
    using undo::Newcomers;
    WorldEntities added;
    added.Cameras = Newcomers(now.Cameras, before.Cameras);
    // The view cameras and cameras left unsaved have no node and are none of the world's.
    std::erase_if(added.Cameras, [](int32_t c) { return OMBREL_camera_get_save_flag(c) != 1; });
    added.Lights = Newcomers(now.Lights, before.Lights);
    added.Tracks = Newcomers(now.Tracks, before.Tracks);
    added.Backgrounds = Newcomers(now.Backgrounds, before.Backgrounds);
    added.Bitmaps = Newcomers(now.Bitmaps, before.Bitmaps);
    added.Animations = Newcomers(now.Animations, before.Animations);
    return added;
}

// True only when every one of the six lists is empty.
bool WorldEntities::Empty() const {
    return Cameras.empty() && Lights.empty() && Tracks.empty() && Backgrounds.empty() && Bitmaps.empty() &&
           Animations.empty();
}

namespace undo {

void TakeOutOfWorld(const WorldEntities& e) {
    const auto& h = core::windowHooks();
    // Cameras and lights go through fake deletion, so UnDeleteCamera and UnDeleteLight can bring
    // them back later.
    forLive(e.Cameras, OMBREL_KIND_CAMERA, [](int32_t c) { Globals::FakeDeleteCamera(c); });
    forLive(e.Lights, OMBREL_KIND_LIGHT, [](int32_t l) { Globals::FakeDeleteLight(l); });
    forLive(e.Tracks, OMBREL_KIND_TRACK, [&](int32_t t) {
        // A track only loses its save flag and its tree node; it is not held out like backgrounds
        // and animations.
        OMBREL_track_set_save_flag(t, 0);
        core::callHook(h.removeCamTreeNode, SelTrack, t);
    });
    forLive(e.Backgrounds, OMBREL_KIND_BACKGROUND, [&](int32_t b) {
        OMBREL_background_set_save_flag(b, 0);
        holdOut(b, true);
        core::callHook(h.removeCamTreeNode, SelBackground, b);
    });
    forLive(e.Animations, OMBREL_KIND_ANIMATION, [&](int32_t a) {
        OMBREL_animation_set_save_flag(a, 0);
        holdOut(a, true);
    });
    // Bitmaps only lose their save flag: they are neither held out nor removed from a tree here.
    forLive(e.Bitmaps, OMBREL_KIND_BITMAP, [](int32_t b) { OMBREL_ext_bitmap_set_save_flag(b, 0); });
    Globals::ForgetWhatLeftTheWorld();
    // The textures tree is refreshed once, and only when animations or bitmaps were listed,
    // whether or not any were still live.
    if (!e.Animations.empty() || !e.Bitmaps.empty()) core::callHook(h.refreshTexturesTree);
}

// The kinds return in the reverse of TakeOutOfWorld's order: bitmaps and animations first, cameras
// last.
void BringBackToWorld(const WorldEntities& e) {
    const auto& h = core::windowHooks();
    forLive(e.Bitmaps, OMBREL_KIND_BITMAP, [](int32_t b) { OMBREL_ext_bitmap_set_save_flag(b, 1); });
    forLive(e.Animations, OMBREL_KIND_ANIMATION, [&](int32_t a) {
        OMBREL_animation_set_save_flag(a, 1);
        holdOut(a, false);
    });
    // The textures tree is refreshed before backgrounds and tracks regain their tree nodes.
    if (!e.Animations.empty() || !e.Bitmaps.empty()) core::callHook(h.refreshTexturesTree);
    forLive(e.Backgrounds, OMBREL_KIND_BACKGROUND, [&](int32_t b) {
        OMBREL_background_set_save_flag(b, 1);
        holdOut(b, false);
        core::callHook(h.addCamTreeNode, SelBackground, b);
    });
    forLive(e.Tracks, OMBREL_KIND_TRACK, [&](int32_t t) {
        OMBREL_track_set_save_flag(t, 1);
        core::callHook(h.addCamTreeNode, SelTrack, t);
    });
    forLive(e.Lights, OMBREL_KIND_LIGHT, [](int32_t l) { Globals::UnDeleteLight(l); });
    forLive(e.Cameras, OMBREL_KIND_CAMERA, [](int32_t c) { Globals::UnDeleteCamera(c); });
}

// Each kind goes through its own permanent deletion, and handles no longer live are skipped.
void DestroyForGood(const WorldEntities& e) {
    forLive(e.Cameras, OMBREL_KIND_CAMERA, [](int32_t c) { Globals::DeleteCameraPermanently(c); });
    forLive(e.Lights, OMBREL_KIND_LIGHT, [](int32_t l) { Globals::DeleteLightPermanently(l); });
    forLive(e.Tracks, OMBREL_KIND_TRACK, [](int32_t t) { Globals::DeleteTrackPermanently(t); });
    forLive(e.Backgrounds, OMBREL_KIND_BACKGROUND, [&](int32_t b) {
        // The hold is released before deletion, so no held-out entry is left for a deleted handle.
        holdOut(b, false);
        OMBREL_background_delete(b);
    });
    forLive(e.Animations, OMBREL_KIND_ANIMATION, [&](int32_t a) {
        holdOut(a, false);
        OMBREL_animation_delete(a);
    });
    // Bitmaps are unloaded last, after every other kind is gone.
    forLive(e.Bitmaps, OMBREL_KIND_BITMAP, [](int32_t b) { OMBREL_bitmap_unload(b); });
}

}  // namespace undo
