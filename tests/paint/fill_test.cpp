// The animated fill as the child meets it: a click on the page of the running program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/audio/sound_log.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

// Page 0 of the fixture book with an area already in the first colour (29) and a box of two
// colours: box 0 spans page x 20-70, y 20-70 (ink 2 pixels wide).
PAGE_BITS TestPage() {
  PAGE_BITS page = FixturePage(0);
  page.Box(100, 100, 200, 200);
  for (int y = 102; y <= 198; ++y) {
    for (int x = 102; x <= 198; ++x) page.at(x, y) = 29;
  }
  // A single paper pixel closed by ink on its four sides.
  page.at(500, 299) = page.at(500, 301) = page.at(499, 300) = page.at(501, 300) = kInk;
  page.Box(300, 100, 400, 200);
  for (int y = 102; y <= 198; ++y) {
    for (int x = 302; x <= 350; ++x) page.at(x, y) = 40;
  }
  return page;
}

BYTE PageByte(int x, int y) {
  return *PagePixel(x, y);
}

bool PageEquals(const PAGE_BITS& page) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (PageByte(x, y) != page.at(x, y)) return false;
    }
  }
  return true;
}

// Runs the book with `page` as page 0 (clean mark 1); `script` starts on the colouring screen
// with the sound log empty.
int RunOnPage(const PAGE_BITS& page, const std::function<void(HeadlessHost&)>& script) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);
  WritePage(folder / kPageFiles[0], page, 1);
  return RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([] { platform::audio::ClearSoundLog(); });
    script(host);
  });
}

TEST(Fill, PaintsExactlyTheAreaClickedWithTheCurrentColour) {
  const PAGE_BITS before = TestPage();
  const int status = RunOnPage(before, [&](HeadlessHost& host) {
    host.then([&] { host.click(70 + 45, 70 + 45); });  // inside box 0
    host.then([&] {
      PAGE_BITS expected = before;
      for (int y = 22; y <= 68; ++y) {
        for (int x = 22; x <= 68; ++x) expected.at(x, y) = 29;
      }
      EXPECT_TRUE(PageEquals(expected));
      EXPECT_EQ(ShownIndex(host, 45, 45), 29);  // the final redraw is on the screen
      EXPECT_EQ(ShownIndex(host, 20, 20), INDEX_INK);
      EXPECT_EQ(PageHeader.bfReserved1, 0);
      EXPECT_TRUE(IsWindowEnabled(hWndMain));
      EXPECT_EQ(hCurCurrent, hCurEdit);  // the pointer is still over the page
      const std::vector<int> sounds = SoundsPlayed();
      ASSERT_FALSE(sounds.empty());
      EXPECT_GE(sounds[0], 1);
      EXPECT_LE(sounds[0], 34);  // a fill start sound; a short fill loops nothing
      EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 35), 0);
      // Two colours not separated by ink go in one fill.
      host.click(70 + 320, 70 + 150);
    });
    host.then([&] {
      for (int y = 102; y <= 198; ++y) {
        for (int x = 302; x <= 398; ++x) ASSERT_EQ(PageByte(x, y), 29) << x << "," << y;
      }
      EXPECT_EQ(PageByte(300, 150), INDEX_INK);
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(Fill, ClicksThatPaintNothingChangeNothing) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);
  const PAGE_BITS before = TestPage();
  WritePage(folder / kPageFiles[0], before, 1);
  std::size_t cursorsBefore = 0;  // outlives the steps, which run after this set-up returns
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    host.then([&] {
      host.click(70 + 45, 70 + 45);  // on the intro: before any page
    });
    LeaveIntroByEnter(host);
    host.then([&] {
      platform::audio::ClearSoundLog();
      cursorsBefore = host.cursors().size();
      host.click(70 + 20, 70 + 20);    // ink
      host.click(70 + 150, 70 + 150);  // already the current colour
      host.click(62, 300);             // the frame, beside the buttons
      host.click(70 + 659 + 3, 70 + 459 + 3);
    });
    host.then([&] {
      EXPECT_TRUE(PageEquals(before));
      EXPECT_EQ(PageHeader.bfReserved1, 1);
      EXPECT_TRUE(SoundsPlayed().empty());
      // The pointer's moves choose the page cursor or the arrow; no refused click shows the
      // hourglass, not even for a moment.
      EXPECT_NE(hCurCurrent, hCurWait) << "a refused click changed the cursor";
      const auto cursors = host.cursors();
      for (std::size_t i = cursorsBefore; i < cursors.size(); ++i)
        EXPECT_FALSE(cursors[i].standard &&
                     cursors[i].which == platform::host::StandardCursor::Wait)
            << "a refused click showed the hourglass";
    });
  });
  EXPECT_EQ(status, 0);
}

