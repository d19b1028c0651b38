// Reading a PNG, JPEG or SVG picture and laying it on the page: scaled to fit 660 x 460 with its
// proportions kept, centred, on white paper (a transparent picture shows the paper through).
#pragma once

#include <string>

#include "tools/import/line_art.h"

namespace import {

// A raster picture needs at least this many pixels on its longer and on its shorter side.
inline constexpr int kMinLongSide = 160, kMinShortSide = 40;

struct Loaded {
  Sheet sheet;
  std::string error;  // why it cannot be used, or ""
};
Loaded loadPicture(const std::string& path);

}  // namespace import
