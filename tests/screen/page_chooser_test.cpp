// The page chooser through the whole program: reached by Home and by the title plate, each page
// a picture of its colouring, scrolled by the wheel, a drag and the keys, and a page opened by a
// click or by Enter, the page left saved first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "pages/pages.h"
#include "screen/screen.h"
#include "tests/screen/ring_test_support.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

namespace fs = std::filesystem;

// The chooser's grid in the page opening: three pictures a row, at three tenths of the page.
constexpr int kCellW = 220, kCellH = 172, kThumbX = 11, kThumbY = 8;

// Where page point (x, y) of page `page` is seen in the chooser scrolled by `scroll` pixels.
POINT SeenAt(int page, int x, int y, int scroll) {
  return {70 + (page % 3) * kCellW + kThumbX + x * 3 / 10,
          70 + (page / 3) * kCellH - scroll + kThumbY + y * 3 / 10};
}

std::uint32_t Rgb(BYTE index) {
  return std::uint32_t(MasterPalette[index].red) << 16 |
         std::uint32_t(MasterPalette[index].green) << 8 | MasterPalette[index].blue;
}

// A book of the six fixture pages and 20 own pages: page 19, the twentieth, is own-014.
void WriteBookOf26(const BOOK_FOLDER& folder) {
  WriteFixtureBook(folder);
  for (int n = 1; n <= 20; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "own-%03d.pw7", n);
    WritePage(folder / name, MarkedPage(100 + 20 * n), 1, "Own " + std::to_string(n));
  }
}

bool ButtonsShown() {
  return IsWindowVisible(aCommandButtons[1].hwnd) && IsWindowVisible(aShadeButtons[0].hwnd) &&
         IsWindowVisible(aUndoButtons[0].hwnd);
}

TEST(PageChooser, OpensTheTwentiethPageByKeysAndShowsItsColouringAfterARestart) {
  BOOK_FOLDER folder;
  WriteBookOf26(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      nCurrentColour = 29;
      host.click(70 + 200, 70 + 200);  // page 0 coloured, then the chooser
    });
    host.then([&] {
      EXPECT_EQ(ShownIndex(host, 200, 200), 29);
      host.key(VK_HOME);
    });
    host.then([&] {
      EXPECT_TRUE(PageChooserShown());
      EXPECT_FALSE(ButtonsShown()) << "the frame's buttons stay under the chooser";
      const POINT p = SeenAt(0, 200, 200, 0);
      EXPECT_EQ(host.pixel(p.x, p.y) & 0xFFFFFF, Rgb(29)) << "page 0's picture shows its colour";
      const POINT ink = SeenAt(1, 200, 200, 0);
      EXPECT_NE(host.pixel(ink.x, ink.y) & 0xFFFFFF, Rgb(29));
      // From page 0 marked: six rows down and one to the right is page 19.
      for (int row = 0; row < 6; ++row) host.key(VK_DOWN);
      host.key(VK_RIGHT);
      host.key(VK_RETURN);
    });
    host.then([&] {
      EXPECT_FALSE(PageChooserShown());
      EXPECT_TRUE(ButtonsShown());
      EXPECT_EQ(nCurrentPage, 19);
      EXPECT_STREQ(PageFileName(19), "own-014.pw7");
      EXPECT_EQ(ShownIndex(host, 100 + 20 * 14, 340), INDEX_INK) << "own-014's box is shown";
      PAGE_BITS saved;
      int mark = -1;
      EXPECT_TRUE(ReadPage(folder / kPageFiles[0], &saved, &mark));
      EXPECT_EQ(saved.at(200, 200), 29) << "the page left was saved first";
      host.click(70 + 200, 70 + 200);  // colour page 19
    });
    host.then([&] {
      EXPECT_EQ(ShownIndex(host, 200, 200), 29);
      host.key(VK_HOME);
    });
    host.then([&] {
      // Page 19 is marked and scrolled into the opening, its picture coloured.
      const int scroll = 6 * kCellH + kCellH - 460;
      const POINT p = SeenAt(19, 200, 200, scroll);
      EXPECT_EQ(host.pixel(p.x, p.y) & 0xFFFFFF, Rgb(29));
      host.key(VK_ESCAPE);
    });
    host.then([&] {
      EXPECT_FALSE(PageChooserShown());
      EXPECT_EQ(nCurrentPage, 19) << "Escape goes back to the page shown";
    });
  });
  EXPECT_EQ(status, 0);
  // The next start: the chooser shows page 19's colouring from its file.
  const int again = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.key(VK_END); });  // End is not a way in: nothing happens
    host.then([&] {
      EXPECT_FALSE(PageChooserShown());
      host.key(VK_HOME);
    });
    host.then([&] {
      EXPECT_TRUE(PageChooserShown());
      host.key(VK_END);  // marks the last page and scrolls to the bottom
    });
    host.then([&] {
      const int scroll = 9 * kCellH - 460;  // 26 pages: nine rows
      const POINT p = SeenAt(19, 200, 200, scroll);
      EXPECT_EQ(host.pixel(p.x, p.y) & 0xFFFFFF, Rgb(29));
      const POINT other = SeenAt(20, 200, 200, scroll);
      EXPECT_EQ(host.pixel(other.x, other.y) & 0xFFFFFF, Rgb(INDEX_PAPER));
    });
  });
  EXPECT_EQ(again, 0);
}

