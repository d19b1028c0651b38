// Colouring with the keyboard: the page's areas as a fill finds them, the marker moved by the
// arrows and Tab, the family and shade keys, and Space or Enter filling the marked area, which
// leaves the same page file as clicks on the same areas.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

using platform::headless::kShift;

// A page of 4 x 3 boxes: ink lines 2 pixels wide at these places, and one speck of 4 paper
// pixels closed in by ink inside the last box, which is no area to choose.
constexpr int kColumns[5] = {0, 165, 330, 495, 658};
constexpr int kRows[4] = {0, 153, 306, 458};

PAGE_BITS GridPage() {
  PAGE_BITS page;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      page.Box(kColumns[c], kRows[r], kColumns[c + 1] + 1, kRows[r + 1] + 1);
  page.Box(600, 400, 603, 403);  // 2 x 2 paper inside
  return page;
}

// The page image as the program holds it: rows from the bottom.
std::vector<BYTE> BottomUp(const PAGE_BITS& page) {
  std::vector<BYTE> dib(page.pixels.size());
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      dib[std::size_t((kHeight - 1 - y) * kWidth + x)] = page.at(x, y);
  return dib;
}

// The middle of box (c, r).
int MidX(int c) {
  return (kColumns[c] + kColumns[c + 1] + 2) / 2;
}
int MidY(int r) {
  return (kRows[r] + kRows[r + 1] + 2) / 2;
}

TEST(PageAreas, FoundInReadingOrderWithCentresAndSpecksLeftOut) {
  const std::vector<BYTE> dib = BottomUp(GridPage());
  std::vector<PAGE_AREA> areas;
  std::vector<int> labels;
  ASSERT_EQ(FindPageAreas(dib.data(), kWidth, kHeight, areas, labels), 12);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(testing::Message() << "box " << c << "," << r);
      const PAGE_AREA& area = areas[std::size_t(r * 4 + c)];
      EXPECT_NEAR(area.cx, MidX(c), 1);
      EXPECT_NEAR(area.cy, MidY(r), 1);
      // The fill starts inside the area itself.
      EXPECT_EQ(labels[std::size_t(area.y * kWidth + area.x)], r * 4 + c);
      EXPECT_EQ(labels[std::size_t(MidY(r) * kWidth + MidX(c))], r * 4 + c);
    }
  }
  EXPECT_EQ(labels[std::size_t(401 * kWidth + 601)], -1);  // the speck
  EXPECT_EQ(labels[0], -1);                                // ink
  // A ring: its centre is ink-free paper of another area, so the fill point is on the ring.
  PAGE_BITS ring;
  ring.Box(0, 0, kWidth - 1, kHeight - 1);
  ring.Box(200, 100, 400, 300);
  ring.Box(220, 120, 380, 280);
  const std::vector<BYTE> ringDib = BottomUp(ring);
  ASSERT_EQ(FindPageAreas(ringDib.data(), kWidth, kHeight, areas, labels), 3);
  for (std::size_t i = 0; i < areas.size(); ++i)
    EXPECT_EQ(labels[std::size_t(areas[i].y * kWidth + areas[i].x)], int(i));
  EXPECT_EQ(FindPageAreas(nullptr, kWidth, kHeight, areas, labels), 0);
}

// An area a key can mark has 12 pixels or more: in a page of ink, a row of 12 paper pixels is
// one, a row of 11 is a speck between lines.
TEST(PageAreas, TwelvePixelsMakeAnAreaAndElevenASpeck) {
  PAGE_BITS page;
  std::fill(page.pixels.begin(), page.pixels.end(), BYTE{0});
  for (int x = 100; x < 111; ++x) page.at(x, 100) = INDEX_PAPER;  // 11
  for (int x = 100; x < 112; ++x) page.at(x, 200) = INDEX_PAPER;  // 12
  const std::vector<BYTE> dib = BottomUp(page);
  std::vector<PAGE_AREA> areas;
  std::vector<int> labels;
  ASSERT_EQ(FindPageAreas(dib.data(), kWidth, kHeight, areas, labels), 1);
  EXPECT_EQ(areas[0].y, 200);
  EXPECT_EQ(labels[std::size_t(100 * kWidth + 105)], -1) << "the speck was given an area";
}

