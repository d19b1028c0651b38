// StretchDIBits and SetDIBitsToDevice: where each DIB row lands, against a reference that reads
// the DIB in its own coordinates (x from the left, y from the bottom for bottom-up images).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "tests/support/platform/gdi/gdi_test_support.h"

namespace platform {
namespace {

using core::Surface;

// A DIB with its header, colour table and bits in one block, as the program keeps its page.
struct TestDib {
  std::vector<std::uint8_t> info;  // BITMAPINFOHEADER + colour table
  std::vector<std::uint8_t> bits;
  int width = 0, height = 0, bitCount = 0;
  std::size_t stride = 0;

  const BITMAPINFO* header() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  bool topDown() const { return height < 0; }
  int rows() const { return std::abs(height); }

  // Memory row of the pixel at DIB y (from the bottom-left for bottom-up images, from the top
  // for top-down ones), as the format defines it.
  std::size_t rowOffset(int dibY) const { return std::size_t(dibY) * stride; }

  // The surface pixel the DIB holds at (x, dibY).
  std::uint32_t pixel(int x, int dibY) const {
    const std::uint8_t* row = bits.data() + rowOffset(dibY);
    const auto* table = reinterpret_cast<const RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    auto fromTable = [&](int i) {
      return (std::uint32_t(table[i].rgbRed) << 16) | (std::uint32_t(table[i].rgbGreen) << 8) |
             table[i].rgbBlue;
    };
    switch (bitCount) {
      case 1:
        return fromTable((row[x / 8] >> (7 - x % 8)) & 1);
      case 4:
        return fromTable(x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
      case 8:
        return fromTable(row[x]);
      default: {  // blue, green, red (and an unused byte for 32 bits)
        const std::uint8_t* p = row + std::size_t(x) * std::size_t(bitCount / 8);
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
      }
    }
  }
};

TestDib MakeDib(int width, int height, int bitCount) {
  TestDib d;
  d.width = width;
  d.height = height;
  d.bitCount = bitCount;
  d.stride = std::size_t((width * bitCount + 31) / 32) * 4;
  const int colours = bitCount <= 8 ? 1 << bitCount : 0;
  d.info.resize(sizeof(BITMAPINFOHEADER) + std::size_t(colours) * sizeof(RGBQUAD));
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = WORD(bitCount);
  h.biCompression = BI_RGB;
  std::memcpy(d.info.data(), &h, sizeof h);
  auto* table = reinterpret_cast<RGBQUAD*>(d.info.data() + sizeof h);
  for (int i = 0; i < colours; ++i)
    table[i] = RGBQUAD{BYTE(i * 3), BYTE(255 - i), BYTE(i ^ 0x5A), 0};
  d.bits.resize(d.stride * std::size_t(d.rows()));
  for (int y = 0; y < d.rows(); ++y)
    for (std::size_t b = 0; b < d.stride; ++b)
      d.bits[std::size_t(y) * d.stride + b] =
          std::uint8_t((y * 37 + int(b) * 11 + y * int(b)) & 0xFF);
  return d;
}

using Canvas = gdi::TestCanvas;
using gdi::CaseName;
using gdi::NearestSource;
using gdi::SurfaceDiff;

// Where StretchDIBits puts the DIB, per pixel. The source rectangle's rows run from srcY up
// (bottom-up) and its top meets the destination's top; for top-down DIBs y runs downwards.
Surface ReferenceStretchDib(const Surface& before, const TestDib& dib, int x, int y, int w, int h,
                            int sx, int sy, int sw, int sh, int firstScan = 0,
                            int scans = 1 << 30) {
  Surface out = before;
  const int dxLo = w >= 0 ? x : x + w + 1, dn = std::abs(w);
  const int dyLo = h >= 0 ? y : y + h + 1, dm = std::abs(h);
  const int sxLo = sw >= 0 ? sx : sx + sw + 1, sn = std::abs(sw);
  const int syLo = sh >= 0 ? sy : sy + sh + 1, sm = std::abs(sh);
  for (int py = std::max(0, dyLo); py < std::min(out.height, dyLo + dm); ++py)
    for (int px = std::max(0, dxLo); px < std::min(out.width, dxLo + dn); ++px) {
      const int u = NearestSource(px - dxLo, dn, sxLo, sn, (w < 0) != (sw < 0));
      // k-th row of the source rectangle counted from the destination's top.
      const int k = NearestSource(py - dyLo, dm, 0, sm, (h < 0) != (sh < 0));
      const int v = dib.topDown() ? syLo + k : syLo + sm - 1 - k;
      if (u < 0 || u >= dib.width || v < 0 || v >= dib.rows()) continue;
      if (v < firstScan || v >= firstScan + scans) continue;
      out.at(px, py) = dib.pixel(u, v);
    }
  return out;
}

struct DibCase {
  const char* name;
  int bitCount, dibHeight;  // negative height: top-down
  int x, y, w, h, sx, sy, sw, sh;
};

void PrintTo(const DibCase& c, std::ostream* os) {
  *os << c.name;
}

const DibCase kDibCases[] = {
    {"8 bit whole image 1 to 1", 8, 20, 3, 4, 23, 20, 0, 0, 23, 20},
    {"8 bit source rectangle from the bottom left", 8, 20, 0, 0, 10, 6, 5, 3, 10, 6},
    {"8 bit clipped on every side", 8, 20, -4, -5, 23, 20, 0, 0, 23, 20},
    {"8 bit source partly outside", 8, 20, 2, 2, 20, 15, 10, 12, 20, 15},
    {"8 bit scaled up", 8, 20, 0, 0, 40, 35, 2, 3, 9, 8},
    {"8 bit scaled down", 8, 20, 1, 1, 9, 7, 0, 0, 23, 20},
    {"8 bit mirrored left right", 8, 20, 22, 0, -23, 20, 0, 0, 23, 20},
    {"8 bit mirrored by a negative source height", 8, 20, 0, 0, 23, 20, 0, 19, 23, -20},
    {"8 bit top down", 8, -20, 3, 4, 23, 20, 0, 0, 23, 20},
    {"8 bit top down source rectangle", 8, -20, 0, 0, 10, 6, 5, 3, 10, 6},
    {"24 bit 1 to 1", 24, 20, 1, 2, 23, 20, 0, 0, 23, 20},
    {"24 bit scaled", 24, 20, 0, 0, 31, 27, 3, 2, 17, 15},
    {"1 bit 1 to 1", 1, 20, 0, 0, 23, 20, 0, 0, 23, 20},
    {"1 bit scaled", 1, -20, 0, 0, 37, 33, 1, 1, 20, 18},
    {"4 bit 1 to 1", 4, 20, 2, 0, 23, 20, 0, 0, 23, 20},
    {"4 bit odd source column mirrored", 4, 20, 20, 0, -19, 20, 3, 0, 19, 20},
    {"32 bit scaled down", 32, -20, 0, 0, 13, 11, 1, 2, 22, 18},
};

class StretchDibTest : public testing::TestWithParam<DibCase> {};

TEST_P(StretchDibTest, RowsLandWhereTheReferencePutsThem) {
  const DibCase& c = GetParam();
  const TestDib dib = MakeDib(23, c.dibHeight, c.bitCount);
  Canvas canvas(30, 28);
  const Surface before = canvas.surface();
  StretchDIBits(canvas.dc, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, dib.bits.data(),
                dib.header(), DIB_RGB_COLORS, SRCCOPY);
  const Surface want = ReferenceStretchDib(before, dib, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh);
  EXPECT_EQ(SurfaceDiff(canvas.surface(), want), "");
}

TEST_P(StretchDibTest, SetDIBitsToDeviceDrawsTheSameAtOneToOne) {
  const DibCase& c = GetParam();
  const TestDib dib = MakeDib(23, c.dibHeight, c.bitCount);
  Canvas canvas(30, 28);
  const Surface before = canvas.surface();
  // Same destination position and size as the case, unstretched.
  const int w = std::abs(c.sw), h = std::abs(c.sh);
  const int sx = std::min(c.sx, c.sx + c.sw + 1), sy = c.sh >= 0 ? c.sy : c.sy + c.sh + 1;
  SetDIBitsToDevice(canvas.dc, c.x, c.y, DWORD(w), DWORD(h), sx, sy, 0, UINT(dib.rows()),
                    dib.bits.data(), dib.header(), DIB_RGB_COLORS);
  const Surface want = ReferenceStretchDib(before, dib, c.x, c.y, w, h, sx, sy, w, h);
  EXPECT_EQ(SurfaceDiff(canvas.surface(), want), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, StretchDibTest, testing::ValuesIn(kDibCases), CaseName());

TEST(StretchDIBits, PageRedrawPutsPagePixelXYAtScreen70PlusXY) {
  const TestDib page = MakeDib(660, 460, 8);
  Canvas screen(800, 600);
  EXPECT_EQ(StretchDIBits(screen.dc, 70, 70, 660, 460, 0, 0, 660, 460, page.bits.data(),
                          page.header(), DIB_RGB_COLORS, SRCCOPY),
            460);
  const auto pagePixel = [&](int x, int y) { return page.pixel(x, 459 - y); };
  for (const auto& [x, y] : {std::pair{0, 0}, {659, 459}, {659, 0}, {0, 459}, {321, 123}})
    EXPECT_EQ(screen.surface().at(70 + x, 70 + y), pagePixel(x, y)) << x << "," << y;
  // Top-left page pixel is byte 459 * 660 of the bits, bottom-right byte 659.
  const auto* table = reinterpret_cast<const RGBQUAD*>(page.info.data() + sizeof(BITMAPINFOHEADER));
  const RGBQUAD tl = table[page.bits[459 * 660]];
  EXPECT_EQ(screen.surface().at(70, 70),
            (std::uint32_t(tl.rgbRed) << 16) | (std::uint32_t(tl.rgbGreen) << 8) | tl.rgbBlue);
}

TEST(StretchDIBits, ShortColourTableLeavesUnlistedIndicesBlack) {
  TestDib dib = MakeDib(4, 1, 8);
  reinterpret_cast<BITMAPINFOHEADER*>(dib.info.data())->biClrUsed = 2;
  dib.bits[0] = 1;
  dib.bits[1] = 7;
  Canvas canvas(4, 1);
  StretchDIBits(canvas.dc, 0, 0, 4, 1, 0, 0, 4, 1, dib.bits.data(), dib.header(), DIB_RGB_COLORS,
                SRCCOPY);
  EXPECT_EQ(canvas.surface().at(0, 0), dib.pixel(0, 0));
  EXPECT_EQ(canvas.surface().at(1, 0), 0u);
}

TEST(StretchDIBits, RefusesWhatItCannotDraw) {
  const TestDib dib = MakeDib(4, 4, 8);
  Canvas canvas(4, 4);
  const Surface before = canvas.surface();
  TestDib compressed = dib;
  reinterpret_cast<BITMAPINFOHEADER*>(compressed.info.data())->biCompression = 1;
  TestDib fourteenBits = dib;
  reinterpret_cast<BITMAPINFOHEADER*>(fourteenBits.info.data())->biBitCount = 14;
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), dib.header(),
                          1 /* palette indices */, SRCCOPY),
            0);
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), compressed.header(),
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), fourteenBits.header(),
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 4, 4, 0, 0, 4, 4, nullptr, dib.header(), DIB_RGB_COLORS,
                          SRCCOPY),
            0);
  EXPECT_EQ(SurfaceDiff(canvas.surface(), before), "");
}

