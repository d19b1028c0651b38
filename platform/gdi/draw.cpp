// The drawing calls: each finds where its DC draws and hands the pixel work to raster.h/dib.h,
// once per clip rectangle.
#include <algorithm>
#include <climits>

#include "platform/gdi/dib.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace platform {

using core::IRect;
using gdi::Target;
using gdi::TargetOf;

namespace {

// What SetPixel and GetPixel return on failure. SetPixel masks a successful result to its low 24
// bits, so a colour it reports can't be mistaken for this value.
constexpr COLORREF kInvalidColour = 0xFFFFFFFF;

// A negative extent spans back from x without including x itself: x = 10, width = -4 gives [6,
// 10). StretchedRect treats the same numbers differently, so the two can't be swapped.
IRect RectOf(int x, int y, int width, int height) {
  return {std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
          std::max(y, y + height)};
}

// The destination pixels a stretch covers (negative extents as raster.h describes).
IRect StretchedRect(int x, int y, int width, int height) {
  // With a negative width, x is the rightmost pixel covered: x = 10, width = -4 gives left = 7 and
  // right = 11, so pixels 7 to 10.
  const int left = width >= 0 ? x : x + width + 1;
  const int top = height >= 0 ? y : y + height + 1;
  return {left, top, left + std::abs(width), top + std::abs(height)};
}

// The brush colour a DC paints with, or nothing for the null brush.
bool BrushPixel(HBRUSH brush, std::uint32_t& pixel) {
  gdi::GdiObject* o = gdi::FindObject(brush);
  const gdi::BrushObject* b = o ? o->brush() : nullptr;
  // An unknown handle, an object that is no brush and a hollow brush all give false and leave
  // pixel untouched. A caller that must tell them apart has to look the handle up again.
  if (!b || b->hollow) return false;
  pixel = core::PixelFromColorref(b->colour);
  return true;
}

// Rows of [lo, lo + count) that also lie in [first, first + available).
int Overlap(std::int64_t lo, std::int64_t count, std::int64_t first, std::int64_t available) {
  // The sums are formed in 64 bits, so a start and count near the int limit don't wrap. With lo =
  // 5, count = 10, first = 8 and available = 4, a is 8, b is min(15, 12) = 12, and 4 rows overlap.
  const std::int64_t a = std::max(lo, first), b = std::min(lo + count, first + available);
  return b > a ? int(b - a) : 0;
}

// A DIB onto the DC's surface; on the screen the drawing marks what it changed itself, by
// comparing with what it drew there last, unless the caller selected a clip region: then the
// region says what changed, and it is drawn and marked without looking.
void DrawDibOn(const Target& t, int x, int y, int width, int height, const gdi::DibSource& dib,
               int srcX, int srcY, int srcWidth, int srcHeight, const IRect& touched) {
  if (t.regionSelected) {
    t.each(touched, [&](const IRect& clip) {
      gdi::DrawDib(*t.surface, x, y, width, height, dib, srcX, srcY, srcWidth, srcHeight, clip);
    });
    return;
  }
  t.each(
      touched,
      [&](const IRect& clip) {
        // The target doesn't change between clips. The choice sits inside the callback only so
        // that both kinds of surface share one walk over the clip rectangles.
        if (t.onScreen)
          gdi::DrawDibOnScreen(core::screen(), x, y, width, height, dib, srcX, srcY, srcWidth,
                               srcHeight, clip);
        else
          gdi::DrawDib(*t.surface, x, y, width, height, dib, srcX, srcY, srcWidth, srcHeight, clip);
      },
      gdi::Marking::ByDrawing);
}

}  // namespace

