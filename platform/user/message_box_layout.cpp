/*
 * Turns a message, its caption and its type bits into the rectangles of a box, in the box's client
 * coordinates. The icon and buttons are chosen first because they take part in the width; text and
 * caption are then measured, the box is sized, and the parts are placed from the final size.
 * Measuring goes through the caller's device context, whose selected font is put back each time.
 */
#include "platform/user/message_box_layout.h"

#include <algorithm>

#include "platform/core/surface.h"
#include "platform/gdi.h"
#include "platform/words.h"

namespace platform::user {
namespace {

constexpr int kMargin = 14;
constexpr int kCaptionHeight = 20;
constexpr int kIconSize = 32;
// Limits the text alone. Margins and icon come on top: 28 + 46 + 420 gives a box 494 wide, before
// any extra ink.
constexpr int kWrapWidth = 420;
constexpr int kButtonWidth = 82;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 10;
constexpr int kMinWidth = 200;

SIZE Measure(HDC hdc, HFONT font, const std::string& s, UINT format, int width) {
  RECT r{0, 0, width, 0};
  HGDIOBJ old = SelectObject(hdc, font);
  // DT_CALCRECT makes DrawText change the rectangle to the text's size without drawing.
  if (!s.empty()) DrawTextA(hdc, s.c_str(), int(s.size()), &r, format | DT_CALCRECT | DT_NOPREFIX);
  SelectObject(hdc, old);
  return {r.right - r.left, r.bottom - r.top};
}

// The size `s` takes with `format` at most `width` wide, grown by whatever of its ink reaches
// past its lines' cells (an accent above a capital, a bearing past the last letter), so that a
// box of that size holds every glyph whole: the drawing moves the lines in by as much.
SIZE MeasureInked(HDC hdc, HFONT font, const std::string& s, UINT format, int width) {
  const SIZE size = Measure(hdc, font, s, format, width);
  if (s.empty()) return size;
  HGDIOBJ old = SelectObject(hdc, font);
  const RECT cells{0, 0, size.cx, size.cy};
  RECT ink{};
  const bool known =
      GetTextInkA(hdc, s.c_str(), int(s.size()), &cells, format | DT_NOCLIP | DT_NOPREFIX, &ink);
  SelectObject(hdc, old);
  if (!known || ink.right <= ink.left) return size;
  // Ink is relative to the cells' corner, so overhang on the left or top is negative. Cells 100
  // wide with ink from -2 to 103 give 100 + 2 + 3 = 105.
  const int left = std::max(0, int(-ink.left)), right = std::max(0, int(ink.right - size.cx));
  const int above = std::max(0, int(-ink.top)), below = std::max(0, int(ink.bottom - size.cy));
  return {size.cx + left + right, size.cy + above + below};
}

}  // namespace

MessageBoxLayout LayoutMessageBox(HDC measure, HFONT font, HFONT caption_font,
                                  const std::string& text, const std::string& caption, UINT type) {
  MessageBoxLayout l;
  switch (type & MB_ICONMASK) {
    case MB_ICONEXCLAMATION:
      l.icon = MessageBoxIcon::Warning;
      break;
    case MB_ICONSTOP:
      l.icon = MessageBoxIcon::Stop;
      break;
    default:
      break;
  }
  // The mask drops icon and modality bits. The order matters, since Enter chooses the first
  // button, and the default case keeps the list from being empty.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      l.buttons = {{IDOK, WordText(Word::BoxOk), {}}, {IDCANCEL, WordText(Word::BoxCancel), {}}};
      break;
    case MB_RETRYCANCEL:
      l.buttons = {{IDRETRY, WordText(Word::BoxRetry), {}},
                   {IDCANCEL, WordText(Word::BoxCancel), {}}};
      break;
    default:
      l.buttons = {{IDOK, WordText(Word::BoxOk), {}}};
      break;
  }

  // Must use the same format as the drawing, or the lines would break elsewhere than measured.
  const SIZE t = MeasureInked(measure, font, text,
                              FlowingTextFormat(DT_LEFT) | kMessageTextFormat, kWrapWidth);
  const SIZE c =
      Measure(measure, caption_font, caption, FlowingTextFormat(DT_LEFT) | DT_SINGLELINE,
              core::kScreenWidth);
  const int icon_w = l.icon == MessageBoxIcon::None ? 0 : kIconSize + kMargin;
  const int n = int(l.buttons.size());
  const int buttons_w = n * kButtonWidth + (n - 1) * kButtonGap;
  // Two buttons take 2 * 82 + 10 = 174, with margins 202; a single button needs 110, so the
  // minimum of 200 applies.
  l.width = std::max({kMinWidth, 2 * kMargin + icon_w + int(t.cx), 2 * kMargin + buttons_w,
                      int(c.cx) + 2 * kMargin});
  l.width = std::min(l.width, core::kScreenWidth - 20);
  const int body_h = std::max(int(t.cy), l.icon == MessageBoxIcon::None ? 0 : kIconSize);
  const int body_top = 2 + kCaptionHeight + kMargin;
  l.height = body_top + body_h + kMargin + kButtonHeight + kMargin;
  l.height = std::min(l.height, core::kScreenHeight - 20);

  l.caption_bar = {2, 2, l.width - 2, 2 + kCaptionHeight};
  if (l.icon != MessageBoxIcon::None)
    l.icon_rect = {kMargin, body_top, kMargin + kIconSize, body_top + kIconSize};
  // The text sits beside the icon, centred on it when it is only a line or two.
  const int text_left = kMargin + icon_w;
  const int text_top = body_top + std::max(0, (body_h - int(t.cy)) / 2);
  l.text = {text_left, text_top, std::min(l.width - kMargin, text_left + std::max(int(t.cx), 1)),
            text_top + int(t.cy)};
  int x = (l.width - buttons_w) / 2;
  // Counted up from the bottom edge, so the buttons stay in the box even when its height was
  // limited.
  const int y = l.height - kMargin - kButtonHeight;
  for (auto& b : l.buttons) {
    b.rect = {x, y, x + kButtonWidth, y + kButtonHeight};
    x += kButtonWidth + kButtonGap;
  }
  return l;
}

}  // namespace platform::user