TEST(PageAreas, TheNearestAreaInEachDirectionWrapsAtTheEdges) {
  const std::vector<BYTE> dib = BottomUp(GridPage());
  std::vector<PAGE_AREA> areas;
  std::vector<int> labels;
  ASSERT_EQ(FindPageAreas(dib.data(), kWidth, kHeight, areas, labels), 12);
  struct Case {
    int from;
    MARK_DIRECTION direction;
    int to;
  };
  const Case cases[] = {
      {0, MARK_RIGHT, 1}, {1, MARK_RIGHT, 2},  {3, MARK_RIGHT, 0}, {5, MARK_LEFT, 4},
      {4, MARK_LEFT, 7},  {1, MARK_DOWN, 5},   {9, MARK_DOWN, 1},  {6, MARK_UP, 2},
      {2, MARK_UP, 10},   {11, MARK_RIGHT, 8}, {8, MARK_UP, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NearestAreaToward(areas, c.from, c.direction), c.to)
        << "from " << c.from << " direction " << c.direction;
  EXPECT_EQ(NearestAreaToward({}, 0, MARK_RIGHT), -1);
  const std::vector<PAGE_AREA> one = {areas[0]};
  EXPECT_EQ(NearestAreaToward(one, 0, MARK_LEFT), 0);  // nowhere else to go
}

// The marker's outline on the screen: the ink just left of box (c, r)'s first column shows a
// colour that is no fixture colour (the fixture colours are the page's own).
bool OutlineAt(const HeadlessHost& host, int c, int r) {
  const std::uint32_t pixel = host.pixel(PAGE_LEFT + kColumns[c] + 1, PAGE_TOP + MidY(r));
  return IndexOfFixtureColour(pixel) == -1;
}

std::vector<BYTE> PageNow() {
  return std::vector<BYTE>(lpDib, lpDib + PAGE_BYTES);
}

// Colours every box of the grid page in reading order, choosing a new shade for each, either
// with the marker or with clicks, and quits; returns the page file as Quit saved it.
std::vector<BYTE> ColourTheGrid(bool withKeys) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], GridPage(), 1);
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&host] { host.type("3"); });  // family 3
        for (int area = 0; area < 12; ++area) {
          host.then([&host, area, withKeys] {
            host.key(VK_OEM_PERIOD);  // the next shade
            const int c = area % 4, r = area / 4;
            if (withKeys) {
              host.key(VK_TAB);  // the first Tab shows the marker on the first area
              if (area == 0) return;
            } else {
              host.click(PAGE_LEFT + MidX(c), PAGE_TOP + MidY(r));
            }
          });
          if (withKeys) {
            host.then([&host, area] {
              if (area == 0) {
                EXPECT_TRUE(OutlineAt(host, 0, 0));
                EXPECT_FALSE(OutlineAt(host, 1, 0));
              }
              host.key(area % 2 ? VK_SPACE : VK_RETURN);
            });
          }
          host.then([area] {
            EXPECT_EQ(*PagePixel(MidX(area % 4), MidY(area / 4)), nCurrentColour) << area;
          });
        }
        host.then([&host] { host.type("q"); });
        host.then([&host] { host.key(VK_RETURN); });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
  return ReadFile(folder / kPageFiles[0]);
}

