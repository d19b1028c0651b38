// The shutdown sequence: releases what start-up made, in order, and ends the message loop.
#include "app/app_internal.h"
#include "pages/pages.h"
#include "screen/screen.h"
#include "sound/sound.h"

namespace {

void DeleteBitmap(HBITMAP& bitmap) {
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
}

template <std::size_t N>
void DeleteBitmaps(HBITMAP (&bitmaps)[N]) {
  for (HBITMAP& bitmap : bitmaps) DeleteBitmap(bitmap);
}

}  // namespace

int bShutDown = 0;

int ShutdownApplication(HWND hwnd) {
  bShutDown = 1;
  if (hCurEdit) DestroyCursor(hCurEdit);
  hCurEdit = nullptr;
  KillTimer(hwnd, MAIN_TIMER_ID);
  ReleaseSounds();

  DeleteBitmap(hbmTopBottomBorder);
  DeleteBitmap(hbmLeftRightBorder);
  DeleteBitmap(hbmDotPattern);
  DeleteBitmap(hbmDotPatternShadow);
  DeleteBitmap(hbmTitles);

  // Null handles are skipped, so this is right also when the buttons were never created.
  DeleteBitmaps(hbmUp);
  DeleteBitmaps(hbmDown);
  DeleteBitmaps(hbmShade);
  DeleteBitmaps(hbmFamily);

  // The pointers are cleared as well: a shutdown that runs while start-up is still releasing
  // its buffers (Cancel in the assertion box) must not free them twice.
  ReleasePageBuffers();
  ReleaseUndoSteps();

  RestoreScreenMode();
  PostQuitMessage(0);
  return 0;
}
