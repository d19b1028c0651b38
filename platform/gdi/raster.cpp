/*
 * Clips fills, copies, stretches, polygons and lines to both the destination surface and the
 * caller's clip, then writes 32-bit pixels directly into the surface rows. A stretch first turns
 * each axis into an AxisMap; if both come out unscaled and unmirrored the work goes to CopyPixels,
 * otherwise one table of source columns serves every row. Polygon fills work row by row from edge
 * crossings, while outlines are drawn side by side through DrawLine. Nothing is remembered between
 * calls, so callers may split a drawing over several clips.
 */
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::gdi {

using core::IRect;
using core::Surface;

namespace {

// Lowest pixel and count of a classic start/extent pair.
void Normalise(int start, int extent, int& lo, int& count) {
  if (extent >= 0) {
    lo = start;
    count = extent;
  } else {
    // The start pixel itself belongs to the span, hence the + 1: start 19 with extent -20 gives lo
    // 0 and count 20.
    lo = start + extent + 1;
    count = -extent;
  }
}

IRect ClipToSurface(const Surface& s, const IRect& clip) {
  return core::Intersect(s.bounds(), clip);
}

}  // namespace

AxisMap AxisMap::FromExtents(int dest, int destExtent, int source, int sourceExtent) {
  AxisMap m;
  // The untouched map has count 0, which StretchPixels takes as nothing to draw.
  if (!SaneCoordinates({dest, destExtent, source, sourceExtent})) return m;
  Normalise(dest, destExtent, m.lo, m.count);
  Normalise(source, sourceExtent, m.sourceLo, m.sourceCount);
  // Two negative extents cancel out; only differing signs mirror.
  m.mirror = (destExtent < 0) != (sourceExtent < 0);
  if (m.sourceCount == 0) m.count = 0;
  return m;
}

void FillPixels(Surface& dest, const IRect& rect, std::uint32_t pixel, const IRect& clip) {
  const IRect r = core::Intersect(rect, ClipToSurface(dest, clip));
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(dest.row(y) + r.left, r.width(), pixel);
}

void CopyPixels(Surface& dest, int x, int y, int width, int height, const Surface& src, int srcX,
                int srcY, const IRect& clip) {
  // The range check has to come before x + width and y + height are formed, since those sums could
  // overflow an int.
  if (width <= 0 || height <= 0 || !SaneCoordinates({x, y, width, height, srcX, srcY})) return;
  IRect r = core::Intersect({x, y, x + width, y + height}, ClipToSurface(dest, clip));
  // Only where the source exists.
  r = core::Intersect(r, src.bounds().offset(x - srcX, y - srcY));
  if (r.empty()) return;
  // Carries the clipping over to the source: a copy to x = -6 from srcX = 0 starts at r.left = 0,
  // so it reads from source column 6.
  const int sx = r.left - x + srcX;
  const int sy0 = r.top - y + srcY;
  const std::size_t bytes = std::size_t(r.width()) * sizeof(std::uint32_t);
  // Within one surface, walk rows against the direction of the move so no source row is
  // overwritten before it is read; memmove takes care of overlap inside a row.
  const bool upwards = (&src == &dest) && r.top > sy0;
  // For a move from row 5 to row 7, row 7 is both a target and a later source, so the last row
  // goes first.
  for (int i = 0; i < r.height(); ++i) {
    const int row = upwards ? r.height() - 1 - i : i;
    std::memmove(dest.row(r.top + row) + r.left, src.row(sy0 + row) + sx, bytes);
  }
}

void StretchPixels(Surface& dest, int x, int y, int width, int height, const Surface& src, int srcX,
                   int srcY, int srcWidth, int srcHeight, const IRect& clip) {
  const AxisMap mx = AxisMap::FromExtents(x, width, srcX, srcWidth);
  const AxisMap my = AxisMap::FromExtents(y, height, srcY, srcHeight);
  if (mx.count == 0 || my.count == 0) return;
  // Identity concerns scale and direction only; the ranges may start at different places. The
  // normalised values are passed on because CopyPixels refuses negative extents.
  if (mx.identity() && my.identity()) {
    CopyPixels(dest, mx.lo, my.lo, mx.count, my.count, src, mx.sourceLo, my.sourceLo, clip);
    return;
  }
  if (&src == &dest) {
    // The copy has another address, so the nested call gets past this test and does not recurse
    // again.
    const Surface copy = src;  // a stretch within one surface reads the picture as it was
    StretchPixels(dest, x, y, width, height, copy, srcX, srcY, srcWidth, srcHeight, clip);
    return;
  }
  const IRect r = core::Intersect({mx.lo, my.lo, mx.lo + mx.count, my.lo + my.count},
                                  ClipToSurface(dest, clip));
  if (r.empty()) return;
  std::vector<int> columns(std::size_t(r.width()));
  for (int dx = r.left; dx < r.right; ++dx) {
    // Counted from mx.lo, not r.left, so that clipping does not shift the scaling. With lo -9,
    // count 60 and ten source pixels from 1, destination 0 is i = 9 and takes 1 + 190 / 120 = 2.
    const int sx = mx.source(dx - mx.lo);
    columns[std::size_t(dx - r.left)] = (sx >= 0 && sx < src.width) ? sx : -1;
  }
  for (int dy = r.top; dy < r.bottom; ++dy) {
    const int sy = my.source(dy - my.lo);
    if (sy < 0 || sy >= src.height) continue;
    const std::uint32_t* in = src.row(sy);
    std::uint32_t* out = dest.row(dy) + r.left;
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i] >= 0) out[i] = in[columns[i]];
  }
}

