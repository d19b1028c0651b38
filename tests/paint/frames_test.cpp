// The frames of the fill and the clear as the running program draws them onto the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "paint/spread.h"
#include "platform/core/surface.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

// Counts the redraws of the page that reach the screen: every drawing on the screen moves its
// count of drawings, and only the animation draws while it runs (a fill frame draws just the
// stretches it painted, so no pixel of the page tells). A timer, dispatched by the animations'
// own message pump between their frames, counts a moved count, then marks a pixel of the page
// as changed (a drawing of its own, so a redraw that compares draws the page whole) and notes
// where the count stands.
// It stands in for the main window's timer 1 (whose ticks do nothing), so that no other timer
// takes the one message a frame of the clear lets through.
constexpr UINT_PTR kMainTimer = 1;
int nRedrawsSeen = 0;
std::uint64_t nDrawingsSeen = 0;

void NoteDrawings() {
  platform::core::screen().mark({70, 70, 71, 71});
  nDrawingsSeen = platform::core::screen().drawings;
}

void LookAtDrawings() {
  if (platform::core::screen().drawings != nDrawingsSeen) ++nRedrawsSeen;
  NoteDrawings();
}

void CountRedraws(HWND, UINT, UINT_PTR, DWORD) {
  LookAtDrawings();
}

// A page coloured on both sides of its lines: the clear has something to remove.
PAGE_BITS ColouredPage() {
  PAGE_BITS page = FixturePage(0);
  for (std::uint8_t& pixel : page.pixels) {
    if (pixel != kInk) pixel = 117;
  }
  return page;
}

// Runs the book on `page` (with its clean mark) as page 0, the colouring screen up before
// `steps` add theirs.
int RunOnPage(const PAGE_BITS& page, int cleanMark,
              const std::function<void(HeadlessHost&)>& steps) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], page, cleanMark);
  return RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    steps(host);
  });
}

struct FRAMES_CASE {
  const char* name;
  PAGE_BITS page;
  int cleanMark;
  std::function<void(HeadlessHost&)> start;
  int redraws;  // the intermediate frames and the final redraw
};

TEST(Animations, DrawTheirFramesOntoTheWindow) {
  const FRAMES_CASE cases[] = {
      // 303601 points on a page without ink: a frame every 2501 points, then the last one.
      {"fill of the whole empty page", PAGE_BITS{}, 1,
       [](HeadlessHost& host) { host.click(70 + 330, 70 + 230); }, 121 + 1},
      // Box 0 of the fixture page holds 47 x 47 = 2209 pixels: no frame before the last.
      {"fill of a small area", FixturePage(0), 1,
       [](HeadlessHost& host) { host.click(70 + 45, 70 + 45); }, 1},
      // The diamond reaches the far corner after 94 frames of 6 steps, then the last redraw.
      {"clear of a coloured page", ColouredPage(), 0,
       [](HeadlessHost&) { PostMessageA(hWndMain, WM_COMMAND, IDM_CLEAR, 0); }, 94 + 1},
  };
  for (const FRAMES_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = RunOnPage(c.page, c.cleanMark, [&](HeadlessHost& host) {
      host.then([&] {
        nRedrawsSeen = 0;
        NoteDrawings();
        SetTimer(hWndMain, kMainTimer, 1, CountRedraws);
        c.start(host);
      });
      host.then([&] {
        SetTimer(hWndMain, kMainTimer, 50, nullptr);  // the program's own again
        LookAtDrawings();  // the last redraw, if the timer has not come round since
        EXPECT_EQ(nRedrawsSeen, c.redraws);
        EXPECT_TRUE(IsWindowEnabled(hWndMain));  // the animation has ended
        EXPECT_NE(PageHeader.bfReserved1, c.cleanMark);
      });
    });
    EXPECT_EQ(status, 0);
  }
}

// The waits for the tick count (a frame of the clear, the flash of a button pressed by its key)
// sleep on the clock. The virtual clock moves 50 us at every read, so a wait that polled the
// count would read it some 300 times per 1/64 s waited.
struct WAIT_CASE {
  const char* name;
  PAGE_BITS page;
  int cleanMark;
  const char* key;
  double ticksWaited;    // 1/64 s ticks the program must wait through
  std::uint64_t sleeps;  // at least one per wait
};

