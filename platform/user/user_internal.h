// What the other platform modules need from the window manager.
#pragma once

#include <functional>

#include "platform/types.h"

namespace platform::user {

// Runs `work` on the user-interface thread the next time it checks its messages (from any
// thread; wakes a GetMessage that sleeps). Used to serve another process's window calls.
void RunOnUiThread(std::function<void()> work);

// Takes one message from the queue (waiting for one if need be), gives dialogs their keys and
// dispatches it: the one step of every modal loop (dialogs, message boxes, the print dialog).
// Returns false when it took the quit message, which it posts again for the outer loop.
bool PumpOne();

// A window of another copy of the program, as read from SHARED_HWND. IsIconic, ShowWindow,
// SetForegroundWindow and EnableWindow forward calls on such a handle to `RemoteWindowCall`.
enum class RemoteOp { IsIconic, ShowWindow, SetForegroundWindow, EnableWindow };
bool IsRemoteWindow(HWND hwnd);
HWND MakeRemoteWindow(UINT_PTR remoteValue);
UINT_PTR RemoteWindowValue(HWND hwnd);
// Provided by the single-instance module (kernel): sends the call over the mutex socket.
LONG_PTR RemoteWindowCall(HWND hwnd, RemoteOp op, LONG_PTR arg);

}  // namespace platform::user
