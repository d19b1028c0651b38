// What the fill and the clear do between their steps: redraw the page.
#include "pages/pages.h"
#include "paint/spread.h"
#include "shell/shell.h"

void RedrawPageOnWindow() {
  if (!IsWindow(hWndMain) || lpDib == nullptr) return;  // the book ended meanwhile
  HDC hdc = GetDC(hWndMain);
  DrawPage(hdc);
  ReleaseDC(hWndMain, hdc);
}
