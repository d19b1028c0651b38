// Rectangles and regions for the platform's own use (screen coordinates unless said otherwise).
#pragma once

#include <algorithm>
#include <vector>

namespace platform::core {

// Half-open: covers left <= x < right, top <= y < bottom.
struct IRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  // Inverted rectangles count as empty too: {5, 0, 3, 10} has width() -2. Intersect() relies on
  // this to recognise inputs that do not meet.
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  IRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  friend bool operator==(const IRect&, const IRect&) = default;
};

// Inputs that are apart or merely touch give IRect{}, not an inverted rectangle: {0, 0, 10, 10}
// and {10, 0, 20, 10} yield left 10 and right 10, which is empty.
inline IRect Intersect(const IRect& a, const IRect& b) {
  IRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  return r.empty() ? IRect{} : r;
}

// Smallest rectangle holding both; an empty side does not count.
inline IRect Bounds(const IRect& a, const IRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// A set of non-overlapping rectangles.
class Region {
 public:
  Region() = default;
  explicit Region(const IRect& r) {
    if (!r.empty()) m_rects.push_back(r);
  }

  const std::vector<IRect>& rects() const { return m_rects; }
  bool empty() const { return m_rects.empty(); }
  void clear() { m_rects.clear(); }

  IRect bounds() const {
    // Starting empty lets Bounds() take the first rectangle as it is, without stretching it to the
    // origin; a region with no rectangles returns IRect{}.
    IRect b;
    for (const IRect& r : m_rects) b = Bounds(b, r);
    return b;
  }

  bool contains(int x, int y) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const IRect& r) { return r.contains(x, y); });
  }

  void intersect(const IRect& clip) {
    std::vector<IRect> out;
    for (const IRect& r : m_rects) {
      IRect i = Intersect(r, clip);
      if (!i.empty()) out.push_back(i);
    }
    m_rects.swap(out);
  }

  // Both sets are free of overlaps, so the pairwise intersections are too and can be appended
  // without unite().
  void intersect(const Region& other) {
    std::vector<IRect> out;
    for (const IRect& r : m_rects)
      for (const IRect& o : other.m_rects) {
        IRect i = Intersect(r, o);
        if (!i.empty()) out.push_back(i);
      }
    m_rects.swap(out);
  }

  // Cutting {3, 3, 6, 6} out of {0, 0, 10, 10} leaves {0, 0, 10, 3}, {0, 6, 10, 10}, {0, 3, 3, 6}
  // and {6, 3, 10, 6}.
  void subtract(const IRect& hole) {
    if (hole.empty()) return;
    std::vector<IRect> out;
    for (const IRect& r : m_rects) {
      IRect i = Intersect(r, hole);
      if (i.empty()) {
        out.push_back(r);
        continue;
      }
      // Up to four pieces: above, below, left and right of the hole.
      if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
      if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
      // The side pieces span only the rows of the hole, because the full-width pieces above and
      // below already hold the corners.
      if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
      if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
    }
    m_rects.swap(out);
  }

  // Adds `r` as it is: for rectangles known not to overlap the others (unite makes sure).
  void add(const IRect& r) {
    if (!r.empty()) m_rects.push_back(r);
  }

  void unite(const IRect& add) {
    if (add.empty()) return;
    Region extra(add);
    // Only what no existing rectangle covers is left to append, which keeps the set free of
    // overlaps. Neighbours are not merged, so the list can grow with repeated calls.
    for (const IRect& r : m_rects) extra.subtract(r);
    m_rects.insert(m_rects.end(), extra.m_rects.begin(), extra.m_rects.end());
  }

  void unite(const Region& other) {
    for (const IRect& r : other.m_rects) unite(r);
  }

  Region offset(int dx, int dy) const {
    Region out;
    for (const IRect& r : m_rects) out.m_rects.push_back(r.offset(dx, dy));
    return out;
  }

 private:
  // No stored rectangle is empty and no two overlap; empty() depends on the first rule, unite()
  // keeps the second.
  std::vector<IRect> m_rects;
};

}  // namespace platform::core
