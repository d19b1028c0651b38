// DCs and drawing objects: the live-object count, selection rules, stock objects, device caps,
// and window DCs on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform {
namespace {

// One scenario for the count test. `run` has to release whatever it creates; `name` identifies the
// scenario when the count is off.
struct Cycle {
  const char* name;
  std::function<void()> run;
};

TEST(GdiLiveObjectCount, ReturnsToItsStartAfterCreateSelectDeleteCycles) {
  const Cycle cycles[] = {
      {"memory DC alone", [] { EXPECT_TRUE(DeleteDC(CreateCompatibleDC(nullptr))); }},
      {"back buffer: DC, bitmap selected, DC deleted first, then bitmap",
       [] {
         HDC dc = CreateCompatibleDC(nullptr);
         HBITMAP bm = CreateCompatibleBitmap(dc, 800, 600);
         SelectObject(dc, bm);
         // The bitmap is still selected here. DeleteDC has to release it, or the DeleteObject that
         // follows would be refused.
         EXPECT_TRUE(DeleteDC(dc));
         EXPECT_TRUE(DeleteObject(bm));
       }},
      {"bitmap deselected by putting the old one back",
       [] {
         HDC dc = CreateCompatibleDC(nullptr);
         HBITMAP bm = CreateCompatibleBitmap(dc, 10, 10);
         HGDIOBJ old = SelectObject(dc, bm);
         // Putting the old bitmap back releases `bm` while the DC lives on, so here the bitmap can
         // go first.
         SelectObject(dc, old);
         EXPECT_TRUE(DeleteObject(bm));
         EXPECT_TRUE(DeleteDC(dc));
       }},
      {"pen, brush and font selected and restored",
       [] {
         HDC dc = CreateCompatibleDC(nullptr);
         HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
         HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
         HFONT font = CreateFontA(-13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "arial");
         HGDIOBJ oldPen = SelectObject(dc, pen);
         HGDIOBJ oldBrush = SelectObject(dc, brush);
         HGDIOBJ oldFont = SelectObject(dc, font);
         // A pen, brush or font that a DC still holds cannot be deleted, so all three are swapped
         // out before the deletes.
         SelectObject(dc, oldPen);
         SelectObject(dc, oldBrush);
         SelectObject(dc, oldFont);
         EXPECT_TRUE(DeleteObject(pen));
         EXPECT_TRUE(DeleteObject(brush));
         EXPECT_TRUE(DeleteObject(font));
         EXPECT_TRUE(DeleteDC(dc));
       }},
      {"objects still selected when the DC goes",
       [] {
         HDC dc = CreateCompatibleDC(nullptr);
         HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
         SelectObject(dc, brush);
         // Neither the brush nor the stock pen is swapped back, so DeleteDC alone must drop the
         // hold on the brush.
         SelectObject(dc, GetStockObject(NULL_PEN));
         EXPECT_TRUE(DeleteDC(dc));
         EXPECT_TRUE(DeleteObject(brush));
       }},
      {"stock objects selected and deleted in vain",
       [] {
         HDC dc = CreateCompatibleDC(nullptr);
         for (int i : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN,
                       SYSTEM_FONT, DEFAULT_GUI_FONT}) {
           SelectObject(dc, GetStockObject(i));
           // The refusal must leave the stock object usable, since the following rounds of the
           // cycle select the same ones again.
           EXPECT_FALSE(DeleteObject(GetStockObject(i)));
         }
         EXPECT_TRUE(DeleteDC(dc));
       }},
      {"window and printer DCs",
       [] {
         EXPECT_TRUE(
             DeleteDC(gdi::CreateWindowDc(nullptr, {0, 0}, core::Region({0, 0, 800, 600}))));
         EXPECT_TRUE(DeleteDC(gdi::CreatePrinterDc(240, 315, 30)));
       }},
      {"bitmap from pixels",
       [] {
         const std::uint32_t px[4] = {1, 2, 3, 4};
         EXPECT_TRUE(DeleteObject(gdi::CreateBitmapFromPixels(2, 2, px)));
       }},
  };
  for (const Cycle& c : cycles) {
    // The start is taken anew for each scenario, so a leak in one does not make the later ones
    // fail. With three runs, one object lost per run shows as start + 3.
    const int start = GdiLiveObjectCount();
    for (int i = 0; i < 3; ++i) c.run();
    EXPECT_EQ(GdiLiveObjectCount(), start) << c.name;
  }
}

