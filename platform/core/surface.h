// A 32-bit XRGB pixel surface (0x00RRGGBB per pixel, rows top-down). Bitmaps, the screen and
// printer pages are all surfaces; the raster operations work on them directly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/dirty_area.h"
#include "platform/core/geometry.h"
#include "platform/core/quiet.h"

namespace platform::core {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, row-major

  Surface() = default;
  Surface(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}

  std::uint32_t* row(int y) { return pixels.data() + std::size_t(y) * std::size_t(width); }
  const std::uint32_t* row(int y) const {
    return pixels.data() + std::size_t(y) * std::size_t(width);
  }
  std::uint32_t& at(int x, int y) { return row(y)[x]; }
  std::uint32_t at(int x, int y) const { return row(y)[x]; }
  IRect bounds() const { return {0, 0, width, height}; }
};

// COLORREF (0x00BBGGRR) <-> surface pixel (0x00RRGGBB).
constexpr std::uint32_t PixelFromColorref(std::uint32_t c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr std::uint32_t ColorrefFromPixel(std::uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// The one 800x600 screen. Drawing on windows writes straight into it; `dirty` collects what
// changed since the host last presented it.
inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;
static_assert(kScreenWidth <= DirtyArea::kMaxWidth && kScreenHeight <= DirtyArea::kMaxHeight);

struct Screen {
  Surface surface{kScreenWidth, kScreenHeight};
  // A dirty screen is presented by the next message check, which must then look.
  Awaited<DirtyArea> dirty;
  // Moves with every drawing on the screen: whoever remembers what it left there knows it is
  // still there while the count has not moved since.
  std::uint64_t drawings = 0;
  void mark(const IRect& r) {
    mark_each([&](const auto& add) { add(r); });
  }
  // A drawing in many pieces adds each inside one change, so the message check is told once:
  // telling it is a full memory barrier, which after every piece would wait for the piece's
  // pixels to reach the cache before the next piece could ask for its lines. `draw` is given
  // the call that adds a piece.
  template <class Draw>
  void mark_each(Draw&& draw) {
    bool any = false;
    dirty.change([&](DirtyArea& area) {
      draw([&](const IRect& r) {
        area.add(Intersect(r, surface.bounds()));
        any = true;
      });
    });
    if (any) ++drawings;
  }
};

Screen& screen();  // defined by the gdi module

}  // namespace platform::core
