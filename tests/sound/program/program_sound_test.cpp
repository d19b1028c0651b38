// Which sound each event of the whole program plays, under the headless host: the palette
// clicks, the fill and the clear follow their schedule, and page turns, dialogs and quitting are
// silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/app.h"
#include "pages/pages.h"
#include "platform/audio/sound_log.h"
#include "screen/screen.h"
#include "sound/sound.h"
#include "tests/support/book_run.h"

namespace book {
namespace {

using platform::audio::ClearSoundLog;
using platform::audio::SoundLog;
using platform::audio::SoundRequest;

POINT Centre(const BUTTON_DEF& button) {
  return {button.x + button.width / 2, button.y + button.height / 2};
}

void ClickButton(HeadlessHost& host, const BUTTON_DEF& button) {
  const POINT p = Centre(button);
  host.click(p.x, p.y);
}

// The page pixel (x, y) as a click on the screen.
void ClickPage(HeadlessHost& host, int x, int y) {
  host.click(70 + x, 70 + y);
}

TEST(ProgramSounds, EveryPalettePressClicksAlsoOnTheChosenButton) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      ClearSoundLog();
      ClickButton(host, aFamilyButtons[nCurrentFamily - 2000]);  // the family already chosen
    });
    host.then([&] { ClickButton(host, aFamilyButtons[5]); });
    host.then([&] { ClickButton(host, aShadeButtons[nCurrentShade - 2008]); });  // chosen shade
    host.then([&] { ClickButton(host, aShadeButtons[17]); });
    host.then([&] {
      EXPECT_EQ(SoundsPlayed(), (std::vector<int>{38, 38, 38, 38}));
      for (const SoundRequest& r : SoundLog()) EXPECT_EQ(r.flags, DWORD(SND_MEMORY | SND_ASYNC));
      EXPECT_EQ(nCurrentColour, 28 * 5 + 17 + 1);
    });
  });
  EXPECT_EQ(status, 0);
}

TEST(ProgramSounds, FillsAndTheClearFollowTheirSchedule) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  int firstFillSound = 0;
  const int status = RunBook(folder, [&](HeadlessHost& host, Script&) {
    LeaveIntroByEnter(host);
    host.then([&] {
      ClearSoundLog();
      ClickPage(host, 45, 45);  // inside the first box: 47 x 47 pixels, done in far under 450 ms
    });
    host.then([&] {
      const std::vector<int> played = SoundsPlayed();
      ASSERT_EQ(played.size(), 1u) << "a short fill plays its start sound only, and no stop";
      EXPECT_GE(played[0], 1);
      EXPECT_LE(played[0], 34);
      EXPECT_EQ(SoundLog()[0].flags, DWORD(SND_MEMORY | SND_ASYNC));
      firstFillSound = played[0];
      ClearSoundLog();
      ClickPage(host, 330, 300);  // the paper round the boxes: most of the page
    });
    host.then([&] {
      const std::vector<int> played = SoundsPlayed();
      ASSERT_EQ(played.size(), 3u);
      EXPECT_GE(played[0], 1);
      EXPECT_LE(played[0], 34);
      EXPECT_NE(played[0], firstFillSound) << "no start sound twice in a cycle";
      EXPECT_EQ(played[1], SOUND_FILL_LOOP);
      EXPECT_EQ(played[2], 0);
      const std::vector<SoundRequest> log = SoundLog();
      EXPECT_EQ(log[1].flags, DWORD(SND_MEMORY | SND_ASYNC | SND_LOOP));
      EXPECT_EQ(log[2].flags, 0u);
      EXPECT_GT(log[1].time - log[0].time, 450u);
      ClearSoundLog();
      host.type("c");
    });
    host.then([&] {
      const std::vector<int> played = SoundsPlayed();
      EXPECT_EQ(played, (std::vector<int>{SOUND_CLEAR_START, SOUND_CLEAR_LOOP, 0}));
      const std::vector<SoundRequest> log = SoundLog();
      ASSERT_EQ(log.size(), 3u);
      EXPECT_EQ(log[0].flags, DWORD(SND_MEMORY | SND_ASYNC));
      EXPECT_EQ(log[1].flags, DWORD(SND_MEMORY | SND_ASYNC | SND_LOOP));
      EXPECT_GT(log[1].time - log[0].time, 450u);
      ClearSoundLog();
      host.type("c");  // the page is clean now: the clear does nothing, silently
    });
    host.then([&] { EXPECT_TRUE(SoundsPlayed().empty()); });
  });
  EXPECT_EQ(status, 0);
}

TEST(ProgramSounds, PageTurnsTheInfoDialogAndQuittingAreSilent) {
  BOOK_FOLDER folder;
  WriteFixtureBook(folder);
  const int status = RunBook(
      folder,
      [&](HeadlessHost& host, Script&) {
        LeaveIntroByEnter(host);
        host.then([&] {
          ClearSoundLog();
          host.key(VK_NEXT);
        });
        host.then([&] {
          EXPECT_EQ(nCurrentPage, 1);
          ClickButton(host, aCommandButtons[5]);  // Up, by the mouse
        });
        host.then([&] {
          EXPECT_EQ(nCurrentPage, 0);
          host.type("i");
        });
        host.then([&] {
          EXPECT_EQ(bBusy, 1) << "the Info dialog is open";
          host.key(VK_RETURN);  // Done
        });
        host.then([&] {
          EXPECT_EQ(bBusy, 0);
          host.type("q");
        });
        host.then([&] { host.key(VK_RETURN); });  // the closing screen's button
      },
      END::BY_THE_STEPS,
      [](HeadlessHost&, Script&) {
        EXPECT_TRUE(SoundLog().empty()) << SoundLog().size() << " sound requests";
      });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace book
