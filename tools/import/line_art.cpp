#include "tools/import/line_art.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "shell/shell.h"

namespace import {
namespace {

constexpr size_t kPixels = size_t(kPageW) * kPageH;

std::array<long, 256> histogram(const Sheet& sheet) {
  std::array<long, 256> counts{};
  for (int y = sheet.top; y < sheet.top + sheet.height; ++y)
    for (int x = sheet.left; x < sheet.left + sheet.width; ++x)
      ++counts[sheet.grey[size_t(y) * kPageW + x]];
  return counts;
}

constexpr int kDarkInk = 100;  // the lightest tone an ink of a line drawing is taken to have

bool inside(int x, int y) {
  return x >= 0 && y >= 0 && x < kPageW && y < kPageH;
}

}  // namespace

Kind classify(const Sheet& sheet) {
  const std::array<long, 256> counts = histogram(sheet);
  const long total = long(sheet.width) * sheet.height;
  int darkest = 255, lightest = 0;
  long sum = 0;
  for (int v = 0; v < 256; ++v) {
    if (!counts[v]) continue;
    darkest = std::min(darkest, v);
    lightest = std::max(lightest, v);
    sum += counts[v] * v;
  }
  // Nothing stands out from the rest: no lines to colour between. A picture of one middle
  // tone goes on to the test for photos below.
  const long mean = sum / total;
  if (lightest - darkest < 48 && mean >= 160) return Kind::Empty;
  if (lightest - darkest < 48 && mean < 64) return Kind::AllBlack;

  // Paper is the commonest light tone, ink the commonest dark one.
  int paper = 128, ink = 0;
  for (int v = 128; v < 256; ++v)
    if (counts[v] > counts[paper]) paper = v;
  for (int v = 0; v <= kDarkInk; ++v)
    if (counts[v] > counts[ink]) ink = v;
  long twoTones = 0, colourful = 0;
  for (int y = sheet.top; y < sheet.top + sheet.height; ++y)
    for (int x = sheet.left; x < sheet.left + sheet.width; ++x) {
      const size_t i = size_t(y) * kPageW + x;
      const int grey = sheet.grey[i];
      if ((std::abs(grey - paper) <= kToneBand && sheet.colour[i] <= 40) ||
          (counts[ink] > 0 && std::abs(grey - ink) <= kToneBand))
        ++twoTones;
      if (sheet.colour[i] > 60) ++colourful;
    }
  if (double(twoTones) >= kTwoTones * double(total)) return Kind::LineDrawing;
  return colourful * 10 > total ? Kind::ColourPhoto : Kind::Photo;
}

int inkLevel(const Sheet& sheet) {
  const std::array<long, 256> counts = histogram(sheet);
  double total = 0, sumAll = 0;
  for (int v = 0; v < 256; ++v) total += counts[v], sumAll += double(v) * counts[v];
  double below = 0, sumBelow = 0, best = -1;
  int level = 128;
  for (int t = 1; t < 256; ++t) {  // ink is every tone below t
    below += counts[t - 1];
    sumBelow += double(t - 1) * counts[t - 1];
    const double above = total - below;
    if (below == 0 || above == 0) continue;
    const double meanBelow = sumBelow / below, meanAbove = (sumAll - sumBelow) / above;
    const double between = below * above * (meanAbove - meanBelow) * (meanAbove - meanBelow);
    if (between > best) best = between, level = t;
  }
  return level;
}

Page threshold(const Sheet& sheet, int level) {
  Page page;
  page.ink.resize(kPixels);
  for (size_t i = 0; i < kPixels; ++i) page.ink[i] = sheet.grey[i] < level;
  return page;
}

int removeInkSpecks(Page& page, int minPixels) {
  std::vector<uint8_t> seen(kPixels, 0);
  std::vector<int> part, todo;
  int removed = 0;
  for (size_t start = 0; start < kPixels; ++start) {
    if (!page.ink[start] || seen[start]) continue;
    part.clear();
    todo.assign(1, int(start));
    seen[start] = 1;
    while (!todo.empty()) {
      const int at = todo.back();
      todo.pop_back();
      part.push_back(at);
      const int x = at % kPageW, y = at / kPageW;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (!inside(x + dx, y + dy)) continue;
          const size_t n = size_t(y + dy) * kPageW + (x + dx);
          if (page.ink[n] && !seen[n]) seen[n] = 1, todo.push_back(int(n));
        }
    }
    if (int(part.size()) >= minPixels) continue;
    for (int at : part) page.ink[size_t(at)] = 0;
    ++removed;
  }
  return removed;
}

