// Undo and redo on the keyboard: Ctrl+Z takes back the last fill or clear of the page shown,
// Ctrl+Y or Ctrl+Shift+Z brings it back.
#include "pages/pages.h"
#include "paint/paint.h"
#include "paint/spread.h"
#include "shell/shell.h"
#include "sound/sound.h"

int OnUndoKey(HWND hwnd, UINT vk) {
  if (GetKeyState(VK_CONTROL) >= 0) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  bool redo = false;
  if (vk == 'Z')
    redo = shift;
  else if (vk == 'Y')
    redo = true;
  else
    return 0;
  // The keys are the program's own even when nothing can be undone, so they never reach the
  // other shortcuts. During a fill, a clear or a print job the window is disabled and gets no
  // keys; Info and the closing screen set bBusy.
  if (bBusy || nScreenState != SCREEN_COLOURING || !bPageLoaded) return 1;
  const char* file = PageFileName(nCurrentPage);
  if (!(redo ? RedoPageStep(file) : UndoPageStep(file))) return 1;
  RedrawPageOnWindow();
  PlaySoundOnce(SOUND_UNDO);
  SetFocus(hwnd);
  return 1;
}
