/*
 * Counts the live OneRedraw scopes. While any scope lives, HoldRedraw records that a redraw was
 * asked for and returns true. When the outermost scope is destroyed, it calls UpdateCameras once
 * if any redraw was recorded.
 */
#include "OneRedraw.h"

#include "WindowProcedures.h"

#include "platform/error_trap.h"

#include <cstdio>
#include <exception>

namespace Globals {
namespace {

int g_redrawScopes = 0;
bool g_redrawAsked = false;

}  // namespace

bool HoldRedraw() {
    if (g_redrawScopes == 0) return false;
    g_redrawAsked = true;
    return true;
}

// unwinding_ keeps the number of exceptions in flight at construction. If the destructor sees
// more, this scope is ending by a throw, so the redraw runs inside its own try.
OneRedraw::OneRedraw() : unwinding_(std::uncaught_exceptions()) { ++g_redrawScopes; }

OneRedraw::~OneRedraw() {
    if (--g_redrawScopes > 0 || !g_redrawAsked) return;
    g_redrawAsked = false;
    // A command that failed half way still shows what it changed.
    if (std::uncaught_exceptions() > unwinding_) {
        try {
            UpdateCameras();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Redrawing after a failed command failed: %s\n", e.what());
        }
        return;
    }
    platform::runTrapped(nullptr, [] { UpdateCameras(); });
}

}  // namespace Globals
