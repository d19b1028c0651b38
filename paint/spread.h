// The cores of the fill and the clear, on a plain 8-bit page buffer (rows bottom-up, pixel
// (x, y) with y from the top at byte (height - 1 - y) * width + x). The window side (sounds,
// frame redraws, the message pump) comes in through small steps, so the spreads can be run and
// measured without a window.
#pragma once

#include <cstdint>
#include <type_traits>

#include "pages/pages.h"
#include "paint/point_queue.h"
#include "platform/platform.h"
#include "shell/shell.h"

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

// The screen's tiles of 16 x 8 pixels (counted from the screen's corner, the grid the host
// shows changes by) that the fill painted since its last redraw: the redraw draws those and
// nothing else, handed to the platform as one clip region, so no frame compares the page with
// what the screen shows. A page tile not on that grid would reach into four of the host's
// tiles, each then copied and sent whole. One byte a tile, so that a mark is a plain store
// and not a read, a change and a write of a word the previous mark wrote too.
struct CHANGED_TILES {
  static constexpr int kTileWidth = 16;
  static constexpr int kTileHeight = 8;
  static constexpr int kColumns = (PAGE_LEFT + PAGE_WIDTH + kTileWidth - 1) / kTileWidth;
  static constexpr int kRows = (PAGE_TOP + PAGE_HEIGHT + kTileHeight - 1) / kTileHeight;
  static_assert(kColumns <= 64, "a row of tiles is read as one word of marks");
  std::uint8_t marks[kRows][kColumns] = {};
  // (x, y) inside the page, y from the top.
  void Mark(int x, int y) {
    marks[(y + PAGE_TOP) / kTileHeight][(x + PAGE_LEFT) / kTileWidth] = 1;
  }
  // The marks of one row of tiles, bit i for column i.
  std::uint64_t Row(int row) const;
};
// What the running fill painted since its last redraw (fill.cpp).
extern CHANGED_TILES FillChanges;

// Steps that want to know every pixel the spread paints give Painted(x, y).
template <typename STEPS>
concept MARKS_PAINTED = requires(const STEPS& steps) { steps.Painted(0, 0); };

// The steps of the fill around the spread itself. A type STEPS gives
//   static constexpr bool kPaced: false only for a spread with no clock at all (measurements);
//   DWORD ReadTick(): once per processed point;
//   DWORD WaitTick(DWORD tick): sleeps until the tick count reaches `tick` and returns it, so a
//     frame due within the tick of the last one waits without burning the processor;
//   void DrawFrame(DWORD tick): after every 2501 points, on a fresh tick;
//   bool AfterPoint(): the per-point message check; false stops the spread at once;
//   and, optionally, void Painted(int x, int y): each pixel as it is painted.
// The spread is a template over it so that the per-point steps, a few loads each, inline into
// its loop: they run some 300,000 times a fill.

