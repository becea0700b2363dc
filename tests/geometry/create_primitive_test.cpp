/*
 * Tests `geometry::CreatePrimitive` and `geometry::Refusal`. Refused values show one information
 * prompt and leave the world, selection and history unchanged. An accepted primitive becomes a new
 * group under `RootGrp`, selected as `SelGroup`, with an undo record pushed. Undo and Redo detach
 * and reattach that group through the `windowHooks` node callbacks. When object creation or the
 * tree-node hook fails part way, everything made is taken back and the same Create can then
 * succeed. The fixture's `platform_` prompt double must have an answer queued before any prompt is
 * expected.
 */
#include "builder_fixture.h"

#include "geometry/CreatePanel.h"

#include "core/Globals.h"
#include "core/WindowHooks.h"
#include "undo/UndoRedoCommands.h"

#include "../support/ObjectCreationFails.h"

#include <algorithm>
#include <new>

namespace {

class CreatePrimitiveTest : public BuilderFixture {
protected:
    // Passed to every `CreatePrimitive` call in these tests.
    geometry::PrimitiveBuilders builders;

    // Three dimensions then three counts, in the order the cases index them.
    static geometry::PanelValues values(std::array<double, 3> dims, std::array<double, 3> counts) {
        return {dims, counts};
    }

    // An edit on the history that changes nothing in the world.
    void pushSelection() { Globals::UndoRedoStack->Push(record(ActSelect)); }
};

// Each case runs in a fresh world, so a refusal can be checked as adding nothing at all.
TEST_F(CreatePrimitiveTest, RefusedValuesShowTheirMessageAndChangeNothing) {
    struct Case {
        const char* kind;
        geometry::PanelValues values;
        const char* message;  // "" when it is built
    };
    // The PLANE cases around the polygon limit: 1000 × 251 = 251,000 faces is refused, while 1000
    // × 250 = 250,000 is accepted below. The last BOX shows a negative first dimension is still
    // built.
    const Case cases[] = {
        {"BOX", values({0, 100, 100}, {1, 1, 1}), "Invalid Parameter - Depth"},
        {"BOX", values({100, 100, 0}, {1, 1, 1}), "Invalid Parameter - Height"},
        {"PLANE", values({0, 100, 0}, {1, 1, 1}), "Invalid Parameter - Height"},
        {"SPHERE", values({0, 0, 0}, {9, 1, 1}), "Invalid Parameter - Radius"},
        {"CYLINDER", values({0, 0, 300}, {1, 10, 1}), "Invalid Parameter - Radius"},
        {"CONE", values({0, 0, 200}, {1, 10, 1}), "Invalid Parameter - Radius"},
        {"CONE", values({0, 100, 0}, {1, 10, 1}), "Invalid Parameter - Height"},
        {"TORUS", values({0, 200, 0}, {10, 8, 1}), "Invalid Parameter - Radius2"},
        {"BOX", values({100, 100, 100}, {1001, 1, 1}), "Invalid Parameter - Depth Segs"},
        {"TORUS", values({0, 200, 60}, {10, 1001, 1}), "Invalid Parameter - Sides"},
        {"PLANE", values({0, 100, 100}, {1, 1000, 251}), "Invalid Parameter - Too many polygons."},
        {"BOX", values({100, 100, 100}, {205, 205, 205}), "Invalid Parameter - Too many polygons."},
        {"SPHERE", values({0, 0, 100}, {353, 1, 1}), "Invalid Parameter - Too many polygons."},
        {"BOX", values({-50, 100, 100}, {1, 1, 1}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.message);
        freshWorld();
        // Prompt count before the call, so exactly one new prompt can be required on refusal and
        // none on success.
        const std::size_t shown = platform_.prompts.shown().size();
        // The OK is queued only when a refusal prompt is expected, for the double to dismiss it.
        if (*c.message) platform_.prompts.answer(platform::MsgResult::OK);
        const bool made = geometry::CreatePrimitive(builders, c.kind, c.values);
        // Whether refused or built, the wait state must be off afterwards.
        EXPECT_FALSE(window.waiting);
        if (!*c.message) {
            EXPECT_TRUE(made);
            EXPECT_EQ(platform_.prompts.shown().size(), shown);
            EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
            EXPECT_NE(Globals::UndoRedoStack->Retrive(), nullptr);
            continue;
        }
        EXPECT_FALSE(made);
        ASSERT_EQ(platform_.prompts.shown().size(), shown + 1);
        EXPECT_EQ(platform_.prompts.shown().back().text, c.message);
        EXPECT_EQ(platform_.prompts.shown().back().icon, platform::MsgIcon::Information);
        // Nothing was attached under the root.
        EXPECT_EQ(OMBREL_group_get_first_included_group(Globals::RootGrp), 0);
        EXPECT_EQ(OMBREL_group_get_number_of_polygons(0), 0);
        // No undo record, and the selection stays at none.
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), nullptr);
        EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
    }
}

