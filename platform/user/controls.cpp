// The built-in classes "button" (owner-drawn, push and radio buttons) and "static" (text and
// icon), and the classes' registration.
#include <strings.h>

#include <algorithm>
#include <cmath>

#include "platform/gdi.h"
#include "platform/user/wm.h"
#include "platform/words.h"

namespace platform::user {

HBRUSH FaceBrush() {
  return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
}

namespace {

// Width in pixels of the circle's column; the label starts 5 pixels after it, at x = 18.
constexpr int kCheckSize = 13;

// A zero answer and the stock null brush both mean that nothing is filled.
bool IsNullBrush(LRESULT brush) {
  return brush == 0 || reinterpret_cast<HGDIOBJ>(brush) == GetStockObject(NULL_BRUSH);
}

UINT ButtonType(const Window& w) {
  return w.style & BS_TYPEMASK;
}

// Asks the parent for the control's colours (WM_CTLCOLORSTATIC sets the DC's text colour and
// mode, and returns the background brush; the null brush leaves the background alone) and fills
// the background. Null when the control went away meanwhile.
Window* ParentColours(HWND hwnd, HDC hdc) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  const LRESULT brush = SendMessageA(w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                                     reinterpret_cast<LPARAM>(hwnd));
  // The parent's handler may have destroyed the control, which would leave the old pointer
  // dangling, so the window is looked up afresh.
  if (!(w = Find(hwnd))) return nullptr;
  if (!IsNullBrush(brush)) {
    RECT all{0, 0, w->rect.width(), w->rect.height()};
    FillRect(hdc, &all, reinterpret_cast<HBRUSH>(brush));
  }
  return w;
}

// The right and bottom edges are exclusive, so (0, 0, r, 1) fills a line one pixel high. The last
// argument is a GetStockObject index, not a brush.
void Fill(HDC hdc, int l, int t, int r, int b, int stock) {
  RECT rc{l, t, r, b};
  FillRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(stock)));
}

// A disc approximated by a polygon, filled and outlined (radius in pixels).
void Disc(HDC hdc, double cx, double cy, double radius, int brush, COLORREF outline) {
  POINT pts[24];
  // Corners 15 degrees apart; Polygon joins the last one to the first.
  for (int i = 0; i < 24; ++i) {
    const double a = i * 2 * 3.14159265358979 / 24;
    pts[i] = {LONG(std::lround(cx + radius * std::cos(a))),
              LONG(std::lround(cy + radius * std::sin(a)))};
  }
  HPEN pen = CreatePen(PS_SOLID, 1, outline);
  HGDIOBJ old_pen = SelectObject(hdc, pen);
  HGDIOBJ old_brush = SelectObject(hdc, GetStockObject(brush));
  Polygon(hdc, pts, 24);
  // The pen has to be out of the DC before it is deleted. The brush is a stock object and needs no
  // deletion.
  SelectObject(hdc, old_brush);
  SelectObject(hdc, old_pen);
  DeleteObject(pen);
}

// Draws in the control's own font, or in whatever font the DC holds when none was set, and puts
// the DC's font back. The rectangle is a copy, so DrawTextA cannot alter the caller's.
void Text(HDC hdc, const Window& w, RECT rc, UINT format) {
  if (w.text.empty()) return;
  HGDIOBJ old = w.control.font ? SelectObject(hdc, w.control.font) : nullptr;
  DrawTextA(hdc, w.text.c_str(), int(w.text.size()), &rc, format);
  if (old) SelectObject(hdc, old);
}

// Leaves the painting to the parent. The structure lives on this stack frame, so the parent may
// use it only while it handles the message. The parent may also destroy the button, so the window
// is not touched after the send.
void DrawOwnerDrawn(Window& w, HDC hdc, UINT action) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = UINT(w.id);
  dis.itemAction = action;
  if (w.control.pressed) dis.itemState |= ODS_SELECTED;
  if (Ui().focus == w.handle) dis.itemState |= ODS_FOCUS;
  if (!w.enabled) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = w.handle;
  dis.hDC = hdc;
  dis.rcItem = {0, 0, w.rect.width(), w.rect.height()};
  SendMessageA(w.parent, WM_DRAWITEM, WPARAM(w.id), reinterpret_cast<LPARAM>(&dis));
}

