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

// The titles artwork letters the six pages' English titles. A further page or an own page has no
// row in it, and in another language the six titles are the catalogue's: such a title is written
// on the plate in the artwork's lettering (bold, dark brown) at the largest size that fits. It
// gets a band of the plate taller than a row, so that letters below the line (g, p, y) show
// whole; the band stays inside the plate's cream face, which is one flat colour.
constexpr COLORREF kTitleInk = RGB(77, 41, 15);
constexpr RECT kOwnTitleBand = {338, 559, 462, 573};
constexpr int kTitleSmallest = 6;  // pixels; a longer title is wrapped in the band
bool bOwnTitleShown = false;       // the window's plate has lettering outside the artwork's row

// Every row of the strip begins with plate colour: stretched, its first pixel clears the plate.
void ClearPlate(HDC hdc, HDC hdcTitles) {
  const RECT& band = kOwnTitleBand;
  StretchBlt(hdc, kTitleX, kTitleY, kTitleWidth, kTitleHeight, hdcTitles, 0, 0, 1, 1, SRCCOPY);
  StretchBlt(hdc, band.left, band.top, band.right - band.left, band.bottom - band.top, hdcTitles, 0,
             0, 1, 1, SRCCOPY);
}

void DrawOwnPageTitle(HDC hdc, HDC hdcTitles) {
  ClearPlate(hdc, hdcTitles);
  const RECT band = kOwnTitleBand;
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldInk = SetTextColor(hdc, kTitleInk);
  // Fitted inside the band: a page turn redraws only the plate, so nothing may fall outside it.
  DrawFittedText(hdc, CurrentPageTitle(), band, DT_CENTER | DT_VCENTER, kTitleHeight, FW_BOLD, kTitleSmallest);
  SetTextColor(hdc, oldInk);
  SetBkMode(hdc, oldMode);
}

}  // namespace

void DrawPageTitle(HDC hdc) {
  HDC hdcTitles = CreateCompatibleDC(hdc);
  SelectObject(hdcTitles, hbmTitles);
  const bool lettered = nCurrentPage < PAGE_COUNT &&
                        std::strcmp(Text(aPageTitles[nCurrentPage]),
                                    EnglishText(aPageTitles[nCurrentPage])) == 0;
  if (lettered) {
    if (bOwnTitleShown) ClearPlate(hdc, hdcTitles);  // the lettering below and above the row
    bOwnTitleShown = false;
    BitBlt(hdc, kTitleX, kTitleY, kTitleWidth, kTitleHeight, hdcTitles, 0,
           kTitleHeight * TitleRow[nCurrentPage], SRCCOPY);
  } else {
    DrawOwnPageTitle(hdc, hdcTitles);
    bOwnTitleShown = true;
  }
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
