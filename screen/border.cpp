// The wooden frame around the page, built from the two frame bitmaps.
#include "screen/screen.h"
#include "shell/shell.h"

void DrawBorder(HDC hdc) {
  HDC hdcWork = CreateCompatibleDC(hdc);
  HDC hdcSource = CreateCompatibleDC(hdc);
  HBITMAP HBMSave = CreateCompatibleBitmap(hdc, 800, 600);
  SelectObject(hdcWork, HBMSave);

  SelectObject(hdcSource, hbmTopBottomBorder);
  BitBlt(hdcWork, 0, 0, 800, 70, hdcSource, 0, 0, SRCCOPY);
  BitBlt(hdcWork, 0, 530, 800, 70, hdcSource, 0, 70, SRCCOPY);
  SelectObject(hdcSource, hbmLeftRightBorder);
  BitBlt(hdcWork, 0, 70, 70, 460, hdcSource, 0, 0, SRCCOPY);
  BitBlt(hdcWork, 730, 70, 70, 460, hdcSource, 70, 0, SRCCOPY);

  // The opening is left undrawn: the caller draws the page over it.
  BitBlt(hdc, 0, 0, 800, 600, hdcWork, 0, 0, SRCCOPY);

  DeleteDC(hdcWork);
  DeleteDC(hdcSource);
  PW_ASSERT(DeleteObject(HBMSave));
}
