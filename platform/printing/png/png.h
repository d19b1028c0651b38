// PNG pictures with cairo, and the "Save as picture" destination that puts the page into the
// user's Pictures folder.
//
// Implements: an 8-bit RGB PNG of a raster, pixel for pixel (no scaling, no colour management,
// so every colour is written exactly); the Pictures folder from XDG_PICTURES_DIR (the
// environment, then ~/.config/user-dirs.dirs), else ~/Pictures; the file named after the
// document's title and the date, never replacing a file.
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

// The user's Pictures folder (created when missing), or "" when there is no home folder.
std::string PicturesFolder();

// "Save as picture": writes "<title> YYYY-MM-DD.png" into `folder` (the Pictures folder when
// empty). Its printer DC answers DT_RASCAMERA to TECHNOLOGY, so the program draws the page as a
// picture rather than laid out on paper.
std::unique_ptr<Destination> SaveAsPicture(std::string folder = {});

}  // namespace platform::printing::png
