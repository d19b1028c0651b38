// The player driven tick by tick through the timer's manual seam, with a recording device and a
// virtual clock; then the concurrency rules on the real timer thread.
#include "music/midi_player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <random>
#include <thread>

#include "tests/support/music/music_test_support.h"
#include "platform/midi/recording_device.h"
#include "platform/mm/timer_control.h"

namespace {

using platform::midi::RecordingDevice;
using Kind = RecordingDevice::Kind;

Bytes Track(Bytes events) {
  Append(events, kEndOfTrack);
  return events;
}

// With a division of 500 and the starting tempo, one timer tick is exactly one MIDI tick.
constexpr int kOneTickPerTick = 500;

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::core::set_clock(&clock);
    platform::mm::SetManualTimers(true);
    auto device = std::make_unique<RecordingDevice>("Test Synth");
    recorder = device.get();
    platform::midi::AddDevice(std::move(device));
    periodsBefore = platform::mm::OpenPeriodRequests();
    player.objFile.hMidiOut = player.OpenMidiOut(0);
    recorder->clear();
  }

  void TearDown() override {
    player.CloseDevice();
    EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
    EXPECT_EQ(platform::mm::OpenPeriodRequests(), periodsBefore);
    platform::midi::ClearDevices();
    platform::mm::SetManualTimers(false);
    platform::core::set_clock(nullptr);
  }

  // The player keeps the path's pointer for its reloads: the fixture keeps the text alive.
  const char* Song(const std::string& name, int division, const std::vector<Bytes>& tracks,
                   int format = 1) {
    return paths.emplace_back(folder.Write(name, Smf(format, division, tracks))).c_str();
  }

  // Runs `count` ticks; returns, for every channel message sent, the tick (from 1) that sent it.
  std::vector<std::pair<int, DWORD>> Run(int count) {
    std::vector<std::pair<int, DWORD>> sent;
    for (int tick = 1; tick <= count; ++tick) {
      std::size_t before = recorder->short_messages().size();
      platform::mm::FireTimers();
      auto now = recorder->short_messages();
      for (std::size_t i = before; i < now.size(); ++i) sent.push_back({tick, now[i]});
    }
    return sent;
  }

  int Count(Kind kind) {
    int n = 0;
    for (const auto& record : recorder->records()) n += record.kind == kind;
    return n;
  }

  VirtualClock clock;
  ScratchFolder folder;
  std::list<std::string> paths;
  RecordingDevice* recorder = nullptr;
  MIDIMESSAGES player;
  int periodsBefore = 0;
};

TEST_F(PlayerTest, OpeningResetsAndSelectsProgramZeroOnEveryChannel) {
  player.CloseDevice();
  recorder->clear();
  player.objFile.hMidiOut = player.OpenMidiOut(0);
  ASSERT_NE(player.objFile.hMidiOut, nullptr);
  auto records = recorder->records();
  ASSERT_EQ(records.size(), 18u);
  EXPECT_EQ(records[0].kind, Kind::Open);
  EXPECT_EQ(records[1].kind, Kind::Reset);
  for (int channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(records[2 + channel].message, static_cast<DWORD>(0xC0 + channel));
    if (channel > 0) {
      EXPECT_EQ(records[2 + channel].timeUs - records[1 + channel].timeUs, 10'000u);
    }
  }
  EXPECT_EQ(player.OpenMidiOut(7), nullptr);  // no such device
}

TEST_F(PlayerTest, EventsComeDueByTheirDeltaTimes) {
  player.PlayFile(Song(
      "a.mid", kOneTickPerTick,
      {Track({0x00, 0x90, 0x3C, 0x40, 0x0A, 0x80, 0x3C, 0x00}), Track({0x03, 0x91, 0x40, 0x40})}));
  auto sent = Run(11);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], std::make_pair(1, DWORD{0x403C90}));   // delta 0: the first tick
  EXPECT_EQ(sent[1], std::make_pair(4, DWORD{0x404091}));   // delta 3: three ticks later
  EXPECT_EQ(sent[2], std::make_pair(11, DWORD{0x003C80}));  // delta 10
}

