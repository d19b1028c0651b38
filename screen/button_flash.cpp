// The press of a command asked for by a key (or any input but a click): its button shows
// pressed for a moment, then the command is posted.
#include "screen/screen.h"
#include "shell/shell.h"

namespace {
constexpr DWORD kFlashMs = 125;
}  // namespace

void DelayMs(DWORD ms) {
  // No messages meanwhile: the pressed picture stays on the screen for the whole wait.
  SleepUntilTick(GetTickCount() + ms);
}

void FlashButton(HWND button, int id, BOOL isQuit) {
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  DelayMs(kFlashMs);
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
  if (isQuit) DelayMs(kFlashMs);
  PostMessageA(hWndMain, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}