// Breadth-first spread of `colour` from (x, y) through the four direct neighbours, stopped by
// ink (0), by pixels already in `colour` and by the edges. The start point is queued unpainted
// and painted only when a neighbour reaches it. `queue` must be empty; if it cannot take
// another point, or the per-point check says stop, the spread stops there. Returns the number
// of points processed.
template <typename STEPS>
long SpreadFill(BYTE* bits, int width, int height, int x, int y, BYTE colour, DWORD lastFrameTick,
                STEPS&& steps, PointQueue& queue) {
  if (!queue.Append(x, y)) return 0;
  long points = 0;
  int sinceFrame = 0;
  // Held locally: every pixel written could otherwise, as far as the compiler knows, change
  // the caller's steps.
  const std::remove_cvref_t<STEPS> local = steps;
  constexpr bool kMarks = MARKS_PAINTED<std::remove_cvref_t<STEPS>>;
  // Inlined whole into the queue's loop, so that the queue's cursors stay in registers.
  queue.Drain([&](PointQueue::POINT p, PointQueue::TAIL & tail) __attribute__((always_inline)) {
    bool poolFull = false;
    const int cx = p.x();
    const int cy = p.y();
    const int at = PageOffset(cx, cy, width, height);
    if (tail.Room() >= 4 && unsigned(cx - 1) < unsigned(width - 2) &&
        unsigned(cy - 1) < unsigned(height - 2)) {
      // Inside the page, with room for every neighbour: no edge to test, no chunk to change.
      auto put = [&](PointQueue::POINT n, int offset) __attribute__((always_inline)) {
        const BYTE pixel = bits[offset];
        if (pixel == INDEX_INK || pixel == colour) return;
        bits[offset] = colour;
        if constexpr (kMarks) local.Painted(n.x(), n.y());
        tail.Put(n);
      };
      put(p.Moved(0, -1), at + width);
      put(p.Moved(0, 1), at - width);
      put(p.Moved(-1, 0), at - 1);
      put(p.Moved(1, 0), at + 1);
    } else {
      // Queue a neighbour and paint it at once, so it is never queued twice. Once the pool is
      // out of room every further append fails too.
      VisitNeighbours(cx, cy, at, width, height, [&](int nx, int ny, int offset) {
        const BYTE pixel = bits[offset];
        if (pixel == INDEX_INK || pixel == colour || poolFull) return;
        if (!tail(nx, ny)) {
          poolFull = true;
          return;
        }
        bits[offset] = colour;
        if constexpr (kMarks) local.Painted(nx, ny);
      });
    }
    ++points;
    if constexpr (std::remove_cvref_t<STEPS>::kPaced) {
      DWORD tick = local.ReadTick();
      if (++sinceFrame >= FILL_POINTS_PER_FRAME) {
        sinceFrame = 0;
        // Never two frames within one tick of the clock.
        if (tick - lastFrameTick < 1) tick = local.WaitTick(lastFrameTick + 1);
        lastFrameTick = tick;
        local.DrawFrame(tick);
      }
    }
    // The per-point check may say stop (the book ended): not one more pixel is written.
    if (!local.AfterPoint()) return false;
    // Out of room: what is painted stays painted, the rest of the area is left as it was.
    return !poolFull;
  });
  return points;
}

// The spread alone, nothing around it: how fast the spread itself is.
struct NO_FILL_STEPS {
  static constexpr bool kPaced = false;
  bool AfterPoint() const { return true; }
};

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
// Draws the page's tiles `changed` marks onto the main window, in one clip region, and clears
// the marks.
void RedrawChangedOnWindow(CHANGED_TILES& changed);
// Lets one waiting message of this thread through. False when the animation must stop at once:
// the quit message came (posted again for the loop outside), or the message ended the book
// (the assertion box's Cancel destroys the main window and frees the page buffer `bits`).
// Nothing else between two points can end it, so only a message that ran needs the look.
inline bool PumpOneMessage(const BYTE* bits) {
  const int taken = TakeOneMessage();
  if (taken == MESSAGE_NONE) return true;
  return taken == MESSAGE_DISPATCHED && IsWindow(hWndMain) && lpDib == bits;
}

// The fill's frame (fill.cpp): its sound on `tick`, then the page redrawn on the main window.
void DrawFillFrame(DWORD tick);

// The fill as FillRegion runs it on the main window: the tick count read after every point,
// a frame drawn with its sound on a fresh tick, one message let through after every point.
struct FILL_WINDOW_STEPS {
  static constexpr bool kPaced = true;
  const BYTE* bits;  // the page being filled
  DWORD ReadTick() const { return GetTickCount(); }
  DWORD WaitTick(DWORD tick) const { return SleepUntilTick(tick); }
  void DrawFrame(DWORD tick) const { DrawFillFrame(tick); }
  bool AfterPoint() const { return PumpOneMessage(bits); }
  void Painted(int x, int y) const { FillChanges.Mark(x, y); }
};
