// The window table: classes, creation and destruction, z-order, showing, enabling, moving,
// focus, capture and activation.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/core/host.h"
#include "platform/core/surface.h"
#include "platform/kernel.h"
#include "platform/kernel/single_instance.h"
#include "platform/user/user_internal.h"
#include "platform/user/wm.h"

namespace platform::user {
namespace {

// Window handles are small numbers from kFirstHandle on, never reused, so a stale handle stays
// invalid. They fit in 32 bits (the shared first-window slot holds one). Handles of another
// copy of the program live in a range of their own, far above.
constexpr std::uintptr_t kFirstHandle = 0x100;

// Holds the state shared by all functions here. A destroyed window leaves an empty slot in
// `windows`, so the vector only grows and an index is not given out twice. The records sit behind
// unique_ptr, so a Window or WindowClass pointer survives growth of its vector. DestroyWindow
// takes a handle out of `top_levels` before it gives up the record, which is why loops over that
// list may use Find's result without a null check.
struct Table {
  std::vector<std::unique_ptr<Window>> windows;  // index = handle - kFirstHandle
  std::vector<HWND> top_levels;                  // bottom to top
  std::vector<std::unique_ptr<WindowClass>> classes;
  UiState ui;
};

Table& T() {
  static Table* t = new Table;  // never destroyed: windows may be touched during exit
  return *t;
}

// A class can be named by string or by atom. The atom test has to come first, since an atom is a
// small number in a pointer's place and must not be read as text. Names match without regard to
// case.
WindowClass* FindClass(LPCSTR name) {
  for (auto& c : T().classes) {
    if (IS_INTRESOURCE(name)) {
      if (c->atom == WORD(reinterpret_cast<std::uintptr_t>(name))) return c.get();
    } else if (strcasecmp(c->name.c_str(), name) == 0) {
      return c.get();
    }
  }
  return nullptr;
}

// Gives the list's size when `top` is not in it.
std::size_t ZIndex(HWND top) {
  auto& z = T().top_levels;
  return std::size_t(std::find(z.begin(), z.end(), top) - z.begin());
}

// Follows the whole chain of owners, so a popup of a popup counts too. A window does not own
// itself.
bool OwnedBy(HWND hwnd, HWND owner) {
  for (Window* w = Find(hwnd); w && w->owner; w = Find(w->owner))
    if (w->owner == owner) return true;
  return false;
}

// Moves `top` and every window it owns to the top of the z-order, keeping their order.
void BringToTop(HWND top) {
  auto& z = T().top_levels;
  std::vector<HWND> moved;
  std::vector<HWND> rest;
  // A stable split: with [A, B, C, D] from the bottom and C owned by A, raising A gives [B, D, A,
  // C]. If the order comes out the same, nothing is stored and no clips are refreshed.
  for (HWND h : z) (h == top || OwnedBy(h, top) ? moved : rest).push_back(h);
  rest.insert(rest.end(), moved.begin(), moved.end());
  if (rest != z) {
    z = std::move(rest);
    RefreshDcClips();
  }
}

core::Region ShownArea(const Window& w) {
  // What the window covered on the screen, whatever was above it.
  core::Region area(ScreenRect(w));
  // A child shows only inside each of its ancestors, so the area is cut down by every one of them
  // and then by the screen.
  for (Window* p = Find(w.parent); p; p = Find(p->parent)) area.intersect(ScreenRect(*p));
  area.intersect(core::IRect{0, 0, core::kScreenWidth, core::kScreenHeight});
  return area;
}

// What a hidden, moved or destroyed window leaves behind is painted again by what is below.
void RepaintUncovered(const Window& w, const core::Region& area) {
  if (area.empty()) return;
  if (w.child()) {
    if (Window* p = Find(w.parent)) InvalidateArea(*p, area, true);
  } else {
    InvalidateBelow(w.handle, area);
  }
}

// Whether a window's text can name the host window: the desktop takes UTF-8 only.
bool IsUtf8Text(const std::string& text) {
  return !text.empty() && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                              int(text.size()), nullptr, 0) > 0;
}

// The desktop names the host window after the program's own main window (the first shown
// top-level window without an owner), in the program's language.
void NameHostWindow() {
  // Searches from the bottom of the z-order and stops at the first match. If that window's text is
  // not valid UTF-8, the host keeps its present title and does not take another window's.
  for (HWND h : T().top_levels)
    if (const Window* w = Find(h); w->visible && !w->owner) {
      if (IsUtf8Text(w->text)) host::window().set_window_title(w->text);
      break;
    }
}

// The host window is shown while at least one top-level window is visible. `host_shown` remembers
// what the host was last told, so it hears of changes only, and the title is set before it
// appears.
void UpdateHostVisibility() {
  bool any = false;
  for (HWND h : T().top_levels)
    if (Find(h)->visible) any = true;
  UiState& ui = T().ui;
  if (any != ui.host_shown) {
    ui.host_shown = any;
    if (any) NameHostWindow();
    host::window().show_window(any);
  }
}

// Activation moves to another top-level window when the active one goes away.
void ActivateAnother(const Window& gone) {
  UiState& ui = T().ui;
  if (ui.active != gone.handle) return;
  // Cleared first, so that ActivateTopLevel does not treat the departing window as the one to save
  // the focus for.
  ui.active = nullptr;
  HWND next = nullptr;
  // The owner is preferred even if other windows lie above it: closing a dialog leads back to the
  // window that opened it. Otherwise the topmost visible window is taken.
  if (Window* o = Find(gone.owner); o && o->visible && !o->destroying) next = o->handle;
  if (!next) {
    auto& z = T().top_levels;
    for (auto it = z.rbegin(); it != z.rend(); ++it) {
      Window* c = Find(*it);
      if (c->visible && !c->destroying && c->handle != gone.handle) {
        next = c->handle;
        break;
      }
    }
  }
  if (next)
    ActivateTopLevel(next, true);
  else if (ui.focus && IsSelfOrDescendant(gone.handle, ui.focus))
    SetFocus(nullptr);
}

// Visibility and area are read before the flag is cleared, because afterwards ReallyVisible would
// say no and nothing below would be repainted.
void HideWindow(Window& w) {
  if (!w.visible) return;
  const bool shown = ReallyVisible(w);
  const core::Region area = shown ? ShownArea(w) : core::Region();
  SendMessageA(w.handle, WM_SHOWWINDOW, FALSE, 0);
  w.visible = false;
  w.style &= ~WS_VISIBLE;
  ValidateTree(w);
  UiState& ui = T().ui;
  if (ui.focus && IsSelfOrDescendant(w.handle, ui.focus)) {
    // Only a child passes the focus to its parent here. For a top-level window ActivateAnother
    // settles the focus further down.
    if (w.child()) SetFocus(w.parent);
  }
  if (ui.capture && IsSelfOrDescendant(w.handle, ui.capture)) ReleaseCapture();
  RefreshDcClips();
  RepaintUncovered(w, area);
  if (!w.child()) {
    ActivateAnother(w);
    UpdateHostVisibility();
  }
}

// Shows the window if it is hidden. An already visible top-level window skips the message and the
// repaint but can still be activated.
void ShowShown(Window& w, bool activate) {
  if (!w.visible) {
    SendMessageA(w.handle, WM_SHOWWINDOW, TRUE, 0);
    w.visible = true;
    w.style |= WS_VISIBLE;
    RefreshDcClips();
    InvalidateArea(w, core::Region(ScreenRect(w)), true);
  }
  if (w.child()) return;
  UiState& ui = T().ui;
  // The first ownerless top-level window to be shown takes the role of host window, which IsIconic
  // and the minimize and restore commands of ShowWindow then refer to.
  if (!ui.host_window && !w.owner) ui.host_window = w.handle;
  UpdateHostVisibility();
  if (activate) ActivateTopLevel(w.handle, true);
}

LRESULT CallProc(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
  return w && w->proc ? w->proc(w->handle, msg, wp, lp) : 0;
}

}  // namespace

