// A pop-up (a list's or a menu's) that closes leaves its picture on the screen
// until the window under it has drawn that place again, which takes a turn of
// the event loop; work started by its choice would leave it there, frozen.
#pragma once

namespace platform {

// Notes that a pop-up has just closed (the application-wide input filter calls it).
void notePopupClosed();

// When a pop-up closed a moment ago: lets the windows draw what it covered,
// handling the windowing system's events but leaving the user's input waiting.
// Nothing otherwise.
void drawWhereAPopupClosed();

}  // namespace platform
