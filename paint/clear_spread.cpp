#include <cstring>

#include "pages/pages.h"
#include "paint/spread.h"

namespace {
constexpr BYTE kNotReached = 1;
constexpr BYTE kReached = INDEX_PAPER;

void ClearAllAtOnce(BYTE* bits, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    if (bits[i] != INDEX_INK) bits[i] = INDEX_PAPER;
  }
}
}  // namespace

int SpreadClear(BYTE* bits, BYTE* visited, int width, int height, int centreX, int centreY,
                const CLEAR_STEPS& steps, PointQueue& queue) {
  const int bytes = width * height;
  std::memset(visited, kNotReached, bytes);
  std::int32_t cx = centreX;
  std::int32_t cy = centreY;
  std::int32_t fx = cx;
  std::int32_t fy = cy;
  bool poolFull = !queue.Append(cx, cy);
  // The visited map, not the drawing, bounds this spread: ink is crossed, just never painted.
  auto visit = [&](int nx, int ny, int offset) {
    if (visited[offset] == kReached || poolFull) return;
    if (!queue.Append(nx, ny)) {
      poolFull = true;
      return;
    }
    visited[offset] = kReached;
    if (bits[offset] != INDEX_INK) bits[offset] = INDEX_PAPER;
  };
  int frames = 0;
  while (!queue.IsEmpty()) {
    while (!queue.IsEmpty()) {
      if (cx + cy >= fx + fy + CLEAR_STEPS_PER_FRAME) break;
      queue.First(&cx, &cy);
      VisitNeighbours(cx, cy, PageOffset(cx, cy, width, height), width, height, visit);
      queue.RemoveFirst();
      if (poolFull) queue.Empty();
    }
    fx = cx;
    fy = cy;
    ++frames;
    if (!steps.endFrame(steps.context)) return frames;  // the page may be gone: touch nothing
  }
  // Short of memory the animation stops early, but the page still ends up cleared.
  if (poolFull) ClearAllAtOnce(bits, bytes);
  return frames;
}