// ---- Internal helpers ---------------------------------------------------------------------

Window* Find(HWND hwnd) {
  // Handle 0x102 means slot 2. Null lies below kFirstHandle and yields nullptr, which is what ends
  // the walks up the parent and owner chains. Handles with the remote bit are refused, and the
  // slot of a destroyed window is empty, so a stale handle finds nothing.
  const auto v = reinterpret_cast<std::uintptr_t>(hwnd);
  if (v < kFirstHandle || (v & kernel::kRemoteWindowBit)) return nullptr;
  const std::size_t i = v - kFirstHandle;
  auto& all = T().windows;
  return i < all.size() ? all[i].get() : nullptr;
}

UiState& Ui() {
  return T().ui;
}

const std::vector<HWND>& TopLevels() {
  return T().top_levels;
}

// Climbs through parents only, never from a popup to its owner.
HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent) w = Find(w->parent);
  return w ? w->handle : nullptr;
}

bool IsSelfOrDescendant(HWND ancestor, HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent))
    if (w->handle == ancestor) return true;
  return false;
}

// A window can be marked visible and still not show, because a single hidden ancestor hides
// everything inside it.
bool ReallyVisible(const Window& w) {
  for (const Window* p = &w; p; p = Find(p->parent))
    if (!p->visible) return false;
  return true;
}

