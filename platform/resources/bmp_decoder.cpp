// The BMP decoder. Every offset is checked against the size before it is read, in 64-bit
// arithmetic so that no header value can wrap a sum.
#include <cstring>

#include "platform/resources/resources_internal.h"

namespace platform::resources {
namespace {

constexpr std::uint64_t kMaxSide = 16384;
// 33,554,432 pixels, so 16384 x 2048 just fits while a square of the largest side does not.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 25;
constexpr std::uint32_t kBiRgb = 0;

std::uint16_t U16(const BYTE* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// The bytes are widened to unsigned before the shift, since a high byte shifted by 24 would not
// fit a signed int.
std::uint32_t U32(const BYTE* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The header fields in one form for both header families. paletteCount stays 0 for 24 and 32 bits,
// which skips the palette loop in DecodeBmp.
struct Header {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  bool topDown = false;
  unsigned bits = 0;
  std::uint64_t paletteAt = 0;
  unsigned paletteEntrySize = 4;
  std::uint64_t paletteCount = 0;
  std::uint64_t bitsAt = 0;
};

bool ReadHeader(const BYTE* data, std::size_t size, Header& h) {
  // 26 bytes cover the file header and the smallest info header, so the core branch needs no
  // further size check.
  if (size < 14 + 12 || data[0] != 'B' || data[1] != 'M') return false;
  h.bitsAt = U32(data + 10);
  const std::uint32_t headerSize = U32(data + 14);
  std::uint64_t clrUsed = 0;
  if (headerSize == 12) {  // the core header: 16-bit sizes, 3-byte palette entries
    h.width = U16(data + 18);
    h.height = U16(data + 20);
    if (U16(data + 22) != 1) return false;
    h.bits = U16(data + 24);
    h.paletteEntrySize = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64 ||
             headerSize == 108 || headerSize == 124) {
    // The info header and its known successors; all begin with the same 40 bytes.
    if (size < 14 + std::uint64_t{headerSize}) return false;
    const auto w = static_cast<std::int32_t>(U32(data + 18));
    const auto ht = static_cast<std::int32_t>(U32(data + 22));
    if (w <= 0 || ht == 0 || ht == INT32_MIN) return false;
    h.width = static_cast<std::uint64_t>(w);
    h.topDown = ht < 0;
    h.height = static_cast<std::uint64_t>(ht < 0 ? -static_cast<std::int64_t>(ht) : ht);
    if (U16(data + 26) != 1) return false;
    h.bits = U16(data + 28);
    if (U32(data + 30) != kBiRgb) return false;
    clrUsed = U32(data + 46);
  } else {
    return false;
  }
  // The sides are limited before they are multiplied, which also keeps the later stride sums
  // small.
  if (h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide ||
      h.width * h.height > kMaxPixels) {
    return false;
  }
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24 && h.bits != 32) return false;
  h.paletteAt = 14 + std::uint64_t{headerSize};
  if (h.bits <= 8) {
    const std::uint64_t full = std::uint64_t{1} << h.bits;
    // A larger count would run past the 256 entries of the palette array in DecodeBmp.
    if (clrUsed > full) return false;
    h.paletteCount = clrUsed ? clrUsed : full;
    if (h.paletteAt + h.paletteCount * h.paletteEntrySize > size) return false;
  }
  return true;
}

}  // namespace

bool DecodeBmp(const BYTE* data, std::size_t size, DecodedImage& out) {
  out = DecodedImage{};
  Header h;
  if (data == nullptr || !ReadHeader(data, size, h)) return false;
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, which gives 12 bytes rather than
  // 9.
  const std::uint64_t stride = (h.width * h.bits + 31) / 32 * 4;
  // The offset is tested first, so that the subtraction cannot wrap.
  if (h.bitsAt > size || stride * h.height > size - h.bitsAt) return false;

  std::uint32_t palette[256] = {};
  for (std::uint64_t i = 0; i < h.paletteCount; ++i) {
    const BYTE* e = data + h.paletteAt + i * h.paletteEntrySize;
    // Entries are stored blue, green, red: the bytes 30 20 10 (hex) become 0xFF102030. A fourth
    // byte is ignored.
    palette[i] = 0xFF000000u | (std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0];
  }

  DecodedImage img;
  img.width = static_cast<int>(h.width);
  img.height = static_cast<int>(h.height);
  img.pixels.resize(h.width * h.height);
  bool anyAlpha = false;
  for (std::uint64_t row = 0; row < h.height; ++row) {
    const BYTE* src = data + h.bitsAt + row * stride;
    // Pixels come out top row first. In a bottom-up file of 3 rows, stored row 0 goes to row 2.
    const std::uint64_t y = h.topDown ? row : h.height - 1 - row;
    std::uint32_t* dst = img.pixels.data() + y * h.width;
    for (std::uint64_t x = 0; x < h.width; ++x) {
      std::uint32_t px;
      if (h.bits <= 8) {
        const std::uint64_t bit = x * h.bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 10 reads byte 1 shifted by 5.
        const unsigned shift = 8 - h.bits - static_cast<unsigned>(bit % 8);
        const unsigned index = (src[bit / 8] >> shift) & ((1u << h.bits) - 1);
        // A short palette leaves some index values without a colour. The half-filled picture is
        // local, so the caller still gets the empty one.
        if (index >= h.paletteCount) return false;
        px = palette[index];
      } else if (h.bits == 24) {
        const BYTE* p = src + x * 3;
        px = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
      } else {
        px = U32(src + x * 4);
        anyAlpha = anyAlpha || (px >> 24) != 0;
      }
      dst[x] = px;
    }
  }
  // With no alpha byte set in the whole picture, the fourth byte is taken as filler and the pixels
  // are made opaque. One nonzero alpha keeps them all as stored, so this has to wait for the last
  // row.
  if (h.bits == 32 && !anyAlpha) {
    for (std::uint32_t& px : img.pixels) px |= 0xFF000000u;
  }
  img.hasAlpha = h.bits == 32 && anyAlpha;
  out = std::move(img);
  return true;
}

}  // namespace platform::resources
