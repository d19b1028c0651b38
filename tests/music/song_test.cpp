// The song the build writes from resources/music/pwick7.score, played as the program plays it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "music/midi_file.h"
#include "music/midi_player.h"
#include "tests/support/music/music_test_support.h"
#include "platform/midi/fluidsynth/synth_device.h"
#include "platform/midi/recording_device.h"
#include "platform/mm/timer_control.h"

namespace {

using platform::midi::RecordingDevice;
const std::string kSong = std::string(PW_BOOK_DIR) + "/pwick7.mid";

class Song : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::core::set_clock(&clock);
    platform::mm::SetManualTimers(true);
  }
  void TearDown() override {
    player.CloseDevice();
    platform::midi::ClearDevices();
    platform::mm::SetManualTimers(false);
    platform::core::set_clock(nullptr);
  }

  VirtualClock clock;
  MIDIMESSAGES player;
};

TEST_F(Song, PassesTheReaderAsAFormat1FileOfSeveralTracks) {
  MIDI_FILE song = {};
  ASSERT_EQ(LoadMidiFile(kSong.c_str(), &song), nullptr);
  EXPECT_EQ(song.nFormat, 1);
  EXPECT_GE(song.nTracks, 5);  // tempo, melody, accompaniment, bass, percussion
  EXPECT_GT(song.nDivision, 0);
  // Every track ends together, so that the loop comes at the end of the music.
  for (int i = 1; i < song.nTracks; ++i)
    EXPECT_EQ(song.lpTracks[i].dwTotalTicks, song.lpTracks[0].dwTotalTicks);
  FreeMidiFile(&song);
}

// Plays one whole pass tick by tick into a recording device.
TEST_F(Song, OnePassLastsOneToTwoMinutesAndLeavesNoNoteHanging) {
  auto device = std::make_unique<RecordingDevice>("Recorder");
  RecordingDevice* recorder = device.get();
  platform::midi::AddDevice(std::move(device));
  player.objFile.hMidiOut = player.OpenMidiOut(0);
  recorder->clear();
  player.PlayFile(kSong.c_str());

  int ticks = 0;
  std::map<int, int> sounding;  // channel * 128 + key -> notes on
  std::set<int> channels, programs;
  bool drums = false;
  std::size_t seen = 0;
  while (ticks < 180'000) {
    platform::mm::FireTimers();
    ++ticks;
    auto records = recorder->records();
    bool looped = false;
    for (; seen < records.size(); ++seen) {
      if (records[seen].kind == RecordingDevice::Kind::Reset) looped = true;
      if (records[seen].kind != RecordingDevice::Kind::Short) continue;
      DWORD message = records[seen].message;
      int status = message & 0xF0, channel = message & 0x0F, key = (message >> 8) & 0x7F;
      int velocity = (message >> 16) & 0x7F;
      channels.insert(channel);
      if (status == 0xC0) programs.insert(key);
      if (status == 0x90 && channel == 9) drums = true;
      if (status == 0x90 && velocity > 0) ++sounding[channel * 128 + key];
      if (status == 0x80 || (status == 0x90 && velocity == 0)) --sounding[channel * 128 + key];
    }
    if (looped) break;
  }
  // One timer tick is one millisecond of music.
  EXPECT_GE(ticks, 60'000);
  EXPECT_LE(ticks, 120'000);
  for (const auto& [note, count] : sounding)
    EXPECT_EQ(count, 0) << "channel " << note / 128 << " key " << note % 128;
  EXPECT_GE(channels.size(), 4u);
  EXPECT_TRUE(drums);
  EXPECT_GE(programs.size(), 3u);
  EXPECT_EQ(platform::mm::LiveTimerCount(), 1);  // the next pass is on its way
}

// Through the built-in synthesizer: every second of the song can be heard, and nothing clips.
TEST_F(Song, SoundsThroughTheSynthesizerWithoutClipping) {
  std::vector<std::string> fonts = platform::midi::fluidsynth::DefaultSoundFonts();
  bool any = std::any_of(fonts.begin(), fonts.end(),
                         [](const std::string& f) { return access(f.c_str(), R_OK) == 0; });
  ASSERT_TRUE(any) << "no General MIDI SoundFont (scripts/install-deps.sh installs one)";
  auto device = std::make_unique<platform::midi::fluidsynth::SynthDevice>(
      platform::midi::fluidsynth::SynthOptions{{}, false});
  auto* synth = device.get();
  platform::midi::AddDevice(std::move(device));
  player.objFile.hMidiOut = player.OpenMidiOut(0);
  ASSERT_TRUE(synth->wait_ready(60'000));
  player.PlayFile(kSong.c_str());

  // 441 frames for every 10 ticks of 1 ms; one window a second.
  std::vector<float> buffer(2 * 441);
  double peak = 0, windowSum = 0;
  std::vector<double> windows;  // RMS of each second
  int windowFrames = 0;
  const UINT firstPass = player.objFile.uTimerID;
  std::FILE* wav = nullptr;
  if (const char* out = std::getenv("PW_SONG_WAV")) wav = std::fopen(out, "wb");  // for a listen
  std::vector<std::int16_t> pcm;
  for (int tick = 0; tick < 120'000; tick += 10) {
    for (int i = 0; i < 10; ++i) platform::mm::FireTimers();
    std::fill(buffer.begin(), buffer.end(), 0.0f);
    synth->source()->render(buffer.data(), 441);
    for (float sample : buffer) {
      peak = std::max(peak, static_cast<double>(std::fabs(sample)));
      windowSum += static_cast<double>(sample) * sample;
      if (wav) pcm.push_back(static_cast<std::int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767));
    }
    windowFrames += 441;
    if (windowFrames == 44100) {
      windows.push_back(std::sqrt(windowSum / (2.0 * windowFrames)));
      windowSum = 0;
      windowFrames = 0;
    }
    if (player.objFile.uTimerID != firstPass) break;  // the loop began: a new timer
  }
  if (wav) {
    auto put = [&](const void* data, std::size_t size) { std::fwrite(data, 1, size, wav); };
    std::uint32_t bytes = static_cast<std::uint32_t>(pcm.size() * 2), riff = 36 + bytes,
                  fmtSize = 16, rate = 44100, byteRate = rate * 4;
    std::uint16_t pcmFormat = 1, stereo = 2, align = 4, bits = 16;
    put("RIFF", 4), put(&riff, 4), put("WAVEfmt ", 8), put(&fmtSize, 4), put(&pcmFormat, 2),
        put(&stereo, 2);
    put(&rate, 4), put(&byteRate, 4), put(&align, 2), put(&bits, 2), put("data", 4), put(&bytes, 4);
    put(pcm.data(), bytes);
    std::fclose(wav);
  }
  ASSERT_GE(windows.size(), 60u);
  EXPECT_LT(peak, 0.9);  // no clipping, with room for the sound effects
  EXPECT_GT(*std::max_element(windows.begin(), windows.end()), 0.03);  // clearly audible
  // No second falls silent, but for the last two: the final chord dies away before the loop.
  EXPECT_GT(*std::min_element(windows.begin(), windows.end() - 2), 0.005);
}

}  // namespace