// Differs from IsWindowEnabled, which looks at the window's own flag: here a disabled ancestor
// counts too.
bool ReallyEnabled(const Window& w) {
  for (const Window* p = &w; p; p = Find(p->parent))
    if (!p->enabled) return false;
  return true;
}

// A child's rect is relative to its parent, so the offsets add up: a top-level window at (100,
// 50), a child at (10, 20) and a grandchild at (1, 2) give (111, 72).
POINT ClientOrigin(const Window& w) {
  POINT o{w.rect.left, w.rect.top};
  for (Window* p = Find(w.parent); p; p = Find(p->parent)) {
    o.x += p->rect.left;
    o.y += p->rect.top;
  }
  return o;
}

core::IRect ScreenRect(const Window& w) {
  const POINT o = ClientOrigin(w);
  return {o.x, o.y, o.x + w.rect.width(), o.y + w.rect.height()};
}

HWND WindowAtPoint(int x, int y) {
  auto& z = T().top_levels;
  // Goes from the top of the z-order down. Hidden windows are passed over, but disabled ones are
  // still returned, so a caller that cares must check for that itself.
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    Window* w = Find(*it);
    if (!w->visible || !w->rect.contains(x, y)) continue;
    // Descend into the topmost shown child under the point, as far as it goes.
    for (;;) {
      const core::IRect r = ScreenRect(*w);
      Window* hit = nullptr;
      // Later children lie above earlier ones, so the list is read backwards and the first hit is
      // the topmost.
      for (auto c = w->children.rbegin(); c != w->children.rend(); ++c) {
        Window* cw = Find(*c);
        if (cw && cw->visible && ScreenRect(*cw).contains(x, y) && r.contains(x, y)) {
          hit = cw;
          break;
        }
      }
      if (!hit) return w->handle;
      w = hit;
    }
  }
  return nullptr;
}

void ActivateTopLevel(HWND top, bool set_focus) {
  Window* w = Find(top);
  if (!w) return;
  UiState& ui = T().ui;
  if (ui.active != top) {
    // Remembers where the focus was in the window losing activation, so that it can return there
    // when the window is activated again.
    if (Window* old = Find(ui.active); old && ui.focus && IsSelfOrDescendant(old->handle, ui.focus))
      old->last_focus = ui.focus;
    ui.active = top;
  }
  BringToTop(top);
  if (!ui.app_active) {
    ui.app_active = true;
    SendActivateApp(true);
  }
  // SetFocus passes false because it is about to set the focus itself. With true, a focus already
  // inside `top` is left alone; otherwise it goes to the remembered window, or to `top` if that
  // one is gone or no longer inside.
  if (set_focus && !(ui.focus && IsSelfOrDescendant(top, ui.focus))) {
    HWND target = top;
    if (Window* f = Find(w->last_focus); f && IsSelfOrDescendant(top, f->handle))
      target = f->handle;
    SetFocus(target);
  }
}