TEST(Waits, SleepInsteadOfPollingTheClock) {
  const WAIT_CASE cases[] = {
      // 125 ms with the button pressed; the page is clean, so the command does nothing.
      {"key flash of Clear", FixturePage(0), 1, "c", 8, 1},
      // The flash, then 94 frames, each in a tick of its own.
      {"key flash and clear", ColouredPage(), 0, "c", 8 + 94, 1 + 94},
  };
  for (const WAIT_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = RunOnPage(c.page, c.cleanMark, [&](HeadlessHost& host) {
      static std::uint64_t reads, sleeps, startUs;
      host.then([&] {
        reads = host.clock().reads();
        sleeps = host.clock().sleeps();
        startUs = host.clock().peek_us();
        host.type(c.key);
      });
      host.then([&] {
        const double ticks = double(host.clock().peek_us() - startUs) / 15625.0;
        EXPECT_GE(ticks, c.ticksWaited - 1);  // the waits took their time...
        EXPECT_GE(host.clock().sleeps() - sleeps, c.sleeps);
        // ...without polling: a few reads per tick waited, where polling takes hundreds.
        EXPECT_LT(double(host.clock().reads() - reads), 40 * c.ticksWaited);
      });
    });
    EXPECT_EQ(status, 0);
  }
}

// A fill frame's redraw changes the screen in the host's own tiles of 16 x 8 pixels, counted
// from the screen's corner, and only in those that hold a pixel the spread painted (cut at the
// page's edges): the host copies and sends each changed tile whole, so a tile of the page's own
// grid, which stands 70 pixels in, would make it send up to four.
TEST(FillFrames, ARedrawChangesOnlyTheHostsTilesThatHoldPaintedPixels) {
  struct TILES_CASE {
    const char* name;
    std::vector<POINT> painted;  // page pixels
    std::vector<platform::core::IRect> changed;  // screen rectangles
  };
  const TILES_CASE cases[] = {
      {"the page's first pixel", {{0, 0}}, {{70, 70, 80, 72}}},
      {"the first pixel of a tile", {{10, 2}}, {{80, 72, 96, 80}}},
      {"the last pixel of a tile", {{25, 9}}, {{80, 72, 96, 80}}},
      {"two pixels of one tile", {{10, 2}, {25, 9}}, {{80, 72, 96, 80}}},
      {"neighbours in two tiles", {{9, 2}, {10, 2}}, {{70, 72, 96, 80}}},
      {"one above the other in two tiles", {{12, 1}, {12, 2}}, {{80, 70, 96, 80}}},
      {"two tiles apart", {{10, 2}, {42, 2}}, {{80, 72, 96, 80}, {112, 72, 128, 80}}},
      {"the page's last pixel", {{659, 459}}, {{720, 528, 730, 530}}},
  };
  const int status = RunOnPage(PAGE_BITS{}, 1, [&](HeadlessHost& host) {
    for (const TILES_CASE& c : cases) {
      host.then([&] {
        SCOPED_TRACE(c.name);
        platform::core::Screen& screen = platform::core::screen();
        ASSERT_TRUE(screen.dirty->empty());  // the last step's changes were shown
        const std::uint32_t paper = screen.surface.at(70 + c.painted[0].x, 70 + c.painted[0].y);
        for (const POINT& p : c.painted) {
          *PagePixel(p.x, p.y) = 29;
          FillChanges.Mark(p.x, p.y);
        }
        RedrawChangedOnWindow(FillChanges);
        std::vector<platform::core::IRect> changed;
        screen.dirty->rects(changed);
        EXPECT_EQ(changed, c.changed);
        for (const POINT& p : c.painted) {
          EXPECT_NE(screen.surface.at(70 + p.x, 70 + p.y), paper) << p.x << ", " << p.y;
          *PagePixel(p.x, p.y) = INDEX_PAPER;
          FillChanges.Mark(p.x, p.y);
        }
        RedrawChangedOnWindow(FillChanges);  // the page as it was, for the next case
        for (const POINT& p : c.painted)
          EXPECT_EQ(screen.surface.at(70 + p.x, 70 + p.y), paper) << p.x << ", " << p.y;
      });
    }
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
