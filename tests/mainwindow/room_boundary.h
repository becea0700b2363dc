// A command tried at the edge of the world's room: what it makes is measured
// where the world holds it, then the room is lowered through the engine's seam
// to one object less (refused in words, nothing changed, no undo record) and to
// exactly that many (made, the room used up).
#pragma once

#include "core/Globals.h"
#include "ombrel.h"
#include "platform/doubles/platform_doubles.h"
#include "undo/ActionUndoRedo_Stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

struct BoundaryCommand {
    std::string name;
    // Sets the world up afresh, as the command finds it.
    std::function<void()> prepare;
    // Runs the command; refused: the message a refusal shows is answered.
    std::function<void(bool refused)> run;
    // What a refusal leaves as it was, besides the room and the history.
    std::function<std::string()> state;
};

inline std::string FullWorldMessage(int64_t needed, int64_t room) {
    return "The world is full: this command needs " + std::to_string(needed) +
           " objects and the world can hold only " + std::to_string(room) + " more.";
}

inline void ExpectRefusedShortAndMadeAtCount(const BoundaryCommand& c,
                                             platform::doubles::ScriptedPrompts& prompts) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const int64_t before = OMBREL_ext_get_object_room();
    c.run(false);
    const int64_t count = before - OMBREL_ext_get_object_room();
    ASSERT_GT(count, 0) << "the command made nothing";

    c.prepare();
    const ActionUndoRedo* history = Globals::UndoRedoStack->Retrive();
    const std::string state = c.state();
    OMBREL_ext_limit_object_room(static_cast<int32_t>(count - 1));
    const std::size_t shown = prompts.shown().size();
    EXPECT_NO_THROW(c.run(true));
    ASSERT_GT(prompts.shown().size(), shown) << "nothing was said";
    EXPECT_EQ(prompts.shown().back().text, FullWorldMessage(count, count - 1));
    EXPECT_EQ(Globals::LastErrDescription, "") << "no error reached the trap";
    EXPECT_EQ(OMBREL_ext_get_object_room(), count - 1) << "nothing was made and kept";
    EXPECT_EQ(Globals::UndoRedoStack->Retrive(), history);
    EXPECT_EQ(c.state(), state);
    OMBREL_ext_limit_object_room(-1);

    c.prepare();
    OMBREL_ext_limit_object_room(static_cast<int32_t>(count));
    c.run(false);
    EXPECT_EQ(OMBREL_ext_get_object_room(), 0) << "made with exactly its count";
    EXPECT_EQ(Globals::LastErrDescription, "");
    OMBREL_ext_limit_object_room(-1);
}
