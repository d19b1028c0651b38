// The animated fill: a click on the page spreads the current colour from the click point.
#include "pages/pages.h"
#include "paint/paint.h"
#include "paint/spread.h"
#include "screen/screen.h"  // nCurrentColour
#include "shell/shell.h"
#include "sound/sound.h"

int OnPageClick(HWND hwnd, LPARAM position) {
  const int x = static_cast<int>(LOWORD(position)) - PAGE_LEFT;
  const int y = static_cast<int>(HIWORD(position)) - PAGE_TOP;
  // Before the first page is loaded the size is 0 by 0, so every click is refused here.
  if (x < 0 || y < 0 || x >= PageInfo.bmiHeader.biWidth || y >= PageInfo.bmiHeader.biHeight ||
      lpDib == nullptr) {
    return 0;
  }
  const BYTE pixel = *PagePixel(x, y);
  if (pixel == INDEX_INK || pixel == nCurrentColour) return 0;

  RememberPageStep(PageFileName(nCurrentPage));
  hCurCurrent = hCurWait;
  SetCursor(hCurWait);
  EnableWindow(hWndMain, FALSE);
  // The page counts as coloured from its first new pixel: a fill cut short by the end of the
  // book is saved with the mark that lets Clear wipe it.
  PageHeader.bfReserved1 = 0;
  FillRegion(x, y, nCurrentColour);
  FinishPageStep();
  EnableWindow(hWndMain, TRUE);
  DiscardQueuedInput(hWndMain);
  RefreshPointerCursor(hWndMain);
  SetFocus(hwnd);
  return 0;
}

CHANGED_TILES FillChanges;

void DrawFillFrame(DWORD tick) {
  TickEffectSound(tick, SOUND_FILL_LOOP);
  RedrawChangedOnWindow(FillChanges);
}

void FillRegion(int x, int y, int colour) {
  const DWORD startTick = BeginEffectSound(PickFillSound());
  PointQueue queue;
  FillChanges = CHANGED_TILES{};  // the screen shows the page as it is now
  SpreadFill(lpDib, PageInfo.bmiHeader.biWidth, PageInfo.bmiHeader.biHeight, x, y,
             static_cast<BYTE>(colour), startTick, FILL_WINDOW_STEPS{lpDib}, queue);
  RedrawChangedOnWindow(FillChanges);
  EndEffectSound();
}