// The page redraw onto a window partly covered by another: only the visible pieces change.
TEST(StretchDIBits, WindowDcDrawsOnlyInsideItsRegion) {
  const TestDib page = MakeDib(23, 20, 8);
  core::Surface& screen = core::screen().surface;
  for (std::size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = std::uint32_t(i * 7);
  core::Region visible({100, 100, 140, 130});
  visible.subtract({110, 105, 120, 140});  // a dialog over the middle
  HDC dc = gdi::CreateWindowDc(reinterpret_cast<HWND>(std::uintptr_t(5)), {95, 98}, visible);
  const Surface before = screen;
  StretchDIBits(dc, 7, 4, 23, 20, 0, 0, 23, 20, page.bits.data(), page.header(), DIB_RGB_COLORS,
                SRCCOPY);
  const Surface drawn = ReferenceStretchDib(before, page, 102, 102, 23, 20, 0, 0, 23, 20);
  for (int y = 90; y < 140; ++y)
    for (int x = 90; x < 150; ++x)
      ASSERT_EQ(screen.at(x, y), visible.contains(x, y) ? drawn.at(x, y) : before.at(x, y))
          << x << "," << y;
  DeleteDC(dc);
}

// The page redrawn onto the screen after a fill frame: only the pixels whose indices changed
// are converted and marked for the host, and the screen is exactly what a whole drawing of the
// page leaves.
struct ScreenPage {
  HDC dc = gdi::CreateWindowDc(reinterpret_cast<HWND>(std::uintptr_t(7)), {0, 0},
                               core::Region({0, 0, 800, 600}));
  ~ScreenPage() { DeleteDC(dc); }
  static core::Screen& screen() { return core::screen(); }
  void draw(const TestDib& page, int x = 70, int y = 70) const {
    StretchDIBits(dc, x, y, 660, 460, 0, 0, 660, 460, page.bits.data(), page.header(),
                  DIB_RGB_COLORS, SRCCOPY);
  }
};

// Page pixel x, y (rows from the top) of a bottom-up page.
std::uint8_t& PageIndex(TestDib& page, int x, int y) {
  return page.bits[std::size_t(459 - y) * page.stride + std::size_t(x)];
}

TEST(PageOnScreen, ARedrawMarksWhatChangedAndLeavesTheWholeDrawingsPixels) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // page pixels
  };
  const Case cases[] = {
      {"nothing", {}},
      {"one pixel in the middle", {{321, 123}}},
      {"the first and the last column", {{0, 459}, {659, 10}}},
      {"two far apart on one row", {{3, 200}, {650, 200}}},
      {"the last of a word of eight alone", {{39, 50}}},
      {"a block's last pixel and the next one's first", {{31, 40}, {32, 40}}},
      {"a diagonal", {{100, 100}, {101, 101}, {102, 102}, {103, 103}, {400, 300}}},
  };
  ScreenPage on;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDib page = MakeDib(660, 460, 8);
    on.draw(page);
    on.screen().dirty.change([](platform::core::DirtyArea& area) { area = {}; });
    for (const auto& [x, y] : c.changed) PageIndex(page, x, y) ^= 0x81;
    const Surface before = on.screen().surface;
    on.draw(page);
    const Surface want = ReferenceStretchDib(before, page, 70, 70, 660, 460, 0, 0, 660, 460);
    EXPECT_EQ(SurfaceDiff(on.screen().surface, want), "");

    const core::DirtyArea& dirty = *on.screen().dirty;
    EXPECT_EQ(dirty.empty(), c.changed.empty());
    std::vector<core::IRect> rects;
    dirty.rects(rects);
    core::IRect changed;
    for (const auto& [x, y] : c.changed) {
      const int sx = 70 + x, sy = 70 + y;
      changed = core::Bounds(changed, {sx, sy, sx + 1, sy + 1});
      bool covered = false;
      for (const core::IRect& r : rects) covered = covered || r.contains(sx, sy);
      EXPECT_TRUE(covered) << x << "," << y << " not shown";
    }
    // Marked by the word of eight indices at most, never the page: what goes to the display
    // is within a few blocks of 16 x 8 pixels of each change.
    const core::IRect within{changed.left - 7, changed.top, changed.right + 7, changed.bottom};
    EXPECT_EQ(core::Intersect(dirty.bounds(), within), dirty.bounds());
    long sent = 0;
    for (const core::IRect& r : rects) sent += long(r.width()) * r.height();
    EXPECT_LE(sent, long(c.changed.size()) * 2 * 16 * 8);
  }
}