// The operation is reduced to one colour before the geometry is looked at, so an unsupported one
// fails, and a null brush succeeds, whatever the coordinates are.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  const Target t = TargetOf(hdc);
  if (!t) return FALSE;
  std::uint32_t pixel = 0;
  switch (rop) {
    case WHITENESS:
      pixel = 0x00FFFFFF;
      break;
    case BLACKNESS:
      pixel = 0;
      break;
    case PATCOPY: {
      // The result is used without a test, which relies on TargetOf having accepted the same
      // handle above.
      const gdi::Dc* dc = gdi::FindDc(hdc);
      if (!BrushPixel(dc->brush, pixel)) return TRUE;  // the null brush paints nothing
      break;
    }
    default:
      return FALSE;
  }
  // The check comes before RectOf and the offset, which add these numbers together.
  if (!gdi::SaneCoordinates({x, y, width, height})) return FALSE;
  const IRect r = RectOf(x, y, width, height).offset(t.dx, t.dy);
  t.each(r, [&](const IRect& clip) { gdi::FillPixels(*t.surface, r, pixel, clip); });
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  const Target t = TargetOf(hdc);
  if (!t || !rect) return 0;
  std::uint32_t pixel = 0;
  // BrushPixel fails for a hollow brush as well as for a bad handle. The second lookup separates
  // them: a handle that still resolves counts as success with nothing painted, and one that
  // doesn't returns 0.
  if (!BrushPixel(brush, pixel)) return gdi::FindObject(brush) ? 1 : 0;
  if (!gdi::SaneCoordinates({rect->left, rect->top, rect->right, rect->bottom})) return 0;
  // The edges are taken as they stand: unlike PatBlt, nothing here swaps a right edge that lies
  // left of the left one.
  const IRect r = IRect{rect->left, rect->top, rect->right, rect->bottom}.offset(t.dx, t.dy);
  t.each(r, [&](const IRect& clip) { gdi::FillPixels(*t.surface, r, pixel, clip); });
  return 1;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  // These operations read no source, so they leave before src is looked up and work with a null
  // source DC.
  if (rop == WHITENESS || rop == BLACKNESS || rop == PATCOPY)
    return PatBlt(dest, x, y, width, height, rop);
  if (rop != SRCCOPY) return FALSE;
  const Target d = TargetOf(dest);
  const Target s = TargetOf(src);
  if (!d || !s) return FALSE;
  // Zero or negative extents succeed without drawing, where StretchBlt would pass the sign on. The
  // test follows the handle checks, so a bad DC still fails.
  if (width <= 0 || height <= 0) return TRUE;
  if (!gdi::SaneCoordinates({x, y, width, height, srcX, srcY})) return FALSE;
  // Each side is shifted by its own DC's offset; from here on the coordinates are those of the two
  // surfaces.
  const int dx = x + d.dx, dy = y + d.dy, sx = srcX + s.dx, sy = srcY + s.dy;
  d.each(IRect{dx, dy, dx + width, dy + height}, [&](const IRect& clip) {
    gdi::CopyPixels(*d.surface, dx, dy, width, height, *s.surface, sx, sy, clip);
  });
  return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  const Target d = TargetOf(dest);
  const Target s = TargetOf(src);
  if (!d || !s) return FALSE;
  if (!gdi::SaneCoordinates({x, y, width, height, srcX, srcY, srcWidth, srcHeight})) return FALSE;
  const int dx = x + d.dx, dy = y + d.dy, sx = srcX + s.dx, sy = srcY + s.dy;
  // The signs of the extents go to StretchPixels unchanged. StretchedRect only works out which
  // destination pixels to walk the clip over, and must agree with it about negative extents.
  d.each(StretchedRect(dx, dy, width, height), [&](const IRect& clip) {
    gdi::StretchPixels(*d.surface, dx, dy, width, height, *s.surface, sx, sy, srcWidth, srcHeight,
                       clip);
  });
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  const Target t = TargetOf(hdc);
  if (!t || !points || count < 2) return FALSE;
  const gdi::Dc* dc = gdi::FindDc(hdc);
  gdi::GdiObject* penObject = gdi::FindObject(dc->pen);
  const gdi::PenObject* pen = penObject ? penObject->pen() : nullptr;
  // This flag also guards the pointer: the drawing callback reads pen->colour only after testing
  // it.
  const bool outlined = pen && pen->style != PS_NULL;
  const int penWidth = outlined ? pen->width : 0;
  std::uint32_t fill = 0;
  const bool filled = BrushPixel(dc->brush, fill);

  // One point out of range refuses the whole polygon, before anything is drawn or any box is
  // computed.
  for (int i = 0; i < count; ++i)
    if (!gdi::SaneCoordinates({points[i].x, points[i].y})) return FALSE;
  // Right and bottom edges are exclusive, so a single point needs a box one pixel wide and high.
  IRect box{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (int i = 1; i < count; ++i)
    box = core::Bounds(box, {points[i].x, points[i].y, points[i].x + 1, points[i].y + 1});
  // Room for the pen on each side, with at least a pixel to spare: width 5 reaches 2 pixels out
  // and grows the box by 3.
  const int grow = penWidth / 2 + 1;
  box = IRect{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow}.offset(t.dx,
                                                                                           t.dy);

  t.each(box, [&](const IRect& clip) {
    // The fill goes first in each clip rectangle, so that the outline lies on top of it.
    if (filled) gdi::FillPolygon(*t.surface, points, count, t.dx, t.dy, fill, clip);
    if (!outlined) return;
    // A wide pen is the thin outline repeated over a square of the pen's width.
    const std::uint32_t ink = core::PixelFromColorref(pen->colour);
    // The offsets number exactly the pen's width: width 4 gives -1 to 2, width 5 gives -2 to 2.
    // Width 0 gives 0 to 0, so it draws the same single outline as width 1.
    const int lo = -(penWidth - 1) / 2, hi = penWidth / 2;
    for (int oy = lo; oy <= hi; ++oy)
      for (int ox = lo; ox <= hi; ++ox)
        gdi::OutlinePolygon(*t.surface, points, count, t.dx + ox, t.dy + oy, ink, clip);
  });
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  const Target t = TargetOf(hdc);
  if (!t) return kInvalidColour;
  if (!gdi::SaneCoordinates({x, y})) return kInvalidColour;
  const int px = x + t.dx, py = y + t.dy;
  // Stays false when the clip walk never calls back, and the pixel is then reported as not set.
  bool set = false;
  const std::uint32_t pixel = core::PixelFromColorref(colour);
  t.each(IRect{px, py, px + 1, py + 1}, [&](const IRect& clip) {
    gdi::FillPixels(*t.surface, clip, pixel, clip);
    set = !clip.empty();
  });
  return set ? (colour & 0x00FFFFFF) : kInvalidColour;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  const Target t = TargetOf(hdc);
  if (!t) return kInvalidColour;
  if (!gdi::SaneCoordinates({x, y})) return kInvalidColour;
  const int px = x + t.dx, py = y + t.dy;
  // Reading doesn't go through the clip walk, so the surface bounds and the region are tested by
  // hand. The bounds come first, because at() must be given a pixel that exists; a null region
  // means no further limit.
  if (!t.surface->bounds().contains(px, py)) return kInvalidColour;
  if (t.region && !t.region->contains(px, py)) return kInvalidColour;
  return core::ColorrefFromPixel(t.surface->at(px, py));
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (rop != SRCCOPY) return 0;
  const Target t = TargetOf(hdc);
  gdi::DibSource dib;
  if (!t || !gdi::ReadDib(info, usage, bits, 0, INT_MAX, dib)) return 0;
  if (!gdi::SaneCoordinates({x, y, width, height, srcX, srcY, srcWidth, srcHeight})) return 0;
  const int dx = x + t.dx, dy = y + t.dy;
  DrawDibOn(t, dx, dy, width, height, dib, srcX, srcY, srcWidth, srcHeight,
            StretchedRect(dx, dy, width, height));
  // The result counts source rows that exist in the DIB, not rows drawn. With srcY = 10 and
  // srcHeight = -4 the rows are 7 to 10; in a DIB 9 rows high only 7 and 8 count, so 2 is
  // returned.
  const IRect source = StretchedRect(srcX, srcY, srcWidth, srcHeight);
  return (width == 0 || height == 0) ? 0 : Overlap(source.top, source.height(), 0, dib.height);
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int srcX, int srcY,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
  // These arrive unsigned and are converted to int below, where a larger value would turn
  // negative. An oversized lines is clamped instead of refused.
  if (width > DWORD(INT_MAX) || height > DWORD(INT_MAX) || startScan > UINT(INT_MAX)) return 0;
  const Target t = TargetOf(hdc);
  gdi::DibSource dib;
  if (!t ||
      !gdi::ReadDib(info, usage, bits, int(startScan), int(std::min(lines, UINT(INT_MAX))), dib))
    return 0;
  if (!gdi::SaneCoordinates({x, y, width, height, srcX, srcY})) return 0;
  const int w = int(width), h = int(height), dx = x + t.dx, dy = y + t.dy;
  // The same w and h serve as destination and source size, so the picture is copied without
  // scaling.
  DrawDibOn(t, dx, dy, w, h, dib, srcX, srcY, w, h, IRect{dx, dy, dx + w, dy + h});
  // The source rectangle's scan lines that the buffer really holds.
  return w == 0 ? 0 : Overlap(srcY, h, dib.firstScan, dib.scanCount);
}

}  // namespace platform