void thickenThinLines(Page& page) {
  const std::vector<uint8_t> ink = page.ink;
  auto at = [&](int x, int y) { return inside(x, y) && ink[size_t(y) * kPageW + x]; };
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      if (!at(x, y)) continue;
      // A run one pixel long across or down grows by one pixel, inward at the page's edge.
      if (!at(x - 1, y) && !at(x + 1, y))
        page.ink[size_t(y) * kPageW + (x + 1 < kPageW ? x + 1 : x - 1)] = 1;
      if (!at(x, y - 1) && !at(x, y + 1))
        page.ink[size_t(y + 1 < kPageH ? y + 1 : y - 1) * kPageW + x] = 1;
    }
}

void closeGaps(Page& page) {
  // A closing with a 3 x 3 square: each line end grows by one pixel, which bridges gaps of up
  // to two pixels, and then everything shrinks back except the bridges. Beyond the page counts
  // as ink while shrinking, so lines along the edge keep their width. Ink is never lost.
  std::vector<uint8_t> grown(kPixels, 0);
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      bool any = false;
      for (int dy = -1; dy <= 1 && !any; ++dy)
        for (int dx = -1; dx <= 1 && !any; ++dx)
          any = inside(x + dx, y + dy) && page.ink[size_t(y + dy) * kPageW + (x + dx)];
      grown[size_t(y) * kPageW + x] = any;
    }
  for (int y = 0; y < kPageH; ++y)
    for (int x = 0; x < kPageW; ++x) {
      bool all = true;
      for (int dy = -1; dy <= 1 && all; ++dy)
        for (int dx = -1; dx <= 1 && all; ++dx)
          all = !inside(x + dx, y + dy) || grown[size_t(y + dy) * kPageW + (x + dx)];
      if (all) page.ink[size_t(y) * kPageW + x] = 1;
    }
}

int keepWholeAreas(const Page& before, Page& after, int minPixels) {
  std::vector<int> labels;
  const std::vector<int> sizes = artgen::regionSizes(before, &labels);
  std::vector<uint8_t> left(sizes.size(), 0);  // some of the area is still paper
  for (size_t i = 0; i < kPixels; ++i)
    if (labels[i] >= 0 && !after.ink[i]) left[size_t(labels[i])] = 1;
  int kept = 0;
  for (size_t i = 0; i < kPixels; ++i) {
    const int area = labels[i];
    if (area < 0 || left[size_t(area)] || sizes[size_t(area)] < minPixels) continue;
    after.ink[i] = 0;
  }
  for (size_t a = 0; a < sizes.size(); ++a) kept += !left[a] && sizes[a] >= minPixels;
  return kept;
}

Made makeLineArt(const Sheet& sheet) {
  Made made;
  made.page = threshold(sheet, inkLevel(sheet));
  removeInkSpecks(made.page, kMinSpeck);
  const Page drawn = made.page;
  thickenThinLines(made.page);
  closeGaps(made.page);
  keepWholeAreas(drawn, made.page, kMinSpeck);
  artgen::fillSpecks(made.page, kMinSpeck);  // areas too small for a child to hit become ink
  made.areas = countAreas(made.page);
  long ink = 0;
  for (uint8_t v : made.page.ink) ink += v;
  made.inkShare = double(ink) / double(kPixels);
  return made;
}

int countAreas(const Page& page) {
  int areas = 0;
  for (int size : artgen::regionSizes(page)) areas += size >= kMinArea;
  return areas;
}

std::string checkPage(const Made& made) {
  // The numbers as the terminal shows them: a fixed count of decimals, a point for the decimal.
  auto decimals = [](double value, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return std::string(text);
  };
  const double percent = made.inkShare * 100;
  if (made.inkShare > kMaxInk)
    return TextWith(IDS_IMPORT_TOO_MUCH_INK, {decimals(percent, 1), decimals(kMaxInk * 100, 0)});
  if (made.inkShare < kMinInk)
    return TextWith(IDS_IMPORT_TOO_LITTLE_INK, {decimals(percent, 2), decimals(kMinInk * 100, 1)});
  if (made.areas < kMinAreas)
    return TextWith(made.areas == 1 ? IDS_IMPORT_TOO_FEW_AREAS_ONE : IDS_IMPORT_TOO_FEW_AREAS,
                    {std::to_string(made.areas), std::to_string(kMinAreas)});
  return "";
}

}  // namespace import