// What the screen shows is only trusted while nothing else has drawn there and the page is
// drawn the same way again; otherwise the redraw is a whole one.
TEST(PageOnScreen, ARedrawAfterAnythingElseIsAWholeOne) {
  struct Case {
    const char* name;
    std::function<void(const ScreenPage&, TestDib&)> between;
    int x = 70;  // where the second drawing goes
  };
  const Case cases[] = {
      {"something else drew over the page",
       [](const ScreenPage& on, TestDib&) { PatBlt(on.dc, 100, 100, 50, 50, BLACKNESS); }},
      {"the colour table changed",
       [](const ScreenPage&, TestDib& page) {
         auto* table = reinterpret_cast<RGBQUAD*>(page.info.data() + sizeof(BITMAPINFOHEADER));
         table[PageIndex(page, 5, 5)].rgbRed ^= 0xFF;
       }},
      {"the page is drawn elsewhere", [](const ScreenPage&, TestDib&) {}, 60},
      {"the first drawing lacked rows",
       [](const ScreenPage& on, TestDib& page) {
         PatBlt(on.dc, 0, 0, 800, 600, WHITENESS);
         // Only the lower 100 scan lines: page rows 360..459 from the top.
         SetDIBitsToDevice(on.dc, 70, 70, 660, 460, 0, 0, 0, 100, page.bits.data(), page.header(),
                           DIB_RGB_COLORS);
       }},
  };
  ScreenPage on;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDib page = MakeDib(660, 460, 8);
    on.draw(page);
    c.between(on, page);
    const Surface before = on.screen().surface;
    on.draw(page, c.x);
    const Surface want = ReferenceStretchDib(before, page, c.x, 70, 660, 460, 0, 0, 660, 460);
    EXPECT_EQ(SurfaceDiff(on.screen().surface, want), "");
  }
}

