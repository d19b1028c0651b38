// Host input to messages, TranslateMessage and the default window procedure.
#include "platform/core/host.h"
#include "platform/core/surface.h"
#include "platform/gdi.h"
#include "platform/user/wm.h"

namespace platform::user {
namespace {

constexpr WORD HTCLIENT = 1;

struct InputState {
  // The left button as of the last host event; it supplies MK_LBUTTON, for moves as well.
  bool button_down = false;
  // The window whose close arrived while it was disabled, or null. One is remembered at a time, so
  // repeated requests for it collapse into one.
  HWND pending_close = nullptr;
};

InputState& S() {
  static InputState s;
  return s;
}

unsigned KeysOf(const host::Event& e) {
  return (e.shift ? kKeyShift : 0) | (e.ctrl ? kKeyCtrl : 0) | (e.alt ? kKeyAlt : 0) |
         (e.capsLock ? kKeyCaps : 0);
}

LPARAM PointParam(int x, int y) {
  // Going through 16 bits keeps the sign: -5 becomes 0xFFFB. Negative values occur when a captured
  // mouse is left of or above the client area.
  return MAKELPARAM(WORD(std::int16_t(x)), WORD(std::int16_t(y)));
}

void Mouse(const host::Event& e) {
  UiState& ui = Ui();
  // Noted before a target is looked for, so a release over a disabled window, or over none, still
  // clears the state.
  if (e.kind == host::EventKind::MouseDown) S().button_down = true;
  if (e.kind == host::EventKind::MouseUp) S().button_down = false;
  // The capturing window gets the mouse wherever it is; a capture whose window has gone is passed
  // over.
  const HWND target = Find(ui.capture) ? ui.capture : WindowAtPoint(e.x, e.y);
  Window* w = Find(target);
  // A disabled window, or one inside a top-level window disabled by a modal loop, gets nothing.
  if (!w || !ReallyEnabled(*w)) return;
  UINT message = WM_MOUSEMOVE;
  if (e.kind == host::EventKind::MouseDown) message = WM_LBUTTONDOWN;
  if (e.kind == host::EventKind::MouseUp) message = WM_LBUTTONUP;
  if (!ui.capture && message != WM_LBUTTONUP) {
    SendMessageA(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                 MAKELPARAM(HTCLIENT, WORD(message)));
    // The cursor message runs the window's own code, which may destroy or disable it, so the
    // pointer from before the call must not be used again.
    if (!(w = Find(target)) || !ReallyEnabled(*w)) return;
  }
  const POINT o = ClientOrigin(*w);
  QueueInput(MSG{target,
                 message,
                 S().button_down ? MK_LBUTTON : 0,
                 PointParam(e.x - o.x, e.y - o.y),
                 0,
                 {}},
             KeysOf(e));
}

void Key(const host::Event& e) {
  UiState& ui = Ui();
  // With no live focus window the keys go to the active window.
  const HWND target = Find(ui.focus) ? ui.focus : ui.active;
  Window* w = Find(target);
  if (!w || !ReallyEnabled(*w)) {
    // Nobody takes keys while a modal operation runs, but Alt+F4 is the window manager's close
    // and waits for its end like any other close.
    if (e.kind == host::EventKind::KeyDown && e.alt && e.vk == VK_F4) RequestAppClose();
    return;
  }
  const bool down = e.kind == host::EventKind::KeyDown;
  UINT message = down ? WM_KEYDOWN : WM_KEYUP;
  if (e.alt) message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  // The low word is the repeat count. Bit 29 says that Alt is down; bits 30 and 31 mark a release
  // of a key that was down.
  LPARAM lp = 1;
  if (e.alt) lp |= LPARAM(1) << 29;
  if (!down) lp |= LPARAM(3) << 30;
  QueueInput(MSG{target, message, WPARAM(e.vk), lp, 0, {}}, KeysOf(e));
}

void Typed(const host::Event& e) {
  UiState& ui = Ui();
  const HWND target = Find(ui.focus) ? ui.focus : ui.active;
  Window* w = Find(target);
  if (!w || !ReallyEnabled(*w)) return;
  QueueInput(MSG{target, WM_UNICHAR, WPARAM(e.character), 1, 0, {}}, KeysOf(e));
}

void Wheel(const host::Event& e) {
  UiState& ui = Ui();
  const HWND target = Find(ui.focus) ? ui.focus : ui.active;
  Window* w = Find(target);
  if (!w || !ReallyEnabled(*w)) return;
  // The signed 16-bit step keeps the direction: one notch back is -120, or 0xFF88, in the high
  // word.
  const WORD turn = WORD(std::int16_t(e.wheel * WHEEL_DELTA));
  // Unlike the button messages, the wheel carries screen coordinates, so no client origin is
  // subtracted.
  QueueInput(MSG{target, WM_MOUSEWHEEL, WPARAM(turn) << 16, PointParam(e.x, e.y), 0, {}},
             KeysOf(e));
}

char CharFor(UINT vk, unsigned keys) {
  const bool shift = (keys & kKeyShift) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its control code: C is 67 - 65 + 1 = 3.
    if (keys & kKeyCtrl) return char(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out.
    const bool upper = shift != ((keys & kKeyCaps) != 0);
    return char(upper ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : char(vk);
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return 13;
    case VK_ESCAPE:
      return 27;
    case VK_BACK:
      return 8;
    case VK_TAB:
      return 9;
    default:
      // Zero means that the key has no character, and TranslateMessage then queues nothing.
      return 0;
  }
}

}  // namespace

void TranslateHostEvent(const host::Event& e) {
  UiState& ui = Ui();
  switch (e.kind) {
    case host::EventKind::MouseMove:
    case host::EventKind::MouseDown:
    case host::EventKind::MouseUp:
      Mouse(e);
      break;
    case host::EventKind::KeyDown:
    case host::EventKind::KeyUp:
      Key(e);
      break;
    case host::EventKind::Wheel:
      Wheel(e);
      break;
    case host::EventKind::Text:
      Typed(e);
      break;
    case host::EventKind::Activate:
      // Only a change is passed on, so a repeated event sends nothing. The flag is set first, so
      // handlers already see the new state.
      if (!ui.app_active) {
        ui.app_active = true;
        SendActivateApp(true);
      }
      break;
    case host::EventKind::Deactivate:
      if (ui.app_active) {
        ui.app_active = false;
        SendActivateApp(false);
      }
      break;
    case host::EventKind::CloseRequest:
      RequestAppClose();
      break;
    case host::EventKind::EndSession:
      EndSession();
      break;
    case host::EventKind::Exposed:
      core::screen().mark(core::screen().surface.bounds());
      break;
    case host::EventKind::Minimized:
    case host::EventKind::Restored:
      break;
  }
}

void RequestAppClose() {
  UiState& ui = Ui();
  const HWND top = Find(ui.host_window) ? ui.host_window : ui.active;
  Window* w = Find(top);
  if (!w) return;
  // An enabled window gets the close as a system command, which DefWindowProcA turns into
  // WM_CLOSE, so its procedure can step in at either message. A disabled one is under a modal
  // operation, which has to finish first.
  if (w->enabled) {
    QueueInput(MSG{top, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}}, 0);
    return;
  }
  S().pending_close = top;
  // The dialogs and boxes over it; a fill or a print job has none, and its close simply waits.
  for (HWND h : TopLevels())
    if (Window* d = Find(h); h != top && d && d->dialog && !d->dialog->ended)
      PostMessageA(h, WM_CLOSE, 0, 0);
}

void EndSession() {
  UiState& ui = Ui();
  // A second request must not post another quit message. The flag stops new dialogs from opening,
  // while the quit ends the loops already running.
  if (ui.session_ending) return;
  ui.session_ending = true;
  PostQuitMessage(0);
}

bool SessionEnding() {
  return Ui().session_ending;
}

void DeliverPendingClose(HWND top) {
  if (S().pending_close != top) return;
  // Cleared before queuing, so one request leads to one close.
  S().pending_close = nullptr;
  QueueInput(MSG{top, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}}, 0);
}

}  // namespace platform::user

