// The Undo and Redo buttons in the frame: greyed while there is nothing to take back or bring
// again, and a click on them does what Ctrl+Z and Ctrl+Y do, with the same flash and sound.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/audio/sound_log.h"
#include "screen/screen.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

using platform::headless::kCtrl;

constexpr int kUndoSound = 39;
// Where the buttons sit: the frame's top corners under Quit and Info, 45 x 24.
constexpr int kUndoX = 12, kRedoX = 743, kButtonsY = 59, kButtonW = 45, kButtonH = 24;

std::vector<BYTE> PageNow() {
  return std::vector<BYTE>(lpDib, lpDib + PAGE_BYTES);
}

// "Undo" and "Redo" show `undo` and `redo`: "" raised, "Dn" pressed, "Off" greyed.
void ExpectLooks(const HeadlessHost& host, const char* undo, const char* redo) {
  EXPECT_EQ(ScreenDiffersFromBitmap(host, (std::string("UndoBtn") + undo).c_str(), kUndoX,
                                    kButtonsY, kButtonW, kButtonH),
            0)
      << "Undo is not " << undo;
  EXPECT_EQ(ScreenDiffersFromBitmap(host, (std::string("RedoBtn") + redo).c_str(), kRedoX,
                                    kButtonsY, kButtonW, kButtonH),
            0)
      << "Redo is not " << redo;
}

void ClickUndo(HeadlessHost& host) {
  host.click(kUndoX + kButtonW / 2, kButtonsY + kButtonH / 2);
}

void ClickRedo(HeadlessHost& host) {
  host.click(kRedoX + kButtonW / 2, kButtonsY + kButtonH / 2);
}

TEST(UndoButtons, GreyedWithNothingToDoAndTakeBackFillsAndAClear) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);
  std::vector<BYTE> clean, filled;
  std::optional<SCREEN_WATCH> pressed;
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&] {
          clean = PageNow();
          ExpectLooks(host, "Off", "Off");
          platform::audio::ClearSoundLog();
          ClickUndo(host);  // greyed: nothing happens, not even a press or a sound
          ClickRedo(host);
        });
        host.then([&] {
          EXPECT_EQ(PageNow(), clean);
          EXPECT_TRUE(SoundsPlayed().empty());
          ExpectLooks(host, "Off", "Off");
          host.click(70 + 300, 70 + 300);
        });
        host.then([&] {
          filled = PageNow();
          ASSERT_NE(filled, clean);
          ExpectLooks(host, "", "Off");
          host.click(403 + 40, 12 + 22);  // Clear
        });
        host.then([&] {
          ASSERT_NE(PageNow(), filled);
          platform::audio::ClearSoundLog();
          ClickUndo(host);
        });
        host.then([&] {
          EXPECT_EQ(PageNow(), filled);  // the clear taken back
          EXPECT_EQ(SoundsPlayed(), (std::vector<int>{kUndoSound}));
          ExpectLooks(host, "", "");
          ClickUndo(host);
        });
        host.then([&] {
          EXPECT_EQ(PageNow(), clean);
          EXPECT_EQ(PageHeader.bfReserved1, 1);
          ExpectLooks(host, "Off", "");
          ClickRedo(host);
        });
        host.then([&] {
          EXPECT_EQ(PageNow(), filled);
          ExpectLooks(host, "", "");
          // Ctrl+Z presses the button on the screen as the design's keys press theirs.
          pressed.emplace(host, "UndoBtnDn", kUndoX, kButtonsY, kButtonW, kButtonH);
          host.key('Z', kCtrl);
        });
        host.then([&] {
          EXPECT_THAT(pressed->shown_us(), FlashLength());
          pressed.reset();
          EXPECT_EQ(PageNow(), clean);
          host.key(VK_NEXT);
        });
        host.then([&] {
          ASSERT_EQ(nCurrentPage, 1);
          ExpectLooks(host, "Off", "Off");  // each page has its own steps
          host.key(VK_PRIOR);
        });
        host.then([&] {
          ASSERT_EQ(nCurrentPage, 0);
          ExpectLooks(host, "Off", "");
          host.type("q");
        });
        host.then([&] { host.key(VK_RETURN); });
      },
      END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
}

// The buttons end where they are drawn: a click on a corner pixel of either takes back or
// brings again, one pixel beside it (the frame around it) does nothing.
TEST(UndoButtons, EndAtTheirEdges) {
  std::vector<BYTE> clean;
  const auto filled = [&] { return PageNow() != clean; };
  const auto taken = [&] { return PageNow() == clean; };
  const std::vector<CLICK_CHECK> clicks = {
      {"on the page", 70 + 300, 70 + 300, filled},
      {"beside Undo", kUndoX - 1, 70, filled},
      {"beside Undo", kUndoX + kButtonW, 70, filled},
      {"beside Undo", kUndoX + 22, kButtonsY - 1, filled},
      {"beside Undo", kUndoX + 22, kButtonsY + kButtonH, filled},
      {"on Undo", kUndoX, kButtonsY, taken},
      {"beside Redo", kRedoX - 1, 70, taken},
      {"beside Redo", kRedoX + kButtonW, 70, taken},
      {"beside Redo", kRedoX + 22, kButtonsY - 1, taken},
      {"beside Redo", kRedoX + 22, kButtonsY + kButtonH, taken},
      {"on Redo", kRedoX + kButtonW - 1, kButtonsY + kButtonH - 1, filled},
      {"on Undo", kUndoX + kButtonW - 1, kButtonsY + kButtonH - 1, taken},
      {"on Redo", kRedoX, kButtonsY, filled},
  };
  BOOK_FOLDER folder;
  WriteFixtureBook(folder, 1);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] { clean = PageNow(); });
    ClickInTurn(host, clicks);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
