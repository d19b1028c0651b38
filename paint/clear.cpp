// The animated clear: the paper spreads as a diamond from near the middle of the page.
#include "pages/pages.h"
#include "paint/paint.h"
#include "paint/spread.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

constexpr int kClearCentreX = 330;
constexpr int kClearCentreY = 230;

struct CLEAR_PACING {
  DWORD lastFrameTick;
  const BYTE* bits;  // the page being wiped
};

// One frame per new tick: the diamond grows by the same amount on every machine.
bool EndClearFrame(void* context) {
  auto* pacing = static_cast<CLEAR_PACING*>(context);
  DWORD tick = GetTickCount();
  if (tick - pacing->lastFrameTick < 1) tick = SleepUntilTick(pacing->lastFrameTick + 1);
  pacing->lastFrameTick = tick;
  TickEffectSound(tick, SOUND_CLEAR_LOOP);
  RedrawPageOnWindow();
  return PumpOneMessage(pacing->bits);  // at most one message per frame
}

bool PageHoldsClearCentre() {
  return lpDib != nullptr && lpDibClear != nullptr && PageInfo.bmiHeader.biWidth > kClearCentreX &&
         PageInfo.bmiHeader.biHeight > kClearCentreY;
}

}  // namespace

int ClearPageCommand(HWND hwnd) {
  (void)hwnd;
  if (PageHeader.bfReserved1 != 0) return 0;  // not coloured since the last clear
  if (!PageHoldsClearCentre()) return 0;      // no page loaded yet
  RememberPageStep(PageFileName(nCurrentPage));
  hCurCurrent = hCurWait;
  SetCursor(hCurWait);
  EnableWindow(hWndMain, FALSE);
  ClearPage();
  FinishPageStep();
  EnableWindow(hWndMain, TRUE);
  DiscardQueuedInput(hWndMain);
  PageHeader.bfReserved1 = 1;
  RefreshPointerCursor(hWndMain);
  SetFocus(hWndMain);
  return 0;
}

void ClearPage() {
  const int width = PageInfo.bmiHeader.biWidth;
  const int height = PageInfo.bmiHeader.biHeight;
  // The start sound's tick paces the first frame.
  CLEAR_PACING pacing{BeginEffectSound(SOUND_CLEAR_START), lpDib};
  PointQueue queue;
  const CLEAR_STEPS steps{&pacing, EndClearFrame};
  SpreadClear(lpDib, lpDibClear, width, height, kClearCentreX, kClearCentreY, steps, queue);
  RedrawPageOnWindow();
  EndEffectSound();
}