// The page lies at 70, 70 of the window and is 660 x 460 pixels: a click on its first or last
// column or row fills, one pixel beyond it does nothing. Each edge has a pocket of paper of its
// own in a page of ink, so each click's effect shows on its own.
TEST(Fill, TheClickablePageEndsAtItsFirstAndLastRowsAndColumns) {
  struct Edge {
    const char* name;
    int outsideX, outsideY, insideX, insideY;  // window positions
    int pocketX, pocketY;                      // the pocket's top-left page pixel, 5 x 5
  };
  const Edge edges[] = {
      {"left", 69, 300, 70, 300, 0, 228},
      {"right", 730, 300, 729, 300, 655, 228},
      {"top", 400, 69, 400, 70, 328, 0},
      {"bottom", 400, 530, 400, 529, 328, 455},
  };
  PAGE_BITS page;
  std::fill(page.pixels.begin(), page.pixels.end(), kInk);
  for (const Edge& e : edges)
    for (int y = e.pocketY; y < e.pocketY + 5; ++y)
      for (int x = e.pocketX; x < e.pocketX + 5; ++x) page.at(x, y) = kPaper;
  const auto filled = [&](const Edge& e) {
    int n = 0;
    for (int y = e.pocketY; y < e.pocketY + 5; ++y)
      for (int x = e.pocketX; x < e.pocketX + 5; ++x) n += PageByte(x, y) == 29;
    return n;
  };
  // All the clicks beside the page first, while every pocket is paper: one the book took
  // for a page pixel would fill a pocket (a column past the right edge is the next row's
  // first pixel in the page's memory).
  const int status = RunOnPage(page, [&](HeadlessHost& host) {
    host.then([&] {
      for (const Edge& e : edges) host.click(e.outsideX, e.outsideY);
    });
    host.then([&] {
      EXPECT_TRUE(PageEquals(page)) << "a click beside the page changed it";
      EXPECT_EQ(PageHeader.bfReserved1, 1);
    });
    // One at a time: a fill drops the clicks that wait behind it.
    for (const Edge& e : edges) {
      host.then([&] { host.click(e.insideX, e.insideY); });
      host.then([&] { EXPECT_EQ(filled(e), 25) << "a click on the " << e.name << " edge"; });
    }
  });
  EXPECT_EQ(status, 0);
}

