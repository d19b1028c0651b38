// Small pictures of pages, for the page chooser and the parent's own pages.
#include <cstdint>
#include <vector>

#include "pages/pages.h"
#include "screen/screen.h"

void ShrinkPageImage(const BYTE* page, int width, int height, std::vector<std::uint32_t>& out) {
  out.assign(std::size_t(width) * std::size_t(height), 0);
  for (int ty = 0; ty < height; ++ty) {
    // Multiplying before dividing makes each block end where the next begins, so no page row is
    // skipped: 10 rows shrunk to 4 give blocks starting at 0, 2, 5 and 7.
    const int y0 = ty * PAGE_HEIGHT / height, y1 = (ty + 1) * PAGE_HEIGHT / height;
    for (int tx = 0; tx < width; ++tx) {
      const int x0 = tx * PAGE_WIDTH / width, x1 = (tx + 1) * PAGE_WIDTH / width;
      // Read ahead of the loops because a picture larger than the page has empty blocks, which
      // still need a colour; rows are counted from the bottom.
      BYTE index = page[(PAGE_HEIGHT - 1 - y0) * PAGE_WIDTH + x0];
      for (int y = y0; y < y1 && index != INDEX_INK; ++y)
        for (int x = x0; x < x1; ++x)
          if (page[(PAGE_HEIGHT - 1 - y) * PAGE_WIDTH + x] == INDEX_INK) index = INDEX_INK;
      const PALETTE_ENTRY& c = MasterPalette[index];
      out[std::size_t(ty) * std::size_t(width) + std::size_t(tx)] =
          std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue;
    }
  }
}

void DrawPixels32(HDC hdc, int x, int y, int width, int height, const void* pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  // Four-byte pixels need no padding at a row's end, so the rows from ShrinkPageImage fit as they
  // lie.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(hdc, x, y, width, height, 0, 0, 0, height, pixels, &info, DIB_RGB_COLORS);
}
