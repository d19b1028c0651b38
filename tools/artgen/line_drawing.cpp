/*
 * Turns an SVG into a two-level page and moves pages to and from the book's file format.
 * rasteriseInk renders and thresholds; labelRegions flood-fills the paper into numbered regions,
 * and fillSpecks uses their sizes and labels to ink over the small ones. In memory row 0 is the
 * top row, while the page file module's pixel buffer starts with the bottom one, so encodePage and
 * readPageFile both flip the rows.
 */
#include "tools/artgen/line_drawing.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <stdexcept>

#include "pagefile/page_file.h"
#include "tools/artgen/bmp_file.h"

namespace artgen {

std::vector<uint8_t> rasteriseInk(const std::string& svgPath, int scale) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(svgPath.c_str(), &error);
  if (!handle) {
    // The text belongs to the GError, so it is copied before the error is freed.
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("cannot read " + svgPath + ": " + message);
  }
  const int width = kPageW * scale, height = kPageH * scale;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // A new RGB24 surface is black; without white under the drawing, whatever it leaves unpainted
  // would count as ink.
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
  cairo_surface_flush(surface);
  std::vector<uint8_t> ink(size_t(width) * height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
      // Red, green and blue weigh 3, 4 and 1 eighths: pure red gives 95 and pure green 127, both
      // ink, while yellow gives 223 and is paper.
      int luma = (int((p >> 16) & 255) * 3 + int((p >> 8) & 255) * 4 + int(p & 255)) / 8;
      ink[size_t(y) * width + x] = luma < 128;  // half covered or more is ink
    }
  cairo_surface_destroy(surface);
  return ink;
}

Page rasterisePage(const std::string& svgPath) {
  return Page{rasteriseInk(svgPath, 1)};
}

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
        // Without the x test, a step past the right edge would land on the first pixel of the next
        // row.
        if (n[0] < 0 || n[0] >= width || n[1] < 0 || n[1] >= height) continue;
        int i = n[1] * width + n[0];
        if (ink[i] || labels[i] >= 0) continue;
        // Labelled when pushed, not when popped, so a pixel enters the stack once and `count` is
        // exact.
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
  for (int s : sizes) filled += s < minPixels;
  // No two regions share an edge, so inking one leaves the sizes of the others unchanged. Ink has
  // label -1 and must be skipped before `sizes` is indexed.
  for (size_t i = 0; i < labels.size(); ++i)
    if (labels[i] >= 0 && sizes[labels[i]] < minPixels) page.ink[i] = 1;
  return filled;
}

namespace {

// The page's pixels as the page file module takes them: bottom row first, ink and paper indices.
std::vector<BYTE> FilePixels(const Page& page) {
  std::vector<BYTE> pixels(PAGE_BYTES);
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x)
      pixels[size_t(kPageH - 1 - y) * kPageW + x] =
          page.ink[size_t(y) * kPageW + x] ? INDEX_INK : INDEX_PAPER;
  return pixels;
}

}  // namespace

std::vector<uint8_t> encodePage(const Page& page, const char* title) {
  // The temporary vector lives until the full expression ends, so the pointer stays valid during
  // the call.
  return EncodeLineDrawing(FilePixels(page).data(), title);
}

Page readPageFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BITMAPFILEHEADER header;
  PAGE_INFO info;
  std::vector<BYTE> pixels(PAGE_BYTES);
  // The bit count is looked at only once decoding has succeeded; a page of another depth is
  // refused too.
  if (!DecodePageFile(b.data(), b.size(), header, info, pixels.data()) ||
      info.bmiHeader.biBitCount != 1)
    throw std::runtime_error("cannot read " + path + ": not a line drawing the book reads");
  Page page;
  page.ink.resize(size_t(kPageW) * kPageH);
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x)
      page.ink[size_t(y) * kPageW + x] = pixels[size_t(kPageH - 1 - y) * kPageW + x] == INDEX_INK;
  return page;
}

}  // namespace artgen
