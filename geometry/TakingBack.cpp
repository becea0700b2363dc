/*
 * SelectionBefore snapshots the current and previous selections, single and multiple, when made;
 * Restore writes them back, then refreshes the status bar and whatever depends on the selection.
 * The other helpers delete what a stopped command made.
 */
#include "TakingBack.h"

#include "core/FakeDeletion.h"
#include "core/Globals.h"
#include "core/SelectionBookkeeping.h"
#include "core/SelectionChange.h"
#include "core/WindowProcedures.h"
#include "core/WindowHooks.h"
#include "ombrel.h"
#include "undo/SharedObjects.h"

#include <new>

namespace geometry {

SelectionBefore::SelectionBefore()
    : type_(Globals::CurrSelEntityType), handle_(Globals::CurrSelEntityHandle),
      prevType_(Globals::PrevSelEntityType), prevHandle_(Globals::PrevSelEntityHandle) {
    Globals::CopyMultipleSelection(current_, undo::CurrMultiSel());
    // With no previous multiple selection, previous_ stays empty and Restore skips it too.
    if (Globals::PrevMultiSel) Globals::CopyMultipleSelection(previous_, *Globals::PrevMultiSel);
}

void SelectionBefore::Restore() const {
    using namespace Globals;
    CopyMultipleSelection(undo::CurrMultiSel(), current_);
    if (PrevMultiSel) CopyMultipleSelection(*PrevMultiSel, previous_);
    CurrSelEntityType = type_;
    CurrSelEntityHandle = handle_;
    PrevSelEntityType = prevType_;
    PrevSelEntityHandle = prevHandle_;
    UpdateStatusBar();
    ThingsToDoOnSelectedEntityChange();
}

void TakeBackGroups(const std::vector<int32_t>& groups) {
    // All groups are fake-deleted first, then each one is deleted for good.
    Globals::FakeDeleteGroups(groups);
    for (int32_t group : groups) Globals::DeleteGroupPermanently(group);
}

void TakeBackPolygons(std::vector<int32_t>& fromOne, int32_t& count) {
    // Index 0 is an unused slot, skipped here and kept as the single 0 afterwards.
    for (std::size_t i = 1; i < fromOne.size(); ++i) {
        const int32_t polygon = fromOne[i];
        // The polygon is deleted even when removing its tree node runs out of memory.
        TakeBackStep([&] { core::callHook(core::windowHooks().removePolNode, polygon); });
        OMBREL_polygon_delete(polygon);
    }
    fromOne.assign(1, 0);
    count = 0;
}

void TakeBackStep(const std::function<void()>& step) {
    try {
        // Only bad_alloc is swallowed; any other exception goes on.
        step();
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace geometry
