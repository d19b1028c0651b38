// The display switch: 800 x 600 in 32 bits, full screen, for as long as the book runs, and back
// to the mode the desktop had.
#include "app/app_internal.h"

namespace {

LPDIRECTDRAW lpDirectDraw = nullptr;

}  // namespace

int SetFullScreenMode() {
  if (DirectDrawCreate(nullptr, &lpDirectDraw, nullptr) != DD_OK) {
    lpDirectDraw = nullptr;
    LogMessage("DirectDrawCreateEx");
    return 0;
  }
  // After a later failure the object is kept, so RestoreScreenMode still releases it.
  if (lpDirectDraw->SetCooperativeLevel(hWndMain, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) != DD_OK) {
    LogMessage("SetCooperativeLevel");
    return 0;
  }
  if (lpDirectDraw->SetDisplayMode(800, 600, 32) != DD_OK) {
    LogMessage("SetDisplayMode");
    return 0;
  }
  return 1;
}

void RestoreScreenMode() {
  if (!lpDirectDraw) return;
  lpDirectDraw->RestoreDisplayMode();
  lpDirectDraw->Release();
  lpDirectDraw = nullptr;
}
