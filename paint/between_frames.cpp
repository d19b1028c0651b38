// What the fill and the clear do between their steps: redraw the page, let one message through.
#include "pages/pages.h"
#include "paint/spread.h"
#include "shell/shell.h"

void RedrawPageOnWindow() {
  if (!IsWindow(hWndMain) || lpDib == nullptr) return;  // the book ended meanwhile
  HDC hdc = GetDC(hWndMain);
  DrawPage(hdc);
  ReleaseDC(hWndMain, hdc);
}

bool PumpOneMessage(const BYTE* bits) {
  if (!TakeOneMessage()) return false;
  // The message may have ended the book (the assertion box's Cancel destroys the window and
  // frees the page buffers): not one more pixel may be written.
  return IsWindow(hWndMain) && lpDib == bits;
}
