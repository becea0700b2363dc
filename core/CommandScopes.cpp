#include "CommandScopes.h"

#include "WindowProcedures.h"

#include "platform/error_trap.h"

#include <cstdio>
#include <exception>

namespace Globals {
namespace {

int g_waitScopes = 0;
int g_redrawScopes = 0;
bool g_redrawAsked = false;

}  // namespace

WaitState::WaitState() {
    if (g_waitScopes++ == 0) SetMousePtrToHourGlass(false);
}

WaitState::~WaitState() {
    if (ended_) return;
    try {
        end();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Ending the wait state failed: %s\n", e.what());
    }
}

void WaitState::end() {
    if (ended_) return;
    ended_ = true;
    // A step that waits inside a longer command leaves the state to the command.
    if (--g_waitScopes == 0) SetMousePtrToHourGlass(true);
}

bool HoldRedraw() {
    if (g_redrawScopes == 0) return false;
    g_redrawAsked = true;
    return true;
}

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
