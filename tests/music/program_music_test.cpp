// The music through the whole program under the headless host: it starts with the program,
// stops when another application is activated, starts again from the beginning on return, and
// stops on Quit. Timer ticks are delivered by the test, so the song moves only when told.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "music/midi_player.h"
#include "platform/midi/recording_device.h"
#include "platform/mm/timer_control.h"
#include "tests/support/book_run.h"

using platform::headless::HeadlessHost;
using platform::midi::RecordingDevice;
using Kind = RecordingDevice::Kind;
namespace fs = std::filesystem;

namespace {

int Count(const RecordingDevice& device, Kind kind) {
  int n = 0;
  for (const auto& record : device.records()) n += record.kind == kind;
  return n;
}

// The first note-on the song sends, read from the song itself after a fresh start.
bool SongIsPlaying(RecordingDevice& device) {
  device.clear();
  for (int tick = 0; tick < 50; ++tick) platform::mm::FireTimers();
  for (DWORD message : device.short_messages())
    if ((message & 0xF0) == 0x90 && (message >> 16) != 0) return true;
  return false;
}

TEST(ProgramMusic, FollowsActivationAndStopsOnQuit) {
  book::BOOK_FOLDER dir;
  book::WriteDrawings(dir, {0});
  fs::copy_file(fs::path(PW_BOOK_DIR) / "pwick7.mid", dir / "pwick7.mid");
  int status = book::RunBook(
      dir,
      [](HeadlessHost& host, book::Script& script) {
        platform::mm::SetManualTimers(true);
        auto owned = std::make_unique<RecordingDevice>("Recorder");
        static RecordingDevice* recorder;
        recorder = owned.get();
        platform::midi::AddDevice(std::move(owned));
        RecordingDevice& device = *recorder;

        script
            .When([] { return nScreenState == SCREEN_INTRO; },
                  [&] {
                    // Start-up with the window active: device opened (reset, 16 program changes),
                    // song started.
                    auto records = device.records();
                    ASSERT_GE(records.size(), 18u);
                    EXPECT_EQ(records[0].kind, Kind::Open);
                    EXPECT_EQ(records[1].kind, Kind::Reset);
                    EXPECT_EQ(records[17].message, 0xCFu);
                    EXPECT_TRUE(SongIsPlaying(device));
                    host.deactivate();
                  })
            .Then([&] {
              EXPECT_EQ(device.records().back().kind, Kind::Close);
              EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
              device.clear();
              host.activate();
            })
            .Then([&] {
              EXPECT_EQ(Count(device, Kind::Open), 1);
              EXPECT_TRUE(SongIsPlaying(device));
              PostMessageA(hWndMain, WM_COMMAND, IDM_LEAVE_INTRO, 0);
            })
            .When([] { return nScreenState == SCREEN_COLOURING; },
                  [&] { PostMessageA(hWndMain, WM_COMMAND, IDM_QUIT, 0); })
            .When([] { return bBusy == 1 && GetActiveWindow() != hWndMain; },
                  [&] {
                    // The closing screen: Quit has already closed the music.
                    EXPECT_EQ(device.records().back().kind, Kind::Close);
                    EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
                    host.key(VK_RETURN);
                  });
      },
      book::END::BY_THE_STEPS);
  EXPECT_EQ(status, 0);
}

}  // namespace