// A tick is uPeriod x 1000 x division / tempo MIDI ticks (1 ms, the starting tempo of 500000).
// An event is due once what is left of its delta-time is no longer greater than 0; the first
// timer tick only reads the delta-time.
TEST_F(PlayerTest, AnEventGoesOutInTheFirstTickThatLeavesNothingOfItsDeltaTime) {
  struct Case {
    int division;
    Bytes delta;
    int tick;
  };
  for (const Case& c : {
           // 0.96 a tick: after 26 steps 0.04 of 25 is left, the 27th sends it.
           Case{480, {0x19}, 28},
           // 0.75 a tick, exact in binary: the 2000th step leaves exactly 0 of 1500.
           Case{375, {0x8B, 0x5C}, 2001},
       }) {
    SCOPED_TRACE(testing::Message() << "division " << c.division);
    Bytes events = c.delta;
    Append(events, {0x90, 0x3C, 0x40});
    player.PlayFile(Song("a" + std::to_string(c.division) + ".mid", c.division, {Track(events)}));
    ASSERT_EQ(player.objFile.uPeriod, 1u);
    const auto sent = Run(c.tick + 2);
    ASSERT_GE(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_pair(c.tick, DWORD{0x403C90}));
  }
}

TEST_F(PlayerTest, MessagesGoOutAsStoredUnderRunningStatus) {
  player.PlayFile(Song("a.mid", 96,
                       {Track({0x00, 0x3C, 0x40,             // before any status byte
                               0x00, 0x90, 0x3C, 0x40,       // note-on
                               0x00, 0x3E, 0x00,             // running status, velocity 0
                               0x00, 0xFF, 0x01, 0x01, 'x',  // a meta event keeps the status
                               0x00, 0x40, 0x7F, 0x00, 0xF0, 0x01, 0xF7,  // so does a sysex
                               // and one that starts with 0xF7: its bytes are stepped over
                               0x00, 0x41, 0x7F, 0x00, 0xF7, 0x03, 0x90, 0x3C, 0x40, 0x00, 0x42,
                               0x7F,  // and the status goes on after it
                               0x00, 0xC5, 0x07, 0x00, 0xD2, 0x30, 0x00, 0xE1, 0x00, 0x40})}));
  std::vector<DWORD> sent;
  for (const auto& [tick, message] : Run(1)) sent.push_back(message);
  EXPECT_EQ(sent, (std::vector<DWORD>{0x403C00, 0x403C90, 0x003E90, 0x7F4090, 0x7F4190, 0x7F4290,
                                      0x07C5, 0x30D2, 0x4000E1}))
      << "channel messages go out as stored; meta and system exclusive events send nothing";
}

TEST_F(PlayerTest, TempoChangeTakesEffectForLaterTracksOfTheSameTick) {
  // Track "tempo" sets 250000 (two MIDI ticks a tick) at its tick 4; the note sits at delta 9.
  const Bytes tempo = {0x04, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90};
  const Bytes note = {0x09, 0x90, 0x3C, 0x40};
  struct Case {
    const char* name;
    std::vector<Bytes> tracks;
    int noteTick;
  };
  for (const Case& c :
       {Case{"tempo first", {Track(tempo), Track(note)}, 7},
        Case{"tempo last", {Track(note), Track(tempo)}, 8}, Case{"no tempo", {Track(note)}, 10}}) {
    SCOPED_TRACE(c.name);
    player.PlayFile(Song(std::string(c.name) + ".mid", kOneTickPerTick, c.tracks));
    auto sent = Run(12);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, c.noteTick);
  }
}

