// Raster operations on surfaces: the pixel arithmetic behind BitBlt, StretchBlt, PatBlt, FillRect
// and Polygon, free of DCs and handles so that each can be tested on its own.
//
// Contracts shared by every operation:
// - Coordinates are surface pixels. Every write is clipped to `clip` and to the destination
//   surface; a DC with a region calls an operation once per rectangle of its region.
// - Source pixels that fall outside the source surface leave the destination unchanged.
// - Stretching takes the nearest source pixel: destination pixel i of n maps to source pixel
//   floor((i + 1/2) * m / n) of m. A negative extent e at start s covers s + e + 1 .. s, and a
//   destination and source whose extents differ in sign are mirrored along that axis (so
//   StretchBlt(w - 1, 0, -w, h, ... 0, 0, w, h) is a left-right mirror into 0 .. w - 1).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/surface.h"
#include "platform/types.h"

namespace platform::gdi {

// Coordinates and extents beyond this draw nothing, so that no sum of them can overflow.
inline constexpr int kMaxCoordinate = 1 << 28;
inline bool SaneCoordinates(std::initializer_list<std::int64_t> values) {
  for (std::int64_t v : values)
    if (v > kMaxCoordinate || v < -kMaxCoordinate) return false;
  return true;
}

// One axis of a stretch: destination pixels lo .. lo + count - 1, each taking source pixel
// source(i) for i = 0 .. count - 1.
struct AxisMap {
  int lo = 0;        // first destination pixel
  int count = 0;     // destination pixels
  int sourceLo = 0;  // first source pixel of the (normalised) source range
  int sourceCount = 0;
  bool mirror = false;

  // From classic start/extent pairs (negative extents as described above).
  static AxisMap FromExtents(int dest, int destExtent, int source, int sourceExtent);
  // A mirrored axis is exactly the unmirrored one read backwards.
  int source(int i) const {
    const std::int64_t j = mirror ? count - 1 - i : i;
    return sourceLo + int(((2 * j + 1) * sourceCount) / (2 * std::int64_t(count)));
  }
  bool identity() const { return count == sourceCount && !mirror; }
};

// Fills `rect` with `pixel`.
void FillPixels(core::Surface& dest, const core::IRect& rect, std::uint32_t pixel,
                const core::IRect& clip);

// Copies width x height from (srcX, srcY) of `src` to (x, y) of `dest`, one row copy at a time.
// `src` may be `dest`; overlapping areas are copied as if through a temporary.
void CopyPixels(core::Surface& dest, int x, int y, int width, int height, const core::Surface& src,
                int srcX, int srcY, const core::IRect& clip);

// Nearest-pixel stretch (and mirror) of a source rectangle onto a destination rectangle.
void StretchPixels(core::Surface& dest, int x, int y, int width, int height,
                   const core::Surface& src, int srcX, int srcY, int srcWidth, int srcHeight,
                   const core::IRect& clip);

// Fills the inside of a polygon, offset by (dx, dy), by the alternate (even-odd) rule: a pixel
// is inside when its centre is. The boundary's right and bottom edges are therefore left for the
// outline, as on the classic platform.
void FillPolygon(core::Surface& dest, const POINT* points, int count, int dx, int dy,
                 std::uint32_t pixel, const core::IRect& clip);

// A 1-pixel line from (x0, y0) to (x1, y1), both end points included.
void DrawLine(core::Surface& dest, int x0, int y0, int x1, int y1, std::uint32_t pixel,
              const core::IRect& clip);

// The closed outline through the points (offset by dx, dy), every corner point included.
void OutlinePolygon(core::Surface& dest, const POINT* points, int count, int dx, int dy,
                    std::uint32_t pixel, const core::IRect& clip);

}  // namespace platform::gdi
