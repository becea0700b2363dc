// Selections name only what is in the world: an entity that leaves it (deleted,
// a creation undone, ungrouped away, its world closed) leaves the selection sets
// with it, so that no later gesture makes it the selection again.
#pragma once

#include <cstdint>

class MultipleSelection;

namespace Globals {

// Whether the handle names a live engine entity of the selection kind (group,
// camera, track, light or background).
bool IsLiveEntity(int32_t kind, int32_t handle);
// Whether the entity is live and still in the world: not taken out by a
// deletion or an undone creation that can still be taken back (a group out of
// the root's tree, a camera, light or track no longer saved).
bool IsInWorld(int32_t kind, int32_t handle);
// Takes every entity no longer in the world out of the selection.
void DropOutOfWorld(MultipleSelection& selection);
// The same for the current and the previous multiple selection.
void ForgetWhatLeftTheWorld();
// No point, polygon or welded set of the edited group stays selected: the next
// group's tables never meet the last one's indexes.
void ForgetPointsAndPolygons();
// An entity about to be destroyed leaves both: its handle may name another
// entity later.
void ForgetHandle(int32_t handle);

}  // namespace Globals
