// Every text the book draws into a box of its own fits it, in any language: shrunk to a floor,
// then wrapped, never cut or spilling over.
#include <cstring>

#include "shell/shell.h"

namespace {

bool bRightToLeft = false;

HFONT FaceAt(int height, int weight) {
  return CreateFontA(-height, 0, 0, 0, weight, 0, 0, 0, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH, weight >= FW_BOLD ? "arial bold" : "arial");
}

// The size `text` takes with `format` in a box `width` wide.
SIZE Measure(HDC hdc, const char* text, UINT format, int width) {
  RECT r = {0, 0, width, 0};
  DrawTextA(hdc, text, -1, &r, format | DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

void SetTextReadingOrder(bool rightToLeft) {
  bRightToLeft = rightToLeft;
  platform::SetWordsReadRightToLeft(rightToLeft);
}

bool TextReadsRightToLeft() {
  return bRightToLeft;
}

int DrawFittedText(HDC hdc, const char* text, const RECT& box, UINT align, int height, int weight,
                   int floor) {
  if (!text || !*text || height <= 0) return 0;
  if (floor > height) floor = height;
  UINT reading = DT_NOPREFIX;
  if (bRightToLeft) {
    reading |= DT_RTLREADING;
    if (!(align & DT_CENTER)) align ^= DT_RIGHT;
  }
  const int width = box.right - box.left, boxHeight = box.bottom - box.top;
  const UINT oneLine = DT_SINGLELINE | reading, wrapped = DT_WORDBREAK | reading;
  const bool centred = align & DT_VCENTER;
  align &= ~DT_VCENTER;

  // Where the text is drawn at the selected size with `f`: the rectangle and format DrawTextA
  // takes.
  const auto place = [&](UINT f, RECT& r) {
    r = box;
    if (f & DT_SINGLELINE) return f | align | (centred ? DT_VCENTER : 0);
    const SIZE s = Measure(hdc, text, f, width);
    if (centred && s.cy < boxHeight) r.top += (boxHeight - s.cy) / 2;
    return f | align;
  };
  // One line, at the largest size that fits; then wrapped, at the largest size that fits; else
  // at the floor with long words broken. A size fits when its lines do and so does every
  // glyph's ink (accents above capitals reach over a line's cell).
  const auto fits = [&](int h, UINT f) {
    HFONT font = FaceAt(h, weight);
    HGDIOBJ old = SelectObject(hdc, font);
    const SIZE s = Measure(hdc, text, f, width);
    bool inside = s.cx <= width && s.cy <= boxHeight;
    if (inside) {
      RECT r, ink;
      const UINT drawn = place(f, r);
      inside = GetTextInkA(hdc, text, -1, &r, drawn, &ink) &&
               (ink.right <= ink.left ||
                (ink.left >= box.left && ink.right <= box.right && ink.top >= box.top &&
                 ink.bottom <= box.bottom));
    }
    SelectObject(hdc, old);
    DeleteObject(font);
    return inside;
  };
  int size = height;
  UINT format = 0;
  for (int h = height; h >= floor && !format; --h)
    if (fits(h, oneLine)) size = h, format = oneLine;
  for (int h = height; h >= floor && !format; --h)
    if (fits(h, wrapped)) size = h, format = wrapped;
  if (!format) size = floor, format = wrapped | DT_EDITCONTROL;

  HFONT font = FaceAt(size, weight);
  HGDIOBJ old = SelectObject(hdc, font);
  RECT r;
  const UINT drawn = place(format, r);
  DrawTextA(hdc, text, -1, &r, drawn);
  SelectObject(hdc, old);
  DeleteObject(font);
  return size;
}