void FillPolygon(Surface& dest, const POINT* points, int count, int dx, int dy, std::uint32_t pixel,
                 const IRect& clip) {
  if (count < 3 || !SaneCoordinates({dx, dy})) return;
  const IRect area = ClipToSurface(dest, clip);
  int top = points[0].y, bottom = points[0].y;
  for (int i = 1; i < count; ++i) {
    top = std::min<int>(top, points[i].y);
    bottom = std::max<int>(bottom, points[i].y);
  }
  const int yFirst = std::max(top + dy, area.top);
  const int yEnd = std::min(bottom + dy, area.bottom);
  std::vector<double> crossings;
  for (int y = yFirst; y < yEnd; ++y) {
    // Corners have whole coordinates, so a centre at one half never meets a corner, and no corner
    // is counted for two edges.
    const double yc = y - dy + 0.5;  // the pixel centre, in polygon coordinates
    crossings.clear();
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % count];
      // A horizontal edge has no single crossing and would divide by zero below.
      if (a.y == b.y) continue;
      const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
      if (yc < lo || yc >= hi) continue;
      crossings.push_back(a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixels whose centre x + 1/2 lies in [from, to).
      const int x0 = std::max(int(std::ceil(crossings[i] - 0.5)) + dx, area.left);
      // Crossings at 0 and 465 give ceil(-0.5) = 0 and ceil(464.5) = 465, so pixels 0 to 464 are
      // filled.
      const int x1 = std::min(int(std::ceil(crossings[i + 1] - 0.5)) + dx, area.right);
      if (x1 > x0) std::fill_n(dest.row(y) + x0, x1 - x0, pixel);
    }
  }
}

void DrawLine(Surface& dest, int x0, int y0, int x1, int y1, std::uint32_t pixel,
              const IRect& clip) {
  const IRect area = ClipToSurface(dest, clip);
  const int ddx = std::abs(x1 - x0), ddy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = ddx + ddy;
  for (;;) {
    // Clipping only suppresses the write. The walk always covers the whole line, so its path is
    // the same under every clip.
    if (area.contains(x0, y0)) dest.at(x0, y0) = pixel;
    if (x0 == x1 && y0 == y1) break;
    // Both tests use the error from before this step, and both may pass, giving a diagonal step:
    // (0, 0) to (2, 1) goes through (1, 1).
    const int e2 = 2 * err;
    if (e2 >= ddy) {
      err += ddy;
      x0 += sx;
    }
    if (e2 <= ddx) {
      err += ddx;
      y0 += sy;
    }
  }
}

void OutlinePolygon(Surface& dest, const POINT* points, int count, int dx, int dy,
                    std::uint32_t pixel, const IRect& clip) {
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    // The remainder joins the last point back to the first.
    const POINT& b = points[(i + 1) % count];
    DrawLine(dest, a.x + dx, a.y + dy, b.x + dx, b.y + dy, pixel, clip);
  }
}

}  // namespace platform::gdi
