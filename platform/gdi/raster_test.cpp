// The raster operations against slow per-pixel references that follow the rules of raster.h
// literally: a copy or stretch decides every destination pixel on its own.
#include "platform/gdi/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/platform/gdi/gdi_test_support.h"

namespace platform::gdi {
namespace {

using core::IRect;
using core::Surface;

// A surface whose every pixel is different, so a misplaced pixel cannot go unnoticed.
Surface Pattern(int w, int h, std::uint32_t seed) {
  // 977 and 31 share no factor, so two pixels could only match if their columns lay a multiple of
  // 977 apart, far wider than these surfaces. The sums also stay below 2^24 for the seeds used
  // here, so the mask drops nothing.
  Surface s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      s.at(x, y) = (seed + std::uint32_t(y) * 977u + std::uint32_t(x) * 31u) & 0xFFFFFF;
  return s;
}

// The pixels of a classic start/extent pair, lowest first.
void Span(int start, int extent, int& lo, int& n) {
  // A negative extent counts the start pixel itself, hence the + 1: start 19 with extent -20 gives
  // lo 0 and n 20, that is pixels 0 to 19.
  lo = extent >= 0 ? start : start + extent + 1;
  n = std::abs(extent);
}

// Visits every destination pixel and looks up its source pixel separately, with no row copies or
// clipping arithmetic that could share a mistake with the operation under test. It starts from a
// copy of `before`, so each pixel skipped by a `continue` keeps its old value.
Surface ReferenceStretch(const Surface& before, int x, int y, int w, int h, const Surface& src,
                         int sx, int sy, int sw, int sh, const IRect& clip) {
  Surface out = before;
  int dxLo, dn, dyLo, dm, sxLo, sn, syLo, sm;
  Span(x, w, dxLo, dn);
  Span(y, h, dyLo, dm);
  Span(sx, sw, sxLo, sn);
  Span(sy, sh, syLo, sm);
  // An empty source range has no nearest pixel to ask for. An empty destination needs no such
  // check, because the range test below then rejects every pixel.
  if (sn == 0 || sm == 0) return out;
  for (int py = 0; py < out.height; ++py)
    for (int px = 0; px < out.width; ++px) {
      if (!clip.contains(px, py)) continue;
      if (px < dxLo || px >= dxLo + dn || py < dyLo || py >= dyLo + dm) continue;
      // Only extents of different sign mirror; two negative ones cancel out. With w = -20 and sw =
      // 20, the leftmost destination pixel takes source column 19.
      const int u = NearestSource(px - dxLo, dn, sxLo, sn, (w < 0) != (sw < 0));
      const int v = NearestSource(py - dyLo, dm, syLo, sm, (h < 0) != (sh < 0));
      if (u < 0 || v < 0 || u >= src.width || v >= src.height) continue;
      out.at(px, py) = src.at(u, v);
    }
  return out;
}

struct BlitCase {
  const char* name;
  int x, y, w, h, sx, sy, sw, sh;
  IRect clip;
};

// Reaches past every surface used here on all sides, so only the surface's own edges clip.
constexpr IRect kAll{-1000, -1000, 1000, 1000};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages.
void PrintTo(const BlitCase& c, std::ostream* os) {
  *os << c.name;
}

// Chosen for a 25 x 20 source and a 40 x 30 destination. The scaled-down case asks for 30 x 25
// source pixels, so it overruns the source as well.
const BlitCase kBlitCases[] = {
    {"one to one inside", 5, 4, 20, 10, 3, 2, 20, 10, kAll},
    {"clipped at the left and top edges", -6, -3, 20, 12, 0, 0, 20, 12, kAll},
    {"clipped at the right and bottom edges", 30, 20, 20, 15, 0, 0, 20, 15, kAll},
    {"clipped by a clip rectangle", 0, 0, 40, 30, 0, 0, 40, 30, {7, 5, 19, 22}},
    {"source partly outside on the left and top", 2, 2, 20, 20, -5, -7, 20, 20, kAll},
    {"source partly outside on the right and bottom", 2, 2, 20, 20, 20, 15, 20, 20, kAll},
    {"source entirely outside", 2, 2, 10, 10, 100, 100, 10, 10, kAll},
    {"scaled up", 1, 1, 37, 29, 4, 3, 9, 7, kAll},
    {"scaled down", 0, 0, 11, 8, 0, 0, 30, 25, kAll},
    {"scaled up and clipped on every side", -9, -7, 60, 50, 1, 1, 10, 10, {0, 0, 40, 30}},
    {"mirrored left-right", 19, 0, -20, 10, 0, 0, 20, 10, kAll},
    {"mirrored top-bottom by the source", 0, 0, 20, 10, 0, 9, 20, -10, kAll},
    {"mirrored and scaled", 30, 25, -17, -13, 2, 2, 8, 6, kAll},
    {"zero extent draws nothing", 0, 0, 0, 10, 0, 0, 5, 5, kAll},
};

class StretchTest : public testing::TestWithParam<BlitCase> {};

TEST_P(StretchTest, MatchesThePerPixelReference) {
  const BlitCase& c = GetParam();
  // The seeds keep the two value ranges apart, so a copied pixel can't pass for an untouched one.
  const Surface src = Pattern(25, 20, 0x10101);
  const Surface dest = Pattern(40, 30, 0x800000);
  Surface fast = dest;
  StretchPixels(fast, c.x, c.y, c.w, c.h, src, c.sx, c.sy, c.sw, c.sh, c.clip);
  const Surface want =
      ReferenceStretch(dest, c.x, c.y, c.w, c.h, src, c.sx, c.sy, c.sw, c.sh, c.clip);
  EXPECT_EQ(SurfaceDiff(fast, want), "");
}

// The same table for the 1:1 copy, over the cases with positive extents.
TEST(CopyPixels, MatchesThePerPixelReference) {
  const Surface src = Pattern(25, 20, 0x10101);
  const Surface dest = Pattern(40, 30, 0x800000);
  for (const BlitCase& c : kBlitCases) {
    if (c.w <= 0 || c.h <= 0) continue;
    Surface fast = dest;
    CopyPixels(fast, c.x, c.y, c.w, c.h, src, c.sx, c.sy, c.clip);
    // The copy has no source extent, so c.w and c.h stand in for sw and sh. The scaled cases thus
    // become plain copies here, many of them running off the source.
    const Surface want =
        ReferenceStretch(dest, c.x, c.y, c.w, c.h, src, c.sx, c.sy, c.w, c.h, c.clip);
    EXPECT_EQ(SurfaceDiff(fast, want), "") << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StretchTest, testing::ValuesIn(kBlitCases), CaseName());

TEST(CopyPixels, OverlappingMoveWithinOneSurfaceReadsThePictureAsItWas) {
  // Moves go both down and up because each needs its own row order: going down, copying the top
  // row first would overwrite rows still to be read, and going up, the bottom row first would.
  for (const auto& [dx, dy] : {std::pair{3, 2}, {-3, -2}, {4, -1}, {-2, 5}}) {
    Surface s = Pattern(30, 20, 7);
    // `s` is both source and destination, so the reference needs the picture saved before the
    // move.
    const Surface before = s;
    CopyPixels(s, 5 + dx, 5 + dy, 15, 10, s, 5, 5, kAll);
    const Surface want =
        ReferenceStretch(before, 5 + dx, 5 + dy, 15, 10, before, 5, 5, 15, 10, kAll);
    EXPECT_EQ(SurfaceDiff(s, want), "") << "move by " << dx << "," << dy;
  }
}

TEST(FillPixels, FillsOnlyTheRectangleInsideTheClip) {
  Surface s = Pattern(20, 10, 3);
  const Surface before = s;
  FillPixels(s, {-5, 2, 12, 30}, 0xABCDEF, {0, 0, 10, 8});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      // The rectangle sets only the top edge, 2. The clip cuts its left from -5 to 0, its right
      // from 12 to 10 and its bottom from 30 to 8.
      const bool inside = x < 10 && y >= 2 && y < 8;
      EXPECT_EQ(s.at(x, y), inside ? 0xABCDEFu : before.at(x, y)) << x << "," << y;
    }
}

TEST(Polygon, RectangleFillLeavesRightAndBottomEdgesForTheOutline) {
  const POINT rect[] = {{0, 0}, {465, 0}, {465, 332}, {0, 332}};
  Surface s(500, 400, 0xFFFFFF);
  // The zeros after the point count are dx, dy and the black pixel. Column 464 has its centre at
  // 464.5, inside the edge at 465, while column 465 has its centre at 465.5, outside.
  FillPolygon(s, rect, 4, 0, 0, 0, kAll);
  int filled = 0;
  for (std::uint32_t p : s.pixels) filled += p == 0;
  EXPECT_EQ(filled, 465 * 332);
  EXPECT_EQ(s.at(464, 331), 0u);
  EXPECT_EQ(s.at(465, 331), 0xFFFFFFu);

  OutlinePolygon(s, rect, 4, 0, 0, 0, kAll);
  int black = 0;
  // Starts inside out, so the first black pixel sets all four sides. Right and bottom are
  // exclusive, hence the + 1 below.
  IRect box{1000, 1000, -1, -1};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.at(x, y) == 0) {
        ++black;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
  // The outline runs through column 465 and row 332, adding one column and one row to the fill's
  // 465 x 332.
  EXPECT_EQ(black, 466 * 333);
  EXPECT_EQ(box, (IRect{0, 0, 466, 333}));
}

TEST(Polygon, TriangleFillsPixelsWhoseCentresAreInside) {
  const POINT tri[] = {{2, 1}, {18, 4}, {6, 15}};
  Surface s(20, 20, 0xFFFFFF);
  // Moved down by 2, the triangle would reach y = 17, so the clip at 12 cuts off its lower part.
  FillPolygon(s, tri, 3, 1, 2, 0, {0, 0, 20, 12});
  // Inside test by edge signs at each pixel centre (the triangle is offset by 1, 2).
  const auto side = [](double ax, double ay, double bx, double by, double px, double py) {
    // The cross product's sign tells which side of the edge from a to b the point lies on.
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      const double px = x - 1 + 0.5, py = y - 2 + 0.5;
      const double a = side(2, 1, 18, 4, px, py), b = side(18, 4, 6, 15, px, py),
                   c = side(6, 15, 2, 1, px, py);
      // Accepting all positive or all negative makes the test independent of the corner order.
      // Pixel (8, 6) has its centre at (7.5, 4.5) before the offset and gives 39.5, 109.5 and 63,
      // so it is inside.
      const bool inside = ((a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0)) && y < 12;
      EXPECT_EQ(s.at(x, y) == 0, inside) << x << "," << y;
    }
}

TEST(DrawLine, IncludesBothEndPointsAndStaysConnected) {
  Surface s(30, 30, 0xFFFFFF);
  DrawLine(s, 2, 3, 25, 11, 0, kAll);
  EXPECT_EQ(s.at(2, 3), 0u);
  EXPECT_EQ(s.at(25, 11), 0u);
  // The line goes 23 across and 8 down, so x is the long axis. Counting over the whole column
  // height catches doubled pixels as well as gaps.
  for (int x = 2; x <= 25; ++x) {
    int inColumn = 0;
    for (int y = 0; y < 30; ++y) inColumn += s.at(x, y) == 0;
    EXPECT_EQ(inColumn, 1) << "a shallow line has one pixel per column, column " << x;
  }
}

}  // namespace
}  // namespace platform::gdi
