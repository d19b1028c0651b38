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

// An own page has no row in the titles artwork: its title is written on the plate in the
// artwork's lettering (bold, dark brown) at the largest size that fits.
constexpr COLORREF kTitleInk = RGB(77, 41, 15);
constexpr int kTitleMargin = 3;    // the artwork keeps 3 pixels clear at each end of a row
constexpr int kTitleSmallest = 6;  // pixels; a longer title is cut at the row's ends
const char kOwnPageTitle[] = "My Own Page";

HFONT TitleFont(int height) {
  return CreateFontA(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, "arial bold");
}

int TextWidth(HDC hdc, HFONT font, const char* text, int length) {
  HGDIOBJ old = SelectObject(hdc, font);
  SIZE size{};
  GetTextExtentPoint32A(hdc, text, length, &size);
  SelectObject(hdc, old);
  return size.cx;
}

void DrawOwnPageTitle(HDC hdc, HDC hdcTitles) {
  // Every row of the strip begins with plate colour: stretched, its first pixel clears the row.
  StretchBlt(hdc, kTitleX, kTitleY, kTitleWidth, kTitleHeight, hdcTitles, 0, 0, 1, 1, SRCCOPY);
  char title[PAGE_TITLE_MAX + 1];
  if (!ReadPageTitle(PageInfo, title)) std::strcpy(title, kOwnPageTitle);
  const int length = static_cast<int>(std::strlen(title));
  int height = kTitleHeight;
  HFONT font = TitleFont(height);
  while (height > kTitleSmallest &&
         TextWidth(hdc, font, title, length) > kTitleWidth - 2 * kTitleMargin) {
    DeleteObject(font);
    font = TitleFont(--height);
  }
  HGDIOBJ oldFont = SelectObject(hdc, font);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldInk = SetTextColor(hdc, kTitleInk);
  // Clipped to the row: a page turn redraws only the row, so nothing may fall outside it.
  RECT row{kTitleX + kTitleMargin, kTitleY, kTitleX + kTitleWidth - kTitleMargin,
           kTitleY + kTitleHeight};
  DrawTextA(hdc, title, length, &row, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(hdc, oldInk);
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, oldFont);
  DeleteObject(font);
}

}  // namespace

void DrawPageTitle(HDC hdc) {
  HDC hdcTitles = CreateCompatibleDC(hdc);
  SelectObject(hdcTitles, hbmTitles);
  if (nCurrentPage < PAGE_COUNT) {
    BitBlt(hdc, kTitleX, kTitleY, kTitleWidth, kTitleHeight, hdcTitles, 0,
           kTitleHeight * TitleRow[nCurrentPage], SRCCOPY);
  } else {
    DrawOwnPageTitle(hdc, hdcTitles);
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