// A top-down picture of the same size after a bottom-up one: its rows are its own.
TEST(PageOnScreen, ThePictureDrawnTheOtherWayUpIsDrawnWhole) {
  ScreenPage on;
  const TestDib bottomUp = MakeDib(660, 460, 8);
  on.draw(bottomUp);
  TestDib topDown = MakeDib(660, -460, 8);
  // The same bytes in memory, so only the row order tells them apart.
  topDown.bits = bottomUp.bits;
  const Surface before = on.screen().surface;
  StretchDIBits(on.dc, 70, 70, 660, 460, 0, 0, 660, 460, topDown.bits.data(), topDown.header(),
                DIB_RGB_COLORS, SRCCOPY);
  const Surface want = ReferenceStretchDib(before, topDown, 70, 70, 660, 460, 0, 0, 660, 460);
  EXPECT_EQ(SurfaceDiff(on.screen().surface, want), "");
}

// The scan-line window: bits hold only scan lines startScan .. startScan + lines - 1.
struct ScanCase {
  const char* name;
  int srcY, height;       // source rectangle rows, from the bottom
  UINT startScan, lines;  // what the buffer holds
  int expectedReturn;
};

TEST(SetDIBitsToDevice, DrawsOnlyTheScanLinesTheBufferHolds) {
  const ScanCase cases[] = {
      {"window covers the rectangle", 4, 8, 2, 12, 8},
      {"window is the rectangle's lower part", 4, 8, 0, 7, 3},
      {"window is the rectangle's upper part", 4, 8, 9, 11, 3},
      {"window inside the rectangle", 2, 14, 6, 3, 3},
      {"window outside the rectangle", 0, 5, 12, 4, 0},
      {"window reaches past the image top", 10, 10, 15, 100, 5},
  };
  const TestDib dib = MakeDib(9, 20, 8);
  for (const ScanCase& c : cases) {
    Canvas canvas(12, 24);
    const Surface before = canvas.surface();
    const std::uint8_t* band = dib.bits.data() + dib.rowOffset(int(c.startScan));
    const int drawn = SetDIBitsToDevice(canvas.dc, 1, 2, 9, DWORD(c.height), 0, c.srcY, c.startScan,
                                        c.lines, band, dib.header(), DIB_RGB_COLORS);
    const Surface want = ReferenceStretchDib(before, dib, 1, 2, 9, c.height, 0, c.srcY, 9, c.height,
                                             int(c.startScan), int(c.lines));
    EXPECT_EQ(SurfaceDiff(canvas.surface(), want), "") << c.name;
    EXPECT_EQ(drawn, c.expectedReturn) << c.name;
  }
}

