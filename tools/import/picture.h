// Reading a PNG, JPEG or SVG picture and laying it on the page: scaled to fit 660 x 460 with its
// proportions kept, centred, on white paper (a transparent picture shows the paper through).
// A picture larger than the page is shrunk keeping its ink: each pixel of the page takes the
// darkest of the picture's pixels it covers, so a line of one pixel in the picture stays a line
// on the page at any size. Every refusal here is a safety one (the picture cannot be read
// safely or at all): --force never overrides it.
#pragma once

#include <string>

#include "tools/import/line_art.h"

namespace import {

// A raster picture needs at least this many pixels on its longer and on its shorter side.
inline constexpr int kMinLongSide = 160, kMinShortSide = 40;
// The most pixels a raster picture may have, told from its header before any pixel is read.
inline constexpr long long kMaxPixels = 100'000'000;
// Reading one PNG or JPEG may take this much processor time; one that takes more is refused.
inline constexpr double kReadSeconds = 1.5;
// A progressive JPEG is held whole while it is read (its coefficients, 2 bytes a sample): at
// most this much, which takes a colour one of about 50 megapixels.
inline constexpr long kJpegMemory = 160L << 20;
// An SVG picture is drawn in a process of its own, with this much processor time and memory
// (more than the process has when it starts); it is ended after kSvgClockSeconds by the clock
// in any case (a drawing that waits for something).
inline constexpr int kSvgSeconds = 1;
inline constexpr int kSvgClockSeconds = 3;
inline constexpr long kSvgMemory = 200L << 20;
// An SVG picture is drawn at up to this many times the page's size and then shrunk as above.
inline constexpr int kSvgOversample = 6;

struct Loaded {
  Sheet sheet;
  std::string error;  // why it cannot be used, or ""
};
Loaded loadPicture(const std::string& path);

}  // namespace import
