// The command table and the key table: what a child can do, and which keys ask for it.
#include "app/commands.h"

#include "app/app_internal.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "paint/paint.h"
#include "print/print.h"
#include "screen/screen.h"

namespace {

// Where a command or a key acts.
enum COMMAND_SCREENS : int {
  ON_COLOURING = 1,  // the colouring screen
  ON_INTRO = 2,      // the intro, until the colouring screen is up
};

struct COMMAND_DEF {
  int firstId;
  int lastId;  // the families and the shades are one row each
  int screens;
  BUTTON_DEF* buttons;  // the button of firstId; the others follow it in id order
  BOOL isQuit;          // Quit's flash holds a moment longer before it acts
  LRESULT (*run)(HWND hwnd, int id);
};

LRESULT RunQuit(HWND hwnd, int) {
  MidiManager.StopMusic();
  SavePageForEnd();
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  return 0;
}

LRESULT RunPrint(HWND hwnd, int) {
  PrintPage(hInst, hwnd);
  return 1;
}

LRESULT RunClear(HWND hwnd, int) {
  return ClearPageCommand(hwnd);
}

LRESULT RunInfo(HWND hwnd, int) {
  RunTableDialog(hwnd, DLG_INFO, InfoDlgProc, 0);
  return 1;
}

LRESULT RunPreviousPage(HWND hwnd, int) {
  return PreviousPage(hwnd);
}

LRESULT RunNextPage(HWND hwnd, int) {
  return NextPage(hwnd);
}

LRESULT RunLeaveIntro(HWND hwnd, int) {
  return LeaveIntro(hwnd);
}

LRESULT RunUndo(HWND hwnd, int) {
  UndoPageCommand(hwnd, UNDO_BACK);
  return 0;
}

LRESULT RunRedo(HWND hwnd, int) {
  UndoPageCommand(hwnd, UNDO_FORWARD);
  return 0;
}

LRESULT RunChooseFamily(HWND hwnd, int id) {
  return ChooseFamily(hwnd, id);
}

LRESULT RunChooseShade(HWND hwnd, int id) {
  return ChooseShade(hwnd, id);
}

const COMMAND_DEF aCommands[] = {
    {IDM_LEAVE_INTRO, IDM_LEAVE_INTRO, ON_INTRO, &aCommandButtons[0], FALSE, RunLeaveIntro},
    {IDM_QUIT, IDM_QUIT, ON_COLOURING, &aCommandButtons[1], TRUE, RunQuit},
    {IDM_PRINT, IDM_PRINT, ON_COLOURING, &aCommandButtons[2], FALSE, RunPrint},
    {IDM_CLEAR, IDM_CLEAR, ON_COLOURING, &aCommandButtons[3], FALSE, RunClear},
    {IDM_INFO, IDM_INFO, ON_COLOURING, &aCommandButtons[4], FALSE, RunInfo},
    {IDM_PREVIOUS_PAGE, IDM_PREVIOUS_PAGE, ON_COLOURING, &aCommandButtons[5], FALSE,
     RunPreviousPage},
    {IDM_NEXT_PAGE, IDM_NEXT_PAGE, ON_COLOURING, &aCommandButtons[6], FALSE, RunNextPage},
    {IDM_UNDO, IDM_UNDO, ON_COLOURING, &aUndoButtons[0], FALSE, RunUndo},
    {IDM_REDO, IDM_REDO, ON_COLOURING, &aUndoButtons[1], FALSE, RunRedo},
    {IDM_FIRST_FAMILY, IDM_LAST_FAMILY, ON_COLOURING, aFamilyButtons, FALSE, RunChooseFamily},
    {IDM_FIRST_SHADE, IDM_LAST_SHADE, ON_COLOURING, aShadeButtons, FALSE, RunChooseShade},
};

// A key stands for its command when the modifiers in `held` are exactly those of `mask` that
// the row names; the others may be held or not.
struct KEY_DEF {
  KEY_KIND kind;
  UINT key;
  unsigned modifiers;
  unsigned mask;
  int screens;
  int id;
};

const KEY_DEF aKeys[] = {
    {KEY_CHARACTER, 'c', 0, 0, ON_COLOURING, IDM_CLEAR},
    {KEY_CHARACTER, 'C', 0, 0, ON_COLOURING, IDM_CLEAR},
    {KEY_CHARACTER, 'i', 0, 0, ON_COLOURING, IDM_INFO},
    {KEY_CHARACTER, 'I', 0, 0, ON_COLOURING, IDM_INFO},
    {KEY_CHARACTER, 'p', 0, 0, ON_COLOURING, IDM_PRINT},
    {KEY_CHARACTER, 'P', 0, 0, ON_COLOURING, IDM_PRINT},
    {KEY_CHARACTER, 'q', 0, 0, ON_COLOURING, IDM_QUIT},
    {KEY_CHARACTER, 'Q', 0, 0, ON_COLOURING, IDM_QUIT},
    {KEY_VIRTUAL, VK_RETURN, 0, 0, ON_INTRO, IDM_LEAVE_INTRO},
    {KEY_VIRTUAL, VK_SPACE, 0, 0, ON_INTRO, IDM_LEAVE_INTRO},
    // Ctrl+Z and the rest come first: with Ctrl held no other key of the table is meant.
    {KEY_VIRTUAL, 'Z', COMMAND_CTRL, COMMAND_CTRL | COMMAND_SHIFT, ON_COLOURING, IDM_UNDO},
    {KEY_VIRTUAL, 'Z', COMMAND_CTRL | COMMAND_SHIFT, COMMAND_CTRL | COMMAND_SHIFT, ON_COLOURING,
     IDM_REDO},
    {KEY_VIRTUAL, 'Y', COMMAND_CTRL, COMMAND_CTRL, ON_COLOURING, IDM_REDO},
    {KEY_VIRTUAL, VK_PRIOR, 0, 0, ON_COLOURING, IDM_PREVIOUS_PAGE},
    {KEY_VIRTUAL, VK_UP, 0, 0, ON_COLOURING, IDM_PREVIOUS_PAGE},
    {KEY_VIRTUAL, VK_NEXT, 0, 0, ON_COLOURING, IDM_NEXT_PAGE},
    {KEY_VIRTUAL, VK_DOWN, 0, 0, ON_COLOURING, IDM_NEXT_PAGE},
};

int ScreensNow() {
  return nScreenState == SCREEN_COLOURING ? ON_COLOURING : ON_INTRO;
}

const COMMAND_DEF* FindCommand(int id) {
  for (const COMMAND_DEF& command : aCommands)
    if (id >= command.firstId && id <= command.lastId) return &command;
  return nullptr;
}

unsigned HeldModifiers() {
  unsigned held = 0;
  if (GetKeyState(VK_CONTROL) < 0) held |= COMMAND_CTRL;
  if (GetKeyState(VK_SHIFT) < 0) held |= COMMAND_SHIFT;
  return held;
}

}  // namespace

