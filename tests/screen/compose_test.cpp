// The composed colouring screen: identical repaints, nothing leaked.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/audio/sound_log.h"
#include "platform/core/surface.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"
#include "tests/support/recorders.h"

namespace book {
namespace {

TEST(ColouringScreen, RepaintsADamagedPartExactlyAsBefore) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  std::vector<std::uint32_t> first;
  // Parts of the frame, the page, the title plate and a button.
  const RECT damaged[] = {
      {40, 30, 90, 90}, {300, 550, 500, 600}, {10, 10, 60, 60}, {700, 80, 790, 300}};
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      first = platform::core::screen().surface.pixels;
      // Scribble over the damaged parts, so only a real repaint puts them right.
      auto& surface = platform::core::screen().surface;
      for (const RECT& r : damaged) {
        for (int y = r.top; y < r.bottom; ++y) {
          for (int x = r.left; x < r.right; ++x) surface.at(x, y) = 0x123456;
        }
        InvalidateRect(hWndMain, &r, FALSE);
      }
    });
    host.then([&] {
      const auto& now = platform::core::screen().surface.pixels;
      ASSERT_EQ(now.size(), first.size());
      int differing = 0;
      for (std::size_t i = 0; i < now.size(); ++i) differing += now[i] != first[i];
      EXPECT_EQ(differing, 0);
    });
  });
  EXPECT_EQ(status, 0);
}

// Each frame piece comes from its own half of its bitmap and lands at its own place; drawn
// straight onto the window, before the buttons paint themselves over it again.
TEST(ColouringScreen, FramePiecesComeFromTheirHalvesOfTheBorderBitmaps) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  struct Piece {
    const char* what;
    const char* bitmap;
    int x, y, width, height, srcX, srcY;
  };
  const Piece pieces[] = {
      {"top", "TopBottomBorder", 0, 0, 800, 70, 0, 0},
      {"bottom", "TopBottomBorder", 0, 530, 800, 70, 0, 70},
      {"left", "LeftRightBorder", 0, 70, 70, 460, 0, 0},
      {"right", "LeftRightBorder", 730, 70, 70, 460, 70, 0},
  };
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      HDC hdc = GetDC(hWndMain);
      DrawBorder(hdc);
      ReleaseDC(hWndMain, hdc);
      for (const Piece& p : pieces) {
        EXPECT_EQ(
            ScreenDiffersFromBitmap(host, p.bitmap, p.x, p.y, p.width, p.height, p.srcX, p.srcY), 0)
            << p.what;
      }
      InvalidateRect(hWndMain, nullptr, FALSE);
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(ColouringScreen, HundredPaintsLeakNoDrawingObject) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      const int before = platform::GdiLiveObjectCount();
      for (int i = 0; i < 100; ++i) {
        InvalidateRect(hWndMain, nullptr, FALSE);
        UpdateWindow(hWndMain);
      }
      EXPECT_EQ(platform::GdiLiveObjectCount(), before);
      EXPECT_TRUE(IsWindowEnabled(hWndMain));
      EXPECT_EQ(GetFocus(), hWndMain);
    });
  });
  EXPECT_EQ(status, 0);
}

// Keys and clicks that come in while the colouring screen is composed are dropped when the
// composition ends: none of them has an effect afterwards.
TEST(ColouringScreen, InputDuringTheCompositionHasNoEffect) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      platform::audio::ClearSoundLog();
      // The host holds this input until the program next looks for messages, and the paint
      // below is sent at once: the input arrives while the screen is being composed.
      host.key(VK_NEXT);               // the next page
      host.type("i");                  // the Info dialog
      host.click(70 + 300, 70 + 300);  // a fill on paper
      host.click(403 + 40, 12 + 22);   // the Clear button
      InvalidateRect(hWndMain, nullptr, FALSE);
      UpdateWindow(hWndMain);
    });
    host.then([&] {
      EXPECT_EQ(nCurrentPage, 0);
      EXPECT_EQ(*PagePixel(300, 300), INDEX_PAPER);
      EXPECT_EQ(ShownIndex(host, 300, 300), INDEX_PAPER);
      EXPECT_EQ(PageHeader.bfReserved1, 0);  // no clear ran
      EXPECT_EQ(bBusy, 0);
      EXPECT_EQ(GetActiveWindow(), hWndMain);  // no dialog
      EXPECT_TRUE(SoundsPlayed().empty());
      EXPECT_TRUE(IsWindowEnabled(hWndMain));
      EXPECT_EQ(GetFocus(), hWndMain);
    });
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
