// Contact sheets for reviewing the art: every bitmap the resource script names, and the six
// pages as drawn and with their fill areas tinted.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/artgen/art.h"
#include "tools/artgen/bmp_file.h"
#include "tools/artgen/page_file.h"

namespace artgen {

namespace {

struct Item {
  std::string label;
  std::unique_ptr<Canvas> picture;
};

// The BITMAP, CURSOR and ICON files of the script, ranges expanded.
std::vector<std::pair<std::string, std::string>> scriptPictures(const std::string& rcPath) {
  std::ifstream in(rcPath);
  if (!in) throw std::runtime_error("cannot read " + rcPath);
  std::vector<std::pair<std::string, std::string>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string type, name, file;
    words >> type >> name >> file;
    if (type != "BITMAP" && type != "CURSOR" && type != "ICON") continue;
    size_t dots = name.find("..");
    if (dots == std::string::npos) {
      out.emplace_back(name, file);
      continue;
    }
    int first = std::stoi(name.substr(0, dots)), last = std::stoi(name.substr(dots + 2));
    for (int id = first; id <= last; ++id) {
      std::string f = file;
      f.replace(f.find("%d"), 2, std::to_string(id));
      out.emplace_back(std::to_string(id), f);
    }
  }
  return out;
}

void label(cairo_t* cr, const std::string& text, double x, double y) {
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  for (int j = 0; j < h; j += 4)
    for (int i = 0; i < w; i += 4) {
      double v = ((i + j) / 4) % 2 ? 0.75 : 0.95;
      cairo_set_source_rgb(cr, v, v, v);
      cairo_rectangle(cr, x + i, y + j, std::min(4.0, w - i), std::min(4.0, h - j));
      cairo_fill(cr);
    }
}

void writeBitmapSheet(const std::string& rcPath, const std::string& artDir, const std::string& path) {
  std::vector<Item> items;
  for (auto& [name, file] : scriptPictures(rcPath)) {
    int bits = 0;
    auto picture = readBmp(artDir + "/" + file, &bits);
    if (!picture) throw std::runtime_error("cannot read " + artDir + "/" + file);
    items.push_back({name + " (" + std::to_string(bits) + ")", std::move(picture)});
  }
  // Shelf packing, in script order.
  const int sheetW = 1700, gap = 8, labelH = 14;
  struct Place {
    int x, y;
  };
  std::vector<Place> places;
  int x = gap, y = gap, shelf = 0;
  for (const Item& item : items) {
    int w = std::max(item.picture->width(), 40), h = item.picture->height() + labelH;
    if (x + w + gap > sheetW) x = gap, y += shelf + gap, shelf = 0;
    places.push_back({x, y});
    x += w + gap;
    shelf = std::max(shelf, h);
  }
  Canvas sheet(sheetW, y + shelf + gap);
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
  cairo_paint(cr);
  for (size_t i = 0; i < items.size(); ++i) {
    const Canvas& p = *items[i].picture;
    checkerboard(cr, places[i].x, places[i].y, p.width(), p.height());
    cairo_set_source_surface(cr, p.surface(), places[i].x, places[i].y);
    cairo_paint(cr);
    label(cr, items[i].label, places[i].x, places[i].y + p.height() + 11);
  }
  cairo_surface_write_to_png(sheet.surface(), path.c_str());
}

void writePageSheets(const std::string& bookDir, const std::string& outDir) {
  const int cellW = kPageW + 20, cellH = kPageH + 30;
  Canvas lines(2 * cellW + 10, 3 * cellH + 10), areas(2 * cellW + 10, 3 * cellH + 10);
  for (Canvas* c : {&lines, &areas}) {
    cairo_set_source_rgb(c->cr(), 0.8, 0.8, 0.82);
    cairo_paint(c->cr());
  }
  for (int n = 0; n < 6; ++n) {
    const std::string file = bookDir + "/" + kPageNames[n] + ".pw7";
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 14) throw std::runtime_error("cannot read " + file);
    const uint32_t offset = b[10] | b[11] << 8 | b[12] << 16 | uint32_t(b[13]) << 24;
    if (offset + 84u * kPageH > b.size()) throw std::runtime_error(file + " is too short");
    Page page;
    page.ink.resize(size_t(kPageW) * kPageH);
    for (int y = 0; y < kPageH; ++y)
      for (int x = 0; x < kPageW; ++x)
        page.ink[size_t(y) * kPageW + x] = !(b[offset + 84 * (kPageH - 1 - y) + x / 8] & (0x80 >> (x % 8)));
    std::vector<int> labels;
    std::vector<int> sizes = regionSizes(page, &labels);
    int big = 0;
    for (int s : sizes) big += s >= 200;
    const int ox = 10 + (n % 2) * cellW, oy = 10 + (n / 2) * cellH;
    for (int y = 0; y < kPageH; ++y)
      for (int x = 0; x < kPageW; ++x) {
        size_t i = size_t(y) * kPageW + x;
        lines.setPixel(ox + x, oy + y, page.ink[i] ? 0xFF000000u : 0xFFEFEFEFu);
        uint32_t tint = 0xFF000000u;
        if (!page.ink[i]) {
          uint32_t h = uint32_t(labels[i]) * 2654435761u;
          tint = 0xFF000000u | (0x80 + (h >> 24 & 0x7F)) << 16 | (0x80 + (h >> 16 & 0x7F)) << 8 | (0x80 + (h >> 8 & 0x7F));
          if (sizes[labels[i]] < 200) tint = 0xFFFF0000u;  // too small to matter: flag it
        }
        areas.setPixel(ox + x, oy + y, tint);
      }
    const std::string caption = std::string(kPageNames[n]) + ".pw7: " + std::to_string(sizes.size()) + " areas, " +
                                std::to_string(big) + " of 200+ pixels";
    label(lines.cr(), caption, ox, oy + kPageH + 16);
    label(areas.cr(), caption, ox, oy + kPageH + 16);
  }
  cairo_surface_write_to_png(lines.surface(), (outDir + "/pages.png").c_str());
  cairo_surface_write_to_png(areas.surface(), (outDir + "/areas.png").c_str());
}

}  // namespace

void writeSheets(const std::string& rcPath, const std::string& artDir, const std::string& bookDir,
                 const std::string& outDir) {
  makeParentDirs(outDir + "/x");
  writeBitmapSheet(rcPath, artDir, outDir + "/bitmaps.png");
  writePageSheets(bookDir, outDir);
}

}  // namespace artgen
