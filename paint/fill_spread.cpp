#include "pages/pages.h"
#include "paint/spread.h"

long SpreadFill(BYTE* bits, int width, int height, int x, int y, BYTE colour, DWORD lastFrameTick,
                const FILL_STEPS& steps, PointQueue& queue) {
  if (!queue.Append(x, y)) return 0;
  long points = 0;
  int sinceFrame = 0;
  // Held locally: every pixel written could otherwise, as far as the compiler knows, change
  // the caller's step table.
  const FILL_STEPS local = steps;
  queue.Drain([&](std::int32_t cx, std::int32_t cy, auto& append) {
    bool poolFull = false;
    // Queue a neighbour and paint it at once, so it is never queued twice. Once the pool is
    // out of room every further append fails too.
    auto visit = [&](int nx, int ny, int offset) {
      const BYTE pixel = bits[offset];
      if (pixel == INDEX_INK || pixel == colour) return;
      if (!append(nx, ny)) {
        poolFull = true;
        return;
      }
      bits[offset] = colour;
    };
    VisitNeighbours(cx, cy, PageOffset(cx, cy, width, height), width, height, visit);
    ++points;
    if (local.readTick != nullptr) {
      DWORD tick = local.readTick(local.context);
      if (++sinceFrame >= FILL_POINTS_PER_FRAME) {
        sinceFrame = 0;
        // Never two frames within one tick of the clock.
        if (tick - lastFrameTick < 1) tick = local.waitTick(local.context, lastFrameTick + 1);
        lastFrameTick = tick;
        local.drawFrame(local.context, tick);
      }
    }
    // The per-point check may say stop (the book ended): not one more pixel is written.
    if (local.afterPoint != nullptr && !local.afterPoint(local.context)) return false;
    // Out of room: what is painted stays painted, the rest of the area is left as it was.
    return !poolFull;
  });
  return points;
}