TEST_F(PlayerTest, SongThatEndsAtOnceLoopsAfterResetPauseAndReload) {
  player.PlayFile(
      Song("a.mid", 96, {Track({0x00, 0x90, 0x3C, 0x40}), Track({0x00, 0x91, 0x3E, 0x40})}));
  Run(1);
  auto records = recorder->records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].kind, Kind::Reset);       // both tracks ended in the first tick
  EXPECT_EQ(platform::mm::LiveTimerCount(), 1);  // the next pass's timer
  auto sent = Run(1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].second, 0x403C90u);
  records = recorder->records();
  EXPECT_GE(records[3].timeUs - records[2].timeUs, 10'000u);
  EXPECT_EQ(platform::mm::OpenPeriodRequests(), periodsBefore + 1);
}

TEST_F(PlayerTest, SongWithoutTracksRestartsAtEveryTick) {
  player.PlayFile(Song("empty.mid", 96, {}));
  Run(3);
  EXPECT_EQ(Count(Kind::Reset), 3);
  EXPECT_EQ(platform::mm::LiveTimerCount(), 1);
}

TEST_F(PlayerTest, DivisionZeroPlaysOnlyTheStartAndNeverLoops) {
  player.PlayFile(Song("a.mid", 0, {Track({0x00, 0x90, 0x3C, 0x40, 0x01, 0x80, 0x3C, 0x00})}));
  EXPECT_EQ(Run(200).size(), 1u);
  EXPECT_EQ(Count(Kind::Reset), 0);
}

TEST_F(PlayerTest, ANewSongReplacesThePlayingOneAndAMissingOneDoesNot) {
  const char* first =
      Song("a.mid", kOneTickPerTick,
           {Bytes{0x00, 0x90, 0x3C, 0x40, 0x05, 0x80, 0x3C, 0x00, 0x40, 0xFF, 0x2F, 0x00}});
  const char* second = Song("b.mid", kOneTickPerTick, {Track({0x00, 0x92, 0x50, 0x40})});
  player.PlayFile(first);
  Run(2);
  player.PlayFile("/nonexistent/c.mid");
  EXPECT_EQ(Count(Kind::Reset), 0);
  auto sent = Run(4);  // the first song goes on: its note-off at tick 6 of its own
  ASSERT_EQ(sent.size(), 1u) << testing::PrintToString(sent);
  EXPECT_EQ(sent[0].second, 0x003C80u);

  player.PlayFile(second);
  EXPECT_EQ(Count(Kind::Reset), 1);
  EXPECT_EQ(platform::mm::LiveTimerCount(), 1);
  sent = Run(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, 0x405092u);
  EXPECT_EQ(player.lpszFileName, second);
}

TEST_F(PlayerTest, CloseStopsResetsClosesAndReleases) {
  player.PlayFile(
      Song("a.mid", kOneTickPerTick, {Track({0x00, 0x90, 0x3C, 0x40, 0x50, 0x80, 0x3C, 0x00})}));
  Run(2);
  player.CloseDevice();
  auto records = recorder->records();
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[records.size() - 2].kind, Kind::Reset);
  EXPECT_EQ(records.back().kind, Kind::Close);
  EXPECT_EQ(player.objFile.hMidiOut, nullptr);
  EXPECT_EQ(player.objFile.lpTracks, nullptr);
  EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
  EXPECT_EQ(platform::mm::OpenPeriodRequests(), periodsBefore);
}

TEST_F(PlayerTest, FailedReloadLeavesTheMusicStoppedAndSilent) {
  const char* path =
      Song("a.mid", kOneTickPerTick, {Track({0x00, 0x90, 0x3C, 0x40, 0x02, 0x80, 0x3C, 0x00})});
  player.PlayFile(path);
  Run(1);
  std::filesystem::remove(path);
  Run(3);
  EXPECT_EQ(Count(Kind::Reset), 1);
  EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
  EXPECT_EQ(platform::mm::OpenPeriodRequests(), periodsBefore);
  EXPECT_EQ(player.objFile.bTimerRunning, 0);
}

