// What the other platform modules need from the window manager.
#pragma once

#include <functional>

#include "platform/types.h"

namespace platform::user {

// Runs `work` on the user-interface thread the next time it checks its messages (from any
// thread; wakes a GetMessage that sleeps). Used to serve another copy's window calls.
void RunOnUiThread(std::function<void()> work);

// Takes one message from the queue (waiting for one if need be), gives dialogs their keys and
// dispatches it: the one step of every modal loop (dialogs, message boxes, the print dialog).
// Returns false when it took the quit message, which it posts again for the outer loop.
bool PumpOne();

}  // namespace platform::user
