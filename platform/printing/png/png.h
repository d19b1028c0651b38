// PNG pictures with cairo, and the "Save as picture" destination that writes the page into the
// file the program names.
//
// Implements: an 8-bit RGB PNG of a raster, pixel for pixel (no scaling, no colour management,
// so every colour is written exactly), written exactly at the document's output path as a new
// file, never replacing one or following a link.
// Leaves out: transparency, other picture formats.
#pragma once

#include <memory>
#include <string>

#include "platform/printing/destination.h"

namespace platform::printing::png {

// The picture raster: the 660 x 460 page at twice its size.
inline constexpr int kPictureWidth = 1320;
inline constexpr int kPictureHeight = 920;

// Writes `picture` as a PNG to the open file descriptor `fd` (not closed). False with `error`
// set when cairo or the disk fails.
bool WritePng(const core::Surface& picture, int fd, std::string& error);

// Reads a PNG file into `picture` (pixels 0x00RRGGBB); false when it is no PNG cairo can read.
bool ReadPng(const std::string& path, core::Surface& picture);

// "Save as picture": writes the PNG to the file StartDocA's lpszOutput names, and refuses a job
// that names none. Its printer DC answers DT_RASCAMERA to TECHNOLOGY, so the program draws the
// page as a picture rather than laid out on paper, and names the picture's file itself.
std::unique_ptr<Destination> SaveAsPicture();

}  // namespace platform::printing::png
