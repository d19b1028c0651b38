// The cores of the fill and the clear, on a plain 8-bit page buffer (rows bottom-up, pixel
// (x, y) with y from the top at byte (height - 1 - y) * width + x). The window side (sounds,
// frame redraws, the message pump) comes in through small step callbacks, so the spreads can be
// run and measured without a window.
#pragma once

#include "paint/point_queue.h"
#include "platform/platform.h"

using namespace platform;

// The fill spreads a frame after this many processed points.
inline constexpr int FILL_POINTS_PER_FRAME = 2501;
// Each frame of the clear widens its diamond by this many steps.
inline constexpr int CLEAR_STEPS_PER_FRAME = 6;

// Calls visit(x, y, offset) for the neighbours of (x, y) inside the page, in the order both
// spreads use: above, below, left, right. `offset` is the neighbour's byte in the page, found
// from `at`, the byte of (x, y) itself (rows are bottom-up, so the row above is one row later).
template <typename VISIT>
inline void VisitNeighbours(int x, int y, int at, int width, int height, VISIT&& visit) {
  if (y - 1 >= 0) visit(x, y - 1, at + width);
  if (y + 1 < height) visit(x, y + 1, at - width);
  if (x - 1 >= 0) visit(x - 1, y, at - 1);
  if (x + 1 < width) visit(x + 1, y, at + 1);
}

// The byte of page pixel (x, y), y counted from the top.
inline int PageOffset(int x, int y, int width, int height) {
  return (height - 1 - y) * width + x;
}

struct FILL_STEPS {
  void* context;
  DWORD (*readTick)(void* context);  // once per processed point; null: no pacing (measurements)
  // Sleeps until the tick count reaches `tick` and returns it: a frame due within the tick of
  // the last one waits here, without burning the processor.
  DWORD (*waitTick)(void* context, DWORD tick);
  void (*drawFrame)(void* context, DWORD tick);  // after every 2501 points, on a fresh tick
  // May be null: the per-point message check. False stops the spread at once.
  bool (*afterPoint)(void* context);
};

// Breadth-first spread of `colour` from (x, y) through the four direct neighbours, stopped by
// ink (0), by pixels already in `colour` and by the edges. The start point is queued unpainted
// and painted only when a neighbour reaches it. `queue` must be empty; if it cannot take
// another point, or the per-point check says stop, the spread stops there. Returns the number
// of points processed.
long SpreadFill(BYTE* bits, int width, int height, int x, int y, BYTE colour, DWORD lastFrameTick,
                const FILL_STEPS& steps, PointQueue& queue);

struct CLEAR_STEPS {
  void* context;
  // After each batch: pacing, redraw, one message. False stops the clear at once.
  bool (*endFrame)(void* context);
};

// Turns every non-ink pixel into paper (225) in a diamond growing from (centreX, centreY) by 6
// steps per frame; `visited` (width * height bytes) is scratch. Ink is never touched. If the
// queue cannot take another point, the rest of the page is cleared at once, so the page always
// ends up as ink and paper; if a frame's end says stop, the clear stops there and the page is
// left as far as it has come. Returns the number of frames.
int SpreadClear(BYTE* bits, BYTE* visited, int width, int height, int centreX, int centreY,
                const CLEAR_STEPS& steps, PointQueue& queue);

// Window side shared by the fill and the clear (between_frames.cpp).
// Draws the page straight onto the main window.
void RedrawPageOnWindow();
// Lets one waiting message of this thread through. False when the animation must stop at once:
// the quit message came (posted again for the loop outside), or the main window or the page
// buffer `bits` is gone.
bool PumpOneMessage(const BYTE* bits);
