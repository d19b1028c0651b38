// Switch access through the whole program: with one switch the book offers the areas, the
// families and the shades by itself and Space alone colours a whole page; with two switches
// nothing moves until the second switch (Tab) steps.
#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "app/scanning.h"
#include "pages/pages.h"
#include "screen/own_pages_corner.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

// A page of 3 x 2 boxes with ink lines 2 pixels wide.
constexpr int kColumns[4] = {0, 220, 440, 658};
constexpr int kRows[3] = {0, 229, 458};

PAGE_BITS BoxesPage() {
  PAGE_BITS page;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 2; ++r)
      page.Box(kColumns[c], kRows[r], kColumns[c + 1] + 1, kRows[r + 1] + 1);
  return page;
}

BYTE AreaColour(int area) {
  const int c = area % 3, r = area / 3;
  return *PagePixel((kColumns[c] + kColumns[c + 1]) / 2 + 1, (kRows[r] + kRows[r + 1]) / 2 + 1);
}

TEST(SwitchAccess, OneSwitchAloneColoursAWholePage) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], BoxesPage(), 1);
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script& script) {
        SetScanningInfo({TRUE, FALSE, 700});
        script.When(OnIntro, [&host] { host.key(VK_SPACE); });
        for (int area = 0; area < 6; ++area) {
          const int family = IDM_FIRST_FAMILY + 3;
          const int shade = IDM_FIRST_SHADE + 1 + area;
          script.When([area] { return MarkedArea() == area && ScanPhase() == 0; },
                      [&host] { host.key(VK_SPACE); })
              .When([family] { return ScanPhase() == 1 && nCurrentFamily == family; },
                    [&host] { host.key(VK_SPACE); })
              .When([shade] { return ScanPhase() == 2 && nCurrentShade == shade; },
                    [&host] { host.key(VK_SPACE); })
              .When([area] { return AreaColour(area) != INDEX_PAPER; },
                    [area] { EXPECT_EQ(AreaColour(area), nCurrentColour) << area; });
        }
        script.Then([] {
          for (int area = 0; area < 6; ++area) EXPECT_EQ(AreaColour(area), 3 * 28 + 2 + area);
          PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
        });
        EndOnClosingScreen(host, script);
      },
      END::BY_THE_STEPS, [](HeadlessHost&, Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
}

// Each offer stays its time: the marker has not moved one timer tick before the period ends
// and has moved one tick after it.
TEST(SwitchAccess, EachOfferStaysTheTimeSet) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], BoxesPage(), 1);
  auto shownAt = std::make_shared<DWORD>(0);
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script& script) {
        SetScanningInfo({TRUE, FALSE, 1000});
        script.When(OnIntro, [&host] { host.key(VK_SPACE); })
            .When([] { return MarkedArea() == 0; }, [shownAt] { *shownAt = GetTickCount(); })
            .When([] { return MarkedArea() == 1; },
                  [shownAt] {
                    const DWORD waited = GetTickCount() - *shownAt;
                    EXPECT_GE(waited, 1000u);
                    EXPECT_LE(waited, 1000u + 2 * 50u);  // the window timer's period, twice
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        EndOnClosingScreen(host, script);
      },
      END::BY_THE_STEPS, [](HeadlessHost&, Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
}

TEST(SwitchAccess, WithTwoSwitchesOnlyTheSecondMovesTheOffer) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], BoxesPage(), 1);
  auto waits = std::make_shared<int>(0);
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script& script) {
        SetScanningInfo({FALSE, TRUE, 500});
        script.When(OnIntro, [&host] { host.key(VK_RETURN); })
            .When([] { return MarkedArea() == 0; }, [] {})
            // Many window timer ticks, several seconds: nothing moves by itself.
            .When([waits] { return ++*waits > 200; },
                  [&host] {
                    EXPECT_EQ(MarkedArea(), 0);
                    host.key(VK_TAB);
                    host.key(VK_TAB);
                  })
            .Then([&host] {
              EXPECT_EQ(MarkedArea(), 2);
              host.key(VK_RETURN);  // this area
              host.key(VK_TAB);     // the next family
              host.key(VK_RETURN);
              host.key(VK_RETURN);  // the shade shown: fill
            })
            .When([] { return AreaColour(2) != INDEX_PAPER; },
                  [] {
                    EXPECT_EQ(nCurrentFamily, IDM_FIRST_FAMILY + 2);
                    EXPECT_EQ(AreaColour(2), nCurrentColour);
                    EXPECT_EQ(AreaColour(0), INDEX_PAPER);
                    PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0);
                  });
        EndOnClosingScreen(host, script);
      },
      END::BY_THE_STEPS, [](HeadlessHost&, Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
}

// Over the page chooser and the parent's own pages nothing is offered: the marker stays away
// however long they are up, and comes back with the colouring screen.
TEST(SwitchAccess, NothingIsOfferedOverAFullScreenOfTheBooksOwn) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / kPageFiles[0], BoxesPage(), 1);
  static DWORD since = 0;
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script& script) {
        SetScanningInfo({TRUE, FALSE, 500});
        script.When(OnIntro, [&host] { host.key(VK_SPACE); })
            .When(MarkerShown, [] { PostMessageA(hWndMain, WM_COMMAND, IDM_OPEN_OWN_PAGES, 0); })
            .When(OwnPagesCornerShown, [] { since = GetTickCount(); })
            .When([] { return GetTickCount() - since > 1600 || MarkerShown(); },
                  [&host] {
                    EXPECT_FALSE(MarkerShown()) << "offered over the own pages";
                    host.key(VK_ESCAPE);
                  })
            .When([] { return !OwnPagesCornerShown() && MarkerShown(); },
                  [&host] { host.key(VK_HOME); })
            .When(PageChooserShown, [] { since = GetTickCount(); })
            .When([] { return GetTickCount() - since > 1600 || MarkerShown(); },
                  [&host] {
                    EXPECT_FALSE(MarkerShown()) << "offered over the page chooser";
                    host.key(VK_ESCAPE);
                  })
            .When([] { return !PageChooserShown() && MarkerShown(); },
                  [] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); });
        EndOnClosingScreen(host, script);
      },
      END::BY_THE_STEPS, [](HeadlessHost&, Script& script) { EXPECT_TRUE(script.Done()); });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
