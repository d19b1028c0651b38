// Builds small BMP files for tests, with every header field open to spoiling.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace testbmp {

// The plain fields decide how the bytes are laid out, while the force fields replace only what the
// header says, so a test can make the two disagree. A headerSize of 12 selects the short header
// with 16-bit sizes and three-byte palette entries.
struct Bmp {
  Bmp(int w, int h, int b, bool top, std::uint32_t hdr = 40)
      : width(w), height(h), bits(b), topDown(top), headerSize(hdr) {}

  int width, height, bits;
  bool topDown;
  std::uint32_t headerSize;
  std::uint32_t compression = 0;
  std::uint16_t planes = 1;
  std::uint32_t clrUsed = 0;  // 0: a full palette for palette depths
  std::optional<int> forceBits, forceWidth, forceHeight;
  std::optional<std::uint32_t> forceHeaderSize, forceOffset;

  // `pixels` are top-down 0xAARRGGBB; palette depths get a palette of the distinct colours in
  // order of first use (so index 0 is the first pixel's colour).
  std::vector<platform::BYTE> Encode(const std::vector<std::uint32_t>& pixels) const {
    using platform::BYTE;
    std::vector<std::uint32_t> palette;
    std::map<std::uint32_t, unsigned> index;
    const bool pal = bits <= 8;
    unsigned entries = 0;
    if (pal) {
      for (std::uint32_t p : pixels) {
        if (!index.count(p)) {
          index[p] = static_cast<unsigned>(palette.size());
          palette.push_back(p);
        }
      }
      entries = clrUsed ? clrUsed : (1u << bits);
      // Pads the palette with zeros or cuts it to the entry count. Three colours at 4 bits give 16
      // entries, 13 of them zero; with clrUsed 2 the third colour is cut, yet its pixels keep
      // index 2.
      palette.resize(std::max<std::size_t>(entries, palette.size()), 0);
      palette.resize(entries);
    }
    const bool core = headerSize == 12;
    const unsigned entrySize = core ? 3 : 4;
    // Rows are padded to four bytes: 5 pixels at 24 bits need 15 bytes and take 16.
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::uint32_t offset = 14 + headerSize + entries * entrySize;
    std::vector<BYTE> f(offset + stride * static_cast<std::size_t>(height), 0);
    auto put16 = [&](std::size_t at, std::uint32_t v) {
      f[at] = static_cast<BYTE>(v);
      f[at + 1] = static_cast<BYTE>(v >> 8);
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) f[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, static_cast<std::uint32_t>(f.size()));
    put32(10, forceOffset.value_or(offset));
    put32(14, forceHeaderSize.value_or(headerSize));
    const int w = forceWidth.value_or(width);
    // A negative height marks a top-down file. A forced height is written with its own sign and
    // does not change the row order below.
    const int h = forceHeight.value_or(topDown ? -height : height);
    const int b = forceBits.value_or(bits);
    if (core) {
      put16(18, static_cast<std::uint32_t>(w));
      put16(20, static_cast<std::uint32_t>(h));
      put16(22, planes);
      put16(24, static_cast<std::uint32_t>(b));
    } else {
      put32(18, static_cast<std::uint32_t>(w));
      put32(22, static_cast<std::uint32_t>(h));
      put16(26, planes);
      put16(28, static_cast<std::uint32_t>(b));
      put32(30, compression);
      put32(46, clrUsed);
    }
    for (unsigned i = 0; i < entries; ++i) {
      BYTE* e = f.data() + 14 + headerSize + i * entrySize;
      e[0] = static_cast<BYTE>(palette[i]);
      e[1] = static_cast<BYTE>(palette[i] >> 8);
      e[2] = static_cast<BYTE>(palette[i] >> 16);
    }
    for (int y = 0; y < height; ++y) {
      const int row = topDown ? y : height - 1 - y;
      BYTE* dst = f.data() + offset + stride * static_cast<std::size_t>(row);
      for (int x = 0; x < width; ++x) {
        // The caller must supply at least width * height pixels.
        const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
        if (pal) {
          const unsigned i = index[p];
          const std::size_t bit = static_cast<std::size_t>(x) * bits;
          // The leftmost pixel takes the highest bits. At 4 bits, x = 3 starts at bit 12, so it
          // fills the low half of byte 1. The OR relies on the zero-filled buffer, and the index
          // must fit in the pixel's bits or it spills into its neighbour.
          dst[bit / 8] |= static_cast<BYTE>(i << (8 - bits - bit % 8));
        } else {
          // Low byte first, so 24 bits store blue, green, red and drop the alpha; 16 bits store
          // the low half of the value unconverted.
          for (int c = 0; c < bits / 8; ++c)
            dst[x * (bits / 8) + c] = static_cast<BYTE>(p >> (8 * c));
        }
      }
    }
    return f;
  }
};

}  // namespace testbmp
