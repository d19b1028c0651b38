#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "tests/support/paint/page_test_support.h"
#include "paint/spread.h"

using test_page::kFill;
using test_page::PAGE;

namespace {

// The fill's steps as a table of callbacks with a context, so that each test records or
// replaces what it needs.
struct FILL_STEPS {
  static constexpr bool kPaced = true;
  void* context;
  DWORD (*readTick)(void* context);
  DWORD (*waitTick)(void* context, DWORD tick);
  void (*drawFrame)(void* context, DWORD tick);
  bool (*afterPoint)(void* context);  // may be null: no message check
  DWORD ReadTick() const { return readTick(context); }
  DWORD WaitTick(DWORD tick) const { return waitTick(context, tick); }
  void DrawFrame(DWORD tick) const { drawFrame(context, tick); }
  bool AfterPoint() const { return afterPoint == nullptr || afterPoint(context); }
};

// A clock that moves one tick every `readsPerTick` reads, and a record of the frames drawn.
// A wait for the tick count jumps the clock there, as a sleep does.
struct FAKE_WINDOW {
  DWORD reads = 0;
  DWORD readsPerTick = 1;
  DWORD readCalls = 0;
  int waits = 0;
  std::vector<DWORD> frameTicks;
  std::vector<std::vector<BYTE>> frameBits;  // the page at each frame, when asked for
  PAGE* page = nullptr;
  bool keepBits = false;
};

DWORD ReadFakeTick(void* context) {
  auto* w = static_cast<FAKE_WINDOW*>(context);
  ++w->readCalls;
  return 1000 + w->reads++ / w->readsPerTick;
}

DWORD WaitFakeTick(void* context, DWORD tick) {
  auto* w = static_cast<FAKE_WINDOW*>(context);
  ++w->waits;
  const DWORD now = 1000 + w->reads / w->readsPerTick;
  if (tick > now) w->reads = (tick - 1000) * w->readsPerTick;
  return std::max(tick, now);
}

void RecordFrame(void* context, DWORD tick) {
  auto* w = static_cast<FAKE_WINDOW*>(context);
  w->frameTicks.push_back(tick);
  if (w->keepBits) w->frameBits.push_back(w->page->bits);
}

long Fill(PAGE& page, int x, int y, FAKE_WINDOW& window, PointQueue& queue) {
  window.page = &page;
  const FILL_STEPS steps{&window, ReadFakeTick, WaitFakeTick, RecordFrame, nullptr};
  return SpreadFill(page.bits.data(), page.width, page.height, x, y, kFill, 1000, steps, queue);
}

long Fill(PAGE& page, int x, int y, FAKE_WINDOW& window) {
  PointQueue queue;
  return Fill(page, x, y, window, queue);
}

struct FILL_CASE {
  const char* name;
  std::vector<std::string> before;
  int x;
  int y;
  std::vector<std::string> after;
};

const FILL_CASE kCases[] = {
    {"EnclosedAreaOnly",
     {"........", ".####...", ".#..#...", ".#..#...", ".####...", "........"},
     2,
     2,
     {"........", ".####...", ".#XX#...", ".#XX#...", ".####...", "........"}},
    {"DiagonalInkClosesAnArea",
     {"...#", "..#.", ".#..", "#..."},
     0,
     0,
     {"XXX#", "XX#.", "X#..", "#..."}},
    {"TwoColoursInOneFill", {"aaab#", "aabb#", "####."}, 0, 0, {"XXXX#", "XXXX#", "####."}},
    {"StopsAtTheFillColour", {"..X..", "..X..", "..X.."}, 0, 1, {"XXX..", "XXX..", "XXX.."}},
    {"SinglePixelIsNeverPainted", {".#.", "#.#", ".#."}, 1, 1, {".#.", "#.#", ".#."}},
    {"BlackIndex85DoesNotClose", {"..k..", "..k..", "..k.."}, 0, 0, {"XXXXX", "XXXXX", "XXXXX"}},
    {"AreaOfBlack85IsFilledAgain", {"kk#..", "kk#.."}, 0, 0, {"XX#..", "XX#.."}},
};

class FillCases : public testing::TestWithParam<FILL_CASE> {};

TEST_P(FillCases, PaintsExactlyTheConnectedArea) {
  const FILL_CASE& c = GetParam();
  PAGE page = test_page::FromText(c.before);
  FAKE_WINDOW window;
  Fill(page, c.x, c.y, window);
  EXPECT_EQ(test_page::ToText(page), c.after);
  EXPECT_TRUE(window.frameTicks.empty());  // small areas draw no intermediate frame
}

INSTANTIATE_TEST_SUITE_P(Spread, FillCases, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The obviously-right reference: the 4-connected set of fillable pixels around the click.
std::vector<bool> ReferenceArea(const PAGE& page, int x0, int y0) {
  std::vector<bool> inside(page.bits.size(), false);
  auto fillable = [&](int x, int y) {
    return page.at(x, y) != INDEX_INK && page.at(x, y) != kFill;
  };
  if (!fillable(x0, y0)) return inside;
  std::deque<std::pair<int, int>> open{{x0, y0}};
  inside[(page.height - 1 - y0) * page.width + x0] = true;
  while (!open.empty()) {
    auto [x, y] = open.front();
    open.pop_front();
    const int dx[] = {0, 0, -1, 1}, dy[] = {-1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const int nx = x + dx[i], ny = y + dy[i];
      if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height || !fillable(nx, ny)) continue;
      const int at = (page.height - 1 - ny) * page.width + nx;
      if (!inside[at]) {
        inside[at] = true;
        open.emplace_back(nx, ny);
      }
    }
  }
  return inside;
}

TEST(Spread, MatchesTheReferenceOnRandomPages) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    PAGE page;
    page.width = 23 + round % 5;
    page.height = 17 + round % 3;
    page.bits.resize(page.width * page.height);
    for (BYTE& b : page.bits) {
      const int r = random() % 10;
      b = r < 3 ? INDEX_INK : r < 4 ? kFill : r < 6 ? 40 : INDEX_PAPER;
    }
    // The caller refuses clicks on ink and on the fill colour; pick a pixel it would accept.
    int x = 0, y = 0;
    do {
      x = random() % page.width;
      y = random() % page.height;
    } while (page.at(x, y) == INDEX_INK || page.at(x, y) == kFill);
    const PAGE before = page;
    std::vector<bool> area = ReferenceArea(page, x, y);
    const long areaSize = std::count(area.begin(), area.end(), true);
    FAKE_WINDOW window;
    const long points = Fill(page, x, y, window);
    for (std::size_t i = 0; i < page.bits.size(); ++i) {
      // A lone pixel is only ever painted from a neighbour, so it keeps its colour.
      const BYTE expected = area[i] && areaSize > 1 ? kFill : before.bits[i];
      ASSERT_EQ(page.bits[i], expected) << "round " << round << " byte " << i;
    }
    // Each painted pixel is processed once; the click point a second time.
    EXPECT_EQ(points, areaSize > 1 ? areaSize + 1 : 1);
  }
}