TEST(Fill, ALonePixelKeepsItsColourButThePageCountsAsColoured) {
  const PAGE_BITS before = TestPage();
  const int status = RunOnPage(before, [&](HeadlessHost& host) {
    host.then([&] { host.click(70 + 500, 70 + 300); });
    host.then([&] {
      EXPECT_TRUE(PageEquals(before));
      EXPECT_EQ(PageHeader.bfReserved1, 0);
      const std::vector<int> sounds = SoundsPlayed();
      ASSERT_FALSE(sounds.empty());
      EXPECT_GE(sounds[0], 1);
      EXPECT_LE(sounds[0], 34);
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(Fill, WholeEmptyPageIsPaintedAndTheInputMeanwhileIsDropped) {
  const PAGE_BITS empty;  // no ink at all
  const int status = RunOnPage(empty, [&](HeadlessHost& host) {
    host.then([&] {
      host.click(70 + 330, 70 + 230);
      // All of this arrives while the fill runs: a Clear key, a family button, a second click.
      host.type("c");
      host.click(641 + 20, 12 + 20);
      host.key(VK_NEXT);
    });
    host.then([&] {
      EXPECT_EQ(std::count(lpDib, lpDib + PAGE_BYTES, BYTE(29)), PAGE_BYTES);
      EXPECT_EQ(PageHeader.bfReserved1, 0);
      EXPECT_EQ(nCurrentFamily, 2001);
      EXPECT_EQ(nCurrentPage, 0);
      const std::vector<int> sounds = SoundsPlayed();
      ASSERT_GE(sounds.size(), 3u);
      EXPECT_LE(sounds[0], 34);
      EXPECT_EQ(sounds[1], 35);     // the loop sound once the fill lasts
      EXPECT_EQ(sounds.back(), 0);  // and silence at its end
      EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 38), 0);
      EXPECT_EQ(ShownIndex(host, 0, 0), 29);
      EXPECT_EQ(ShownIndex(host, 659, 459), 29);
    });
  });
  EXPECT_EQ(status, 0);
}

// Input that arrives as the fill ends, after the spread's last look at the queue, is still
// dropped: the Clear key, a family button, the next-page key.
TEST(Fill, InputArrivingAsTheFillEndsIsDropped) {
  std::unique_ptr<CLOCK_SPY> spy;
  const int status = RunOnPage(TestPage(), [&](HeadlessHost& host) {
    host.then([&] {
      spy = InputAsTheMainWindowIsEnabledAgain(host, [&] {
        host.type("c");
        host.click(641 + 20, 12 + 20);
        host.key(VK_NEXT);
      });
      host.click(70 + 300, 70 + 400);
    });
    host.then([&] {
      spy.reset();
      EXPECT_EQ(PageByte(300, 400), 29);
      EXPECT_EQ(PageHeader.bfReserved1, 0) << "keys typed during a fill act afterwards";
      EXPECT_EQ(nCurrentFamily, 2001) << "clicks made during a fill act afterwards";
      EXPECT_EQ(nCurrentPage, 0) << "keys pressed during a fill act afterwards";
    });
  });
  EXPECT_EQ(status, 0);
}

// A repaint of the colouring screen in the middle of a fill must not let input through: a click
// arriving after it would otherwise start a second fill inside the first.
HeadlessHost* pTimerHost = nullptr;
int nTimerCalls = 0;
void PaintThenClickDuringFill(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  if (++nTimerCalls == 1) {
    InvalidateRect(hWndMain, nullptr, FALSE);  // the paint comes before the next input
  } else {
    KillTimer(hwnd, id);
    pTimerHost->click(70 + 45, 70 + 45);  // inside box 0, still paper
  }
}

TEST(Fill, ARepaintDuringTheFillLetsNoInputThrough) {
  PAGE_BITS page = TestPage();
  for (int x = 2; x < kWidth - 2; ++x) page.at(x, 300) = kInk;  // the lower part is one area
  const int status = RunOnPage(page, [&](HeadlessHost& host) {
    host.then([&] {
      pTimerHost = &host;
      SetTimer(hWndMain, 77, 1, PaintThenClickDuringFill);
      host.click(70 + 300, 70 + 400);
    });
    host.then([&] {
      EXPECT_GE(nTimerCalls, 2);
      EXPECT_EQ(PageByte(300, 400), 29);
      EXPECT_EQ(PageByte(45, 45), INDEX_PAPER);  // the click during the fill was dropped
      EXPECT_TRUE(IsWindowEnabled(hWndMain));
    });
  });
  EXPECT_EQ(status, 0);
}

// The book ending in the middle of a whole-page fill, by the assertion box's Cancel or by the
// end of the session (a termination signal): the page as far as it was filled is saved and
// counts as coloured, the spread stops before the freed page buffer is touched again (an
// AddressSanitizer build catches any later write), and the quit message reaches the main loop,
// so the process ends instead of waiting. Nothing else is shown.
HeadlessHost* pEndingHost = nullptr;
bool bEndBySession = false;
void EndTheBookDuringTheFill(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (bEndBySession)
    pEndingHost->end_session();
  else
    AssertFailed("DeleteObject ( HBMSave )", "Drawbrdr", 97);
}

TEST(Fill, EndingTheBookMidFillSavesThePageAndEnds) {
  for (bool bySession : {false, true}) {
    SCOPED_TRACE(bySession ? "the end of the session" : "Cancel in the assertion box");
    BOOK_FOLDER folder;
    WriteFixtureBook(folder, 1);
    WritePage(folder / kPageFiles[0], PAGE_BITS{}, 1);  // no ink at all
    // No close at the end: a book that went on would wait with no step left, and fail.
    const int status = RunBook(
        folder,
        [&](HeadlessHost& host, Script&) {
          host.set_message_box_policy(
              [](const platform::headless::MessageBoxRecord&) { return IDCANCEL; });
          LeaveIntroByEnter(host);
          host.then([&] {
            pEndingHost = &host;
            bEndBySession = bySession;
            SetTimer(nullptr, 0, 10, EndTheBookDuringTheFill);
            host.click(70 + 330, 70 + 230);
          });
        },
        END::BY_THE_STEPS,
        [&](HeadlessHost& host, Script&) {
          EXPECT_EQ(host.message_boxes().size(), bySession ? 0u : 1u);  // the assertion box only
        });
    EXPECT_EQ(status, 0);
    PAGE_BITS saved;
    int cleanMark = -1;
    ASSERT_TRUE(ReadPage(folder / kPageFiles[0], &saved, &cleanMark));
    const auto filled = std::count(saved.pixels.begin(), saved.pixels.end(), 29);
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, kWidth * kHeight) << "the book ended only after the fill";
    EXPECT_EQ(filled + std::count(saved.pixels.begin(), saved.pixels.end(), kPaper),
              kWidth * kHeight);
    EXPECT_EQ(cleanMark, 0);
  }
}

}  // namespace
}  // namespace book
