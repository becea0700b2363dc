/*
 * Carries out the texture commands against the engine: applying a bitmap or animation to the
 * selected groups or polygons with one undo record, loading a bitmap after counting the objects it
 * makes, and deleting or reloading bitmaps and animations. Each load goes through LoadBitmapOrSay,
 * which checks room, loads under the wait state and reports a refusal, so callers only have to
 * test for 0. Deleting asks ClearHistoryNaming first, and reloading rewrites the history's
 * records, so the history is dealt with before a handle goes. Selection state is read from Globals
 * on each call.
 */
#include "TextureCommands.h"

#include "core/BitmapFileDialog.h"
#include "core/CoreError.h"
#include "core/EngineReason.h"
#include "core/EntityProcedures.h"
#include "core/Globals.h"
#include "core/MultipleSelection.h"
#include "core/ObjectRoom.h"
#include "core/WindowHooks.h"
#include "core/WaitState.h"
#include "platform/prompts.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"

#include "ombrel.h"

#include <algorithm>
#include <memory>

namespace textures {
namespace {

void inform(const std::string& text) {
    platform::msgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Information);
}

// The groups an apply to the group reaches, or none (the message shown).
std::vector<int32_t> targetGroups() {
    using namespace Globals;
    // A single selected group is returned as it stands, without any message; a multiple selection
    // contributes its groups 1..NumOfGrps() in order, and any other selection type yields an empty
    // list.
    if (CurrSelEntityType == SelGroup) return {CurrSelEntityHandle};
    std::vector<int32_t> groups;
    if (CurrSelEntityType == SelMultiple && CurrMultiSel)
        for (int32_t i = 1; i <= CurrMultiSel->NumOfGrps(); ++i) groups.push_back(CurrMultiSel->GetGrp(i));
    if (groups.empty()) inform(NoGroupSelected);
    return groups;
}

// Polygon applies need a single selected group with at least one selected polygon; each failure
// shows its own message and returns false.
bool selectedPolygonsFit() {
    using namespace Globals;
    if (CurrSelEntityType != SelGroup) {
        inform(NoGroupSelected);
        return false;
    }
    if (NumSelPols == 0) {
        inform(NoPolygonSelected);
        return false;
    }
    return true;
}

// A node whose entity has gone would record a fill that no longer exists.
void needKind(int32_t handle, int32_t kind) {
    // Handle 0 is refused before the kind query, so the engine is not asked about an empty handle.
    if (handle == 0 || OMBREL_ext_handle_kind(handle) != kind)
        core::raiseError("The texture " + std::to_string(handle) + " is no longer in the world");
}

template <class Polygon>
void forEachTargetPolygon(int32_t Index, const std::vector<int32_t>& groups, Polygon&& polygon) {
    // Index 0 walks every polygon of each group through the engine's first/next chain, which ends
    // at 0; any other Index visits the global selection, which is numbered from 1:
    // SelPols[1]..SelPols[NumSelPols].
    if (Index == 0) {
        for (int32_t g : groups)
            for (int32_t p = OMBREL_group_get_first_polygon(g); p != 0; p = OMBREL_group_get_next_polygon(g, p))
                polygon(p);
    } else {
        for (int32_t i = 1; i <= Globals::NumSelPols; ++i) polygon(Globals::SelPols[i]);
    }
}

}  // namespace

int32_t LoadBitmapFile(const std::string& path, int32_t transparentIndex) {
    // A camera's photo takes about a second to decode.
    Globals::WaitState wait;
    const int32_t bitmap = OMBREL_bitmap_load(path.c_str(), transparentIndex);
    wait.end();
    return bitmap;
}

int64_t BitmapLoadObjects(const std::string& path, int32_t transparentIndex) {
    // An index the engine refuses makes nothing: the load says why.
    return std::max(0, OMBREL_ext_bitmap_load_objects(path.c_str(), transparentIndex));
}

void ReportFailedBitmapLoad() {
    const std::string reason = core::EngineReason();
    // ReportedWorldFull decides from the engine's reason text; the unsupported-bitmap message,
    // with the reason appended, is shown only when that call did not report a full world.
    if (!core::ReportedWorldFull(reason)) inform(core::WithReason(UnsupportedBitmap, reason));
}

