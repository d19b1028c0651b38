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
    // A window that was disabled stays so: the first composition may come while the first-page
    // search still shows a box (the search enables the window once a page has loaded), a later
    // one from inside a fill, a clear or the print job. Enabling it then would let a click run
    // a command under the box or start a second fill inside the first; taking the focus would
    // leave the box deaf to Return and Escape.
    if (!wasDisabled) EnableWindow(hWndMain, TRUE);
    DiscardQueuedInput(hWndMain);
    if (!wasDisabled) SetFocus(hWndMain);
  }
}
