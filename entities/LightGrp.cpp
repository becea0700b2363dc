/*
 * Keeps one marker group per registered light in a MarkerList and applies each change to both the
 * engine light and its marker. Location and movement are applied to both. Rotation turns the
 * marker and then reads the marker's new x axis back as the light's direction. A shape switch
 * builds a fresh marker in the light's slot and realigns it from the light's own state, restoring
 * scale and hiddenness. SetLocation, SetDirection, Move and Rotate skip the marker when
 * GetLightGrp gives 0.
 */
#include "LightGrp.h"

#include "MarkerShapes.h"

#include "core/Globals.h"
#include "core/Maths.h"
#include "ombrel.h"

// Any type other than 1 gives the omni shape, not only 0.
const entities::MarkerShape& LightGrp::ShapeFor(int32_t LightType) {
    return LightType == 1 ? entities::DirectionalShape() : entities::OmniShape();
}

void LightGrp::Add(int32_t LightHandle, int32_t LightType) {
    const int32_t marker = entities::BuildMarker(ShapeFor(LightType));
    markers_.Append(LightHandle, marker);
    AlignToLight(LightHandle, marker);
    // Recomputed from the world size on every Add, so it reflects the size at the latest Add or
    // switch.
    MarkerScale_ = entities::MarkerScaleFor(Globals::WorldSize);
    ScaleGrp(LightHandle, MarkerScale_);
}

bool LightGrp::Remove(int32_t LightHandle) { return markers_.Remove(LightHandle); }

void LightGrp::RemoveAll() { markers_.RemoveAll(); }

bool LightGrp::HideUnhide(int32_t LightHandle, int32_t Hide_YesOrNo) {
    return markers_.HideUnhide(LightHandle, Hide_YesOrNo);
}

void LightGrp::SetLocation(int32_t LightHandle, const Point3d& Loc) {
    OMBREL_light_set_location(LightHandle, Loc.data());
    // The light always moves; its marker follows only when the light is registered.
    if (int32_t marker = GetLightGrp(LightHandle)) OMBREL_group_set_location(marker, Loc.data());
}

void LightGrp::SetDirection(int32_t LightHandle, const Point3d& Dir) {
    OMBREL_light_set_direction(LightHandle, Dir.data());
    if (int32_t marker = GetLightGrp(LightHandle)) {
        const Point3d zero = {0, 0, 0}, up = {0, 0, 1};
        OMBREL_group_rotate_to_match_axis_system(marker, Dir.data(), zero.data(), up.data());
    }
}

void LightGrp::Move(int32_t LightHandle, const Point3d& MoveDist) {
    Point3d loc = {0, 0, 0};
    OMBREL_light_get_location(LightHandle, loc.data());
    Maths::AddVector(loc, MoveDist);
    OMBREL_light_set_location(LightHandle, loc.data());
    // The light's location is read, offset and written back, and the marker is moved by the same
    // world-frame offset, so both stay together.
    if (int32_t marker = GetLightGrp(LightHandle)) OMBREL_group_move(marker, MoveDist.data(), OMBREL_MODE_WORLD);
}

void LightGrp::Rotate(int32_t LightHandle, double RotateAmt, int32_t AboutAxis, bool UseGivenRotCtr, double RotCtrX,
                      double RotCtrY, double RotCtrZ) {
    // With no given centre the light's own location is used, so its location comes out unchanged
    // and only its direction turns.
    Point3d centre = {0, 0, 0};
    if (UseGivenRotCtr)
        Maths::SetVector(centre, RotCtrX, RotCtrY, RotCtrZ);
    else
        OMBREL_light_get_location(LightHandle, centre.data());
    if (int32_t marker = GetLightGrp(LightHandle)) {
        OMBREL_group_rotate(marker, RotateAmt, OMBREL_MODE_WORLD, AboutAxis);
        // Only the x axis is used; the engine lets y and z share one array.
        Point3d x = {0, 0, 0}, w = {0, 0, 0};
        OMBREL_group_calculate_axis_system(marker, x.data(), w.data(), w.data());
        OMBREL_light_set_direction(LightHandle, x.data());
    } else {
        // Without a marker the direction turns by itself, the same way.
        Point3d dir = {0, 0, 0};
        OMBREL_light_get_direction(LightHandle, dir.data());
        // The direction is turned about the origin because a direction has no position of its own.
        Maths::RotatePointAboutAxis(dir, RotateAmt, AboutAxis, {0, 0, 0});
        OMBREL_light_set_direction(LightHandle, dir.data());
    }
    Point3d p = {0, 0, 0};
    OMBREL_light_get_location(LightHandle, p.data());
    // The location swings about the chosen centre; SetLocation then also carries the marker there.
    Maths::RotatePointAboutAxis(p, RotateAmt, AboutAxis, centre);
    SetLocation(LightHandle, p);
}

void LightGrp::SwitchToDirectional(int32_t LightHandle) { switchShape(LightHandle, true); }

void LightGrp::SwitchToOmni(int32_t LightHandle) { switchShape(LightHandle, false); }

void LightGrp::switchShape(int32_t LightHandle, bool directional) {
    // An unregistered light gives -1 and is left untouched.
    const int32_t i = IndexOf(LightHandle);
    if (i < 0) return;
    const int32_t old = GetLightGrp(LightHandle);
    // A hidden light keeps a hidden marker: its node still says so.
    const int32_t hidden = old ? OMBREL_group_is_disable(old) : 0;
    if (old) OMBREL_group_delete_members(old);
    const int32_t marker = entities::BuildMarker(ShapeFor(directional ? 1 : 0));
    // The same index from IndexOf puts the new marker in the light's existing slot.
    markers_.SetMarker(i, marker);
    Point3d dir = {0, 0, 0}, loc = {0, 0, 0};
    OMBREL_light_get_direction(LightHandle, dir.data());
    OMBREL_light_get_location(LightHandle, loc.data());
    // Reapplies the light's own direction and location so that the fresh marker, built around the
    // origin, lands on the light; the light's values are written back unchanged.
    SetDirection(LightHandle, dir);
    SetLocation(LightHandle, loc);
    MarkerScale_ = entities::MarkerScaleFor(Globals::WorldSize);
    ScaleGrp(LightHandle, MarkerScale_);
    // Hidden last, after placing and scaling, so the new marker matches the old one's state.
    if (hidden) OMBREL_group_disable(marker, 1);
}

void LightGrp::AlignToLight(int32_t LightHandle, int32_t MarkerGrp) const {
    Point3d dir = {0, 0, 0}, loc = {0, 0, 0};
    const Point3d zero = {0, 0, 0};
    OMBREL_light_get_direction(LightHandle, dir.data());
    // Only the direction is given; the other two axes are passed as zero vectors.
    OMBREL_group_rotate_to_match_axis_system(MarkerGrp, dir.data(), zero.data(), zero.data());
    OMBREL_light_get_location(LightHandle, loc.data());
    OMBREL_group_set_location(MarkerGrp, loc.data());
}