PAGE EmptyPage() {
  PAGE page;
  page.width = PAGE_WIDTH;
  page.height = PAGE_HEIGHT;
  page.bits.assign(PAGE_BYTES, INDEX_PAPER);
  return page;
}

TEST(Spread, WholeEmptyPageTakes303601PointsAnd121Frames) {
  PAGE page = EmptyPage();
  FAKE_WINDOW window;
  EXPECT_EQ(Fill(page, 100, 200, window), 303601);
  EXPECT_EQ(window.frameTicks.size(), 121u);
  EXPECT_EQ(std::count(page.bits.begin(), page.bits.end(), kFill), PAGE_BYTES);
}

TEST(Spread, DrawsAFrameAfterEvery2501Points) {
  struct Case {
    int pixels;  // a strip of paper one row high: the fill processes one point more
    std::size_t frames;
  };
  for (const Case& c :
       {Case{2499, 0}, Case{2500, 1}, Case{2501, 1}, Case{5000, 1}, Case{5001, 2}}) {
    SCOPED_TRACE(testing::Message() << c.pixels << " pixels");
    PAGE page;
    page.width = c.pixels;
    page.height = 1;
    page.bits.assign(std::size_t(c.pixels), INDEX_PAPER);
    FAKE_WINDOW window;
    EXPECT_EQ(Fill(page, 0, 0, window), c.pixels + 1);
    EXPECT_EQ(window.frameTicks.size(), c.frames) << "a frame belongs after every 2501 points";
  }
}

TEST(Spread, NeverDrawsTwoFramesWithinOneTick) {
  PAGE page = EmptyPage();
  FAKE_WINDOW window;
  window.readsPerTick = 100000;  // a very slow clock: frames must wait for it
  Fill(page, 330, 230, window);
  ASSERT_EQ(window.frameTicks.size(), 121u);
  for (std::size_t i = 1; i < window.frameTicks.size(); ++i) {
    EXPECT_GT(window.frameTicks[i], window.frameTicks[i - 1]);
  }
  EXPECT_GT(window.frameTicks[0], 1000u);  // not in the tick the fill started in
  // Each frame waited by sleeping to the next tick, not by reading the clock again and again:
  // one read per processed point and nothing more.
  EXPECT_EQ(window.waits, 121);
  EXPECT_EQ(window.readCalls, 303601u);
}

