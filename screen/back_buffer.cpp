// The off-screen surface every screen is composed in before one copy puts it on the window.
#include "screen/screen.h"

BACK_BUFFER::BACK_BUFFER(HDC reference, int width, int height)
    : m_hdc(CreateCompatibleDC(reference)),
      m_hbm(CreateCompatibleBitmap(reference, width, height)),
      m_width(width),
      m_height(height) {
  SelectObject(m_hdc, m_hbm);
}

BACK_BUFFER::~BACK_BUFFER() {
  // The context goes first, so the bitmap is no longer selected when it is deleted.
  DeleteDC(m_hdc);
  DeleteObject(m_hbm);
}

BOOL BACK_BUFFER::CopyTo(HDC target, int x, int y) const {
  return BitBlt(target, x, y, m_width, m_height, m_hdc, 0, 0, SRCCOPY);
}
