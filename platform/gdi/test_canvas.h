// For the drawing module's tests: a memory DC with a bitmap of known content.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

struct TestCanvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ old;

  // Every pixel different unless a fill colour is given.
  TestCanvas(int w, int h) : bitmap(CreateCompatibleBitmap(dc, w, h)), old(SelectObject(dc, bitmap)) {
    core::Surface& s = surface();
    for (std::size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = 0x00C0FFEE ^ std::uint32_t(i);
  }
  TestCanvas(int w, int h, std::uint32_t fill) : TestCanvas(w, h) {
    std::fill(surface().pixels.begin(), surface().pixels.end(), fill);
  }
  ~TestCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  core::Surface& surface() { return *BitmapSurface(bitmap); }
};

}  // namespace platform::gdi
