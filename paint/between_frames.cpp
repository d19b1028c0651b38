// What the fill and the clear do between their steps: redraw the page, let one message through.
#include "pages/pages.h"
#include "paint/spread.h"
#include "shell/shell.h"

void RedrawPageOnWindow() {
  HDC hdc = GetDC(hWndMain);
  DrawPage(hdc);
  ReleaseDC(hWndMain, hdc);
}

void PumpOneMessage() {
  MSG msg;
  if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
