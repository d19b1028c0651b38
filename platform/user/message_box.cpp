// Message boxes, drawn by the platform: a caption bar, an optional warning triangle or stop
// sign, the text wrapped in "arial", and OK, OK + Cancel or Retry + Cancel, centred on the
// screen, owned and modal. Enter chooses the first button, Escape Cancel (OK without Cancel).
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/beep.h"
#include "platform/core/host.h"
#include "platform/core/surface.h"
#include "platform/gdi.h"
#include "platform/user/message_box_layout.h"
#include "platform/user/wm.h"
#include "platform/words.h"

namespace platform::user {
namespace {

struct Box {
  HWND hwnd = nullptr;
  std::string text;
  std::string caption;
  MessageBoxLayout layout;
  HFONT font = nullptr;
  HFONT caption_font = nullptr;
};

std::vector<Box*>& Boxes() {
  static std::vector<Box*> boxes;
  return boxes;
}

Box* BoxOf(HWND hwnd) {
  for (Box* b : Boxes())
    if (b->hwnd == hwnd) return b;
  return nullptr;
}

HFONT MakeFont(int height, const char* face) {
  return CreateFontA(-height, 0, 0, 0, FW_DONTCARE, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

void Fill(HDC hdc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(hdc, &r, brush);
  DeleteObject(brush);
}

void Shape(HDC hdc, const POINT* pts, int count, COLORREF fill, COLORREF outline) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, outline);
  HGDIOBJ old_brush = SelectObject(hdc, brush);
  HGDIOBJ old_pen = SelectObject(hdc, pen);
  Polygon(hdc, pts, count);
  SelectObject(hdc, old_brush);
  SelectObject(hdc, old_pen);
  DeleteObject(brush);
  DeleteObject(pen);
}

void WarningTriangle(HDC hdc, const RECT& r) {
  const LONG cx = (r.left + r.right) / 2;
  const POINT tri[3] = {{cx, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
  Shape(hdc, tri, 3, RGB(255, 204, 0), RGB(0, 0, 0));
  Fill(hdc, RECT{cx - 2, r.top + 11, cx + 2, r.bottom - 12}, RGB(0, 0, 0));
  Fill(hdc, RECT{cx - 2, r.bottom - 9, cx + 2, r.bottom - 5}, RGB(0, 0, 0));
}

void StopSign(HDC hdc, const RECT& r) {
  const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
  const double radius = (r.right - r.left) / 2.0 - 1;
  POINT oct[8];
  for (int i = 0; i < 8; ++i) {
    const double a = (i + 0.5) * 3.14159265358979 / 4;
    oct[i] = {LONG(std::lround(cx + radius * std::cos(a))),
              LONG(std::lround(cy + radius * std::sin(a)))};
  }
  Shape(hdc, oct, 8, RGB(204, 0, 0), RGB(96, 0, 0));
  // A white cross: two bars drawn as quadrilaterals.
  const double d = radius * 0.45, t = 2.5;
  auto bar = [&](double sx) {
    const POINT q[4] = {{LONG(std::lround(cx - d - t)), LONG(std::lround(cy - sx * (d - t)))},
                        {LONG(std::lround(cx - d + t)), LONG(std::lround(cy - sx * (d + t)))},
                        {LONG(std::lround(cx + d + t)), LONG(std::lround(cy + sx * (d - t)))},
                        {LONG(std::lround(cx + d - t)), LONG(std::lround(cy + sx * (d + t)))}};
    Shape(hdc, q, 4, RGB(255, 255, 255), RGB(255, 255, 255));
  };
  bar(1);
  bar(-1);
}

void PaintBox(const Box& box, HDC hdc) {
  const MessageBoxLayout& l = box.layout;
  const RECT all{0, 0, l.width, l.height};
  FillRect(hdc, &all, FaceBrush());
  // A raised frame, then the caption bar inside it.
  Fill(hdc, RECT{0, 0, l.width, 1}, RGB(255, 255, 255));
  Fill(hdc, RECT{0, 0, 1, l.height}, RGB(255, 255, 255));
  Fill(hdc, RECT{0, l.height - 1, l.width, l.height}, RGB(0, 0, 0));
  Fill(hdc, RECT{l.width - 1, 0, l.width, l.height}, RGB(0, 0, 0));
  Fill(hdc, RECT{1, l.height - 2, l.width - 1, l.height - 1}, RGB(128, 128, 128));
  Fill(hdc, RECT{l.width - 2, 1, l.width - 1, l.height - 1}, RGB(128, 128, 128));
  Fill(hdc, l.caption_bar, RGB(0, 0, 128));
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(hdc, box.caption_font);
  RECT cap = l.caption_bar;
  cap.left += 6;
  cap.right -= 6;
  DrawTextA(hdc, box.caption.c_str(), int(box.caption.size()), &cap,
            FlowingTextFormat(DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(hdc, box.font);
  SetTextColor(hdc, RGB(0, 0, 0));
  RECT text = l.text;
  DrawTextA(hdc, box.text.c_str(), int(box.text.size()), &text,
            FlowingTextFormat(DT_LEFT) | kMessageTextFormat);
  SelectObject(hdc, old);
  if (l.icon == MessageBoxIcon::Warning) WarningTriangle(hdc, l.icon_rect);
  if (l.icon == MessageBoxIcon::Stop) StopSign(hdc, l.icon_rect);
}

INT_PTR BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
  Box* box = BoxOf(hwnd);
  if (!box) return 0;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // everything is painted in WM_PAINT
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) PaintBox(*box, hdc);
      EndPaint(hwnd, &ps);
      return 1;
    }
    case WM_COMMAND: {
      const int id = int(wp);
      const auto& buttons = box->layout.buttons;
      const bool has =
          std::any_of(buttons.begin(), buttons.end(), [&](const auto& b) { return b.id == id; });
      // Enter comes as IDOK and means the first button; Escape as IDCANCEL means Cancel, or OK.
      if (id == IDOK && !has)
        EndDialog(hwnd, buttons.front().id);
      else if (id == IDCANCEL && !has)
        EndDialog(hwnd, IDOK);
      else if (has)
        EndDialog(hwnd, id);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace
}  // namespace platform::user

namespace platform {
using namespace user;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Box box;
  box.text = text ? text : "";
  box.caption = caption ? caption : "Error";
  box.font = MakeFont(13, "arial");
  box.caption_font = MakeFont(13, "arial bold");
  {
    HDC screen = GetDC(nullptr);
    box.layout = LayoutMessageBox(screen, box.font, box.caption_font, box.text, box.caption, type);
    ReleaseDC(nullptr, screen);
  }
  const MessageBoxLayout& l = box.layout;
  const HWND owner_top = TopLevelOf(owner);
  // The answer a quit message gives: Cancel, or OK where there is no Cancel.
  const int quit_answer = l.buttons.size() > 1 ? IDCANCEL : IDOK;
  if (SessionEnding()) {
    // Nobody is there to read it any more, and the display may be gone.
    DeleteObject(box.font);
    DeleteObject(box.caption_font);
    return quit_answer;
  }

  // Before the box exists, so that a task-modal box does not disable itself.
  std::vector<HWND> disabled;
  DisableForModal(owner_top, disabled, (type & MB_TASKMODAL) != 0);
  auto state = std::make_unique<DialogState>();
  state->proc = BoxProc;
  CREATESTRUCTA cs{};
  cs.hwndParent = owner_top;
  cs.x = (core::kScreenWidth - l.width) / 2;
  cs.y = (core::kScreenHeight - l.height) / 2;
  cs.cx = l.width;
  cs.cy = l.height;
  cs.style = LONG(WS_POPUP);
  cs.lpszName = box.caption.c_str();
  cs.lpszClass = kDialogClass;
  const HWND hwnd = CreateWindowWith(cs, std::move(state));
  int result = IDCANCEL;
  if (hwnd) {
    box.hwnd = hwnd;
    Boxes().push_back(&box);
    HWND first = nullptr;
    for (const auto& b : l.buttons) {
      HWND button = CreateWindowExA(0, "button", b.label.c_str(),
                                    WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, b.rect.left, b.rect.top,
                                    b.rect.right - b.rect.left, b.rect.bottom - b.rect.top, hwnd,
                                    reinterpret_cast<HMENU>(std::intptr_t(b.id)), nullptr, nullptr);
      SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
      if (!first) first = button;
    }
    if (Window* w = Find(hwnd)) w->last_focus = first;
    ShowWindow(hwnd, SW_SHOW);
    // Everything that waits for a paint is painted now (the box last, on top), so a policy that
    // answers at once sees the screen a person would see.
    const std::vector<HWND> tops = TopLevels();
    for (HWND top : tops) UpdateWindow(top);
    // A test policy may answer at once; the box has been drawn once, as a person would see it.
    std::optional<int> answer = host::window().answer_message_box(box.text, box.caption, type);
    if (answer) {
      result = *answer;
    } else if (RunModalLoop(hwnd)) {
      if (Window* w = Find(hwnd); w && w->dialog->ended) result = int(w->dialog->result);
    } else {
      result = quit_answer;
    }
    std::erase(Boxes(), &box);
  }
  ReenableAfterModal(disabled);
  if (Find(hwnd)) DestroyWindow(hwnd);
  DeleteObject(box.font);
  DeleteObject(box.caption_font);
  return result;
}

BOOL MessageBeep(UINT) {
  host::window().beep();  // a test host counts it
  audio::Beep();          // the tone itself, through the one audio output
  return TRUE;
}

}  // namespace platform
