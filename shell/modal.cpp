// The common ending of a modal operation (fill, clear, print job): what the child clicked or
// typed meanwhile is dropped, and the cursor is chosen again for where the pointer now is.
#include "shell/shell.h"

void DiscardQueuedInput(HWND hwnd) {
  MSG msg;
  while (PeekMessageA(&msg, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageA(&msg, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

void RefreshPointerCursor(HWND hwnd) {
  GetCursorPos(&ptPointer);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0,
               MAKELPARAM(static_cast<WORD>(ptPointer.x), static_cast<WORD>(ptPointer.y)));
}
