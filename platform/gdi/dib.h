// Device-independent bitmaps as the classic DIB calls take them: a BITMAPINFO (header and
// colour table) and a block of scan lines, each padded to 4 bytes. Positive heights are stored
// bottom-up, negative ones top-down. Supported: uncompressed 1, 4, 8, 24 and 32 bits per pixel,
// colours from the table (DIB_RGB_COLORS); biClrUsed 0 means the full table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/geometry.h"
#include "platform/core/surface.h"
#include "platform/gdi.h"

namespace platform::gdi {

struct DibSource {
  int width = 0;
  int height = 0;  // rows in the whole image, always positive
  bool topDown = false;
  int bitCount = 0;
  const std::uint8_t* bits = nullptr;
  std::size_t stride = 0;  // bytes per scan line
  // The scan lines held in `bits`, counted as the image stores them (from the bottom for a
  // bottom-up DIB): firstScan .. firstScan + scanCount - 1, scan line firstScan first.
  int firstScan = 0;
  int scanCount = 0;
  std::array<std::uint32_t, 256> palette{};  // surface pixels for indices; unused entries black

  // Image row `row` counted from the top, or null when `bits` does not hold it.
  const std::uint8_t* rowFromTop(int row) const {
    if (row < 0 || row >= height) return nullptr;
    const int scan = topDown ? row : height - 1 - row;
    if (scan < firstScan || scan >= firstScan + scanCount) return nullptr;
    return bits + std::size_t(scan - firstScan) * stride;
  }
  // Source y of the DIB calls (from the bottom-left for bottom-up DIBs) -> row from the top.
  int topRowOf(int lowestSourceY, int rows) const {
    return topDown ? lowestSourceY : height - lowestSourceY - rows;
  }
};

// Reads the header and colour table. `startScan`/`scanLines` say which scan lines `bits` holds
// (the whole image for StretchDIBits). False for what cannot be drawn: compressed images,
// palette-index colours, unsupported depths, empty or absurd sizes, null pointers.
bool ReadDib(const BITMAPINFO* info, UINT usage, const void* bits, int startScan, int scanLines,
             DibSource& out);

// Draws the source rectangle srcX, srcY, srcWidth x srcHeight (in the DIB's own coordinates:
// srcY counts from the bottom-left for a bottom-up DIB, from the top-left for a top-down one,
// and the rectangle's top meets the destination's top) onto x, y, width x height of `dest`, nearest
// pixel, with the stretch and mirror rules of raster.h. Rows and columns the DIB does not hold
// leave the destination unchanged. The 1:1 8-bit case is a row-by-row table lookup.
void DrawDib(core::Surface& dest, int x, int y, int width, int height, const DibSource& dib,
             int srcX, int srcY, int srcWidth, int srcHeight, const core::IRect& clip);

// DrawDib onto the screen, marking there what it changed. A 1:1 8-bit picture drawn again where
// it was drawn last, with the same colour table and nothing else drawn on the screen since (the
// page redrawn after every fill frame), has only the pixels whose indices differ converted and
// marked; the pixels are the same as a whole drawing would leave.
void DrawDibOnScreen(core::Screen& screen, int x, int y, int width, int height,
                     const DibSource& dib, int srcX, int srcY, int srcWidth, int srcHeight,
                     const core::IRect& clip);

}  // namespace platform::gdi
