// The common ending of a modal operation (fill, clear, print job): what the child clicked or
// typed meanwhile is dropped, and the cursor is chosen again for where the pointer now is.
#include "shell/shell.h"

namespace {

// Removes the messages of one range. The quit message comes whatever the range: it is posted
// again for the loop outside, and the rest is left.
bool DiscardRange(HWND hwnd, UINT first, UINT last) {
  MSG msg;
  while (PeekMessageA(&msg, hwnd, first, last, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
  }
  return true;
}

}  // namespace

void DiscardQueuedInput(HWND hwnd) {
  if (DiscardRange(hwnd, WM_KEYFIRST, WM_KEYLAST)) DiscardRange(hwnd, WM_MOUSEFIRST, WM_MOUSELAST);
}

int DispatchTakenMessage(const MSG& msg) {
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return MESSAGE_QUIT;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return MESSAGE_DISPATCHED;
}

void RefreshPointerCursor(HWND hwnd) {
  GetCursorPos(&ptPointer);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0,
               MAKELPARAM(static_cast<WORD>(ptPointer.x), static_cast<WORD>(ptPointer.y)));
}
