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

int TakeOneMessage() {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return 1;
  if (msg.message == WM_QUIT) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return 0;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return 1;
}

void RefreshPointerCursor(HWND hwnd) {
  GetCursorPos(&ptPointer);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0,
               MAKELPARAM(static_cast<WORD>(ptPointer.x), static_cast<WORD>(ptPointer.y)));
}