TEST_F(PlayerTest, ReadsStayInsideTheTrack) {
  struct Case {
    const char* name;
    Bytes track;                              // the whole chunk data
    std::vector<std::pair<int, DWORD>> sent;  // the first message and its tick
    bool loops;                               // the song ends within the ticks run
  };
  const std::vector<Case> cases = {
      // An End of Track without its length byte at the very end of the chunk.
      {"bare end", {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F}, {{1, 0x403C90}}, true},
      // A Set Tempo of four bytes: the tempo is its first three, the walk steps over all four.
      {"long tempo",
       Track({0x00, 0xFF, 0x51, 0x04, 0x03, 0xD0, 0x90, 0x00, 0x08, 0x90, 0x3C, 0x40}),
       {{5, 0x403C90}},
       false},
      // A Set Tempo of two bytes changes nothing and is stepped over.
      {"short tempo",
       Track({0x00, 0xFF, 0x51, 0x02, 0x00, 0x01, 0x04, 0x90, 0x3C, 0x40}),
       {{5, 0x403C90}},
       false},
      // A tempo of 0 would stop the song for good: it is ignored.
      {"tempo zero",
       Track({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00, 0x04, 0x90, 0x3C, 0x40}),
       {{5, 0x403C90}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player.PlayFile(Song(std::string(c.name) + ".mid", kOneTickPerTick, {c.track}));
    int resets = Count(Kind::Reset);
    auto sent = Run(6);
    std::vector<std::pair<int, DWORD>> firstPass;
    for (const auto& entry : sent)
      if (firstPass.empty() || entry.first > firstPass.back().first) firstPass.push_back(entry);
    ASSERT_FALSE(firstPass.empty());
    EXPECT_EQ(firstPass.front(), c.sent.front());
    EXPECT_EQ(Count(Kind::Reset) > resets + 1, c.loops);  // the new song's stop counts one
  }
}

// The real timer thread: a stop or close while ticks run, and while the end of a song restarts
// it on the timer thread, leaves no tick behind and nothing sent after the close.
class PlayerThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    auto device = std::make_unique<RecordingDevice>("Test Synth");
    recorder = device.get();
    platform::midi::AddDevice(std::move(device));
    periodsBefore = platform::mm::OpenPeriodRequests();
  }
  void TearDown() override { platform::midi::ClearDevices(); }

  void Open() {
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, 0, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);  // no 160 ms of pauses
    player.objFile.hMidiOut = out;
  }

  void ExpectCleanClose() {
    auto records = recorder->records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().kind, Kind::Close);
    EXPECT_EQ(platform::mm::LiveTimerCount(), 0);
    EXPECT_EQ(platform::mm::OpenPeriodRequests(), periodsBefore);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(recorder->records().size(), records.size());
  }

  // Waits until the device has been sent `count` channel messages in all.
  bool SentWithin(std::size_t count, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (recorder->short_messages().size() < count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  ScratchFolder folder;
  RecordingDevice* recorder = nullptr;
  MIDIMESSAGES player;
  int periodsBefore = 0;
};

TEST_F(PlayerThreads, CloseWhileTicking) {
  Bytes dense;
  for (int i = 0; i < 4000; ++i) Append(dense, {0x01, 0x90, static_cast<BYTE>(40 + i % 40), 0x40});
  std::string path = folder.Write("dense.mid", Smf(0, 2000, {Track(dense)}));
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Open();
    player.PlayFile(path.c_str());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
    if (round % 2) player.StopPlayback();
    player.CloseDevice();
    ExpectCleanClose();
  }
}

TEST_F(PlayerThreads, CloseDuringRestarts) {
  // Ends at every tick: the timer thread reloads and restarts it over and over.
  std::string path = folder.Write("short.mid", Smf(1, 96, {Track({0x00, 0x90, 0x3C, 0x40})}));
  std::mt19937 random(11);
  for (int round = 0; round < 12; ++round) {
    Open();
    const std::size_t before = recorder->short_messages().size();
    player.PlayFile(path.c_str());
    // The close comes after the song has started again at least once (however slowly the
    // timer thread runs), at a random point of some later pass.
    ASSERT_TRUE(SentWithin(before + 2, std::chrono::seconds(20))) << "the song never restarted";
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 25000));
    player.CloseDevice();
    ExpectCleanClose();
  }
}

}  // namespace
