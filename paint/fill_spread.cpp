#include "pages/pages.h"
#include "paint/spread.h"

long SpreadFill(BYTE* bits, int width, int height, int x, int y, BYTE colour, DWORD lastFrameTick,
                const FILL_STEPS& steps, PointQueue& queue) {
  if (!queue.Append(x, y)) return 0;
  long points = 0;
  int sinceFrame = 0;
  bool poolFull = false;
  // Queue a neighbour and paint it at once, so it is never queued twice.
  auto visit = [&](int nx, int ny) {
    BYTE* pixel = bits + (height - 1 - ny) * width + nx;
    if (*pixel == INDEX_INK || *pixel == colour || poolFull) return;
    if (!queue.Append(nx, ny)) {
      poolFull = true;
      return;
    }
    *pixel = colour;
  };
  while (!queue.IsEmpty()) {
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    queue.First(&cx, &cy);
    VisitNeighbours(cx, cy, width, height, visit);
    queue.RemoveFirst();
    DWORD tick = steps.readTick(steps.context);
    ++points;
    if (++sinceFrame >= FILL_POINTS_PER_FRAME) {
      sinceFrame = 0;
      // Never two frames within one tick of the clock.
      if (tick - lastFrameTick < 1) tick = steps.waitTick(steps.context, lastFrameTick + 1);
      lastFrameTick = tick;
      steps.drawFrame(steps.context, tick);
    }
    if (steps.afterPoint != nullptr && !steps.afterPoint(steps.context)) break;
    // Out of nodes: what is painted stays painted, the rest of the area is left as it was.
    if (poolFull) queue.Empty();
  }
  return points;
}