TEST(GdiLiveObjectCount, CountsDcsAndObjectsButNotStockObjects) {
  const int start = GdiLiveObjectCount();
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GdiLiveObjectCount(), start + 1);
  HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
  EXPECT_EQ(GdiLiveObjectCount(), start + 2);
  // Fetching stock objects must not move the count, whether or not this is the first time they are
  // asked for.
  GetStockObject(WHITE_BRUSH);
  GetStockObject(DEFAULT_GUI_FONT);
  EXPECT_EQ(GdiLiveObjectCount(), start + 2);
  DeleteObject(bm);
  DeleteDC(dc);
  EXPECT_EQ(GdiLiveObjectCount(), start);
}

// SelectObject is told no kind: it finds it from the handle, and each kind has its own place in
// the DC. The brush and bitmap selections are interleaved to show that one does not replace the
// other.
TEST(SelectObject, ReturnsThePreviousObjectOfTheSameKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP a = CreateCompatibleBitmap(dc, 2, 2);
  HBITMAP b = CreateCompatibleBitmap(dc, 3, 3);
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HGDIOBJ defaultBitmap = SelectObject(dc, a);
  ASSERT_NE(defaultBitmap, nullptr);
  BITMAP info{};
  // GetObject answers with the number of bytes it wrote, so the full structure size means success.
  ASSERT_EQ(GetObject(defaultBitmap, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 1) << "a fresh memory DC holds a 1x1 bitmap";
  EXPECT_EQ(info.bmHeight, 1);
  // The white brush is the one AddDc puts into a new DC.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, b), a) << "selecting a brush does not disturb the bitmap";
  EXPECT_EQ(SelectObject(dc, defaultBitmap), b);
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
  // The defaults are back in the DC by now, so none of the three objects is held any more.
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(brush);
  DeleteDC(dc);
}

// A bitmap records the single DC that holds it, unlike pens, brushes and fonts, which only count
// their holders.
TEST(SelectObject, BitmapInAnotherDcCannotBeSelectedUntilReleased) {
  HDC one = CreateCompatibleDC(nullptr);
  HDC two = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(one, 5, 5);
  ASSERT_NE(SelectObject(one, bm), nullptr);
  EXPECT_EQ(SelectObject(two, bm), nullptr);
  // The previous bitmap is `bm` itself, so the call returns the handle it was given.
  EXPECT_EQ(SelectObject(one, bm), bm) << "selecting it again into its own DC is allowed";
  DeleteDC(one);  // deselects everything
  EXPECT_NE(SelectObject(two, bm), nullptr);
  DeleteDC(two);
  EXPECT_TRUE(DeleteObject(bm));
}

// A refused delete must change nothing: the handles stay valid, the DC can still draw, and the
// same deletes succeed once the objects are deselected.
TEST(DeleteObject, RefusesSelectedStockAndUnknownObjectsAndKeepsThem) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 2, 2);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bm);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  EXPECT_FALSE(DeleteObject(bm));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_NE(gdi::BitmapSurface(bm), nullptr) << "a refused delete keeps the bitmap";
  EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 2, WHITENESS)) << "and the DC still draws on it";
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_FALSE(DeleteObject(nullptr));
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldPen);
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_TRUE(DeleteObject(pen));
  // Removal raised the slot's generation, so the old handle value no longer matches, neither for a
  // second delete nor for a selection.
  EXPECT_FALSE(DeleteObject(bm)) << "a deleted handle is stale";
  EXPECT_EQ(SelectObject(dc, bm), nullptr);
  DeleteDC(dc);
  // DC handles go stale in the same way, in their own table.
  EXPECT_FALSE(DeleteDC(dc));
}

// A printer DC draws on a page it owns, so it has no place for a bitmap. CreateCompatibleBitmap
// still accepts it as the reference DC.
TEST(SelectObject, BitmapsGoOnlyIntoMemoryDcs) {
  HDC printer = gdi::CreatePrinterDc(100, 100, 300);
  HBITMAP bm = CreateCompatibleBitmap(printer, 2, 2);
  EXPECT_EQ(SelectObject(printer, bm), nullptr);
  DeleteObject(bm);
  DeleteDC(printer);
}

// No DC is needed to make a bitmap; a null one gives the same 32-bit format. A negative width
// yields a null handle.
TEST(CreateCompatibleBitmap, IsBlack32BitOfTheAskedSize) {
  HBITMAP bm = CreateCompatibleBitmap(nullptr, 7, 3);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(bm, sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.bmWidth, 7);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(info.bmBitsPixel, 32);
  for (std::uint32_t p : gdi::BitmapSurface(bm)->pixels) EXPECT_EQ(p, 0u);
  DeleteObject(bm);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
}

