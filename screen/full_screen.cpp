// What every screen that takes the whole window (the page chooser, the own pages, the parent's
// corner) answers the same way, before its own input.
#include "screen/screen.h"
#include "shell/shell.h"

void TakeWholeWindow(HWND hwnd) {
  HideMarker();  // the keyboard's marker belongs to the page
  ShowFrameButtons(0);
  hCurCurrent = hCurArrow;
  SetCursor(hCurCurrent);
  SetFocus(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void GiveBackWholeWindow() {
  ShowFrameButtons(1);
  hCurCurrent = hCurEdit;
  SetCursor(hCurCurrent);
}

int FullScreenMessage(HWND hwnd, UINT msg, const FULL_SCREEN& screen) {
  if (nScreenState != SCREEN_COLOURING) {  // the book is ending: let it
    screen.forget();
    return 0;
  }
  switch (msg) {
    case WM_PAINT:
      screen.paint(hwnd);
      return 1;
    case WM_SETCURSOR:
      SetCursor(hCurArrow);
      return 1;
    case WM_CLOSE:  // the screen goes first; the book then decides how it ends
      screen.leave(hwnd);
      return 0;
    default:
      return -1;
  }
}
