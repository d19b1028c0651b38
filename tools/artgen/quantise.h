// Reduces a picture to at most 256 colours without dithering, so flat areas stay flat: a
// picture with few colours keeps them all exactly; otherwise a weighted median cut picks the
// palette and each pixel takes its nearest entry.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

struct Quantised {
  std::vector<uint32_t> palette;  // 0xRRGGBB, at most 256
  std::vector<uint8_t> indices;   // one a pixel, in the order given
};

// `exact` colours (0xRRGGBB) are given palette entries of their own, so pixels of exactly
// that colour keep it.
Quantised quantise(const std::vector<uint32_t>& pixels, const std::vector<uint32_t>& exact);

}  // namespace artgen
