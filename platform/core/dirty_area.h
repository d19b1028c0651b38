// What changed on the screen since the host last showed it, kept as tiles of 16 x 8 pixels. A
// fill frame changes a thin ring of pixels around the spreading colour; as one bounding
// rectangle that ring would be most of the page, as tiles it is a few narrow bands, and only
// those are copied and sent to the display.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/geometry.h"

namespace platform::core {

class DirtyArea {
 public:
  static constexpr int kTileWidth = 16;
  static constexpr int kTileHeight = 8;
  static constexpr int kMaxWidth = 64 * kTileWidth;  // one 64-bit mask a row of tiles
  static constexpr int kMaxHeight = 600;

  // Adds `r`; what lies outside 0..kMaxWidth x 0..kMaxHeight is left out.
  void add(const IRect& r);
  void add(const DirtyArea& other);
  bool empty() const { return m_bounds.empty(); }
  // The smallest rectangle holding everything added.
  const IRect& bounds() const { return m_bounds; }
  // Rectangles that together cover everything added (and at most the rest of each tile it
  // touched, inside bounds()), without overlapping: runs of tiles along each row of tiles,
  // joined with the run just above when both span the same columns. Replaces `out`'s contents.
  void rects(std::vector<IRect>& out) const;

 private:
  static constexpr int kTileRows = (kMaxHeight + kTileHeight - 1) / kTileHeight;
  std::array<std::uint64_t, kTileRows> m_rows{};
  IRect m_bounds;
};

}  // namespace platform::core
