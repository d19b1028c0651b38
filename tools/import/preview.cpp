/*
 * Paints a page into an RGB pixbuf and saves it as a PNG, one colour decision per pixel.
 * artgen::regionSizes supplies both a label for each pixel and the sizes those labels index; a
 * region of at least kMinArea then gets its colour from tint by its label alone, so all its pixels
 * match. Failure comes back as text to show, success as an empty string.
 */
#include "tools/import/preview.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cmath>

#include "shell/shell.h"

namespace import {
namespace {

// Light tints spread round the colour wheel, so neighbouring areas seldom look alike.
void tint(int area, guchar* rgb) {
  // Area 1 lands at 137.508 degrees, hue 2.29: case 2 with f 0.29, which gives 178, 247, 198, a
  // pale green.
  const double hue = std::fmod(area * 137.508, 360.0) / 60.0;
  const double f = hue - std::floor(hue);
  const double lo = 0.70, hi = 0.97;
  const double up = lo + (hi - lo) * f, down = hi - (hi - lo) * f;
  double r, g, b;
  switch (int(hue) % 6) {
    case 0:
      r = hi, g = up, b = lo;
      break;
    case 1:
      r = down, g = hi, b = lo;
      break;
    case 2:
      r = lo, g = hi, b = up;
      break;
    case 3:
      r = lo, g = down, b = hi;
      break;
    case 4:
      r = up, g = lo, b = hi;
      break;
    default:
      r = hi, g = lo, b = down;
      break;
  }
  rgb[0] = guchar(r * 255), rgb[1] = guchar(g * 255), rgb[2] = guchar(b * 255);
}

}  // namespace

std::string writePreview(const Page& page, const std::string& path) {
  std::vector<int> labels;
  const std::vector<int> sizes = artgen::regionSizes(page, &labels);
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kPageW, kPageH);
  if (!picture) return Text(IDS_IMPORT_PREVIEW_NO_MEMORY);
  guchar* pixels = gdk_pixbuf_get_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      const size_t i = size_t(y) * kPageW + x;
      // Rows in a pixbuf may be padded, so the row offset uses the stride, not kPageW * 3.
      guchar* rgb = pixels + size_t(y) * stride + size_t(x) * 3;
      if (page.ink[i]) {
        rgb[0] = rgb[1] = rgb[2] = 0;
      } else if (sizes[size_t(labels[i])] < kMinArea) {
        rgb[0] = rgb[1] = rgb[2] = 255;
      } else {
        tint(labels[i], rgb);
      }
    }
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save(picture, path.c_str(), "png", &error, nullptr);
  g_object_unref(picture);
  if (saved) return "";
  // The message is copied into a string here because g_error_free releases it.
  std::string why = error ? error->message : Text(IDS_IMPORT_UNKNOWN_ERROR);
  if (error) g_error_free(error);
  return TextWith(IDS_IMPORT_CANNOT_WRITE_PREVIEW, {path, why});
}

}  // namespace import
