// The areas of a page a child can colour: the pieces of the page the ink closes off, found as
// a fill finds them (through the four direct neighbours), in reading order, with the step from
// one to its nearest neighbour in a direction.
#include <cstdlib>
#include <vector>

#include "screen/screen.h"

namespace {

// Fewer pixels than this are a speck between lines, not an area to choose.
constexpr int kSmallestArea = 12;

struct AREA_SUMS {
  long long sumX = 0;
  long long sumY = 0;
  int pixels = 0;
  int firstX = 0;
  int firstY = 0;
};

}  // namespace

int FindPageAreas(const BYTE* dib, int width, int height, std::vector<PAGE_AREA>& areas,
                  std::vector<int>& labels) {
  areas.clear();
  labels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), -1);
  if (!dib || width <= 0 || height <= 0) return 0;
  const auto at = [&](int x, int y) { return dib[(height - 1 - y) * width + x]; };
  std::vector<AREA_SUMS> sums;
  std::vector<int> stack;
  // Rows from the top, so the areas come in the order their first pixels are read.
  for (int y0 = 0; y0 < height; ++y0) {
    for (int x0 = 0; x0 < width; ++x0) {
      const std::size_t start = static_cast<std::size_t>(y0) * width + x0;
      if (labels[start] != -1 || at(x0, y0) == INDEX_INK) continue;
      const int label = static_cast<int>(sums.size());
      AREA_SUMS area;
      area.firstX = x0;
      area.firstY = y0;
      labels[start] = label;
      stack.assign(1, static_cast<int>(start));
      while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % width, y = p / width;
        area.sumX += x;
        area.sumY += y;
        ++area.pixels;
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
          if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) continue;
          const int q = n[1] * width + n[0];
          if (labels[static_cast<std::size_t>(q)] != -1 || at(n[0], n[1]) == INDEX_INK) continue;
          labels[static_cast<std::size_t>(q)] = label;
          stack.push_back(q);
        }
      }
      sums.push_back(area);
    }
  }
  // Specks keep no label; the others are numbered again in order.
  std::vector<int> renumber(sums.size(), -1);
  for (std::size_t i = 0; i < sums.size(); ++i) {
    if (sums[i].pixels < kSmallestArea) continue;
    renumber[i] = static_cast<int>(areas.size());
    PAGE_AREA area{};
    area.cx = static_cast<int>(sums[i].sumX / sums[i].pixels);
    area.cy = static_cast<int>(sums[i].sumY / sums[i].pixels);
    area.x = sums[i].firstX;
    area.y = sums[i].firstY;
    area.pixels = sums[i].pixels;
    areas.push_back(area);
  }
  // The point a fill starts from: the pixel of the area nearest its centre, which a hollow
  // shape (a ring, a frame) does not hold itself.
  std::vector<long long> best(areas.size(), -1);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    int& label = labels[i];
    if (label == -1) continue;
    label = renumber[static_cast<std::size_t>(label)];
    if (label == -1) continue;
    PAGE_AREA& area = areas[static_cast<std::size_t>(label)];
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    const long long d = 1LL * (x - area.cx) * (x - area.cx) + 1LL * (y - area.cy) * (y - area.cy);
    if (best[static_cast<std::size_t>(label)] < 0 || d < best[static_cast<std::size_t>(label)]) {
      best[static_cast<std::size_t>(label)] = d;
      area.x = x;
      area.y = y;
    }
  }
  return static_cast<int>(areas.size());
}

int NearestAreaToward(const std::vector<PAGE_AREA>& areas, int from, MARK_DIRECTION direction) {
  const int count = static_cast<int>(areas.size());
  if (count == 0) return -1;
  if (from < 0 || from >= count) return 0;
  const PAGE_AREA& here = areas[static_cast<std::size_t>(from)];
  const bool horizontal = direction == MARK_LEFT || direction == MARK_RIGHT;
  const int sign = (direction == MARK_RIGHT || direction == MARK_DOWN) ? 1 : -1;
  // Ahead: how far the centre lies in the direction; aside: how far off the line it lies.
  // Off the line counts twice, so the step goes to what is most nearly straight ahead.
  // Nothing ahead: the step goes round to the far edge, as if the page were a ring that way.
  int best = -1;
  long long bestCost = 0;
  for (int pass = 0; pass < 2 && best == -1; ++pass) {
    for (int i = 0; i < count; ++i) {
      if (i == from) continue;
      const PAGE_AREA& a = areas[static_cast<std::size_t>(i)];
      int ahead = sign * (horizontal ? a.cx - here.cx : a.cy - here.cy);
      const int aside = std::abs(horizontal ? a.cy - here.cy : a.cx - here.cx);
      // Ahead means within a cone of about 60 degrees either side of the direction, so an area
      // beside this one (a pixel further along, far off the line) is not the next one that way.
      if (pass == 0 && (ahead <= 0 || 2 * ahead < aside)) continue;
      if (pass == 1) ahead += horizontal ? PAGE_WIDTH : PAGE_HEIGHT;
      const long long cost = ahead + 2LL * aside;
      if (best == -1 || cost < bestCost) {
        best = i;
        bestCost = cost;
      }
    }
  }
  return best == -1 ? from : best;
}