void SendActivateApp(bool active) {
  // A copy: a window procedure may create or destroy windows meanwhile.
  const std::vector<HWND> tops = T().top_levels;
  for (HWND h : tops)
    if (Find(h)) SendMessageA(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

HWND CreateWindowWith(const CREATESTRUCTA& cs, std::unique_ptr<DialogState> dialog) {
  NoteUiThread();
  WindowClass* cls = FindClass(cs.lpszClass);
  // The built-in classes are registered only when the first lookup misses, and then the lookup is
  // repeated.
  if (!cls) {
    RegisterBuiltInClasses();
    cls = FindClass(cs.lpszClass);
  }
  if (!cls) return nullptr;
  const DWORD style = DWORD(cs.style);
  const bool child = (style & WS_CHILD) != 0;
  if (child && !Find(cs.hwndParent)) return nullptr;

  auto& all = T().windows;
  auto w = std::make_unique<Window>();
  // The handle comes from the current size, so the record must be appended before anything else
  // can create a window. No window procedure runs in between.
  w->handle = reinterpret_cast<HWND>(kFirstHandle + all.size());
  w->cls = cls;
  w->proc = cls->proc;
  // WS_VISIBLE is held back until the procedure has accepted the window; ShowWindow sets it at the
  // end.
  w->style = style & ~WS_VISIBLE;
  w->ex_style = cs.dwExStyle;
  w->text = cs.lpszName ? cs.lpszName : "";
  w->instance = cs.hInstance;
  // Negative sizes become zero: x = 10 with cx = -5 gives left and right both 10.
  w->rect = {cs.x, cs.y, cs.x + std::max(0, cs.cx), cs.y + std::max(0, cs.cy)};
  w->enabled = (style & WS_DISABLED) == 0;
  if (strcasecmp(cls->name.c_str(), "button") == 0)
    w->kind = Kind::Button;
  else if (strcasecmp(cls->name.c_str(), "static") == 0)
    w->kind = Kind::Static;
  else if (cls->name == kDialogClass)
    w->kind = Kind::Dialog;
  w->dialog = std::move(dialog);
  if (child) {
    w->parent = cs.hwndParent;
    // For a child the menu argument carries its control id.
    w->id = int(reinterpret_cast<std::intptr_t>(cs.hMenu));
  } else {
    // An owner is always a top-level window. If a child is given, the window that contains it
    // becomes the owner.
    w->owner = TopLevelOf(cs.hwndParent);
  }
  HWND hwnd = w->handle;
  Window* raw = w.get();
  all.push_back(std::move(w));
  if (child)
    Find(cs.hwndParent)->children.push_back(hwnd);
  else
    T().top_levels.push_back(hwnd);

  CREATESTRUCTA copy = cs;
  // Creation fails if WM_NCCREATE returns 0 or WM_CREATE returns -1. The record is looked up again
  // between the two, since the first handler may have destroyed the window.
  if (!CallProc(raw, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&copy)) ||
      CallProc(Find(hwnd), WM_CREATE, 0, reinterpret_cast<LPARAM>(&copy)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The first window without an owner is the program's main window: its class icon is what
  // the desktop shows for the book.
  if (Window* made = Find(hwnd); made && !child && !made->owner && cls->icon)
    ShowIconOnHostWindow(cls->icon);
  // The handlers may have destroyed the window by now, hence the lookups here and in the return
  // value. A child is shown without activation.
  if (Find(hwnd) && (style & WS_VISIBLE)) ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
  return Find(hwnd) ? hwnd : nullptr;
}

}  // namespace platform::user

namespace platform {
using namespace user;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName)) return 0;
  // Done before the duplicate check, so that a program cannot register a class under a built-in
  // name.
  RegisterBuiltInClasses();
  if (FindClass(wc->lpszClassName)) return 0;  // already registered
  auto& classes = T().classes;
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->background = wc->hbrBackground;
  c->cursor = wc->hCursor;
  c->icon = wc->hIcon;
  // Counts from 0xC000 by the number of classes before this one is added: with five present, the
  // new atom is 0xC005.
  c->atom = ATOM(0xC000 + classes.size());
  const ATOM atom = c->atom;
  classes.push_back(std::move(c));
  return atom;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                     LPVOID param) {
  // The initializer follows the member order of CREATESTRUCTA, in which height comes before width
  // and y before x.
  CREATESTRUCTA cs{param, instance, menuOrId,    parent,     height,    width,
                   y,     x,        LONG(style), windowName, className, exStyle};
  return CreateWindowWith(cs, nullptr);
}