TEST(Spread, GrowsAsADiamondFromTheClick) {
  PAGE page = EmptyPage();
  FAKE_WINDOW window;
  window.keepBits = true;
  Fill(page, 330, 230, window);
  ASSERT_FALSE(window.frameBits.empty());
  // After the first 2501 points: the painted pixels are those nearest the click, so every
  // pixel closer than the farthest painted one is painted.
  PAGE first = page;
  first.bits = window.frameBits[0];
  int farthest = 0;
  for (int y = 0; y < first.height; ++y)
    for (int x = 0; x < first.width; ++x)
      if (first.at(x, y) == kFill)
        farthest = std::max(farthest, std::abs(x - 330) + std::abs(y - 230));
  EXPECT_GT(farthest, 30);
  EXPECT_LT(farthest, 40);
  for (int y = 0; y < first.height; ++y) {
    for (int x = 0; x < first.width; ++x) {
      if (std::abs(x - 330) + std::abs(y - 230) < farthest) {
        ASSERT_EQ(first.at(x, y), kFill);
      }
    }
  }
}

// The reference spread, step by step as the design gives it: the click point queued unpainted;
// each point's neighbours above, below, left, right appended and painted when neither ink nor
// the fill colour. `atPoint(points)` is called after each processed point.
template <typename AT_POINT>
void ReferenceSpread(PAGE& page, int x0, int y0, AT_POINT&& atPoint) {
  std::deque<std::pair<int, int>> queue{{x0, y0}};
  long points = 0;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    const int dx[] = {0, 0, -1, 1}, dy[] = {-1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const int nx = x + dx[i], ny = y + dy[i];
      if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height) continue;
      if (page.at(nx, ny) == INDEX_INK || page.at(nx, ny) == kFill) continue;
      queue.emplace_back(nx, ny);
      page.at(nx, ny) = kFill;
    }
    queue.pop_front();
    atPoint(++points);
  }
}

// The order of the points, seen through the frames: the page at every 2501st point is exactly
// the reference's after as many points, on pages with and without lines, from clicks inside,
// on the edges and in the corners (where the spread takes its careful path), across many
// chunks of the queue.
TEST(Spread, PaintsInTheDesignedOrderFrameByFrame) {
  struct Case {
    const char* name;
    int inkPercent;
    int x, y;
  };
  const Case cases[] = {
      {"empty page, middle", 0, 330, 230},      {"empty page, corner", 0, 0, 0},
      {"empty page, bottom edge", 0, 200, 459}, {"lines, middle", 12, 330, 230},
      {"lines, right edge", 8, 659, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PAGE page = EmptyPage();
    std::mt19937 random(11);
    for (BYTE& b : page.bits)
      if (int(random() % 100) < c.inkPercent) b = INDEX_INK;
    page.at(c.x, c.y) = INDEX_PAPER;
    PAGE reference = page;
    std::vector<std::vector<BYTE>> expected;
    ReferenceSpread(reference, c.x, c.y, [&](long points) {
      if (points % FILL_POINTS_PER_FRAME == 0) expected.push_back(reference.bits);
    });
    FAKE_WINDOW window;
    window.keepBits = true;
    Fill(page, c.x, c.y, window);
    ASSERT_EQ(window.frameBits.size(), expected.size());
    if (c.inkPercent == 0) {
      EXPECT_EQ(expected.size(), 121u);
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_TRUE(window.frameBits[i] == expected[i]) << "frame " << i;
    EXPECT_TRUE(page.bits == reference.bits);
  }
}

TEST(Spread, StopsWhereItIsWhenThePoolCannotGrow) {
  // A page big enough that the moving front outgrows one block of the pool.
  PAGE page;
  page.width = page.height = 2400;
  page.bits.assign(page.width * page.height, INDEX_PAPER);
  FAKE_WINDOW window;
  PointQueue oneBlock(1);
  const long points = Fill(page, 1200, 1200, window, oneBlock);
  EXPECT_TRUE(oneBlock.IsEmpty());
  const long painted = std::count(page.bits.begin(), page.bits.end(), kFill);
  EXPECT_GT(painted, 100000);
  EXPECT_LT(painted, long(page.bits.size()));
  // Every painted pixel was queued and processed, or was still waiting when the spread stopped.
  EXPECT_LE(points, painted + 1);
  EXPECT_EQ(page.at(1200, 1200), kFill);
  EXPECT_EQ(page.at(0, 0), INDEX_PAPER);
}

}  // namespace
