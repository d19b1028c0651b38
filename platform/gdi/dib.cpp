#include "platform/gdi/dib.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/gdi/raster.h"

namespace platform::gdi {

namespace {

// Larger than anything the program draws, small enough that sizes cannot overflow.
constexpr std::int64_t kMaxDibSide = 1 << 15;

template <int Bits>
std::uint32_t Fetch(const DibSource& dib, const std::uint8_t* row, int x) {
  if constexpr (Bits == 1) {
    return dib.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
  } else if constexpr (Bits == 4) {
    return dib.palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
  } else if constexpr (Bits == 8) {
    return dib.palette[row[x]];
  } else if constexpr (Bits == 24) {
    const std::uint8_t* p = row + 3 * std::size_t(x);
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
  } else {
    std::uint32_t v;
    std::memcpy(&v, row + 4 * std::size_t(x), sizeof v);
    return v & 0x00FFFFFF;
  }
}

template <int Bits>
void DrawRows(core::Surface& dest, const core::IRect& r, const AxisMap& my,
              const std::vector<int>& columns, const DibSource& dib) {
  for (int dy = r.top; dy < r.bottom; ++dy) {
    const std::uint8_t* in = dib.rowFromTop(my.source(dy - my.lo));
    if (!in) continue;
    std::uint32_t* out = dest.row(dy) + r.left;
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (columns[i] >= 0) out[i] = Fetch<Bits>(dib, in, columns[i]);
  }
}

// The page redraw: 1:1, 8 bits, one table lookup per pixel and nothing else. The table is
// copied to the stack and the row read eight indices at a time, so the compiler knows that
// the stores cannot change the table or the indices.
void LookUpRow(const std::uint32_t* __restrict palette, const std::uint8_t* __restrict in,
               std::uint32_t* __restrict out, int n) {
  static_assert(std::endian::native == std::endian::little, "indices are unpacked low byte first");
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, in + i, sizeof v);
    out[i + 0] = palette[v & 0xFF];
    out[i + 1] = palette[(v >> 8) & 0xFF];
    out[i + 2] = palette[(v >> 16) & 0xFF];
    out[i + 3] = palette[(v >> 24) & 0xFF];
    out[i + 4] = palette[(v >> 32) & 0xFF];
    out[i + 5] = palette[(v >> 40) & 0xFF];
    out[i + 6] = palette[(v >> 48) & 0xFF];
    out[i + 7] = palette[v >> 56];
  }
  for (; i < n; ++i) out[i] = palette[in[i]];
}

void DrawRows8Direct(core::Surface& dest, const core::IRect& r, int sourceLeft, int sourceTop,
                     const DibSource& dib) {
  std::uint32_t palette[256];
  std::memcpy(palette, dib.palette.data(), sizeof palette);
  for (int dy = r.top; dy < r.bottom; ++dy) {
    const std::uint8_t* in = dib.rowFromTop(sourceTop + (dy - r.top));
    if (in) LookUpRow(palette, in + sourceLeft, dest.row(dy) + r.left, r.width());
  }
}

}  // namespace

bool ReadDib(const BITMAPINFO* info, UINT usage, const void* bits, int startScan, int scanLines,
             DibSource& out) {
  if (!info || !bits || usage != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biPlanes != 1)
    return false;
  const std::int64_t width = h.biWidth, height = h.biHeight;
  if (width <= 0 || width > kMaxDibSide || height == 0 || height > kMaxDibSide ||
      height < -kMaxDibSide)
    return false;
  const int bitCount = h.biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    return false;
  if (startScan < 0 || scanLines < 0) return false;

  out = DibSource{};
  out.width = int(width);
  out.height = int(height < 0 ? -height : height);
  out.topDown = height < 0;
  out.bitCount = bitCount;
  out.bits = static_cast<const std::uint8_t*>(bits);
  out.stride = std::size_t((width * bitCount + 31) / 32) * 4;
  out.firstScan = startScan;
  out.scanCount = std::max(0, std::min(scanLines, out.height - std::min(startScan, out.height)));

  if (bitCount <= 8) {
    const DWORD full = 1u << bitCount;
    const DWORD used = (h.biClrUsed == 0 || h.biClrUsed > full) ? full : h.biClrUsed;
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + h.biSize);
    for (DWORD i = 0; i < used; ++i)
      out.palette[i] = (std::uint32_t(table[i].rgbRed) << 16) |
                       (std::uint32_t(table[i].rgbGreen) << 8) | table[i].rgbBlue;
  }
  return true;
}

void DrawDib(core::Surface& dest, int x, int y, int width, int height, const DibSource& dib,
             int srcX, int srcY, int srcWidth, int srcHeight, const core::IRect& clip) {
  const AxisMap mx = AxisMap::FromExtents(x, width, srcX, srcWidth);
  AxisMap my = AxisMap::FromExtents(y, height, srcY, srcHeight);
  if (mx.count == 0 || my.count == 0) return;
  // Rows from here on are counted from the top of the image, so that the source rectangle's
  // top (its highest DIB y for a bottom-up image) meets the destination's top.
  my.sourceLo = dib.topRowOf(my.sourceLo, my.sourceCount);

  core::IRect r = core::Intersect({mx.lo, my.lo, mx.lo + mx.count, my.lo + my.count},
                                  core::Intersect(dest.bounds(), clip));
  if (r.empty()) return;

  if (dib.bitCount == 8 && mx.identity() && my.identity()) {
    // Keep only the columns the image has; rows it lacks are skipped row by row.
    r = core::Intersect(r, {mx.lo - mx.sourceLo, r.top, mx.lo - mx.sourceLo + dib.width, r.bottom});
    if (r.empty()) return;
    DrawRows8Direct(dest, r, r.left - mx.lo + mx.sourceLo, r.top - my.lo + my.sourceLo, dib);
    return;
  }

  std::vector<int> columns(std::size_t(r.width()));
  for (int dx = r.left; dx < r.right; ++dx) {
    const int sx = mx.source(dx - mx.lo);
    columns[std::size_t(dx - r.left)] = (sx >= 0 && sx < dib.width) ? sx : -1;
  }
  switch (dib.bitCount) {
    case 1:
      DrawRows<1>(dest, r, my, columns, dib);
      break;
    case 4:
      DrawRows<4>(dest, r, my, columns, dib);
      break;
    case 8:
      DrawRows<8>(dest, r, my, columns, dib);
      break;
    case 24:
      DrawRows<24>(dest, r, my, columns, dib);
      break;
    default:
      DrawRows<32>(dest, r, my, columns, dib);
      break;
  }
}

}  // namespace platform::gdi
