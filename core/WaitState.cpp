/*
 * Counts the live WaitState scopes, so only the first one shows the hourglass and only the last
 * one ended restores the pointer. end may be called early; the destructor then does nothing.
 */
#include "WaitState.h"

#include "WindowProcedures.h"

#include <cstdio>
#include <exception>

namespace Globals {
namespace {

int g_waitScopes = 0;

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
    if (--g_waitScopes == 0) SetMousePtrToHourGlass(true);
}

}  // namespace Globals