// Owned windows are destroyed first. The window then gets WM_DESTROY, its children go, and
// WM_NCDESTROY follows while the record still exists. Only after that are the focus, capture,
// lists and timers cleared of it.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // A handler may call this again for the same window; the outer call finishes the work. The flag
  // also keeps ActivateAnother from choosing a window that is on its way out.
  if (w->destroying) return TRUE;
  w->destroying = true;

  // Owned windows go first, then the window is hidden (so what it covered is painted again).
  const std::vector<HWND> tops = T().top_levels;
  for (HWND h : tops)
    if (Window* o = Find(h); o && o->owner == hwnd) DestroyWindow(h);
  const bool shown = w->visible && ReallyVisible(*w);
  const core::Region area = shown ? ShownArea(*w) : core::Region();
  const bool was_child = w->child();
  std::vector<HWND> below;
  if (!was_child) {
    const auto& z = T().top_levels;
    // The windows beneath are noted before WM_DESTROY runs, since its handler may change the
    // z-order.
    below.assign(z.begin(), z.begin() + std::ptrdiff_t(std::min(ZIndex(hwnd), z.size())));
  }
  w->visible = false;
  RefreshDcClips();

  CallProc(w, WM_DESTROY, 0, 0);
  // Copied because each child removes itself from its parent's list as it is destroyed.
  const std::vector<HWND> kids = Find(hwnd)->children;
  for (HWND c : kids) DestroyWindow(c);
  CallProc(Find(hwnd), WM_NCDESTROY, 0, 0);

  w = Find(hwnd);
  UiState& ui = T().ui;
  // Capture and focus are dropped directly, without sending the finished window a message about
  // it.
  if (ui.capture == hwnd) ui.capture = nullptr;
  if (ui.focus == hwnd) ui.focus = nullptr;
  if (Window* p = Find(w->parent)) std::erase(p->children, hwnd);
  std::erase(T().top_levels, hwnd);
  ForgetDcsOf(hwnd);
  RemoveTimersOf(hwnd);
  Validate(*w);
  if (ui.host_window == hwnd) ui.host_window = nullptr;
  // Keep the record until the end of this call: activation below may look at the owner.
  std::unique_ptr<Window> gone =
      std::move(T().windows[reinterpret_cast<std::uintptr_t>(hwnd) - kFirstHandle]);
  RefreshDcClips();
  if (was_child) {
    if (Window* p = Find(gone->parent); p && !area.empty()) InvalidateArea(*p, area, true);
  } else {
    if (!area.empty())
      for (HWND h : below)
        if (Window* b = Find(h); b && b->visible) InvalidateArea(*b, area, true);
    ActivateAnother(*gone);
    UpdateHostVisibility();
  }
  return TRUE;
}

// Stays true during WM_DESTROY and WM_NCDESTROY, because the record is removed only after both.
BOOL IsWindow(HWND hwnd) {
  return Find(hwnd) != nullptr;
}

