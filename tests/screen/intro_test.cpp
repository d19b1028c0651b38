// The intro screen and the way from it to the colouring screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/app.h"
#include "pages/pages.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

// Runs the whole program against a fixture book on a headless host and checks what the intro
// screen shows, ignores and leads to. The tests queue steps with host.then; input given in one
// step is checked in a later one, and variables declared outside RunBook carry handles and times
// between steps. nScreenState is 2 while the intro is up and 0 once it has been left. This helper
// compares sample patches of the intro with the artwork, 0 meaning no difference, and runs again
// after repaints to show that nothing was lost.
void ExpectIntroShown(const HeadlessHost& host) {
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "DotPattern", 0, 0, 8, 8), 0);
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "DotPattern", 792, 592, 8, 8), 0);
  // The panel's top strip starts at x = 216 and is 360 wide, so it ends at 576, where these
  // right-hand shadow samples begin.
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "DotPatternShadow", 576, 480, 8, 8), 0);
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "DotPatternShadow", 576, 128, 8, 8), 0);
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "DotPatternShadow", 224, 480, 8, 8), 0);
  // Only the panel's top 14 rows are compared, because the picture checked next starts at y = 120
  // + 14 = 134.
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "IntroBackGrd", 216, 120, 360, 14), 0);
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "IntroScr", 230, 134, 332, 212), 0);
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "CopyRight", 235, 354, 320, 55), 0);
  EXPECT_EQ(ScreenDiffersFromBitmap(host, "OKButtonUp", 344, 420, 96, 46), 0);
}

TEST(IntroScreen, PaintsOnceWithOneOkButtonHoweverOftenItRepaints) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  HWND firstButton = nullptr;
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    host.then([&] {
      EXPECT_EQ(nScreenState, 2);
      firstButton = aCommandButtons[0].hwnd;
      // A failed ASSERT leaves only this lambda, not the whole test.
      ASSERT_NE(firstButton, nullptr);
      ExpectIntroShown(host);
      // Cover and uncover, and repaint outright: still the one button.
      InvalidateRect(hWndMain, nullptr, FALSE);
      host.expose();
    });
    host.then([&] {
      InvalidateRect(hWndMain, nullptr, TRUE);
      // UpdateWindow paints before it returns, so this repaint can be checked within the same
      // step.
      UpdateWindow(hWndMain);
      EXPECT_EQ(aCommandButtons[0].hwnd, firstButton);
      EXPECT_TRUE(IsWindow(firstButton));
      EXPECT_EQ(nScreenState, 2);
      ExpectIntroShown(host);
      // Mouse moves and clicks off the button do nothing.
      host.click(100, 100);
      host.click(400, 300);
    });
    host.then([&] {
      EXPECT_EQ(nScreenState, 2);
      EXPECT_EQ(aCommandButtons[0].hwnd, firstButton);
      EXPECT_TRUE(SoundsPlayed().empty());
      // A window over the intro and its button: the Info dialog.
      PostMessageA(hWndMain, WM_COMMAND, IDM_INFO, 0);
    });
    host.then([&] {
      ASSERT_NE(GetActiveWindow(), hWndMain);
      // Proves that the button really was hidden; otherwise finding it intact later would say
      // nothing about repainting.
      EXPECT_NE(ScreenDiffersFromBitmap(host, "OKButtonUp", 344, 420, 96, 46), 0);  // covered
      host.key(VK_ESCAPE);
    });
    host.then([&] {
      // Uncovered: the intro and its button are painted again, and there is still one button.
      EXPECT_EQ(GetActiveWindow(), hWndMain);
      EXPECT_EQ(nScreenState, 2);
      ExpectIntroShown(host);
      EXPECT_EQ(aCommandButtons[0].hwnd, firstButton);
      EXPECT_EQ(GetDlgItem(hWndMain, IDM_LEAVE_INTRO), firstButton);
      // GetDlgItem returns one child with the id, so a duplicate could hide behind the known
      // button. With that one destroyed, a second would be found.
      DestroyWindow(firstButton);
      aCommandButtons[0].hwnd = nullptr;
      EXPECT_EQ(GetDlgItem(hWndMain, IDM_LEAVE_INTRO), nullptr) << "a second OK button";
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(IntroScreen, LettersPageKeysAndClicksBesideOkDoNothingThere) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  std::size_t cursorsBefore = 0;
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    host.then([&] {
      // Cursors set before this point are left out of the check in the next step.
      cursorsBefore = host.cursors().size();
      host.type("qcip");
      host.key(VK_NEXT);
      host.key(VK_UP);
      // One pixel beside the OK button (344, 420, 96 x 46) on every side, where the page will
      // be, and a corner.
      for (const POINT p : {POINT{343, 440}, POINT{440, 440}, POINT{390, 419}, POINT{390, 466},
                            POINT{370, 300}, POINT{0, 0}})
        host.click(p.x, p.y);
    });
    host.then([&] {
      const auto cursors = host.cursors();
      for (std::size_t i = cursorsBefore; i < cursors.size(); ++i)
        EXPECT_TRUE(cursors[i].standard &&
                    cursors[i].which == platform::host::StandardCursor::Arrow)
            << "the intro shows a cursor other than the arrow";
      EXPECT_EQ(nScreenState, 2) << "a click beside the OK button left the intro";
      EXPECT_TRUE(IsWindow(hWndMain));
      EXPECT_EQ(nCurrentPage, 0);
      EXPECT_EQ(PageInfo.bmiHeader.biWidth, 0);  // no page loaded yet
      EXPECT_EQ(GetFocus(), hWndMain);
    });
  });
  EXPECT_EQ(status, 0);
  // The run ended on the intro, so no printer file was written; the test that leaves the intro
  // does find one.
  EXPECT_FALSE(std::filesystem::exists(folder / "printer.dta"));
}

