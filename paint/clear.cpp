// The animated clear: the paper spreads as a diamond from near the middle of the page.
#include "pages/pages.h"
#include "paint/paint.h"
#include "paint/spread.h"
#include "shell/shell.h"
#include "sound/sound.h"

namespace {

constexpr int kWipeCentreX = 330;
constexpr int kWipeCentreY = 230;

struct WIPE_PACING {
  DWORD lastFrameTick;
  const BYTE* bits;  // the page being wiped
};

// One frame per new tick: the diamond grows by the same amount on every machine.
bool EndWipeFrame(void* context) {
  auto* pacing = static_cast<WIPE_PACING*>(context);
  DWORD tick = GetTickCount();
  while (tick - pacing->lastFrameTick < 1) tick = GetTickCount();
  pacing->lastFrameTick = tick;
  TickEffectSound(tick, SOUND_CLEAR_LOOP);
  RedrawPageOnWindow();
  return PumpOneMessage(pacing->bits);  // at most one message per frame
}

bool PageHoldsWipeCentre() {
  return lpDib != nullptr && lpDibClear != nullptr && PageInfo.bmiHeader.biWidth > kWipeCentreX &&
         PageInfo.bmiHeader.biHeight > kWipeCentreY;
}

}  // namespace

int ClearPageCommand(HWND hwnd) {
  (void)hwnd;
  if (PageHeader.bfReserved1 != 0) return 0;  // not coloured since the last clear
  if (!PageHoldsWipeCentre()) return 0;       // no page loaded yet
  hCurCurrent = hCurWait;
  SetCursor(hCurWait);
  EnableWindow(hWndMain, FALSE);
  WipePage();
  EnableWindow(hWndMain, TRUE);
  DiscardQueuedInput(hWndMain);
  PageHeader.bfReserved1 = 1;
  RefreshPointerCursor(hWndMain);
  SetFocus(hWndMain);
  return 0;
}

void WipePage() {
  const int width = PageInfo.bmiHeader.biWidth;
  const int height = PageInfo.bmiHeader.biHeight;
  // The start sound's tick paces the first frame.
  WIPE_PACING pacing{BeginEffectSound(SOUND_CLEAR_START), lpDib};
  PointQueue queue;
  const WIPE_STEPS steps{&pacing, EndWipeFrame};
  SpreadWipe(lpDib, lpDibClear, width, height, kWipeCentreX, kWipeCentreY, steps, queue);
  RedrawPageOnWindow();
  EndEffectSound();
}