int32_t LoadBitmapOrSay(const std::string& path, int32_t transparentIndex, int64_t others) {
    // The room check comes before the load, so a full world is refused before the engine builds
    // anything; others lets a caller that also makes objects, e.g. 3 beside a load of 2, ask for
    // room for all 5 at once.
    if (!core::RoomForObjects(BitmapLoadObjects(path, transparentIndex) + others)) return 0;
    const int32_t bitmap = LoadBitmapFile(path, transparentIndex);
    if (bitmap == 0) ReportFailedBitmapLoad();
    return bitmap;
}

bool ApplyTextureToSel(int32_t Index, const TextureNode& node) {
    using namespace Globals;
    // Folders and empty nodes return false silently; only bitmap and animation nodes go on.
    if (node.kind != TextureKind::Bitmap && node.kind != TextureKind::Animation) return false;
    std::vector<int32_t> groups;
    if (Index == 0) {
        groups = targetGroups();
        if (groups.empty()) return false;
    } else if (!selectedPolygonsFit()) {
        return false;
    }
    // The node must still name an entity of its kind, otherwise an error is raised before anything
    // changes.
    needKind(node.handle, node.kind == TextureKind::Bitmap ? OMBREL_KIND_BITMAP : OMBREL_KIND_ANIMATION);
    if (!UndoRedoStack) core::raiseError("The undo history has not been created");
    // Polygons that all show it already change nothing: a record would only
    // push a real edit out of the history.
    bool changes = false;
    // This first walk only compares: the apply is a change as soon as one polygon's current bitmap
    // or animation differs from the node's handle.
    forEachTargetPolygon(Index, groups, [&](int32_t p) {
        const int32_t current =
            node.kind == TextureKind::Bitmap ? OMBREL_polygon_get_bitmap_handle(p) : OMBREL_polygon_get_animation(p);
        if (current != node.handle) changes = true;
    });
    if (!changes) return false;

    auto record = std::make_unique<ActionUndoRedo>();
    record->ActionType = ActApplyTextureToGrp;
    record->SetActionObjects();
    ActionApplyTextureToGrp& apply = *record->ApplyTexture;
    // The record is given the selection before any fill is set, so whatever it reads from the
    // selection is still the state before the apply.
    if (Index == 0)
        apply.SetSelToGroups(groups);
    else
        apply.SetSelToCurrSel(false);

    if (node.kind == TextureKind::Bitmap) {
        apply.SetNewFillType(1);
        apply.SetNewMapHandle(node.handle);
        // For a group apply the bitmap is set per group in one engine call, while animations are
        // always set polygon by polygon.
        if (Index == 0)
            for (int32_t g : groups) OMBREL_group_set_bitmap(g, node.handle);
        else
            forEachTargetPolygon(Index, groups, [&](int32_t p) { OMBREL_polygon_set_bitmap_fill(p, node.handle); });
    } else {
        apply.SetNewFillType(0);
        apply.SetNewAnimation(node.handle);
        forEachTargetPolygon(Index, groups, [&](int32_t p) { OMBREL_polygon_set_animation(p, node.handle); });
    }
    // Views are redrawn before the record goes onto the stack, which takes ownership of it.
    core::callHook(core::windowHooks().updateCameras);
    UndoRedoStack->Push(std::move(record));
    return true;
}

int32_t LoadNewBitmap() {
    const std::vector<std::string> chosen = Globals::GetOpenedBitmapFile(false);
    if (chosen.empty()) return 0;
    const std::string& path = chosen.front();
    // A file already loaded without a transparent index (-1) returns 0 with no message, so the
    // same picture is not loaded a second time.
    if (OMBREL_bitmap_get_handle(path.c_str(), -1) != 0) return 0;
    return LoadBitmapOrSay(path, -1);
}

bool ClearHistoryNaming(int32_t handle) {
    using Globals::UndoRedoStack;
    // No stack, or no record naming the handle, means no history can be lost, so the command goes
    // on without asking.
    if (!UndoRedoStack || !UndoRedoStack->AnyRecordNames(handle)) return true;
    // Only Yes proceeds; No and Cancel both stop the command and keep the history.
    if (platform::msgBox(ClearHistoryQuestion, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Information) !=
        platform::MsgResult::Yes)
        return false;
    UndoRedoStack->ResetHistory();
    return true;
}

void DeleteBackgroundsUsingBitmap(int32_t bitmap, const std::function<void(int32_t background)>& removed) {
    for (int32_t b = OMBREL_background_get_first_background(); b != 0;) {
        // The next background is fetched before the current one is deleted, so the walk never
        // continues from a deleted handle; removed receives the handle after deletion.
        const int32_t next = OMBREL_background_get_next(b);
        if (OMBREL_background_get_bitmap(b) == bitmap) {
            OMBREL_background_delete(b);
            if (removed) removed(b);
        }
        b = next;
    }
}