TEST(PageChooser, ScrollsByWheelAndDragAndOpensAPageByAClick) {
  BOOK_FOLDER folder;
  WriteBookOf26(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.click(400, 568); });  // the title plate
    host.then([&] {
      EXPECT_TRUE(PageChooserShown()) << "the plate opens the chooser";
      host.wheel(400, 300, -13);  // 13 notches towards the user: 780 pixels down
    });
    host.then([&] {
      // Row 6 (pages 18 to 20) is in the opening now: page 19's box is where it should be.
      const POINT box = SeenAt(19, 100 + 20 * 14, 300, 780);
      EXPECT_EQ(host.pixel(box.x, box.y) & 0xFFFFFF, Rgb(INDEX_INK));
      // A drag of 200 pixels down takes the grid back up by as much, and opens nothing.
      host.press(400, 200);
      host.move(400, 300);
      host.move(400, 400);
      host.release(400, 400);
    });
    host.then([&] {
      EXPECT_TRUE(PageChooserShown()) << "a drag is no click";
      EXPECT_EQ(nCurrentPage, 0);
      const POINT box = SeenAt(16, 100 + 20 * 11, 300, 580);  // own-011, a row higher
      EXPECT_EQ(host.pixel(box.x, box.y) & 0xFFFFFF, Rgb(INDEX_INK));
      const POINT before = SeenAt(16, 100 + 20 * 11, 300, 780);
      EXPECT_NE(host.pixel(before.x, before.y) & 0xFFFFFF, Rgb(INDEX_INK));
      host.wheel(400, 300, -4);  // four notches more: 820 pixels down
    });
    host.then([&] {
      const POINT centre = SeenAt(19, 330, 230, 820);
      host.click(centre.x, centre.y);
    });
    host.then([&] {
      EXPECT_FALSE(PageChooserShown());
      EXPECT_EQ(nCurrentPage, 19);
      EXPECT_EQ(ShownIndex(host, 100 + 20 * 14, 340), INDEX_INK);
      EXPECT_TRUE(host.message_boxes().empty());
    });
  });
  EXPECT_EQ(status, 0);
}

// The tabs over the grid show every page, the further pages of one age band, or the family's
// own pages; a click on a tab or Tab and Shift+Tab change them, and the choice stays while the
// book is open.
TEST(PageChooser, TabsShowTheAgeBandsAndTheOwnPages) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  // One further page of each band (ring order: whale 6, castle 7, town 8), then two own pages.
  WritePage(folder / "whale.pw7", MarkedPage(150), 1);
  WritePage(folder / "castle.pw7", MarkedPage(250), 1);
  WritePage(folder / "town.pw7", MarkedPage(350), 1);
  WritePage(folder / "own-001.pw7", MarkedPage(450), 1, "Ours");
  WritePage(folder / "own-002.pw7", MarkedPage(550), 1, "Ours too");
  // The tabs: five plates of 125 pixels with gaps of 8 over the opening, from y 22 to 54.
  auto tab = [](int k) { return POINT{70 + k * 133 + 62, 38}; };
  const POINT first = SeenAt(0, 330, 230, 0), second = SeenAt(1, 330, 230, 0);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.key(VK_HOME); });
    host.then([&] {
      ASSERT_TRUE(PageChooserShown());
      // "All pages" is the chosen tab: filled with the lettering's brown, the others cream.
      EXPECT_NE(host.pixel(tab(0).x, 24) & 0xFFFFFF, host.pixel(tab(1).x, 24) & 0xFFFFFF);
      EXPECT_EQ(host.pixel(tab(1).x, 24) & 0xFFFFFF, host.pixel(tab(4).x, 24) & 0xFFFFFF);
      host.key(VK_TAB);  // to "Ages 3 to 4": the whale alone
    });
    host.then([&] {
      EXPECT_NE(host.pixel(tab(1).x, 24) & 0xFFFFFF, host.pixel(tab(0).x, 24) & 0xFFFFFF);
      const POINT nothing = SeenAt(1, 330, 230, 0);
      EXPECT_EQ(host.pixel(nothing.x, nothing.y) & 0xFFFFFF, host.pixel(75, 75) & 0xFFFFFF)
          << "a second picture where the band has one page";
      host.click(first.x, first.y);
    });
    host.then([&] {
      EXPECT_FALSE(PageChooserShown());
      EXPECT_EQ(nCurrentPage, 6);
      EXPECT_STREQ(PageFileName(nCurrentPage), "whale.pw7");
      host.key(VK_HOME);  // the band chosen stays: the whale is marked and Tab goes on
    });
    host.then([&] {
      host.click(tab(3).x, tab(3).y);  // "Ages 7 to 8": the town alone
    });
    host.then([&] {
      EXPECT_TRUE(PageChooserShown()) << "a tab opens no page";
      host.key(VK_RETURN);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 8);
      host.key(VK_HOME);
    });
    host.then([&] {
      host.key(VK_TAB);  // "Our own": the two own pages, in their order
    });
    host.then([&] { host.click(second.x, second.y); });
    host.then([&] {
      EXPECT_STREQ(PageFileName(nCurrentPage), "own-002.pw7");
      host.key(VK_HOME);
    });
    host.then([&] {
      host.key(VK_TAB, platform::headless::kShift);  // back to "Ages 7 to 8"
    });
    host.then(
        [&] { host.key(VK_TAB, platform::headless::kShift); });  // and "Ages 5 to 6": the castle
    host.then([&] { host.click(first.x, first.y); });
    host.then([&] {
      EXPECT_STREQ(PageFileName(nCurrentPage), "castle.pw7");
      host.key(VK_HOME);
    });
    host.then([&] { host.click(tab(0).x, tab(0).y); });  // every page again, the castle marked
    host.then([&] { host.click(second.x, second.y); });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 1) << "All pages shows the six first";
      EXPECT_TRUE(host.message_boxes().empty());
    });
  });
  EXPECT_EQ(status, 0);
}