BOOL ShowWindow(HWND hwnd, int cmdShow) {
  if (kernel::IsRemoteWindow(hwnd))
    return BOOL(kernel::RemoteWindowCall(hwnd, kernel::RemoteOp::ShowWindow, cmdShow));
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // The result tells whether the window was visible before, not whether the call worked.
  const BOOL was = w->visible ? TRUE : FALSE;
  // Decided before ShowShown runs, which may fill in `host_window`. An ownerless window counts as
  // the host window while none has been chosen.
  const bool is_host =
      !w->child() && (Ui().host_window == hwnd || (!Ui().host_window && !w->owner));
  switch (cmdShow) {
    case SW_HIDE:
      HideWindow(*w);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      ShowShown(*w, false);
      if (is_host) host::window().minimize_window();
      break;
    case SW_RESTORE:
      if (is_host && host::window().window_minimized()) host::window().restore_window();
      ShowShown(*w, true);
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      ShowShown(*w, false);
      break;
    default:
      ShowShown(*w, true);
      break;
  }
  return was;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && ReallyVisible(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  if (kernel::IsRemoteWindow(hwnd))
    return BOOL(kernel::RemoteWindowCall(hwnd, kernel::RemoteOp::IsIconic, 0));
  Window* w = Find(hwnd);
  // Only the host window can be minimized, so for all others the answer is FALSE.
  if (!w || w->child() || Ui().host_window != hwnd) return FALSE;
  return host::window().window_minimized() ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (kernel::IsRemoteWindow(hwnd))
    return BOOL(kernel::RemoteWindowCall(hwnd, kernel::RemoteOp::SetForegroundWindow, 0));
  HWND top = TopLevelOf(hwnd);
  Window* w = Find(top);
  if (!w) return FALSE;
  host::window().raise_window();
  // A window disabled by a modal loop hands activation to the popup that runs it.
  if (!w->enabled) {
    auto& z = T().top_levels;
    // Takes the topmost visible and enabled window owned by `top`, directly or through other
    // popups.
    for (auto it = z.rbegin(); it != z.rend(); ++it)
      if (Window* o = Find(*it); o->visible && o->enabled && OwnedBy(*it, top)) {
        top = *it;
        break;
      }
  }
  // A hidden window is not activated, yet the call still returns TRUE.
  if (Find(top)->visible) ActivateTopLevel(top, true);
  return TRUE;
}

HWND GetForegroundWindow() {
  // While the program is in the background there is no foreground window, though GetActiveWindow
  // still names the active one.
  return Ui().app_active ? Ui().active : nullptr;
}
HWND GetActiveWindow() {
  return Ui().active;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  if (kernel::IsRemoteWindow(hwnd))
    return BOOL(kernel::RemoteWindowCall(hwnd, kernel::RemoteOp::EnableWindow, enable));
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // The result is the earlier state, TRUE if the window was disabled.
  const BOOL was_disabled = w->enabled ? FALSE : TRUE;
  const bool want = enable != FALSE;
  if (w->enabled == want) return was_disabled;
  w->enabled = want;
  if (want)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (!want) {
    UiState& ui = Ui();
    if (ui.capture && IsSelfOrDescendant(hwnd, ui.capture)) ReleaseCapture();
    if (ui.focus && IsSelfOrDescendant(hwnd, ui.focus)) {
      // Clearing the focus would lose its place, so a top-level window keeps it for
      // ActivateTopLevel to restore.
      if (!w->child()) w->last_focus = ui.focus;
      SetFocus(nullptr);
    }
  }
  SendMessageA(hwnd, WM_ENABLE, want ? TRUE : FALSE, 0);
  if (want && !w->child()) DeliverPendingClose(hwnd);
  return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->enabled ? TRUE : FALSE;
}

// Activates the window's top-level window first if need be, then stores the new focus before
// sending messages, so handlers that ask GetFocus see the new state.
HWND SetFocus(HWND hwnd) {
  UiState& ui = Ui();
  const HWND prev = ui.focus;
  if (hwnd && !Find(hwnd)) return nullptr;
  if (hwnd == prev) return prev;
  if (hwnd) {
    const HWND top = TopLevelOf(hwnd);
    if (ui.active != top) ActivateTopLevel(top, false);
  }
  ui.focus = hwnd;
  if (Find(prev)) SendMessageA(prev, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus or destroyed this window; then WM_SETFOCUS
  // is not sent.
  if (hwnd && ui.focus == hwnd && Find(hwnd))
    SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(prev), 0);
  return Find(prev) ? prev : nullptr;
}

HWND GetFocus() {
  return Ui().focus;
}

HWND SetCapture(HWND hwnd) {
  UiState& ui = Ui();
  const HWND prev = ui.capture;
  if (!Find(hwnd)) return nullptr;
  ui.capture = hwnd;
  // Capturing again for the same window sends nothing.
  if (prev && prev != hwnd && Find(prev))
    SendMessageA(prev, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return prev;
}

BOOL ReleaseCapture() {
  UiState& ui = Ui();
  const HWND prev = ui.capture;
  // Cleared before the message goes out, so a handler that releases the capture again finds none
  // and cannot recurse.
  ui.capture = nullptr;
  if (prev && Find(prev)) SendMessageA(prev, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  return Ui().capture;
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  // A popup has no parent here, so its owner is returned instead.
  return w->child() ? w->parent : w->owner;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->child() ? w->id : 0;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  return w && index == GWL_STYLE ? LONG(w->style) : 0;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  Window* w = Find(hwnd);
  if (!w || index != GWL_STYLE) return 0;
  const LONG before = LONG(w->style);
  // Only the stored bits change. Visibility and enabling have flags of their own, so setting
  // WS_VISIBLE here does not show the window.
  w->style = DWORD(value);
  return before;
}

int GetWindowTextA(HWND hwnd, LPSTR text, int size) {
  Window* w = Find(hwnd);
  if (!text || size <= 0) return 0;
  text[0] = '\0';
  if (!w) return 0;
  // One byte is kept for the terminator. With the two-byte character C3 A9 and size 2, n starts at
  // 1, the byte there is a continuation byte, and n drops to 0: the result is empty, not half a
  // character.
  std::size_t n = std::min(w->text.size(), std::size_t(size - 1));
  // Never half a character: back off to the start of the one that would be cut.
  if (n < w->text.size())
    while (n > 0 && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
  w->text.copy(text, n);
  text[n] = '\0';
  return int(n);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  w->text = text ? text : "";
  // This window may be the one the host is named after, so the title is chosen again.
  if (T().ui.host_shown) NameHostWindow();
  InvalidateRect(hwnd, nullptr, TRUE);  // a control shows its new text at its next paint
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  const core::IRect r = ScreenRect(*w);
  *rect = {r.left, r.top, r.right, r.bottom};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->rect.width(), w->rect.height()};
  return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const core::IRect old = w->rect;
  const bool shown = ReallyVisible(*w);
  // Must be taken before the new rect is stored, as ShownArea reads the current one.
  const core::Region old_area = shown ? ShownArea(*w) : core::Region();
  core::IRect r = old;
  if (!(flags & SWP_NOMOVE)) r = r.offset(x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) {
    r.right = r.left + std::max(0, cx);
    r.bottom = r.top + std::max(0, cy);
  }
  const bool changed = !(r == old);
  w->rect = r;
  // HWND_TOP is the only position acted on; other values of `insertAfter` leave the order as it
  // is.
  if (!w->child() && !(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) BringToTop(hwnd);
  if (changed) {
    RefreshDcClips();
    if (shown) {
      // What was covered before and is not now: a window spanning 0 to 100 that moves right by 30
      // uncovers the strip from 0 to 30.
      core::Region uncovered = old_area;
      uncovered.subtract(ScreenRect(*w));
      RepaintUncovered(*w, uncovered);
      if (!(flags & SWP_NOREDRAW)) InvalidateArea(*w, core::Region(ScreenRect(*w)), true);
    }
    if (r.width() != old.width() || r.height() != old.height())
      SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(WORD(r.width()), WORD(r.height())));
  }
  // Comes after the move, so the window first appears in its new place.
  if (flags & SWP_SHOWWINDOW) ShowShown(*w, !(flags & SWP_NOACTIVATE));
  if (flags & SWP_HIDEWINDOW) HideWindow(*w);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER is needed because a null `insertAfter` equals HWND_TOP and would raise the
  // window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// ---- Calls from another copy --------------------------------------------------------------

namespace {

// Goes through the public functions with a handle local to this process, so a remote request has
// the same effects and result as a local call. An unknown operation gives 0.
LONG_PTR CallForAnotherCopy(HWND hwnd, kernel::RemoteOp op, LONG_PTR arg) {
  switch (op) {
    case kernel::RemoteOp::IsIconic:
      return IsIconic(hwnd);
    case kernel::RemoteOp::ShowWindow:
      return ShowWindow(hwnd, static_cast<int>(arg));
    case kernel::RemoteOp::SetForegroundWindow:
      return SetForegroundWindow(hwnd);
    case kernel::RemoteOp::EnableWindow:
      return EnableWindow(hwnd, arg ? TRUE : FALSE);
  }
  return 0;
}

// Pairs the way onto the user-interface thread with the call to make there, since window state
// must be touched on that thread.
const kernel::WindowOperations kWindowOperations{RunOnUiThread, CallForAnotherCopy};
// Registered before main runs, so the channel serves from the moment a window is published.
[[maybe_unused]] const bool kWindowOperationsRegistered =
    (kernel::RegisterWindowOperations(&kWindowOperations), true);

}  // namespace

}  // namespace platform
