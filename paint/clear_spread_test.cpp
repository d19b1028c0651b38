/*
 * Runs SpreadClear on pages in memory, with no window or clock, and checks the result byte by
 * byte. Clear hands it RecordFrame as the end-of-frame callback, so FRAMES counts the frames and,
 * if asked, keeps the page at each. The tests cover the final page, the first two frames and a
 * queue short of memory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/paint/page_test_support.h"
#include "paint/spread.h"

using test_page::PAGE;

namespace {

constexpr int kCentreX = 330;
constexpr int kCentreY = 230;

struct FRAMES {
  PAGE* page = nullptr;
  std::vector<std::vector<BYTE>> bits;  // the page at the end of each frame
  // Off unless a test needs it: 94 frames of 660 by 460 bytes come to about 28 MB.
  bool keep = false;
  int count = 0;
};

bool RecordFrame(void* context) {
  auto* f = static_cast<FRAMES*>(context);
  ++f->count;
  if (f->keep) f->bits.push_back(f->page->bits);
  // False would make SpreadClear return at once, leaving the page partly cleared.
  return true;
}

// A full-size page with colour on both sides of closed ink lines.
PAGE ColouredPage() {
  PAGE page;
  page.width = PAGE_WIDTH;
  page.height = PAGE_HEIGHT;
  page.bits.assign(PAGE_BYTES, 40);
  std::mt19937 random(3);
  for (BYTE& b : page.bits) {
    if (random() % 7 == 0) b = static_cast<BYTE>(1 + random() % 224);
  }
  for (int x = 0; x < page.width; ++x) page.at(x, 100) = INDEX_INK;  // a closed line
  for (int y = 0; y < page.height; ++y) page.at(500, y) = INDEX_INK;
  // The diagonal starts on the centre itself, so the spread must also get away from ink.
  for (int i = 0; i < 50; ++i) page.at(kCentreX + i, kCentreY + i) = INDEX_INK;  // diagonal
  return page;
}

int Clear(PAGE& page, FRAMES& frames, PointQueue& queue) {
  frames.page = &page;
  std::vector<BYTE> visited(page.bits.size());
  const CLEAR_STEPS steps{&frames, RecordFrame};
  return SpreadClear(page.bits.data(), visited.data(), page.width, page.height, kCentreX, kCentreY,
                     steps, queue);
}

void ExpectOnlyInkAndPaper(const PAGE& before, const PAGE& after) {
  for (std::size_t i = 0; i < after.bits.size(); ++i) {
    const BYTE expected = before.bits[i] == INDEX_INK ? INDEX_INK : INDEX_PAPER;
    ASSERT_EQ(after.bits[i], expected) << "byte " << i;
  }
}

TEST(ClearSpread, LeavesOnlyInkAndPaperIn94Frames) {
  PAGE page = ColouredPage();
  const PAGE before = page;
  FRAMES frames;
  PointQueue queue;
  // The largest x + y, 659 + 459 = 1118, is 558 above the centre's 560: 93 frames of six. The 94th
  // takes what is still queued, up to the corner (0, 0), 560 steps away.
  EXPECT_EQ(Clear(page, frames, queue), 94);
  EXPECT_EQ(frames.count, 94);
  ExpectOnlyInkAndPaper(before, page);
}

// What the end of frame n has cleared: every pixel within 6n steps of the centre, those 6n + 1
// steps away above the centre's row, and the three 6n + 1 steps away nearest straight below.
bool ClearedByFrame(int n, int x, int y) {
  const int dx = x - kCentreX, dy = y - kCentreY;
  const int distance = std::abs(dx) + std::abs(dy);
  if (distance <= 6 * n) return true;
  if (distance != 6 * n + 1) return false;
  // For n = 1 the frame ends once (330, 236) is spread, which clears (330, 237), (329, 236) and
  // (331, 236).
  return dy < 0 || (dy > 0 && std::abs(dx) <= 1);
}

TEST(ClearSpread, EachFrameWidensTheDiamondBySixSteps) {
  PAGE page;
  page.width = PAGE_WIDTH;
  page.height = PAGE_HEIGHT;
  page.bits.assign(PAGE_BYTES, 40);
  FRAMES frames;
  frames.keep = true;
  PointQueue queue;
  Clear(page, frames, queue);
  ASSERT_GE(frames.bits.size(), 2u);
  for (int n = 1; n <= 2; ++n) {
    PAGE shot = page;
    shot.bits = frames.bits[n - 1];
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const BYTE expected = ClearedByFrame(n, x, y) ? INDEX_PAPER : 40;
        ASSERT_EQ(shot.at(x, y), expected) << "frame " << n << " at " << x << "," << y;
      }
    }
  }
}

TEST(ClearSpread, ClearsTheWholePageEvenWithoutMemoryForTheQueue) {
  // With no block even the centre cannot be queued, so no frame is drawn and one pass clears the
  // page.
  for (std::size_t blocks : {std::size_t{0}, std::size_t{1}}) {
    PAGE page = ColouredPage();
    const PAGE before = page;
    FRAMES frames;
    PointQueue queue(blocks);
    Clear(page, frames, queue);
    ExpectOnlyInkAndPaper(before, page);
    EXPECT_TRUE(queue.IsEmpty());
  }
}

}  // namespace