TEST_F(CreatePrimitiveTest, TheLimitsThemselvesAreAccepted) {
    // `Refusal` returns an empty text for accepted values; these sit exactly on each limit.
    EXPECT_EQ(geometry::Refusal("SPHERE", values({0, 0, 100}, {352, 1, 1})), "");  // 249,218 faces
    EXPECT_EQ(geometry::Refusal("PLANE", values({0, 100, 100}, {1, 1000, 250})), "");  // 250,000
    // `Refusal` accepts 1000 sides; the 100-side cylinder limit is applied later by
    // `CreatePrimitive` itself, as the next test shows.
    EXPECT_EQ(geometry::Refusal("CYLINDER", values({0, 100, 300}, {1, 1000, 1})), "");  // the builder's own limit
    EXPECT_EQ(geometry::Refusal("CONE", values({0, -100, -200}, {1, 10, 1})), "");
}

TEST_F(CreatePrimitiveTest, TheRefusedCylinderRecordsNothing) {
    platform_.prompts.answer(platform::MsgResult::OK);
    // This refusal comes after the wait state started once, yet it still ends the wait and records
    // nothing.
    EXPECT_FALSE(geometry::CreatePrimitive(builders, "CYLINDER", values({0, 100, 300}, {1, 101, 1})));
    EXPECT_EQ(platform_.prompts.shown().back().text, "Only Cylinders with a max of 100 sides are supported.");
    EXPECT_EQ(Globals::UndoRedoStack->Retrive(), nullptr);
    EXPECT_EQ(window.count("StartWait"), 1);
    EXPECT_FALSE(window.waiting);
}

TEST_F(CreatePrimitiveTest, UndoTakesTheNewGroupAwayAndRedoBringsItBack) {
    std::vector<int32_t> removed, added;
    // The hooks log every tree-node removal and addition, so undo and redo can be matched to them.
    core::windowHooks().removeGroupNode = [&](int32_t g) { removed.push_back(g); };
    core::windowHooks().addGroupNode = [&](int32_t g, int32_t) { added.push_back(g); };
    const int32_t old = makeGroup("old", {0, 0, 0});
    Globals::CurrSelEntityType = SelGroup;
    Globals::CurrSelEntityHandle = old;

    // The new group becomes the current selection, which is how its handle is found.
    ASSERT_TRUE(geometry::CreatePrimitive(builders, "BOX", values({100, 100, 100}, {1, 1, 1})));
    const int32_t box = Globals::CurrSelEntityHandle;
    EXPECT_EQ(nameOf(box), "Box01");
    EXPECT_EQ(window.count("StartWait"), 1);
    EXPECT_FALSE(window.waiting);

    // Undo detaches the box, disables it, removes its node and gives back the earlier selection.
    undo::UndoCommand();
    EXPECT_EQ(OMBREL_group_get_father_group(box), 0);
    EXPECT_EQ(OMBREL_group_is_disable(box), 1);
    EXPECT_EQ(removed, std::vector<int32_t>{box});
    EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
    EXPECT_EQ(Globals::CurrSelEntityHandle, old);

    // Redo reattaches and enables the same handle, re-adds its node and selects it again.
    undo::RedoCommand();
    EXPECT_EQ(OMBREL_group_get_father_group(box), Globals::RootGrp);
    EXPECT_EQ(OMBREL_group_is_disable(box), 0);
    EXPECT_EQ(added, (std::vector<int32_t>{box, box}));  // made, then brought back
    EXPECT_EQ(Globals::CurrSelEntityHandle, box);

    // Three more edits push the creation out of the history: the box stays.
    for (int i = 0; i < 3; ++i) pushSelection();
    // A creation that is done when it leaves the history keeps its group and all six faces.
    EXPECT_TRUE(alive(box));
    EXPECT_EQ(OMBREL_group_get_number_of_polygons(box), 6);
}

TEST_F(CreatePrimitiveTest, AnUndoneCreationIsDestroyedByTheNextEdit) {
    ASSERT_TRUE(geometry::CreatePrimitive(builders, "TORUS", values({0, 200, 60}, {3, 3, 1})));
    const int32_t torus = Globals::CurrSelEntityHandle;
    // The faces are collected while the torus exists, so their destruction can be checked
    // afterwards.
    const std::vector<int32_t> faces = polygonsOf(torus);
    undo::UndoCommand();
    EXPECT_EQ(Globals::CurrSelEntityType, SelNone);
    EXPECT_TRUE(alive(torus));
    // Pushing a new edit discards the undone creation, and the group with all its faces is
    // destroyed.
    pushSelection();  // the redo part goes, and with it the torus
    EXPECT_FALSE(alive(torus));
    for (int32_t f : faces) EXPECT_FALSE(alive(f));
}

