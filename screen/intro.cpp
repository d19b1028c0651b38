// The intro screen: dotted background, the wooden panel with its shadow, and the OK button.
#include "print/print.h"
#include "screen/screen.h"
#include "shell/shell.h"

namespace {
constexpr int kTile = 8;
constexpr int kPanelX = 216;
constexpr int kPanelY = 120;
constexpr int kPanelSize = 360;
constexpr int kShadowOffset = 8;
}  // namespace

void PaintIntroScreen(HDC hdc) {
  BACK_BUFFER buffer(hdc, 800, 600);
  HDC hdcTile = CreateCompatibleDC(buffer.Dc());

  SelectObject(hdcTile, hbmDotPattern);
  for (int y = 0; y <= 592; y += kTile) {
    for (int x = 0; x <= 792; x += kTile)
      BitBlt(buffer.Dc(), x, y, kTile, kTile, hdcTile, 0, 0, SRCCOPY);
  }
  // The panel's shadow, 8 pixels right of and below it.
  SelectObject(hdcTile, hbmDotPatternShadow);
  const int shadowRight = kPanelX + kPanelSize;   // 576
  const int shadowBottom = kPanelY + kPanelSize;  // 480
  for (int y = kPanelY + kShadowOffset; y < shadowBottom + kShadowOffset; y += kTile) {
    BitBlt(buffer.Dc(), shadowRight, y, kTile, kTile, hdcTile, 0, 0, SRCCOPY);
  }
  for (int x = kPanelX + kShadowOffset; x < shadowRight; x += kTile) {
    BitBlt(buffer.Dc(), x, shadowBottom, kTile, kTile, hdcTile, 0, 0, SRCCOPY);
  }

  DrawNamedBitmap(buffer.Dc(), "IntroBackGrd", kPanelX, kPanelY);

  DrawNamedBitmap(buffer.Dc(), "IntroScr", kPanelX + 14, kPanelY + 14);
  DrawNamedBitmap(buffer.Dc(), "CopyRight", kPanelX + 19, kPanelY + 234);

  // The OK button is a child window and paints itself over the finished picture.
  buffer.CopyTo(hdc, 0, 0);
  DeleteDC(hdcTile);
}

int CreateIntroButton(HWND hwnd) {
  BUTTON_DEF& button = aCommandButtons[0];
  if (button.hwnd != nullptr) return 0;  // one OK button, however often the intro is painted
  CreateButtonWindow(hwnd, button);
  return 0;
}

void DestroyIntroButton() {
  BUTTON_DEF& button = aCommandButtons[0];
  if (button.hwnd == nullptr) return;
  DestroyWindow(button.hwnd);
  button.hwnd = nullptr;
}

int LeaveIntro(HWND hwnd) {
  LoadPrintMethod();
  EnableWindow(hwnd, FALSE);  // enabled again once the first page has loaded
  bBusy = 0;
  nScreenState = SCREEN_INTRO_LEFT;
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}