// Draws check boxes too, with the same circle. After ParentColours only its returned pointer may
// be used, because the reference passed in may refer to a destroyed window.
void DrawRadio(Window& w, HDC hdc) {
  Window* me = ParentColours(w.handle, hdc);
  if (!me) return;
  const int width = me->rect.width(), height = me->rect.height();
  // With 13 pixels the radius is 6 and the centre x is 6.5, so the outline rounds to x = 1 through
  // 13, clear of the label.
  const double r = kCheckSize / 2.0 - 0.5;
  const double cx = r + 0.5, cy = height / 2.0 - 0.5;
  Disc(hdc, cx, cy, r, me->control.pressed ? LTGRAY_BRUSH : WHITE_BRUSH, RGB(64, 64, 64));
  if (me->control.check == BST_CHECKED) Disc(hdc, cx, cy, 2.5, BLACK_BRUSH, RGB(0, 0, 0));
  // The label beside the circle on one line, or wrapped (on a row made taller for it) when one
  // line is wider than the row.
  const UINT reading = WordsReadRightToLeft() ? DT_RTLREADING : 0;
  RECT label{kCheckSize + 5, 0, width, height};
  RECT oneLine = label, wrapped = label;
  // The font must be selected before measuring, or the sizes would not match what Text draws
  // later. DT_CALCRECT only resizes the two copies and draws nothing.
  HGDIOBJ old = me->control.font ? SelectObject(hdc, me->control.font) : nullptr;
  DrawTextA(hdc, me->text.c_str(), int(me->text.size()), &oneLine,
            DT_SINGLELINE | DT_CALCRECT | reading);
  DrawTextA(hdc, me->text.c_str(), int(me->text.size()), &wrapped,
            DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT | reading);
  if (old) SelectObject(hdc, old);
  // In a row 100 wide the label runs from 18 to 100: a line measuring 70 ends at 88 and stays
  // single, one measuring 90 ends at 108 and is wrapped.
  if (oneLine.right <= label.right) {
    Text(hdc, *me, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | reading);
  } else {
    // Centres the wrapped block by hand: 26 pixels of text in a row of 40 start at 7. Text taller
    // than the row starts at 0, so its first line stays in view.
    label.top = std::max(0, (height - int(wrapped.bottom - wrapped.top)) / 2);
    Text(hdc, *me, label, DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | reading);
  }
}

