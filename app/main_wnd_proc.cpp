// The main window procedure: routes each message to the part that does the work, and moves the
// screen state on and chooses the cursor.
#include "app/app_internal.h"
#include "app/commands.h"
#include "app/parents_corner.h"
#include "app/scanning.h"
#include "dialogs/dialogs.h"
#include "music/music.h"
#include "pages/pages.h"
#include "paint/paint.h"
#include "print/print.h"
#include "screen/own_pages_corner.h"
#include "screen/screen.h"

int bSavedForClose = 0;

namespace {

int bClosing = 0;  // the closing screen is up: a second close request waits for it

void SaveCurrentPage() {
  if (!bPageLoaded) return;  // nothing of the child's is in the buffer yet
  StorePage(PageFileName(nCurrentPage));
}

int OnCreate() {
  BuildPalette();
  hCurArrow = LoadCursorA(nullptr, IDC_ARROW);
  hCurEdit = LoadCursorA(hInst, "EditCursor");
  hCurWait = LoadCursorA(nullptr, IDC_WAIT);
  hCurCurrent = hCurArrow;
  hbrNull = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  return 0;
}

// The change from the intro to the colouring screen: the first page that can be read becomes
// the current one. Returns 0 when the program had to end because none can.
int ShowColouringScreen(HWND hwnd) {
  nScreenState = SCREEN_COLOURING;
  PostMessageA(hwnd, UM_CREATEBUTTONS, 0, 0);
  FindBookPages();
  while (!LoadPage(PageFileName(nCurrentPage))) {
    if (nCurrentPage == nPageCount - 1) {
      MessageBoxA(hWndMain, Text(IDS_NO_PAGES), Text(IDS_CAPTION), MB_OK);
      ShutdownApplication(hWndMain);
      return 0;
    }
    ++nCurrentPage;
  }
  // While a failed load's box was open the colouring screen may have been painted without a
  // page; paint it again with the page that loaded.
  if (nCurrentPage != 0) InvalidateRect(hwnd, nullptr, FALSE);
  // Leaving the intro disabled the window; only now that a page is in is there a screen to use.
  EnableWindow(hwnd, TRUE);
  SetFocus(hwnd);
  hCurCurrent = hCurEdit;
  SetCursor(hCurCurrent);
  return 1;
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (nScreenState == SCREEN_COLOURING) {
    ComposeMainScreen(hdc);
    DrawMarker(hdc);
  }
  if (nScreenState == SCREEN_UNPAINTED) {
    nScreenState = SCREEN_INTRO;
    PostMessageA(hwnd, UM_CREATEINTROBUTTON, 0, 0);
  }
  if (nScreenState != SCREEN_COLOURING) PaintIntroScreen(hdc);
  EndPaint(hwnd, &ps);
  if (nScreenState == SCREEN_INTRO_LEFT) ShowColouringScreen(hwnd);
}

// Every close shows the closing screen. A close that does not come from Quit saves the page
// first as well, so no way of closing loses the child's colouring.
void OnClose(HWND hwnd) {
  // With Quit locked, only the parent's corner closes the book (a session's end still does,
  // through the window's destruction, and saves the page there).
  if (bClosing || !QuitAllowed()) return;
  bClosing = 1;
  SavePageForEnd();
  RunTableDialog(hwnd, DLG_CLOSING, ClosingDlgProc, 0);
  DestroyWindow(hwnd);
}

}  // namespace

// However the book ends (Quit, a close, the assertion box's Cancel, the end of the session),
// the page is written once, before anything of it is released.
void SavePageForEnd() {
  if (bSavedForClose) return;
  SaveCurrentPage();
  bSavedForClose = 1;
}

void UpdatePointerCursor(LPARAM position) {
  if (nScreenState != SCREEN_COLOURING) return;
  ptPointer.x = LOWORD(static_cast<std::uintptr_t>(position));
  ptPointer.y = HIWORD(static_cast<std::uintptr_t>(position));
  bool overPage = ptPointer.x >= PAGE_LEFT && ptPointer.x < PAGE_LEFT + PAGE_WIDTH &&
                  ptPointer.y >= PAGE_TOP && ptPointer.y < PAGE_TOP + PAGE_HEIGHT;
  hCurCurrent = overPage ? hCurEdit : hCurArrow;
  SetCursor(hCurCurrent);
}

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (OwnPagesCornerMessage(hwnd, msg, wParam, lParam)) return 0;
  if (ParentsCornerMessage(hwnd, msg, wParam, lParam)) return 0;
  if (PageChooserMessage(hwnd, msg, wParam, lParam)) return 0;
  switch (msg) {
    case WM_CREATE:
      return OnCreate();
    case WM_DESTROY:
      SavePageForEnd();
      return ShutdownApplication(hWndMain);
    case WM_SETFOCUS:
      SetCursor(hCurCurrent);
      return 0;
    case WM_KILLFOCUS:
      return 0;
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_CLOSE:
      OnClose(hwnd);
      return 0;
    case WM_ACTIVATEAPP:
      LogMessage("WM_ACTIVATEAPP HWnd %i", static_cast<int>(reinterpret_cast<std::intptr_t>(hwnd)));
      MidiManager.ActivateApp(static_cast<BOOL>(wParam), hwnd);
      return 0;
    case WM_SETCURSOR:
      SetCursor(hCurCurrent);
      SetFocus(hWndMain);
      return 0;
    case WM_DRAWITEM:
      return DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_KEYDOWN:
      OnCommandKey(hwnd, KEY_VIRTUAL, static_cast<UINT>(wParam));
      return 0;
    case WM_TIMER:
      ScanTick(hwnd);
      PulseMarker();
      return 0;
    case UM_CREATEBUTTONS:
      CreateMainButtons(hwnd);
      return 0;
    case UM_CREATEINTROBUTTON:
      CreateIntroButton(hwnd);
      return 0;
    default:
      break;
  }

  // Input while a dialog, the closing screen or a print job runs is dropped, not queued.
  switch (msg) {
    case WM_CHAR:
      if (bBusy) return 0;
      OnCommandKey(hwnd, KEY_CHARACTER, static_cast<UINT>(wParam));
      GiveKeysToBook(hwnd);
      return 0;
    case WM_COMMAND:
      if (bBusy) return 0;
      return RunCommand(hwnd, LOWORD(wParam));
    case WM_MOUSEMOVE:
      if (bBusy) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // A move of the pointer takes the marker away; the move the book posts itself after a
      // fill, a clear or a print job, where the pointer already was, leaves it.
      if (nScreenState == SCREEN_COLOURING &&
          (LOWORD(static_cast<std::uintptr_t>(lParam)) != ptPointer.x ||
           HIWORD(static_cast<std::uintptr_t>(lParam)) != ptPointer.y))
        HideMarker();
      UpdatePointerCursor(lParam);
      return 0;
    case WM_LBUTTONDOWN: {
      if (bBusy) return 0;
      HideMarker();  // a click or a tap where the pointer already was
      const int result = OnPageClick(hwnd, lParam);
      RefreshUndoButtons();
      return result;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}
