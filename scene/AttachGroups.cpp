#include "AttachGroups.h"

#include "core/GroupHierarchy.h"
#include "core/GroupNesting.h"
#include "core/SelectionChange.h"
#include "undo/ActionUndoRedo.h"
#include "undo/ActionUndoRedo_Stack.h"
#include "undo/SharedObjects.h"

#include <exception>
#include <memory>

namespace scene {
namespace {

// One record for all the groups attached at once, so one Undo returns them all;
// each group with its former father and place.
void recordAttach(const std::vector<Globals::GroupMove>& moved, int32_t receiver) {
    auto record = std::make_unique<ActionUndoRedo>();
    record->ActionType = ActChangeFatherGrp;
    record->SetActionObjects();
    record->ChngFatherGrp->SetParameters(moved.front().father, receiver, moved.front().group, 0,
                                         moved.front().place);
    for (std::size_t i = 1; i < moved.size(); ++i)
        record->ChngFatherGrp->AddMovedGrp(moved[i].group, moved[i].father, moved[i].place);
    undo::Shared(Globals::UndoRedoStack, "The undo history").Push(std::move(record));
}

}  // namespace

void AttachGroupsUnder(const std::vector<int32_t>& groups, int32_t receiver) {
    if (!core::RoomToNest(groups, receiver)) return;
    // Where they were before any group moves. The groups' nodes go under the
    // receiving group's node, which stays where it is.
    std::vector<Globals::GroupMove> moved = Globals::WhereGroupsAre(groups);
    std::size_t count = 0;
    std::exception_ptr refused;
    try {
        Globals::ChangeFatherGroups(groups, receiver, &count);
    } catch (...) {
        refused = std::current_exception();
    }
    moved.resize(count);
    if (!moved.empty()) {
        undo::SelGrpBndBox().Initialize(receiver);
        Globals::ThingsToDoOnSelectedEntityChange();
        recordAttach(moved, receiver);
    }
    if (refused) std::rethrow_exception(refused);
}

}  // namespace scene
