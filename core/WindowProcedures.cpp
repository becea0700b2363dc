/*
 * Forwards the main window's procedures to its hooks, each doing nothing while its hook is unset.
 * The edit modes are read from the workspace page and combo texts at every call.
 */
#include "WindowProcedures.h"

#include "OneRedraw.h"
#include "WindowHooks.h"


namespace Globals {
namespace {

constexpr int kObjectPage = 1;

std::string textOf(const std::function<std::string()>& hook) { return hook ? hook() : std::string(); }

bool editingGeometry(const char* subMode) {
    const auto& h = core::windowHooks();
    // An unset page hook answers false and unset text hooks read as empty, so no mode matches
    // before the window fills in its hooks.
    return h.workspacePage && h.workspacePage() == kObjectPage && textOf(h.objModeText) == "Edit Geometry" &&
           textOf(h.editGeomText) == subMode;
}

}  // namespace

void UpdateCameras() {
    if (!HoldRedraw()) core::callHook(core::windowHooks().updateCameras);
}
void UpdateStatusBar() { core::callHook(core::windowHooks().updateStatusBar); }
void SetMousePtrToHourGlass(bool restore) { core::callHook(core::windowHooks().setMousePtrToHourGlass, restore); }
void UpdateEditGeomTabBasedOnPolsSelected() { core::callHook(core::windowHooks().updateEditGeomTab); }
void RefillEntityPanel() { core::callHook(core::windowHooks().refillEntityPanel); }

bool IsPointEditing() { return editingGeometry("Point"); }
bool IsPolygonEditing() { return editingGeometry("Polygon"); }

bool IsTextureMappingLoaded() {
    const auto& hook = core::windowHooks().textureMappingLoaded;
    return hook && hook();
}

}  // namespace Globals