TEST(KeyboardColouring, AWholePageColouredWithTheMarkerSavesAsTheSameClicksDo) {
  const std::vector<BYTE> withKeys = ColourTheGrid(true);
  const std::vector<BYTE> withClicks = ColourTheGrid(false);
  ASSERT_EQ(withKeys.size(), 304678u);
  EXPECT_EQ(withKeys, withClicks);
  // Twelve boxes in twelve shades of family 3: every box coloured, none left as paper.
  PAGE_BITS saved;
  int mark = -1;
  BOOK_FOLDER folder;
  WriteFile(folder / "page.pw7", withKeys);
  ASSERT_TRUE(ReadPage(folder / "page.pw7", &saved, &mark));
  for (int area = 0; area < 12; ++area)
    EXPECT_EQ(saved.at(MidX(area % 4), MidY(area / 4)), 56 + 2 + area) << area;
}

// The arrows move the marker by the areas' places; Up and Down move it while it shows and turn
// the page once a move of the pointer has taken it away; Shift+Tab goes back; the marker is
// drawn over the page and never into it.
TEST(KeyboardColouring, ArrowsAndTabMoveTheMarkerAndThePointerTakesItAway) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], GridPage(), 1);
  std::vector<BYTE> page;
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&] {
          page = PageNow();
          EXPECT_FALSE(OutlineAt(host, 0, 0));
          host.key(VK_RIGHT);  // the first key shows the marker where it is
        });
        const struct {
          UINT key;
          unsigned modifiers;
          int c, r;
        } moves[] = {
            {VK_RIGHT, 0, 1, 0},    {VK_DOWN, 0, 1, 1}, {VK_LEFT, 0, 0, 1},
            {VK_LEFT, 0, 3, 1},     {VK_UP, 0, 3, 0},   {VK_UP, 0, 3, 2},
            {VK_TAB, kShift, 2, 2}, {VK_TAB, 0, 3, 2},  {VK_TAB, 0, 0, 0},
        };
        auto pulse = std::make_shared<std::uint32_t>(0);
        host.then([&, pulse] {
          EXPECT_TRUE(OutlineAt(host, 0, 0));
          *pulse = host.pixel(PAGE_LEFT + 1, PAGE_TOP + MidY(0));
          host.clock().advance_us(500000);  // past the time each colour of the outline stays
        });
        host.then([&host, pulse] {
          // The outline blinks: another colour now, still none of the page's.
          EXPECT_TRUE(OutlineAt(host, 0, 0));
          EXPECT_NE(host.pixel(PAGE_LEFT + 1, PAGE_TOP + MidY(0)), *pulse);
        });
        for (const auto& m : moves) {
          host.then([&host, m] { host.key(m.key, m.modifiers); });
          host.then([&host, m, &page] {
            EXPECT_TRUE(OutlineAt(host, m.c, m.r)) << m.c << "," << m.r;
            EXPECT_EQ(nCurrentPage, 0);
            EXPECT_EQ(PageNow(), page);  // nothing of the marker in the page image
          });
        }
        host.then([&host] { host.move(400, 300); });
        host.then([&host] {
          EXPECT_FALSE(OutlineAt(host, 0, 0));
          EXPECT_FALSE(MarkerShown());
          host.key(VK_DOWN);  // no marker: Down turns the page as it always has
        });
        host.then([&host] {
          EXPECT_EQ(nCurrentPage, 1);
          host.type("q");
        });
        host.then([&host] { host.key(VK_RETURN); });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
}

