// The dialog manager: in-memory templates, the dialog window procedure, the modal loop, and
// the dialog keyboard (Enter, Escape).
#include <cstring>
#include <optional>
#include <string>

#include "platform/gdi.h"
#include "platform/user/dialog_template.h"
#include "platform/user/user_internal.h"
#include "platform/user/wm.h"

namespace platform::user {
namespace {

constexpr int kBaseX = 8;
constexpr int kBaseY = 16;

// Four horizontal units make one base width and eight vertical units one base height, so 50 units
// across are 100 pixels and 14 units down are 28. Multiplying before dividing keeps the fraction
// until the end.
int PixelsX(int units) {
  return units * kBaseX / 4;
}
int PixelsY(int units) {
  return units * kBaseY / 8;
}

// The result may point into `storage`, so the caller must keep that string alive while using it.
// Null stands for a class that is not offered, and it makes the whole dialog fail.
LPCSTR ClassName(const TemplateItem& item, std::string& storage) {
  if (item.class_ordinal) {
    switch (*item.class_ordinal) {
      case 0x0080:
        return "button";
      case 0x0082:
        return "static";
      default:
        return nullptr;  // edit, list box, scroll bar, combo box: not offered
    }
  }
  storage = item.class_name;
  return storage.c_str();
}

}  // namespace

// The program's dialog procedure sees each message first, and a nonzero answer ends the matter.
// The defaults below apply only when it returns 0.
LRESULT DialogWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(hwnd);
  if (!w || !w->dialog) return DefWindowProcA(hwnd, msg, wp, lp);
  const DLGPROC proc = w->dialog->proc;
  const INT_PTR r = proc ? proc(hwnd, msg, wp, lp) : 0;
  // The answer to WM_INITDIALOG goes back even when it is 0, because the creator reads it as "do
  // not set the focus".
  if (msg == WM_INITDIALOG) return r;
  if (r) return r;  // handled; for WM_CTLCOLOR* this is the brush
  switch (msg) {
    case WM_ERASEBKGND: {
      // The dialog sends this message to itself, so it passes through this procedure again and
      // reaches the program's code, which returns the brush. That code may destroy the window,
      // hence the new look-up.
      const LRESULT brush = SendMessageA(hwnd, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(hwnd));
      // The null brush means: the background is drawn by someone else (or not at all).
      if (brush && reinterpret_cast<HGDIOBJ>(brush) != GetStockObject(NULL_BRUSH) &&
          (w = Find(hwnd))) {
        RECT rc{0, 0, w->rect.width(), w->rect.height()};
        FillRect(reinterpret_cast<HDC>(wp), &rc, reinterpret_cast<HBRUSH>(brush));
      }
      return 1;
    }
    case WM_CLOSE:
      // Closing is turned into a Cancel command and posted, so it is handled in a later turn of
      // the message loop. The dialog ends only if its procedure then calls EndDialog.
      PostMessageA(hwnd, WM_COMMAND, IDCANCEL,
                   reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
      return 0;
    case WM_COMMAND:
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// Tab and Shift+Tab: the focus to the next (or previous) of the dialog's visible, enabled
// controls with WS_TABSTOP, in the template's order, going round.
bool MoveDialogFocus(Window& dialog, HWND from, bool back) {
  std::vector<HWND> stops;
  for (HWND child : dialog.children)
    if (Window* c = Find(child); c && c->visible && c->enabled && (c->style & WS_TABSTOP))
      stops.push_back(child);
  if (stops.empty()) return false;
  // The children are kept bottom to top, which is the template's order.
  std::size_t at = 0;
  while (at < stops.size() && stops[at] != from) ++at;
  const std::size_t n = stops.size();
  const std::size_t next = at == n ? (back ? n - 1 : 0) : (at + (back ? n - 1 : 1)) % n;
  SetFocus(stops[next]);
  return true;
}

bool HandleDialogKeys(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam == VK_TAB) {
    const HWND top = TopLevelOf(msg.hwnd);
    Window* w = Find(top);
    if (!w || !w->dialog || !w->enabled) return false;
    return MoveDialogFocus(*w, msg.hwnd, GetKeyState(VK_SHIFT) < 0);
  }
  // A gamepad's A and B answer a dialog as Enter and Escape do.
  const bool ok = msg.wParam == VK_RETURN || msg.wParam == VK_GAMEPAD_A;
  const bool cancel = msg.wParam == VK_ESCAPE || msg.wParam == VK_GAMEPAD_B;
  if (!ok && !cancel) return false;
  const HWND top = TopLevelOf(msg.hwnd);
  Window* w = Find(top);
  if (!w || !w->dialog || !w->enabled) return false;
  const int id = ok ? IDOK : IDCANCEL;
  SendMessageA(top, WM_COMMAND, WPARAM(id), reinterpret_cast<LPARAM>(GetDlgItem(top, id)));
  return true;
}

bool RunModalLoop(HWND dialog) {
  for (;;) {
    Window* w = Find(dialog);
    // The state is tested before each pump, so a dialog that has already ended does not wait for
    // another message. False means that pumping stopped first.
    if (!w || !w->dialog || w->dialog->ended) return true;
    if (!PumpOne()) return false;
  }
}

void DisableForModal(HWND owner, std::vector<HWND>& disabled, bool task_modal) {
  // The windows are collected before the first one is disabled. Only those that were enabled are
  // noted, so a window that some outer dialog had disabled stays disabled afterwards.
  std::vector<HWND> candidates;
  if (task_modal)
    candidates = TopLevels();
  else if (owner)
    candidates.push_back(owner);
  for (HWND h : candidates)
    if (Window* w = Find(h); w && w->enabled) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
}

void ReenableAfterModal(const std::vector<HWND>& disabled) {
  // Windows destroyed while the dialog ran are passed over.
  for (HWND h : disabled)
    if (Find(h)) EnableWindow(h, TRUE);
}

}  // namespace platform::user

namespace platform {
using namespace user;

// Creates the dialog hidden, adds its controls, sends WM_INITDIALOG, then shows it and pumps
// messages until it ends. The result is the value given to EndDialog, 0 for a quit, an ending
// session or an owner that no longer exists, and -1 when the dialog can't be built or vanishes
// without being ended.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner,
                                DLGPROC proc, LPARAM initParam) {
  std::optional<ParsedTemplate> parsed = ParseDialogTemplate(dialogTemplate);
  if (!parsed) return -1;
  // Nothing is shown any more once the session ends; the result is that of a quit message.
  if (SessionEnding()) return 0;
  const HWND owner_top = TopLevelOf(owner);
  if (owner && !owner_top) return 0;

  auto state = std::make_unique<DialogState>();
  state->proc = proc;
  if (parsed->has_font) {
    // Points become pixels at 96 to the inch, with 36 added for rounding: 8 points give (768 + 36)
    // / 72 = 11. The minus sign asks for character height rather than cell height.
    const int height = -((parsed->point_size * 96 + 36) / 72);
    state->font =
        CreateFontA(height, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, parsed->face.c_str());
  }
  // A copy is kept because `state` is moved into the window below, while the font has to be
  // deleted after the window is gone.
  const HFONT font = state->font;

  // A dialog is placed relative to its owner's client area, as on the classic platform.
  POINT origin{0, 0};
  if (Window* o = Find(owner_top)) origin = ClientOrigin(*o);
  const DLGTEMPLATE& h = parsed->header;
  CREATESTRUCTA cs{};
  cs.hInstance = instance;
  cs.hwndParent = owner_top;
  cs.x = origin.x + PixelsX(h.x);
  cs.y = origin.y + PixelsY(h.y);
  cs.cx = PixelsX(h.cx);
  cs.cy = PixelsY(h.cy);
  // WS_VISIBLE is taken out so that the dialog stays hidden while its controls are added and
  // initialised.
  cs.style = LONG((h.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP);
  cs.dwExStyle = h.dwExtendedStyle;
  cs.lpszName = parsed->caption.c_str();
  cs.lpszClass = kDialogClass;
  const HWND dialog = CreateWindowWith(cs, std::move(state));
  if (!dialog) {
    if (font) DeleteObject(font);
    return -1;
  }
  auto cleanup = [&] {
    // The window goes before the font, because its controls still hold the font's handle.
    if (Find(dialog)) DestroyWindow(dialog);
    if (font) DeleteObject(font);
  };

  HWND first = nullptr;
  for (const TemplateItem& item : parsed->items) {
    std::string class_storage;
    LPCSTR cls = ClassName(item, class_storage);
    const DLGITEMTEMPLATE& t = item.item;
    HWND control =
        cls ? CreateWindowExA(t.dwExtendedStyle, cls, item.text.c_str(), t.style | WS_CHILD,
                              PixelsX(t.x), PixelsY(t.y), PixelsX(t.cx), PixelsY(t.cy), dialog,
                              reinterpret_cast<HMENU>(std::uintptr_t(t.id)), instance, nullptr)
            : nullptr;
    // One control that can't be created gives up the whole dialog.
    if (!control) {
      cleanup();
      return -1;
    }
    if (!first) first = control;
    // No repaint is asked for, since the font is set before the dialog is first shown.
    if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  const LRESULT wants_focus =
      SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  Window* w = Find(dialog);
  if (!w) {
    cleanup();
    return -1;
  }
  // A nonzero answer leaves the focus to the first control. It is only noted here, for when the
  // dialog becomes active.
  if (wants_focus && first && Find(first)) w->last_focus = first;

  std::vector<HWND> disabled;
  bool quit = false;
  // The procedure may have called EndDialog during WM_INITDIALOG; then the dialog is never shown
  // and its owner never disabled.
  if (!w->dialog->ended) {
    DisableForModal(owner_top, disabled, false);
    // If the procedure has already made the dialog visible, it only needs activating.
    if (!w->visible)
      ShowWindow(dialog, SW_SHOW);
    else
      ActivateTopLevel(dialog, true);
    quit = !RunModalLoop(dialog);
  }
  w = Find(dialog);
  // The result is read before the cleanup, which destroys the window and the state that holds it.
  const INT_PTR result = w && w->dialog->ended ? w->dialog->result : (quit ? 0 : -1);
  // The owner first, so activation goes back to it when the dialog goes away.
  ReenableAfterModal(disabled);
  cleanup();
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  Window* w = Find(dialog);
  if (!w || !w->dialog) return FALSE;
  // This only leaves a mark: DialogBoxIndirectParamA destroys the window after its loop has
  // stopped, so the handle stays valid for the rest of the dialog procedure.
  w->dialog->ended = true;
  w->dialog->result = result;
  // The modal loop looks at this after every message it dispatches, and EndDialog is always
  // called from inside one.
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // The width is in the low word and the height in the high word, which gives 0x00100008.
  return LONG(MAKELONG(kBaseX, kBaseY));
}

// Searches direct children only, and the first in the list wins when two share an id.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Find(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = Find(c); cw && cw->id == id) return c;
  return nullptr;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  // A missing item gives 0, which callers can't tell from an item that answered 0.
  return item ? SendMessageA(item, msg, wParam, lParam) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (!Find(dialog)) return FALSE;
  // Both ends of the range are included and ids without a control are skipped. A `checkId` outside
  // the range clears every button in it.
  for (int id = firstId; id <= lastId; ++id)
    if (HWND item = GetDlgItem(dialog, id))
      SendMessageA(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  // A control that does not exist reads as BST_UNCHECKED, which is 0.
  return UINT(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

}  // namespace platform
