/*
 * Turns a picture file into a Sheet of grey and colourfulness values. The file's content, not its
 * name, decides the path: SVG is drawn by librsvg straight at page size, while PNG and JPEG are
 * decoded, turned upright, measured and scaled by gdk-pixbuf. Both paths call `fit` first to
 * settle where the picture lies, then pass their pixels one by one through `put`. A failure comes
 * back as text in `error`, worded to follow the picture's name in a message.
 */
#include "tools/import/picture.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <librsvg/rsvg.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace import {
namespace {

// Where a picture of w x h lies on the page once fitted and centred.
void fit(Sheet& sheet, double w, double h) {
  // The smaller ratio wins so that neither side overflows: 1000 x 500 gives min(0.66, 0.92), hence
  // 660 x 330 with 65 rows above. A very thin picture would round to nothing (2000 x 1 gives a
  // height of 0.33), so each side is kept at 1 or more.
  const double scale = std::min(kPageW / w, kPageH / h);
  sheet.width = std::clamp(int(std::lround(w * scale)), 1, kPageW);
  sheet.height = std::clamp(int(std::lround(h * scale)), 1, kPageH);
  sheet.left = (kPageW - sheet.width) / 2;
  sheet.top = (kPageH - sheet.height) / 2;
}

// One pixel laid over white paper: its grey and how colourful it is.
void put(Sheet& sheet, int x, int y, int r, int g, int b, int alpha) {
  // Alpha 0 gives white and 255 leaves the colour alone; black at alpha 128 becomes 127.
  r = (r * alpha + 255 * (255 - alpha)) / 255;
  g = (g * alpha + 255 * (255 - alpha)) / 255;
  b = (b * alpha + 255 * (255 - alpha)) / 255;
  const size_t i = size_t(y) * kPageW + x;
  // The weights add up to 1000 and the 500 rounds, so white stays exactly 255 and pure red becomes
  // 76. Colourfulness is taken after the blending, so a nearly transparent red counts as nearly
  // grey.
  sheet.grey[i] = uint8_t((299 * r + 587 * g + 114 * b + 500) / 1000);
  sheet.colour[i] = uint8_t(std::max({r, g, b}) - std::min({r, g, b}));
}

// The library's own words, on one line: its messages may run over several.
std::string takeMessage(GError* error) {
  // The message is copied before the error is freed; the caller must not use the error afterwards.
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == ' ' || text.back() == '.' || text.back() == ':'))
    text.pop_back();
  return text;
}

bool looksLikeSvg(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string start(4096, '\0');
  in.read(start.data(), std::streamsize(start.size()));
  // A file shorter than 4096 bytes fills only part of the buffer, so the rest is cut off before
  // the search.
  start.resize(size_t(in.gcount()));
  return start.find("<svg") != std::string::npos;
}

Loaded loadSvg(const std::string& path) {
  Loaded loaded;
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (!handle) {
    loaded.error = "is a damaged SVG picture (" + takeMessage(error) + ")";
    return loaded;
  }
  double w = 0, h = 0;
  // An SVG may have no size in pixels, for instance when its width is a percentage. The viewBox
  // then gives the proportions, which are all `fit` needs, and without one the page's own shape is
  // used.
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w <= 0 || h <= 0) {
    gboolean hasWidth, hasHeight, hasViewBox;
    RsvgLength width, height;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                         &hasViewBox, &viewBox);
    w = hasViewBox ? viewBox.width : kPageW;
    h = hasViewBox ? viewBox.height : kPageH;
  }
  // A viewBox can itself be zero wide or high, and `fit` divides by both.
  if (w <= 0 || h <= 0) {
    g_object_unref(handle);
    loaded.error = "is an empty picture (it has no size)";
    return loaded;
  }
  fit(loaded.sheet, w, h);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPageW, kPageH);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const Sheet& s = loaded.sheet;
  const RsvgRectangle viewport{double(s.left), double(s.top), double(s.width), double(s.height)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!drawn) {
    cairo_surface_destroy(surface);
    loaded.error = "is a damaged SVG picture (" + takeMessage(error) + ")";
    return loaded;
  }
  // Cairo must finish its pending drawing before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      // An RGB24 pixel is one 32-bit number with red in bits 16 to 23 and an unused top byte:
      // 00FF8000 is 255, 128, 0. The paper was painted first, so alpha is given as 255.
      const uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x];
      put(loaded.sheet, x, y, int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), 255);
    }
  cairo_surface_destroy(surface);
  return loaded;
}

Loaded loadRaster(const std::string& path) {
  Loaded loaded;
  int fileW = 0, fileH = 0;
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path.c_str(), &fileW, &fileH);
  gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
  // gdk-pixbuf can read other formats as well, so the name it reports is checked against the two
  // accepted here.
  const bool known = name && (std::strcmp(name, "png") == 0 || std::strcmp(name, "jpeg") == 0);
  g_free(name);
  if (!known) {
    loaded.error = "is not a PNG, JPEG or SVG picture";
    return loaded;
  }
  GError* error = nullptr;
  GdkPixbuf* read = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (!read) {
    loaded.error = "is damaged or incomplete (" + takeMessage(error) + ")";
    return loaded;
  }
  // Turning can swap width and height, so the size is measured only afterwards.
  GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(read);  // a camera's turn
  g_object_unref(read);
  const int w = gdk_pixbuf_get_width(upright), h = gdk_pixbuf_get_height(upright);
  if (std::max(w, h) < kMinLongSide || std::min(w, h) < kMinShortSide) {
    g_object_unref(upright);
    loaded.error = "is too small to colour (" + std::to_string(w) + " x " + std::to_string(h) +
                   " pixels; at least " + std::to_string(kMinLongSide) + " x " +
                   std::to_string(kMinShortSide) + " are needed)";
    return loaded;
  }
  fit(loaded.sheet, w, h);
  Sheet& s = loaded.sheet;
  GdkPixbuf* scaled = gdk_pixbuf_scale_simple(upright, s.width, s.height, GDK_INTERP_BILINEAR);
  g_object_unref(upright);
  if (!scaled) {
    loaded.error = "is too big to read into memory";
    return loaded;
  }
  const int channels = gdk_pixbuf_get_n_channels(scaled);
  const bool alpha = gdk_pixbuf_get_has_alpha(scaled);
  const int stride = gdk_pixbuf_get_rowstride(scaled);
  const guchar* pixels = gdk_pixbuf_read_pixels(scaled);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      // Rows may be padded, hence the stride. Only the picture's own area is written; the margins
      // keep the white a new Sheet starts with.
      const guchar* p = pixels + size_t(y) * stride + size_t(x) * channels;
      put(s, s.left + x, s.top + y, p[0], p[1], p[2], alpha ? p[3] : 255);
    }
  g_object_unref(scaled);
  return loaded;
}

}  // namespace

Loaded loadPicture(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return {Sheet{}, std::string("cannot be read (") + std::strerror(errno) + ")"};
  if (!S_ISREG(st.st_mode)) return {Sheet{}, "is not a file"};
  if (st.st_size == 0) return {Sheet{}, "is an empty file"};
  // stat succeeds even on a file that may not be read, so opening it is tried separately.
  std::ifstream probe(path, std::ios::binary);
  if (!probe) return {Sheet{}, std::string("cannot be read (") + std::strerror(errno) + ")"};
  return looksLikeSvg(path) ? loadSvg(path) : loadRaster(path);
}

}  // namespace import