void DrawPush(Window& w, HDC hdc) {
  const int r = w.rect.width(), b = w.rect.height();
  const bool down = w.control.pressed;
  const bool focused = Ui().focus == w.handle;
  Fill(hdc, 0, 0, r, b, LTGRAY_BRUSH);
  // Classic raised edge: light top-left, dark bottom-right; sunk while pressed.
  const int light = down ? GRAY_BRUSH : WHITE_BRUSH;
  const int dark = down ? WHITE_BRUSH : GRAY_BRUSH;
  // With the focus, the whole edge moves in by one pixel to leave room for the black frame.
  const int o = focused ? 1 : 0;
  if (focused) {
    Fill(hdc, 0, 0, r, 1, BLACK_BRUSH);
    Fill(hdc, 0, b - 1, r, b, BLACK_BRUSH);
    Fill(hdc, 0, 0, 1, b, BLACK_BRUSH);
    Fill(hdc, r - 1, 0, r, b, BLACK_BRUSH);
  }
  Fill(hdc, o, o, r - o, o + 1, light);
  Fill(hdc, o, o, o + 1, b - o, light);
  // Raised, the bottom and right edges are two lines deep, black outside and grey inside. Pressed,
  // the outer line is grey like the top and left, and the inner one white. They are drawn after
  // the top and left lines and so own the shared corners.
  Fill(hdc, o, b - o - 1, r - o, b - o, down ? light : BLACK_BRUSH);
  Fill(hdc, r - o - 1, o, r - o, b - o, down ? light : BLACK_BRUSH);
  Fill(hdc, o + 1, b - o - 2, r - o - 1, b - o - 1, dark);
  Fill(hdc, r - o - 2, o + 1, r - o - 1, b - o - 1, dark);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, w.enabled ? RGB(0, 0, 0) : RGB(128, 128, 128));
  // The label moves one pixel right and down with the press; shifting the whole rectangle keeps it
  // centred.
  const int shift = down ? 1 : 0;
  Text(hdc, w, RECT{shift, shift, r + shift, b + shift}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The action matters only to owner-drawn buttons, whose parent receives it. The other kinds
// repaint in full whatever changed.
void DrawButton(Window& w, HDC hdc, UINT action) {
  switch (ButtonType(w)) {
    case BS_OWNERDRAW:
      DrawOwnerDrawn(w, hdc, action);
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      DrawRadio(w, hdc);
      break;
    default:
      DrawPush(w, hdc);
      break;
  }
}

// An unchanged state returns early, so mouse moves within a held button do not redraw it.
void SetPressed(HWND hwnd, bool pressed) {
  Window* w = Find(hwnd);
  if (!w || w->control.pressed == pressed) return;
  w->control.pressed = pressed;
  DrawControlNow(hwnd, ODA_SELECT);
}

// The automatic kinds change their check before WM_COMMAND goes out, so the parent's handler
// already reads the new state. A click on a radio button always sets it, while a check box flips.
void Click(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  if (ButtonType(*w) == BS_AUTORADIOBUTTON) SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
  if (ButtonType(*w) == BS_AUTOCHECKBOX)
    SendMessageA(hwnd, BM_SETCHECK, w->control.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED,
                 0);
  if ((w = Find(hwnd)))
    SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(WORD(w->id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

// What buttons and statics do alike: a new font or text is shown by a repaint.
LRESULT ControlDefault(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFONT:
      // Only the handle is kept; neither the new font nor the one it replaces is deleted here.
      if (Window* w = Find(hwnd)) w->control.font = reinterpret_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: {
      Window* w = Find(hwnd);
      return w ? reinterpret_cast<LRESULT>(w->control.font) : 0;
    }
    case WM_SETTEXT:
      DefWindowProcA(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// Coordinates are signed 16-bit values: while the button holds the capture, a pointer just left of
// it arrives as 0xFFFF, which must read as -1 and not 65535.
bool Inside(const Window& w, LPARAM lp) {
  const int x = std::int16_t(LOWORD(lp)), y = std::int16_t(HIWORD(lp));
  return x >= 0 && y >= 0 && x < w.rect.width() && y < w.rect.height();
}

}  // namespace

// Paints straight away through GetDC instead of waiting for WM_PAINT, so a press shows at once. It
// does nothing for hidden windows or for controls other than buttons.
void DrawControlNow(HWND hwnd, UINT action) {
  Window* w = Find(hwnd);
  if (!w || !ReallyVisible(*w)) return;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  if (w->kind == Kind::Button) DrawButton(*w, hdc, action);
  ReleaseDC(hwnd, hdc);
}

// A mouse press is tracked by `tracking` and a keyboard press by `space_down`; both show through
// `pressed`. `c` refers into the window, so each branch finishes with it before calling anything
// that may run other handlers and destroy the button.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  ControlState& c = w->control;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc && (w = Find(hwnd))) DrawButton(*w, hdc, ODA_DRAWENTIRE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the button paints all of itself
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      // Moving the focus runs other handlers, which may have destroyed the button.
      if (!(w = Find(hwnd))) return 0;
      SetCapture(hwnd);
      w->control.tracking = true;
      SetPressed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off a held button raises it, and dragging back presses it again.
      if (c.tracking) SetPressed(hwnd, Inside(*w, lp));
      return 0;
    case WM_LBUTTONUP: {
      if (!c.tracking) return 0;
      // Cleared before ReleaseCapture, so that a WM_CAPTURECHANGED caused by the release finds no
      // press to cancel. The hit test also comes first, while `w` is still known to be good.
      c.tracking = false;
      const bool inside = Inside(*w, lp);
      ReleaseCapture();
      SetPressed(hwnd, false);
      if (inside) Click(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // The capture was lost in mid-press: the button comes up without a click.
      if (c.tracking) {
        c.tracking = false;
        SetPressed(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      // Holding the key repeats WM_KEYDOWN; the flag lets only the first one count.
      if (wp == VK_SPACE && !c.space_down) {
        c.space_down = true;
        SetPressed(hwnd, true);
      }
      return 0;
    case WM_KEYUP:
      if (wp == VK_SPACE && c.space_down) {
        c.space_down = false;
        SetPressed(hwnd, false);
        Click(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Losing the focus with the space bar held drops the press without a click. `pressed` is set
      // directly because the draw below shows both changes at once.
      if (msg == WM_KILLFOCUS && c.space_down) {
        c.space_down = false;
        c.pressed = false;
      }
      DrawControlNow(hwnd, ODA_FOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case BM_SETSTATE:
      c.pressed = wp != 0;
      DrawControlNow(hwnd, ODA_SELECT);
      return 0;
    case BM_GETSTATE:
      return LRESULT(c.check | (c.pressed ? BST_PUSHED : 0) | (Ui().focus == hwnd ? BST_FOCUS : 0));
    case BM_SETCHECK:
      c.check = UINT(wp);
      // An owner-drawn button just stores the value; its parent is not asked to redraw.
      if (ButtonType(*w) != BS_OWNERDRAW) DrawControlNow(hwnd, ODA_SELECT);
      return 0;
    case BM_GETCHECK:
      return LRESULT(c.check);
    case BM_CLICK:
      Click(hwnd);
      return 0;
    default:
      return ControlDefault(hwnd, msg, wp, lp);
  }
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CREATE:
      // For an icon control the window text is the icon's resource name. It is read only at
      // creation, so a later WM_SETTEXT does not change the picture.
      if ((w->style & SS_TYPEMASK) == SS_ICON && !w->text.empty())
        w->control.icon = LoadIconA(w->instance, w->text.c_str());
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        // The background is filled here for every static type, which is why WM_ERASEBKGND has
        // nothing to do.
        if ((w = ParentColours(hwnd, hdc))) {
          RECT all{0, 0, w->rect.width(), w->rect.height()};
          const DWORD type = w->style & SS_TYPEMASK;
          if (type == SS_ICON) {
            DrawIconAt(hdc, 0, 0, w->control.icon);
          } else if (type == SS_OWNERDRAW) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_STATIC;
            dis.CtlID = UINT(w->id);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = hwnd;
            dis.hDC = hdc;
            dis.rcItem = all;
            SendMessageA(w->parent, WM_DRAWITEM, WPARAM(w->id), reinterpret_cast<LPARAM>(&dis));
          } else {
            const UINT align = type == SS_CENTER  ? DT_CENTER
                               : type == SS_RIGHT ? DT_RIGHT
                                                  : DT_LEFT;
            // Flowing text: wrapped, a long word broken, read in the language's direction.
            Text(hdc, *w, all, FlowingTextFormat(align) | DT_WORDBREAK | DT_EDITCONTROL);
          }
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painted with the colour the parent gives
    default:
      return ControlDefault(hwnd, msg, wp, lp);
  }
}

void RegisterBuiltInClasses() {
  // Later calls return at once, so the classes are registered a single time.
  static bool done = false;
  if (done) return;
  done = true;
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  WNDCLASSA button{};
  button.lpfnWndProc = ButtonProc;
  button.hCursor = arrow;
  button.lpszClassName = "button";
  RegisterClassA(&button);
  WNDCLASSA stat{};
  stat.lpfnWndProc = StaticProc;
  stat.hCursor = arrow;
  stat.lpszClassName = "static";
  RegisterClassA(&stat);
  WNDCLASSA dialog{};
  dialog.lpfnWndProc = DialogWindowProc;
  dialog.hCursor = arrow;
  dialog.lpszClassName = kDialogClass;
  RegisterClassA(&dialog);
}

}  // namespace platform::user
