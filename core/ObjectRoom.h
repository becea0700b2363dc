// A world holds a limited number of engine objects. A command that makes objects
// asks for room first and, where the world is full, changes nothing and says so.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// True when the world can take objects more; otherwise shows "The world is full:
// this command needs N objects and the world can hold only M more." and returns false.
bool RoomForObjects(int64_t objects);

// After an engine call that failed for reason (EngineReason(), read right after
// it): shows the full-world message and returns true when the world being full
// was the reason; false (and shows nothing) otherwise.
bool ReportedWorldFull(const std::string& reason);

}  // namespace core