void ClearAnimationFromPolygons(int32_t animation) {
    for (int32_t p = OMBREL_group_get_first_polygon(0); p != 0; p = OMBREL_polygon_get_next(p))
        if (OMBREL_polygon_get_animation(p) == animation)
            OMBREL_polygon_set_color_fill(p, ClearedAnimationRed, ClearedAnimationGreen, ClearedAnimationBlue);
}

bool DeleteBitmap(int32_t bitmap, const std::function<void(int32_t background)>& backgroundRemoved) {
    // The user is asked before the history check, so a No here leaves the history untouched as
    // well.
    if (platform::msgBox(DeleteBitmapQuestion, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Information) !=
        platform::MsgResult::Yes)
        return false;
    if (!ClearHistoryNaming(bitmap)) return false;
    // Backgrounds are deleted before the bitmap is unloaded, so none of them is left showing an
    // unloaded handle.
    DeleteBackgroundsUsingBitmap(bitmap, backgroundRemoved);
    OMBREL_bitmap_unload(bitmap);
    return true;
}

bool DeleteAnimation(int32_t animation) {
    if (!ClearHistoryNaming(animation)) return false;
    ClearAnimationFromPolygons(animation);
    OMBREL_animation_delete(animation);
    return true;
}

BitmapUsers CollectBitmapUsers(int32_t bitmap) {
    BitmapUsers users;
    for (int32_t p = OMBREL_group_get_first_polygon(0); p != 0; p = OMBREL_polygon_get_next(p))
        if (OMBREL_polygon_get_bitmap_handle(p) == bitmap) users.polygons.push_back(p);
    for (int32_t b = OMBREL_background_get_first_background(); b != 0; b = OMBREL_background_get_next(b))
        if (OMBREL_background_get_bitmap(b) == bitmap) users.backgrounds.push_back(b);
    // Frames are scanned in directions 1..5 from position 0 until get_bitmap answers 0; positions
    // are stored 0-based, the form in which MoveBitmapUsers passes them back to the engine.
    for (int32_t a = OMBREL_animation_get_first_animation(); a != 0; a = OMBREL_animation_get_next(a))
        for (int32_t d = 1; d <= 5; ++d)
            for (int32_t i = 0;; ++i) {
                const int32_t frame = OMBREL_animation_get_bitmap(a, d, i);
                if (frame == 0) break;
                if (frame == bitmap) users.frames.push_back({a, d, i});
            }
    return users;
}

void MoveBitmapUsers(const BitmapUsers& users, int32_t to) {
    for (int32_t p : users.polygons) OMBREL_polygon_set_bitmap_fill(p, to);
    for (int32_t b : users.backgrounds) OMBREL_background_set_bitmap(b, to);
    // A frame keeps its place, so its time (read by place) stays with it.
    for (const BitmapUsers::Frame& f : users.frames) {
        // Removing and re-adding at the same position leaves the direction's other frames where
        // they were, so every position collected earlier stays valid even when one direction uses
        // the bitmap several times.
        OMBREL_animation_remove_bitmap(f.animation, f.direction, f.position);
        OMBREL_animation_add_bitmap(f.animation, f.direction, to, f.position);
    }
}

UpdateResult UpdateBitmapFromFile(int32_t bitmap) {
    const std::string path = Globals::FindBitmapFilePath(bitmap);
    if (path.empty()) {
        inform(UpdateFileMissing);
        return {UpdateResult::Missing, bitmap};
    }
    // Nothing is unloaded first: a file that no longer reads leaves every user as it was.
    const int32_t loaded = LoadBitmapOrSay(path, OMBREL_bitmap_get_transparent_index(bitmap));
    if (loaded == 0) return {UpdateResult::Unsupported, bitmap};
    if (loaded == bitmap) return {UpdateResult::Refreshed, bitmap};
    // Users and history records move to the new handle before the old bitmap is unloaded, so
    // neither is left pointing at a handle that is gone.
    MoveBitmapUsers(CollectBitmapUsers(bitmap), loaded);
    if (Globals::UndoRedoStack) Globals::UndoRedoStack->ReplaceHandleInRecords(bitmap, loaded);
    OMBREL_bitmap_unload(bitmap);
    return {UpdateResult::Moved, loaded};
}

}  // namespace textures