TEST(GetDeviceCaps, AnswersForScreenMemoryAndPrinterDcs) {
  HDC memory = CreateCompatibleDC(nullptr);
  HDC printer = gdi::CreatePrinterDc(2400, 3150, 300);
  HDC screen = gdi::CreateWindowDc(nullptr, {0, 0}, core::Region({0, 0, 800, 600}));
  HDC picture = gdi::CreatePrinterDc(1320, 920, 192, DT_RASCAMERA);
  // What GetDeviceCaps must answer for one DC; `dpi` is expected for both axes.
  struct Row {
    HDC dc;
    int horz, vert, dpi, technology;
  };
  for (const Row& r :
       {Row{memory, 800, 600, 96, DT_RASDISPLAY}, Row{screen, 800, 600, 96, DT_RASDISPLAY},
        Row{printer, 2400, 3150, 300, DT_RASPRINTER}, Row{picture, 1320, 920, 192, DT_RASCAMERA}}) {
    EXPECT_EQ(GetDeviceCaps(r.dc, TECHNOLOGY), r.technology);
    EXPECT_EQ(GetDeviceCaps(r.dc, HORZRES), r.horz);
    EXPECT_EQ(GetDeviceCaps(r.dc, VERTRES), r.vert);
    EXPECT_EQ(GetDeviceCaps(r.dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(r.dc, LOGPIXELSX), r.dpi);
    EXPECT_EQ(GetDeviceCaps(r.dc, LOGPIXELSY), r.dpi);
  }
  // The new DC has only the default 1x1 bitmap, so 2400 must come from the printer DC it was made
  // from, not from its surface.
  HDC forPrinter = CreateCompatibleDC(printer);
  EXPECT_EQ(GetDeviceCaps(forPrinter, HORZRES), 2400) << "a memory DC answers for its device";
  EXPECT_EQ(GetDeviceCaps(forPrinter, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(forPrinter, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(forPrinter);
  EXPECT_EQ(gdi::KindOfDc(memory), gdi::DcKind::Memory);
  // This DC was created with a null owner, which makes it a Screen DC rather than a Window one.
  EXPECT_EQ(gdi::KindOfDc(screen), gdi::DcKind::Screen);
  EXPECT_EQ(gdi::KindOfDc(printer), gdi::DcKind::Printer);
  DeleteDC(memory);
  DeleteDC(printer);
  DeleteDC(picture);
  DeleteDC(screen);
}

// Follows one window DC through two positions. DC coordinates plus the origin give screen
// coordinates, while the clip region is already in screen coordinates.
TEST(WindowDc, DrawsOffsetByTheOriginClippedToTheRegionAndMarksTheScreen) {
  core::Screen& screen = core::screen();
  std::fill(screen.surface.pixels.begin(), screen.surface.pixels.end(), 0x123456u);
  // The marks are emptied after the fill so that the bounds checked below come from the DC's
  // drawing alone.
  screen.dirty.change([](platform::core::DirtyArea& area) { area = {}; });
  HWND owner = reinterpret_cast<HWND>(std::uintptr_t(0x99));
  // A window at 100,50 of which only two pieces are visible.
  core::Region visible({100, 50, 160, 80});
  // Cuts out the middle, leaving x 100 to 120 and 140 to 160, both with y 50 to 80.
  visible.subtract({120, 50, 140, 80});
  HDC dc = gdi::CreateWindowDc(owner, {100, 50}, visible);
  EXPECT_EQ(gdi::WindowDcOwner(dc), owner);
  EXPECT_EQ(gdi::KindOfDc(dc), gdi::DcKind::Window);
  // From -10 with a size of 1000 the blit spans x 90 to 1090 on the screen, far past the window,
  // so only the clip can hold it back.
  ASSERT_TRUE(PatBlt(dc, -10, -10, 1000, 1000, BLACKNESS));
  // The scan goes 10 pixels beyond the window on each side and also covers the gap, so paint that
  // leaked out would be seen.
  for (int y = 40; y < 90; ++y)
    for (int x = 90; x < 170; ++x)
      EXPECT_EQ(screen.surface.at(x, y) == 0, visible.contains(x, y)) << x << "," << y;
  // The bounds enclose both pieces, so they span the gap as well although nothing was drawn there.
  EXPECT_EQ(screen.dirty->bounds(), (core::IRect{100, 50, 160, 80}));

  // Moving the window moves where it draws.
  screen.dirty.change([](platform::core::DirtyArea& area) { area = {}; });
  // Origin and clip are replaced together; moving only one would leave the drawing offset from the
  // area it may touch.
  gdi::SetWindowDcClip(dc, {300, 300}, core::Region({300, 300, 310, 305}));
  EXPECT_EQ(SetPixel(dc, 2, 3, RGB(255, 0, 0)), RGB(255, 0, 0));
  // (2, 3) plus the origin (300, 300) is (302, 303). The surface holds red in the high byte,
  // 0xFF0000, whereas the COLORREF passed in has it in the low byte, 0x0000FF.
  EXPECT_EQ(screen.surface.at(302, 303), 0xFF0000u);
  EXPECT_EQ(GetPixel(dc, 2, 3), RGB(255, 0, 0));
  // x 20 lands on 320, beyond the clip's right edge at 310. The value returned is the Win32
  // CLR_INVALID.
  EXPECT_EQ(SetPixel(dc, 20, 3, RGB(255, 0, 0)), COLORREF(0xFFFFFFFF)) << "outside the clip";
  // Right and bottom edges are exclusive, so this is exactly one pixel: the SetPixel outside the
  // clip left no mark.
  EXPECT_EQ(screen.dirty->bounds(), (core::IRect{302, 303, 303, 304}));
  DeleteDC(dc);
}

// A region of the rectangles given, in the DC's own coordinates.
HRGN RegionOf(const std::vector<RECT>& rects) {
  // RGNDATA is a header with the rectangles directly behind it, so the buffer is sized for both
  // and filled by copying bytes.
  std::vector<char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()),
                       DWORD(rects.size() * sizeof(RECT)), RECT{0, 0, 0, 0}};
  std::memcpy(data.data(), &header, sizeof header);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!rects.empty())
    std::memcpy(data.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

// An 8-bit DIB of 40 x 20 in one colour, drawn 1:1 through a window DC at 100,50 with two
// stretches selected as its clip region: exactly those stretches change on the screen, inside
// the window's visible part, and exactly they are marked (the drawing does not look for what
// changed); without a region the whole DIB is drawn again.
TEST(SelectClipRgn, ADrawingChangesAndMarksOnlyTheRegionsStretchesInsideTheWindow) {
  core::Screen& screen = core::screen();
  std::fill(screen.surface.pixels.begin(), screen.surface.pixels.end(), 0x123456u);
  screen.dirty.change([](platform::core::DirtyArea& area) { area = {}; });
  HWND owner = reinterpret_cast<HWND>(std::uintptr_t(0x98));
  core::Region visible({100, 50, 140, 70});
  // What remains is an L shape: x 100 to 130 for the upper ten rows, 100 to 140 for the lower ten.
  visible.subtract({130, 50, 140, 60});  // the window's top right corner is covered
  HDC dc = gdi::CreateWindowDc(owner, {100, 50}, visible);
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  // The width of 40 is a multiple of 4, so the 8-bit rows need no padding and 40 * 20 bytes are
  // enough. With a single colour, the order of the rows does not matter.
  info.header = {sizeof(BITMAPINFOHEADER), 40, 20, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  // RGBQUAD stores blue, green, red, so this entry appears on the surface as 0x102030. All pixels
  // use index 7.
  info.colours[7] = RGBQUAD{0x30, 0x20, 0x10, 0};
  const std::vector<BYTE> bits(40 * 20, 7);
  auto draw = [&] {
    return StretchDIBits(dc, 0, 0, 40, 20, 0, 0, 40, 20, bits.data(),
                         reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
  };
  // The region is given in the DC's coordinates. With the origin added, the stretches are {102,
  // 53, 110, 55} and {125, 51, 138, 62} on the screen.
  HRGN region = RegionOf({{2, 3, 10, 5}, {25, 1, 38, 12}});
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(SelectClipRgn(dc, region), COMPLEXREGION);
  // A region may be deleted right after it is selected, whereas a selected pen or bitmap would be
  // refused.
  EXPECT_TRUE(DeleteObject(region)) << "the DC keeps a copy of its own";
  // The result is the number of scan lines taken from the DIB, 20, however little of them the clip
  // lets through.
  EXPECT_EQ(draw(), 20);
  core::Region expected({102, 53, 110, 55});
  // Above y 60 the visible part ends at x 130, so the stretch that would reach 138 is split into a
  // narrow upper and a wide lower part.
  expected.add({125, 51, 130, 60});  // the covered corner cuts the second stretch
  expected.add({125, 60, 138, 62});
  for (int y = 45; y < 75; ++y)
    for (int x = 95; x < 145; ++x)
      EXPECT_EQ(screen.surface.at(x, y) == 0x102030u, expected.contains(x, y)) << x << "," << y;
  std::vector<core::IRect> marked;
  // The dirty area is read back as rectangles and collected into a region, so single pixels can be
  // tested with contains().
  screen.dirty->rects(marked);
  core::Region dirty;
  for (const core::IRect& r : marked) dirty.add(r);
  // The screen keeps its marks in tiles of 16 x 8: every changed pixel is marked, and nothing
  // outside the tiles the stretches touch.
  auto tileTouched = [&](int x, int y) {
    // Integer division finds the tile's corner: the pixel (102, 53) belongs to the tile that
    // starts at (96, 48) and ends before (112, 56).
    for (int j = y / 8 * 8; j < y / 8 * 8 + 8; ++j)
      for (int i = x / 16 * 16; i < x / 16 * 16 + 16; ++i)
        if (expected.contains(i, j)) return true;
    return false;
  };
  for (int y = 40; y < 80; ++y)
    for (int x = 80; x < 160; ++x) {
      // The two checks go opposite ways: a changed pixel without a mark would stay stale on the
      // display, and a mark in an untouched tile would be needless work.
      if (expected.contains(x, y)) EXPECT_TRUE(dirty.contains(x, y)) << x << "," << y;
      if (dirty.contains(x, y)) EXPECT_TRUE(tileTouched(x, y)) << x << "," << y;
    }

  // No region: the whole visible DIB again.
  std::fill(screen.surface.pixels.begin(), screen.surface.pixels.end(), 0x123456u);
  // A null region lifts the selection and leaves the window's visible part as the only limit. The
  // answer is SIMPLEREGION even though that part is an L shape.
  EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(draw(), 20);
  for (int y = 45; y < 75; ++y)
    for (int x = 95; x < 145; ++x)
      EXPECT_EQ(screen.surface.at(x, y) == 0x102030u, visible.contains(x, y)) << x << "," << y;
  // An empty region: nothing.
  std::fill(screen.surface.pixels.begin(), screen.surface.pixels.end(), 0x123456u);
  // An empty region is not the same as a null one: it stays selected and shuts out all drawing.
  HRGN empty = RegionOf({});
  EXPECT_EQ(SelectClipRgn(dc, empty), NULLREGION);
  draw();
  // The surface was refilled with another colour just before, so a single pixel of the DIB's
  // colour would mean the clip was ignored.
  EXPECT_EQ(std::count(screen.surface.pixels.begin(), screen.surface.pixels.end(), 0x102030u), 0);
  DeleteObject(empty);
  DeleteDC(dc);
}

// What ExtCreateRegion refuses: a transform, a header of another size or kind, more rectangles
// than the data holds, absurd coordinates; and SelectClipRgn anything but a region.
TEST(ExtCreateRegion, RefusesWhatItCannotTake) {
  // The header and its two rectangles lie next to each other, as RGNDATA expects. Below, one thing
  // at a time is made wrong and then put back, so each refusal has a single cause.
  struct {
    RGNDATAHEADER header;
    RECT rects[2];
  } data{{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 2, 0, RECT{}}, {{0, 0, 4, 4}, {5, 5, 8, 8}}};
  const auto* rgn = reinterpret_cast<const RGNDATA*>(&data);
  // The header's fourth field, the size of the rectangle data, is 0 here and the region is still
  // made: the count and the size passed in decide.
  HRGN good = ExtCreateRegion(nullptr, sizeof data, rgn);
  EXPECT_NE(good, nullptr);
  DeleteObject(good);
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof data - 1, rgn), nullptr) << "the last rectangle cut";
  // Any non-null pointer serves as the transform here, since its mere presence must be refused.
  EXPECT_EQ(ExtCreateRegion(reinterpret_cast<const XFORM*>(&data), sizeof data, rgn), nullptr);
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof data, nullptr), nullptr);
  // One byte short of a header, so not even the count may be relied on.
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) - 1, rgn), nullptr);
  data.header.iType = 2;
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof data, rgn), nullptr);
  data.header.iType = RDH_RECTANGLES;
  data.header.dwSize = sizeof(RGNDATAHEADER) + 4;
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof data, rgn), nullptr);
  data.header.dwSize = sizeof(RGNDATAHEADER);
  // With 16-byte rectangles and a 32-byte header, the needed size computed in 32 bits would wrap
  // round to 16 and seem to fit; the count has to be checked without that overflow.
  data.header.nCount = 0xFFFFFFFF;
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof data, rgn), nullptr);
  data.header.nCount = 2;
  // The count is valid again, so only the far right edge of the second rectangle can cause the
  // refusal.
  data.rects[1] = RECT{0, 0, LONG(INT_MAX), 4};
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof data, rgn), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // Brushes and regions share one object table, so this handle does resolve; it is the kind of the
  // object that must be checked.
  EXPECT_EQ(SelectClipRgn(dc, reinterpret_cast<HRGN>(GetStockObject(BLACK_BRUSH))), RGN_ERROR);
  EXPECT_EQ(SelectClipRgn(nullptr, nullptr), RGN_ERROR);
  DeleteDC(dc);
}

