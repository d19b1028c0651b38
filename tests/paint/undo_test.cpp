// Undo and redo as the child meets them: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in the running program,
// over fills, clears and page turns.
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/audio/sound_log.h"
#include "screen/screen.h"
#include "shell/shell.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

using platform::headless::kCtrl;
using platform::headless::kShift;

constexpr int kClearX = 403 + 40;
constexpr int kClearY = 12 + 22;
constexpr int kUndoSound = 39;

std::vector<BYTE> PageNow() {
  return std::vector<BYTE>(lpDib, lpDib + PAGE_BYTES);
}

// The page image, the picture on the screen and the clean mark all agree with `picture`.
void ExpectPage(const HeadlessHost& host, const std::vector<BYTE>& picture, int cleanMark) {
  ASSERT_EQ(PageNow(), picture);
  EXPECT_EQ(PageHeader.bfReserved1, cleanMark);
  for (int y = 0; y < kHeight; y += 7) {
    for (int x = 0; x < kWidth; x += 5) {
      const int index = picture[static_cast<std::size_t>((kHeight - 1 - y) * kWidth + x)];
      ASSERT_EQ(ShownIndex(host, x, y), index) << "screen at page " << x << "," << y;
    }
  }
}

TEST(Undo, TakesBackFillsAndClearsAndBringsThemAgain) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);
  std::vector<BYTE> clean, filled, cleared;
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&] {
          clean = PageNow();
          // Ctrl+Z with nothing to undo does nothing, not even a sound.
          platform::audio::ClearSoundLog();
          host.key('Z', kCtrl);
        });
        host.then([&] {
          EXPECT_TRUE(SoundsPlayed().empty());
          host.click(70 + 300, 70 + 300);
        });
        host.then([&] {
          filled = PageNow();
          ASSERT_NE(filled, clean);
          host.click(kClearX, kClearY);
        });
        host.then([&] {
          cleared = PageNow();
          platform::audio::ClearSoundLog();
          host.key('Z', kCtrl);
        });
        host.then([&] {
          ExpectPage(host, filled, 0);  // undoing the clear: coloured again
          EXPECT_EQ(SoundsPlayed(), (std::vector<int>{kUndoSound}));
          host.key('Z', kCtrl);
        });
        host.then([&] {
          ExpectPage(host, clean, 1);  // undoing the fill: the clean mark comes back
          host.key('Z');               // without Ctrl a Z is no command
          host.key('Y');
        });
        host.then([&] {
          ExpectPage(host, clean, 1);
          host.key('Y', kCtrl);
        });
        host.then([&] {
          ExpectPage(host, filled, 0);
          host.key('Z', kCtrl | kShift);
        });
        host.then([&] {
          ExpectPage(host, cleared, 1);
          platform::audio::ClearSoundLog();
          host.key('Y', kCtrl);  // nothing left to redo
        });
        host.then([&] {
          ExpectPage(host, cleared, 1);
          EXPECT_TRUE(SoundsPlayed().empty());
          // A new fill after an undo: what was undone is gone for good.
          host.key('Z', kCtrl);
        });
        host.then([&] {
          nCurrentColour = 30;  // not the colour of the first fill, so this fill changes the page
          host.click(70 + 300, 70 + 300);
        });
        host.then([&] {
          const std::vector<BYTE> refilled = PageNow();
          host.key('Y', kCtrl);
          host.then([&, refilled] {
            ExpectPage(host, refilled, 0);
            host.type("q");
          });
          host.then([&] { host.key(VK_RETURN); });
        });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
}

TEST(Undo, EachPageKeepsItsStepsAcrossPageTurns) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);
  std::vector<BYTE> page0, page1;
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&] {
          page0 = PageNow();
          host.click(70 + 300, 70 + 300);
        });
        host.then([&] { host.key(VK_NEXT); });
        host.then([&] {
          ASSERT_EQ(nCurrentPage, 1);
          page1 = PageNow();
          host.click(70 + 300, 70 + 300);
        });
        host.then([&] { host.key(VK_PRIOR); });
        host.then([&] {
          ASSERT_EQ(nCurrentPage, 0);
          host.key('Z', kCtrl);
        });
        host.then([&] {
          ExpectPage(host, page0, 1);
          host.key(VK_NEXT);
        });
        host.then([&] {
          ASSERT_EQ(nCurrentPage, 1);
          host.key('Z', kCtrl);
        });
        host.then([&] {
          ExpectPage(host, page1, 1);
          host.type("q");  // Quit saves the page undone to
        });
        host.then([&] { host.key(VK_RETURN); });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
  // Both pages reached their files as they were before the fills.
  for (int page = 0; page < 2; ++page) {
    PAGE_BITS saved;
    int mark = -1;
    ASSERT_TRUE(ReadPage(folder / kPageFiles[page], &saved, &mark));
    EXPECT_EQ(mark, 1);
    EXPECT_EQ(saved.pixels, FixturePage(page).pixels) << "page " << page;
  }
}

}  // namespace
}  // namespace book
