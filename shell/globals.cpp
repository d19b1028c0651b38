// The shared state of the book. Start-up and the window procedure fill it in; the screens, the
// fill, the clear, the print job and the dialogs read it.
#include "shell/shell.h"

HINSTANCE hInst = nullptr;
HWND hWndMain = nullptr;
SCREEN_STATE nScreenState = SCREEN_UNPAINTED;
int bBusy = 0;
HCURSOR hCurArrow = nullptr;
HCURSOR hCurEdit = nullptr;
HCURSOR hCurWait = nullptr;
HCURSOR hCurCurrent = nullptr;
POINT ptPointer = {0, 0};
HBRUSH hbrNull = nullptr;

HBITMAP hbmTopBottomBorder = nullptr;
HBITMAP hbmLeftRightBorder = nullptr;
HBITMAP hbmDotPattern = nullptr;
HBITMAP hbmDotPatternShadow = nullptr;
HBITMAP hbmTitles = nullptr;
