// A choice made in a list's popup runs once the popup has closed. Some styles
// keep the popup up for a flash of the chosen entry after the choice is made;
// work started there would leave it frozen over the window until it ends.
#pragma once

#include <functional>

class QComboBox;

namespace platform {

// Runs work now when combo's popup is closed; otherwise once the popup has
// hidden, from the event loop, and only while combo lives.
void runOnceListClosed(QComboBox& combo, std::function<void()> work);

}  // namespace platform
