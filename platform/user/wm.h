// The window manager's own state, shared by the files of platform/user: the window table, the
// z-order, focus, capture and activation, and the helpers that keep window DCs clipped to what
// of a window is visible. Everything here belongs to the user-interface thread; only the posted
// message inbox (queue.cpp) is reached from other threads.
//
// Windows have no non-client area: the window rectangle is the client rectangle. Captions and
// frames (message boxes) are drawn inside the client area by whoever wants them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/host.h"
#include "platform/user.h"

namespace platform::user {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  HICON icon = nullptr;
  ATOM atom = 0;
};

enum class Kind { Plain, Button, Static, Dialog };

struct DialogState {
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  HFONT font = nullptr;  // from the template's DS_SETFONT, owned by the dialog
};

struct ControlState {
  bool pressed = false;   // BST_PUSHED: drawn selected
  bool tracking = false;  // the mouse button went down on it and it holds the capture
  bool space_down = false;
  UINT check = BST_UNCHECKED;
  HFONT font = nullptr;  // WM_SETFONT
  HICON icon = nullptr;  // SS_ICON
};

struct Window {
  HWND handle = nullptr;
  const WindowClass* cls = nullptr;
  Kind kind = Kind::Plain;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::string text;
  int id = 0;
  HINSTANCE instance = nullptr;
  core::IRect rect;            // relative to the parent's client area (top-level: screen)
  HWND parent = nullptr;       // children only
  HWND owner = nullptr;        // top-level windows only
  std::vector<HWND> children;  // bottom to top
  bool visible = false;
  bool enabled = true;
  bool destroying = false;
  core::Region update;  // client coordinates
  bool erase = false;
  HWND last_focus = nullptr;  // top-level windows: the focus to give back on activation
  unsigned paint_count = 0;   // BeginPaint calls, so an unhandled WM_PAINT can be told
  ControlState control;
  std::unique_ptr<DialogState> dialog;

  bool child() const { return parent != nullptr; }
};

// ---- The window table (windows.cpp) ----
Window* Find(HWND hwnd);  // null for unknown, destroyed and remote handles
HWND TopLevelOf(HWND hwnd);
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd);
const std::vector<HWND>& TopLevels();  // bottom to top
bool ReallyVisible(const Window& w);   // it and every ancestor shown
bool ReallyEnabled(const Window& w);   // it and every ancestor enabled
core::IRect ScreenRect(const Window& w);
POINT ClientOrigin(const Window& w);
// The deepest shown window under a screen point, or null.
HWND WindowAtPoint(int x, int y);

struct UiState {
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;       // the active top-level window
  HWND host_window = nullptr;  // the first top-level window shown: the host's own window
  bool app_active = false;
  bool host_shown = false;      // the host window is shown while any top-level window is
  bool session_ending = false;  // see EndSession
};
UiState& Ui();
void SendActivateApp(bool active);
// Makes `top` the active window (and raises it); with `set_focus`, gives it the focus back.
void ActivateTopLevel(HWND top, bool set_focus);
// CreateWindowExA, with the dialog record of a dialog window.
HWND CreateWindowWith(const CREATESTRUCTA& cs, std::unique_ptr<DialogState> dialog);

// ---- Clipping, DCs, invalidation (painting.cpp) ----
core::Region VisibleRegion(const Window& w);  // screen coordinates
void RefreshDcClips();                        // after a move, show, hide or restack
void ForgetDcsOf(HWND hwnd);
// Adds `area` (screen coordinates) to the update regions of `w` and its shown children.
void InvalidateArea(Window& w, const core::Region& area, bool erase);
// ... of every shown top-level window below `top` (and their children).
void InvalidateBelow(HWND top, const core::Region& area);
void Validate(Window& w);
void ValidateTree(Window& w);  // it and its children (a hidden window paints nothing)
bool AnyUpdatePending();
HWND NextWindowToPaint(HWND filter);  // parents before children; null when none

// ---- Messages (queue.cpp) ----
inline constexpr unsigned kKeyShift = 1, kKeyCtrl = 2, kKeyAlt = 4, kKeyCaps = 8;
// The thread that makes windows and takes messages is the user-interface thread.
void NoteUiThread();
void QueueInput(const MSG& msg, unsigned key_state);
void QueueInputFront(const MSG& msg, unsigned key_state);  // WM_CHAR: next after its key
unsigned CurrentKeyState();  // of the last key message taken from the queue
void RemoveTimersOf(HWND hwnd);

// ---- Input (input.cpp) ----
void TranslateHostEvent(const host::Event& e);
// A close request for the application (the window manager's close, Alt+F4): the host window
// takes it as WM_SYSCOMMAND SC_CLOSE. While dialogs or message boxes disable it, each of them
// is first sent WM_CLOSE (which a dialog takes as Cancel), so they end, nested ones too; a
// request that finds the host window disabled waits until it is enabled again.
void RequestAppClose();
void DeliverPendingClose(HWND top);
// The session ends (a termination signal, the display gone): the quit message is posted, so
// every loop ends, modal ones first, and from then on a dialog or message box neither shows nor
// waits: it ends at once with what its quit message would have given.
void EndSession();
bool SessionEnding();

// ---- Controls and dialogs ----
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void RegisterBuiltInClasses();
// Draws a control at once, inside the call (BM_SETSTATE, BM_SETCHECK, focus changes).
void DrawControlNow(HWND hwnd, UINT action);
// The keyboard of dialogs: Enter and Escape. True when the message was used up.
bool HandleDialogKeys(const MSG& msg);
// Runs the modal loop of `dialog` until it ends; false when a quit message ended it.
bool RunModalLoop(HWND dialog);
void DisableForModal(HWND owner, std::vector<HWND>& disabled, bool task_modal);
void ReenableAfterModal(const std::vector<HWND>& disabled);
inline constexpr const char* kDialogClass = "#32770";
// The face colour of dialogs and message boxes (a stock brush, so it is never counted).
HBRUSH FaceBrush();
inline constexpr COLORREF kFaceColour = RGB(192, 192, 192);

// ---- Cursors (cursor.cpp) ----
bool ApplyClassCursor(const Window& w);  // false when the class has no cursor
// Draws an icon (or a cursor image) with its alpha over what the DC shows.
void DrawIconAt(HDC hdc, int x, int y, HICON icon);
// The icon of a window of the program's own class becomes the host window's icon.
void ShowIconOnHostWindow(HICON icon);

}  // namespace platform::user
