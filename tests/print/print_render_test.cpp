// The three printing methods draw the same picture: the page turned a quarter turn
// anticlockwise, framed in black, on three quarters of the sheet's height, centred, with
// uncoloured paper printed white. Checked on a printer raster of the real platform.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pages/pages.h"
#include "platform/gdi/gdi_internal.h"
#include "print/print.h"
#include "tests/support/designed_colours.h"

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0x00000000;

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  void add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
    bottom = std::max(bottom, y);
  }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

class PrintRender : public ::testing::Test {
 protected:
  void SetUp() override {
    page.assign(PAGE_BYTES, INDEX_PAPER);
    scratch.assign(PAGE_BYTES, 0);
    print.assign(PRINT_BUFFER_BYTES, 0);
    lpDib = page.data();
    lpDibClear = scratch.data();
    lpDibPrint = print.data();
    BuildPalette();
    BITMAPINFOHEADER& h = PageInfo.bmiHeader;
    h = BITMAPINFOHEADER{40, PAGE_WIDTH, PAGE_HEIGHT, 1, 8, 0, PAGE_BYTES, 0, 0, 0, 0};
    // A red mark in the page's top-left corner and a line of ink along its top edge.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) *PagePixel(x, y) = 117;  // family 4 shade 4: pure red
    for (int x = 0; x < PAGE_WIDTH; ++x) *PagePixel(x, 40) = INDEX_INK;
  }
  void TearDown() override { lpDib = lpDibClear = lpDibPrint = nullptr; }

  // Renders on a sheet of W x H device pixels and returns the black frame's box.
  Box Render(int method, int W, int H) {
    nPrintMethod = method;
    hdc = gdi::CreatePrinterDc(W, H, 300);
    sheet = gdi::DcSurface(hdc);
    std::fill(sheet->pixels.begin(), sheet->pixels.end(), kWhite);
    if (method == 0)
      EXPECT_EQ(RenderPageDefault(hdc, W, H), 1);
    else
      EXPECT_EQ(RenderPageAlternate(hdc, W, H), 1);
    Box box;
    for (int y = 0; y < sheet->height; ++y)
      for (int x = 0; x < sheet->width; ++x)
        if (sheet->at(x, y) == kBlack) box.add(x, y);
    return box;
  }
  void TearDownSheet() {
    DeleteDC(hdc);
    hdc = nullptr;
  }

  std::vector<BYTE> page, scratch, print;
  HDC hdc = nullptr;
  core::Surface* sheet = nullptr;
};

struct Placement {
  int method, W, H;
  int left, top, width, height;
};

// The frame's place on three sheets for each method.
const Placement kPlacements[] = {
    {0, 2400, 3150, 373, 394, 1654, 2361},
    {0, 4800, 6360, 729, 795, 3341, 4770},
    {0, 800, 1000, 137, 125, 525, 750},
    {1, 2400, 3150, 374, 394, 1651, 2360},
    {1, 4800, 6360, 731, 795, 3337, 4770},
    {1, 800, 1000, 138, 125, 524, 750},
    {2, 2400, 3150, 268, 243, 1864, 2664},
    {2, 4800, 6360, 536, 516, 3728, 5328},
    // A sheet 20000 high would take a magnification of 27: it stops at 20 (666 x 20 = 13320
    // high at 3340), and the narrow sheet clips the picture at both sides.
    {2, 100, 20000, 0, 3340, 100, 13320},
};

}  // namespace

TEST_F(PrintRender, EachMethodPlacesTheFramedPageOnTheSheet) {
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(testing::Message() << "method " << p.method << " on " << p.W << " x " << p.H);
    const Box box = Render(p.method, p.W, p.H);
    EXPECT_EQ(box.left, p.left);
    EXPECT_EQ(box.top, p.top);
    EXPECT_EQ(box.width(), p.width);
    EXPECT_EQ(box.height(), p.height);
    TearDownSheet();
  }
}

// Sheets on which each method draws a whole-number enlargement, so the sheet can be compared
// pixel for pixel with the framed picture worked out from the page here.
struct WholeSheet {
  int method, W, H;
  int frame;  // black border around the turned picture, before enlargement
  int scale;  // enlargement
  int x, y;   // top-left corner of the framed picture on the sheet
};

