// What changed on the screen, as the host is told: every changed pixel covered, nothing
// covered twice, nothing far from a change, and few rectangles for a fill frame's ring.
#include "platform/core/dirty_area.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace platform::core {
namespace {

constexpr int kW = 800, kH = 600;

// How many of the rectangles cover each pixel.
std::vector<int> Coverage(const std::vector<IRect>& rects) {
  std::vector<int> count(std::size_t(kW) * kH, 0);
  for (const IRect& r : rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ++count[std::size_t(y) * kW + std::size_t(x)];
  return count;
}

struct AreaCase {
  const char* name;
  std::vector<IRect> added;
  IRect bounds;
  std::size_t rects;  // how many rectangles the host gets
};

// A diamond ring three pixels thick around (330, 230), as a fill frame leaves it, one row
// span at a time, as the page redraw marks it.
std::vector<IRect> Ring(int radius) {
  std::vector<IRect> spans;
  for (int y = 230 - radius; y <= 230 + radius; ++y) {
    const int half = radius - std::abs(y - 230);
    spans.push_back({330 - half - 3, y, 330 - half, y + 1});
    spans.push_back({330 + half + 1, y, 330 + half + 4, y + 1});
  }
  return spans;
}

TEST(DirtyArea, CoversEveryChangeOnceAndLittleElse) {
  const AreaCase cases[] = {
      {"nothing", {}, {}, 0},
      {"an empty rectangle", {{5, 5, 5, 9}}, {}, 0},
      {"one pixel", {{301, 203, 302, 204}}, {301, 203, 302, 204}, 1},
      {"one rectangle over many tiles", {{70, 70, 730, 530}}, {70, 70, 730, 530}, 1},
      {"the whole screen", {{0, 0, kW, kH}}, {0, 0, kW, kH}, 1},
      {"partly off the screen", {{-10, 590, 20, 700}}, {0, 590, 20, 600}, 1},
      {"wholly off the screen", {{-10, -10, 0, 0}, {0, 600, 5, 610}}, {}, 0},
      {"two far apart on one row", {{0, 0, 1, 1}, {700, 0, 701, 1}}, {0, 0, 701, 1}, 2},
      {"a thin column down the screen", {{400, 0, 401, kH}}, {400, 0, 401, kH}, 1},
      {"a fill frame's ring", Ring(200), {127, 30, 534, 431}, 0},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    DirtyArea area;
    for (const IRect& r : c.added) area.add(r);
    EXPECT_EQ(area.empty(), c.bounds.empty());
    EXPECT_EQ(area.bounds(), c.bounds);
    std::vector<IRect> rects{{1, 2, 3, 4}};  // replaced, not added to
    area.rects(rects);
    if (c.rects != 0) {
      EXPECT_EQ(rects.size(), c.rects);
    }

    const std::vector<int> cover = Coverage(rects);
    std::size_t covered = 0;
    for (std::size_t i = 0; i < cover.size(); ++i) {
      ASSERT_LE(cover[i], 1) << "pixel " << i % kW << "," << i / kW << " sent twice";
      covered += std::size_t(cover[i]);
    }
    std::size_t changed = 0;
    for (const IRect& r : c.added) {
      const IRect on = Intersect(r, {0, 0, kW, kH});
      for (int y = on.top; y < on.bottom; ++y)
        for (int x = on.left; x < on.right; ++x) {
          ASSERT_EQ(cover[std::size_t(y) * kW + std::size_t(x)], 1) << x << "," << y << " left out";
          ++changed;
        }
    }
    // Each pixel sent lies within the bounds and near a change: in the same 16 x 8 block.
    for (const IRect& r : rects) {
      EXPECT_EQ(Intersect(r, c.bounds), r);
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          bool near = false;
          for (const IRect& a : c.added)
            near = near || (x / 16 >= a.left / 16 && x / 16 <= (a.right - 1) / 16 &&
                            y / 8 >= a.top / 8 && y / 8 <= (a.bottom - 1) / 8);
          ASSERT_TRUE(near) << x << "," << y << " sent without a change near it";
        }
    }
    EXPECT_GE(covered, changed);
  }
}

// A fill frame's ring goes out as a few dozen narrow pieces, a small part of its bounds.
TEST(DirtyArea, AFillFramesRingIsAFewNarrowPieces) {
  DirtyArea area;
  for (const IRect& r : Ring(200)) area.add(r);
  std::vector<IRect> rects;
  area.rects(rects);
  long sent = 0;
  for (const IRect& r : rects) sent += long(r.width()) * r.height();
  const long bounds = long(area.bounds().width()) * area.bounds().height();
  EXPECT_LT(sent * 5, bounds) << sent << " of " << bounds;
  EXPECT_LE(rects.size(), 120u);
}

TEST(DirtyArea, AddingAnotherAreaAddsWhatItHolds) {
  DirtyArea a, b, both;
  a.add({10, 10, 20, 20});
  b.add({500, 300, 510, 420});
  both.add({10, 10, 20, 20});
  both.add({500, 300, 510, 420});
  a.add(b);
  a.add(DirtyArea{});
  std::vector<IRect> got, want;
  a.rects(got);
  both.rects(want);
  EXPECT_EQ(a.bounds(), both.bounds());
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace platform::core
