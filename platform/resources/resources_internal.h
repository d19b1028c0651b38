// What the other platform modules need from the resources module: the table look-up and the
// BMP decoder behind LoadBitmapA, which the window manager also uses for cursors and icons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/resources.h"

namespace platform::resources {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, rows top-down, 0xAARRGGBB
  bool hasAlpha = false;              // a 32-bit image whose fourth bytes are not all zero
};

// Decodes a BMP file image (file header first) of 1, 4, 8, 24 or 32 bits per pixel without
// compression (BI_RGB), bottom-up or top-down, with the 12-byte core header, the 40-byte info
// header or a later one (52, 56, 64, 108 or 124 bytes). Palette images are opaque; a 32-bit image
// keeps its fourth byte as alpha, unless every one is zero (then it is plain XRGB and becomes
// opaque). Returns false, leaving `out` empty, for anything else: other compressions, bad header
// values, a palette index past the palette, data shorter than the image needs, or more than
// 16384 pixels a side or 2^25 pixels in all. It never reads outside [data, data + size).
bool DecodeBmp(const BYTE* data, std::size_t size, DecodedImage& out);

// The table entry of `type` ("BITMAP", "WAVE", "CURSOR", "ICON", compared without
// regard to case; or RT_BITMAP and the other classic integer types) and `name` (a string,
// compared without regard to case, "#123", or MAKEINTRESOURCE(123)); null when there is none.
const RESOURCE_ENTRY* FindModuleResource(LPCSTR type, LPCSTR name);

}  // namespace platform::resources
