// The Undo and Redo buttons: in the frame's top corners, under Quit and under Info, where they
// cover neither the page, the palette nor another button. Each shows its raised, pressed or
// greyed picture; greyed when the page shown has nothing to take back or bring again.
#include "pages/pages.h"
#include "screen/screen.h"
#include "shell/shell.h"

BUTTON_DEF aUndoButtons[2] = {
    {nullptr, IDM_UNDO, 12, 59, 45, 24},
    {nullptr, IDM_REDO, 743, 59, 45, 24},
};

namespace {

enum UNDO_LOOK : int { LOOK_RAISED = 0, LOOK_PRESSED = 1, LOOK_GREYED = 2 };

constexpr const char* kUndoPictures[2][3] = {
    {"UndoBtn", "UndoBtnDn", "UndoBtnOff"},
    {"RedoBtn", "RedoBtnDn", "RedoBtnOff"},
};

HBITMAP hbmUndo[2][3];
int anShownAvailable[2] = {-1, -1};  // what each button showed when it was last drawn

}  // namespace

int PageCanUndo(UNDO_DIRECTION direction) {
  if (nScreenState != SCREEN_COLOURING || !bPageLoaded) return 0;
  return HasPageStep(PageFileName(nCurrentPage), direction);
}

void CreateUndoButtons(HWND hwnd) {
  for (int i = 0; i < 2; ++i) {
    CreateButtonWindow(hwnd, aUndoButtons[i]);
    for (int look = 0; look < 3; ++look)
      hbmUndo[i][look] = LoadBitmapA(hInst, kUndoPictures[i][look]);
    anShownAvailable[i] = -1;
  }
}

int DrawUndoButton(const DRAWITEMSTRUCT* item) {
  const int i = static_cast<int>(item->CtlID) == IDM_UNDO ? 0 : 1;
  const int available = PageCanUndo(i == 0 ? UNDO_BACK : UNDO_FORWARD);
  anShownAvailable[i] = available;
  int look = LOOK_GREYED;
  if (available) look = (item->itemState & ODS_SELECTED) ? LOOK_PRESSED : LOOK_RAISED;
  HDC hdcPicture = CreateCompatibleDC(item->hDC);
  SelectObject(hdcPicture, hbmUndo[i][look]);
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right, item->rcItem.bottom,
         hdcPicture, 0, 0, SRCCOPY);
  DeleteDC(hdcPicture);
  return 1;
}

void RefreshUndoButtons() {
  for (int i = 0; i < 2; ++i) {
    const HWND button = aUndoButtons[i].hwnd;
    if (!button || !IsWindow(button)) continue;
    if (PageCanUndo(i == 0 ? UNDO_BACK : UNDO_FORWARD) == anShownAvailable[i]) continue;
    // BM_SETSTATE makes the button draw itself at once, inside the call.
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
  }
}
