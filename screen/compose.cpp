// The colouring screen: frame, page and title composed off screen, shown with one copy.
#include <cstring>

#include "pages/pages.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {
constexpr int kTitleX = 330;
constexpr int kTitleY = 561;
constexpr int kTitleWidth = 140;
constexpr int kTitleHeight = 10;

// Every page's title, from the text table or its own file, is lettered on the plate (bold, dark
// brown) at the largest size that fits. It gets a band of the plate taller than the lettering's
// row, so that letters below the line (g, p, y) show whole; the band stays inside the plate's
// cream face, which is one flat colour.
constexpr COLORREF kTitleInk = RGB(77, 41, 15);
constexpr RECT kTitleBand = {338, 559, 462, 573};

}  // namespace

void DrawPageTitle(HDC hdc) {
  // The Titles picture is the plate's bare face: stretched, it clears the row and the band.
  HDC hdcPlate = CreateCompatibleDC(hdc);
  SelectObject(hdcPlate, hbmTitles);
  const RECT& band = kTitleBand;
  StretchBlt(hdc, kTitleX, kTitleY, kTitleWidth, kTitleHeight, hdcPlate, 0, 0, 1, 1, SRCCOPY);
  StretchBlt(hdc, band.left, band.top, band.right - band.left, band.bottom - band.top, hdcPlate, 0,
             0, 1, 1, SRCCOPY);
  DeleteDC(hdcPlate);
  // Fitted inside the band: a page turn redraws only the plate, so nothing may fall outside it.
  LetterTitle(hdc, CurrentPageTitle(), band, kTitleHeight, kTitleInk);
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