// Memory that runs out part-way, in the engine's objects or in the editor's own
// steps: the words say what could not be made, and the world, the tree, the
// selection and the history are as they were; the same Create then succeeds.
TEST_F(CreatePrimitiveTest, MemoryRunningOutPartWayTakesBackWhatWasMade) {
    // A box of 1 × 1 × 1: its group, then six faces of four points (objects 2..31).
    constexpr int kBoxObjects = 31;
    // `engineFails` counts objects from 1 in creation order. With a box as its group plus six
    // faces of five objects each, the third face is objects 12..16, so 14 is its second corner.
    struct Case {
        const char* name;
        const char* kind;
        geometry::PanelValues values;
        int64_t engineFails;  // the object that fails; 0: none
        bool nodeFails;       // the tree's node for the new group
        const char* message;
    };
    const char* const box = "There is not enough memory to make a box of 6 polygons: nothing was made.";
    const Case cases[] = {
        {"the group", "BOX", values({100, 100, 100}, {1, 1, 1}), 1, false, box},
        {"the first face", "BOX", values({100, 100, 100}, {1, 1, 1}), 2, false, box},
        {"a corner of the third face", "BOX", values({100, 100, 100}, {1, 1, 1}), 14, false, box},
        {"the last corner", "BOX", values({100, 100, 100}, {1, 1, 1}), kBoxObjects, false, box},
        {"the tree's node", "BOX", values({100, 100, 100}, {1, 1, 1}), 0, true, box},
        {"a cylinder's cap", "CYLINDER", values({0, 100, 300}, {1, 10, 1}), 55, false,
         "There is not enough memory to make a cylinder of 12 polygons: nothing was made."},
    };
    std::vector<int32_t> added, removed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case with one existing group, so the rolled-back state can be compared
        // exactly.
        freshWorld();
        const int32_t old = makeGroup("old", {0, 0, 0});
        // This record is the history's top, and it must still be the top after the failure.
        Globals::UndoRedoStack->Push(record(ActSelect));  // something for Undo to act on
        Globals::CurrSelEntityType = SelGroup;
        Globals::CurrSelEntityHandle = old;
        Globals::PrevSelEntityType = SelNone;
        Globals::PrevSelEntityHandle = 0;
        added.clear();
        removed.clear();
        // Throwing `bad_alloc` from the node hook fails the editor's step after all engine objects
        // exist.
        core::windowHooks().addGroupNode = [&](int32_t g, int32_t) {
            if (c.nodeFails) throw std::bad_alloc();
            added.push_back(g);
        };
        core::windowHooks().removeGroupNode = [&](int32_t g) { removed.push_back(g); };
        // Object room before the call; equal room afterwards means every object made was released.
        const int64_t room = OMBREL_ext_get_object_room();
        const ActionUndoRedo* last = Globals::UndoRedoStack->Retrive();
        const std::size_t shown = platform_.prompts.shown().size();
        platform_.prompts.answer(platform::MsgResult::OK);
        bool made = true;
        {
            // The failure injector lives only for the first call, so the retry below runs without
            // it.
            const ObjectCreationFails shortage(c.engineFails);
            made = geometry::CreatePrimitive(builders, c.kind, c.values);
        }
        EXPECT_FALSE(made);
        ASSERT_EQ(platform_.prompts.shown().size(), shown + 1);
        EXPECT_EQ(platform_.prompts.shown().back().text, c.message);
        // A shortage is told only through the memory message, with no error description left
        // behind.
        EXPECT_EQ(LastErrDescription, "");
        EXPECT_FALSE(window.waiting);
        EXPECT_EQ(OMBREL_ext_get_object_room(), room);
        EXPECT_EQ(OMBREL_group_get_first_included_group(Globals::RootGrp), old);
        EXPECT_EQ(OMBREL_group_get_next_included_group(Globals::RootGrp, old), 0);
        // Any node shown for the new group must also have been removed.
        for (int32_t g : added) EXPECT_NE(std::ranges::count(removed, g), 0);  // no node outlives its group
        EXPECT_EQ(Globals::CurrSelEntityType, SelGroup);
        EXPECT_EQ(Globals::CurrSelEntityHandle, old);
        EXPECT_EQ(Globals::PrevSelEntityType, SelNone);
        EXPECT_EQ(Globals::UndoRedoStack->Retrive(), last);

        // A non-throwing hook for the retry, which must succeed.
        core::windowHooks().addGroupNode = [&](int32_t g, int32_t) { added.push_back(g); };
        ASSERT_TRUE(geometry::CreatePrimitive(builders, c.kind, c.values));
        const int32_t again = Globals::CurrSelEntityHandle;
        // The retry gets the first name again, so the failed attempt took no name.
        EXPECT_EQ(nameOf(again), std::string(c.kind == std::string("BOX") ? "Box01" : "Cylinder01"));
        // Undoing the retry restores the old selection and detaches the new group.
        undo::UndoCommand();
        EXPECT_EQ(Globals::CurrSelEntityHandle, old);
        EXPECT_EQ(OMBREL_group_get_father_group(again), 0);
    }
}

}  // namespace