int CommandForKey(KEY_KIND kind, UINT key, unsigned modifiers) {
  for (const KEY_DEF& row : aKeys) {
    if (row.kind != kind || row.key != key || (modifiers & row.mask) != row.modifiers) continue;
    return (row.screens & ScreensNow()) ? row.id : 0;
  }
  return 0;
}

int OnCommandKey(HWND hwnd, KEY_KIND kind, UINT key) {
  const int id = CommandForKey(kind, key, HeldModifiers());
  if (id) PressCommand(hwnd, id);
  // Ctrl+Z and Ctrl+Y are the book's own even when nothing can be undone, so they never reach
  // anything else.
  const bool ctrlKey = kind == KEY_VIRTUAL && (key == 'Z' || key == 'Y') &&
                       (HeldModifiers() & COMMAND_CTRL) && nScreenState == SCREEN_COLOURING;
  return id || ctrlKey ? 1 : 0;
}

int CommandAvailable(int id) {
  const COMMAND_DEF* command = FindCommand(id);
  if (!command || bBusy || !(command->screens & ScreensNow())) return 0;
  if (id == IDM_UNDO) return PageCanUndo(UNDO_BACK);
  if (id == IDM_REDO) return PageCanUndo(UNDO_FORWARD);
  return 1;
}

int PressCommand(HWND hwnd, int id) {
  const COMMAND_DEF* command = FindCommand(id);
  if (!command || !CommandAvailable(id)) return 0;
  const BUTTON_DEF& button = command->buttons[id - command->firstId];
  FlashButton(button.hwnd, id, command->isQuit);
  (void)hwnd;
  return 1;
}

LRESULT RunCommand(HWND hwnd, int id) {
  const COMMAND_DEF* command = FindCommand(id);
  if (!command) return DefWindowProcA(hwnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
  const LRESULT result = command->run(hwnd, id);
  RefreshUndoButtons();
  GiveKeysToBook(hwnd);
  return result;
}

void GiveKeysToBook(HWND hwnd) {
  // While a dialog, a box or a modal operation holds the book its window is disabled, and the
  // keys belong to what holds it.
  if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd) || bBusy) return;
  if (GetFocus() != hwnd) SetFocus(hwnd);
}
