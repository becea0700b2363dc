// Commands that make many polygons call the engine step by step; a failing
// call (memory that ran out, mostly) stops the command with the engine's
// reason, and what the command made so far stays for it to take back.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace geometry {

struct BuildStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws BuildStopped with the engine's reason for the call that just failed.
[[noreturn]] void StopWithEngineReason();

// An engine call's result: below 0 (its failure value) stops the command.
inline void Checked(int32_t result) {
    if (result < 0) StopWithEngineReason();
}

// A new polygon given its points and look by make; when make throws, the
// polygon goes again before the failure goes on.
int32_t MakePolygon(const std::function<void(int32_t polygon)>& make);

}  // namespace geometry
