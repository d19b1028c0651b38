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

void RedrawChangedOnWindow(CHANGED_TILES& changed) {
  if (!IsWindow(hWndMain) || lpDib == nullptr) return;  // the book ended meanwhile
  constexpr int kMostRects = CHANGED_TILES::kRows * 32;  // every other tile of every row
  struct {
    RGNDATAHEADER header;
    RECT rects[kMostRects];
  } static data;
  DWORD count = 0;
  // A run of tiles along a row of tiles is one rectangle, cut at the page's edges.
  for (int row = 0; row < CHANGED_TILES::kRows; ++row) {
    std::uint64_t bits = changed.rows[row];
    const LONG top = PAGE_TOP + row * CHANGED_TILES::kTileHeight;
    const LONG bottom = std::min<LONG>(top + CHANGED_TILES::kTileHeight, PAGE_TOP + PAGE_HEIGHT);
    while (bits != 0) {
      const int first = __builtin_ctzll(bits);
      const std::uint64_t from = bits >> first;
      const int length = (~from == 0) ? 64 - first : __builtin_ctzll(~from);
      bits &= length + first >= 64 ? 0 : ~std::uint64_t{0} << (first + length);
      const LONG left = PAGE_LEFT + first * CHANGED_TILES::kTileWidth;
      const LONG right = std::min<LONG>(PAGE_LEFT + (first + length) * CHANGED_TILES::kTileWidth,
                                        PAGE_LEFT + PAGE_WIDTH);
      data.rects[count++] = RECT{left, top, right, bottom};
    }
  }
  std::memset(changed.rows, 0, sizeof changed.rows);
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
