// What every dialog procedure shares: transparent text over the artwork, and the centring.
#include "dialogs/dialogs_internal.h"
#include "shell/shell.h"

HBRUSH SetTransparentText(HDC hdc) {
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));
  return hbrNull;
}

// The screen is always 800 x 600, so the centre is a constant.
void CenterDialog(HWND dialog, int index, int offset) {
  RECT rect;
  GetWindowRect(dialog, &rect);
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  MoveWindow(dialog, (800 - width) / 2, offset + (600 - height) / 2, width, height, FALSE);
  if (index < 0) return;
  HFONT font = fontsArialBold.Font(10);
  for (const DIALOG_ITEM* item = DialogItems[index]; item && item->className; ++item) {
    SendDlgItemMessageA(dialog, static_cast<int>(item->id), WM_SETFONT,
                        reinterpret_cast<WPARAM>(font), FALSE);
  }
}
