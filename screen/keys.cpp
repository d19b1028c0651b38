// Keyboard shortcuts: a few keys press the command buttons.
#include "screen/screen.h"
#include "shell/shell.h"

namespace {
constexpr DWORD kFlashMs = 125;

// The values are indexes into aCommandButtons, so both must keep the same order.
enum CommandRecord { REC_INTRO_OK = 0, REC_QUIT, REC_PRINT, REC_CLEAR, REC_INFO, REC_UP, REC_DOWN };

void FlashRecord(int record) {
  const BUTTON_DEF& button = aCommandButtons[record];
  FlashButton(button.hwnd, button.id, record == REC_QUIT);
}
}  // namespace

void DelayMs(DWORD ms) {
  // No messages meanwhile: the pressed picture stays on the screen for the whole wait.
  SleepUntilTick(GetTickCount() + ms);
}

// Sending the state change repaints the button before the wait begins. The command is posted, so
// it runs only after the key handler has returned to the message loop.
void FlashButton(HWND button, int id, BOOL isQuit) {
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  DelayMs(kFlashMs);
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
  // Quit also shows the raised picture for 125 ms, 250 ms in all, before its command is posted.
  if (isQuit) DelayMs(kFlashMs);
  PostMessageA(hWndMain, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

int OnChar(HWND hwnd, UINT ch) {
  if (nScreenState == SCREEN_COLOURING) {
    switch (ch) {
      case 'C':
      case 'c':
        FlashRecord(REC_CLEAR);
        break;
      case 'I':
      case 'i':
        FlashRecord(REC_INFO);
        break;
      case 'P':
      case 'p':
        FlashRecord(REC_PRINT);
        break;
      case 'Q':
      case 'q':
        FlashRecord(REC_QUIT);
        break;
      default:
        break;
    }
  }
  // Runs for every character, handled or not, so the keyboard stays with the main window.
  SetFocus(hwnd);
  return 0;
}

int OnKeyDown(HWND hwnd, UINT vk) {
  (void)hwnd;
  // Outside the colouring screen only Return and Space act, pressing the intro's OK button.
  if (nScreenState != SCREEN_COLOURING) {
    if (vk == VK_RETURN || vk == VK_SPACE) FlashRecord(REC_INTRO_OK);
    return 0;
  }
  if (vk == VK_PRIOR || vk == VK_UP) {
    FlashRecord(REC_UP);
  } else if (vk == VK_NEXT || vk == VK_DOWN) {
    FlashRecord(REC_DOWN);
  }
  return 0;
}
