// The wait state ("Please wait!" in the status bar, the hourglass over the
// views) for the length of a scope: the one way any command shows it.
#pragma once

namespace Globals {

// Started at construction, ended on every way out; a scope inside another (a
// step that waits on its own within a longer command) leaves the state to the
// outermost, which ends it. On the normal way (end) a
// failure rises to the trap like any other; on the way out of an error it is
// only written to stderr. A command that reports a failure ends it first, so
// no message shows over a window that still says it is busy.
class WaitState {
public:
    WaitState();
    ~WaitState();
    WaitState(const WaitState&) = delete;
    WaitState& operator=(const WaitState&) = delete;

    void end();

private:
    bool ended_ = false;
};

}  // namespace Globals