// A gamepad alone, as the platform hands its buttons over: A leaves the intro, shows the marker
// and fills, the D-pad and the stick move the marker, the triggers step through the families and
// the shoulder buttons through the shades, B undoes, and A ends the closing screen.
TEST(KeyboardColouring, AGamepadAloneColoursAndUndoes) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], GridPage(), 1);
  const auto at = [](int area) { return *PagePixel(MidX(area % 4), MidY(area / 4)); };
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script& script) {
        script.When(OnIntro, [&host] { host.key(VK_GAMEPAD_A); })
            .When(OnColouringScreen,
                  [&host] {
                    host.key(VK_GAMEPAD_RIGHT_TRIGGER);  // family 2002
                    host.key(VK_GAMEPAD_A);              // the marker, on the first box
                  })
            .Then([&host] {
              EXPECT_EQ(nCurrentFamily, 2002);
              EXPECT_TRUE(MarkerShown());
              host.key(VK_GAMEPAD_A);
            })
            .Then([&host, at] {
              EXPECT_EQ(at(0), 56 + 1);
              host.key(VK_GAMEPAD_DPAD_RIGHT);
              host.key(VK_GAMEPAD_RIGHT_SHOULDER);
            })
            .Then([&host] { host.key(VK_GAMEPAD_A); })
            .Then([&host, at] {
              EXPECT_EQ(at(1), 56 + 2);
              host.key(VK_GAMEPAD_LEFT_THUMBSTICK_DOWN);
              host.key(VK_GAMEPAD_LEFT_TRIGGER);  // back to family 2001
              host.key(VK_GAMEPAD_LEFT_SHOULDER);
            })
            .Then([&host] { host.key(VK_GAMEPAD_A); })
            .Then([&host, at] {
              EXPECT_EQ(at(5), 28 + 1);
              host.key(VK_GAMEPAD_B);  // takes the last fill back
            })
            .Then([&host] {
              // The keyboard's other shade keys, and B cancelling Info as Escape does.
              host.key(VK_OEM_PLUS);
              host.key(VK_OEM_PLUS);
              host.key(VK_OEM_MINUS);
              host.type("i");
            })
            .When([] { return bBusy == 1; },
                  [&host] {
                    EXPECT_EQ(nCurrentShade, IDM_FIRST_SHADE + 1);
                    host.key(VK_GAMEPAD_B);
                  })
            .When([] { return bBusy == 0 && GetActiveWindow() == hWndMain; }, [] {})
            .Then([&host, at] {
              EXPECT_EQ(at(5), INDEX_PAPER);
              EXPECT_EQ(at(1), 56 + 2);
              host.request_close();
            })
            .When(ClosingScreenUp, [&host] { host.key(VK_GAMEPAD_A); });
      },
      END::BY_THE_STEPS, [](HeadlessHost&, Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
}

// Space held down repeats its key: the marked area fills once, one step to undo, and the
// marker is still there and still moves. A burst of clicks all over the page while a fill runs
// starts nothing more.
TEST(KeyboardColouring, AKeyHeldDownOrABurstOfClicksFillsOnce) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], GridPage(), 1);
  std::vector<BYTE> clean;
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&] {
          clean = PageNow();
          host.key(VK_TAB);
          for (int i = 0; i < 40; ++i) host.key_down(VK_SPACE);  // auto-repeat
          host.key_up(VK_SPACE);
        });
        host.then([&host] {
          EXPECT_EQ(*PagePixel(MidX(0), MidY(0)), nCurrentColour);
          EXPECT_EQ(MarkedArea(), 0);
          host.key('Z', platform::headless::kCtrl);
        });
        host.then([&host, &clean] {
          EXPECT_EQ(PageNow(), clean);  // one undo took all of it back
          EXPECT_FALSE(PageCanUndo(UNDO_BACK));
          host.key(VK_RIGHT);
          // The first click fills the first box; the others come while it runs and are dropped.
          for (int i = 0; i < 200; ++i)
            host.click(PAGE_LEFT + MidX(i % 4), PAGE_TOP + MidY((i / 4) % 3));
        });
        host.then([&host] {
          EXPECT_EQ(MarkedArea(), -1);  // the pointer moved
          int filled = 0;
          for (int area = 0; area < 12; ++area)
            filled += *PagePixel(MidX(area % 4), MidY(area / 4)) != INDEX_PAPER;
          EXPECT_EQ(filled, 1);
          host.type("q");
        });
        host.then([&host] { host.key(VK_RETURN); });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