const WholeSheet kWholeSheets[] = {
    {0, 1600, 2672, 4, 3, 98, 334},   // drawn height 2004 = 3 x 668, width 1404 = 3 x 468
    {1, 1600, 888, 3, 1, 567, 111},   // halves of 333 rows, 1:1
    {2, 1600, 2220, 3, 3, 101, 111},  // magnification (2220 x 9 / 10) / 666 = 3
    // The magnification at its bounds, on sheets too narrow for the picture: 2 is raised to 3
    // (and the left edge, -648.5, rounds down); 19 stays 19; 20 is reached; 21 stops at 20.
    {2, 101, 1480, 3, 3, -649, -259},
    {2, 100, 14799, 3, 19, -4377, 1072},
    {2, 100, 14800, 3, 20, -4610, 740},
    {2, 100, 15540, 3, 20, -4610, 1110},
};

TEST_F(PrintRender, EachMethodDrawsTheFramedTurnedPagePixelForPixel) {
  // Every index a page can hold, and no two neighbours alike: a pixel out of place shows.
  for (int y = 0; y < PAGE_HEIGHT; ++y)
    for (int x = 0; x < PAGE_WIDTH; ++x) *PagePixel(x, y) = BYTE((x * 7 + y * 13) % 226);
  for (const WholeSheet& c : kWholeSheets) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " on " << c.W << " x " << c.H);
    Render(c.method, c.W, c.H);
    const int width = (PAGE_HEIGHT + 2 * c.frame) * c.scale;
    const int height = (PAGE_WIDTH + 2 * c.frame) * c.scale;
    // What the sheet shows at (sx, sy): white outside the picture; inside it the frame, or the
    // page turned a quarter turn anticlockwise (its top edge up the left side), paper in white.
    auto expected = [&](int sx, int sy) -> std::uint32_t {
      if (sx < c.x || sy < c.y || sx >= c.x + width || sy >= c.y + height) return kWhite;
      const int u = (sx - c.x) / c.scale - c.frame;
      const int v = (sy - c.y) / c.scale - c.frame;
      if (u < 0 || v < 0 || u >= PAGE_HEIGHT || v >= PAGE_WIDTH) return kBlack;
      const int index = *PagePixel(PAGE_WIDTH - 1 - v, u);
      return index == INDEX_PAPER ? kWhite : book::DesignedColour(index);
    };
    int wrong = 0;
    std::string first;
    for (int sy = 0; sy < sheet->height; ++sy) {
      for (int sx = 0; sx < sheet->width; ++sx) {
        const std::uint32_t want = expected(sx, sy);
        const std::uint32_t got = sheet->at(sx, sy) & 0xFFFFFF;
        if (got != want && wrong++ == 0)
          first = testing::PrintToString(sx) + "," + testing::PrintToString(sy);
      }
    }
    EXPECT_EQ(wrong, 0) << "sheet pixels unlike the framed turned page, the first at " << first;
    TearDownSheet();
  }
}

TEST_F(PrintRender, ThePageIsTurnedAnticlockwiseWithPaperInWhite) {
  for (int method : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "method " << method);
    const Box box = Render(method, 2400, 3150);
    // The page's top-left corner lands at the bottom-left inside the frame: red there.
    const int frame = method == 0 ? 4 : 3;
    const double scale = double(box.height()) / (660 + 2 * frame);
    const int x = box.left + int((frame + 5) * scale);
    const int y = box.bottom - int((frame + 5) * scale);
    EXPECT_EQ(sheet->at(x, y), 0x00FF0000u);
    // The ink line along the page's top edge runs up the left side, 40 pixels in.
    const int ink_x = box.left + int((frame + 40.5) * scale);
    EXPECT_EQ(sheet->at(ink_x, (box.top + box.bottom) / 2), kBlack);
    // Uncoloured paper prints white, not the screen's grey.
    const int paper_x = box.left + int((frame + 200) * scale);
    EXPECT_EQ(sheet->at(paper_x, (box.top + box.bottom) / 2), kWhite);
    TearDownSheet();
  }
}

TEST_F(PrintRender, TheTileMethodClipsOnASmallSheet) {
  // s = 3 on an 800 x 1000 sheet: 1398 x 1998 at -299, -499, larger than the sheet on every
  // side. With a page of ink the whole sheet is black: nothing is shifted onto the sheet.
  std::fill(page.begin(), page.end(), INDEX_INK);
  const Box box = Render(2, 800, 1000);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 799);
  EXPECT_EQ(box.bottom, 999);
  int white = 0;
  for (std::uint32_t p : sheet->pixels) white += p != kBlack;
  EXPECT_EQ(white, 0);
  TearDownSheet();
}

TEST_F(PrintRender, WithoutAPageNothingIsDrawn) {
  lpDib = nullptr;
  hdc = gdi::CreatePrinterDc(100, 100, 300);
  EXPECT_EQ(RenderPageDefault(hdc, 100, 100), 0);
  EXPECT_EQ(RenderPageAlternate(hdc, 100, 100), 0);
  TearDownSheet();
}