namespace platform {
using namespace user;

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const char ch = CharFor(UINT(msg->wParam), CurrentKeyState());
  if (!ch) return FALSE;
  const UINT message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // Goes to the front so that the character directly follows its key, ahead of input already
  // waiting: A then B typed quickly stays key A, character A, key B.
  QueueInputFront(MSG{msg->hwnd, message, WPARAM(BYTE(ch)), msg->lParam, 0, {}}, CurrentKeyState());
  return TRUE;
}

SHORT GetKeyState(int virtualKey) {
  const unsigned keys = CurrentKeyState();
  // The top bit makes the SHORT negative, which is what HandleDialogKeys tests for with Shift.
  constexpr SHORT kDown = SHORT(0x8000);
  switch (UINT(virtualKey)) {
    case VK_SHIFT:
      return (keys & kKeyShift) ? kDown : 0;
    case VK_CONTROL:
      return (keys & kKeyCtrl) ? kDown : 0;
    case VK_MENU:
      return (keys & kKeyAlt) ? kDown : 0;
    case VK_CAPITAL:
      // Caps Lock reports its toggle in the low bit, not whether the key is held.
      return (keys & kKeyCaps) ? 1 : 0;
    default:
      return 0;
  }
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system and must be masked off
      // before comparing.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageA(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the application, from a dialog or a message box as well.
      if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29))) RequestAppClose();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint marks the window as drawn; without it WM_PAINT would keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // Zero tells the caller that the background was not erased.
      if (!w->cls || !w->cls->background) return 0;
      RECT r{0, 0, w->rect.width(), w->rect.height()};
      FillRect(reinterpret_cast<HDC>(wParam), &r, w->cls->background);
      return 1;
    }
    case WM_SETCURSOR:
      // The parent is asked first, and a nonzero answer from it keeps the child's class cursor
      // from being set.
      if (w->child() && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      return ApplyClassCursor(*w) ? TRUE : FALSE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      // The control draws its text with the colours set here and its background with the brush
      // returned.
      SetBkColor(hdc, kFaceColour);
      SetTextColor(hdc, RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(FaceBrush());
    }
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      return TRUE;
    case WM_SETFONT:
      // Only the handle is kept; whoever created the font still has to delete it, as the dialog
      // code does after destroying its window.
      w->control.font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->control.font);
    default:
      return 0;
  }
}

}  // namespace platform
