// The colouring screen: frame, page and title composed off screen, shown with one copy.
#include "pages/pages.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {
constexpr int kTitleX = 330;
constexpr int kTitleY = 561;
constexpr int kTitleWidth = 140;
constexpr int kTitleHeight = 10;
}  // namespace

void DrawPageTitle(HDC hdc) {
  HDC hdcTitles = CreateCompatibleDC(hdc);
  SelectObject(hdcTitles, hbmTitles);
  BitBlt(hdc, kTitleX, kTitleY, kTitleWidth, kTitleHeight, hdcTitles, 0,
         kTitleHeight * TitleRow[nCurrentPage], SRCCOPY);
  DeleteDC(hdcTitles);
}

namespace {
bool bScreenComposed = false;  // the first composition is the one that follows the intro
}  // namespace

void ComposeMainScreen(HDC hdc) {
  DestroyIntroButton();
  const BOOL wasDisabled = EnableWindow(hWndMain, FALSE);  // no input while the screen is built
  {
    BACK_BUFFER buffer(hdc, 800, 600);
    DrawBorder(buffer.Dc());
    DrawPage(buffer.Dc());
    DrawPageTitle(buffer.Dc());
    // The main window is not clipped against its children: the buttons paint themselves after.
    buffer.CopyTo(hdc, 0, 0);
    // The first composition ends the disabling that began when the intro was left. A later one
    // may come from inside a fill, a clear or the print job, which let paints through with the
    // window disabled: enabling it then would let a click start a second fill inside the first.
    if (!wasDisabled || !bScreenComposed) EnableWindow(hWndMain, TRUE);
    bScreenComposed = true;
    DiscardQueuedInput(hWndMain);
    SetFocus(hWndMain);
  }
}