// The two calls of the alternate print methods: a turned page of 460 x 660 split into halves
// of 330 rows, each drawn into a 500 x 400 bitmap holding a black block.
TEST(SetDIBitsToDevice, PrintHalvesLandRowForRow) {
  const TestDib turned = MakeDib(460, 660, 8);
  const auto check = [&](Canvas& half, int top, int firstDibRow, const char* what) {
    // Destination row top + r shows DIB row (counted from the bottom) firstDibRow - r.
    for (int r = 0; r < 330; ++r)
      for (int x : {0, 1, 230, 458, 459})
        ASSERT_EQ(half.surface().at(3 + x, top + r), turned.pixel(x, firstDibRow - r))
            << what << " row " << r << " column " << x;
  };
  const auto blackBlock = [](Canvas& c) {
    HGDIOBJ pen = SelectObject(c.dc, GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    PatBlt(c.dc, 0, 0, 500, 400, WHITENESS);
    const POINT block[] = {{0, 0}, {465, 0}, {465, 332}, {0, 332}};
    Polygon(c.dc, block, 4);
    SelectObject(c.dc, pen);
    SelectObject(c.dc, brush);
  };

  Canvas upper(500, 400), lower(500, 400), upperBanded(500, 400);
  blackBlock(upper);
  blackBlock(lower);
  blackBlock(upperBanded);
  // Upper half: source rows 330..659 of the whole buffer.
  EXPECT_EQ(SetDIBitsToDevice(upper.dc, 3, 3, 460, 330, 0, 330, 0, 660, turned.bits.data(),
                              turned.header(), DIB_RGB_COLORS),
            330);
  check(upper, 3, 659, "upper");
  // The same rows handed over as a band of scan lines 330..659.
  EXPECT_EQ(SetDIBitsToDevice(upperBanded.dc, 3, 3, 460, 330, 0, 330, 330, 330,
                              turned.bits.data() + turned.rowOffset(330), turned.header(),
                              DIB_RGB_COLORS),
            330);
  EXPECT_EQ(SurfaceDiff(upperBanded.surface(), upper.surface()), "");
  // Lower half: source rows 0..329 passed as the first 330 scan lines of the buffer.
  EXPECT_EQ(SetDIBitsToDevice(lower.dc, 3, 0, 460, 330, 0, 0, 0, 330, turned.bits.data(),
                              turned.header(), DIB_RGB_COLORS),
            330);
  check(lower, 0, 329, "lower");

  // The black block frames each half: 3 pixels at the top (upper) or bottom (lower) and sides.
  EXPECT_EQ(upper.surface().at(1, 1), 0u);
  EXPECT_EQ(upper.surface().at(464, 200), 0u);
  EXPECT_EQ(upper.surface().at(1, 332), 0u);
  EXPECT_EQ(upper.surface().at(200, 333), 0xFFFFFFu);
  EXPECT_EQ(lower.surface().at(200, 331), 0u);
  EXPECT_EQ(lower.surface().at(200, 332), 0u);
  EXPECT_EQ(lower.surface().at(466, 10), 0xFFFFFFu);
}

}  // namespace
}  // namespace platform
