// The window of one owner-drawn picture button, shared by the colouring screen's buttons and
// the Undo and Redo buttons (kept apart from both, so neither file calls back into the other).
#include "screen/screen.h"
#include "shell/shell.h"

void CreateButtonWindow(HWND hwnd, BUTTON_DEF& button) {
  button.hwnd =
      CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, button.x, button.y,
                      button.width, button.height, hwnd,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(button.id)), hInst, nullptr);
}
