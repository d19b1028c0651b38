// Start-up: the window class, the hidden main window, the display switch, and everything the
// screens need before the window is shown.
#include "app/app_internal.h"
#include "dialogs/dialogs.h"
#include "pages/pages.h"
#include "sound/sound.h"

UINT uTimerPeriod = 50;

ATOM RegisterMainClass(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "PWKIcon");
  // No class cursor (the window procedure chooses it) and no brush (nothing is ever erased).
  wc.lpszClassName = szMainClass;
  return RegisterClassA(&wc);
}

int InitApplication(HINSTANCE instance, int showCommand) {
  hInst = instance;
  HWND hwnd = CreateWindowExA(0, szMainClass, Text(IDS_WINDOW_TITLE), WS_POPUP, 0, 0, 800, 600,
                              nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 0;
  hWndFirstInstance = hwnd;
  hWndMain = hwnd;

  SetFullScreenMode();  // the program also runs in whatever mode is current

  SetAllocFailHandler(OutOfMemoryRetry);
  if (!AllocPageBuffers()) return 0;
  RemoveStaleSaves();  // only one copy runs now, so no save of ours is under way

  InitDialogTables();

  hbmTopBottomBorder = LoadBitmapA(hInst, "TopBottomBorder");
  hbmLeftRightBorder = LoadBitmapA(hInst, "LeftRightBorder");
  hbmDotPattern = LoadBitmapA(hInst, "DotPattern");
  hbmDotPatternShadow = LoadBitmapA(hInst, "DotPatternShadow");
  hbmTitles = LoadBitmapA(hInst, "Titles");

  LoadSounds(hInst);

  if (!SetTimer(hWndMain, MAIN_TIMER_ID, uTimerPeriod, nullptr)) {
    MessageBoxA(hWndMain, Text(IDS_NO_TIMER), Text(IDS_STARTUP_CAPTION),
                MB_ICONEXCLAMATION | MB_OK);
    ShutdownApplication(hWndMain);
    return 0;
  }

  ShowWindow(hWndMain, showCommand);
  return 1;
}
