#include "platform/core/dirty_area.h"

#include <bit>

namespace platform::core {
namespace {

// Bits first..last (inclusive) set.
std::uint64_t Columns(int first, int last) {
  const std::uint64_t upTo = last >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
  return upTo & ~((std::uint64_t{1} << first) - 1);
}

}  // namespace

void DirtyArea::add(const IRect& r) {
  const IRect c = Intersect(r, {0, 0, kMaxWidth, kMaxHeight});
  if (c.empty()) return;
  const std::uint64_t columns = Columns(c.left / kTileWidth, (c.right - 1) / kTileWidth);
  for (int row = c.top / kTileHeight; row <= (c.bottom - 1) / kTileHeight; ++row)
    m_rows[std::size_t(row)] |= columns;
  m_bounds = Bounds(m_bounds, c);
}

void DirtyArea::add(const DirtyArea& other) {
  if (other.empty()) return;
  for (std::size_t i = 0; i < m_rows.size(); ++i) m_rows[i] |= other.m_rows[i];
  m_bounds = Bounds(m_bounds, other.m_bounds);
}

void DirtyArea::rects(std::vector<IRect>& out) const {
  out.clear();
  if (empty()) return;
  // Tile rectangles first (columns and rows of tiles); `open` are those that reach the row
  // above the current one, left to right.
  std::vector<std::size_t> open, stillOpen;
  for (int row = m_bounds.top / kTileHeight; row <= (m_bounds.bottom - 1) / kTileHeight; ++row) {
    stillOpen.clear();
    std::size_t next = 0;  // runs and open rectangles are both sorted, so one pass matches them
    for (std::uint64_t bits = m_rows[std::size_t(row)]; bits != 0;) {
      const int first = std::countr_zero(bits);
      const int length = std::countr_one(bits >> first);
      const int last = first + length;
      bits = last >= 64 ? 0 : bits & ~Columns(first, last - 1);
      while (next < open.size() && out[open[next]].left < first) ++next;
      if (next < open.size() && out[open[next]].left == first && out[open[next]].right == last) {
        out[open[next]].bottom = row + 1;
        stillOpen.push_back(open[next++]);
      } else {
        stillOpen.push_back(out.size());
        out.push_back({first, row, last, row + 1});
      }
    }
    open.swap(stillOpen);
  }
  for (IRect& r : out)
    r = Intersect(
        {r.left * kTileWidth, r.top * kTileHeight, r.right * kTileWidth, r.bottom * kTileHeight},
        m_bounds);
}

}  // namespace platform::core
