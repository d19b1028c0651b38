// The three ways the page reaches the printer. All draw the same picture: the page turned a
// quarter turn anticlockwise, framed in black, on most of the sheet's height, with uncoloured
// paper printed white.
#include <algorithm>
#include <cstring>

#include "pages/pages.h"
#include "print/print.h"

namespace {

constexpr int kTurnedWidth = PAGE_HEIGHT;   // 460
constexpr int kTurnedHeight = PAGE_WIDTH;   // 660
constexpr int kPrintWidth = kTurnedWidth + 8;    // 468: a 4-pixel frame on every side
constexpr int kPrintHeight = kTurnedHeight + 8;  // 668
constexpr int kHalfWidth = PAGE_HEIGHT + 40;        // 500
constexpr int kHalfHeight = (PAGE_WIDTH + 140) / 2;  // 400
constexpr BYTE kWhite = 56;                          // the white shade of the palette

// Floor division, for placements that go negative when the picture is larger than the sheet.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The page a quarter turn for the print image: source row y (bottom-up), column x goes to row
// x, column 459 - y of the turned picture.
void RotatePrintImage() {
  for (int x = 0; x < PAGE_WIDTH; ++x) {
    BYTE* out = lpDibClear + x * kTurnedWidth;
    for (int y = 0; y < PAGE_HEIGHT; ++y) {
      const BYTE pixel = lpDib[y * PAGE_WIDTH + x];
      out[kTurnedWidth - 1 - y] = pixel == INDEX_PAPER ? kWhite : pixel;
    }
  }
}

PAGE_INFO HeaderFor(int width, int height) {
  PAGE_INFO info = PageInfo;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biSizeImage = 0;
  return info;
}

const BITMAPINFO* AsInfo(const PAGE_INFO& info) { return reinterpret_cast<const BITMAPINFO*>(&info); }

// An off-screen context with a screen-compatible 500 x 400 bitmap of its own.
struct Half {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;

  explicit Half(HDC screen) {
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, kHalfWidth, kHalfHeight);
    oldBitmap = SelectObject(dc, bitmap);
  }
  ~Half() {
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Half(const Half&) = delete;
  Half& operator=(const Half&) = delete;
};

void PlaceByStretching(HDC hdc, int width, int height, const Half& upper, const Half& lower) {
  const int drawn = (height / 4) * 3;
  const int half = drawn / 2;
  const int drawnWidth = 466 * drawn / 666;
  const int x = (width - drawnWidth) / 2;
  const int y = FloorDiv(height - drawn, 2);
  StretchBlt(hdc, x, y, drawnWidth, half, upper.dc, 0, 0, 466, 333, SRCCOPY);
  StretchBlt(hdc, x, y + half, drawnWidth, half, lower.dc, 0, 0, 466, 333, SRCCOPY);
}

// Each 20 x 20 tile is enlarged in memory by a whole factor and sent unscaled, for printers
// that fail on stretched bitmaps.
void PlaceByTiles(HDC hdc, int width, int height, const Half& upper, const Half& lower, HDC screen) {
  const int scale = std::clamp((height * 9 / 10) / 666, 3, 20);
  const int left = FloorDiv(width - 466 * scale, 2);
  const int top = FloorDiv(height - 666 * scale, 2);
  const int tile = 20 * scale;
  Half stagingUpper(screen);
  Half stagingLower(screen);
  const Half* sources[2] = {&upper, &lower};
  const Half* stagings[2] = {&stagingUpper, &stagingLower};
  for (int part = 0; part < 2; ++part) {
    const int partTop = top + part * 333 * scale;
    for (int k = 0; k < 20; ++k)
      for (int l = 0; l < 25; ++l) {
        StretchBlt(stagings[part]->dc, 0, 0, tile, tile, sources[part]->dc, 20 * l, 20 * k, 20, 20, SRCCOPY);
        BitBlt(hdc, left + l * tile, partTop + k * tile, tile, tile, stagings[part]->dc, 0, 0, SRCCOPY);
      }
  }
}

}  // namespace

int RenderPageDefault(HDC hdc, int width, int height) {
  if (!lpDib) return 0;
  RotatePrintImage();
  for (int r = 0; r < kTurnedHeight; ++r)
    std::memcpy(lpDibPrint + (r + 4) * kPrintWidth + 4, lpDibClear + r * kTurnedWidth, kTurnedWidth);
  const PAGE_INFO info = HeaderFor(kPrintWidth, kPrintHeight);
  const int drawn = (height / 4) * 3;
  const int drawnWidth = kPrintWidth * drawn / kPrintHeight;
  const int x = (width - drawnWidth) / 2;
  const int y = FloorDiv(height - drawn, 2);
  StretchDIBits(hdc, x, y, drawnWidth, drawn, 0, 0, kPrintWidth, kPrintHeight, lpDibPrint, AsInfo(info),
                DIB_RGB_COLORS, SRCCOPY);
  return 1;
}

int RenderPageAlternate(HDC hdc, int width, int height) {
  if (!lpDib) return 0;
  RotatePrintImage();
  HDC screen = GetDC(nullptr);
  {
    Half upper(screen);
    Half lower(screen);
    static const POINT block[4] = {{0, 0}, {465, 0}, {465, 332}, {0, 332}};
    HGDIOBJ oldPens[2];
    HGDIOBJ oldBrushes[2];
    Half* halves[2] = {&upper, &lower};
    for (int i = 0; i < 2; ++i) {
      PatBlt(halves[i]->dc, 0, 0, kHalfWidth, kHalfHeight, WHITENESS);
      oldPens[i] = SelectObject(halves[i]->dc, GetStockObject(BLACK_PEN));
      oldBrushes[i] = SelectObject(halves[i]->dc, GetStockObject(BLACK_BRUSH));
      Polygon(halves[i]->dc, block, 4);
    }
    const PAGE_INFO info = HeaderFor(kTurnedWidth, kTurnedHeight);
    // The top 330 rows of the turned picture (rows 330-659 counted from the bottom)...
    SetDIBitsToDevice(upper.dc, 3, 3, kTurnedWidth, 330, 0, 330, 0, kTurnedHeight, lpDibClear, AsInfo(info),
                      DIB_RGB_COLORS);
    // ...and its bottom 330 rows, handed over as the first 330 scan lines.
    SetDIBitsToDevice(lower.dc, 3, 0, kTurnedWidth, 330, 0, 0, 0, 330, lpDibClear, AsInfo(info), DIB_RGB_COLORS);

    if (nPrintMethod == 2)
      PlaceByTiles(hdc, width, height, upper, lower, screen);
    else
      PlaceByStretching(hdc, width, height, upper, lower);

    for (int i = 0; i < 2; ++i) {
      SelectObject(halves[i]->dc, oldPens[i]);
      SelectObject(halves[i]->dc, oldBrushes[i]);
    }
  }
  ReleaseDC(nullptr, screen);
  return 1;
}

int RenderPagePicture(HDC hdc, int width, int height) {
  if (!lpDib) return 0;
  // Whole multiples of the page (the picture is twice its size) keep every pixel's colour.
  StretchDIBits(hdc, 0, 0, width, height, 0, 0, PageInfo.bmiHeader.biWidth,
                PageInfo.bmiHeader.biHeight, lpDib, reinterpret_cast<const BITMAPINFO*>(&PageInfo),
                DIB_RGB_COLORS, SRCCOPY);
  return 1;
}
