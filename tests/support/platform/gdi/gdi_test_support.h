// For the drawing module's tests: a memory DC with a bitmap of known content, the nearest-pixel
// rule written out plainly, and readable surface comparisons.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

struct TestCanvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap;
  HGDIOBJ old;

  // Every pixel different unless a fill colour is given.
  TestCanvas(int w, int h)
      : bitmap(CreateCompatibleBitmap(dc, w, h)), old(SelectObject(dc, bitmap)) {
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

// Pixel i of a run of n destination pixels takes source pixel lo + floor((i + 1/2) * m / n) of a
// run of m; a mirrored run is the plain one read backwards.
inline int NearestSource(int i, int n, int lo, int m, bool mirror) {
  const int j = mirror ? n - 1 - i : i;
  return lo + int(std::floor((j + 0.5) * double(m) / double(n)));
}

// Empty when equal, else where they first differ.
inline std::string SurfaceDiff(const core::Surface& a, const core::Surface& b) {
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.at(x, y) != b.at(x, y))
        return "first difference at " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

// A gtest parameter name from a case's `name` field.
struct CaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string n = info.param.name;
    for (char& ch : n)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
  }
};

}  // namespace platform::gdi
