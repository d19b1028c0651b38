// Undo and redo of the page shown: takes back the last fill or clear, or brings it again.
#include "pages/pages.h"
#include "paint/paint.h"
#include "paint/spread.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "sound/sound.h"

int UndoPageCommand(HWND hwnd, UNDO_DIRECTION direction) {
  // During a fill, a clear or a print job the window is disabled and gets no commands; Info
  // and the closing screen set bBusy.
  if (bBusy || nScreenState != SCREEN_COLOURING || !bPageLoaded) return 0;
  const char* file = PageFileName(nCurrentPage);
  if (!(direction == UNDO_FORWARD ? RedoPageStep(file) : UndoPageStep(file))) return 0;
  RedrawPageOnWindow();
  PlaySoundOnce(SOUND_UNDO);
  RefreshUndoButtons();
  SetFocus(hwnd);
  return 1;
}