enum WAY { BY_ENTER, BY_SPACE, BY_CLICK };

class LeavingTheIntro : public testing::TestWithParam<WAY> {};

TEST_P(LeavingTheIntro, LeadsToPageZeroWithAllButtons) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  HWND okButton = nullptr;
  DWORD pressedAt = 0;
  // Optional because the watch needs the host, which exists only inside RunBook: it is built in
  // the first step and ended in the second.
  std::optional<SCREEN_WATCH> pressed;
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    host.then([&] {
      okButton = aCommandButtons[0].hwnd;
      // Watching starts before the input, so the pressed picture can't be missed.
      pressed.emplace(host, "OKButtonDown", 344, 420, 96, 46);
      pressedAt = GetTickCount();
      switch (GetParam()) {
        case BY_ENTER:
          host.key(VK_RETURN);
          break;
        case BY_SPACE:
          host.key(VK_SPACE);
          break;
        case BY_CLICK:
          // The button's centre, (392, 443).
          host.click(344 + 48, 420 + 23);
          break;
      }
    });
    host.then([&] {
      // Enter and Space show the button pressed for 125 ms first.
      if (GetParam() != BY_CLICK) {
        // Unsigned subtraction stays right even if the tick count wraps to 0 in between.
        EXPECT_GE(GetTickCount() - pressedAt, 125u);
        EXPECT_THAT(pressed->shown_us(), FlashLength())
            << "Enter and Space show the OK button pressed for 125 ms";
      }
      pressed.reset();
      EXPECT_EQ(nScreenState, 0);
      EXPECT_EQ(aCommandButtons[0].hwnd, nullptr);
      // The saved handle shows that the window itself is gone, not just its entry in the table.
      EXPECT_FALSE(IsWindow(okButton));
      EXPECT_TRUE(IsWindowEnabled(hWndMain));
      EXPECT_EQ(nCurrentPage, 0);
      EXPECT_EQ(ScreenDiffersFromTitle(host, "Computer Game"), 0);
      // Slot 0 held the intro's button and is now empty, so the count starts at 1.
      for (int i = 1; i < 7; ++i) EXPECT_TRUE(IsWindow(aCommandButtons[i].hwnd)) << i;
      for (const BUTTON_DEF& b : aFamilyButtons) EXPECT_TRUE(IsWindow(b.hwnd)) << b.id;
      for (const BUTTON_DEF& b : aShadeButtons) EXPECT_TRUE(IsWindow(b.hwnd)) << b.id;
      // The frame and the page.
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "TopBottomBorder", 114, 0, 150, 12, 114, 0), 0);
      EXPECT_EQ(ScreenDiffersFromBitmap(host, "LeftRightBorder", 730, 70, 13, 460, 70, 0), 0);
      // Ink and paper are both sampled, so an area of one colour can't pass for the page.
      EXPECT_EQ(ShownIndex(host, 0, 0), INDEX_INK);
      EXPECT_EQ(ShownIndex(host, 300, 300), INDEX_PAPER);
    });
  });
  EXPECT_EQ(status, 0);
  // Read after RunBook has returned. A missing file gives an empty string, which fails the
  // comparison with four zero bytes.
  std::ifstream in(folder / "printer.dta", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes, std::string(4, '\0'));
}

INSTANTIATE_TEST_SUITE_P(IntroScreen, LeavingTheIntro,
                         testing::Values(BY_ENTER, BY_SPACE, BY_CLICK), [](const auto& info) {
                           // Test names must be unique and without spaces. Any further WAY would
                           // also be named ClickOnOk here and clash, so it needs its own branch.
                           return std::string(info.param == BY_ENTER   ? "Enter"
                                              : info.param == BY_SPACE ? "Space"
                                                                       : "ClickOnOk");
                         });

}  // namespace
}  // namespace book
