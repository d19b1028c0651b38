/*
 * Turns SVG drawings into one-bit page files and reads those files back. In memory a page is one
 * byte a pixel, top row first, with 1 for ink and 0 for paper. The renderer produces that form,
 * the region labelling finds the connected paper areas so that small ones can be inked in, and the
 * encoder packs the result behind its headers. The file keeps its rows bottom first with a set bit
 * for paper, so encodeRows and readPageFile must change together.
 */
#include "tools/artgen/page_file.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <stdexcept>

#include "tools/artgen/bmp_file.h"

namespace artgen {

std::vector<uint8_t> rasteriseInk(const std::string& svgPath, int scale) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(svgPath.c_str(), &error);
  if (!handle) {
    // The text is copied before g_error_free releases the error that owns it.
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("cannot read " + svgPath + ": " + message);
  }
  const int width = kPageW * scale, height = kPageH * scale;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // The white ground makes whatever the drawing leaves bare come out as paper.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  RsvgRectangle viewport{0, 0, double(width), double(height)};
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!ok) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    cairo_surface_destroy(surface);
    throw std::runtime_error("cannot render " + svgPath + ": " + message);
  }
  // Pending drawing must reach the surface's memory before the pixels are read directly.
  cairo_surface_flush(surface);
  std::vector<uint8_t> ink(size_t(width) * height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows lie stride bytes apart, and a pixel is a native 32-bit word with red in bits 16-23,
      // green in 8-15 and blue in 0-7.
      uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
      // The weights 3, 4 and 1 add up to 8: yellow gives 1785 / 8 = 223 and stays paper, pure
      // green gives 1020 / 8 = 127 and becomes ink.
      int luma = (int((p >> 16) & 255) * 3 + int((p >> 8) & 255) * 4 + int(p & 255)) / 8;
      ink[size_t(y) * width + x] = luma < 128;  // half covered or more is ink
    }
  cairo_surface_destroy(surface);
  return ink;
}

Page rasterisePage(const std::string& svgPath) {
  return Page{rasteriseInk(svgPath, 1)};
}

// Flood-fills each paper area with a stack of its own rather than recursion. Areas join through
// the four sides, not diagonally; the label is an index into the returned sizes, and ink keeps -1.
std::vector<int> labelRegions(const std::vector<uint8_t>& ink, int width, int height,
                              std::vector<int>* labelsOut) {
  std::vector<int> labels(ink.size(), -1);
  std::vector<int> sizes;
  std::vector<int> stack;
  for (size_t start = 0; start < ink.size(); ++start) {
    if (ink[start] || labels[start] >= 0) continue;
    const int id = int(sizes.size());
    int count = 0;
    stack.push_back(int(start));
    labels[start] = id;
    while (!stack.empty()) {
      int at = stack.back();
      stack.pop_back();
      ++count;
      int x = at % width, y = at / width;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[0] >= width || n[1] < 0 || n[1] >= height) continue;
        int i = n[1] * width + n[0];
        if (ink[i] || labels[i] >= 0) continue;
        // Labelling when pushing, not when popping, keeps a pixel from being stacked and counted
        // twice.
        labels[i] = id;
        stack.push_back(i);
      }
    }
    sizes.push_back(count);
  }
  if (labelsOut) *labelsOut = std::move(labels);
  return sizes;
}

std::vector<int> regionSizes(const Page& page, std::vector<int>* labelsOut) {
  return labelRegions(page.ink, kPageW, kPageH, labelsOut);
}

int fillSpecks(Page& page, int minPixels) {
  std::vector<int> labels;
  std::vector<int> sizes = regionSizes(page, &labels);
  int filled = 0;
  // The result counts areas, not pixels.
  for (int s : sizes) filled += s < minPixels;
  for (size_t i = 0; i < labels.size(); ++i)
    if (labels[i] >= 0 && sizes[labels[i]] < minPixels) page.ink[i] = 1;
  return filled;
}

std::vector<uint8_t> encodeRows(const Page& page) {
  // Rows are padded to whole 32-bit words.
  const size_t rowBytes = ((kPageW + 31) / 32) * 4;
  std::vector<uint8_t> rows(rowBytes * kPageH, 0);
  for (int y = 0; y < kPageH; ++y) {
    uint8_t* row = &rows[rowBytes * size_t(kPageH - 1 - y)];
    for (int x = 0; x < kPageW; ++x)
      if (!page.ink[size_t(y) * kPageW + x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
  }
  return rows;
}

std::vector<uint8_t> encodePage(const Page& page) {
  const uint32_t rowBytes = ((kPageW + 31) / 32) * 4;  // 84
  const uint32_t offset = 14 + 40 + 2 * 4;
  const uint32_t imageBytes = rowBytes * kPageH;
  std::vector<uint8_t> b;
  auto put16 = [&b](uint32_t v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  b.push_back(0x50);
  b.push_back(0x37);
  put32(offset + imageBytes);
  put16(1);  // clean: nothing coloured yet
  put16(0);
  put32(offset);
  put32(40);
  put32(kPageW);
  put32(kPageH);
  put16(1);
  put16(1);
  put32(0);
  put32(imageBytes);
  put32(2835);
  put32(2835);
  put32(2);
  put32(2);
  for (uint8_t grey : {0, 255}) {  // entry 0 ink, entry 1 paper
    b.push_back(grey);
    b.push_back(grey);
    b.push_back(grey);
    b.push_back(0);
  }
  const std::vector<uint8_t> rows = encodeRows(page);
  b.insert(b.end(), rows.begin(), rows.end());
  // The loader always reads 1064 bytes after the file header before it seeks to the pixels.
  const size_t minimum = 14 + 1064;
  // The padding follows the pixels and is not counted in the sizes written above.
  if (b.size() < minimum) b.resize(minimum, 0);
  return b;
}

Page readPageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that can't be opened yields no bytes, so it fails here too.
  if (b.size() < 14 || b[0] != 0x50 || b[1] != 0x37)
    throw std::runtime_error("cannot read " + path);
  const uint32_t offset = b[10] | b[11] << 8 | b[12] << 16 | uint32_t(b[13]) << 24;
  const uint32_t rowBytes = ((kPageW + 31) / 32) * 4;
  if (size_t(offset) + rowBytes * kPageH > b.size())
    throw std::runtime_error(path + " is too short");
  Page page;
  page.ink.resize(size_t(kPageW) * kPageH);
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x)
      page.ink[size_t(y) * kPageW + x] =
          !(b[offset + rowBytes * (kPageH - 1 - y) + x / 8] & (0x80 >> (x % 8)));
  return page;
}

}  // namespace artgen
