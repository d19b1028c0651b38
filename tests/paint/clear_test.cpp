// The animated clear as the child meets it: the Clear button of the running program.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/audio/sound_log.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"
#include "tests/support/page_file.h"

namespace book {
namespace {

constexpr int kClearX = 403 + 40;
constexpr int kClearY = 12 + 22;

// Fixture page 0 with colours on both sides of closed lines.
PAGE_BITS ColouredPage() {
  PAGE_BITS page = FixturePage(0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (page.at(x, y) != kInk) page.at(x, y) = static_cast<std::uint8_t>(1 + (x * 7 + y) % 224);
    }
  }
  return page;
}

void ExpectOnlyInkAndPaper(const PAGE_BITS& before) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const BYTE want = before.at(x, y) == kInk ? kInk : kPaper;
      ASSERT_EQ(*PagePixel(x, y), want) << x << "," << y;
    }
  }
}

TEST(Clear, LeavesInkOnPaperAndMarksThePageClean) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const PAGE_BITS before = ColouredPage();
  WritePage(folder / kPageFiles[0], before, 0);
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&] {
          platform::audio::ClearSoundLog();
          host.click(kClearX, kClearY);
        });
        host.then([&] {
          ExpectOnlyInkAndPaper(before);
          EXPECT_EQ(PageHeader.bfReserved1, 1);
          EXPECT_TRUE(IsWindowEnabled(hWndMain));
          EXPECT_EQ(ShownIndex(host, 300, 300), kPaper);
          const std::vector<int> sounds = SoundsPlayed();
          // 94 frames of a tick each last well over 450 ms: the start sound, the loop, silence.
          EXPECT_EQ(sounds, (std::vector<int>{37, 36, 0}));
          // The schedule runs on the tick count, which moves in steps of 1/64 s; the start sound
          // is requested within the tick that the schedule starts from.
          const auto log = platform::audio::SoundLog();
          ASSERT_EQ(log.size(), 3u);
          const double tickMs = 15.625;
          const double loopAfter = log[1].time - log[0].time;
          // The loop starts at the first frame more than 450 ms after the start.
          EXPECT_GT(loopAfter, 450 - tickMs) << "the clear's loop sound starts before 450 ms";
          EXPECT_LT(loopAfter, 450 + tickMs + 1) << "the clear's loop sound starts late";
          // 94 frames, each on a tick of its own, then the final redraw.
          EXPECT_GT(log[2].time - log[0].time, 93 * tickMs)
              << "the clear ends in fewer than 94 frames";
          platform::audio::ClearSoundLog();
          // A fill makes the page coloured again, and Clear takes it off again.
          host.click(70 + 300, 70 + 300);
        });
        host.then([&] {
          EXPECT_EQ(PageHeader.bfReserved1, 0);
          host.click(kClearX, kClearY);
        });
        host.then([&] {
          ExpectOnlyInkAndPaper(before);
          EXPECT_EQ(PageHeader.bfReserved1, 1);
          host.type("q");  // Quit saves the page
        });
        host.then([&] { host.key(VK_RETURN); });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
  PAGE_BITS saved;
  int mark = -1;
  ASSERT_TRUE(ReadPage(folder / kPageFiles[0], &saved, &mark));
  EXPECT_EQ(mark, 1);

  // After a restart the clean page stays as it is: Clear does nothing at all, even when the
  // file holds colour (as a page delivered coloured with its mark set would).
  WritePage(folder / kPageFiles[0], before, 1);
  const int second = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      platform::audio::ClearSoundLog();
      host.click(kClearX, kClearY);
      host.type("c");
    });
    host.then([&] {
      EXPECT_TRUE(SoundsPlayed().empty());
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(*PagePixel(x, y), before.at(x, y));
      }
      EXPECT_EQ(PageHeader.bfReserved1, 1);
    });
  });
  EXPECT_EQ(second, 0);
}

// Input that arrives as the clear ends, after its last look at the queue, is dropped: a click on
// the page (a fill), a family button, the next-page key.
TEST(Clear, InputArrivingAsTheClearEndsIsDropped) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const PAGE_BITS before = ColouredPage();
  WritePage(folder / kPageFiles[0], before, 0);
  std::unique_ptr<CLOCK_SPY> spy;
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      spy = InputAsTheMainWindowIsEnabledAgain(host, [&] {
        host.click(70 + 300, 70 + 300);
        host.click(641 + 20, 12 + 20);
        host.key(VK_NEXT);
      });
      host.click(kClearX, kClearY);
    });
    host.then([&] {
      spy.reset();
      ExpectOnlyInkAndPaper(before);
      EXPECT_EQ(PageHeader.bfReserved1, 1) << "a click made during a clear fills afterwards";
      EXPECT_EQ(nCurrentFamily, 2001) << "clicks made during a clear act afterwards";
      EXPECT_EQ(nCurrentPage, 0) << "keys pressed during a clear act afterwards";
    });
  });
  EXPECT_EQ(status, 0);
}

// A line drawing as it is delivered, whose file says "coloured": the whole clear runs over it,
// changes no pixel, and the page counts as clean afterwards.
TEST(Clear, FreshLineDrawingMarkedColouredIsWipedUnchangedAndMarkedClean) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const PAGE_BITS drawing = FixturePage(0);
  book::PAGE_FIELDS fields;
  fields.cleanMark = 0;
  book::WriteFile(folder / kPageFiles[0],
                  book::BuildPageFile(fields, [&](int x, int y) { return drawing.at(x, y); }));
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      EXPECT_EQ(PageInfo.bmiHeader.biBitCount, 8);  // the working form of the drawing
      EXPECT_EQ(PageHeader.bfReserved1, 0);
      platform::audio::ClearSoundLog();
      host.click(kClearX, kClearY);
    });
    host.then([&] {
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(*PagePixel(x, y), drawing.at(x, y));
      }
      EXPECT_EQ(PageHeader.bfReserved1, 1);
      EXPECT_EQ(SoundsPlayed(), (std::vector<int>{37, 36, 0}));  // the whole animation ran
    });
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
