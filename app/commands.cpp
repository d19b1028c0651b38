// The command table and the key table: what a child can do, and which keys ask for it.
#include "app/commands.h"

#include "app/app_internal.h"
#include "app/parents_corner.h"
#include "app/scanning.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "paint/paint.h"
#include "print/print.h"
#include "screen/own_pages_corner.h"
#include "screen/screen.h"

namespace {

// Where a command or a key acts.
enum COMMAND_SCREENS : int {
  ON_COLOURING = 1,   // the colouring screen
  ON_INTRO = 2,       // the intro, until the colouring screen is up
  ON_MARKER = 4,      // the colouring screen with the marker shown
  ON_SCANNING = 8,    // the colouring screen with switch access set up
  ON_OWN_PAGES = 16,  // the parent's own pages, over the colouring screen
};

struct COMMAND_DEF {
  int firstId;
  int lastId;  // the families and the shades are one row each
  int screens;
  BUTTON_DEF* buttons;  // the button of firstId, the others after it in id order; or none
  BOOL isQuit;          // Quit's flash holds a moment longer before it acts
  LRESULT (*run)(HWND hwnd, int id);
};

// A locked Quit or Print does nothing, however it was asked for (its button, its key).
LRESULT RunQuit(HWND hwnd, int) {
  if (!QuitAllowed()) return 0;
  MidiManager.StopMusic();
  SavePageForEnd();
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  return 0;
}

LRESULT RunPrint(HWND hwnd, int) {
  if (!PrintAllowed()) return 0;
  if (PrintPage(hInst, hwnd) == 0) CountPrint();  // 0: the page went out
  return 1;
}

LRESULT RunClear(HWND hwnd, int) {
  return ClearPageCommand(hwnd);
}

LRESULT RunInfo(HWND hwnd, int) {
  if (RunTableDialog(hwnd, DLG_INFO, InfoDlgProc, 0) == IDC_GROWN_UPS) OpenParentsDoor(hwnd);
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

LRESULT RunMark(HWND, int id) {
  return MoveMarker(static_cast<MARK_DIRECTION>(MARK_LEFT + (id - IDM_MARK_LEFT)));
}

// Space or Enter: the marked area fills as a click on it would fill it.
LRESULT RunFillMarked(HWND hwnd, int) {
  POINT point;
  if (!MarkedPoint(&point)) return ShowMarker();
  HideMarker();  // the fill redraws the page: the outline comes back once it has ended
  OnPageClick(hwnd, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
  ShowMarker();
  return 1;
}

// The next or previous family or shade is pressed as its own button would be.
LRESULT RunStepColour(HWND hwnd, int id) {
  return PressCommand(hwnd, SteppedColourCommand(id));
}

LRESULT RunScanChoose(HWND hwnd, int) {
  return ScanChoose(hwnd);
}

LRESULT RunScanStep(HWND hwnd, int) {
  return ScanStep(hwnd);
}

// The parent's own pages: opened from the parent's corner only (no key, no button of the
// child's screen), and left by the screen's Done or Escape.
LRESULT RunOpenOwnPages(HWND hwnd, int) {
  OpenOwnPagesCorner(hwnd, nullptr);
  return 1;
}

LRESULT RunLeaveOwnPages(HWND hwnd, int) {
  LeaveOwnPagesCorner(hwnd);
  return 1;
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
    {IDM_MARK_LEFT, IDM_MARK_PREVIOUS, ON_COLOURING, nullptr, FALSE, RunMark},
    {IDM_FILL_MARKED, IDM_FILL_MARKED, ON_COLOURING, nullptr, FALSE, RunFillMarked},
    {IDM_PREVIOUS_FAMILY, IDM_NEXT_SHADE, ON_COLOURING, nullptr, FALSE, RunStepColour},
    {IDM_SCAN_CHOOSE, IDM_SCAN_CHOOSE, ON_SCANNING, nullptr, FALSE, RunScanChoose},
    {IDM_SCAN_STEP, IDM_SCAN_STEP, ON_SCANNING, nullptr, FALSE, RunScanStep},
    {IDM_OPEN_OWN_PAGES, IDM_OPEN_OWN_PAGES, ON_COLOURING, nullptr, FALSE, RunOpenOwnPages},
    {IDM_LEAVE_OWN_PAGES, IDM_LEAVE_OWN_PAGES, ON_OWN_PAGES, nullptr, FALSE, RunLeaveOwnPages},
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
    // With switch access the switch chooses and the second switch moves the offer on.
    {KEY_VIRTUAL, VK_SPACE, 0, 0, ON_SCANNING, IDM_SCAN_CHOOSE},
    {KEY_VIRTUAL, VK_RETURN, 0, 0, ON_SCANNING, IDM_SCAN_CHOOSE},
    {KEY_VIRTUAL, VK_GAMEPAD_A, 0, 0, ON_SCANNING, IDM_SCAN_CHOOSE},
    {KEY_VIRTUAL, VK_TAB, 0, COMMAND_SHIFT, ON_SCANNING, IDM_SCAN_STEP},
    // While the marker shows, Up and Down move it; otherwise they turn the page.
    {KEY_VIRTUAL, VK_UP, 0, 0, ON_MARKER, IDM_MARK_UP},
    {KEY_VIRTUAL, VK_DOWN, 0, 0, ON_MARKER, IDM_MARK_DOWN},
    {KEY_VIRTUAL, VK_LEFT, 0, 0, ON_COLOURING, IDM_MARK_LEFT},
    {KEY_VIRTUAL, VK_RIGHT, 0, 0, ON_COLOURING, IDM_MARK_RIGHT},
    {KEY_VIRTUAL, VK_TAB, 0, COMMAND_SHIFT, ON_COLOURING, IDM_MARK_NEXT},
    {KEY_VIRTUAL, VK_TAB, COMMAND_SHIFT, COMMAND_SHIFT, ON_COLOURING, IDM_MARK_PREVIOUS},
    {KEY_VIRTUAL, VK_SPACE, 0, 0, ON_COLOURING, IDM_FILL_MARKED},
    {KEY_VIRTUAL, VK_RETURN, 0, 0, ON_COLOURING, IDM_FILL_MARKED},
    {KEY_VIRTUAL, VK_OEM_COMMA, 0, 0, ON_COLOURING, IDM_PREVIOUS_SHADE},
    {KEY_VIRTUAL, VK_OEM_MINUS, 0, 0, ON_COLOURING, IDM_PREVIOUS_SHADE},
    {KEY_VIRTUAL, VK_OEM_PERIOD, 0, 0, ON_COLOURING, IDM_NEXT_SHADE},
    {KEY_VIRTUAL, VK_OEM_PLUS, 0, 0, ON_COLOURING, IDM_NEXT_SHADE},
    {KEY_CHARACTER, '1', 0, 0, ON_COLOURING, IDM_FIRST_FAMILY + 0},
    {KEY_CHARACTER, '2', 0, 0, ON_COLOURING, IDM_FIRST_FAMILY + 1},
    {KEY_CHARACTER, '3', 0, 0, ON_COLOURING, IDM_FIRST_FAMILY + 2},
    {KEY_CHARACTER, '4', 0, 0, ON_COLOURING, IDM_FIRST_FAMILY + 3},
    {KEY_CHARACTER, '5', 0, 0, ON_COLOURING, IDM_FIRST_FAMILY + 4},
    {KEY_CHARACTER, '6', 0, 0, ON_COLOURING, IDM_FIRST_FAMILY + 5},
    {KEY_CHARACTER, '7', 0, 0, ON_COLOURING, IDM_FIRST_FAMILY + 6},
    {KEY_CHARACTER, '8', 0, 0, ON_COLOURING, IDM_FIRST_FAMILY + 7},
    // A gamepad: the D-pad or the left stick moves the marker, A fills, B undoes, the shoulder
    // buttons step through the shades and the triggers through the families.
    {KEY_VIRTUAL, VK_GAMEPAD_A, 0, 0, ON_INTRO, IDM_LEAVE_INTRO},
    {KEY_VIRTUAL, VK_GAMEPAD_A, 0, 0, ON_COLOURING, IDM_FILL_MARKED},
    {KEY_VIRTUAL, VK_GAMEPAD_B, 0, 0, ON_COLOURING, IDM_UNDO},
    {KEY_VIRTUAL, VK_GAMEPAD_DPAD_LEFT, 0, 0, ON_COLOURING, IDM_MARK_LEFT},
    {KEY_VIRTUAL, VK_GAMEPAD_DPAD_RIGHT, 0, 0, ON_COLOURING, IDM_MARK_RIGHT},
    {KEY_VIRTUAL, VK_GAMEPAD_DPAD_UP, 0, 0, ON_COLOURING, IDM_MARK_UP},
    {KEY_VIRTUAL, VK_GAMEPAD_DPAD_DOWN, 0, 0, ON_COLOURING, IDM_MARK_DOWN},
    {KEY_VIRTUAL, VK_GAMEPAD_LEFT_THUMBSTICK_LEFT, 0, 0, ON_COLOURING, IDM_MARK_LEFT},
    {KEY_VIRTUAL, VK_GAMEPAD_LEFT_THUMBSTICK_RIGHT, 0, 0, ON_COLOURING, IDM_MARK_RIGHT},
    {KEY_VIRTUAL, VK_GAMEPAD_LEFT_THUMBSTICK_UP, 0, 0, ON_COLOURING, IDM_MARK_UP},
    {KEY_VIRTUAL, VK_GAMEPAD_LEFT_THUMBSTICK_DOWN, 0, 0, ON_COLOURING, IDM_MARK_DOWN},
    {KEY_VIRTUAL, VK_GAMEPAD_LEFT_SHOULDER, 0, 0, ON_COLOURING, IDM_PREVIOUS_SHADE},
    {KEY_VIRTUAL, VK_GAMEPAD_RIGHT_SHOULDER, 0, 0, ON_COLOURING, IDM_NEXT_SHADE},
    {KEY_VIRTUAL, VK_GAMEPAD_LEFT_TRIGGER, 0, 0, ON_COLOURING, IDM_PREVIOUS_FAMILY},
    {KEY_VIRTUAL, VK_GAMEPAD_RIGHT_TRIGGER, 0, 0, ON_COLOURING, IDM_NEXT_FAMILY},
    {KEY_VIRTUAL, VK_PRIOR, 0, 0, ON_COLOURING, IDM_PREVIOUS_PAGE},
    {KEY_VIRTUAL, VK_UP, 0, 0, ON_COLOURING, IDM_PREVIOUS_PAGE},
    {KEY_VIRTUAL, VK_NEXT, 0, 0, ON_COLOURING, IDM_NEXT_PAGE},
    {KEY_VIRTUAL, VK_DOWN, 0, 0, ON_COLOURING, IDM_NEXT_PAGE},
};

int ScreensNow() {
  if (nScreenState != SCREEN_COLOURING) return ON_INTRO;
  if (OwnPagesCornerShown()) return ON_OWN_PAGES;
  int screens = ON_COLOURING;
  if (MarkerShown()) screens |= ON_MARKER;
  if (ScanningOn()) screens |= ON_SCANNING;
  return screens;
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

int SteppedColourCommand(int id) {
  const bool family = id == IDM_PREVIOUS_FAMILY || id == IDM_NEXT_FAMILY;
  const int step = (id == IDM_NEXT_FAMILY || id == IDM_NEXT_SHADE) ? 1 : -1;
  const int first = family ? IDM_FIRST_FAMILY : IDM_FIRST_SHADE;
  const int count =
      family ? IDM_LAST_FAMILY - IDM_FIRST_FAMILY + 1 : IDM_LAST_SHADE - IDM_FIRST_SHADE + 1;
  const int now = family ? nCurrentFamily : nCurrentShade;
  return first + (now - first + step + count) % count;
}

int CommandForKey(KEY_KIND kind, UINT key, unsigned modifiers) {
  for (const KEY_DEF& row : aKeys) {
    if (row.kind != kind || row.key != key || (modifiers & row.mask) != row.modifiers) continue;
    if (row.screens & ScreensNow()) return row.id;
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
  if (id == IDM_QUIT) return QuitAllowed();
  if (id == IDM_PRINT) return PrintAllowed();
  return 1;
}

int PressCommand(HWND hwnd, int id) {
  const COMMAND_DEF* command = FindCommand(id);
  if (!command || !CommandAvailable(id)) return 0;
  if (!command->buttons) return PostMessageA(hwnd, WM_COMMAND, static_cast<WPARAM>(id), 0) ? 1 : 0;
  const BUTTON_DEF& button = command->buttons[id - command->firstId];
  FlashButton(button.hwnd, id, command->isQuit);
  return 1;
}

LRESULT RunCommand(HWND hwnd, int id) {
  const COMMAND_DEF* command = FindCommand(id);
  if (!command) return DefWindowProcA(hwnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
  const LRESULT result = command->run(hwnd, id);
  RefreshUndoButtons();
  RefreshMarker();
  GiveKeysToBook(hwnd);
  return result;
}

void GiveKeysToBook(HWND hwnd) {
  // While a dialog, a box or a modal operation holds the book its window is disabled, and the
  // keys belong to what holds it.
  if (!IsWindow(hwnd) || !IsWindowEnabled(hwnd) || bBusy) return;
  if (GetFocus() != hwnd) SetFocus(hwnd);
}
