// The one redraw of a command, and the scope of a long command: its wait state
// and its redraw.
#pragma once

#include "WaitState.h"

namespace Globals {

// One redraw for a whole command: a command's steps (the selection's panels,
// the tree, the command's own end) each ask for the views, and a large world
// takes a third of a second a redraw. Redraws asked for while a scope lives
// wait; the outermost scope draws once on its way out if any was asked. Declare
// it after the command's WaitState, so the redraw runs under the wait state.
class OneRedraw {
public:
    OneRedraw();
    ~OneRedraw();
    OneRedraw(const OneRedraw&) = delete;
    OneRedraw& operator=(const OneRedraw&) = delete;

private:
    int unwinding_;
};

// True while a OneRedraw scope lives; the redraw asked for is then noted.
bool HoldRedraw();

// A command whose work can pass half a second on a large world: the wait state
// for its length, and its one redraw drawn before the wait state ends. Start it
// after the command's prompts: nothing waits while the user answers.
struct LongCommand {
    WaitState wait;
    OneRedraw redraw;
};

}  // namespace Globals
