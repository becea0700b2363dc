#include "WaitState.h"

#include "WindowProcedures.h"

#include <cstdio>
#include <exception>

namespace Globals {

WaitState::WaitState() { SetMousePtrToHourGlass(false); }

WaitState::~WaitState() {
    if (ended_) return;
    try {
        SetMousePtrToHourGlass(true);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Ending the wait state failed: %s\n", e.what());
    }
}

void WaitState::end() {
    ended_ = true;
    SetMousePtrToHourGlass(true);
}

}  // namespace Globals
