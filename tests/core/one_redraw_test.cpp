// The scopes a command runs in, seen through the window's hooks: redraws asked
// for inside a command draw once at its end, under its wait state; scopes
// inside one another leave both to the outermost; an error on the way out
// still ends them.
#include "core/OneRedraw.h"
#include "core/WindowHooks.h"
#include "core/WindowProcedures.h"
#include "platform/error_trap.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Replaces the window's redraw and wait hooks with recorders that append to calls. TearDown puts
// the saved hooks back so that later tests see the real ones.
class OneRedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& h = core::windowHooks();
        // The copy is taken before the hooks are overwritten; TearDown depends on it.
        saved_ = h;
        h.updateCameras = [this] { calls.push_back("redraw"); };
        // The hook's argument tells a wait starting (false) from a wait ending (true).
        h.setMousePtrToHourGlass = [this](bool restore) { calls.push_back(restore ? "end wait" : "wait"); };
    }
    void TearDown() override { core::windowHooks() = saved_; }

    Calls calls;

private:
    core::WindowHooks saved_;
};

TEST_F(OneRedrawTest, RedrawsAskedForInsideACommandDrawOnceUnderItsWaitState) {
    struct Case {
        const char* name;
        std::function<void()> command;
        Calls expected;
    } cases[] = {
        {"no scope: each redraw draws",
         [] {
             Globals::UpdateCameras();
             Globals::UpdateCameras();
         },
         {"redraw", "redraw"}},
        {"three asked, one drawn at the end",
         [this] {
             // The three requests draw nothing while the scope is open, so "work done" is recorded
             // before the single redraw.
             Globals::OneRedraw redraw;
             for (int i = 0; i < 3; ++i) Globals::UpdateCameras();
             calls.push_back("work done");
         },
         {"work done", "redraw"}},
        {"none asked, none drawn", [] { Globals::OneRedraw redraw; }, {}},
        {"a long command: the redraw before the wait ends",
         [] {
             Globals::LongCommand command;
             Globals::UpdateCameras();
         },
         {"wait", "redraw", "end wait"}},
        {"a command inside a command: both left to the outer one",
         [this] {
             // The inner LongCommand's end neither draws nor ends the wait. Its pending redraw
             // merges with the one asked later and is drawn only when the outer command ends.
             Globals::LongCommand outer;
             {
                 Globals::LongCommand inner;
                 Globals::UpdateCameras();
             }
             calls.push_back("inner done");
             Globals::UpdateCameras();
         },
         {"wait", "inner done", "redraw", "end wait"}},
    };
    for (const Case& c : cases) {
        // Every case shares the fixture's calls, so it is emptied before each one.
        calls.clear();
        c.command();
        EXPECT_EQ(calls, c.expected) << c.name;
    }
}

TEST_F(OneRedrawTest, AFailureStillEndsTheWaitAndDrawsWhatWasChangedAndTheErrorRises) {
    // The scope's destructor runs during unwinding, so the redraw and the end of the wait are both
    // recorded before EXPECT_THROW catches the exception.
    EXPECT_THROW(
        {
            Globals::LongCommand command;
            Globals::UpdateCameras();
            throw std::runtime_error("failed half way");
        },
        std::runtime_error);
    EXPECT_EQ(calls, (Calls{"wait", "redraw", "end wait"}));

    // The scopes are all closed: a redraw after them draws at once.
    calls.clear();
    Globals::UpdateCameras();
    EXPECT_EQ(calls, Calls{"redraw"});
}

TEST_F(OneRedrawTest, AFailingRedrawAtTheEndOfACommandIsReportedAndTheWaitStillEnds) {
    // From here on the redraw throws. "redraw" is therefore never recorded, and the scope's end
    // has to deal with the exception itself.
    core::windowHooks().updateCameras = [] { throw std::runtime_error("no view"); };
    std::string shown;
    // The error window hook keeps LastErrDescription at the moment it is shown. No EXPECT_THROW
    // surrounds the block, so the error must not leave the scope.
    platform::setErrorWindow([&](QWidget*) { shown = LastErrDescription; });
    {
        Globals::LongCommand command;
        Globals::UpdateCameras();
    }
    // Resets the error window hook to empty so that later tests do not write to the local shown.
    platform::setErrorWindow({});
    EXPECT_EQ(shown, "no view");
    EXPECT_EQ(calls, (Calls{"wait", "end wait"}));
}

}  // namespace
