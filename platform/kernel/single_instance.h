// The single-instance channel as the window module sees it. The channel lives in the kernel
// (beside the named mutex it serves) and knows nothing of windows: a later copy's window calls
// reach the first copy's windows through the table of operations the window module registers,
// and a window of the first copy is, in the later copy, a handle that wraps its value.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace platform::kernel {

enum class RemoteOp { IsIconic, ShowWindow, SetForegroundWindow, EnableWindow };

// What the channel needs from the window module. Both are called from the channel's server
// thread; `call` only ever from work handed to `runOnUiThread`.
struct WindowOperations {
  // Runs `work` on the thread that owns the windows, the next time it checks its messages.
  void (*runOnUiThread)(std::function<void()> work);
  // Runs `op` with `arg` on a window of this process and returns the call's result.
  LONG_PTR (*call)(HWND hwnd, RemoteOp op, LONG_PTR arg);
};

// Installs the table the channel serves window calls with; `ops` must live as long as the
// process (a static). Until a table is installed every window call from another copy fails.
void RegisterWindowOperations(const WindowOperations* ops);

// A window of another copy, as read from SHARED_HWND: its value with a bit no window handle of
// this process carries, so the window calls can tell it apart and forward it.
inline constexpr std::uintptr_t kRemoteWindowBit = std::uintptr_t(1) << 40;
inline bool IsRemoteWindow(HWND hwnd) {
  return (reinterpret_cast<std::uintptr_t>(hwnd) & kRemoteWindowBit) != 0;
}
inline HWND MakeRemoteWindow(UINT_PTR value) {
  return reinterpret_cast<HWND>(value | kRemoteWindowBit);
}
inline UINT_PTR RemoteWindowValue(HWND hwnd) {
  return reinterpret_cast<std::uintptr_t>(hwnd) & ~kRemoteWindowBit;
}

// Sends `op` on a remote window to the first copy and returns its answer; 0 when there is no
// first copy, it does not answer in time, or it refuses.
LONG_PTR RemoteWindowCall(HWND hwnd, RemoteOp op, LONG_PTR arg);

}  // namespace platform::kernel