TEST(Drawing, AbsurdCoordinatesAndBadHandlesDrawNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 8, 8);
  HGDIOBJ old = SelectObject(dc, bm);
  // A copy, not a reference, so the comparison at the end can reveal any pixel the refused calls
  // changed.
  const std::vector<std::uint32_t> before = gdi::BitmapSurface(bm)->pixels;
  // Left plus width would overflow an int, so the call must fail before it works out the right
  // edge that way.
  EXPECT_FALSE(PatBlt(dc, INT_MAX, 0, INT_MAX, 5, WHITENESS));
  EXPECT_FALSE(BitBlt(dc, INT_MIN + 1, 0, INT_MAX, 8, dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(StretchBlt(dc, 0, 0, 8, 8, dc, 0, 0, INT_MIN, INT_MAX, SRCCOPY));
  const POINT far[] = {{INT_MAX, 0}, {0, INT_MIN}, {5, 5}};
  EXPECT_FALSE(Polygon(dc, far, 3));
  EXPECT_FALSE(PatBlt(nullptr, 0, 0, 8, 8, WHITENESS));
  // 12345 has a zero top byte instead of the DC tag 0x44, so the lookup refuses it as a source.
  EXPECT_FALSE(BitBlt(dc, 0, 0, 8, 8, reinterpret_cast<HDC>(std::uintptr_t(12345)), 0, 0, SRCCOPY));
  EXPECT_EQ(gdi::BitmapSurface(bm)->pixels, before);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

// PATCOPY depends on the selected brush, while WHITENESS paints white even with the null brush
// selected.
TEST(PatBlt, PatcopyPaintsTheBrushAndTheNullBrushNothing) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
  HGDIOBJ old = SelectObject(dc, bm);
  core::Surface& s = *gdi::BitmapSurface(bm);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  PatBlt(dc, 1, 1, 2, 2, PATCOPY);
  // RGB(10, 20, 30) is 0x0A141E on the surface, with red in the high byte. The blit covers x and y
  // 1 to 2, so the corner at (0, 0) stays black.
  EXPECT_EQ(s.at(1, 1), 0x0A141Eu);
  EXPECT_EQ(s.at(0, 0), 0u);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  PatBlt(dc, 0, 0, 4, 4, PATCOPY);
  EXPECT_EQ(s.at(0, 0), 0u);
  PatBlt(dc, 0, 0, 4, 4, WHITENESS);
  EXPECT_EQ(s.at(3, 3), 0xFFFFFFu);
  SelectObject(dc, oldBrush);
  SelectObject(dc, old);
  DeleteObject(brush);
  DeleteObject(bm);
  DeleteDC(dc);
}

// The outline runs through the vertices themselves, so corners at 0 and 465 cover 466 columns, and
// 0 to 332 covers 333 rows.
TEST(Polygon, StockBlackPenAndBrushFillExactly466By333) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(dc, 500, 400);
  HGDIOBJ old = SelectObject(dc, bm);
  // The bitmap starts out black, so it is whitened first; otherwise the black polygon could not be
  // told from its surroundings.
  PatBlt(dc, 0, 0, 500, 400, WHITENESS);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  const POINT block[] = {{0, 0}, {465, 0}, {465, 332}, {0, 332}};
  ASSERT_TRUE(Polygon(dc, block, 4));
  const core::Surface& s = *gdi::BitmapSurface(bm);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 500; ++x)
      ASSERT_EQ(s.at(x, y), (x < 466 && y < 333) ? 0u : 0xFFFFFFu) << x << "," << y;
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

}  // namespace
}  // namespace platform
