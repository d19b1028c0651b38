// What the fill and the clear do between their steps: redraw the page, or what changed of it.
#include <algorithm>
#include <cstring>

#include "pages/pages.h"
#include "paint/spread.h"
#include "shell/shell.h"

void RedrawPageOnWindow() {
  if (!IsWindow(hWndMain) || lpDib == nullptr) return;  // the book ended meanwhile
  HDC hdc = GetDC(hWndMain);
  DrawPage(hdc);
  ReleaseDC(hWndMain, hdc);
}

std::uint64_t CHANGED_TILES::Row(int row) const {
  std::uint64_t bits = 0;
  for (int column = 0; column < kColumns; ++column)
    bits |= std::uint64_t{marks[row][column]} << column;
  return bits;
}

void RedrawChangedOnWindow(CHANGED_TILES& changed) {
  if (!IsWindow(hWndMain) || lpDib == nullptr) return;  // the book ended meanwhile
  constexpr int kMostRects = CHANGED_TILES::kRows * (CHANGED_TILES::kColumns / 2 + 1);
  struct {
    RGNDATAHEADER header;
    RECT rects[kMostRects];
  } static data;
  DWORD count = 0;
  // A run of tiles along a row of tiles is one rectangle, cut at the page's edges.
  for (int row = PAGE_TOP / CHANGED_TILES::kTileHeight; row < CHANGED_TILES::kRows; ++row) {
    std::uint64_t bits = changed.Row(row);
    if (bits == 0) continue;
    const LONG top = std::max<LONG>(row * CHANGED_TILES::kTileHeight, PAGE_TOP);
    const LONG bottom =
        std::min<LONG>((row + 1) * CHANGED_TILES::kTileHeight, PAGE_TOP + PAGE_HEIGHT);
    while (bits != 0) {
      const int first = __builtin_ctzll(bits);
      const std::uint64_t from = bits >> first;
      const int length = (~from == 0) ? 64 - first : __builtin_ctzll(~from);
      bits &= length + first >= 64 ? 0 : ~std::uint64_t{0} << (first + length);
      const LONG left = std::max<LONG>(first * CHANGED_TILES::kTileWidth, PAGE_LEFT);
      const LONG right =
          std::min<LONG>((first + length) * CHANGED_TILES::kTileWidth, PAGE_LEFT + PAGE_WIDTH);
      data.rects[count++] = RECT{left, top, right, bottom};
    }
  }
  std::memset(changed.marks, 0, sizeof changed.marks);
  if (count == 0) return;
  data.header = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, count,
                              count * DWORD(sizeof(RECT)), RECT{PAGE_LEFT, PAGE_TOP,
                                                                PAGE_LEFT + PAGE_WIDTH,
                                                                PAGE_TOP + PAGE_HEIGHT}};
  HRGN region = ExtCreateRegion(nullptr, sizeof data.header + count * sizeof(RECT),
                                reinterpret_cast<const RGNDATA*>(&data));
  if (region == nullptr) {  // no memory for it: the whole page, compared, as before
    RedrawPageOnWindow();
    return;
  }
  HDC hdc = GetDC(hWndMain);
  SelectClipRgn(hdc, region);
  DrawPage(hdc);
  ReleaseDC(hWndMain, hdc);
  DeleteObject(region);
}