// With the age bands hidden by the parent the chooser has two tabs, all pages and the own
// pages, each half the opening wide; Tab goes between them, and a band chosen before it was
// hidden gives way to all pages.
TEST(PageChooser, WithTheAgeBandsHiddenOffersAllPagesAndTheOwnPages) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / "whale.pw7", MarkedPage(150), 1);
  WritePage(folder / "own-001.pw7", MarkedPage(450), 1, "Ours");
  // Two plates of 326 pixels with a gap of 8 over the opening, from y 22 to 54.
  auto tab = [](int k) { return POINT{70 + k * 334 + 163, 38}; };
  const POINT first = SeenAt(0, 330, 230, 0);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.key(VK_HOME); });
    host.then([&] { host.key(VK_TAB); });  // "Ages 3 to 4", then hidden under it
    host.then([&] {
      ShowAgeBandTabs(0);
      host.key(VK_ESCAPE);
    });
    host.then([&] { host.key(VK_HOME); });
    host.then([&] {
      ASSERT_TRUE(PageChooserShown());
      // All pages chosen, over the first half; the own pages' tab cream over the second; the
      // gap between them at the middle shows the frame.
      EXPECT_NE(host.pixel(tab(0).x, 24) & 0xFFFFFF, host.pixel(tab(1).x, 24) & 0xFFFFFF);
      EXPECT_NE(host.pixel(70 + 328, 24) & 0xFFFFFF, host.pixel(tab(1).x, 24) & 0xFFFFFF)
          << "a third tab where the gap between the two is";
      host.key(VK_TAB);  // the own pages, not a band
    });
    host.then([&] { host.click(first.x, first.y); });
    host.then([&] {
      EXPECT_STREQ(PageFileName(nCurrentPage), "own-001.pw7");
      ShowAgeBandTabs(1);
      host.key(VK_HOME);
    });
    host.then([&] { host.click(70 + 133 + 62, 38); });  // five tabs again: "Ages 3 to 4"
    host.then([&] { host.click(first.x, first.y); });
    host.then([&] { EXPECT_STREQ(PageFileName(nCurrentPage), "whale.pw7"); });
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book

namespace book {
namespace {

// A page file another program wrote while the book is open is pictured as it is now when the
// chooser opens again; a title of 40 letters beyond ASCII (80 bytes of UTF-8) is read whole.
TEST(PageChooser, PicturesAFileWrittenMeanwhileAsItIsNow) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  WritePage(folder / "own-001.pw7", MarkedPage(200), 1, std::string(40, '\xEB'));  // ë, Latin-1
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { host.key(VK_HOME); });
    host.then([&] {
      ASSERT_TRUE(PageChooserShown());
      const POINT box = SeenAt(6, 200, 340, 0);
      EXPECT_EQ(host.pixel(box.x, box.y) & 0xFFFFFF, Rgb(INDEX_INK)) << "own-001's box";
      host.key(VK_ESCAPE);
    });
    host.then([&] {
      WritePage(folder / "own-001.pw7", MarkedPage(400), 1);  // a file manager's copy
      host.key(VK_HOME);
    });
    host.then([&] {
      ASSERT_TRUE(PageChooserShown());
      const POINT moved = SeenAt(6, 400, 340, 0), gone = SeenAt(6, 200, 340, 0);
      EXPECT_EQ(host.pixel(moved.x, moved.y) & 0xFFFFFF, Rgb(INDEX_INK)) << "the new file's box";
      EXPECT_NE(host.pixel(gone.x, gone.y) & 0xFFFFFF, Rgb(INDEX_INK)) << "the old file's box";
      host.key(VK_ESCAPE);
    });
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
